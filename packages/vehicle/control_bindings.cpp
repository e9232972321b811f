/*
 * Turns a controls text into key bindings and keeps the one set that is in use. LoadFile reads the
 * file, ParseControls starts from the default bindings and overrides them line by line, and Use
 * puts the result in place for Current to hand out. Problems are collected rather than thrown, so
 * a bad line changes nothing and the good lines still count. One table of key names serves both
 * reading and writing.
 */
#include "packages/vehicle/control_bindings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace vehicle {
namespace {
constexpr const char* LOG = "vehicle";

using engine::KeyCode;

// Built on first use, so it can be reached even while other statics are being initialised. Use
// assigns into this same object, so a reference from Current stays valid and sees the new keys.
ControlBindings& CurrentBindings() {
    static ControlBindings bindings;
    return bindings;
}

const engine::ProcessState::Registration resetOnRelaunch{[] { CurrentBindings() = ControlBindings{}; }};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters: tolower is undefined for negative values, which bytes above 127 become
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    // Carriage return counts as space, so files with Windows line ends parse alike. Newline is
    // absent because the text is already split at it.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

struct NamedKeys {
    std::string name;
    std::vector<KeyCode> keys;
};

// An entry with two keys stands for either of a pair. KeysText tells pairs from single keys by the
// size of the list, and KeyFromName returns the first key, so the order inside a pair matters.
const std::vector<NamedKeys>& KeyNames() {
    static const std::vector<NamedKeys> names = [] {
        std::vector<NamedKeys> n = {
            {"up", {KeyCode::UpArrow}},
            {"down", {KeyCode::DownArrow}},
            {"left", {KeyCode::LeftArrow}},
            {"right", {KeyCode::RightArrow}},
            {"space", {KeyCode::Space}},
            {"shift", {KeyCode::LeftShift, KeyCode::RightShift}},
            {"left-shift", {KeyCode::LeftShift}},
            {"right-shift", {KeyCode::RightShift}},
            {"ctrl", {KeyCode::LeftControl, KeyCode::RightControl}},
            {"left-ctrl", {KeyCode::LeftControl}},
            {"right-ctrl", {KeyCode::RightControl}},
            {"alt", {KeyCode::LeftAlt, KeyCode::RightAlt}},
            {"left-alt", {KeyCode::LeftAlt}},
            {"right-alt", {KeyCode::RightAlt}},
            {"tab", {KeyCode::Tab}},
            {"enter", {KeyCode::Return}},
            {"backspace", {KeyCode::Backspace}},
        };
        // Relies on the letter codes, and below them the digit codes, being consecutive in
        // KeyCode.
        for (int i = 0; i < 26; ++i)
            n.push_back({std::string(1, static_cast<char>('a' + i)), {static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i)}});
        for (int i = 0; i < 10; ++i)
            n.push_back({std::string(1, static_cast<char>('0' + i)),
                         {static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i)}});
        return n;
    }();
    return names;
}

struct Control {
    const char* name;
    ControlBindings::Keys ControlBindings::*keys;
};

// Both ParseControls and Describe walk this table, so a new key control is added here, and by hand
// to CONTROL_LIST as well. The touch-controls setting is no key list and is parsed separately.
constexpr Control CONTROLS[] = {
    {"throttle", &ControlBindings::throttle},   {"brake", &ControlBindings::brake},
    {"steer-left", &ControlBindings::steerLeft}, {"steer-right", &ControlBindings::steerRight},
    {"handbrake", &ControlBindings::handbrake}, {"boost", &ControlBindings::boost},
    {"camera", &ControlBindings::camera},       {"reset", &ControlBindings::reset},
};

const char* CONTROL_LIST = "throttle, brake, steer-left, steer-right, handbrake, boost, camera, reset, touch-controls";

}  // namespace

std::string KeysText(const ControlBindings::Keys& keys) {
    std::string text;
    // A working copy: keys written as a pair are taken out, so the second loop does not name them
    // again. W with both shift keys gives "shift w", as pairs come first; the left shift alone
    // gives "left-shift".
    std::vector<KeyCode> left = keys;
    auto append = [&](const std::string& name) { text += (text.empty() ? "" : " ") + name; };
    // A pair named together ("shift" for both shift keys) is written as the pair.
    for (const NamedKeys& named : KeyNames()) {
        if (named.keys.size() != 2) continue;
        auto first = std::find(left.begin(), left.end(), named.keys[0]);
        auto second = std::find(left.begin(), left.end(), named.keys[1]);
        if (first == left.end() || second == left.end()) continue;
        append(named.name);
        std::erase_if(left, [&](KeyCode k) { return k == named.keys[0] || k == named.keys[1]; });
    }
    // The remaining keys keep their order. A key without an entry in the table is left out of the
    // text.
    for (KeyCode key : left)
        for (const NamedKeys& named : KeyNames())
            if (named.keys.size() == 1 && named.keys[0] == key) {
                append(named.name);
                break;
            }
    return text;
}

