// The garage played through scripts by the real executable on a fresh data folder, as a player
// would: free coins by video, a car bought, tuning paid with exactly enough money, an option
// refused for too little, an AD wheel unlocked by video, a stat bar that moves, the back key
// going back one level at a time; then a relaunch that finds all of it kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

// Gives a test its own data folder and a way to start the game on it as often as needed. The
// launches of one test share the folder, so a later launch finds what an earlier one saved, while
// another test starts from nothing because gtest builds a new fixture for it.
class GarageFlow : public ::testing::Test {
protected:
    camber_test::RunResult Launch(const std::string& script) {
        // The counter goes up before it is used, so the scripts are launch1.txt, launch2.txt and
        // so on, next to the data folder and not inside it.
        const std::filesystem::path file = dir_ / ("launch" + std::to_string(++launches_) + ".txt");
        // The stream is a temporary that closes at the end of this statement, so the whole script
        // is on disk before the game opens it.
        std::ofstream(file) << script;
        return camber_test::RunCamber("--headless --data-dir '" + (dir_ / "data").string() + "' --script '" +
                                      file.string() + "'");
    }

    camber_test::TempFolder folder_;  // this test's data folder, removed at the end
    // A reference into folder_, so folder_ has to stay declared above it: members are initialised
    // in the order of declaration.
    const std::filesystem::path& dir_ = folder_.Path();
    int launches_ = 0;
};

// The money is followed to the last coin: 5000 at the start and three videos of 1000 make 8000,
// which the sedan takes down to 0. The body option is then refused and leaves 0, a fourth video
// gives 1000, and the plate uses up exactly that. The wheel is unlocked by a video, so the
// relaunch must show 0 again. A change to the starting money, the video reward or one of these
// prices breaks the sums here.
TEST_F(GarageFlow, APlayerEarnsBuysTunesAndFindsItAllKeptAfterARelaunch) {
    // The literals join into one string, and each ends in a newline because the script holds one
    // command a line. The waits give screens and videos time to change before the next check. In
    // the car choice SpeedBar stays at the present car's 7 while SpeedDiffBar shows the 8.2 of the
    // car on view, hence the label (+1.20).
    const camber_test::RunResult first = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait 10\n"
        "expect-text Canvas/TopBar/Money \"5000\"\n"
        "tap Canvas/Lobby/FreeCoinsButton\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 1\n"
        "expect-pref Money 6000\n"
        "tap Canvas/Lobby/FreeCoinsButton\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 1\n"
        "tap Canvas/Lobby/FreeCoinsButton\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 1\n"
        "expect-text Canvas/TopBar/Money \"8000\"\n"
        "tap Canvas/Lobby/CarButton\n"
        "wait 0.5\n"
        "expect-value Canvas/Choice/Stats/SpeedDiffBar 7\n"
        "tap Canvas/Choice/Next\n"
        "wait 1\n"
        "expect-value Canvas/Choice/Stats/SpeedBar 7\n"
        "expect-value Canvas/Choice/Stats/SpeedDiffBar 8.2\n"
        "expect-text Canvas/Choice/Stats/SpeedDiff \"(+1.20)\"\n"
        "tap Canvas/Choice/BuyOffer/Buy\n"
        "wait 0.5\n"
        "tap Canvas/Confirm/Yes\n"
        "wait 0.5\n"
        "expect-pref Money 0\n"
        "expect-data player_car sedan\n"
        "expect-active Canvas/Choice/TuneButton true\n"
        "tap Canvas/Markers/DoorFRThumb\n"
        "wait 1.5\n"
        "tap Canvas/Markers/DoorFRThumb\n"
        "wait 1.5\n"
        "tap Canvas/Choice/TuneButton\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Home/Categories/Body\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Body/Option2\n"
        "expect-interactable Canvas/Tuning/Body/Apply true\n"
        "tap Canvas/Tuning/Body/Apply\n"
        "wait 0.3\n"
        "expect-active Canvas/NotEnoughMoney true\n"
        "expect-pref Money 0\n"
        "tap Canvas/NotEnoughMoney/FreeCoins\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 1\n"
        "expect-pref Money 1000\n"
        "expect-active Canvas/NotEnoughMoney false\n"
        "key back\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Home/Categories/Plate\n"
        "wait 0.5\n"
        "type Canvas/Tuning/Plate/Field \"CAMBER1\"\n"
        "tap Canvas/Tuning/Plate/Apply\n"
        "wait 0.3\n"
        "expect-pref Money 0\n"
        "expect-interactable Canvas/Tuning/Plate/Apply false\n"
        "key back\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Home/Categories/Wheels\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Wheels/Option3\n"
        "expect-active Canvas/Tuning/Wheels/Apply/Video true\n"
        "tap Canvas/Tuning/Wheels/Apply\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 1\n"
        "expect-active Canvas/Tuning/Wheels/Option3/Free true\n"
        "key back\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Customization\"\n"
        "key back\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Garage\"\n"
        "key back\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Menu\"\n"
        "quit\n");
    // Stops here on failure, since the second launch only makes sense on the progress this one
    // saved.
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // No tap on the privacy panel this time: consent was given in the first launch and is kept in
    // the same data folder. The plate text and the free wheel are looked up on their own tuning
    // pages, so they are read back from what was saved.
    const camber_test::RunResult second = Launch(
        "wait 8\n"
        "expect-text Canvas/TopBar/Money \"0\"\n"
        "expect-data player_car sedan\n"
        "tap Canvas/Lobby/CarButton\n"
        "wait 0.5\n"
        "expect-text Canvas/Choice/CarName \"Family Sedan\"\n"
        "expect-text Canvas/Choice/CarStatus \"Owned\"\n"
        "tap Canvas/Choice/TuneButton\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Home/Categories/Plate\n"
        "wait 0.5\n"
        "expect-text Canvas/Tuning/Plate/Field \"CAMBER1\"\n"
        "key back\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Home/Categories/Wheels\n"
        "wait 0.5\n"
        "expect-active Canvas/Tuning/Wheels/Option3/Free true\n"
        "quit\n");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

