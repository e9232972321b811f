#pragma once
// The player's saved progress: a main store (preference entry "Save") through which the game's
// rules keep their values, and an upgrade store ("Save_u"). Both are loaded from the
// preferences store once per process; a change is durable once Save (or SaveUpgrade) has
// written its store back.
//
// Every operation loads the stores first if Init has not run yet. Working on an empty store
// instead would let a Save before Init replace the player's saved progress with nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json.h"
#include "game/data/data.h"

class GameData {
public:
    GameData() = delete;

    // Set once Init has loaded both stores; a simulated relaunch clears it.
    static inline bool Initializated = false;

    // Loads both stores (once per process). An entry whose text is not a store text is logged
    // and copied unchanged to "<entry>.corrupt" before that store starts empty. When that copy
    // cannot be written, the entry's text is the only copy: saving that store is refused (and
    // the copy tried again at each save) until it has been kept.
    static void Init();
    // Write the store to its entry; false when it was not stored (a full disk, a refused save
    // as above). A failed save leaves the entry as it was and the change in memory, so the next
    // save writes it again. Inside a PrefsTransaction the save is part of that change: true
    // means written so far. When the change is rolled back, both stores return in memory to
    // what they held when it began (a car unlocked in memory whose price was not stored is
    // locked again), and it counts as a failed save.
    static bool Save();
    static bool SaveUpgrade();
    // True while the last save of the main store failed (or its transaction was rolled back)
    // and no save has succeeded since.
    static bool LastSaveFailed();

    static bool HasKey(std::string_view key);
    // Memory only until Save.
    static void SetInt(std::string_view key, int32_t value);
    static void SetLong(std::string_view key, int64_t value);
    static void SetString(std::string_view key, std::string value);
    static void SetFloat(std::string_view key, float value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    // nullopt means "no text": pass it as the default to tell an absent key from an empty text.
    static std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    // Empties both stores in memory; the preference entries keep their text until the next save.
    static void DeleteAll();

    // Id of the chosen car; nullopt until the garage first chooses one.
    static std::optional<std::string> ChosenCar();
    // Sets the chosen car and saves the main store at once (with every other unsaved change).
    static void SetChosenCar(std::string value);

    // Stores the array as {"array":[...]} text under the key. Does not save.
    template <class T>
    static void SetArray(std::string_view key, const std::vector<T>& array) {
        Zu::Data::SerializableArray<T> wrapped(array);
        MainStore().SetString(key, engine::Json::Write(wrapped));
    }

    // The array stored under the key, or the default when the key is absent or its text does
    // not read as an array record.
    template <class T>
    static std::vector<T> GetArray(std::string_view key, std::vector<T> defaultValue) {
        std::optional<std::string> text = MainStore().GetString(key, std::nullopt);
        if (!text) return defaultValue;
        auto result = engine::Json::Read<Zu::Data::SerializableArray<T>>(*text);
        if (!result.ok() || !result.record) return defaultValue;
        return std::move(result.record->array);
    }

    // The store's text through its lists (ReadDictionary, then the record serializer), which it
    // leaves filled. Save writes the same text from the store's cached entries (Data::WriteJson).
    static std::string WriteStore(Zu::Data::Data& store);
    // Reads a store text; nullopt with the reason when the text is not a store text. An empty
    // text is an empty store.
    static std::optional<Zu::Data::Data> ReadStore(std::string_view text, std::string* error = nullptr);

private:
    static Zu::Data::Data& MainStore();
};
