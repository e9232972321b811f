#include "game/data/game_data.h"

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/prefs/prefs.h"
#include "game/data/string_constants.h"

namespace {

// A loaded store and whether the text it last wrote is still its text. A save of a store that
// has not changed since its last write stores that text again; after a change the text is
// assembled from the entries' cached pair objects, of which only the changed ones are written
// anew. The store keeps the text, and it goes to the preferences from there without a copy.
// Saving skips the store's lists (nothing reads a loaded store's lists).
struct LoadedStore {
    Zu::Data::Data data;
    std::optional<uint64_t> writtenRevision;

    const std::string& Text() {
        if (writtenRevision == data.Revision()) return data.LastJson();
        writtenRevision = data.Revision();
        return data.WriteJson();
    }
};

LoadedStore& Main() {
    static LoadedStore store;
    return store;
}
LoadedStore& Upgrade() {
    static LoadedStore store;
    return store;
}
Zu::Data::Data& MainData() { return Main().data; }
Zu::Data::Data& UpgradeData() { return Upgrade().data; }

// A new launch forgets the loaded stores; the preference entries stay.
const engine::ProcessState::Registration relaunch{[] {
    GameData::Initializated = false;
    Main() = LoadedStore();
    Upgrade() = LoadedStore();
}};

// Keeps an unreadable entry's text under "<entry>.corrupt" before anything can overwrite it.
// A name already holding another text is not overwritten: the next free "<entry>.corrupt-N"
// is used, so an earlier copy survives a second failure.
std::string KeepCorruptText(const std::string& entry, const std::string& text) {
    std::string name = entry + ".corrupt";
    for (int counter = 2; engine::Prefs::HasKey(name); ++counter) {
        if (engine::Prefs::GetString(name) == text) return name;
        name = entry + ".corrupt-" + std::to_string(counter);
    }
    engine::Prefs::SetString(name, text);
    return name;
}

Zu::Data::Data LoadStore(const std::string& entry) {
    std::string text = engine::Prefs::GetString(entry, "");
    if (text.empty()) return Zu::Data::Data();
    std::string error;
    std::optional<Zu::Data::Data> store = GameData::ReadStore(text, &error);
    if (store) return std::move(*store);
    std::string kept = KeepCorruptText(entry, text);
    engine::Log::ErrorFormat("GameData", "Cannot read the saved entry {0} ({1}); its text is kept as {2} and the store starts empty",
                             entry, error, kept);
    return Zu::Data::Data();
}

}  // namespace

std::string GameData::WriteStore(Zu::Data::Data& store) {
    store.ReadDictionary();
    return engine::Json::Write(store);
}

std::optional<Zu::Data::Data> GameData::ReadStore(std::string_view text, std::string* error) {
    auto result = engine::Json::Read<Zu::Data::Data>(text);
    if (!result.ok()) {
        if (error) *error = result.error;
        return std::nullopt;
    }
    if (!result.record) {
        // Empty (or blank) text: no record, which is an empty store.
        return Zu::Data::Data();
    }
    result.record->WriteDictionary();
    return std::move(*result.record);
}

void GameData::Init() {
    if (Initializated) return;
    Main() = LoadedStore{LoadStore(StringConstants::Data::Save), std::nullopt};
    Upgrade() = LoadedStore{LoadStore(StringConstants::Data::SaveUpgrade), std::nullopt};
    Initializated = true;
}

Zu::Data::Data& GameData::MainStore() {
    Init();
    return MainData();
}

void GameData::Save() {
    Init();
    engine::Prefs::SetString(StringConstants::Data::Save, Main().Text());
}

void GameData::SaveUpgrade() {
    Init();
    engine::Prefs::SetString(StringConstants::Data::SaveUpgrade, Upgrade().Text());
}

bool GameData::HasKey(std::string_view key) { return MainStore().HasKey(key); }
void GameData::SetInt(std::string_view key, int32_t value) { MainStore().SetInt(key, value); }
void GameData::SetLong(std::string_view key, int64_t value) { MainStore().SetLong(key, value); }
void GameData::SetString(std::string_view key, std::string value) { MainStore().SetString(key, std::move(value)); }
void GameData::SetFloat(std::string_view key, float value) { MainStore().SetFloat(key, value); }
int32_t GameData::GetInt(std::string_view key, int32_t defaultValue) { return MainStore().GetInt(key, defaultValue); }
int64_t GameData::GetLong(std::string_view key, int64_t defaultValue) { return MainStore().GetLong(key, defaultValue); }
std::optional<std::string> GameData::GetString(std::string_view key, std::optional<std::string> defaultValue) {
    return MainStore().GetString(key, std::move(defaultValue));
}
float GameData::GetFloat(std::string_view key, float defaultValue) { return MainStore().GetFloat(key, defaultValue); }

void GameData::DeleteAll() {
    Init();
    MainData().DeleteAll();
    UpgradeData().DeleteAll();
}

std::optional<std::string> GameData::ChosenCar() {
    return MainStore().GetString(StringConstants::Data::PlayerCar, std::nullopt);
}

void GameData::SetChosenCar(std::string value) {
    MainStore().SetString(StringConstants::Data::PlayerCar, std::move(value));
    Save();
}
