// The store when the device misbehaves: a full disk at launch and during a save, a file of
// another user, a read-only folder, a change killed half-way. Each case runs against a real
// file in a temporary folder; a full disk comes from the failing file system, so it runs on any
// machine.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/prefs.h"
#include "support/temp_folder.h"

namespace {

using camber_test::ReadBytes;
using camber_test::TempFolder;
using engine::FaultVfs;
using engine::Prefs;
using engine::PrefsOpenResult;
namespace fs = std::filesystem;

// The folder as the player would find it: every file with its size and a hash of its bytes.
// SQLite's shared-memory index is left out (it is rebuilt on every open and holds no data), and
// so is an empty log, which SQLite may create when it opens the file.
std::vector<std::string> FolderImage(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::string bytes = ReadBytes(entry.path());
        if (name == std::string(Prefs::FILE_NAME) + "-shm") continue;
        if (name == std::string(Prefs::FILE_NAME) + "-wal" && bytes.empty()) continue;
        files.push_back(name + " " + std::to_string(bytes.size()) + " bytes, hash " +
                        std::to_string(std::hash<std::string>{}(bytes)));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A store with the player's progress in it, checkpointed and closed: the file alone holds it.
void MakeHealthyStore(const fs::path& file) {
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("Money", 42000);
    Prefs::SetString("Save", R"({"integers":[{"key":"k","value":1}]})");
    Prefs::Close();
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));
}

// Runs `body` in a child process as the user `uid` and passes back what Open answered.
struct ChildOpen {
    int status = -1;
    std::string reason;
};
ChildOpen OpenAsUser(const fs::path& file, uid_t uid, gid_t gid) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
        PrefsOpenResult opened = Prefs::Open(file);
        std::string answer = std::to_string(static_cast<int>(opened.status)) + "\n" + opened.reason;
        (void)!write(pipeFds[1], answer.data(), answer.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    ChildOpen result;
    auto newline = answer.find('\n');
    if (newline == std::string::npos) return result;
    result.status = std::stoi(answer.substr(0, newline));
    result.reason = answer.substr(newline + 1);
    return result;
}

class StoreFailures : public ::testing::Test {
protected:
    void SetUp() override { FaultVfs::Register(); }
    void TearDown() override {
        FaultVfs::FreeDisk();
        Prefs::SetWriteFailureHandler(nullptr);
        Prefs::Close();
        engine::ProcessState::SimulateRelaunch();
    }
    fs::path File() const { return folder / Prefs::FILE_NAME; }
    TempFolder folder;
};

