/*
 * Checks how GameData keeps key-value stores in memory and turns them into JSON text in two
 * preference entries, "Save" and "Save_u". The tests plant raw text through Prefs, drive GameData,
 * then read the values or the entries back, so the exact form of the JSON is pinned down too.
 * GameData's stores outlive a single call and are loaded once per launch, which is why
 * SimulateRelaunch has to come before an Init that is meant to read the entries again. The later
 * tests plant damaged text and follow what is kept of it.
 */
#include "game/data/game_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/prefs/prefs.h"
#include "support/temp_folder.h"
#include "game/data/string_constants.h"

namespace {

using engine::Prefs;

// A store without values is still written with its four lists, in this order. Entries are compared
// as whole strings, so a change of order or spacing fails the tests.
constexpr const char* EMPTY_STORE = R"({"integers":[],"floats":[],"strings":[],"longs":[]})";

// Each test starts as a new launch on an empty device.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        Prefs::OpenInMemory();
    }
    // Runs even when an ASSERT ends the test early, so the next test does not inherit loaded
    // stores.
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        Prefs::Close();
    }
};

// Sample element for the array test. Fields passes each member by reference with its JSON name,
// and the order of the calls is the order of the names in the written text.
struct UnlockedPart {
    int category = 0;
    std::string id;
    template <class F>
    void Fields(F&& f) {
        f("category", category);
        f("id", id);
    }
    friend bool operator==(const UnlockedPart&, const UnlockedPart&) = default;
};

TEST_F(GameDataTest, FirstStartGivesEmptyStoresAndWritesNothing) {
    GameData::Init();
    EXPECT_TRUE(GameData::Initializated);
    // A choice never made is an empty optional, not an empty string.
    EXPECT_EQ(GameData::ChosenCar(), std::nullopt);
    EXPECT_FALSE(GameData::HasKey("player_car"));
    EXPECT_FALSE(GameData::HasKey(""));
    EXPECT_EQ(GameData::GetInt(StringConstants::Data::AudioSettings, 1), 1);
    EXPECT_FALSE(Prefs::HasKey(StringConstants::Data::Save));
    EXPECT_FALSE(Prefs::HasKey(StringConstants::Data::SaveUpgrade));
}

TEST_F(GameDataTest, ChangesReachThePreferenceEntryOnlyOnSave) {
    GameData::Init();
    GameData::SetInt("k", 5);
    GameData::Init();  // a second Init leaves the loaded stores and their unsaved changes
    EXPECT_EQ(GameData::GetInt("k", 0), 5);
    EXPECT_FALSE(Prefs::HasKey("Save"));
    GameData::Save();
    EXPECT_EQ(Prefs::GetString("Save"),
              R"({"integers":[{"key":"k","value":5}],"floats":[],"strings":[],"longs":[]})");

    // Every save writes the store as it is now, even when the entry was cleared meanwhile.
    GameData::SetInt("k", 6);
    GameData::Save();
    EXPECT_EQ(Prefs::GetString("Save"),
              R"({"integers":[{"key":"k","value":6}],"floats":[],"strings":[],"longs":[]})");
    // No value changed since the last save, so a Save that skipped unchanged stores would leave
    // the entry missing here.
    Prefs::DeleteAll();
    GameData::Save();
    EXPECT_EQ(Prefs::GetString("Save"),
              R"({"integers":[{"key":"k","value":6}],"floats":[],"strings":[],"longs":[]})");
}

// The chosen car is an ordinary string under "player_car" in the main store, so saving it writes
// that whole store and takes the pending 12 coins along. Init is not called: the first access
// loads the stores.
TEST_F(GameDataTest, ChoosingACarSavesAtOnceWithEveryOtherUnsavedChange) {
    GameData::SetLong("coins", 12);
    GameData::SetChosenCar("car2");
    EXPECT_EQ(GameData::ChosenCar(), "car2");
    EXPECT_EQ(Prefs::GetString("Save"),
              R"({"integers":[],"floats":[],"strings":[{"key":"player_car","value":"car2"}],)"
              R"("longs":[{"key":"coins","value":12}]})");
}

