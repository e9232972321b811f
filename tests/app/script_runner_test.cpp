/*
 * Drives ScriptRunner one frame at a time, first on its parser alone and then against a small
 * canvas built in memory. The parser tests feed text to LoadText and check the commands, or the
 * one-line error that names file and line. The scene tests alternate Step and RunFrame, so what a
 * command does shows up in click counters, probe components, saved prefs, the log or standard
 * output. Frame counts are checked exactly, at 60 frames to a simulated second. The fixture starts
 * each test with fresh process state and in-memory prefs, because both are shared by the whole
 * process.
 */
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "packages/adsdk/placement_network.h"
#include "packages/vehicle/player_car_controls.h"
#include "support/temp_folder.h"

namespace {

using camber::ScriptOp;
using camber::ScriptRunner;

// Runs the script the way the main loop does: Step, then the frame. Returns the frames run.
int RunToEnd(ScriptRunner& runner, engine::Runtime& runtime, int limit = 2000) {
    // The limit keeps a script that never ends from hanging the test: 2000 frames are about 33
    // simulated seconds. Hitting it returns without a failure, so a longer script needs a larger
    // limit.
    int frames = 0;
    while (frames < limit) {
        runner.Step(runtime);
        // Checked between the step and the frame, so the step that completes the script costs no
        // frame. That is why "wait 0.5" counts exactly 30 frames.
        if (runner.Finished()) break;
        runtime.RunFrame();
        ++frames;
    }
    return frames;
}

// Records what a drag sends to it.
class DragPad : public engine::Component,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData&) override { ++begins; }
    void OnDrag(engine::PointerEventData& data) override {
        ++drags;
        // Adds up the per-frame deltas, so the total can be compared with the whole distance the
        // script asked for, however many frames the drag was split into.
        moved = moved + data.delta;
    }
    void OnEndDrag(engine::PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
    engine::Vector2 moved{};
};

// Counts the frames in which the back key reads released.
class BackProbe : public engine::Component {
public:
    void Update() override {
        // Polled once a frame, so a release that stayed set for a second frame would be counted
        // twice.
        if (engine::Input::BackReleased()) ++backs;
    }
    int backs = 0;
};

// Counts the frames in which keys read held, and the frames in which the car's controls give
// full throttle (after the controls' own Update).
class KeyProbe : public engine::Component {
public:
    void Update() override {
        // A held key adds 1 for the frame. Together the three counters tell how long each hold
        // lasted and how far the two overlapped.
        up += engine::Input::GetKey(engine::KeyCode::UpArrow);
        space += engine::Input::GetKey(engine::KeyCode::Space);
        both += engine::Input::GetKey(engine::KeyCode::UpArrow) && engine::Input::GetKey(engine::KeyCode::Space);
    }
    void LateUpdate() override {
        // LateUpdate comes after the Update calls of the frame, so this reads the throttle set in
        // the same frame. With no controls assigned nothing is counted.
        if (controls && controls->input.throttle == 1.0f) ++throttleFrames;
    }
    vehicle::PlayerCarControls* controls = nullptr;
    int up = 0, space = 0, both = 0, throttleFrames = 0;
};