TEST_F(StoreFailures, AHealthyStoreThatCannotBeOpenedIsLeftExactlyAsItWas) {
    const bool root = geteuid() == 0;
    struct passwd* nobody = getpwnam("nobody");
    struct Case {
        const char* name;
        // Puts the obstacle in place; false when the case cannot be made on this machine.
        std::function<bool(const fs::path& folder, const fs::path& file)> obstruct;
        // Opens as the player would; the store must refuse.
        std::function<ChildOpen(const fs::path& file)> open;
        const char* reasonHas;
        bool passes = true;  // the obstacle goes away by itself (a foreign database stays)
    };
    auto openHere = [](const char* vfs) {
        return [vfs](const fs::path& file) {
            PrefsOpenResult opened = Prefs::Open(file, vfs ? vfs : "");
            FaultVfs::FreeDisk();
            return ChildOpen{static_cast<int>(opened.status), opened.reason};
        };
    };
    const Case cases[] = {
        {"a full disk at launch", [](const fs::path&, const fs::path&) { FaultVfs::FillDisk(); return true; },
         openHere(FaultVfs::NAME), "disk I/O error"},
        {"another user's file (as after a run with sudo)",
         [&](const fs::path& dir, const fs::path& file) {
             if (!root || !nobody) return false;
             // The player (nobody here) owns the folder; the file belongs to root.
             return chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && chmod(file.c_str(), 0644) == 0;
         },
         [&](const fs::path& file) { return OpenAsUser(file, nobody->pw_uid, nobody->pw_gid); }, "may not write"},
        {"a read-only folder",
         [&](const fs::path& dir, const fs::path& file) {
             if (root) {
                 // Root writes anywhere: the player is nobody, owning the file but not the folder.
                 return nobody && chown(file.c_str(), nobody->pw_uid, nobody->pw_gid) == 0 &&
                        chmod(dir.c_str(), 0755) == 0;
             }
             return chmod(dir.c_str(), 0500) == 0;
         },
         [&](const fs::path& file) {
             if (root) return OpenAsUser(file, nobody->pw_uid, nobody->pw_gid);
             PrefsOpenResult opened = Prefs::Open(file);
             return ChildOpen{static_cast<int>(opened.status), opened.reason};
         },
         "readonly"},
        {"some other program's database",
         [](const fs::path&, const fs::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             bool ok = sqlite3_exec(db, "DROP TABLE prefs; CREATE TABLE scores(name TEXT, points INTEGER);"
                                        "INSERT INTO scores VALUES('a', 1);", nullptr, nullptr, nullptr) == SQLITE_OK;
             sqlite3_close(db);
             return ok;
         },
         openHere(nullptr), "other database", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir / Prefs::FILE_NAME;
        MakeHealthyStore(file);
        if (!c.obstruct(dir.Path(), file)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs " << (root ? "a user 'nobody'" : "root") << "\n";
            chmod(dir.Path().c_str(), 0700);
            continue;
        }
        const auto before = FolderImage(dir.Path());
        engine::Log::Capture log;
        ChildOpen opened = c.open(file);
        chmod(dir.Path().c_str(), 0700);
        EXPECT_EQ(opened.status, static_cast<int>(PrefsOpenResult::Status::Failed)) << opened.reason;
        EXPECT_NE(opened.reason.find(c.reasonHas), std::string::npos) << opened.reason;
        EXPECT_EQ(FolderImage(dir.Path()), before) << "nothing moved, written or created";
        EXPECT_FALSE(Prefs::IsOpen());

        // Once the obstacle is gone the progress is all there.
        if (!c.passes) continue;
        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_EQ(Prefs::GetInt("Money"), 42000);
        Prefs::Close();
    }
}

TEST_F(StoreFailures, AFullDiskDuringASaveIsReportedOnceAndLosesNothing) {
    MakeHealthyStore(File());
    ASSERT_TRUE(Prefs::Open(File(), FaultVfs::NAME));
    std::vector<engine::PrefsWriteFailure> failures;
    Prefs::SetWriteFailureHandler([&](const engine::PrefsWriteFailure& f) { failures.push_back(f); });

    engine::Log::Capture log;
    FaultVfs::FillDisk();
    EXPECT_FALSE(Prefs::SetInt("Money", 1));
    EXPECT_FALSE(Prefs::SetString("Save", "new"));
    EXPECT_FALSE(Prefs::DeleteKey("Money"));
    EXPECT_FALSE(Prefs::DeleteAll());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "a spell of failures is logged once";
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0].key, "Money");
    for (const auto& f : failures) EXPECT_TRUE(f.diskFull) << f.reason;
    EXPECT_EQ(Prefs::GetInt("Money"), 42000);

    FaultVfs::FreeDisk();
    EXPECT_TRUE(Prefs::SetInt("Money", 43000));  // the next save goes through
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("Money"), 43000);
    EXPECT_EQ(Prefs::GetString("Save"), R"({"integers":[{"key":"k","value":1}]})");
}