// No car is bought here, so the tuning is that of the car a new player starts with. On it the
// second body option is unlocked by a video, where the sedan's in the test above costs money. The
// back key pressed while that video is open must leave the Body page active; after the video ends,
// the same key goes from Body to Customization, then to Garage, then to Menu.
TEST_F(GarageFlow, MenusGoByKeysTheBackKeyGoesOneLevelAnAdHoldsTheKeysBackAndTheShowroomIsOneTapAway) {
    const camber_test::RunResult run = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait 10\n"
        "key right\n"
        "key enter\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Garage\"\n"
        "key down\n"
        "key enter\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Customization\"\n"
        "key up\n"
        "key up\n"
        "key enter\n"
        "wait 0.5\n"
        "expect-active Canvas/Tuning/Glass true\n"
        "key back\n"
        "wait 0.5\n"
        "expect-active Canvas/Tuning/Glass false\n"
        "expect-text Canvas/TopBar/Location \"Customization\"\n"
        "tap Canvas/Tuning/Home/Categories/Body\n"
        "wait 0.5\n"
        "tap Canvas/Tuning/Body/Option2\n"
        "tap Canvas/Tuning/Body/Apply\n"
        "wait 0.5\n"
        "key back\n"
        "wait 0.5\n"
        "expect-active Canvas/Tuning/Body true\n"
        "ad finish\n"
        "wait 1\n"
        "expect-active Canvas/Tuning/Body/Option2/Free true\n"
        "key back\n"
        "wait 0.5\n"
        "key back\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Garage\"\n"
        "key back\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Menu\"\n"
        "tap Canvas/Lobby/ShowroomButton\n"
        "wait 1\n"
        "expect-text Canvas/TopBar/Title \"Showroom\"\n"
        "key back\n"
        "wait 1\n"
        "expect-text Canvas/TopBar/Location \"Menu\"\n"
        "quit\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The title alone is only text on the screen; this line of the output shows that the scene
    // itself was entered.
    EXPECT_NE(run.output.find("Scene 3 'Showroom' is running"), std::string::npos);
}

}  // namespace