// A screen-space canvas of 1280x720 pixels:
//   Canvas/Play (button, label "Play" below it), Canvas/Money (text), Canvas/Plate (input field),
//   Canvas/Pad (drag target), Canvas/Hidden (inactive), Canvas/Backing/Ghost (a button that lets
//   touches through), Canvas/Covered with Canvas/Blocker over it.
class ScriptScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Process-wide state left by an earlier test is cleared before the runtime is built on it.
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        // Positions in this fixture depend on this size: the canvas centre is at (640, 360), and
        // the "covered by" message quotes pixels.
        engine::Canvas::SetScreenSize(1280, 720);
        runtime_ = std::make_unique<engine::Runtime>();
        // Connects the runtime's input step to the UI event system. The scripted touches reach
        // buttons, drag handlers and input fields by this route.
        runtime_->inputStep = [] { engine::EventSystem::InputStep(); };

        canvas_ = runtime_->CreateObject("Canvas");
        canvas_->AddComponent<engine::Canvas>();

        play_ = Panel("Play", {-400, 200});
        play_->AddComponent<engine::Image>();
        auto* button = play_->AddComponent<engine::Button>();
        button->onClick.Add([this] { ++clicks_; });
        auto* label = runtime_->CreateObject("Label", play_);
        label->AddComponent<engine::RectTransform>();
        // The label has no button of its own. A tap aimed at it has to end up at the parent, which
        // the tap test checks.
        label->AddComponent<engine::Text>()->text = "Play";

        money_ = Panel("Money", {0, 200})->AddComponent<engine::Text>();
        money_->text = "4000";

        engine::SceneObject* plate = Panel("Plate", {400, 200});
        plate->AddComponent<engine::Image>();
        field_ = plate->AddComponent<engine::InputField>();
        // An initial text, so that the type test can tell replacing from appending.
        field_->text = "OLD";
        field_->onEndEdit.Add([this](std::string text) { ended_.push_back(text); });

        engine::SceneObject* pad = Panel("Pad", {-400, -200});
        pad->AddComponent<engine::Image>();
        pad_ = pad->AddComponent<DragPad>();

        Panel("Hidden", {0, -200})->AddComponent<engine::Image>();
        // Deactivated after it was built, so the path still resolves. That lets the tests tell
        // "not active" from "no such object".
        canvas_->transform().Find("Hidden")->gameObject().SetActive(false);

        // A button that lets touches through to the panel behind it.
        engine::SceneObject* backing = Panel("Backing", {0, 0});
        backing->AddComponent<engine::Image>();
        engine::SceneObject* ghost = runtime_->CreateObject("Ghost", backing);
        ghost->AddComponent<engine::RectTransform>()->sizeDelta = {40, 40};
        // With raycastTarget off, a touch at the ghost's centre goes to Backing behind it,
        // although the ghost is a button.
        ghost->AddComponent<engine::Image>()->raycastTarget = false;
        // Ghost and Covered share one counter, since neither may ever be clicked: a single check
        // for 0 speaks for both.
        ghost->AddComponent<engine::Button>()->onClick.Add([this] { ++coveredClicks_; });

        engine::SceneObject* covered = Panel("Covered", {400, -200});
        covered->AddComponent<engine::Image>();
        covered->AddComponent<engine::Button>()->onClick.Add([this] { ++coveredClicks_; });
        Panel("Blocker", {400, -200})->AddComponent<engine::Image>();  // a later sibling: in front

        back_ = runtime_->CreateObject("Probe")->AddComponent<BackProbe>();
    }
    void TearDown() override {
        // The runtime goes first, so its objects are destroyed while the process state and the
        // prefs they may use are still there.
        runtime_.reset();
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }

    // Makes a 200 x 80 child of the canvas, placed from the canvas centre with y pointing up. Play
    // at (-400, 200) therefore has its centre at pixel (240, 560). Children made later lie in
    // front of earlier ones.
    engine::SceneObject* Panel(const char* name, engine::Vector2 at) {
        engine::SceneObject* o = runtime_->CreateObject(name, canvas_);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {200, 80};
        rect->anchoredPosition = at;
        return o;
    }

    // Loads and runs a script, expecting it to load.
    int Run(ScriptRunner& runner, const std::string& text) {
        std::string error = runner.LoadText(text, "t.txt");
        // A script that does not load leaves the runner finished, so RunToEnd then returns 0
        // frames and the test goes on to report its other checks.
        EXPECT_EQ(error, "");
        return RunToEnd(runner, *runtime_);
    }

    // Declared before the runtime, so it is destroyed after it and is already capturing when SetUp
    // builds the scene.
    engine::Log::Capture log_;
    std::unique_ptr<engine::Runtime> runtime_;
    // The raw pointers here and below refer to objects the runtime owns. They are valid from SetUp
    // until TearDown resets the runtime.
    engine::SceneObject* canvas_ = nullptr;
    engine::SceneObject* play_ = nullptr;
    engine::Text* money_ = nullptr;
    engine::InputField* field_ = nullptr;
    DragPad* pad_ = nullptr;
    BackProbe* back_ = nullptr;
    int clicks_ = 0;
    int coveredClicks_ = 0;
    std::vector<std::string> ended_;
};

