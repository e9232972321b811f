#pragma once
// ScriptRunner: plays an automation script against the running game, frame by frame.
//
// A script is plain text, one command per line; blank lines and lines starting with '#' are
// skipped, and a '#' that starts a word outside quotes begins a comment to the end of the line.
//
//   wait SECONDS                  seconds of the frame clock; frames keep running meanwhile
//   tap OBJECT-PATH               pointer down at the object's centre, up on the next frame
//   drag OBJECT-PATH DX DY        down at the centre, moves by DX,DY pixels over a few frames, up
//   type OBJECT-PATH "TEXT"       taps an input field and enters the text
//   key back                      the device's back key
//   key up|down|left|right|enter  a menu key: pressed, released on the next frame
//   ad finish|skip                ends the ad on screen now (an error when none is shown)
//   expect-text OBJECT-PATH "TEXT"
//   expect-active OBJECT-PATH true|false
//   expect-pref KEY VALUE         the saved preference as text (integer, float or text alike)
//   hold KEY SECONDS              holds a key (up, down, left, right, w, a, s, d, space, shift,
//                                 c, ...) for that long on the frame clock; the script goes on
//                                 at once, so keys can overlap and waits run meanwhile
//   expect-near OBJECT-PATH X Y Z RADIUS   the object's world position within RADIUS metres
//   expect-interactable OBJECT-PATH true|false   a control that a tap would operate (or not)
//   expect-value OBJECT-PATH NUMBER   a slider's value, to within 0.001
//   expect-data KEY VALUE         a game data store value as text (integer, float or text alike)
//   screenshot FILE.png           through the hook the host sets
//   autodrive on|off              the player's car drives itself along the scene's road path
//   wait-for OBJECT-PATH SECONDS  waits until the object is active, failing after SECONDS of
//                                 the frame clock (a race's results, a scene that loads)
//   step "TEXT"                   prints "Step N: TEXT" on stdout: where a play-through is
//   note "LABEL" OBJECT-PATH      keeps the object's text for the summary under LABEL
//   note-pref "LABEL" KEY         keeps a saved preference's value for the summary
//   expect-pref-added KEY "LABEL" OBJECT-PATH   the saved whole number KEY is the value noted
//                                 under LABEL plus the number the object shows (a race's pay
//                                 shown on its results, added to the money noted before)
//   summary                       prints the table of the notes, the steps, simulated and wall
//                                 time on stdout; a script that holds a summary prints it also
//                                 when a line fails, marked with the line
//   expect-shown "TEXT"           a label drawn on screen now holds TEXT (active, not faded out,
//                                 inside the screen): what a player sees, whichever object it is
//   expect-quit SECONDS           the game quits by itself (its quit button) within SECONDS:
//                                 the run then ends with success; written right after the line
//                                 that makes it quit
//   quit                          ends the run with success
//
// An object path is the object names from a scene root, joined by '/' ("Canvas/Panel/Accept");
// the current scene is searched first, then the objects kept across scene loads. Any word may be
// quoted ("Main Camera/Label"); inside quotes \" and \\ stand for " and \.
//
// The whole file is parsed by Load, so a malformed line fails before anything runs. While
// running, input goes through engine::Input, so the UI's own pointer routing decides what a tap
// hits; a tap on an object that is missing, inactive or covered by another fails instead. Any
// failure stops the run with a message naming the script line:
//   play.txt:7: expect-text Canvas/Money: expected "5000", found "4000"
//
// The host calls Step(runtime) once per frame before Runtime::RunFrame, and stops when
// Finished(); ExitCode() is then 0 for success and 1 for a failure. Every scene load seen while
// the script runs is logged ("Scene 1 'Garage' is running"), and so is the script's end.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Runtime;
class Scene;
class SceneObject;
}  // namespace engine

namespace camber {

enum class ScriptOp {
    Wait,
    Tap,
    Drag,
    Type,
    KeyBack,
    AdFinish,
    AdSkip,
    ExpectText,
    ExpectActive,
    ExpectPref,
    ExpectInteractable,
    ExpectValue,
    ExpectData,
    Screenshot,
    Quit,
    Hold,
    ExpectNear,
    Autodrive,
    WaitFor,
    Step,
    Note,
    NotePref,
    Summary,
    ExpectQuit,
    ExpectShown,
    ExpectPrefAdded,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    int line = 0;          // 1-based line in the script file
    std::string word;      // the command word as written ("expect-text")
    std::string target;    // object path, preference key or screenshot file
    std::string text;      // expected or typed text, expected preference value; step and note labels
    double seconds = 0;    // wait; the expected number of expect-value
    engine::Vector2 delta{};  // drag, pixels
    bool flag = false;     // expect-active
    int key = 0;           // hold: engine::KeyCode
    engine::Vector3 point{};  // expect-near: where, and how far off it may be
    float radius = 0;
    std::string source;    // expect-pref-added: the object whose number is added
};

class ScriptRunner {
public:
    // Writes the current frame to a .png file; returns an error text, empty on success.
    using ScreenshotHook = std::function<std::string(const std::filesystem::path& file)>;

