/*
 * Holds the program's command-line documentation as constant tables and renders them as a short
 * usage line, a wrapped plain-text help screen and a roff man page. Help and man page walk the
 * same tables in the same order, so a row edited once changes both. Plain text goes through Wrap,
 * which inserts the line breaks; man page text goes through Roff, which only escapes it and leaves
 * line filling to the formatter. The accessors and FindOptionDoc hand out views into the tables,
 * which are never modified and last for the whole run.
 */
#include "app/usage.h"

#include <sstream>
#include <vector>

#include "app/options.h"

namespace camber {
namespace {

// Opens the help screen only; the NAME line in ManPage is worded separately, so a change here
// needs a matching one there.
constexpr const char* SUMMARY = "Camber, a car-tuning and racing game.";

// Keep this a single paragraph: Wrap treats a line break as an ordinary space, and Roff guards
// only the very first character of the text.
constexpr const char* DESCRIPTION =
    "Race levels against computer drivers, earn money by finishing place, buy cars and tune them "
    "in the garage: paint, body material, wheels, glass tint, ride height, camber and more. The "
    "game opens a window when there is a display and runs headless when there is none; headless "
    "runs play on a simulated clock, so a run with the same seed and automation script repeats "
    "exactly.";

// Fields run name, alias, value placeholder, text. A null alias means there is no second spelling,
// and a null value marks a plain switch that shows no argument. Row order is the order printed in
// the usage line, the help and the man page. The text must not contain line breaks, for the same
// reason as DESCRIPTION.
constexpr OptionDoc OPTIONS[] = {
    {"--headless", nullptr, nullptr,
     "Run without a window and without sound, on a simulated clock of 60 frames a second that "
     "goes as fast as the computer allows. Screenshots are still drawn, offscreen. Without a "
     "display (neither DISPLAY nor WAYLAND_DISPLAY set) the game runs headless by itself."},
    {"--frames", nullptr, "N", "Stop after N frames."},
    {"--seconds", nullptr, "S",
     "Stop after S seconds of game time. A headless run with neither --frames, --seconds nor "
     "--script stops after 10 seconds."},
    {"--seed", nullptr, "N",
     "Seed the random numbers with N (0 to 4294967295). Headless runs with the same seed and "
     "script are the same run."},
    {"--data-dir", nullptr, "DIR",
     "Keep the saved progress in DIR instead of the usual folder (see FILES); the folder is made "
     "when missing. A fresh folder gives a first launch."},
    {"--scene", nullptr, "NAME|INDEX",
     "Start in this scene of the build list, by name or by index (0 the start screen, 1 the "
     "garage), instead of the start screen."},
    {"--script", nullptr, "FILE",
     "Play the automation script FILE against the game, one command a line (wait, wait-for, "
     "tap, drag, type, key, hold, ad, autodrive, expect-text, expect-active, expect-pref, "
     "expect-data, expect-pref-added, expect-shown, expect-quit, step, note, note-pref, summary, screenshot, quit; "
     "the README lists them). The run ends "
     "with the script, or after an hour of game time at the latest; a malformed line or a failed "
     "expectation stops it with exit code 1."},
    {"--market", nullptr, "NAME",
     "Run as the build for one store, GooglePlay, Amazon or AppStore; the store decides which ad "
     "networks are used and which store-only parts of the screens show."},
    {"--screenshot", nullptr, "FILE.png",
     "When the run ends, draw the last frame and write it to FILE.png (headless too)."},
    {"--windowed", nullptr, nullptr, "Play in a window (the default). Not together with --fullscreen."},
    {"--fullscreen", nullptr, nullptr,
     "Play fullscreen at the desktop's resolution. Not together with --windowed."},
    {"--size", nullptr, "WxH",
     "The window's size in points, such as 1280x720 (the default); headless, the size "
     "screenshots are drawn at."},
    {"--fps-cap", nullptr, "N",
     "Draw at most N frames a second in a window (1 to 1000). Without it the game waits for the "
     "display's vertical sync where the driver offers it and never draws faster than the "
     "display's refresh rate (60 frames a second when the display does not say). A window "
     "without focus waits; a paused game draws a few frames a second until a key or the mouse "
     "moves."},
    {"--mute", nullptr, nullptr, "No sound at all; no sound device is opened."},
    {"--autoplay", nullptr, nullptr,
     "Play the whole game unattended: the consent question, free coins by video, a car bought "
     "and tuned (an option paid with money, a free one, one unlocked by video), the level "
     "select, level 0 and then level 1 raced to the finish by the car driving itself, the "
     "double reward, back to the garage. Each step is printed as it goes, and a summary table "
     "(places, money before and after, unlocks, trophies, simulated and wall time) ends the "
     "run; the exit code is 0 only when every step's check held. Seed 1 unless --seed says, "
     "and a fresh folder of its own for the progress unless --data-dir says. With --headless "
     "it runs as fast as the computer allows. Not together with --script."},
    {"--help", "-h", nullptr, "Print this help and exit."},
    {"--version", nullptr, nullptr, "Print the version and exit."},
};

// Terms are display labels and nothing looks them up here, so one key may appear in several rows,
// as Enter does for menus and for the number plate.
constexpr TermDoc KEYS[] = {
    {"Mouse or touch", "Tap the buttons; drag to pick a colour."},
    {"Arrow keys", "In the menus, move to the next control that way; on a slider, Left and Right "
                   "change its value."},
    {"Enter", "In the menus, press the control that is lit."},
    {"Up, W", "Drive: accelerate."},
    {"Down, S", "Drive: brake, and reverse once stopped."},
    {"Left, Right, A, D", "Drive: steer."},
    {"Shift", "Boost."},
    {"Space", "Handbrake."},
    {"P", "Pause the race."},
    {"Escape", "Back: close the open panel or leave the screen; on the garage's menu, ask whether to "
               "quit (Escape again keeps playing)."},
    {"Enter, Backspace", "While typing the number plate: finish it, delete its last letter."},
};

constexpr TermDoc CONTROLLER[] = {
    {"D-pad, A", "In the menus, as the arrow keys and Enter."},
    {"Left stick, d-pad", "Drive: steer (the d-pad's up and down accelerate and brake)."},
    {"Right trigger, left trigger", "Drive: accelerate, brake and reverse."},
    {"A", "Drive: boost."},
    {"X", "Handbrake."},
    {"Start", "Pause the race."},
    {"B, Back", "Back."},
};

// The choice of data folder is described here, in ENVIRONMENT and under --data-dir, so a change to
// that order has to be made in all three.
constexpr TermDoc FILES[] = {
    {"$XDG_DATA_HOME/camber/prefs.sqlite3",
     "The saved progress: consent, money, cars bought, their tuning, unlocked levels and "
     "trophies, and the settings (volumes, sound, fullscreen, graphics quality). Without XDG_DATA_HOME the folder is ~/.local/share/camber; --data-dir or "
     "CAMBER_DATA_DIR choose another. Every change is written at once. A damaged file is moved "
     "aside as prefs.sqlite3.corrupt-<time>, never deleted, and the game starts afresh."},
    {"$XDG_DATA_HOME/camber/analytics.jsonl", "The game's events, one JSON record a line."},
    {"<prefix>/share/camber",
     "The game's content (scenes, cars, levels), found beside the installed program "
     "(<prefix>/bin/camber); a program run from its build folder reads the source tree's "
     "content/ folder."},
};

constexpr TermDoc ENVIRONMENT[] = {
    {"CAMBER_DATA_DIR", "The folder of the saved progress when --data-dir is not given."},
    {"XDG_DATA_HOME", "The saved progress goes in $XDG_DATA_HOME/camber when neither --data-dir nor "
                      "CAMBER_DATA_DIR says; an unset or relative value means ~/.local/share."},
    {"CAMBER_CONTENT_DIR", "Read the content from this folder instead of the installed one."},
    {"DISPLAY, WAYLAND_DISPLAY",
     "The display the window opens on. When neither is set the game runs headless."},
    {"SDL_VIDEODRIVER, SDL_AUDIODRIVER",
     "The video and sound drivers SDL uses. A video driver that shows no window (offscreen, "
     "dummy) is refused when a window was wanted."},
};

constexpr TermDoc EXIT_CODES[] = {
    {"0", "The run ended as asked: the window was closed or the game quit, the --frames or "
          "--seconds limit was reached, or the script finished."},
    {"1", "The game could not run or the run failed: no window could be opened where one was "
          "wanted (run with --headless to play without one), the saved progress or the content "
          "could not be read, a script line was malformed or an expectation failed, or the "
          "screenshot could not be written."},
    {"2", "The command line was wrong: one line names the option, followed by the usage."},
};

// Breaks text into lines of at most width columns, each line prefixed by indent spaces (the
// first line by firstIndent); a word longer than a line stands alone.
std::string Wrap(std::string_view text, size_t firstIndent, size_t indent, size_t width) {
    // Reading by words collapses any run of whitespace, so spacing and line breaks in the source
    // text are not kept. Each output line, the last included, ends with a newline; text without
    // words gives an empty string with no indent. Width covers the whole line with its indent.
    std::string out, line(firstIndent, ' ');
    size_t lineStart = firstIndent;
    std::istringstream words{std::string(text)};
    std::string word;
    bool empty = true;
    while (words >> word) {
        // The 1 is the space before the word: at width 80 a line of 75 characters still takes a
        // 4-letter word (80) but not a 5-letter one (81). Without the empty test, an overlong word
        // would first push out a line holding nothing but indent.
        if (!empty && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.assign(indent, ' ');
            lineStart = indent;
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    // Something beyond the indent means a last line is still pending; only wordless text fails
    // this test.
    if (line.size() > lineStart) out += line + "\n";
    return out;
}

// Gives "-h, --help" for an option with an alias and "--frames N" for one with a value.
std::string OptionLabel(const OptionDoc& o) {
    std::string label = o.alias ? std::string(o.alias) + ", " + o.name : o.name;
    if (o.value) label += std::string(" ") + o.value;
    return label;
}

// With text starting after 26 columns, 54 of the 80 are left for each line of an entry's text.
constexpr size_t HELP_WIDTH = 80;
constexpr size_t TEXT_COLUMN = 26;

// "  term   text..." with the text in its own column, or on the next line when the term is long.
std::string HelpEntry(const std::string& term, std::string_view text) {
    // The text must hold at least one word: for wordless text Wrap returns an empty string, and
    // the substr below would throw.
    std::string head = "  " + term;
    // The 2 keeps at least two spaces between term and text, so terms of up to 22 characters share
    // the line.
    if (head.size() + 2 <= TEXT_COLUMN) {
        std::string wrapped = Wrap(text, TEXT_COLUMN, TEXT_COLUMN, HELP_WIDTH);
        // The first wrapped line starts with 26 spaces, and the head replaces as many of them as
        // it is long. For "--seed N" the head has 10 characters, so 16 spaces remain and the text
        // still starts in its column.
        return head + wrapped.substr(head.size());
    }
    return head + "\n" + Wrap(text, TEXT_COLUMN, TEXT_COLUMN, HELP_WIDTH);
}

// The leading newline leaves a blank line after the previous section, whose last entry already
// ended its own line.
std::string HelpSection(const char* title, std::span<const TermDoc> terms) {
    std::string out = std::string("\n") + title + ":\n";
    for (const TermDoc& t : terms) out += HelpEntry(t.term, t.text);
    return out;
}

// roff: a backslash prints as \e, a hyphen as \- (a real minus, so options can be searched and
// copied), and a line that would start with a control character is guarded by \&.
std::string Roff(std::string_view text) {
    // Pass only literal text through here: font changes such as \fB would have their backslash
    // escaped and be printed. "--frames" becomes "\-\-frames".
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // Done after the loop, so the backslash of the guard is not itself escaped. Only the start of
    // the text is checked, so text with inner line breaks could still begin a later line with a
    // control character.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string ManSection(const char* title, std::span<const TermDoc> terms) {
    std::string out = std::string(".SH ") + title + "\n";
    // .TP takes the next input line as the hanging tag and what follows as its indented paragraph,
    // so the term must stay on exactly one line.
    for (const TermDoc& t : terms) out += ".TP\n.B " + Roff(t.term) + "\n" + Roff(t.text) + "\n";
    return out;
}

}  // namespace

// These return views without copying; the tables have static storage, so a caller may keep a span
// or the pointers in it.
std::span<const OptionDoc> OptionDocs() { return OPTIONS; }
std::span<const TermDoc> KeyDocs() { return KEYS; }
std::span<const TermDoc> ControllerDocs() { return CONTROLLER; }
std::span<const TermDoc> FileDocs() { return FILES; }
std::span<const TermDoc> EnvironmentDocs() { return ENVIRONMENT; }
std::span<const TermDoc> ExitCodeDocs() { return EXIT_CODES; }

// Matches the full spelling with its dashes, so "--frames" and "-h" are found, while
// "--frames=120" is not and must be cut at the equals sign first. An unknown name gives nullptr.
const OptionDoc* FindOptionDoc(std::string_view name) {
    for (const OptionDoc& o : OPTIONS)
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

// The text is built on the first call and kept in a static, so the returned pointer stays valid
// afterwards. It has no final newline.
const char* UsageText() {
    static const std::string text = [] {
        // An option and its value stay on one line: they are joined by a stand-in for the
        // space while the line is wrapped.
        constexpr char JOIN = '\x01';
        std::string options;
        for (const OptionDoc& o : OPTIONS) {
            if (!options.empty()) options += ' ';
            // JOIN is not whitespace, so Wrap sees "[--frames N]" as one word of 12 characters.
            // Swapping it for a space afterwards keeps the length, so the line widths still hold.
            // Aliases are left out here.
            options += std::string("[") + o.name + (o.value ? std::string(1, JOIN) + o.value : "") + "]";
        }
        std::string wrapped = Wrap(options, 14, 14, HELP_WIDTH);
        wrapped.pop_back();  // the caller ends the line
        for (char& c : wrapped)
            if (c == JOIN) c = ' ';
        // "usage: camber" is 13 characters and the first line is indented by 14, so cutting 13
        // leaves one space before the first option. Later lines keep all 14 and align beneath it.
        return "usage: camber" + wrapped.substr(13);
    }();
    return text.c_str();
}

std::string HelpText() {
    // UsageText needs both newlines added to get a blank line after it, whereas the wrapped
    // description already ends its line, so one more before "Options" is enough.
    std::string out = std::string(SUMMARY) + "\n\n" + UsageText() + "\n\n" + Wrap(DESCRIPTION, 0, 0, HELP_WIDTH);
    out += "\nOptions (a value may also follow an equals sign, as in --frames=120):\n";
    for (const OptionDoc& o : OPTIONS) out += HelpEntry(OptionLabel(o), o.text);
    out += HelpSection("Keys", KEYS);
    out += HelpSection("Game controller", CONTROLLER);
    out += HelpSection("Files", FILES);
    out += HelpSection("Environment", ENVIRONMENT);
    out += HelpSection("Exit codes", EXIT_CODES);
    return out;
}

std::string ManPage(std::string_view version) {
    std::string out;
    // Section 6 is the manual's section for games; the empty argument is the date field.
    out += ".TH CAMBER 6 \"\" \"Camber " + Roff(version) + "\" \"Games\"\n";
    // Written as finished roff, not passed through Roff. The "\-" between name and description is
    // the form that man page indexers expect.
    out += ".SH NAME\ncamber \\- a car\\-tuning and racing game\n";
    out += ".SH SYNOPSIS\n.B camber\n";
    for (const OptionDoc& o : OPTIONS) {
        // Each option gets an input line of its own, and the formatter fills these into a
        // paragraph, breaking between options but not before a value.
        out += std::string("[\\fB") + Roff(o.name) + "\\fR";
        if (o.value) out += std::string("\\ \\fI") + Roff(o.value) + "\\fR";  // an unbreakable space
        out += "]\n";
    }
    out += ".SH DESCRIPTION\n" + Roff(DESCRIPTION) + "\n";
    out += ".SH OPTIONS\nA value may also follow an equals sign, as in \\fB\\-\\-frames=120\\fR.\n";
    for (const OptionDoc& o : OPTIONS) {
        out += ".TP\n";
        // Alias, name and value go on one input line because .TP takes just that line as the tag.
        // Inline fonts are used instead of .B since the tag mixes bold names with an italic value.
        if (o.alias) out += std::string("\\fB") + Roff(o.alias) + "\\fR, ";
        out += std::string("\\fB") + Roff(o.name) + "\\fR";
        if (o.value) out += std::string(" \\fI") + Roff(o.value) + "\\fR";
        out += "\n" + Roff(o.text) + "\n";
    }
    out += ManSection("KEYS", KEYS);
    out += ManSection("GAME CONTROLLER", CONTROLLER);
    out += ManSection("FILES", FILES);
    out += ManSection("ENVIRONMENT", ENVIRONMENT);
    out += ManSection("EXIT STATUS", EXIT_CODES);
    return out;
}

}  // namespace camber
