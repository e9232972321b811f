// --help and the manual page say the same, and name everything the command line accepts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/usage.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

using camber::OptionDoc;
using camber::TermDoc;

// The manual page as a reader sees it: roff's escapes and font changes taken out.
std::string ManPageText() {
    const std::string roff = camber_test::ReadBytes(CAMBER_MANPAGE_PATH);
    std::string text;
    for (size_t i = 0; i < roff.size(); ++i) {
        // A backslash that is the very last byte has nothing to escape and is kept as plain text.
        if (roff[i] != '\\' || i + 1 >= roff.size()) {
            text += roff[i];
            continue;
        }
        // Steps onto the escaped character, so the loop's own step then passes it. For example,
        // \-\-help comes out as --help.
        const char next = roff[++i];
        if (next == '-') text += '-';
        else if (next == 'e') text += '\\';
        else if (next == ' ') text += ' ';
        else if (next == 'f' && i + 1 < roff.size()) ++i;  // \fB, \fI, \fR
        // \& prints nothing
    }
    return text;
}

// Collects the terms as exact strings to search for. An option that takes a value gives two
// entries, the bare name and the name followed by its value, so the texts must also show the value
// in the same wording.
std::vector<std::string> EverythingDocumented() {
    std::vector<std::string> terms;
    for (const OptionDoc& o : camber::OptionDocs()) {
        terms.push_back(o.name);
        if (o.alias) terms.push_back(o.alias);
        if (o.value) terms.push_back(std::string(o.name) + " " + o.value);
    }
    for (auto section : {camber::KeyDocs(), camber::ControllerDocs(), camber::FileDocs(), camber::EnvironmentDocs(),
                         camber::ExitCodeDocs()})
        for (const TermDoc& t : section) terms.push_back(t.term);
    return terms;
}

TEST(Usage, EveryOptionTheParserKnowsIsDocumentedAndOnlyThose) {
    for (const OptionDoc& o : camber::OptionDocs()) {
        // The alias is null for an option that has none, and such an entry is skipped.
        for (const char* name : {o.name, o.alias}) {
            if (!name) continue;
            // Without its value an option is incomplete, but never unknown.
            auto r = camber::ParseOptions({name});
            EXPECT_EQ(r.error.find("unknown option"), std::string::npos) << name << ": " << r.error;
            // Looks for the full name even while the alias is being parsed. The aliases themselves
            // are searched for in the next test.
            EXPECT_NE(std::string(camber::UsageText()).find(o.name), std::string::npos) << o.name;
        }
    }
    // The other direction: names missing from the table must be refused as unknown, not quietly
    // accepted.
    for (const char* undocumented : {"--demo", "--verbose", "-v"})
        EXPECT_NE(camber::ParseOptions({undocumented}).error.find("unknown option"), std::string::npos) << undocumented;
}

TEST(Usage, HelpAndTheManualPageNameEveryOptionKeyFileVariableAndExitCode) {
    camber_test::RunResult help = camber_test::RunCamber("--help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    const std::string man = ManPageText();
    ASSERT_FALSE(man.empty()) << "no manual page at " << CAMBER_MANPAGE_PATH;
    for (const std::string& term : EverythingDocumented()) {
        EXPECT_NE(help.output.find(term), std::string::npos) << "--help lacks " << term;
        EXPECT_NE(man.find(term), std::string::npos) << "the manual page lacks " << term;
    }
    for (const char* heading : {"Keys:", "Files:", "Environment:", "Exit codes:"})
        EXPECT_NE(help.output.find(heading), std::string::npos) << heading;
    // ManPageText changes only backslash escapes, so request lines such as .SH are still there to
    // be matched.
    for (const char* heading : {".SH KEYS", ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS", ".TH CAMBER 6"})
        EXPECT_NE(man.find(heading), std::string::npos) << heading;
    // Lines of help fit a terminal.
    size_t start = 0;
    while (start < help.output.size()) {
        size_t end = help.output.find('\n', start);
        // The last line may lack a newline; it then ends with the text and is measured like the
        // others.
        if (end == std::string::npos) end = help.output.size();
        // The newline is not part of the length, so a line of exactly 80 bytes still passes.
        EXPECT_LE(end - start, 80u) << help.output.substr(start, end - start);
        start = end + 1;
    }
}

TEST(Usage, TheManualPageFormatsWithoutWarnings) {
    // -ww turns on every warning and -z drops the formatted page. The warnings go to standard
    // error, while popen reads standard output, so the two are joined.
    const std::string command = std::string("groff -man -ww -z '") + CAMBER_MANPAGE_PATH + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string warnings;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) warnings.append(buffer, n);
    // Comes after reading to the end, so groff is never cut off while writing. A missing groff
    // also gives a status other than 0 here.
    EXPECT_EQ(pclose(pipe), 0) << "groff (package groff-base) failed: " << warnings;
    // groff can warn and still exit with 0, so the text has to be empty as well.
    EXPECT_EQ(warnings, "");
}

TEST(Usage, WindowedAndFullscreenTogetherGiveOnePlainMessage) {
    const std::string a = camber::ParseOptions({"--windowed", "--fullscreen"}).error;
    // Reversed order with another option and its value in between: the message must not depend on
    // how the two were typed.
    const std::string b = camber::ParseOptions({"--fullscreen", "--size", "800x600", "--windowed"}).error;
    EXPECT_EQ(a, "options --windowed and --fullscreen cannot be used together");
    EXPECT_EQ(a, b);
}

}  // namespace