TEST_F(StoreFailures, AChangeOfSeveralEntriesIsStoredWhollyOrNotAtAll) {
    struct Case {
        const char* name;
        int writesBeforeTheDiskFills;  // -1: the disk has room
        bool innerRollback;
        bool stored;
    };
    const Case cases[] = {
        {"room on the disk", -1, false, true},
        {"full from the start", 0, false, false},
        {"full after one write of the log", 1, false, false},
        {"full after two writes of the log", 2, false, false},
        {"an inner scope gives up", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir / Prefs::FILE_NAME;
        MakeHealthyStore(file);
        ASSERT_TRUE(Prefs::Open(file, FaultVfs::NAME));
        if (c.writesBeforeTheDiskFills >= 0) FaultVfs::FailWritesAfter(c.writesBeforeTheDiskFills);
        std::vector<bool> outcomes;
        bool committed = false;
        {
            engine::PrefsTransaction change;
            Prefs::AfterTransaction([&](bool ok) { outcomes.push_back(ok); });
            Prefs::SetInt("Money", 1000);
            {
                engine::PrefsTransaction inner;  // joins the outer change
                EXPECT_TRUE(Prefs::InTransaction());
                Prefs::SetInt("OpenLevel2", 1);
                if (c.innerRollback) inner.Rollback();
            }
            Prefs::SetString("Save", "after the race");
            if (c.stored) EXPECT_EQ(Prefs::GetInt("OpenLevel2"), 1) << "a change reads its own writes";
            committed = change.Commit();
        }
        FaultVfs::FreeDisk();
        EXPECT_FALSE(Prefs::InTransaction());
        EXPECT_EQ(committed, c.stored);
        EXPECT_EQ(outcomes, std::vector<bool>{c.stored});
        Prefs::Close();

        ASSERT_TRUE(Prefs::Open(file));
        if (c.stored) {
            EXPECT_EQ(Prefs::GetInt("Money"), 1000);
            EXPECT_EQ(Prefs::GetInt("OpenLevel2"), 1);
            EXPECT_EQ(Prefs::GetString("Save"), "after the race");
        } else {
            EXPECT_EQ(Prefs::GetInt("Money"), 42000);
            EXPECT_FALSE(Prefs::HasKey("OpenLevel2"));
            EXPECT_EQ(Prefs::GetString("Save"), R"({"integers":[{"key":"k","value":1}]})");
        }
        // A write after the change is its own again.
        EXPECT_TRUE(Prefs::SetInt("After", 1));
        Prefs::Close();
    }
}

TEST_F(StoreFailures, AChangeKilledAtAnyStepLeavesTheOldOrTheNewWholeState) {
    // The steps of a race end, in the order the game writes them; the child is killed right
    // after step `stop` (steps.size() = after the commit).
    const std::vector<std::function<void()>> steps = {
        [] { Prefs::SetInt("Money", 42000 + 20000); },
        [] { Prefs::SetInt("Trophy1", 3); },
        [] { Prefs::SetInt("OpenLevel2", 1); },
        [] { Prefs::SetString("Save", "level 2 open"); },
    };
    for (size_t stop = 0; stop <= steps.size(); ++stop) {
        SCOPED_TRACE("killed after step " + std::to_string(stop));
        TempFolder dir;
        const fs::path file = dir / Prefs::FILE_NAME;
        MakeHealthyStore(file);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            if (!Prefs::Open(file)) _exit(2);
            {
                engine::PrefsTransaction change;
                for (size_t i = 0; i < steps.size(); ++i) {
                    if (i == stop) {
                        (void)!write(pipeFds[1], "k", 1);
                        pause();
                    }
                    steps[i]();
                }
            }
            (void)!write(pipeFds[1], "k", 1);
            pause();
            _exit(0);
        }
        close(pipeFds[1]);
        char signal = 0;
        ASSERT_EQ(read(pipeFds[0], &signal, 1), 1);
        close(pipeFds[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_TRUE(Prefs::Open(file));
        const bool newState = stop == steps.size();
        EXPECT_EQ(Prefs::GetInt("Money"), newState ? 62000 : 42000);
        EXPECT_EQ(Prefs::GetInt("Trophy1"), newState ? 3 : 0);
        EXPECT_EQ(Prefs::HasKey("OpenLevel2"), newState);
        EXPECT_EQ(Prefs::GetString("Save"), newState ? "level 2 open" : R"({"integers":[{"key":"k","value":1}]})");
        Prefs::Close();
    }
}

}  // namespace
