#pragma once
// The device's preferences store: integer, float and text values under text keys, kept in one
// SQLite file (`prefs.sqlite3` in the data folder). Every write is committed at once, so a value
// that was set survives a crash of the game. Errors never throw: a failed write is logged and
// the store keeps its previous value; a file that is not a readable store is moved aside and a
// fresh store started, so the game always has somewhere to keep progress.
//
// Table (read by other tools too):
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)
// kind 0 = 32-bit integer, 1 = 32-bit float (stored as REAL), 2 = text.
//
// A key holds one value of one kind: writing another kind replaces it, and reading a key as a
// kind it does not hold gives the caller's default.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class PrefKind : int { Integer = 0, Float = 1, Text = 2 };

class Prefs {
public:
    Prefs() = delete;

    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    // Opens (or creates) the store file and makes it current, closing the previous store.
    // Returns false when no file could be used; the store then lives in memory for this run
    // (logged), so the game still runs.
    static bool Open(const std::filesystem::path& file);
    // Opens `prefs.sqlite3` in the folder (usually DataDirectory::Resolve's).
    static bool OpenInDataDirectory(const std::filesystem::path& dataDirectory);
    // A store that lives only as long as it is open (tests, tools).
    static void OpenInMemory();
    static void Close();
    static bool IsOpen();
    // The file of the current store; empty while the store is in memory or none is open.
    static std::filesystem::path CurrentPath();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace engine