TEST_F(GameDataTest, SavedProgressSurvivesARelaunchAndUnsavedChangesDoNot) {
    camber_test::TempFolder folder;
    // Replaces the in-memory preferences from SetUp with a file, whose entries can be read again
    // after Close and a second Open.
    ASSERT_TRUE(Prefs::Open(folder / "prefs.sqlite3"));
    GameData::SetInt("saved", 1);
    GameData::SetFloat("volume", 0.1f);
    GameData::Save();
    GameData::SetInt("unsaved", 2);

    // Drops the loaded stores without saving them, which is how "unsaved" gets lost.
    engine::ProcessState::SimulateRelaunch();
    EXPECT_FALSE(GameData::Initializated);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(folder / "prefs.sqlite3"));
    GameData::Init();
    EXPECT_EQ(GameData::GetInt("saved", 0), 1);
    // Compared exactly on purpose: 0.1f has no exact binary form, so the saved text must carry
    // enough digits to give back the same float.
    EXPECT_EQ(GameData::GetFloat("volume", 0), 0.1f);
    EXPECT_FALSE(GameData::HasKey("unsaved"));
    // The local folder is destroyed when this body ends, before TearDown runs, so the file is
    // closed here first.
    Prefs::Close();
}

TEST_F(GameDataTest, UseBeforeInitLoadsTheSavedStoresFirst) {
    // The text has only one of the four lists. Missing lists load as empty rather than as damage,
    // and the next save writes them out.
    Prefs::SetString("Save", R"({"integers":[{"key":"k","value":7}]})");
    // A save before anyone ran Init must not replace the player's progress with an empty store.
    GameData::Save();
    EXPECT_TRUE(GameData::Initializated);
    EXPECT_EQ(GameData::GetInt("k", 0), 7);
    EXPECT_EQ(Prefs::GetString("Save"),
              R"({"integers":[{"key":"k","value":7}],"floats":[],"strings":[],"longs":[]})");
}

TEST_F(GameDataTest, DeleteAllEmptiesBothStoresInMemoryOnly) {
    const std::string upgrade = R"({"integers":[{"key":"engine","value":3}],"floats":[],"strings":[],"longs":[]})";
    Prefs::SetString("Save", R"({"integers":[{"key":"k","value":1}]})");
    Prefs::SetString("Save_u", upgrade);
    GameData::DeleteAll();
    EXPECT_FALSE(GameData::HasKey("k"));
    EXPECT_EQ(Prefs::GetString("Save"), R"({"integers":[{"key":"k","value":1}]})");
    // Each store has its own write. Save empties "Save" but leaves "Save_u" with engine at 3,
    // until SaveUpgrade writes the second store.
    GameData::Save();
    EXPECT_EQ(Prefs::GetString("Save"), EMPTY_STORE);
    EXPECT_EQ(Prefs::GetString("Save_u"), upgrade);
    GameData::SaveUpgrade();
    EXPECT_EQ(Prefs::GetString("Save_u"), EMPTY_STORE);
}

TEST_F(GameDataTest, TheUpgradeStoreIsLoadedAndWrittenBackAsItWas) {
    // "b" stands before "a" to show that the loaded order is kept and not sorted.
    const std::string upgrade =
        R"({"integers":[{"key":"b","value":2},{"key":"a","value":1}],"floats":[],"strings":[],"longs":[]})";
    Prefs::SetString("Save_u", upgrade);
    GameData::Init();
    EXPECT_FALSE(GameData::HasKey("a"));  // no operation reaches the upgrade store's values
    // Overwrites the entry after Init, so the text found at the end can only come from the store
    // held in memory.
    Prefs::SetString("Save_u", "");
    GameData::SaveUpgrade();
    EXPECT_EQ(Prefs::GetString("Save_u"), upgrade);
}

TEST_F(GameDataTest, ArraysRoundTripAndAnythingUnreadableGivesTheDefault) {
    const std::vector<UnlockedPart> parts = {{1, "wheel_3"}, {4, "color \"red\""}};
    const std::vector<UnlockedPart> fallback = {{9, "default"}};
    GameData::SetArray("parts", parts);
    // An array is kept as a string value: its JSON is wrapped in an object under "array", and
    // quotes inside an element are escaped.
    EXPECT_EQ(GameData::GetString("parts", std::nullopt),
              R"({"array":[{"category":1,"id":"wheel_3"},{"category":4,"id":"color \"red\""}]})");
    EXPECT_EQ(GameData::GetArray("parts", fallback), parts);
    EXPECT_EQ(GameData::GetArray("absent", fallback), fallback);
    EXPECT_FALSE(Prefs::HasKey("Save"));  // SetArray does not save

    struct Case {
        const char* text;
        std::vector<UnlockedPart> expected;
    };
    // Text that does not parse gives the fallback, such as the third row, cut off before its
    // closing brackets. A readable object without "array" counts as an empty list instead, so "{}"
    // gives no parts rather than the default one.
    const Case cases[] = {
        {"not json", fallback},
        {"", fallback},
        {R"({"array":[{"category":1,"id":"a"})", fallback},
        {"{}", {}},
        {R"({"array":[]})", {}},
    };
    for (const auto& c : cases) {
        GameData::SetString("k", c.text);
        EXPECT_EQ(GameData::GetArray("k", fallback), c.expected) << c.text;
    }
}

