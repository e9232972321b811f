/*
 * Checks the preferences store and the choice of its data folder against real SQLite files and
 * environment variables. Values go in through the static Prefs interface, pass through a close and
 * a new open, and are then read back through Prefs or by plain SQL on a second connection. Prefs
 * is one store for the whole process, so the fixture opens it on a new temporary file before each
 * test and closes it afterwards. Tests that inspect, damage or lock the file themselves close
 * Prefs first. The last tests need no store: they set environment variables or the working
 * directory, ask for the folder, and put the old settings back.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/prefs/data_directory.h"
#include "support/temp_folder.h"

namespace {

using camber_test::ReadBytes;
using camber_test::TempFolder;
using camber_test::WriteBytes;
using engine::Prefs;
namespace fs = std::filesystem;

// Direct SQL on a store file, to look at what other tools see and to build damaged files.
class RawDb {
public:
    // Every use here comes after Prefs::Close, so the rows are read from a file the store has let
    // go of.
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // Takes several statements in one string, separated by semicolons. The assertion returns from
    // Exec alone; the calling test records the failure but runs on.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    // Every row of a query, columns joined by '|'.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        // If the prepare failed, stmt is null: the step then answers an error code rather than a
        // row, the loop ends at once, and finalizing null does nothing.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i) row += '|';
                auto text = sqlite3_column_text(stmt, i);
                // SQL NULL comes back as a null pointer and is spelled out, so it differs from an
                // empty text. The copy into row is needed because SQLite's text is valid only
                // until the next step. The row k, 0, 8 becomes "k|0|8".
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// prefs.sqlite3.corrupt-YYYYMMDDTHHMMSSZ, optionally followed by -N.
bool IsCorruptName(const std::string& name) {
    const std::string prefix = "prefs.sqlite3.corrupt-";
    if (name.rfind(prefix, 0) != 0) return false;
    std::string rest = name.substr(prefix.size());
    // The stamp takes 16 characters: eight digits, T at index 8, six digits, Z at index 15. The
    // length check must come first because the loop indexes all 16.
    if (rest.size() < 16) return false;
    for (size_t i = 0; i < 16; ++i) {
        bool digit = rest[i] >= '0' && rest[i] <= '9';
        if (i == 8 ? rest[i] != 'T' : i == 15 ? rest[i] != 'Z' : !digit) return false;
    }
    rest = rest.substr(16);
    if (rest.empty()) return true;
    // A suffix needs at least one digit after the dash: "-2" passes, while "-" and "-2a" fail.
    return rest.size() > 1 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The folder is a member, so it outlives TearDown and the store is closed before its folder object
// goes. An open result counts as true also when a damaged file was moved aside, and as false when
// the open failed.
class PrefsStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Prefs::Open(File())); }
    void TearDown() override { Prefs::Close(); }
    fs::path File() const { return folder / Prefs::FILE_NAME; }
    // Puts a close and a new open between writing and reading, so a later check covers what the
    // file kept.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(File()));
    }
    // Counts databases only: the -wal and -shm companions moved along with one are skipped, so one
    // damaged store gives one entry. The order is that of the directory listing, which is
    // unspecified; callers that compare several entries sort first.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                found.push_back(entry.path());
        }
        return found;
    }

    TempFolder folder;
};

TEST_F(PrefsStore, ValuesPersistAcrossCloseAndOpenInTheDocumentedTable) {
    EXPECT_EQ(Prefs::CurrentPath(), File());
    Prefs::SetInt("Money", 25000);
    Prefs::SetInt("Min", std::numeric_limits<int32_t>::min());
    Prefs::SetFloat("Volume", 0.75f);
    Prefs::SetString("Save", "{\"integers\":[]}");
    Prefs::SetString("Empty", "");
    Prefs::SetInt("Gone", 1);
    Prefs::DeleteKey("Gone");
    Reopen();

    EXPECT_EQ(Prefs::GetInt("Money"), 25000);
    EXPECT_EQ(Prefs::GetInt("Min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.75f);
    EXPECT_EQ(Prefs::GetString("Save"), "{\"integers\":[]}");
    EXPECT_TRUE(Prefs::HasKey("Empty"));
    // A stored empty string is a value, so the default must not replace it; only a missing key
    // such as Absent gives the default.
    EXPECT_EQ(Prefs::GetString("Empty", "default"), "");
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    EXPECT_EQ(Prefs::GetInt("Gone", -3), -3);
    EXPECT_EQ(Prefs::GetString("Absent", "d"), "d");
    Prefs::Close();

    RawDb raw(File());
    // The schema is compared letter by letter, so even a change of spacing in the CREATE TABLE
    // statement fails here.
    EXPECT_EQ(raw.Rows("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              std::vector<std::string>{
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)"});
    // Kind is 0 for an integer, 1 for a float and 2 for a string. typeof shows that the value
    // column, which has no declared type, keeps each value in its native form.
    EXPECT_EQ(raw.Rows("SELECT key, kind, value, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Empty|2||text", "Min|0|-2147483648|integer", "Money|0|25000|integer",
                                        "Save|2|{\"integers\":[]}|text", "Volume|1|0.75|real"}));
    // WAL mode is recorded in the database file itself, which is why a fresh connection reports
    // it.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsStore, DeleteAllPersistsAndARelaunchKeepsTheStore) {
    Prefs::SetInt("OpenLevel1", 1);
    Prefs::SetString("GDPR", "yes");
    // There is no reopen before the next reads: the simulated relaunch must leave the open store
    // usable with its values.
    engine::ProcessState::SimulateRelaunch();
    EXPECT_EQ(Prefs::GetInt("OpenLevel1"), 1);
    EXPECT_EQ(Prefs::GetString("GDPR"), "yes");

    Prefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("OpenLevel1"));
    EXPECT_FALSE(Prefs::HasKey("GDPR"));
    Prefs::SetInt("After", 2);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("After"), 2);
}

// A key has one row, whose kind is replaced along with the value. Reads do not convert, not even
// between numbers: after SetInt stores 8, GetFloat answers its default of -1.
TEST_F(PrefsStore, AnotherKindReplacesTheValueAndReadsAsTheDefault) {
    Prefs::SetInt("k", 7);
    Prefs::SetString("k", "seven");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("k"), "seven");
    Prefs::SetFloat("k", 7.5f);
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("k"), 7.5f);
    Prefs::SetInt("k", 8);
    EXPECT_EQ(Prefs::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetInt("k"), 8);
    Prefs::Close();
    RawDb raw(File());
    EXPECT_EQ(raw.Rows("SELECT key, kind, value FROM prefs"), std::vector<std::string>{"k|0|8"});
}

TEST_F(PrefsStore, FloatsReadBackBitExactAfterReopen) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            0.1f,
                            -1.0f / 3.0f,
                            16777215.0f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::epsilon(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x3f800001u)};
    // SQLite keeps a real as an 8-byte double, which holds every finite float and both infinities
    // exactly, so nothing may be lost on the way back.
    for (size_t i = 0; i < std::size(values); ++i) Prefs::SetFloat("f" + std::to_string(i), values[i]);
    Reopen();
    for (size_t i = 0; i < std::size(values); ++i) {
        float back = Prefs::GetFloat("f" + std::to_string(i), 12345.0f);
        // Bits are compared because -0.0f equals 0.0f as a number, so a lost sign would go
        // unnoticed. The default 12345 is not among the values, so a missing key fails too.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(values[i])) << "value " << values[i];
    }
}

// SQLite turns a bound NaN into NULL, and the value column is NOT NULL. The setter must therefore
// report the refusal and leave 1.5 in place.
TEST_F(PrefsStore, NanIsRefusedWithAnErrorAndKeepsThePreviousValue) {
    Prefs::SetFloat("f", 1.5f);
    engine::Log::Capture log;
    Prefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
}

TEST_F(PrefsStore, KeysAndValuesWithQuotesAndSqlAreStoredVerbatim) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the embedded NUL. The separate key "nul" would collide
    // with that one if keys were cut at the NUL. The other keys try quotes, SQL text, pattern
    // characters, the empty key and invalid UTF-8.
    const std::string keys[] = {"it's",
                                "\"quoted\"",
                                "'; DROP TABLE prefs; --",
                                "x' OR '1'='1",
                                "Robert'); DELETE FROM prefs; --",
                                "",
                                "nul\0inside"s,
                                "nul",
                                "%_*?[]",
                                "ключ \xF0\x9F\x9A\x97",
                                "bad utf8 \xC3\x28"};
    // The index makes each value distinct, so two keys that fell together would show up as a wrong
    // value.
    for (size_t i = 0; i < std::size(keys); ++i) Prefs::SetString(keys[i], keys[i] + " value " + std::to_string(i));
    Reopen();
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_TRUE(Prefs::HasKey(keys[i])) << i;
        EXPECT_EQ(Prefs::GetString(keys[i]), keys[i] + " value " + std::to_string(i)) << i;
    }
    // "x" is what would remain of "x' OR '1'='1" if the quote ended the key.
    EXPECT_FALSE(Prefs::HasKey("x"));
    Prefs::DeleteKey("x' OR '1'='1");
    EXPECT_FALSE(Prefs::HasKey("x' OR '1'='1"));
    EXPECT_TRUE(Prefs::HasKey("it's"));
    Prefs::Close();
    RawDb raw(File());
    // Of the 11 keys one was deleted, so 10 rows must remain. A delete whose key ran as SQL would
    // have removed more.
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{std::to_string(std::size(keys) - 1)});
}

TEST_F(PrefsStore, AFailedWriteIsLoggedAndKeepsTheOldValue) {
    Prefs::SetInt("Money", 100);
    Prefs::Close();
    {
        // Stands in for a full or read-only disk: every write of the table is refused.
        RawDb raw(File());
        // Triggers are part of the schema in the file, so they also fire for the connection Prefs
        // opens next. Inserts and updates are both covered, while deletes stay possible, which the
        // end of the test relies on.
        raw.Exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"
                 "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
    }
    ASSERT_TRUE(Prefs::Open(File()));
    engine::Log::Capture log;
    std::vector<std::string> reported;
    Prefs::SetWriteFailureHandler([&](const engine::PrefsWriteFailure& f) { reported.push_back(f.key); });
    EXPECT_FALSE(Prefs::SetInt("Money", 200));
    EXPECT_FALSE(Prefs::SetString("New", "x"));
    // The handler holds a reference to the local vector, so it must be cleared before the test
    // returns. The failure further down therefore reaches no handler and shows only in the log.
    Prefs::SetWriteFailureHandler(nullptr);
    // One spell of failures is logged once; every failure reaches the handler.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Cannot write key Money"));
    EXPECT_TRUE(log.Contains("disk is full"));
    EXPECT_EQ(reported, (std::vector<std::string>{"Money", "New"}));
    EXPECT_EQ(Prefs::GetInt("Money"), 100);
    EXPECT_FALSE(Prefs::HasKey("New"));
    EXPECT_TRUE(Prefs::DeleteKey("Money"));  // deletes are not refused: the spell ends
    // The successful delete ended the first spell, so this failure starts a second one and the
    // error count goes from 1 to 2.
    EXPECT_FALSE(Prefs::SetInt("Money", 300));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

struct DamagedFile {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

TEST_F(PrefsStore, AnUnreadableFileIsMovedAsideUnchangedAndAFreshStoreStarts) {
    Prefs::Close();
    const DamagedFile cases[] = {
        {"garbage bytes",
         [](const fs::path& file) {
             std::string bytes(4096, '\0');
             // A fixed formula gives the same bytes on every run. They begin with 13 and 151, so
             // the file lacks the text header by which SQLite knows a database.
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             WriteBytes(file, bytes);
         }},
        {"text that is not a database", [](const fs::path& file) { WriteBytes(file, "{\"Money\": 5000}\n"); }},
        {"truncated database",
         [](const fs::path& file) {
             ASSERT_TRUE(Prefs::Open(file));
             // 400 values of 200 bytes make at least 80,000 bytes, well above the sizes asserted
             // below, so half the file still has an intact header but lacks many of its pages.
             for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
             Prefs::Close();
             std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 8192u);
             WriteBytes(file, bytes.substr(0, bytes.size() / 2));
         }},
        {"a damaged page inside",
         [](const fs::path& file) {
             ASSERT_TRUE(Prefs::Open(file));
             for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
             Prefs::Close();
             std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // With 4096-byte pages this overwrites the whole third page. The file header in the
             // first page stays valid, so the damage shows only when the contents are examined.
             for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             WriteBytes(file, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy moved aside by the previous case; otherwise the check for exactly
        // one such file would fail from the second case on.
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove(entry.path());
        c.make(File());
        const std::string original = ReadBytes(File());

        // Capturing starts after the damaged file is made, so the single expected error comes from
        // this open alone.
        engine::Log::Capture log;
        engine::PrefsOpenResult opened = Prefs::Open(File());
        EXPECT_EQ(opened.status, engine::PrefsOpenResult::Status::MovedAside) << opened.reason;
        std::vector<fs::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(IsCorruptName(moved[0].filename().string())) << moved[0];
        EXPECT_EQ(opened.movedTo, moved[0]);
        EXPECT_EQ(ReadBytes(moved[0]), original);
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(File().string()));
        EXPECT_TRUE(log.Contains(moved[0].string()));

        EXPECT_FALSE(Prefs::HasKey("Money"));
        Prefs::SetInt("Money", 10);
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(File()));
        EXPECT_EQ(Prefs::GetInt("Money"), 10);
        Prefs::Close();
        // Read a second time after the new store was written, closed and reopened: its use must
        // not touch the copy.
        EXPECT_EQ(ReadBytes(moved[0]), original);
    }
}

// The stamp in the name counts whole seconds, and the two opens can fall within the same one. The
// second copy must then get a name of its own rather than replace the first.
TEST_F(PrefsStore, RepeatedDamageNeverOverwritesAnEarlierCopyAndMovesCompanions) {
    Prefs::Close();
    WriteBytes(File(), "first damaged file");
    WriteBytes(File().string() + "-wal", "its log");
    WriteBytes(File().string() + "-shm", "its shared memory");
    ASSERT_TRUE(Prefs::Open(File()));
    Prefs::Close();
    WriteBytes(File(), "second damaged file");
    ASSERT_TRUE(Prefs::Open(File()));
    Prefs::Close();

    std::vector<std::string> contents;
    for (const auto& path : MovedAside()) contents.push_back(ReadBytes(path));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
    for (const auto& path : MovedAside()) {
        if (ReadBytes(path) != "first damaged file") continue;
        // A companion's name is the full new name of its database plus the suffix, including any
        // -N, so SQLite can still pair them.
        EXPECT_TRUE(ReadBytes(path.string() + "-wal") == "its log");
        EXPECT_TRUE(ReadBytes(path.string() + "-shm") == "its shared memory");
    }
}

TEST_F(PrefsStore, AFileHeldByAnotherProcessIsLeftAloneAndTheRunKeepsValuesInMemory) {
    Prefs::SetInt("Money", 300);
    Prefs::Close();
    RawDb other(File());
    // On a WAL file BEGIN EXCLUSIVE alone would still let readers in; the exclusive locking mode
    // shuts them out as well. The update changes no value but makes the transaction a real write.
    other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;");

    engine::Log::Capture log;
    EXPECT_FALSE(Prefs::Open(File()));
    // A locked file is not a damaged one: moving it would take a healthy store away from the
    // program using it.
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(Prefs::CurrentPath().empty());
    Prefs::SetInt("Money", 5);
    EXPECT_EQ(Prefs::GetInt("Money"), 5);
    other.Exec("COMMIT");
}

TEST(PrefsMemory, UseBeforeOpenKeepsValuesInMemoryWithAWarning) {
    // This test has no fixture, so it closes whatever an earlier test may have left open in the
    // process-wide store.
    Prefs::Close();
    engine::Log::Capture log;
    Prefs::SetInt("x", 3);
    EXPECT_EQ(Prefs::GetInt("x"), 3);
    // Both the write and the read come before any Open, yet one warning is expected: the first use
    // sets up the store in memory, and the second finds it open.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_TRUE(Prefs::CurrentPath().empty());
    // Starts an empty store in memory, so the x written before is gone.
    Prefs::OpenInMemory();
    EXPECT_FALSE(Prefs::HasKey("x"));
    Prefs::Close();
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvOverride {
public:
    // A null value clears the variable, which is not the same as setting it to an empty string.
    // The old value is saved first, since afterwards it could no longer be read.
    void Set(const char* name, const char* value) {
        Remember(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    void Remember(const char* name) {
        const char* old = getenv(name);
        // The text is copied because the pointer from getenv may stop being valid once the
        // environment changes. nullopt records that the variable was unset, so the destructor
        // removes it again.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataDirectory, ResolvesInOrderOfPrecedenceAndCreatesTheFolder) {
    TempFolder root;
    struct Case {
        const char* name;
        std::optional<fs::path> commandLine;
        std::optional<std::string> camberDataDir;  // nullopt = unset
        std::optional<std::string> xdgDataHome;
        fs::path expected;
    };
    const fs::path home = root / "home";
    const std::string env = (root / "env").string(), xdg = (root / "xdg").string();
    // Each row drops or spoils a stronger source to show which one comes next. CAMBER_DATA_DIR is
    // used as it stands, while XDG_DATA_HOME gets "camber" appended.
    const Case cases[] = {
        {"command line wins", root / "cli", env, xdg, root / "cli"},
        {"environment next", std::nullopt, env, xdg, root / "env"},
        {"empty command line is unset", fs::path(), env, std::nullopt, root / "env"},
        {"XDG data home", std::nullopt, std::nullopt, xdg, root / "xdg" / "camber"},
        {"empty variables are unset", std::nullopt, "", "", home / ".local/share/camber"},
        {"relative XDG is ignored", std::nullopt, std::nullopt, "relative/dir", home / ".local/share/camber"},
        {"home fallback", std::nullopt, std::nullopt, std::nullopt, home / ".local/share/camber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the environment is restored after each case and none sees
        // the settings of the one before.
        EnvOverride override;
        // HOME points into the temporary folder, so the fallback cases create their folders there
        // and not in the real home of whoever runs the tests.
        override.Set("HOME", home.c_str());
        override.Set("CAMBER_DATA_DIR", c.camberDataDir ? c.camberDataDir->c_str() : nullptr);
        override.Set("XDG_DATA_HOME", c.xdgDataHome ? c.xdgDataHome->c_str() : nullptr);
        fs::path resolved = engine::DataDirectory::Resolve(c.commandLine);
        EXPECT_EQ(resolved, c.expected);
        EXPECT_TRUE(fs::is_directory(resolved));
    }
}

TEST(DataDirectory, RelativeCommandLineFolderBecomesAbsolute) {
    TempFolder root;
    auto previous = fs::current_path();
    fs::current_path(root.Path());
    fs::path resolved = engine::DataDirectory::Resolve(fs::path("saves"));
    // The working directory belongs to the whole process, so it is put back before the checks.
    // They then also show that the result no longer depends on it.
    fs::current_path(previous);
    EXPECT_EQ(resolved, root / "saves");
    EXPECT_TRUE(fs::is_directory(root / "saves"));
}

}  // namespace
