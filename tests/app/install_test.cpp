// `cmake --install` gives a game that runs from wherever its prefix is put, with the files a
// Linux desktop and its software centre read, and they pass the desktop's own validators.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

// What a shell command left behind. exitCode stays -1 when the command could not be started or was
// ended by a signal, so a check against 0 fails in those cases too.
struct Output {
    int exitCode = -1;
    std::string text;
};

// Runs the command through the shell and collects both output streams in the order they arrive.
// The redirection is added at the end, so in a chain such as "cd / && game" it applies to the last
// command, the one whose messages matter here.
Output RunCommand(const std::string& command) {
    Output out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
    // The pipe is read to its end first, so the command cannot block on a full pipe while pclose
    // waits for it. pclose gives a wait status, not an exit code: an exit with 1 arrives as 256 on
    // Linux and has to be unpacked.
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Single quotes keep spaces and dollar signs in a path from being read by the shell. The path must
// not hold a single quote itself, as that would end the quoting early.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Width, height and colour type from a PNG's header chunk; zeros when the file is not a PNG.
struct PngHeader {
    uint32_t width = 0, height = 0;
    // Starts at -1 because 0 is a real PNG colour type, greyscale, and could not stand for "not
    // read".
    int colourType = -1;
};

PngHeader ReadPngHeader(const std::filesystem::path& file) {
    const std::string bytes = camber_test::ReadBytes(file);
    PngHeader header;
    // 26 bytes reach just past the colour type: 8 of signature, 4 of chunk length, 4 of chunk
    // name, 4 of width, 4 of height, 1 of bit depth and 1 of colour type, at offset 25. The length
    // is tested first, so the later reads stay inside the string.
    if (bytes.size() < 26 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return header;
    // PNG stores numbers with the high byte first: 00 00 01 00 gives 256. The cast to uint8_t
    // matters where char is signed, since a byte of 0x80 or more would otherwise set all the
    // higher bits.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    header.width = be32(16);
    header.height = be32(20);
    header.colourType = static_cast<uint8_t>(bytes[25]);
    return header;
}

// Installs once for the whole suite, as the tests only read the result. The shared state is static
// because SetUpTestSuite runs before any test object exists.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        temp = new camber_test::TempFolder();
        installed = RunCommand(std::string("'") + CAMBER_CMAKE_COMMAND + "' --install '" + CAMBER_BUILD_DIR + "' --prefix " +
                        Quoted(*temp / "first-place"));
        // A prefix can be moved after installing: the game finds its content from its own place.
        std::error_code ec;
        // The error_code form does not throw. After a failed install there may be nothing to
        // rename; moved then stays false and SetUp reports the install's own output first.
        std::filesystem::rename(*temp / "first-place", *temp / "prefix", ec);
        moved = !ec;
        prefix = *temp / "prefix";
    }
    static void TearDownTestSuite() {
        delete temp;
        temp = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test's body, so a broken install shows its
    // cause instead of a row of missing files.
    void SetUp() override {
        ASSERT_EQ(installed.exitCode, 0) << installed.text;
        ASSERT_TRUE(moved);
    }

    static inline camber_test::TempFolder* temp = nullptr;
    static inline Output installed;
    static inline bool moved = false;
    static inline std::filesystem::path prefix;
};

TEST_F(Install, PutsEachFileWhereTheDesktopLooks) {
    const std::string id = CAMBER_APP_ID;
    // The list's type is spelled out because it mixes string literals with joined strings, from
    // which a plain braced list could not deduce one type.
    for (const std::string file : std::initializer_list<std::string>{"bin/camber", "share/camber/build.json", "share/applications/" + id + ".desktop",
                                   "share/metainfo/" + id + ".metainfo.xml", "share/man/man6/camber.6"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
    // Being a regular file says nothing about being runnable, so the owner's execute bit is masked
    // out and checked by itself.
    EXPECT_EQ(std::filesystem::status(prefix / "bin/camber").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    for (uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string edge = std::to_string(size);
        const PngHeader png = ReadPngHeader(prefix / "share/icons/hicolor" / (edge + "x" + edge) / "apps" / (id + ".png"));
        EXPECT_EQ(png.width, size) << edge;
        EXPECT_EQ(png.height, size) << edge;
        EXPECT_EQ(png.colourType, 6) << edge << ": RGBA, for the rounded corners";
    }
}

// Both validators must be installed on the machine that runs the test. If one is missing the shell
// gives 127, and the failure message names the package to install.
TEST_F(Install, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
    const std::string id = CAMBER_APP_ID;
    Output desktop = RunCommand("desktop-file-validate " + Quoted(prefix / "share/applications" / (id + ".desktop")));
    EXPECT_EQ(desktop.exitCode, 0) << "desktop-file-validate (package desktop-file-utils): " << desktop.text;
    // The validator can print warnings or hints and still exit with 0, so silence is required as
    // well.
    EXPECT_EQ(desktop.text, "");
    // Without network checks the result does not depend on a connection or on the web pages the
    // metainfo links to.
    Output metainfo = RunCommand("appstreamcli validate --no-net " + Quoted(prefix / "share/metainfo" / (id + ".metainfo.xml")));
    EXPECT_EQ(metainfo.exitCode, 0) << "appstreamcli (package appstream): " << metainfo.text;
}

TEST_F(Install, TheInstalledGameStartsHeadlessOnItsInstalledContent) {
    const std::filesystem::path data = *temp / "data";
    const std::filesystem::path script = *temp / "quit.txt";
    camber_test::WriteBytes(script, "wait 1\nquit\n");
    // Run from another folder, without the content override, as from a desktop menu.
    Output run = RunCommand("cd / && env -u CAMBER_CONTENT_DIR -u CAMBER_DATA_DIR " + Quoted(prefix / "bin/camber") +
                     " --headless --script " + Quoted(script) + " --data-dir " + Quoted(data));
    EXPECT_EQ(run.exitCode, 0) << run.text;
    // The expected path is the one after the move, so a game still looking in first-place fails
    // here. The newline makes the match cover the whole path, not just its beginning.
    EXPECT_NE(run.text.find("Content: " + (prefix / "share/camber").string() + "\n"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("Scene 0 'Start' loaded"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("Stopped after"), std::string::npos) << run.text;
    // An error can be logged without changing the exit code, so the output is searched for one
    // too.
    EXPECT_EQ(run.text.find("[error]"), std::string::npos) << run.text;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite3"));
}

}  // namespace
