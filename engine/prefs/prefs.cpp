#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* LOG = "prefs";

constexpr const char* SCHEMA =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)";

// Milliseconds a statement waits for another process that holds the file (a second copy of the
// game, a tool reading the table) before it reports the file as busy.
constexpr int BUSY_TIMEOUT_MS = 2000;

// sqlite3_bind_text with a null pointer binds SQL NULL; an empty view may have one.
const char* TextData(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }

// How a file that failed to open should be treated.
enum class OpenFailure {
    None,
    Suspect,  // SQLite says it is not a database or is corrupt: check it before moving it aside
    Refused,  // anything else (disk full, permissions, busy, another program's database): leave it
};

OpenFailure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
            return OpenFailure::None;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenFailure::Suspect;
        default:
            return OpenFailure::Refused;
    }
}

// SQLite's message with the system's, when the error came from the operating system.
std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int systemError = db ? sqlite3_system_errno(db) : 0;
    if (systemError != 0 && ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN ||
                             (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_PERM)) {
        text += " (";
        text += std::strerror(systemError);
        text += ")";
    }
    return text;
}

// A prepared statement that is reset and cleared whenever a use of it ends.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    sqlite3_stmt* Get() const { return stmt_; }

    // Binds the key as parameter 1 and resets the statement when the use goes out of scope.
    class Use {
    public:
        Use(Statement& s, std::string_view key) : stmt_(s.stmt_) {
            sqlite3_bind_text64(stmt_, 1, TextData(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        ~Use() {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        sqlite3_stmt* operator->() const { return stmt_; }
        sqlite3_stmt* Get() const { return stmt_; }

    private:
        sqlite3_stmt* stmt_;
    };

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement of one or more rows and returns the first column of the first row as text.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    std::optional<std::string> result;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = std::string(text ? reinterpret_cast<const char*>(text) : "",
                             static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return result;
}

// True when the file's prefs table has exactly the columns the game writes.
bool PrefsTableMatches(sqlite3* db, int& rc) {
    struct Column {
        const char* name;
        const char* type;
        bool primaryKey;
    };
    static constexpr Column expected[] = {
        {"key", "TEXT", true}, {"kind", "INTEGER", false}, {"value", "", false}};
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", -1, &stmt,
                            nullptr);
    if (rc != SQLITE_OK) return false;
    size_t count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (count >= std::size(expected)) {
            matches = false;
            ++count;
            continue;
        }
        const Column& want = expected[count++];
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        auto type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        bool notNull = sqlite3_column_int(stmt, 2) != 0;
        bool primaryKey = sqlite3_column_int(stmt, 3) != 0;
        if (name == nullptr || sqlite3_stricmp(name, want.name) != 0 || sqlite3_stricmp(type ? type : "", want.type) != 0 ||
            !notNull || primaryKey != want.primaryKey) {
            matches = false;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    return matches && count == std::size(expected);
}

std::vector<std::function<void()>>& BeginHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

Prefs::WriteFailureHandler& FailureHandler() {
    static Prefs::WriteFailureHandler handler;
    return handler;
}

class Store {
public:
    Store(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() {
        if (depth_ > 0) {
            // Closing in the middle of a change: none of it is kept.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            depth_ = 0;
            RunAfterTransaction(false);
        }
        // Statements first: a connection with live statements does not close.
        read_.reset();
        write_.reset();
        has_.reset();
        delete_.reset();
        deleteAll_.reset();
        if (sqlite3_close(db_) != SQLITE_OK) {
            Log::ErrorFormat(LOG, "Cannot close the preferences store {0}: {1}", Where(), sqlite3_errmsg(db_));
        }
    }

    const std::filesystem::path& File() const { return file_; }

    int PrepareStatements() {
        read_ = std::make_unique<Statement>();
        write_ = std::make_unique<Statement>();
        has_ = std::make_unique<Statement>();
        delete_ = std::make_unique<Statement>();
        deleteAll_ = std::make_unique<Statement>();
        int rc = read_->Prepare(db_, "SELECT kind, value FROM prefs WHERE key = ?1");
        if (rc == SQLITE_OK)
            rc = write_->Prepare(db_,
                                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (rc == SQLITE_OK) rc = has_->Prepare(db_, "SELECT 1 FROM prefs WHERE key = ?1");
        if (rc == SQLITE_OK) rc = delete_->Prepare(db_, "DELETE FROM prefs WHERE key = ?1");
        if (rc == SQLITE_OK) rc = deleteAll_->Prepare(db_, "DELETE FROM prefs");
        return rc;
    }

    int32_t GetInt(std::string_view key, int32_t defaultValue) {
        Statement::Use use(*read_, key);
        if (!FindRow(use, key, PrefKind::Integer)) return defaultValue;
        if (sqlite3_column_type(use.Get(), 1) != SQLITE_INTEGER) return defaultValue;
        sqlite3_int64 value = sqlite3_column_int64(use.Get(), 1);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return defaultValue;
        return static_cast<int32_t>(value);
    }

    float GetFloat(std::string_view key, float defaultValue) {
        Statement::Use use(*read_, key);
        if (!FindRow(use, key, PrefKind::Float)) return defaultValue;
        int type = sqlite3_column_type(use.Get(), 1);
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return defaultValue;
        // Every float is exactly a double, so float -> REAL -> float is bit-exact.
        return static_cast<float>(sqlite3_column_double(use.Get(), 1));
    }

    std::string GetString(std::string_view key, std::string_view defaultValue) {
        Statement::Use use(*read_, key);
        if (!FindRow(use, key, PrefKind::Text) || sqlite3_column_type(use.Get(), 1) != SQLITE_TEXT)
            return std::string(defaultValue);
        const unsigned char* text = sqlite3_column_text(use.Get(), 1);
        return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(use.Get(), 1)));
    }

    bool SetInt(std::string_view key, int32_t value) {
        if (!WriteAllowed(key)) return false;
        Statement::Use use(*write_, key);
        sqlite3_bind_int(use.Get(), 2, static_cast<int>(PrefKind::Integer));
        sqlite3_bind_int64(use.Get(), 3, value);
        return Finish(use, key);
    }

    bool SetFloat(std::string_view key, float value) {
        if (std::isnan(value)) {
            // SQLite turns NaN into NULL, which the table cannot hold: keep the previous value.
            Log::ErrorFormat(LOG, "Cannot store NaN under key {0}; the previous value is kept", std::string(key));
            return false;
        }
        if (!WriteAllowed(key)) return false;
        Statement::Use use(*write_, key);
        sqlite3_bind_int(use.Get(), 2, static_cast<int>(PrefKind::Float));
        sqlite3_bind_double(use.Get(), 3, static_cast<double>(value));
        return Finish(use, key);
    }

    bool SetString(std::string_view key, std::string_view value) {
        if (!WriteAllowed(key)) return false;
        Statement::Use use(*write_, key);
        sqlite3_bind_int(use.Get(), 2, static_cast<int>(PrefKind::Text));
        sqlite3_bind_text64(use.Get(), 3, TextData(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        return Finish(use, key);
    }

    bool HasKey(std::string_view key) {
        Statement::Use use(*has_, key);
        int rc = sqlite3_step(use.Get());
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) ReportReadError(key);
        return false;
    }

    bool DeleteKey(std::string_view key) {
        if (!WriteAllowed(key)) return false;
        Statement::Use use(*delete_, key);
        return Finish(use, key);
    }

    bool DeleteAll() {
        if (!WriteAllowed({})) return false;
        sqlite3_stmt* stmt = deleteAll_->Get();
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) return WriteFailed({}, rc);
        WriteSucceeded();
        return true;
    }

    // ---- transactions ----

    void BeginScope() {
        if (depth_++ > 0) return;
        failed_ = false;
        for (auto& hook : BeginHooks()) hook();
        // IMMEDIATE takes the write lock now, so no other process can slip a change in between
        // and the commit cannot fail for being busy.
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            WriteFailed({}, rc);
            failed_ = true;
        }
    }

    bool EndScope(bool commit) {
        if (depth_ == 0) return false;  // the store this scope began on has been closed
        if (!commit) failed_ = true;
        if (--depth_ > 0) return !failed_;
        bool committed = false;
        if (!failed_) {
            int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                committed = true;
                WriteSucceeded();
            } else {
                WriteFailed({}, rc);
            }
        }
        // SQLite may already have rolled back by itself after a failed write (a full disk).
        if (!committed && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        failed_ = false;
        RunAfterTransaction(committed);
        return committed;
    }

    bool InTransaction() const { return depth_ > 0; }

    void AfterTransaction(std::function<void(bool)> done) {
        if (depth_ == 0) {
            done(true);
            return;
        }
        afterTransaction_.push_back(std::move(done));
    }

private:
    std::string Where() const { return file_.empty() ? std::string("the in-memory store") : file_.string(); }

    // Steps the read statement; true when the key holds a value of the wanted kind.
    bool FindRow(Statement::Use& use, std::string_view key, PrefKind kind) {
        int rc = sqlite3_step(use.Get());
        if (rc == SQLITE_ROW) return sqlite3_column_int(use.Get(), 0) == static_cast<int>(kind);
        if (rc != SQLITE_DONE) ReportReadError(key);
        return false;
    }

    void ReportReadError(std::string_view key) {
        Log::ErrorFormat(LOG, "Cannot read key {0} from {1}: {2}", std::string(key), Where(), sqlite3_errmsg(db_));
    }

    // Inside a transaction that has already failed nothing more is written: SQLite may have
    // rolled it back already, and a write now would commit on its own, half a change. The
    // failure that ended it has been reported; these writes are part of it.
    bool WriteAllowed(std::string_view) const { return depth_ == 0 || !failed_; }

    // Runs a write; outside a transaction autocommit makes it durable before this returns.
    bool Finish(Statement::Use& use, std::string_view key) {
        int rc = sqlite3_step(use.Get());
        if (rc != SQLITE_DONE) return WriteFailed(key, rc);
        WriteSucceeded();
        return true;
    }

    bool WriteFailed(std::string_view key, int rc) {
        if (depth_ > 0) failed_ = true;
        std::string reason = Describe(db_, rc);
        if (!failing_) {
            // Once per spell of failures: a full disk fails every write until space is freed.
            failing_ = true;
            if (key.empty())
                Log::ErrorFormat(LOG, "Cannot write to {0}: {1}", Where(), reason);
            else
                Log::ErrorFormat(LOG, "Cannot write key {0} to {1}: {2}", std::string(key), Where(), reason);
        }
        Report(PrefsWriteFailure{std::string(key), std::move(reason), (rc & 0xff) == SQLITE_FULL});
        return false;
    }

    void WriteSucceeded() {
        // Inside a transaction only the commit says that the change is stored.
        if (depth_ == 0) failing_ = false;
    }

    static void Report(const PrefsWriteFailure& failure) {
        if (auto handler = FailureHandler()) handler(failure);
    }

    void RunAfterTransaction(bool committed) {
        auto callbacks = std::move(afterTransaction_);
        afterTransaction_.clear();
        for (auto& done : callbacks) done(committed);
    }

    sqlite3* db_;
    std::filesystem::path file_;
    std::unique_ptr<Statement> read_, write_, has_, delete_, deleteAll_;
    int depth_ = 0;        // open transaction scopes
    bool failed_ = false;  // the open transaction will roll back
    bool failing_ = false; // the last write failed (logged; the next failures are not)
    std::vector<std::function<void(bool)>> afterTransaction_;
};

std::unique_ptr<Store>& Current() {
    static std::unique_ptr<Store> store;
    return store;
}

struct OpenAttempt {
    std::unique_ptr<Store> store;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

// A file that is there, is not empty and does not start with SQLite's header. Checked before
// SQLite opens it for writing, because opening a file that has a -wal companion rebuilds the
// -shm index beside it; such a file goes straight to the damage check, which reads it without
// touching its companions.
bool LacksDatabaseHeader(const std::filesystem::path& file) {
    static constexpr char HEADER[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) == 0 || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;  // unreadable is not damaged: the open reports it
    char start[sizeof HEADER] = {};
    in.read(start, sizeof start);
    if (!in) return in.gcount() > 0 || in.eof();  // shorter than the header
    return std::memcmp(start, HEADER, sizeof HEADER) != 0;
}

const char* VfsName(std::string_view vfs, std::string& storage) {
    if (vfs.empty()) return nullptr;
    storage = std::string(vfs);
    return storage.c_str();
}

// The file's name as a "file:" URI, with the characters that URIs give a meaning escaped.
std::string FileUri(const std::filesystem::path& file) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// Reads the whole file as it lies on disk, without writing anything or opening its companions,
// and says whether SQLite finds it damaged: not a database, or a failed integrity check.
// nullopt when the check itself could not run (the file then counts as not shown damaged).
std::optional<std::string> ConfirmDamage(const std::filesystem::path& file, std::string_view vfs, std::string& why) {
    std::string vfsStorage;
    sqlite3* db = nullptr;
    std::string uri = FileUri(file) + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             VfsName(vfs, vfsStorage));
    std::optional<std::string> damage;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        auto check = QueryText(db, "PRAGMA integrity_check", rc);
        if (rc == SQLITE_OK) {
            if (check.value_or("") != "ok") damage = "integrity check: " + check.value_or("");
        } else if (Classify(rc) == OpenFailure::Suspect) {
            damage = sqlite3_errmsg(db);
        }
    }
    if (!damage && rc != SQLITE_OK) why = Describe(db, rc);
    sqlite3_close(db);
    return damage;
}

// Opens the file and checks that it is a preferences store (or an empty file to start one in).
OpenAttempt TryOpen(const std::filesystem::path& file, std::string_view vfs) {
    OpenAttempt attempt;
    if (LacksDatabaseHeader(file)) {
        attempt.failure = OpenFailure::Suspect;
        attempt.reason = "file is not a database";
        return attempt;
    }
    std::string vfsStorage;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             VfsName(vfs, vfsStorage));
    auto fail = [&](OpenFailure failure, std::string reason) {
        attempt.failure = failure;
        attempt.reason = std::move(reason);
        attempt.store.reset();
        return std::move(attempt);
    };
    if (rc != SQLITE_OK) {
        std::string reason = Describe(db, rc);
        sqlite3_close(db);
        return fail(Classify(rc), reason);
    }
    // From here the store owns the connection and closes it on every path.
    attempt.store = std::make_unique<Store>(db, file);
    auto failWith = [&](int code) { return fail(Classify(code), Describe(db, code)); };
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // While the file is being checked, closing must not fold a companion WAL into it: a file
    // that turns out to be unreadable is moved aside exactly as the player had it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
        // SQLite opens a file it may not write (another user's, a read-only one) for reading.
        return fail(OpenFailure::Refused, "this user may not write the file (its owner or its permissions forbid it)");
    }

    auto objects = QueryText(db, "SELECT count(*) FROM sqlite_master", rc);
    if (rc != SQLITE_OK) return failWith(rc);
    bool fresh = objects.value_or("0") == "0";
    if (!fresh) {
        // Other objects beside a well-formed prefs table (an index a tool added) are tolerated;
        // a file without that table is some other database and is not ours to change.
        bool matches = PrefsTableMatches(db, rc);
        if (rc != SQLITE_OK) return failWith(rc);
        if (!matches)
            return fail(OpenFailure::Refused, "it is some other database: it has no prefs table of the expected columns");
        auto check = QueryText(db, "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return failWith(rc);
        if (check.value_or("") != "ok") return fail(OpenFailure::Suspect, "integrity check: " + check.value_or(""));
    }

    // WAL: a write appends to the log and never rewrites the database in place, so a crash in
    // the middle of a write leaves the last committed state readable. synchronous=FULL syncs the
    // log on every commit: a value set just before the device loses power (a phone whose battery
    // runs flat) is still there. NORMAL would only survive a crash of the game itself; writes
    // happen on player actions, not per frame, so the extra sync is not felt.
    auto mode = QueryText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return failWith(rc);
    if (mode.value_or("") != "wal") {
        Log::WarningFormat(LOG, "The preferences store {0} runs in journal mode {1} instead of WAL", file.string(),
                           mode.value_or(""));
    }
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) rc = sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    rc = attempt.store->PrepareStatements();
    if (rc != SQLITE_OK) return failWith(rc);
    return attempt;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// Renames the file and its -wal/-shm companions to `<file>.corrupt-<UTC stamp>[-N]`, keeping
// SQLite's companion names so the moved store still opens with its log. Never deletes or
// overwrites: a name that is taken gets the next counter.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    for (int counter = 1; Exists(target) || Exists(target.string() + "-wal") || Exists(target.string() + "-shm");
         ++counter) {
        target = base + "-" + std::to_string(counter);
    }
    std::error_code code;
    std::filesystem::rename(file, target, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::path from = file.string() + companion;
        if (!Exists(from)) continue;
        std::filesystem::rename(from, target.string() + companion, code);
        if (code) {
            // A log left beside a fresh store could be replayed into it: give up on the file.
            error = "cannot move " + from.string() + ": " + code.message();
            return std::nullopt;
        }
    }
    return target;
}