TEST(ScriptParse, MalformedLinesFailAtLoadNamingTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is searched for as a part of the error, so some entries leave out the command
    // prefix. The number cases cover words, negative values, nan and 1e999, which is too large for
    // a double.
    const Case cases[] = {
        {"jump Canvas/Play", "unknown command \"jump\""},
        {"\"tap\" Canvas/Play", "unknown command \"tap\""},
        {"tap", "tap needs an object path"},
        {"drag Canvas/Pad 10", "drag needs a distance DY in pixels"},
        {"expect-pref PP", "expect-pref needs the expected value"},
        {"type Canvas/Plate", "type needs a text"},
        {"quit now", "quit: unexpected \"now\""},
        {"wait soon", "wait: \"soon\" is not a number of seconds"},
        {"wait -1", "wait: \"-1\" is not a number of seconds"},
        {"wait nan", "wait: \"nan\" is not a number of seconds"},
        {"wait 1e999", "is not a number of seconds"},
        {"drag Canvas/Pad ten 0", "drag: \"ten\" is not a distance in pixels"},
        {"type Canvas/Plate \"AB 12", "unclosed quote"},
        {"type Canvas/Plate \"AB\\\"", "unclosed quote"},
        {"expect-text Canvas/Money \"a\\nb\"", "unknown escape \\n"},
        {"expect-text Canvas/Money \"5000\"x", "a space must follow the closing quote"},
        {"expect-text Canvas/Money 50\"00", "a quote inside a word"},
        {"tap Canvas//Play", "tap: \"Canvas//Play\" is not an object path"},
        {"tap /Canvas", "is not an object path"},
        {"key home", "key: \"home\" is not a known key (back, up, down, left, right or enter)"},
        {"ad watch", "ad: \"watch\" is not finish or skip"},
        {"expect-active Canvas/Play yes", "expect-active: \"yes\" is not true or false"},
        {"screenshot shot.jpg", "screenshot: \"shot.jpg\" is not a .png file name"},
        {"hold up", "hold needs a number of seconds"},
        {"hold jump 1", "hold: \"jump\" is not a key (up, down"},
        {"hold up -1", "hold: \"-1\" is not a number of seconds"},
        {"expect-near Car 1 2 3", "expect-near needs a radius in metres"},
        {"expect-near Car 1 two 3 4", "expect-near: \"two\" is not a number"},
        {"expect-near Car 1 2 3 -1", "expect-near: \"-1\" is not a radius in metres"},
        {"expect-interactable Canvas/Apply maybe", "expect-interactable: \"maybe\" is not true or false"},
        {"expect-value Canvas/Bar high", "expect-value: \"high\" is not a number"},
        {"expect-value Canvas/Bar", "expect-value needs the expected number"},
        {"expect-data", "expect-data needs a game data key"},
        {"wait-for Canvas/Play", "wait-for needs a number of seconds"},
        {"wait-for Canvas/Play -2", "wait-for: \"-2\" is not a number of seconds"},
        {"step", "step needs a text"},
        {"step \"\"", "step needs a text"},
        {"note \"place\"", "note needs an object path"},
        {"note place Canvas//Rank", "note: \"Canvas//Rank\" is not an object path"},
        {"note-pref \"\" Money", "note-pref needs a label"},
        {"summary now", "summary: unexpected \"now\""},
        {"expect-shown \"\"", "expect-shown needs a text"},
        {"expect-pref-added Money pay", "expect-pref-added needs an object path"},
        {"expect-pref-added Money pay /Pay", "expect-pref-added: \"/Pay\" is not an object path"},
        {"expect-quit soon", "expect-quit: \"soon\" is not a number of seconds"},
    };
    for (const auto& c : cases) {
        ScriptRunner runner;
        // The bad line comes after a comment, a blank line and a good command: line 4.
        std::string error = runner.LoadText(std::string("# start\n\nwait 1\n") + c.line + "\nquit\n", "t.txt");
        // rfind with position 0 matches at the start of the string only, so this is a prefix test.
        // Comments and blank lines must count as lines for the number to be 4.
        EXPECT_EQ(error.rfind("t.txt:4: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(runner.Failed());
        EXPECT_TRUE(runner.Finished());
        EXPECT_EQ(runner.ExitCode(), 1);
        // The good "wait 1" before the bad line must be dropped too: a script loads as a whole or
        // not at all.
        EXPECT_TRUE(runner.Commands().empty()) << "nothing of a malformed script runs";
    }
}

TEST(ScriptParse, ReadsCommentsQuotesEscapesAndWindowsLineEnds) {
    ScriptRunner runner;
    // The text opens with a UTF-8 byte order mark, mixes CRLF and LF line ends and has no line end
    // after the last command. A # starts a comment outside quotes, but is plain text inside them.
    std::string error = runner.LoadText(
        "\xEF\xBB\xBF  # a comment\r\n"
        "wait 0.25   # trailing comment\r\n"
        "tap \"Main Canvas/Play Button\"\r\n"
        "type Canvas/Plate \"say \\\"hi\\\" \\\\ # not a comment\"\r\n"
        "drag Canvas/Pad -12.5 40\n"
        "expect-active Canvas/Hidden false\n"
        "expect-pref PP 1\n"
        "ad skip\n"
        "key back\n"
        "screenshot out/End.PNG\n"
        "quit",
        "t.txt");
    ASSERT_EQ(error, "");
    const auto& c = runner.Commands();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    EXPECT_EQ(c[0].seconds, 0.25);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].target, "Main Canvas/Play Button");
    EXPECT_EQ(c[2].op, ScriptOp::Type);
    EXPECT_EQ(c[2].text, "say \"hi\" \\ # not a comment");
    EXPECT_EQ(c[3].delta.x, -12.5f);
    EXPECT_EQ(c[3].delta.y, 40.0f);
    EXPECT_FALSE(c[4].flag);
    EXPECT_EQ(c[5].target, "PP");
    EXPECT_EQ(c[5].text, "1");
    EXPECT_EQ(c[6].op, ScriptOp::AdSkip);
    EXPECT_EQ(c[7].op, ScriptOp::KeyBack);
    // The upper-case extension is accepted, and the name is kept as written.
    EXPECT_EQ(c[8].target, "out/End.PNG");
    EXPECT_EQ(c[9].op, ScriptOp::Quit);
    EXPECT_EQ(c[9].line, 11);
    EXPECT_FALSE(runner.Failed());
    // A loaded script is neither failed nor finished until it has been stepped through.
    EXPECT_FALSE(runner.Finished());
}

