// The game's start with the data folder as the player leaves it: a store it cannot use stops the
// game before anything is written, a damaged one is kept aside, the folder is private and the
// log file keeps the last few runs.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/saved_progress.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/render/screen_overlay.h"
#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/prefs.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

using camber_test::ReadBytes;
using camber_test::RunCamber;
using camber_test::RunResult;
namespace fs = std::filesystem;

// The fixture only names the data folder and does not create it. Tests that plant a store make the
// folder themselves; the others leave that to the game, so its permissions are the game's own
// choice.
class SavedProgressStart : public ::testing::Test {
protected:
    RunResult Run(const std::string& extra = "") {
        return RunCamber("--headless --frames 5 --data-dir '" + dir_.string() + "' " + extra);
    }
    // Moves on by one character after each hit, so overlapping hits count separately: "aa" is
    // found twice in "aaa".
    size_t CountOf(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    camber_test::TempFolder temp_;
    // Built from temp_, so it must stay declared after it.
    fs::path dir_ = temp_ / "data";
};

// The planted file is a sound SQLite database with foreign content. It is not damaged, so it must
// be neither replaced nor moved aside: it may be somebody's data.
TEST_F(SavedProgressStart, AStoreThatCannotBeUsedStopsTheGameAndStaysAsItWas) {
    fs::create_directories(dir_);
    const fs::path file = dir_ / engine::Prefs::FILE_NAME;
    {
        // Some other program's database where the store should be.
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('a');", nullptr, nullptr, nullptr);
        // Closing first makes sure the bytes read next are the finished file, with no connection
        // left that could change it.
        sqlite3_close(db);
    }
    const std::string before = ReadBytes(file);
    RunResult r = Run();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Your progress cannot be loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(file.string()), std::string::npos) << "says where the file is\n" << r.output;
    EXPECT_EQ(r.output.find("Scene 0"), std::string::npos) << "no scene ran\n" << r.output;
    // Compared byte by byte, which also catches a table or setting added while the game was only
    // looking.
    EXPECT_EQ(ReadBytes(file), before);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    // The log is still written in the same folder, so a player who started the game from a menu
    // can find the reason afterwards.
    EXPECT_NE(ReadBytes(dir_ / "camber.log").find("Your progress cannot be loaded"), std::string::npos);
}

// The counterpart of the test above: plain text has no SQLite header, so nothing in it can be read
// as a store. The game goes on with a new one, but the old bytes must survive under another name.
TEST_F(SavedProgressStart, ADamagedStoreIsKeptAsideAndTheGameStartsAfresh) {
    fs::create_directories(dir_);
    camber_test::WriteBytes(dir_ / engine::Prefs::FILE_NAME, "not a database at all, just text\n");
    RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        // The folder also holds what the game made in this run, such as its log, so only the files
        // set aside are compared.
        if (entry.path().filename().string().find(".corrupt-") == std::string::npos) continue;
        ++kept;
        EXPECT_EQ(ReadBytes(entry.path()), "not a database at all, just text\n");
    }
    EXPECT_EQ(kept, 1u) << r.output;
}

TEST_F(SavedProgressStart, TheDataFolderIsPrivateAndTheLogKeepsTheLastRuns) {
    // Two runs more than the log keeps, so the oldest ones really have to be dropped.
    for (int run = 0; run < engine::Log::KEEP_RUNS + 2; ++run) {
        RunResult r = Run();
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    struct stat info{};
    ASSERT_EQ(stat(dir_.c_str(), &info), 0);
    // The mask removes the file type bits from the mode. 0700 leaves reading, writing and entering
    // to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string log = ReadBytes(dir_ / "camber.log");
    EXPECT_EQ(CountOf(log, "=== camber run "), static_cast<size_t>(engine::Log::KEEP_RUNS)) << log;
    // The start and end lines are counted separately; equal counts show that whole runs are kept,
    // with none cut in the middle.
    EXPECT_EQ(CountOf(log, "Stopped after 5 frames"), static_cast<size_t>(engine::Log::KEEP_RUNS)) << log;
    // rfind limited to position 0 is a "starts with" test: the file must not open with the tail of
    // a dropped run.
    EXPECT_EQ(log.rfind("=== camber run ", 0), 0u) << "starts with a run";
}

// Runs in the test process, since the disk has to fill up at an exact moment. The fault VFS is
// registered before the store is opened, because SQLite looks it up by name at that point.
TEST(SaveFailureNotice, AFailedSaveShowsAShortNoticeThatGoesAway) {
    camber_test::TempFolder folder;
    engine::FaultVfs::Register();
    ASSERT_TRUE(engine::Prefs::Open(folder / engine::Prefs::FILE_NAME, engine::FaultVfs::NAME));
    camber::ShowSaveFailures();
    engine::Log::Capture log;
    engine::Runtime runtime;
    EXPECT_EQ(engine::ScreenNotice::Current(), std::nullopt);
    engine::FaultVfs::FillDisk();
    EXPECT_FALSE(engine::Prefs::SetInt("Money", 1));
    // The disk is full for just the one write, so the notice comes from that failure alone.
    engine::FaultVfs::FreeDisk();
    EXPECT_EQ(engine::ScreenNotice::Current(), "progress could not be saved: disk full");
    // 180 frames are 3 seconds at 60 a second, inside the notice's four. The 120 that follow bring
    // it to 5 seconds, past its end.
    runtime.RunFrames(3 * 60);
    EXPECT_TRUE(engine::ScreenNotice::Current());
    runtime.RunFrames(2 * 60);  // gone after its four seconds
    EXPECT_EQ(engine::ScreenNotice::Current(), std::nullopt);
    // The handler outlives this test unless it is removed, and later tests in the same process
    // would then raise notices. The relaunch at the end clears the remaining process state.
    engine::Prefs::SetWriteFailureHandler(nullptr);
    engine::Prefs::Close();
    engine::ProcessState::SimulateRelaunch();
}

}  // namespace