std::unique_ptr<Store> OpenMemoryStore() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto store = std::make_unique<Store>(db, std::filesystem::path());
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = store->PrepareStatements();
    if (rc != SQLITE_OK) {
        // Only out of memory gets here; nothing sensible is left to do.
        Log::ErrorFormat(LOG, "Cannot create an in-memory preferences store: {0}", sqlite3_errstr(rc));
        std::abort();
    }
    return store;
}

Store& Active() {
    auto& store = Current();
    if (!store) {
        Log::Warning(LOG, "The preferences store was used before one was opened; values are kept in memory only");
        store = OpenMemoryStore();
    }
    return *store;
}

PrefsOpenResult Refuse(const std::filesystem::path& file, std::string reason) {
    Log::ErrorFormat(LOG, "Cannot open the preferences file {0}: {1}; the file is left as it is", file.string(),
                     reason);
    return PrefsOpenResult{PrefsOpenResult::Status::Failed, file, {}, std::move(reason)};
}

}  // namespace

PrefsOpenResult Prefs::Open(const std::filesystem::path& file, std::string_view vfs) {
    Current().reset();
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);

    OpenAttempt attempt = TryOpen(file, vfs);
    if (attempt.failure == OpenFailure::None) {
        Current() = std::move(attempt.store);
        return PrefsOpenResult{PrefsOpenResult::Status::Opened, file, {}, {}};
    }
    if (attempt.failure == OpenFailure::Refused) return Refuse(file, attempt.reason);

    // SQLite calls it damaged; a full read of the file must say so too before it is moved.
    std::string checkError;
    std::optional<std::string> damage = ConfirmDamage(file, vfs, checkError);
    if (!damage) {
        return Refuse(file, attempt.reason + (checkError.empty() ? std::string("; a full check found no damage")
                                                                 : "; the file could not be checked: " + checkError));
    }
    std::string moveError;
    std::optional<std::filesystem::path> moved = MoveAside(file, moveError);
    if (!moved) return Refuse(file, attempt.reason + "; it is damaged and cannot be moved aside: " + moveError);
    Log::ErrorFormat(LOG, "Cannot read the preferences file {0} ({1}); moved it aside as {2} and started a fresh store",
                     file.string(), *damage, moved->string());
    attempt = TryOpen(file, vfs);
    if (attempt.failure != OpenFailure::None) return Refuse(file, attempt.reason);
    Current() = std::move(attempt.store);
    return PrefsOpenResult{PrefsOpenResult::Status::MovedAside, file, *moved, *damage};
}