TEST(ScriptParse, AMissingFileIsAnErrorNamingIt) {
    ScriptRunner runner;
    std::string error = runner.Load("/nonexistent/folder/play.txt");
    EXPECT_NE(error.find("/nonexistent/folder/play.txt"), std::string::npos) << error;
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(runner.ExitCode(), 1);
}

TEST(ScriptParse, AFolderOrAFloodingLineIsAnErrorOfOneShortLine) {
    camber_test::TempFolder folder;
    ScriptRunner runner;
    // A folder exists and may even open as a file on some platforms, so it needs its own message
    // rather than passing for an empty script.
    std::string error = runner.Load(folder.Path());
    EXPECT_EQ(error, folder.Path().string() + ": is a folder, not a script file");
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(runner.ExitCode(), 1);

    // One word of control characters and a megabyte of text: the message quotes a little of it.
    const std::string word = "\x1b[2J\a" + std::string(1 << 20, 'x');
    // The same runner is loaded again after its failure, and the new error must replace the old
    // one.
    error = runner.LoadText(word + "\n", "t.txt");
    EXPECT_EQ(error.rfind("t.txt:1: unknown command \"\\x1b[2J\\x07xxx", 0), 0u) << error.substr(0, 80);
    // The word is 1,048,581 bytes long, so a message under 300 bytes proves that it was cut.
    // Control characters must come out as readable escapes such as \x07, so that they cannot act
    // on a terminal.
    EXPECT_LT(error.size(), 300u);
    EXPECT_EQ(error.find_first_of("\x1b\a\n"), std::string::npos);
}

TEST_F(ScriptScene, TapPressesOnOneFrameAndReleasesOnTheNext) {
    ScriptRunner runner;
    ASSERT_EQ(runner.LoadText("tap Canvas/Play\ntap Canvas/Play/Label\n", "t.txt"), "");
    auto* button = play_->GetComponent<engine::Button>();
    // The first step puts the finger down and the frame delivers it. The click comes on the second
    // frame, with the release, so a tap always needs two rounds of Step and RunFrame.
    runner.Step(*runtime_);
    runtime_->RunFrame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(clicks_, 0);
    runner.Step(*runtime_);
    runtime_->RunFrame();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks_, 1);
    // The label drawn on the button reaches the button, as a finger on it would.
    RunToEnd(runner, *runtime_);
    EXPECT_EQ(clicks_, 2);
    EXPECT_FALSE(runner.Failed()) << runner.Error();
}

TEST_F(ScriptScene, TapFailsOnMissingInactiveOrCoveredObjects) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Covered lies 400 right of and 200 below the canvas centre, so the touch lands at (640 + 400,
    // 360 - 200) = (1040, 160), where Blocker is in front. Errors are compared by prefix, which
    // lets the drag case leave the position out.
    const Case cases[] = {
        {"tap Canvas/Nope", "t.txt:1: tap Canvas/Nope: no such object"},
        {"tap Canvas/Hidden", "t.txt:1: tap Canvas/Hidden: the object is not active"},
        {"tap Canvas/Covered", "t.txt:1: tap Canvas/Covered: covered by 'Blocker' at (1040, 160)"},
        {"drag Canvas/Covered 5 5", "t.txt:1: drag Canvas/Covered: covered by 'Blocker'"},
        {"tap Canvas/Backing/Ghost",
         "t.txt:1: tap Canvas/Backing/Ghost: it does not catch the pointer; 'Backing' behind it takes the touch"},
        {"tap Canvas/Play/Label/Nope", "t.txt:1: tap Canvas/Play/Label/Nope: no such object"},
        {"type Canvas/Money \"x\"", "t.txt:1: type Canvas/Money: not an input field"},
    };
    for (const auto& c : cases) {
        ScriptRunner runner;
        Run(runner, c.script);
        EXPECT_TRUE(runner.Failed()) << c.script;
        EXPECT_EQ(runner.Error().rfind(c.error, 0), 0u) << runner.Error();
        // The failure must reach the log with the same words as Error().
        EXPECT_TRUE(log_.Contains(runner.Error()));
    }
    // A refused tap must not click anything, neither the object it named nor one lying over or
    // behind it.
    EXPECT_EQ(coveredClicks_, 0);
    EXPECT_EQ(clicks_, 0);
}