std::string ControlBindings::Describe() const {
    std::string text;
    for (const Control& control : CONTROLS) text += std::string(control.name) + " = " + KeysText(this->*control.keys) + "\n";
    return text;
}

// An unknown name gives an empty list, which ParseControls takes as the sign of a bad word.
std::vector<KeyCode> KeysFromName(std::string_view name) {
    const std::string lower = Lower(name);
    for (const NamedKeys& named : KeyNames())
        if (lower == named.name) return named.keys;
    return {};
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    std::vector<KeyCode> keys = KeysFromName(name);
    if (keys.empty()) return std::nullopt;
    return keys.front();
}

bool ControlBindings::AnyHeld(const Keys& keys) {
    return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return engine::Input::GetKey(k); });
}

bool ControlBindings::AnyDown(const Keys& keys) {
    return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return engine::Input::GetKeyDown(k); });
}

const ControlBindings& ControlBindings::Current() { return CurrentBindings(); }

void ControlBindings::Use(ControlBindings bindings) { CurrentBindings() = std::move(bindings); }

ControlsParse ParseControls(std::string_view text, std::string_view name) {
    ControlsParse result;
    int lineNumber = 0;
    size_t start = 0;
    // At the last line end equals the text size, so start moves one past it and the loop stops. A
    // text ending in a newline gives one more empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Left in place, the mark would become part of the first control's name and the name would
        // not be recognised.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // byte order mark
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;

        auto problem = [&](const std::string& what) {
            result.problems.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " + what);
        };
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("expected CONTROL = KEYS, found \"" + std::string(line) + "\"");
            continue;
        }
        const std::string control = Lower(Trim(line.substr(0, equals)));
        std::vector<std::string> words;
        {
            // Splits at whitespace, so "throttle = w up" gives two words. Only the first equals
            // sign divides the line; a later one stays in a word.
            std::istringstream in{std::string(line.substr(equals + 1))};
            for (std::string word; in >> word;) words.push_back(word);
        }

        if (control == "touch-controls") {
            // Anything but exactly one word becomes an empty value and ends in the problem branch.
            const std::string value = words.size() == 1 ? Lower(words[0]) : "";
            if (value == "auto") result.bindings.touchControls = TouchControlsMode::Auto;
            else if (value == "on") result.bindings.touchControls = TouchControlsMode::On;
            else if (value == "off") result.bindings.touchControls = TouchControlsMode::Off;
            else problem("touch-controls takes auto, on or off");
            continue;
        }
        const Control* found = nullptr;
        for (const Control& c : CONTROLS)
            if (control == c.name) found = &c;
        if (!found) {
            problem("\"" + control + "\" is not a control (" + CONTROL_LIST + ")");
            continue;
        }
        if (words.empty()) {
            problem(control + " has no key; it keeps its default keys");
            continue;
        }
        // Keys are gathered here and assigned only once every word is known, so a line with one
        // bad word is dropped whole.
        ControlBindings::Keys keys;
        std::string unknown;
        for (const std::string& word : words) {
            std::vector<KeyCode> named = KeysFromName(word);
            if (named.empty()) {
                unknown = word;
                break;
            }
            // Repeated keys are kept once: "shift left-shift" gives two keys, not three.
            for (KeyCode k : named)
                if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
        }
        if (!unknown.empty()) {
            problem("\"" + unknown + "\" is not a key name; " + control + " keeps its default keys");
            continue;
        }
        // Replaces the list rather than adding to it, so the last valid line for a control wins.
        result.bindings.*(found->keys) = std::move(keys);
    }
    return result;
}

std::vector<std::string> ControlBindings::LoadFile(const std::filesystem::path& path) {
    std::error_code error;
    // A missing file is no problem: the defaults apply and nothing is reported. The error code
    // form keeps a failed check from throwing, and such a failure is treated as missing too.
    if (!std::filesystem::exists(path, error)) {
        Use(ControlBindings{});
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes this test, since inserting no characters marks the output stream as
    // failed and not the input; it then parses to the defaults.
    if (!in || in.bad()) {
        const std::string message = path.string() + ": cannot read the controls file; using the default keys";
        engine::Log::Error(LOG, message);
        Use(ControlBindings{});
        return {message};
    }
    ControlsParse parsed = ParseControls(text.str(), path.filename().string());
    for (const std::string& problem : parsed.problems) engine::Log::Error(LOG, problem);
    // Applied even when there were problems, so the valid lines take effect.
    Use(std::move(parsed.bindings));
    return std::move(parsed.problems);
}

}  // namespace vehicle
