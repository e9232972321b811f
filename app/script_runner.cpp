/*
 * Runs a text script of commands against the running game: taps, drags, typing and keys go in
 * through the engine's input, and checks read objects, labels, preferences and game data back.
 * Loading is all or nothing: text becomes lines, words and then commands, and the first bad line
 * leaves nothing to run. After that Step is to be called once a frame; it works through the list
 * from next_ until a command asks for another frame. phase_ tells a command how many frames it has
 * already used, so the handlers are small state machines which share pointer_, waitStart_, notes_
 * and heldKeys_. The first failure sets error_ and ends the run.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/data/game_data.h"
#include "packages/adsdk/adsdk.h"
#include "packages/vehicle/autodrive.h"
#include "packages/vehicle/control_bindings.h"

namespace camber {
namespace {
constexpr const char* LOG = "app";

// One word of a script line. The quoted mark outlives the split because a quoted first word must
// not be taken for a command, and because "" is a real word with empty text.
struct Word {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; a quoted word keeps its spaces. Returns an error text or "".
std::string SplitWords(std::string_view line, std::vector<Word>& words) {
    size_t i = 0;
    // '\r' counts as a space, so a file with CRLF line ends parses like any other: the loader cuts
    // lines at '\n' and leaves the '\r' at the end of each.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        // Tested just where a word could begin, so the '#' of Item#2 or of a quoted text stays
        // part of the word.
        if (line[i] == '#') break;  // a comment to the end of the line
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves closed false, so the line is
                    // reported as an unclosed quote.
                    if (i >= line.size()) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\')
                        return std::string("unknown escape \\") + e + " in quoted text (only \\\" and \\\\)";
                    word.text += e;
                    continue;
                }
                word.text += c;
            }
            if (!closed) return "unclosed quote";
            // Without this rule "a"b would quietly become two words and shift the arguments after
            // it.
            if (i < line.size() && !isSpace(line[i])) return "a space must follow the closing quote";
        } else {
            while (i < line.size() && !isSpace(line[i])) {
                if (line[i] == '"') return "a quote inside a word (quote the whole word)";
                word.text += line[i++];
            }
        }
        // An empty quoted word is kept too, which lets a script expect an empty text with "".
        words.push_back(std::move(word));
    }
    return "";
}

// Accepts a text when the whole of it is one finite number: 1.5s stops at the s and fails, and inf
// or nan parse but are refused by isfinite. A leading '+' or space fails as well. The output may
// already be changed when the answer is false, so callers must not use it then.
bool ParseFinite(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// An object path: names joined by '/', none empty.
bool ValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string::npos;
}

// A text as the messages show it: in quotes, with the same escapes the scripts use.
// A word of the script in a message: quoted, escaped and cut short.
std::string Quote(std::string_view text) { return engine::Quote(text); }

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    // With no precision given, to_chars writes no needless digits: 2.0f becomes 2 and 0.5f becomes
    // 0.5. Checks that compare text must be written in that form, so 2.0 would not match.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

// The saved value of a key as text, whatever its kind; nullopt when the key is absent. The store
// answers a read of another kind with the caller's default, so a value that reads the same under
// two different defaults is of that kind.
std::optional<std::string> PrefAsText(const std::string& key) {
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    // A stored 7 reads as 7 both times and is an integer. A value of another kind gives back
    // INT32_MIN and then INT32_MAX, which differ, so the float probe follows.
    int32_t a = engine::Prefs::GetInt(key, INT32_MIN);
    int32_t b = engine::Prefs::GetInt(key, INT32_MAX);
    if (a == b) return std::to_string(a);
    float fa = engine::Prefs::GetFloat(key, -1.0f);
    float fb = engine::Prefs::GetFloat(key, 1.0f);
    // NaN is unequal to itself, so a stored NaN needs its own test; neither default is NaN, so two
    // NaN answers can only come from the store.
    if (fa == fb || (std::isnan(fa) && std::isnan(fb))) return FloatText(fa);
    return engine::Prefs::GetString(key);
}

// A game data store value as text, whatever its kind (as PrefAsText); nullopt when absent.
std::optional<std::string> GameDataAsText(const std::string& key) {
    if (!GameData::HasKey(key)) return std::nullopt;
    // Text needs no pair of probes here, since nullopt as the default already tells "not a string"
    // from any string, even an empty one.
    if (std::optional<std::string> text = GameData::GetString(key, std::nullopt)) return text;
    int32_t a = GameData::GetInt(key, INT32_MIN);
    int32_t b = GameData::GetInt(key, INT32_MAX);
    if (a == b) return std::to_string(a);
    int64_t la = GameData::GetLong(key, INT64_MIN);
    int64_t lb = GameData::GetLong(key, INT64_MAX);
    if (la == lb) return std::to_string(la);
    // The last kind is read without a probe: a value that answered as neither text, int nor long
    // is taken for a float.
    return FloatText(GameData::GetFloat(key, 0.0f));
}

// Seconds of the machine's steady clock, for the summary's wall time.
double WallSeconds() {
    using namespace std::chrono;
    // The clock's starting point is arbitrary, so one reading means nothing alone; the summary
    // subtracts two. A change of the system's date does not disturb the difference.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Seconds as "95.2 s".
std::string SecondsText(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f s", seconds);
    return buffer;
}

// The key of a menu key name, or nullopt.
std::optional<engine::KeyCode> MenuKeyCode(const std::string& name) {
    // "back" is missing here on purpose of the callers: it goes through Input::PressBack instead
    // of a key code, so ParseCommand and Run both test for it by name.
    if (name == "up") return engine::KeyCode::UpArrow;
    if (name == "down") return engine::KeyCode::DownArrow;
    if (name == "left") return engine::KeyCode::LeftArrow;
    if (name == "right") return engine::KeyCode::RightArrow;
    if (name == "enter") return engine::KeyCode::Return;
    return std::nullopt;
}

// One row of the command table. The length of arguments is the exact number of words the command
// takes, and its entries complete the "needs ..." message, so a new argument must be added here as
// well as in ParseCommand.
struct CommandShape {
    const char* word;
    ScriptOp op;
    std::vector<const char*> arguments;  // what each argument is, for messages
};

// The table of script words, built on the first call and shared afterwards. The operation in a row
// can be provisional: `ad` starts as AdFinish and the parser turns it into AdSkip for `ad skip`,
// while `key` stays KeyBack for the arrows and enter too and is told apart later by its target.
const std::vector<CommandShape>& Shapes() {
    static const std::vector<CommandShape> shapes = {
        {"wait", ScriptOp::Wait, {"a number of seconds"}},
        {"tap", ScriptOp::Tap, {"an object path"}},
        {"drag", ScriptOp::Drag, {"an object path", "a distance DX in pixels", "a distance DY in pixels"}},
        {"type", ScriptOp::Type, {"an object path", "a text"}},
        {"key", ScriptOp::KeyBack, {"a key (back, up, down, left, right or enter)"}},
        {"ad", ScriptOp::AdFinish, {"finish or skip"}},
        {"expect-text", ScriptOp::ExpectText, {"an object path", "the expected text"}},
        {"expect-active", ScriptOp::ExpectActive, {"an object path", "true or false"}},
        {"expect-pref", ScriptOp::ExpectPref, {"a preference key", "the expected value"}},
        {"expect-interactable", ScriptOp::ExpectInteractable, {"an object path", "true or false"}},
        {"expect-value", ScriptOp::ExpectValue, {"an object path", "the expected number"}},
        {"expect-data", ScriptOp::ExpectData, {"a game data key", "the expected value"}},
        {"screenshot", ScriptOp::Screenshot, {"a .png file name"}},
        {"quit", ScriptOp::Quit, {}},
        {"hold", ScriptOp::Hold, {"a key", "a number of seconds"}},
        {"expect-near", ScriptOp::ExpectNear, {"an object path", "X", "Y", "Z", "a radius in metres"}},
        {"autodrive", ScriptOp::Autodrive, {"on or off"}},
        {"wait-for", ScriptOp::WaitFor, {"an object path", "a number of seconds"}},
        {"step", ScriptOp::Step, {"a text"}},
        {"note", ScriptOp::Note, {"a label", "an object path"}},
        {"note-pref", ScriptOp::NotePref, {"a label", "a preference key"}},
        {"summary", ScriptOp::Summary, {}},
        {"expect-quit", ScriptOp::ExpectQuit, {"a number of seconds"}},
        {"expect-shown", ScriptOp::ExpectShown, {"a text"}},
        {"expect-pref-added", ScriptOp::ExpectPrefAdded, {"a preference key", "a note's label", "an object path"}},
    };
    return shapes;
}

// Fills a hold command and returns an error text or "". The key names come from the vehicle
// controls, a separate lookup from the menu keys of `key`. The name is kept as the target for
// failure messages, the code as an int for RunHold.
std::string ParseHold(const std::string& key, const std::string& seconds, ScriptCommand& command) {
    std::optional<engine::KeyCode> code = vehicle::KeyFromName(key);
    if (!code) return "hold: " + Quote(key) + " is not a key (up, down, left, right, w, a, s, d, space, shift, c, ...)";
    command.target = key;
    command.key = static_cast<int>(*code);
    // Zero seconds is accepted: the key then goes up at the start of the next Step.
    if (!ParseFinite(seconds, command.seconds) || command.seconds < 0)
        return "hold: " + Quote(seconds) + " is not a number of seconds";
    return "";
}

// Reads X, Y, Z and the radius, in that order, and returns an error text or "". All four are
// parsed before the command is touched, so a bad number leaves no half-filled point. Negative
// coordinates are fine, a negative radius is not.
std::string ParseExpectNear(const std::array<std::string, 4>& numbers, ScriptCommand& command) {
    double values[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (!ParseFinite(numbers[i], values[i]))
            return "expect-near: " + Quote(numbers[i]) + " is not a number";
    if (values[3] < 0) return "expect-near: " + Quote(numbers[3]) + " is not a radius in metres";
    command.point = {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2])};
    command.radius = static_cast<float>(values[3]);
    return "";
}

// Parses one line's words into a command; returns an error text or "".
std::string ParseCommand(const std::vector<Word>& words, ScriptCommand& command) {
    // There must be at least one word; LoadText skips blank and comment lines before it gets here.
    const std::string& word = words[0].text;
    const CommandShape* shape = nullptr;
    // A quoted first word matches no row, so "wait" 1 with the quotes is an unknown command.
    if (!words[0].quoted)
        for (const auto& s : Shapes())
            if (word == s.word) shape = &s;
    if (!shape) return "unknown command " + Quote(word);
    command.word = word;
    command.op = shape->op;
    const size_t given = words.size() - 1;
    // The number of arguments given is also the index of the first missing one: `drag A 5` has
    // two, and arguments[2] makes the message "drag needs a distance DY in pixels".
    if (given < shape->arguments.size())
        return word + " needs " + shape->arguments[given];
    // The first surplus word sits one past the arguments, because words[0] is the command itself:
    // for `quit now` that is words[1].
    if (given > shape->arguments.size())
        return word + ": unexpected " + Quote(words[shape->arguments.size() + 1].text);
    // Argument i counts from 0 after the command word. The two count checks above keep the index
    // in range for the cases below.
    auto arg = [&](size_t i) -> const std::string& { return words[i + 1].text; };
    // Takes argument 0 as the object path. The target is stored before it is checked, and the
    // caller must pass on a non-empty answer.
    auto needPath = [&]() -> std::string {
        command.target = arg(0);
        if (!ValidPath(command.target)) return word + ": " + Quote(command.target) + " is not an object path";
        return "";
    };

    switch (shape->op) {
        case ScriptOp::Wait:
            if (!ParseFinite(arg(0), command.seconds) || command.seconds < 0)
                return "wait: " + Quote(arg(0)) + " is not a number of seconds";
            break;
        case ScriptOp::Tap:
            return needPath();
        case ScriptOp::Drag: {
            if (auto e = needPath(); !e.empty()) return e;
            double dx = 0, dy = 0;
            if (!ParseFinite(arg(1), dx)) return "drag: " + Quote(arg(1)) + " is not a distance in pixels";
            if (!ParseFinite(arg(2), dy)) return "drag: " + Quote(arg(2)) + " is not a distance in pixels";
            command.delta = {static_cast<float>(dx), static_cast<float>(dy)};
            break;
        }
        case ScriptOp::Type:
        case ScriptOp::ExpectText:
            if (auto e = needPath(); !e.empty()) return e;
            command.text = arg(1);
            break;
        case ScriptOp::KeyBack:
            // The target keeps the name, since Run uses it to choose between the back press and a
            // menu key.
            if (!MenuKeyCode(arg(0)) && arg(0) != "back")
                return "key: " + Quote(arg(0)) + " is not a known key (back, up, down, left, right or enter)";
            command.target = arg(0);
            break;
        case ScriptOp::AdFinish:
            // The script word stays "ad" in both cases, so the chosen word goes into the target to
            // make failure messages tell them apart.
            if (arg(0) == "skip") command.op = ScriptOp::AdSkip;
            else if (arg(0) != "finish") return "ad: " + Quote(arg(0)) + " is not finish or skip";
            command.target = arg(0);
            break;
        case ScriptOp::ExpectActive:
            if (auto e = needPath(); !e.empty()) return e;
            if (arg(1) == "true") command.flag = true;
            else if (arg(1) == "false") command.flag = false;
            else return "expect-active: " + Quote(arg(1)) + " is not true or false";
            break;
        case ScriptOp::ExpectPref:
            command.target = arg(0);
            // Preference keys are free text rather than object paths, so slashes anywhere are
            // accepted and just an empty key is refused.
            if (command.target.empty()) return "expect-pref needs a preference key";
            command.text = arg(1);
            break;
        case ScriptOp::ExpectInteractable:
            if (auto e = needPath(); !e.empty()) return e;
            if (arg(1) == "true") command.flag = true;
            else if (arg(1) == "false") command.flag = false;
            else return "expect-interactable: " + Quote(arg(1)) + " is not true or false";
            break;
        case ScriptOp::ExpectValue:
            if (auto e = needPath(); !e.empty()) return e;
            // The expected number travels in the seconds field, which RunExpectValue reads back;
            // here it is no time, so negative numbers are allowed.
            if (!ParseFinite(arg(1), command.seconds)) return "expect-value: " + Quote(arg(1)) + " is not a number";
            break;
        case ScriptOp::ExpectData:
            command.target = arg(0);
            if (command.target.empty()) return "expect-data needs a game data key";
            command.text = arg(1);
            break;
        case ScriptOp::Screenshot: {
            command.target = arg(0);
            std::filesystem::path file(command.target);
            std::string ext = file.extension().string();
            // Lower case lets shot.PNG pass. The cast to unsigned char is needed because tolower
            // is undefined for negative values, which bytes outside ASCII have where char is
            // signed.
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A bare .png is refused: std::filesystem treats a name that starts with its one dot
            // as a stem without an extension.
            if (ext != ".png" || file.stem().empty())
                return "screenshot: " + Quote(command.target) + " is not a .png file name";
            break;
        }
        case ScriptOp::Hold: return ParseHold(arg(0), arg(1), command);
        case ScriptOp::ExpectNear: {
            if (auto e = needPath(); !e.empty()) return e;
            return ParseExpectNear({arg(1), arg(2), arg(3), arg(4)}, command);
        }
        // Three different things are kept: the preference key in target, the note's label in text
        // and the path of the object showing the added amount in source.
        case ScriptOp::ExpectPrefAdded:
            command.target = arg(0);
            if (command.target.empty()) return "expect-pref-added needs a preference key";
            command.text = arg(1);
            if (command.text.empty()) return "expect-pref-added needs a note's label";
            command.source = arg(2);
            if (!ValidPath(command.source)) return "expect-pref-added: " + Quote(command.source) + " is not an object path";
            break;
        case ScriptOp::ExpectShown:
            command.text = arg(0);
            if (command.text.empty()) return "expect-shown needs a text";
            break;
        case ScriptOp::ExpectQuit:
            if (!ParseFinite(arg(0), command.seconds) || command.seconds < 0)
                return "expect-quit: " + Quote(arg(0)) + " is not a number of seconds";
            break;
        case ScriptOp::WaitFor:
            if (auto e = needPath(); !e.empty()) return e;
            if (!ParseFinite(arg(1), command.seconds) || command.seconds < 0)
                return "wait-for: " + Quote(arg(1)) + " is not a number of seconds";
            break;
        case ScriptOp::Step:
            command.text = arg(0);
            if (command.text.empty()) return "step needs a text";
            break;
        case ScriptOp::Note:
            command.text = arg(0);
            if (command.text.empty()) return "note needs a label";
            command.target = arg(1);
            if (!ValidPath(command.target)) return "note: " + Quote(command.target) + " is not an object path";
            break;
        case ScriptOp::NotePref:
            command.text = arg(0);
            if (command.text.empty()) return "note-pref needs a label";
            command.target = arg(1);
            if (command.target.empty()) return "note-pref needs a preference key";
            break;
        // AdSkip has no row of its own in the table and is set inside the AdFinish case; it is
        // listed here to keep the switch complete. The other two take no arguments.
        case ScriptOp::AdSkip:
        case ScriptOp::Quit:
        case ScriptOp::Summary:
            break;
        case ScriptOp::Autodrive:
            if (arg(0) == "on") command.flag = true;
            else if (arg(0) == "off") command.flag = false;
            else return "autodrive: " + Quote(arg(0)) + " is not on or off";
            // Kept for messages alone; the command itself acts on the flag.
            command.target = arg(0);
            break;
    }
    return "";
}

// Walks down one name per level and returns the first full match, depth first in child order. A
// matching name is not final: if two siblings are called Panel and just the second holds Ok, the
// first returns nullptr and the search goes on to the second. Names must not be empty. Inactive
// objects are found too, so callers that need an active one must test for it.
engine::SceneObject* FindInTree(engine::SceneObject& object, const std::vector<std::string_view>& names, size_t at) {
    if (!object.Alive() || object.name() != names[at]) return nullptr;
    if (at + 1 == names.size()) return &object;
    for (engine::Transform* child : object.transform().children())
        if (engine::SceneObject* found = FindInTree(child->gameObject(), names, at + 1)) return found;
    return nullptr;
}

std::string PointText(engine::Vector2 p) {
    return "(" + FloatText(p.x) + ", " + FloatText(p.y) + ")";
}

// The object has a component that pointer events are sent to (a control, a drag target).
bool HandlesPointers(const engine::SceneObject& object) {
    for (engine::Component* c : object.Components())
        if (dynamic_cast<engine::IPointerDownHandler*>(c) || dynamic_cast<engine::IPointerUpHandler*>(c) ||
            dynamic_cast<engine::IPointerClickHandler*>(c) || dynamic_cast<engine::IDragHandler*>(c))
            return true;
    return false;
}

// Where a pointer must go down to reach the object, and whether it would. Returns "" when a
// touch at `centre` reaches the object through the UI's own routing, else what stands in the way.
std::string PointerTarget(const engine::Runtime& runtime, const engine::SceneObject& object, engine::Vector2& centre) {
    // Filled in before any check, so the caller has a point even when an obstacle is returned; it
    // should use it just for an empty answer.
    centre = engine::ui::CenterOf(object);
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    // The range is half open: on a screen 1920 wide, x = 1919.5 is on it and x = 1920 is off.
    // Written as a negated test so that a NaN coordinate is refused too.
    if (!(centre.x >= 0 && centre.y >= 0 && centre.x < screen.x && centre.y < screen.y))
        return "the object's centre " + PointText(centre) + " is off the screen";
    // Tells apart the two meanings of an empty raycast: for a UI object it means the touch would
    // be lost, for a scene object that no UI blocks it.
    const bool isUi = object.GetComponent<engine::RectTransform>() != nullptr ||
                      object.GetComponentInParent<engine::Canvas>(true) != nullptr;
    engine::SceneObject* hit = engine::ui::Raycast(runtime, centre).object;
    if (!hit) {
        // A scene object (a car part) is tapped through the touches themselves; nothing in the
        // UI is in the way.
        if (isUi) return "nothing at " + PointText(centre) + " catches the pointer";
        return "";
    }
    // The object itself or something drawn on it (a button's label) takes the touch.
    if (hit->transform().IsChildOf(object.transform())) return "";
    // The touch lands on something behind the object. That is what a finger gets for a label
    // that lets touches through to its button; a control itself would get nothing.
    if (object.transform().IsChildOf(hit->transform())) {
        // A plain label passes because its parent takes the touch, as with the text on a button.
        // An object with pointer handlers of its own fails, since the tap would work something
        // else than the script names.
        if (!HandlesPointers(object)) return "";
        return "it does not catch the pointer; '" + hit->name() + "' behind it takes the touch";
    }
    // What was hit is neither inside the object nor one of its parents, for example a dialog lying
    // over a button.
    return "covered by '" + hit->name() + "' at " + PointText(centre);
}

// The text an object shows: an input field's text, else a label's.
std::optional<std::string> TextOf(const engine::SceneObject& object) {
    if (auto* field = object.GetComponent<engine::InputField>()) return field->text;
    if (auto* label = object.GetComponent<engine::Text>()) return label->text;
    return std::nullopt;
}

}  // namespace

// Reads a script file and hands its text to LoadText; returns an error text or "". Both failure
// paths call LoadText with empty text first, which wipes the state of an earlier script. Empty
// text counts as a valid script and clears error_, so the flags and the message have to be set
// after that call.
std::string ScriptRunner::Load(const std::filesystem::path& path) {
    // The error_code form does not throw. If the query itself fails the answer is false, and
    // opening the file below reports the trouble.
    std::error_code folder;
    if (std::filesystem::is_directory(path, folder)) {
        // A folder opens as a stream that reads as empty: it would run as a script that does nothing.
        LoadText("", path.string());
        loaded_ = false;
        finished_ = true;
        error_ = path.string() + ": is a folder, not a script file";
        return error_;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file is no error: the copy then marks the string stream as failed, not the input,
    // so the script loads with no commands.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        LoadText("", path.string());
        loaded_ = false;
        finished_ = true;
        error_ = path.string() + ": cannot read the script";
        return error_;
    }
    return LoadText(text.str(), path.string());
}

// Resets the run, then parses the whole text and returns an error text or "". Parsing stops at the
// first bad line, so one message is given at a time.
std::string ScriptRunner::LoadText(std::string_view text, std::string name) {
    name_ = std::move(name);
    commands_.clear();
    next_ = 0;
    phase_ = 0;
    steps_ = 0;
    seenScene_ = nullptr;
    finished_ = false;
    quit_ = false;
    error_.clear();
    // Stays false until the last line has parsed, so Step does nothing with a script that failed
    // to load.
    loaded_ = false;
    heldKeys_.clear();
    notes_.clear();
    stepsReached_ = 0;
    stepCount_ = 0;
    hasSummary_ = false;
    // Negative means the run has not begun. The first Step sets the time, so a delay between
    // loading and running is not counted.
    wallStart_ = -1;

    // Editors on some systems start a text file with a byte order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    int lineNumber = 0;
    size_t start = 0;
    // The `<=` lets empty text and a last line without '\n' through the same path. For "a\nb" the
    // starts are 0 and 2, then 4 exceeds the size 3 and the loop ends. Text ending in '\n' gives
    // one more empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Counted before anything is skipped, so blank and comment lines keep the numbers in step
        // with a text editor.
        ++lineNumber;
        start = end + 1;

        if (line.find('\0') != std::string_view::npos) {
            error_ = name_ + ":" + std::to_string(lineNumber) + ": a zero byte in the line (not a text file?)";
            break;
        }
        std::vector<Word> words;
        std::string problem = SplitWords(line, words);
        // A failed split can also leave no words, as with an unclosed quote, so the problem is
        // tested first; otherwise such a line would pass for a blank one.
        if (problem.empty() && words.empty()) continue;
        ScriptCommand command;
        command.line = lineNumber;
        if (problem.empty()) problem = ParseCommand(words, command);
        if (!problem.empty()) {
            error_ = name_ + ":" + std::to_string(lineNumber) + ": " + problem;
            break;
        }
        // Counted at load time so that a summary can say "2 of 5" when the run stops early.
        if (command.op == ScriptOp::Step) ++stepCount_;
        if (command.op == ScriptOp::Summary) hasSummary_ = true;
        commands_.push_back(std::move(command));
    }
    // Commands parsed before the bad line are dropped, so a script with a mistake near its end
    // does not play its beginning.
    if (!error_.empty()) {
        commands_.clear();
        finished_ = true;
        return error_;
    }
    loaded_ = true;
    return "";
}

// Finds an object by its path from a root, such as Canvas/Menu/Play, or returns nullptr. The first
// name has to be a root object. Handlers look the object up again on each use instead of keeping
// the pointer, because the game may destroy it between frames.
engine::SceneObject* ScriptRunner::Resolve(engine::Runtime& runtime, std::string_view path) {
    std::vector<std::string_view> names;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // The names are views into the caller's path, which therefore has to live until the search
        // ends.
        names.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The current scene comes first, so it wins when both scenes have an object at the same path.
    for (engine::Scene* scene : {&runtime.scene(), &runtime.persistentScene()})
        for (engine::SceneObject* root : scene->RootObjects())
            if (engine::SceneObject* found = FindInTree(*root, names, 0)) return found;
    return nullptr;
}

// Logs when the game has moved to another scene. The first call after loading just records the
// scene, since there is nothing to compare it with.
void ScriptRunner::NoteSceneChange(engine::Runtime& runtime) {
    // A new scene object, or the level time starting again (a scene reloaded in place).
    const engine::Scene* scene = &runtime.scene();
    const double levelTime = engine::Time::TimeSinceLevelLoad();
    // The old scene may be gone, so its pointer is compared and not followed. A scene reloaded in
    // place can keep its address; then the level time falls, say from 12.5 to 0.02, and gives it
    // away.
    if (seenScene_ && (scene != seenScene_ || levelTime < seenLevelTime_))
        engine::Log::InfoFormat(LOG, "Scene {0} '{1}' is running", scene->buildIndex(), scene->name());
    seenScene_ = scene;
    seenLevelTime_ = levelTime;
}

// Advances the script by one frame. Commands that finish at once run one after another in the same
// call, so a row of checks sees the same state of the game. The call returns when a command needs
// another frame, fails or quits, or when the list is done.
void ScriptRunner::Step(engine::Runtime& runtime) {
    if (!loaded_ || finished_) return;
    if (wallStart_ < 0) wallStart_ = WallSeconds();
    NoteSceneChange(runtime);
    // Done before the commands, so a held key comes up on time even while a long wait is the
    // current command.
    ReleaseHeldKeys(runtime);
    ++steps_;
    while (next_ < commands_.size()) {
        const ScriptCommand& command = commands_[next_];
        Progress progress = Run(command, runtime);
        if (progress == Progress::Failed) {
            finished_ = true;
            PrintSummaryOnFailure(runtime);
            return;
        }
        // Tested before next_ moves on, so whatever follows `quit` is left alone.
        if (quit_) {
            finished_ = true;
            // The first Step comes before a scripted frame has passed, hence the minus one: a
            // script that ends within its first call reports 0 frames.
            engine::Log::InfoFormat(LOG, "{0}:{1}: quit after {2} frames", name_, command.line, steps_ - 1);
            return;
        }
        // next_ stays, so the same command runs again next frame with phase_ one higher.
        if (progress == Progress::NextFrame) {
            ++phase_;
            return;
        }
        ++next_;
        // Each command relies on seeing phase_ 0 at its first call; that is where it presses,
        // looks up or starts its timer.
        phase_ = 0;
    }
    finished_ = true;
    engine::Log::InfoFormat(LOG, "{0}: every command ran, after {1} frames", name_, steps_ - 1);
}

// Records and logs the failure in the form "demo.txt:12: tap Canvas/Play: no such object", and
// returns Failed so that a handler can return the call itself. Commands without a target, such as
// expect-shown, leave that part out.
ScriptRunner::Progress ScriptRunner::Fail(const ScriptCommand& command, std::string_view message) {
    error_ = name_ + ":" + std::to_string(command.line) + ": " + command.word;
    if (!command.target.empty()) error_ += " " + command.target;
    error_ += ": ";
    error_ += message;
    engine::Log::Error(LOG, error_);
    return Progress::Failed;
}

// Runs one frame of one command. Done moves on within the same frame, NextFrame asks to be called
// again, and Failed must come from Fail so that error_ is set.
ScriptRunner::Progress ScriptRunner::Run(const ScriptCommand& command, engine::Runtime& runtime) {
    switch (command.op) {
        case ScriptOp::Wait: {
            // The frame clock rather than scaled game time: a wait also ends while the game is
            // paused (time scale 0), as under an ad.
            const double now = runtime.clock().Now();
            // The waiting commands share waitStart_. That works because one command runs at a time
            // and each sets it anew in its phase 0.
            if (phase_ == 0) waitStart_ = now;
            // The small allowance keeps rounding in the clock from costing an extra frame when the
            // time is just about reached.
            return now - waitStart_ >= command.seconds - WAIT_EPSILON ? Progress::Done : Progress::NextFrame;
        }
        case ScriptOp::Tap: return RunTap(command, runtime);
        case ScriptOp::Drag: return RunDrag(command, runtime);
        case ScriptOp::Type: return RunType(command, runtime);
        case ScriptOp::KeyBack:
            if (command.target != "back") return RunMenuKey(command);
            // The extra frame lets the game handle the back press before the next command looks at
            // the result.
            if (phase_ == 0) {
                engine::Input::PressBack();
                return Progress::NextFrame;
            }
            return Progress::Done;
        case ScriptOp::AdFinish:
        case ScriptOp::AdSkip: return RunAd(command);
        case ScriptOp::ExpectText: return RunExpectText(command, runtime);
        case ScriptOp::ExpectActive: return RunExpectActive(command, runtime);
        case ScriptOp::ExpectPref: return RunExpectPref(command);
        case ScriptOp::ExpectInteractable: return RunExpectInteractable(command, runtime);
        case ScriptOp::ExpectValue: return RunExpectValue(command, runtime);
        case ScriptOp::ExpectData: return RunExpectData(command);
        case ScriptOp::Screenshot: return RunScreenshot(command);
        // Done alone would move on to the next command; the flag makes Step end the run.
        case ScriptOp::Quit: quit_ = true; return Progress::Done;
        case ScriptOp::Hold: return RunHold(command, runtime);
        case ScriptOp::ExpectNear: return RunExpectNear(command, runtime);
        case ScriptOp::Autodrive: {
            const std::string problem = vehicle::SetAutodrive(runtime, command.flag);
            return problem.empty() ? Progress::Done : Fail(command, problem);
        }
        case ScriptOp::WaitFor: return RunWaitFor(command, runtime);
        case ScriptOp::ExpectShown: return RunExpectShown(command, runtime);
        case ScriptOp::ExpectPrefAdded: return RunExpectPrefAdded(command, runtime);
        // This command has no way to succeed by itself: it asks for more frames until the time is
        // up and then fails.
        case ScriptOp::ExpectQuit: {
            // The host ends the run when the game quits; reaching the end of the time means it did not.
            const double now = runtime.clock().Now();
            if (phase_ == 0) waitStart_ = now;
            if (now - waitStart_ >= command.seconds - WAIT_EPSILON)
                return Fail(command, "the game did not quit within " + SecondsText(command.seconds));
            return Progress::NextFrame;
        }
        case ScriptOp::Step:
            ++stepsReached_;
            std::printf("Step %d: %s\n", stepsReached_, command.text.c_str());
            // Flushed at once, so the last step reached is visible even if the process ends
            // abruptly afterwards.
            std::fflush(stdout);
            return Progress::Done;
        case ScriptOp::Note:
        case ScriptOp::NotePref: return RunNote(command, runtime);
        case ScriptOp::Summary:
            // Shows the state up to this line, so "every check held" speaks for the commands
            // before it.
            std::fputs(SummaryText(runtime).c_str(), stdout);
            std::fflush(stdout);
            return Progress::Done;
    }
    return Progress::Done;
}

// Returns the object when a touch at its centre would reach it, and puts that point in centre. On
// nullptr Fail has already been called, so callers return Failed directly; a second Fail would
// replace the precise message.
engine::SceneObject* ScriptRunner::Tappable(const ScriptCommand& command, engine::Runtime& runtime,
                                            engine::Vector2& centre) {
    engine::SceneObject* object = Resolve(runtime, command.target);
    if (!object) {
        Fail(command, "no such object");
        return nullptr;
    }
    if (!object->activeInHierarchy()) {
        Fail(command, "the object is not active");
        return nullptr;
    }
    std::string problem = PointerTarget(runtime, *object, centre);
    if (!problem.empty()) {
        Fail(command, problem);
        return nullptr;
    }
    return object;
}

// Takes three calls: down, up, then done. The frame in between lets the game see the pointer
// pressed, and the one after the release lets it react before the next command runs.
ScriptRunner::Progress ScriptRunner::RunTap(const ScriptCommand& command, engine::Runtime& runtime) {
    if (phase_ == 0) {
        if (!Tappable(command, runtime, pointer_)) return Progress::Failed;
        engine::Input::PointerDown(0, pointer_);
        return Progress::NextFrame;
    }
    if (phase_ == 1) {
        // Released at the point remembered from the press, without a new lookup, because the press
        // itself may have moved or removed the object.
        engine::Input::PointerUp(0, pointer_);
        return Progress::NextFrame;
    }
    return Progress::Done;
}

// Presses like a tap, moves the pointer in DRAG_MOVE_FRAMES equal parts, one a frame, then
// releases it. The object has to be reachable just at the start.
ScriptRunner::Progress ScriptRunner::RunDrag(const ScriptCommand& command, engine::Runtime& runtime) {
    if (phase_ == 0) {
        if (!Tappable(command, runtime, pointer_)) return Progress::Failed;
        engine::Input::PointerDown(0, pointer_);
        return Progress::NextFrame;
    }
    if (phase_ <= DRAG_MOVE_FRAMES) {
        // The share runs from 1 / DRAG_MOVE_FRAMES up to 1, so the last move already stands at the
        // full distance. Each position is taken from the starting point, so rounding does not add
        // up. The cast avoids an integer division, which would give 0 until the last move.
        const float share = static_cast<float>(phase_) / DRAG_MOVE_FRAMES;
        engine::Input::PointerMove(0, pointer_ + command.delta * share);
        return Progress::NextFrame;
    }
    if (phase_ == DRAG_MOVE_FRAMES + 1) {
        engine::Input::PointerUp(0, pointer_ + command.delta);
        return Progress::NextFrame;
    }
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::RunType(const ScriptCommand& command, engine::Runtime& runtime) {
    // As on a phone: a tap gives the field the focus, the keyboard hands over the whole new text,
    // and "done" ends the edit. So after `type` the field holds exactly the scripted text (cut
    // and cleaned as the field cleans any typing), and the field's end-of-edit listeners ran.
    if (phase_ == 0) {
        // Checked before the tap, so a wrong path does not press something else. A missing object
        // is left to RunTap, which reports it.
        engine::SceneObject* object = Resolve(runtime, command.target);
        if (object && !object->GetComponent<engine::InputField>()) return Fail(command, "not an input field");
    }
    if (phase_ <= 1) return RunTap(command, runtime);
    if (phase_ == 2) {
        // Looked up again, since two frames have passed since the press and the tap may have
        // changed the scene.
        engine::SceneObject* object = Resolve(runtime, command.target);
        engine::InputField* field = object ? object->GetComponent<engine::InputField>() : nullptr;
        if (!field) return Fail(command, "the input field went away");
        // Typing straight into an unfocused field would hide that a player could not have edited
        // it.
        if (engine::InputField::Focused() != field)
            return Fail(command, "the input field did not take the focus (not interactable?)");
        field->SetTextFromInput(command.text);
        field->EndEdit();
        return Progress::NextFrame;
    }
    return Progress::Done;
}

// Ends the ad in its first frame and leaves the game one frame to respond. The script must let the
// ad open first, as with a wait, because no ad at this moment is a failure.
ScriptRunner::Progress ScriptRunner::RunAd(const ScriptCommand& command) {
    if (phase_ > 0) return Progress::Done;
    adsdk::ActiveAd* ad = adsdk::CurrentAd();
    if (!ad || ad->Ended()) return Fail(command, "no ad is being shown");
    if (command.op == ScriptOp::AdFinish) ad->Finish();
    else ad->Skip();
    return Progress::NextFrame;
}

// Compares the whole text exactly and at once, without waiting for it to change. The object may be
// inactive; whether it can be seen is a matter for expect-active or expect-shown.
ScriptRunner::Progress ScriptRunner::RunExpectText(const ScriptCommand& command, engine::Runtime& runtime) {
    engine::SceneObject* object = Resolve(runtime, command.target);
    if (!object) return Fail(command, "no such object");
    std::optional<std::string> text = TextOf(*object);
    if (!text) return Fail(command, "the object shows no text");
    if (*text != command.text) return Fail(command, "expected " + Quote(command.text) + ", found " + Quote(*text));
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::RunExpectActive(const ScriptCommand& command, engine::Runtime& runtime) {
    engine::SceneObject* object = Resolve(runtime, command.target);
    // A missing object fails even when `false` is expected, so a mistyped path cannot pass as
    // "inactive".
    if (!object) return Fail(command, "no such object");
    const bool active = object->activeInHierarchy();
    if (active != command.flag)
        return Fail(command, std::string("expected ") + (command.flag ? "active" : "inactive") + ", found " +
                                 (active ? "active" : "inactive"));
    return Progress::Done;
}

// Compares as text, whatever the stored kind: an integer 10 and a string 10 both match 10, and a
// float 0.5 matches 0.5 but not 0.50.
ScriptRunner::Progress ScriptRunner::RunExpectPref(const ScriptCommand& command) {
    std::optional<std::string> value = PrefAsText(command.target);
    if (!value) return Fail(command, "expected " + Quote(command.text) + ", found no saved value");
    if (*value != command.text) return Fail(command, "expected " + Quote(command.text) + ", found " + Quote(*value));
    return Progress::Done;
}

// Holds a menu key down for one frame, releases it and gives the release a frame of its own.
// Unlike `hold`, the script waits until this is over.
ScriptRunner::Progress ScriptRunner::RunMenuKey(const ScriptCommand& command) {
    const std::optional<engine::KeyCode> key = MenuKeyCode(command.target);
    if (!key) return Fail(command, "not a known key");
    if (phase_ == 0) {
        engine::Input::KeyDown(*key);
        return Progress::NextFrame;
    }
    if (phase_ == 1) {
        engine::Input::KeyUp(*key);
        return Progress::NextFrame;
    }
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::RunExpectInteractable(const ScriptCommand& command, engine::Runtime& runtime) {
    engine::SceneObject* object = Resolve(runtime, command.target);
    if (!object) return Fail(command, "no such object");
    auto* control = object->GetComponent<engine::Selectable>();
    if (!control) return Fail(command, "the object is not a control");
    // A control in a hidden panel counts as not interactable, even when its own setting would
    // allow it.
    const bool interactable = object->activeInHierarchy() && control->IsInteractable();
    if (interactable != command.flag)
        return Fail(command, std::string("expected ") + (command.flag ? "interactable" : "not interactable") +
                                 ", found " + (interactable ? "interactable" : "not interactable"));
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::RunExpectValue(const ScriptCommand& command, engine::Runtime& runtime) {
    engine::SceneObject* object = Resolve(runtime, command.target);
    if (!object) return Fail(command, "no such object");
    auto* slider = object->GetComponent<engine::Slider>();
    if (!slider) return Fail(command, "the object is not a slider or bar");
    const double value = slider->GetValue();
    // Negated so that a NaN value fails instead of slipping through. The message shows floats,
    // since a slider's 0.1 held as a double would print with a long tail of digits.
    if (!(std::fabs(value - command.seconds) <= EXPECT_VALUE_TOLERANCE))
        return Fail(command, "expected " + FloatText(static_cast<float>(command.seconds)) + ", found " +
                                 FloatText(static_cast<float>(value)));
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::RunExpectData(const ScriptCommand& command) {
    std::optional<std::string> value = GameDataAsText(command.target);
    if (!value) return Fail(command, "expected " + Quote(command.text) + ", found no value");
    if (*value != command.text) return Fail(command, "expected " + Quote(command.text) + ", found " + Quote(*value));
    return Progress::Done;
}

ScriptRunner::Progress ScriptRunner::RunScreenshot(const ScriptCommand& command) {
    // Without a hook there is nothing to take the picture, and that is a failure rather than a
    // skipped line. The hook answers with an error text, or "" when it worked.
    if (!screenshotHook_) return Fail(command, "screenshots are not available in this run");
    std::string problem = screenshotHook_(std::filesystem::path(command.target));
    if (!problem.empty()) return Fail(command, problem);
    return Progress::Done;
}

}  // namespace camber

namespace camber {

ScriptRunner::Progress ScriptRunner::RunHold(const ScriptCommand& command, engine::Runtime& runtime) {
    // The key goes down now and up once its time on the frame clock has passed; the next command
    // runs at once. Holding a key that is already held moves its release to the later time.
    const double releaseAt = runtime.clock().Now() + command.seconds - WAIT_EPSILON;
    for (HeldKey& held : heldKeys_)
        if (held.key == command.key) {
            // The later time wins. If w is held until 5, `hold w 2` at time 1 asks for 3 and
            // changes nothing, while at time 4 it moves the release to 6. No second key-down is
            // sent.
            held.releaseAt = std::max(held.releaseAt, releaseAt);
            return Progress::Done;
        }
    engine::Input::KeyDown(static_cast<engine::KeyCode>(command.key));
    heldKeys_.push_back({command.key, releaseAt});
    return Progress::Done;
}

// Sends the key-up for each hold whose time has come and forgets it. As this runs ahead of the
// commands, a `hold` of the same key in that frame starts afresh with a new key-down.
void ScriptRunner::ReleaseHeldKeys(engine::Runtime& runtime) {
    const double now = runtime.clock().Now();
    // The test has a side effect, which is sound because erase_if calls it exactly once for each
    // element.
    std::erase_if(heldKeys_, [now](const HeldKey& held) {
        if (now < held.releaseAt) return false;
        engine::Input::KeyUp(static_cast<engine::KeyCode>(held.key));
        return true;
    });
}

// Checks the position at this moment, with the radius itself included: 3 away passes for a radius
// of 3. The test is negated so that a NaN distance fails.
ScriptRunner::Progress ScriptRunner::RunExpectNear(const ScriptCommand& command, engine::Runtime& runtime) {
    engine::SceneObject* object = Resolve(runtime, command.target);
    if (!object) return Fail(command, "no such object");
    const engine::Vector3 at = object->transform().position();
    const float off = engine::Vector3::Distance(at, command.point);
    if (!(off <= command.radius)) {
        auto point = [](engine::Vector3 p) {
            return "(" + FloatText(p.x) + ", " + FloatText(p.y) + ", " + FloatText(p.z) + ")";
        };
        return Fail(command, "expected within " + FloatText(command.radius) + " of " + point(command.point) +
                                 ", found " + point(at) + ", " + FloatText(off) + " away");
    }
    return Progress::Done;
}

}  // namespace camber

namespace camber {

// Waits until the object exists and is active. Both states are polled each frame, so the object
// may be created or its scene loaded during the wait; if it is there already, the script goes on
// in the same frame.
ScriptRunner::Progress ScriptRunner::RunWaitFor(const ScriptCommand& command, engine::Runtime& runtime) {
    const double now = runtime.clock().Now();
    if (phase_ == 0) waitStart_ = now;
    engine::SceneObject* object = Resolve(runtime, command.target);
    // Tested before the time limit, so an object that appears in the very last frame still counts.
    if (object && object->activeInHierarchy()) return Progress::Done;
    if (now - waitStart_ >= command.seconds - WAIT_EPSILON)
        return Fail(command, std::string(object ? "still inactive" : "still missing") + " after " +
                                 SecondsText(now - waitStart_));
    return Progress::NextFrame;
}

// Keeps a copy of a label's text or a preference for the summary and for expect-pref-added; later
// changes in the game do not touch it. A label used twice gives two notes.
ScriptRunner::Progress ScriptRunner::RunNote(const ScriptCommand& command, engine::Runtime& runtime) {
    std::optional<std::string> value;
    if (command.op == ScriptOp::NotePref) {
        value = PrefAsText(command.target);
        // An absent key is a valid thing to note, unlike a missing object. RunExpectPrefAdded
        // later refuses this text as no whole number.
        if (!value) value = "(none)";
    } else {
        engine::SceneObject* object = Resolve(runtime, command.target);
        if (!object) return Fail(command, "no such object");
        value = TextOf(*object);
        if (!value) return Fail(command, "the object shows no text");
    }
    notes_.emplace_back(command.text, *value);
    return Progress::Done;
}

// Builds the report: the notes in the order they were taken, then the fixed rows. It works on a
// copy of the notes, so it can be asked for more than once.
std::string ScriptRunner::SummaryText(engine::Runtime& runtime) const {
    std::vector<std::pair<std::string, std::string>> rows = notes_;
    rows.emplace_back("steps", std::to_string(stepsReached_) + " of " + std::to_string(stepCount_));
    rows.emplace_back("simulated time", SecondsText(runtime.clock().Now()));
    // A run that has not begun shows 0.0 s instead of the clock's raw reading.
    rows.emplace_back("wall time", SecondsText(wallStart_ < 0 ? 0.0 : WallSeconds() - wallStart_));
    rows.emplace_back("result", Failed() ? "FAILED: " + error_ : "every check held");
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    std::string out = "Summary\n";
    for (const auto& [label, value] : rows) {
        // Pads each label to the longest plus two. If "simulated time" with 14 characters is the
        // longest, "steps" with 5 gets 14 - 5 + 2 = 11 spaces.
        out += "  " + label + std::string(width - label.size() + 2, ' ') + value + "\n";
    }
    return out;
}

// A failure stops the script before a later `summary` line is reached, so the report is printed
// here for scripts that contain one. If it was printed earlier, this second one shows the failure.
void ScriptRunner::PrintSummaryOnFailure(engine::Runtime& runtime) {
    if (!hasSummary_) return;
    std::fputs(SummaryText(runtime).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace camber

namespace camber {

// Tells whether a quit of the game at this moment is what the script expects. A finished or
// unloaded script expects none.
bool ScriptRunner::AwaitsQuit() const {
    // The line that makes the game quit (a tap on a quit button) may still be finishing its
    // frames when the game quits: the line after it counts too.
    if (!loaded_ || finished_) return false;
    // Looks at the current command and the one after it. With next_ at 4, an expect-quit at 4 or 5
    // gives true and one at 6 gives false, as a quit that early would skip a command.
    for (size_t i = next_; i < commands_.size() && i <= next_ + 1; ++i)
        if (commands_[i].op == ScriptOp::ExpectQuit) return true;
    return false;
}

}  // namespace camber

namespace camber {

// Passes as soon as one visible label contains the text, with case mattering. Each label is
// searched alone, so a phrase split over two labels is not found.
ScriptRunner::Progress ScriptRunner::RunExpectShown(const ScriptCommand& command, engine::Runtime& runtime) {
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    std::vector<std::string> shown;
    for (const engine::ui::UiElement& element : engine::ui::CollectGraphics(runtime)) {
        const auto* label = dynamic_cast<const engine::Text*>(element.graphic);
        if (!label || label->text.empty()) continue;
        // Seen: not faded out and at least partly on the screen.
        if (!(label->DisplayColor().a * element.group.alpha > 0.01f)) continue;
        const engine::Rect& r = element.rect;
        // A label that just touches the screen's edge from outside has no part on it and is
        // skipped.
        if (r.xMax() <= 0 || r.yMax() <= 0 || r.x >= screen.x || r.y >= screen.y) continue;
        if (label->text.find(command.text) != std::string::npos) return Progress::Done;
        shown.push_back(label->text);
    }
    std::string list;
    for (const std::string& text : shown) {
        // The length is tested before adding, so the list may run past 200 by one quoted text, but
        // a screen full of labels does not flood the message.
        if (list.size() > 200) {
            list += ", ...";
            break;
        }
        list += (list.empty() ? "" : ", ") + Quote(text);
    }
    return Fail(command, "no label on screen shows " + Quote(command.text) + " (shown: " +
                             (list.empty() ? "none" : list) + ")");
}

}  // namespace camber

namespace camber {
namespace {

// A whole number written in plain digits (an optional minus sign), or nullopt.
std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be used up, so 1,200 and 50.0 are refused, as are +50 and a number too
    // large for 64 bits.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

// Checks that a preference grew by an amount the game shows: with a note of 100 and an object
// showing 50, the preference has to read 150. The note must have been taken earlier in the script,
// before the amount was added.
ScriptRunner::Progress ScriptRunner::RunExpectPrefAdded(const ScriptCommand& command, engine::Runtime& runtime) {
    const std::string* noted = nullptr;
    // Runs through to the end without a break, so a later note replaces an earlier one and a
    // script can reuse a label.
    for (const auto& [label, value] : notes_)
        if (label == command.text) noted = &value;  // the latest note of that label
    if (!noted) return Fail(command, "no note " + Quote(command.text) + " was kept before this line");
    const std::optional<int64_t> base = WholeNumber(*noted);
    if (!base) return Fail(command, "the note " + Quote(command.text) + " is " + Quote(*noted) + ", not a whole number");
    engine::SceneObject* object = Resolve(runtime, command.source);
    // Fail names the preference key as the target, so the messages about the object have to name
    // its path themselves.
    if (!object) return Fail(command, Quote(command.source) + ": no such object");
    const std::optional<std::string> shown = TextOf(*object);
    const std::optional<int64_t> added = shown ? WholeNumber(*shown) : std::nullopt;
    if (!added)
        return Fail(command, Quote(command.source) + " shows " + (shown ? Quote(*shown) : std::string("no text")) +
                                 ", not a whole number");
    // The sum is turned into text to match PrefAsText, so the check works for a number stored as
    // an integer or as a string.
    const std::string expected = std::to_string(*base + *added);
    const std::optional<std::string> value = PrefAsText(command.target);
    if (!value) return Fail(command, "expected " + Quote(expected) + ", found no saved value");
    if (*value != expected)
        return Fail(command, "expected " + Quote(expected) + " (" + *noted + " + " + *shown + "), found " + Quote(*value));
    return Progress::Done;
}

}  // namespace camber