TEST_F(ScriptScene, DragMovesOverSeveralFramesByTheDistance) {
    ScriptRunner runner;
    int frames = Run(runner, "drag Canvas/Pad 120 -40\n");
    EXPECT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_EQ(pad_->begins, 1);
    EXPECT_EQ(pad_->ends, 1);
    // At least three moves, so that handlers see a gradual drag and not one jump from start to
    // end.
    EXPECT_GE(pad_->drags, 3);
    // The distance is split into float steps, so the sum may be off by rounding.
    EXPECT_NEAR(pad_->moved.x, 120.0f, 1e-3);
    EXPECT_NEAR(pad_->moved.y, -40.0f, 1e-3);
    // The move frames plus two more: one for the press and one for the release.
    EXPECT_EQ(frames, ScriptRunner::DRAG_MOVE_FRAMES + 2);
}

TEST_F(ScriptScene, TypeReplacesTheFieldTextAndEndsTheEdit) {
    ScriptRunner runner;
    // What the parser sees is type Canvas/Plate "AB \"12\"", which stands for the text AB "12".
    // The second line reads it back through expect-text, so that command must work on input fields
    // as well as on labels.
    Run(runner, "type Canvas/Plate \"AB \\\"12\\\"\"\nexpect-text Canvas/Plate \"AB \\\"12\\\"\"\n");
    EXPECT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_EQ(field_->text, "AB \"12\"");
    // Exactly one end of edit, carrying the full text: listeners must not be called for each
    // character typed.
    EXPECT_EQ(ended_, std::vector<std::string>{"AB \"12\""});
    EXPECT_FALSE(field_->isFocused());
}

TEST_F(ScriptScene, WaitCountsClockSecondsAlsoWhileTheGameIsPaused) {
    // At time scale 0 scaled game time stands still. A wait counted in scaled time would never
    // end, and RunToEnd would return its limit of 2000 instead of 30.
    engine::Time::SetTimeScale(0);
    ScriptRunner runner;
    // 0.5 s at 60 frames a second is 30 frames. "wait 0" is over in the step that starts it and
    // adds none.
    EXPECT_EQ(Run(runner, "wait 0.5\nwait 0\n"), 30);
    EXPECT_FALSE(runner.Failed());
    ScriptRunner again;
    // 60 + 15 frames. The second wait starts in the step that ends the first, so no frame is lost
    // between them.
    EXPECT_EQ(Run(again, "wait 1\nwait 0.25\n"), 75);
}

TEST_F(ScriptScene, KeyBackIsReleasedForOneFrame) {
    ScriptRunner runner;
    // The wait adds 6 more frames after the key, in which a release that was not cleared would be
    // counted again.
    Run(runner, "key back\nwait 0.1\n");
    EXPECT_EQ(back_->backs, 1);
}

TEST_F(ScriptScene, ExpectationsPassOnMatchesAndNameTheLineOnMismatch) {
    engine::Prefs::SetInt("PP", 1);
    engine::Prefs::SetFloat("Volume", 0.25f);
    engine::Prefs::SetString("Plate", "AB 12");
    engine::SceneObject* kept = runtime_->CreateObject("Keeper");
    runtime_->CreateObject("Inner", kept);
    // Keeper is marked to outlive scene changes, and the path Keeper/Inner below must still be
    // found.
    engine::DontDestroyOnLoad(*kept);

    ScriptRunner good;
    // Quoted and bare words mean the same value. Int, float and string prefs are all matched
    // against their written form.
    Run(good,
        "expect-text Canvas/Money \"4000\"\n"
        "expect-text Canvas/Money 4000\n"
        "expect-text Canvas/Play/Label Play\n"
        "expect-active Canvas/Play true\n"
        "expect-active Canvas/Hidden false\n"
        "expect-active Keeper/Inner true\n"
        "expect-pref PP 1\n"
        "expect-pref Volume 0.25\n"
        "expect-pref Plate \"AB 12\"\n");
    EXPECT_FALSE(good.Failed()) << good.Error();
    EXPECT_TRUE(good.Finished());
    EXPECT_EQ(good.ExitCode(), 0);

    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"expect-text Canvas/Money \"5000\"", "t.txt:3: expect-text Canvas/Money: expected \"5000\", found \"4000\""},
        {"expect-text Canvas/Pad x", "t.txt:3: expect-text Canvas/Pad: the object shows no text"},
        {"expect-text Canvas/Nope x", "t.txt:3: expect-text Canvas/Nope: no such object"},
        {"expect-active Canvas/Hidden true", "t.txt:3: expect-active Canvas/Hidden: expected active, found inactive"},
        {"expect-active Canvas/Play false", "t.txt:3: expect-active Canvas/Play: expected inactive, found active"},
        {"expect-active Canvas/Nope false", "t.txt:3: expect-active Canvas/Nope: no such object"},
        {"expect-pref PP 0", "t.txt:3: expect-pref PP: expected \"0\", found \"1\""},
        {"expect-pref Volume 0.3", "t.txt:3: expect-pref Volume: expected \"0.3\", found \"0.25\""},
        {"expect-pref GDPR 0", "t.txt:3: expect-pref GDPR: expected \"0\", found no saved value"},
    };
    for (const auto& c : cases) {
        ScriptRunner runner;
        bool shot = false;
        // An empty string from the hook means success. The hook is set so that the screenshot line
        // would work if it were reached, which makes the flag a true sign of a line run after the
        // failure.
        runner.SetScreenshotHook([&](const std::filesystem::path&) {
            shot = true;
            return std::string();
        });
        Run(runner, std::string("# check\nwait 0.1\n") + c.line + "\nscreenshot after.png\n");
        EXPECT_EQ(runner.Error(), c.error);
        EXPECT_EQ(runner.ExitCode(), 1);
        EXPECT_TRUE(runner.Finished());
        EXPECT_FALSE(shot) << "nothing after a failed line runs: " << c.line;
    }
}

