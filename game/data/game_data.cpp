#include "game/data/game_data.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/prefs/prefs.h"
#include "game/data/string_constants.h"

namespace {
constexpr const char* LOG = "data";

// A loaded store and whether the text it last wrote is still its text. A save of a store that
// has not changed since its last write stores that text again; after a change the text is
// assembled from the entries' cached pair objects, of which only the changed ones are written
// anew. The store keeps the text, and it goes to the preferences from there without a copy.
// Saving skips the store's lists (nothing reads a loaded store's lists).
struct LoadedStore {
    Zu::Data::Data data;
    std::optional<uint64_t> writtenRevision;
    // The entry's text that did not read as a store and could not be copied aside: saving over
    // it would destroy the only copy.
    std::optional<std::string> unkeptText;
    bool lastSaveFailed = false;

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
// nullopt when the copy could not be written.
std::optional<std::string> KeepCorruptText(const std::string& entry, const std::string& text) {
    std::string name = entry + ".corrupt";
    for (int counter = 2; engine::Prefs::HasKey(name); ++counter) {
        if (engine::Prefs::GetString(name) == text) return name;
        name = entry + ".corrupt-" + std::to_string(counter);
    }
    if (!engine::Prefs::SetString(name, text)) return std::nullopt;
    return name;
}

LoadedStore LoadStore(const std::string& entry) {
    LoadedStore loaded;
    std::string text = engine::Prefs::GetString(entry, "");
    if (text.empty()) return loaded;
    std::string error;
    std::optional<Zu::Data::Data> store = GameData::ReadStore(text, &error);
    if (store) {
        loaded.data = std::move(*store);
        return loaded;
    }
    if (std::optional<std::string> kept = KeepCorruptText(entry, text)) {
        engine::Log::ErrorFormat(LOG,
                                 "Cannot read the saved entry {0} ({1}); its text is kept as {2} and the store starts empty",
                                 entry, error, *kept);
    } else {
        engine::Log::ErrorFormat(LOG,
                                 "Cannot read the saved entry {0} ({1}) and cannot keep a copy of its text; the store "
                                 "starts empty and is not saved over that text until a copy is kept",
                                 entry, error);
        loaded.unkeptText = std::move(text);
    }
    return loaded;
}

// Writes a store to its entry, unless that would destroy an unreadable text nobody has kept.
bool SaveStore(LoadedStore& store, const std::string& entry) {
    if (store.unkeptText) {
        std::optional<std::string> kept = KeepCorruptText(entry, *store.unkeptText);
        if (!kept) {
            if (!store.lastSaveFailed)
                engine::Log::ErrorFormat(LOG, "Not saving {0}: its unreadable text could not be kept aside", entry);
            store.lastSaveFailed = true;
            return false;
        }
        engine::Log::InfoFormat(LOG, "The unreadable text of {0} is now kept as {1}", entry, *kept);
        store.unkeptText.reset();
    }
    bool written = engine::Prefs::SetString(entry, store.Text());
    store.lastSaveFailed = !written;
    if (engine::Prefs::InTransaction()) {
        // Stored only once the change it belongs to commits; a rollback puts the stores back as
        // they were when it began (see the hook below) and counts as a failed save.
        engine::Prefs::AfterTransaction([&store](bool committed) {
            if (!committed) store.lastSaveFailed = true;
        });
    }
    return written;
}

// A change of several entries is all or nothing in memory too: when a transaction is rolled
// back, both stores return to what they held when it began, so a car unlocked in memory whose
// price was never stored cannot reach the disk with a later save. Changes made before the
// transaction, saved or not, are kept.
const bool transactionHook = [] {
    engine::Prefs::OnTransactionBegin([] {
        if (!GameData::Initializated) return;
        auto before = std::make_shared<std::pair<LoadedStore, LoadedStore>>(Main(), Upgrade());
        engine::Prefs::AfterTransaction([before](bool committed) {
            if (committed) return;
            Main() = std::move(before->first);
            Upgrade() = std::move(before->second);
            engine::Log::Error(LOG, "A change was not stored; the saved progress in memory is back to before it");
        });
    });
    return true;
}();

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
    Main() = LoadStore(StringConstants::Data::Save);
    Upgrade() = LoadStore(StringConstants::Data::SaveUpgrade);
    Initializated = true;
}

Zu::Data::Data& GameData::MainStore() {
    Init();
    return MainData();
}

bool GameData::Save() {
    Init();
    return SaveStore(Main(), StringConstants::Data::Save);
}

bool GameData::SaveUpgrade() {
    Init();
    return SaveStore(Upgrade(), StringConstants::Data::SaveUpgrade);
}

bool GameData::LastSaveFailed() { return Main().lastSaveFailed; }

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