PrefsOpenResult Prefs::OpenInDataDirectory(const std::filesystem::path& dataDirectory) {
    return Open(dataDirectory / FILE_NAME);
}

void Prefs::OpenInMemory() {
    Current().reset();
    Current() = OpenMemoryStore();
}

void Prefs::Close() { Current().reset(); }

bool Prefs::IsOpen() { return Current() != nullptr; }

std::filesystem::path Prefs::CurrentPath() { return Current() ? Current()->File() : std::filesystem::path(); }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) { return Active().GetInt(key, defaultValue); }
bool Prefs::SetInt(std::string_view key, int32_t value) { return Active().SetInt(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Active().GetFloat(key, defaultValue); }
bool Prefs::SetFloat(std::string_view key, float value) { return Active().SetFloat(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Active().GetString(key, defaultValue);
}
bool Prefs::SetString(std::string_view key, std::string_view value) { return Active().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Active().HasKey(key); }
bool Prefs::DeleteKey(std::string_view key) { return Active().DeleteKey(key); }
bool Prefs::DeleteAll() { return Active().DeleteAll(); }

bool Prefs::InTransaction() { return Current() && Current()->InTransaction(); }

void Prefs::AfterTransaction(std::function<void(bool committed)> done) {
    if (!Current()) {
        done(true);
        return;
    }
    Current()->AfterTransaction(std::move(done));
}

void Prefs::OnTransactionBegin(std::function<void()> begin) { BeginHooks().push_back(std::move(begin)); }

void Prefs::SetWriteFailureHandler(WriteFailureHandler handler) { FailureHandler() = std::move(handler); }

PrefsTransaction::PrefsTransaction() { Active().BeginScope(); }

PrefsTransaction::~PrefsTransaction() {
    if (!ended_) Commit();
}

bool PrefsTransaction::Commit() {
    if (ended_) return false;
    ended_ = true;
    return Current() ? Current()->EndScope(true) : false;
}

void PrefsTransaction::Rollback() {
    if (ended_) return;
    ended_ = true;
    if (Current()) Current()->EndScope(false);
}

}  // namespace engine