TEST_F(ScriptScene, ScreenshotGoesThroughTheHookAndReportsItsFailure) {
    // Without a hook the command fails, rather than passing with no file written.
    ScriptRunner none;
    Run(none, "screenshot a.png\n");
    EXPECT_EQ(none.Error(), "t.txt:1: screenshot a.png: screenshots are not available in this run");

    std::vector<std::filesystem::path> files;
    ScriptRunner runner;
    // The first call succeeds and the second returns an error text. The runner puts the line
    // number and the command in front of that text and stops.
    runner.SetScreenshotHook([&](const std::filesystem::path& file) {
        files.push_back(file);
        return files.size() == 1 ? std::string() : std::string("cannot write b.png: disk full");
    });
    Run(runner, "screenshot a.png\nscreenshot b.png\n");
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{"a.png", "b.png"}));
    EXPECT_EQ(runner.Error(), "t.txt:2: screenshot b.png: cannot write b.png: disk full");
}

TEST_F(ScriptScene, AdCommandsEndTheAdOnScreenAndFailWithoutOne) {
    // With no ad on screen the command fails at once instead of waiting for one.
    ScriptRunner none;
    Run(none, "ad finish\n");
    EXPECT_EQ(none.Error(), "t.txt:1: ad finish: no ad is being shown");

    adsdk::NetworkSettings settings;
    // With no delay for starting or loading, one short Tick is enough for each stage. The viewer
    // setting leaves the ad on screen for the script to end.
    settings.initSeconds = 0;
    settings.loadSeconds = 0;
    settings.fixedFill = true;
    settings.viewer = adsdk::Viewer::Waits;
    adsdk::PlacementNetwork::Configure(settings);
    adsdk::PlacementNetwork::Initialize("1234567", true, nullptr);
    adsdk::Tick(0.1f);
    // Each way of ending uses up the ad, so every round loads and shows a new one.
    for (const char* how : {"finish", "skip"}) {
        adsdk::PlacementNetwork::Load("video", nullptr);
        adsdk::Tick(0.1f);
        adsdk::PlacementNetwork::Show("video", nullptr);
        adsdk::ActiveAd* ad = adsdk::CurrentAd();
        ASSERT_NE(ad, nullptr) << how;
        ScriptRunner runner;
        ASSERT_EQ(runner.LoadText(std::string("ad ") + how + "\n", "t.txt"), "");
        // A single step ends the ad, before any frame has run.
        runner.Step(*runtime_);
        EXPECT_TRUE(ad->Ended()) << how;
        EXPECT_EQ(adsdk::CurrentAd(), nullptr);
        RunToEnd(runner, *runtime_);
        EXPECT_FALSE(runner.Failed()) << runner.Error();
        adsdk::Tick(0.1f);
    }
    // The ad network's state is global, so it is cleared here for the tests that follow.
    adsdk::Reset();
}

TEST_F(ScriptScene, QuitEndsTheRunWithSuccessAndStepAfterTheEndDoesNothing) {
    ScriptRunner runner;
    int frames = Run(runner, "tap Canvas/Play\nquit\nexpect-pref Nothing 1\n");
    // Two frames for the tap's press and release. Quit ends the run in the next step, before the
    // expect-pref line, which would fail because "Nothing" was never saved.
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(runner.QuitRequested());
    EXPECT_FALSE(runner.Failed());
    runner.Step(*runtime_);
    runtime_->RunFrame();
    // The further step must not restart the script: a second tap would make this 2.
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(runner.ExitCode(), 0);
}

