// The game's screens drawn offscreen by the real executable, as a player meets them: the logo,
// the garage, the tuning menu, the level select, a race and its results. Each picture must be a
// picture (its pixels vary: not one flat colour, not a cleared frame) and each screen must show
// its key texts on screen (labels that are drawn, not faded out, inside the frame).
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
};

Picture ReadPng(const std::filesystem::path& file) {
    Picture picture;
    png_image image{};
    // libpng's simplified reader needs a zeroed struct with the version filled in before the first
    // call, and refuses to read otherwise.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        picture.error = image.message;
        return picture;
    }
    // The header read above filled in the file's own format. Asking for RGBA before the size is
    // computed makes libpng convert, and makes PNG_IMAGE_SIZE count four bytes a pixel: 1280 x 720
    // gives 3,686,400.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which SpreadOf relies on when it steps through
    // the bytes by fours. On failure width and height stay 0.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        picture.error = image.message;
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

// The standard deviation of the pixels' brightness (0..255), and how many distinct colours there
// are (counted on 4-bit channels, so noise does not count).
struct Spread {
    double deviation = 0;
    size_t colours = 0;
};

// Sums brightness and its square in one pass, so no mean is needed beforehand. A picture without
// pixels yields 0 colours, which fails the colour checks below.
Spread SpreadOf(const Picture& picture) {
    double sum = 0, squares = 0;
    std::set<uint32_t> colours;
    const size_t pixels = picture.rgba.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &picture.rgba[i * 4];
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += luma;
        squares += luma * luma;
        // Keeps the top four bits of red, green and blue as one 12-bit key and ignores alpha:
        // (255, 128, 16) becomes 0xF81, and so does (250, 130, 20).
        colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
    const double mean = sum / static_cast<double>(pixels);
    // Variance is the mean of the squares minus the square of the mean. On a flat picture rounding
    // can push it just below 0, and the max keeps the square root from giving NaN. Half black and
    // half white gives 32512.5 - 16256.25, so a deviation of 127.5.
    return {std::sqrt(std::max(0.0, squares / static_cast<double>(pixels) - mean * mean)), colours.size()};
}

TEST(Screens, EveryScreenDrawsAPictureAndShowsItsKeyTexts) {
    camber_test::TempFolder folder;
    const std::filesystem::path& dir = folder.Path();
    // Each name is also the stem of a PNG the script writes, so a screen added here needs a
    // screenshot line with the same name.
    const char* screens[] = {"logo", "garage", "tuning", "levels", "race", "results"};
    // One run visits the screens in turn, each reached from the one before, so the order of the
    // lines matters.
    std::string script =
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait 1\n"
        "expect-active Canvas/Logo true\n"
        "screenshot \"" + (dir / "logo.png").string() + "\"\n"
        "wait-for Canvas/Lobby/CarButton 30\n"
        "wait 1\n"
        "expect-shown \"Welcome to the garage\"\n"
        "expect-shown \"Menu\"\n"
        "expect-shown \"Settings\"\n"
        "expect-shown \"Quit\"\n"
        "screenshot \"" + (dir / "garage.png").string() + "\"\n"
        "tap Canvas/Lobby/CarButton\n"
        "wait 0.5\n"
        "tap Canvas/Choice/TuneButton\n"
        "wait 0.5\n"
        "expect-shown \"Customization\"\n"
        "expect-shown \"Wheels\"\n"
        "expect-shown \"Paint\"\n"
        "screenshot \"" + (dir / "tuning.png").string() + "\"\n"
        "key back\n"
        "wait 0.5\n"
        "key back\n"
        "wait 0.5\n"
        "tap Canvas/Lobby/QuickPlayButton\n"
        "wait-for Canvas/Levels/Level0 10\n"
        "wait 0.5\n"
        "expect-shown \"Choose a track\"\n"
        "expect-shown \"1. Day\"\n"
        "screenshot \"" + (dir / "levels.png").string() + "\"\n"
        "tap Canvas/Levels/Level0\n"
        "wait 6\n"
        "autodrive on\n"
        "wait 4\n"
        "expect-shown \"1  / 2\"\n"
        "expect-shown \"Player\"\n"
        "screenshot \"" + (dir / "race.png").string() + "\"\n"
        "wait-for Canvas/GameOverGui 300\n"
        "wait 1\n"
        "expect-shown \"Race over\"\n"
        "expect-shown \"Double reward\"\n"
        "expect-shown \"Garage\"\n"
        "screenshot \"" + (dir / "results.png").string() + "\"\n"
        "quit\n";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the executable opens it.
    std::ofstream(dir / "screens.txt") << script;
    const camber_test::RunResult run = camber_test::RunCamber("--headless --seed 1 --data-dir '" +
                                                              (dir / "data").string() + "' --script '" +
                                                              (dir / "screens.txt").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    for (const char* screen : screens) {
        const Picture picture = ReadPng(dir / (std::string(screen) + ".png"));
        ASSERT_EQ(picture.error, "") << screen;
        EXPECT_EQ(picture.width, 1280) << screen;
        EXPECT_EQ(picture.height, 720) << screen;
        const Spread spread = SpreadOf(picture);
        EXPECT_GT(spread.deviation, 10.0) << screen << " is nearly one brightness";
        EXPECT_GE(spread.colours, 2u) << screen << " is one flat colour";
    }
    // Menus with panels, text and a car show many colours; the race a whole scene.
    for (const char* screen : {"garage", "tuning", "levels", "race", "results"})
        EXPECT_GT(SpreadOf(ReadPng(dir / (std::string(screen) + ".png"))).colours, 20u) << screen;
}

// The script fails on its second line, so the process must exit with 1. The search text stops
// after the first label listed, which leaves the rest of the list free to change.
TEST(Screens, ExpectShownFailsNamingWhatIsOnScreenWhenTheTextIsNot) {
    camber_test::TempFolder folder;
    std::ofstream(folder / "s.txt") << "wait 0.5\nexpect-shown \"Quit the game?\"\n";
    const camber_test::RunResult run = camber_test::RunCamber("--headless --data-dir '" +
                                                              (folder / "data").string() + "' --script '" +
                                                              (folder / "s.txt").string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("s.txt:2: expect-shown: no label on screen shows \"Quit the game?\" (shown: "
                              "\"Your privacy\""),
              std::string::npos)
        << run.output;
}

}  // namespace
