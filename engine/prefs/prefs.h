#pragma once
// The device's preferences store: integer, float and text values under text keys, kept in one
// SQLite file (`prefs.sqlite3` in the data folder). Every write outside a transaction is
// committed at once, so a value that was set survives a crash of the game. Errors never throw.
//
// Opening: a file that SQLite reports as not a database or as corrupt, and that a full integrity
// check of the file as it lies on disk confirms as damaged, is moved aside (with its -wal and
// -shm companions) as `<file>.corrupt-<UTC time>` and a fresh store is started. Any other
// failure (a full disk, a file of another user, a read-only folder, a file held by another
// process, some other program's database) leaves the file exactly as it is: Open reports why,
// and no store is open, so nothing this run does can overwrite the player's progress. The game
// tells the player why and where, and stops.
//
// Writing: every Set, Delete and DeleteAll says whether it was stored. A failed write keeps the
// previous value, is logged once (again only after a write has succeeded since), and is reported
// to the write-failure handler, which the game uses to show a notice.
//
// Transactions: a change of several entries (the consent answer, a purchase, a race end, a
// tuning apply) is written in one PrefsTransaction, so a crash or a kill at any point leaves
// either all of it or none of it:
//
//   {
//       engine::PrefsTransaction change;          // opens one, or joins the one already open
//       PlayerMoneyNew::AddToStoredMoney(-price);  // writes inside it
//       car.SetAvailable(true);                    // GameData::Save takes part too
//   }                                              // commits here (or call change.Commit())
//
// Scopes nest: an inner scope joins the outermost one, and only the outermost scope's end
// commits. When any write inside fails, or any scope calls Rollback(), the outermost end rolls
// everything back and Commit() answers false. Reads inside a transaction see its own writes.
// Prefs::AfterTransaction lets a layer above (the game data facade) learn whether what it wrote
// inside was committed.
//
// Table (read by other tools too):
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)
// kind 0 = 32-bit integer, 1 = 32-bit float (stored as REAL), 2 = text.
//
// A key holds one value of one kind: writing another kind replaces it, and reading a key as a
// kind it does not hold gives the caller's default.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class PrefKind : int { Integer = 0, Float = 1, Text = 2 };

// What Open did with the file.
struct PrefsOpenResult {
    enum class Status {
        Opened,      // the file (or a new one) is the current store
        MovedAside,  // the file was damaged: it is kept as movedTo and a fresh store is current
        Failed,      // the file is left untouched and no store is open
    };
    Status status = Status::Failed;
    std::filesystem::path file;
    std::filesystem::path movedTo;  // set when MovedAside
    std::string reason;             // why it failed or was moved aside

    explicit operator bool() const { return status != Status::Failed; }
};

// Why a write was not stored.
struct PrefsWriteFailure {
    std::string key;     // the entry, or empty for a commit or a delete of all entries
    std::string reason;  // SQLite's message
    bool diskFull = false;
};

class Prefs {
public:
    Prefs() = delete;

    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    // Opens (or creates) the store file and makes it current, closing the previous store (see
    // the top of this file for what happens to a file that cannot be used). `vfs` names a
    // registered SQLite VFS to reach the file through (tests inject faults that way); empty
    // for the system's.
    static PrefsOpenResult Open(const std::filesystem::path& file, std::string_view vfs = {});
    // Opens `prefs.sqlite3` in the folder (usually DataDirectory::Resolve's).
    static PrefsOpenResult OpenInDataDirectory(const std::filesystem::path& dataDirectory);
    // A store that lives only as long as it is open (tests, tools).
    static void OpenInMemory();
    // Closes the store; an open transaction is rolled back.
    static void Close();
    static bool IsOpen();
    // The file of the current store; empty while the store is in memory or none is open.
    static std::filesystem::path CurrentPath();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static bool SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    static bool InTransaction();
    // Runs `done(committed)` when the outermost open transaction ends, or at once with true
    // when none is open.
    static void AfterTransaction(std::function<void(bool committed)> done);

    // Runs `begin` whenever an outermost transaction begins (a layer that keeps state in memory
    // takes a copy to put back if the change is rolled back). For the whole process.
    static void OnTransactionBegin(std::function<void()> begin);

    // Called on every write that was not stored (after it was logged); empty to clear.
    using WriteFailureHandler = std::function<void(const PrefsWriteFailure&)>;
    static void SetWriteFailureHandler(WriteFailureHandler handler);
};

// One scope of a transaction on the current store. See the top of this file.
class PrefsTransaction {
public:
    PrefsTransaction();
    // Commits when neither Commit nor Rollback was called.
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    // Ends this scope. The outermost scope commits: true when every write inside was stored and
    // the commit was durable; otherwise everything is rolled back and the answer is false. An
    // inner scope answers whether everything so far has gone well; the outcome is the outer's.
    bool Commit();
    // Ends this scope and makes the whole transaction roll back at its outermost end.
    void Rollback();

private:
    bool ended_ = false;
};

}  // namespace engine