TEST_F(ScriptScene, EverySceneLoadWhileRunningIsLoggedOnce) {
    ScriptRunner runner;
    ASSERT_EQ(runner.LoadText("wait 0.5\n", "t.txt"), "");
    for (int i = 0; i < 3; ++i) {
        runner.Step(*runtime_);
        runtime_->RunFrame();
    }
    // The switch is requested after 3 of the 30 frames, in the middle of the wait. The runner has
    // to notice the new scene and still end the wait on time.
    runtime_->RequestSceneSwitch([] { return std::make_unique<engine::Scene>("Garage", 1); });
    RunToEnd(runner, *runtime_);
    size_t loads = 0;
    // Adds 1 for each matching entry. Logging the scene on every frame it runs would give far more
    // than 1.
    for (const auto& e : log_.Entries()) loads += e.message == "Scene 1 'Garage' is running";
    EXPECT_EQ(loads, 1u);
    EXPECT_TRUE(log_.Contains("t.txt: every command ran, after 30 frames"));
}

TEST_F(ScriptScene, HoldKeepsAKeyDownForItsTimeWhileTheScriptGoesOn) {
    engine::SceneObject* car = runtime_->CreateObject("Car");
    car->AddComponent<vehicle::CarController>();
    auto* probe = runtime_->CreateObject("KeyProbe")->AddComponent<KeyProbe>();
    probe->controls = car->AddComponent<vehicle::PlayerCarControls>();
    ScriptRunner runner;
    // Both holds start on the same frame; the wait runs while they are held. 60 frames a second.
    int frames = Run(runner, "hold up 0.5\nhold space 0.25\nwait 1\nhold space 0.1\nhold space 0.2\nwait 0.5\n");
    EXPECT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(probe->up, 30);
    EXPECT_EQ(probe->both, 15);
    EXPECT_EQ(probe->space, 15 + 12) << "a second hold of a held key keeps it to the later end";
    EXPECT_EQ(probe->throttleFrames, 30) << "the held key drives the player's car";
}

TEST_F(ScriptScene, ExpectNearPassesWithinTheRadiusAndNamesThePositionOtherwise) {
    engine::SceneObject* car = runtime_->CreateObject("Car");
    // Car stays at the origin, so Body's local position is also its world position.
    runtime_->CreateObject("Body", car)->transform().SetLocalPosition({1, 2, 3});
    {
        ScriptRunner runner;
        // The first point is 0.5 away and the radius 0.6. The second is an exact hit, and radius 0
        // must accept it, so the limit itself counts as near.
        Run(runner, "expect-near Car/Body 1 2 3.5 0.6\nexpect-near Car/Body 1 2 3 0\n");
        EXPECT_FALSE(runner.Failed()) << runner.Error();
    }
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"expect-near Car/Body 0 0 0 1",
         "t.txt:2: expect-near Car/Body: expected within 1 of (0, 0, 0), found (1, 2, 3), 3.7416575 away"},
        {"expect-near Car/Wheel 0 0 0 1", "t.txt:2: expect-near Car/Wheel: no such object"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        Run(runner, std::string("wait 0\n") + c.line + "\n");
        EXPECT_TRUE(runner.Failed()) << c.line;
        EXPECT_EQ(runner.Error(), c.message);
    }
}

}  // namespace