TEST_F(GameDataTest, AnUnreadableSaveIsKeptAsCorruptAndThatStoreStartsEmpty) {
    // Broken JSON, JSON cut off at the end, a list where an object is expected, and an object
    // whose "integers" is not a list. The second holds a complete entry for "a", yet nothing is
    // rescued from it: HasKey("a") must be false below.
    const char* texts[] = {"{not json", R"({"integers":[{"key":"a","value":1})", "[1,2,3]",
                           R"({"integers":"none"})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Without a relaunch in each round, Init would keep the stores loaded in the round before
        // and never read the new text.
        engine::ProcessState::SimulateRelaunch();
        Prefs::OpenInMemory();
        Prefs::SetString("Save", text);
        // The upgrade entry is readable, to show that damage in one store does not cost the other
        // its values. It also explains why exactly one error is expected.
        Prefs::SetString("Save_u", R"({"integers":[{"key":"u","value":4}]})");
        engine::Log::Capture log;
        GameData::Init();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("Save.corrupt"));
        EXPECT_EQ(Prefs::GetString("Save.corrupt"), text);
        EXPECT_FALSE(GameData::HasKey("a"));
        GameData::SetInt("new", 1);
        // This save replaces the damaged entry, so from here on the copy is the only place that
        // still has the old text.
        GameData::Save();
        EXPECT_EQ(Prefs::GetString("Save.corrupt"), text);
        GameData::SaveUpgrade();
        EXPECT_EQ(Prefs::GetString("Save_u"),
                  R"({"integers":[{"key":"u","value":4}],"floats":[],"strings":[],"longs":[]})");
    }
}

TEST_F(GameDataTest, ASecondCorruptionDoesNotOverwriteTheFirstCopy) {
    Prefs::SetString("Save_u", "first broken text");
    GameData::Init();
    EXPECT_EQ(Prefs::GetString("Save_u.corrupt"), "first broken text");

    // Preferences stay open across this relaunch, so the copy made by the first launch is still
    // there and its name is taken. The second text therefore goes to the next free name, ending in
    // "-2".
    engine::ProcessState::SimulateRelaunch();
    Prefs::SetString("Save_u", "second broken text");
    GameData::Init();
    EXPECT_EQ(Prefs::GetString("Save_u.corrupt"), "first broken text");
    EXPECT_EQ(Prefs::GetString("Save_u.corrupt-2"), "second broken text");

    // The same text failing again is not copied twice.
    engine::ProcessState::SimulateRelaunch();
    // Nothing was saved in between, so "Save_u" still holds the second text. It equals the "-2"
    // copy, and no third one is made.
    GameData::Init();
    EXPECT_FALSE(Prefs::HasKey("Save_u.corrupt-3"));
}

TEST_F(GameDataTest, ARepeatedKeyInTheSaveKeepsTheRestOfTheStore) {
    // "m" appears twice. The first value, 1, wins and the 2 is dropped with one logged error,
    // while "n" and the strings load as usual. Since the store remains usable, it does not count
    // as corrupt and no copy is made.
    Prefs::SetString("Save", R"({"integers":[{"key":"m","value":1},{"key":"m","value":2},{"key":"n","value":3}],)"
                             R"("strings":[{"key":"player_car","value":"car1"}]})");
    engine::Log::Capture log;
    GameData::Init();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(GameData::GetInt("m", 0), 1);
    EXPECT_EQ(GameData::GetInt("n", 0), 3);
    EXPECT_EQ(GameData::ChosenCar(), "car1");
    EXPECT_FALSE(Prefs::HasKey("Save.corrupt"));
}

}  // namespace
