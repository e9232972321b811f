#pragma once
// What the command line, the keys, the files, the environment and the exit codes mean, written
// once: `camber --help` and the manual page (camber.6, made at build time by camber_manpage) are
// both printed from these tables, so the two always say the same. The option parser accepts
// only the options listed here.

#include <span>
#include <string>
#include <string_view>

namespace camber {

struct OptionDoc {
    const char* name;   // "--frames"
    const char* alias;  // another spelling ("-h"), or nullptr
    const char* value;  // what follows it ("N"), or nullptr for an option that takes no value
    const char* text;   // what it does, one paragraph
};

// A key, an environment variable, a file or an exit code, and what it means.
struct TermDoc {
    const char* term;
    const char* text;
};

std::span<const OptionDoc> OptionDocs();
std::span<const TermDoc> KeyDocs();
std::span<const TermDoc> ControllerDocs();
std::span<const TermDoc> FileDocs();
std::span<const TermDoc> EnvironmentDocs();
std::span<const TermDoc> ExitCodeDocs();

// The option called name (or its alias), or nullptr.
const OptionDoc* FindOptionDoc(std::string_view name);

// The whole text of --help, wrapped to 80 columns.
std::string HelpText();
// The manual page in roff, section 6.
std::string ManPage(std::string_view version);

}  // namespace camber