namespace {

TEST_F(ScriptScene, WaitForEndsOnTheFrameTheObjectIsActiveAndFailsAfterItsTime) {
    engine::SceneObject& hidden = canvas_->transform().Find("Hidden")->gameObject();
    ScriptRunner runner;
    ASSERT_EQ(runner.LoadText("wait-for Canvas/Hidden 5\n", "t.txt"), "");
    // 30 frames are half a second of the 5 allowed, so the runner must still be waiting.
    for (int frame = 0; frame < 30; ++frame) {
        runner.Step(*runtime_);
        runtime_->RunFrame();
    }
    EXPECT_FALSE(runner.Finished()) << "the object is still inactive";
    hidden.SetActive(true);
    runner.Step(*runtime_);
    // Finished right after the step, with no further frame: the wait ends in the first step that
    // finds the object active.
    EXPECT_TRUE(runner.Finished());
    EXPECT_FALSE(runner.Failed()) << runner.Error();

    hidden.SetActive(false);
    // 0.5 s is 30 frames and 0.3 s is 18. A missing object is waited for like an inactive one,
    // since it may be created later, and only the final message differs. An object that is already
    // active passes even with 0 seconds.
    const struct {
        const char* line;
        const char* error;
        int frames;  // 60 a second
    } cases[] = {
        {"wait-for Canvas/Hidden 0.5", "t.txt:1: wait-for Canvas/Hidden: still inactive after 0.5 s", 30},
        {"wait-for Canvas/Nope 0.3", "t.txt:1: wait-for Canvas/Nope: still missing after 0.3 s", 18},
        {"wait-for Canvas/Play 0", "", 0},
    };
    for (const auto& c : cases) {
        ScriptRunner timed;
        EXPECT_EQ(Run(timed, std::string(c.line) + "\n"), c.frames) << c.line;
        EXPECT_EQ(timed.Error(), c.error);
    }
}

TEST_F(ScriptScene, StepsAndNotesMakeTheSummaryWhichAFailedLineAlsoPrints) {
    engine::Prefs::SetInt("Money", 25000);
    ScriptRunner runner;
    // The step lines and the summary go to standard output, so they are captured there and not in
    // the log.
    testing::internal::CaptureStdout();
    Run(runner,
        "step \"look at the money\"\n"
        "note \"money shown\" Canvas/Money\n"
        "note-pref \"money saved\" Money\n"
        "note-pref \"trophy\" Trophy0\n"
        "wait 0.5\n"
        "step \"a check that holds\"\n"
        "expect-text Canvas/Money 4000\n"
        "summary\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_EQ(runner.StepsReached(), 2);
    using Notes = std::vector<std::pair<std::string, std::string>>;
    // Notes keep the order of the script. A pref that was never saved is noted as "(none)" and
    // does not fail the run.
    EXPECT_EQ(runner.Notes(), (Notes{{"money shown", "4000"}, {"money saved", "25000"}, {"trophy", "(none)"}}));
    EXPECT_NE(printed.find("Step 1: look at the money\nStep 2: a check that holds\nSummary\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("  money shown     4000\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  steps           2 of 2\n"), std::string::npos) << printed;
    // Only the wait takes simulated time: steps, notes and checks are done within a step of the
    // runner.
    EXPECT_NE(printed.find("  simulated time  0.5 s\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  result          every check held\n"), std::string::npos) << printed;

    // A failed line stops the run before its summary line; the summary still comes, marked.
    ScriptRunner failing;
    testing::internal::CaptureStdout();
    Run(failing, "step one\nstep two\nexpect-text Canvas/Money 5000\nstep three\nsummary\n");
    const std::string marked = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failing.ExitCode(), 1);
    EXPECT_NE(marked.find(" 2 of 3\n"), std::string::npos) << marked;
    EXPECT_NE(marked.find(" FAILED: t.txt:3: expect-text Canvas/Money: expected \"5000\", found \"4000\"\n"),
              std::string::npos)
        << marked;

    // Without a summary line a failure prints no table.
    ScriptRunner plain;
    testing::internal::CaptureStdout();
    Run(plain, "expect-text Canvas/Money 5000\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace

namespace {

TEST_F(ScriptScene, ExpectPrefAddedAddsTheShownNumberToTheNote) {
    engine::Prefs::SetInt("Money", 500);
    ScriptRunner good;
    engine::Prefs::SetInt("Before", 500);
    // Canvas/Money shows 4000: 500 noted + 4000 shown.
    engine::Prefs::SetInt("After", 4500);
    Run(good, "note-pref before Before\nexpect-pref-added After before Canvas/Money\n");
    EXPECT_FALSE(good.Failed()) << good.Error();

    // In order: the sum 500 + 4000 differs from the saved 500, no note has that label, the note
    // holds "(none)", and the object's text is not a number. The last three must give their own
    // message rather than count the value as 0.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"note-pref before Money\nexpect-pref-added Money before Canvas/Money\n",
         "t.txt:2: expect-pref-added Money: expected \"4500\" (500 + 4000), found \"500\""},
        {"expect-pref-added Money before Canvas/Money\n",
         "t.txt:1: expect-pref-added Money: no note \"before\" was kept before this line"},
        {"note-pref before Nothing\nexpect-pref-added Money before Canvas/Money\n",
         "t.txt:2: expect-pref-added Money: the note \"before\" is \"(none)\", not a whole number"},
        {"note-pref before Money\nexpect-pref-added Money before Canvas/Play/Label\n",
         "t.txt:2: expect-pref-added Money: \"Canvas/Play/Label\" shows \"Play\", not a whole number"},
    };
    for (const auto& c : cases) {
        // A new runner for each case, so notes from one script cannot satisfy the next. The second
        // case relies on that.
        ScriptRunner runner;
        Run(runner, c.script);
        EXPECT_EQ(runner.Error(), c.error);
    }
}

}  // namespace