    // Frames a drag spends moving between its down and its up.
    static constexpr int DRAG_MOVE_FRAMES = 6;
    // Seconds of slack in a wait's end, against rounding of summed frame times.
    static constexpr double WAIT_EPSILON = 1e-6;
    // How far a slider's value may be from the one expect-value names.
    static constexpr double EXPECT_VALUE_TOLERANCE = 1e-3;

    // Reads and parses the script file. Returns an error text naming the file and line, or ""
    // when the script is ready to run. A runner that failed to load has Failed() set.
    std::string Load(const std::filesystem::path& path);
    // The same for script text in hand; `name` stands for the file in messages.
    std::string LoadText(std::string_view text, std::string name);

    void SetScreenshotHook(ScreenshotHook hook) { screenshotHook_ = std::move(hook); }

    // Runs the script's commands up to the next one that needs a frame to pass. Call once per
    // frame before RunFrame; does nothing once finished.
    void Step(engine::Runtime& runtime);

    // The script has ended: every command ran, a quit was reached, or a command failed.
    bool Finished() const { return finished_; }
    bool Failed() const { return !error_.empty(); }
    // True when the script ended with its own quit command.
    bool QuitRequested() const { return quit_; }
    // True while the running command is expect-quit: a game that quits now does as the script
    // expects.
    bool AwaitsQuit() const;
    // 0 while running or after success, 1 after a failure.
    int ExitCode() const { return Failed() ? 1 : 0; }
    // The failure message ("file:line: ..."), empty without a failure.
    const std::string& Error() const { return error_; }

    const std::vector<ScriptCommand>& Commands() const { return commands_; }

    // What the summary command prints: one row per note, then the steps, the simulated and the
    // wall time, and the failed line when there is one.
    std::string SummaryText(engine::Runtime& runtime) const;
    // The notes kept so far, label and value, in script order.
    const std::vector<std::pair<std::string, std::string>>& Notes() const { return notes_; }
    // Step lines the script has reached.
    int StepsReached() const { return stepsReached_; }

    // The object at a path ("Canvas/Panel/Accept"), active or not, in the current scene and then
    // among the objects kept across loads; nullptr when there is none.
    static engine::SceneObject* Resolve(engine::Runtime& runtime, std::string_view path);

private:
    enum class Progress { Done, NextFrame, Failed };

    Progress Run(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunTap(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunDrag(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunType(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunAd(const ScriptCommand& command);
    Progress RunExpectText(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectActive(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectPref(const ScriptCommand& command);
    Progress RunMenuKey(const ScriptCommand& command);
    Progress RunExpectInteractable(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectValue(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectData(const ScriptCommand& command);
    Progress RunScreenshot(const ScriptCommand& command);
    Progress RunHold(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectNear(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunWaitFor(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunNote(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectShown(const ScriptCommand& command, engine::Runtime& runtime);
    Progress RunExpectPrefAdded(const ScriptCommand& command, engine::Runtime& runtime);
    // Prints the summary on stdout when the script holds a summary command.
    void PrintSummaryOnFailure(engine::Runtime& runtime);
    // Lets go of held keys whose time is up.
    void ReleaseHeldKeys(engine::Runtime& runtime);

    // Checks that a pointer at the object's centre would reach it; fills `centre`.
    engine::SceneObject* Tappable(const ScriptCommand& command, engine::Runtime& runtime, engine::Vector2& centre);
    Progress Fail(const ScriptCommand& command, std::string_view message);
    // Logs "Scene N 'Name' is running" when another scene runs than at the previous step, so a
    // run's log shows every scene load.
    void NoteSceneChange(engine::Runtime& runtime);

    std::string name_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;       // index of the command running or to run
    int phase_ = 0;         // frames the running command has already used
    double waitStart_ = 0;  // clock reading when the running wait began
    engine::Vector2 pointer_{};  // where the running tap, drag or type pressed
    int64_t steps_ = 0;          // Step calls that ran commands
    const engine::Scene* seenScene_ = nullptr;  // the scene at the previous step; compared only
    double seenLevelTime_ = 0;                  // seconds since that scene's load
    ScreenshotHook screenshotHook_;
    struct HeldKey {
        int key = 0;            // engine::KeyCode
        double releaseAt = 0;   // frame clock reading
    };
    std::vector<HeldKey> heldKeys_;
    std::vector<std::pair<std::string, std::string>> notes_;
    int stepsReached_ = 0;
    int stepCount_ = 0;          // step lines in the script
    bool hasSummary_ = false;    // the script holds a summary command
    double wallStart_ = -1;      // steady clock seconds at the first Step; -1 before it
    bool loaded_ = false;
    bool finished_ = false;
    bool quit_ = false;
    std::string error_;
};

}  // namespace camber
