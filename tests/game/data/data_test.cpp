/*
 * Checks the keyed store of integers, floats, texts and long integers, and the JSON text it is
 * saved as. Most tests fill a Data object, write it with GameData::WriteStore, read it back
 * through ReadStore and compare values, order or the exact text. The public lists, such as
 * integers, are an image of the live values that ReadDictionary brings up to date. WriteJson is a
 * second way to the same text, and the last test compares it with WriteStore after each edit.
 */
#include "game/data/data.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/data/game_data.h"

namespace {

using namespace std::string_literals;
using Zu::Data::Data;

// All four kinds are written even when they are empty, and in this order.
constexpr const char* EMPTY_STORE = R"({"integers":[],"floats":[],"strings":[],"longs":[]})";

// A text that cannot be read is reported as a failure and replaced by an empty store, so the test
// can go on without touching an empty optional.
Data ReadBack(const std::string& text) {
    auto store = GameData::ReadStore(text);
    EXPECT_TRUE(store.has_value()) << text;
    return store ? std::move(*store) : Data();
}

TEST(KeyedStore, AFreshStoreAndAnEmptyArrayHaveTheirExactForms) {
    Data store;
    EXPECT_EQ(GameData::WriteStore(store), EMPTY_STORE);
    Zu::Data::SerializableArray<int> array;
    EXPECT_TRUE(array.array.empty());
    EXPECT_EQ(engine::Json::Write(array), R"({"array":[]})");
}

TEST(KeyedStore, KindsAreSeparateKeySpaces) {
    Data store;
    store.SetInt("x", 1);
    store.SetString("x", "y");
    EXPECT_EQ(store.GetInt("x", 0), 1);
    EXPECT_EQ(store.GetString("x", std::nullopt), "y");
    // No float or long was stored under x, so this and the next call return the given default; the
    // integer 1 is not converted.
    EXPECT_EQ(store.GetFloat("x", 2.5f), 2.5f);
    EXPECT_EQ(store.GetLong("x", -9), -9);
    // HasKey names no kind, so a value of one kind is enough.
    EXPECT_TRUE(store.HasKey("x"));
    EXPECT_FALSE(store.HasKey("X"));  // keys compare exactly
    EXPECT_EQ(GameData::WriteStore(store),
              R"({"integers":[{"key":"x","value":1}],"floats":[],"strings":[{"key":"x","value":"y"}],"longs":[]})");
}

TEST(KeyedStore, AbsentAndEmptyTextsAreTold) {
    Data store;
    store.SetString("empty", "");
    // A stored empty text comes back as a text, while an absent key gives the default, so callers
    // can tell the two apart.
    EXPECT_EQ(store.GetString("empty", std::nullopt), std::optional<std::string>(""));
    EXPECT_EQ(store.GetString("absent", std::nullopt), std::nullopt);
    EXPECT_EQ(store.GetString("absent", "d"), "d");
}

TEST(KeyedStore, ReplacingAValueKeepsTheKeysFirstPlace) {
    Data store;
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("a", 3);
    // Copies the live values into the lists that are examined next.
    store.ReadDictionary();
    ASSERT_EQ(store.integers.size(), 2u);
    // The key a was set first and again last; it keeps place 0 with the new value 3 instead of
    // moving behind b.
    EXPECT_EQ(store.integers[0], (Data::IntValue{"a", 3}));
    EXPECT_EQ(store.integers[1], (Data::IntValue{"b", 2}));
}

TEST(KeyedStore, DeleteAllEmptiesTheLiveStoreAndTheNextWriteTheImage) {
    Data store;
    store.SetInt("a", 1);
    store.SetString("s", "t");
    store.ReadDictionary();
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    // DeleteAll leaves the lists alone, so the one entry copied by ReadDictionary is still there.
    EXPECT_EQ(store.integers.size(), 1u);  // the image is stale until the next write
    EXPECT_EQ(GameData::WriteStore(store), EMPTY_STORE);
}

TEST(KeyedStore, WrittenAndReadBackKeepsKeysValuesAndOrderBitExact) {
    // Values that easily change on the way through text: fractions without an exact binary form, a
    // negative zero that can lose its sign, and the largest and smallest numbers. 16777217 is 2^24
    // + 1, which a float cannot hold, so the literal is already rounded to 16777216.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            16777217.0f,
                            123456.789f};
    Data store;
    // Added with z before a, so a writer that sorted its keys would change the order.
    store.SetInt("z", std::numeric_limits<int32_t>::max());
    store.SetInt("a", std::numeric_limits<int32_t>::min());
    store.SetInt("-1099313834", 1);
    for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
    store.SetString("quotes", "say \"hi\" \\ / ok");
    store.SetString("controls", "line\nbreak\ttab\x01\x1f");
    store.SetString("unicode", "Caf\xC3\xA9 \xF0\x9F\x9A\x97");
    // The s suffix keeps all three characters; as a plain literal the text would end at the zero
    // character.
    store.SetString("nul", "a\0b"s);
    store.SetString("json", R"({"chasisColor":{"r":1,"g":0,"b":0,"a":1}})");
    store.SetLong("big", std::numeric_limits<int64_t>::max());
    store.SetLong("small", std::numeric_limits<int64_t>::min());
    // This is 2^53 + 1, the first whole number a double cannot hold. Passing it through a double
    // would give 9007199254740992.
    store.SetLong("past 2^53", 9007199254740993LL);
    const std::string text = GameData::WriteStore(store);

    Data back = ReadBack(text);
    EXPECT_EQ(back.GetInt("z", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(back.GetInt("a", 0), std::numeric_limits<int32_t>::min());
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The default 42 is not among the stored floats, so a lost key cannot pass for a value.
        float value = back.GetFloat("f" + std::to_string(i), 42.0f);
        // Compares the bits, because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(floats[i])) << floats[i];
    }
    EXPECT_EQ(back.GetString("quotes", std::nullopt), "say \"hi\" \\ / ok");
    EXPECT_EQ(back.GetString("controls", std::nullopt), "line\nbreak\ttab\x01\x1f");
    EXPECT_EQ(back.GetString("unicode", std::nullopt), "Caf\xC3\xA9 \xF0\x9F\x9A\x97");
    EXPECT_EQ(back.GetString("nul", std::nullopt), "a\0b"s);
    EXPECT_EQ(back.GetLong("big", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(back.GetLong("small", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(back.GetLong("past 2^53", 0), 9007199254740993LL);
    // Same order in every kind: writing the read store again gives the same text.
    EXPECT_EQ(GameData::WriteStore(back), text);
}

TEST(KeyedStore, AReadStoreKeepsItsOrderWithNewKeysBehind) {
    // The text lacks three of the kinds and has an unknown member. The missing kinds read as
    // empty, and the unknown member is not written again.
    Data store = ReadBack(R"({"strings":[{"key":"b","value":"1"},{"key":"a","value":"2"}],"extra":[1,2]})");
    store.SetString("c", "3");
    // Replaces a key that was read from the text, so b stays in front while the new c goes behind
    // a.
    store.SetString("b", "4");
    EXPECT_EQ(GameData::WriteStore(store),
              R"({"integers":[],"floats":[],"strings":[{"key":"b","value":"4"},{"key":"a","value":"2"},)"
              R"({"key":"c","value":"3"}],"longs":[]})");
}

TEST(KeyedStore, ARepeatedKeyKeepsItsFirstValueAndEveryOtherValueSurvives) {
    engine::Log::Capture log;
    Data store = ReadBack(
        R"({"integers":[{"key":"a","value":1},{"key":"b","value":2},{"key":"a","value":3}],)"
        R"("floats":[{"key":"a","value":0.5}],"strings":[{"key":"s","value":"x"},{"key":"s","value":"y"}]})");
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(store.GetInt("b", 0), 2);
    // The same key in another kind is no repeat, so the float under a is kept without an error.
    EXPECT_EQ(store.GetFloat("a", 0), 0.5f);
    EXPECT_EQ(store.GetString("s", std::nullopt), "x");
    // One error for each repeated key: a among the integers and s among the strings.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Key a repeats in the stored integers"));
    EXPECT_TRUE(log.Contains("Key s repeats in the stored strings"));
    // The dropped values are gone for good: writing the store gives each key once, with its first
    // value.
    EXPECT_EQ(GameData::WriteStore(store),
              R"({"integers":[{"key":"a","value":1},{"key":"b","value":2}],"floats":[{"key":"a","value":0.5}],)"
              R"("strings":[{"key":"s","value":"x"}],"longs":[]})");
}

// The save path assembles the text from cached pair objects; after every step of each edit
// sequence it must give the very bytes the plain serializer gives for the same store.
TEST(KeyedStore, CachedWriteMatchesThePlainSerializerAfterEveryEdit) {
    using Step = std::function<void(Data&)>;
    // The steps run in turn on one store, so each starts from what the earlier ones left,
    // including the pieces already cached.
    struct Case {
        const char* name;
        const char* storedText;  // read first when not null
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"sets of every kind with awkward values",
         nullptr,
         {[](Data& d) { d.SetInt("i", std::numeric_limits<int32_t>::min()); },
          [](Data& d) { d.SetFloat("f", -0.0f); },
          [](Data& d) { d.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()); },
          [](Data& d) { d.SetString("s", "q\"\\\n\x01 Caf\xC3\xA9 bad\xFF"); },
          [](Data& d) { d.SetString("nul", "a\0b"s); },
          [](Data& d) { d.SetLong("l", std::numeric_limits<int64_t>::min()); },
          [](Data& d) { d.SetString("key \"quoted\"\t", ""); }}},
        {"replacements keep places and change lengths",
         nullptr,
         {[](Data& d) {
              // Three texts are set so that b has a neighbour on both sides when it later grows to
              // 300 characters and shrinks to none. The integer b is a separate entry.
              d.SetString("a", "short");
              d.SetString("b", "middle");
              d.SetString("c", "end");
              d.SetInt("b", 1);
          },
          [](Data& d) { d.SetString("b", std::string(300, 'x')); },
          [](Data& d) { d.SetString("b", ""); },
          [](Data& d) { d.SetString("a", "short"); },  // same value again
          [](Data& d) { d.SetInt("b", -7); },
          [](Data& d) { d.SetFloat("b", 0.1f); }}},
        {"DeleteAll, then the same keys in another order",
         nullptr,
         {[](Data& d) {
              d.SetInt("a", 1);
              d.SetInt("b", 2);
              d.SetLong("c", 3);
          },
          [](Data& d) { d.DeleteAll(); },
          [](Data& d) {
              // The keys return in the other order, b before a, and the text must follow the new
              // order and not the one from before DeleteAll.
              d.SetInt("b", 20);
              d.SetInt("a", 10);
          },
          [](Data& d) { d.SetInt("b", 21); }}},
        {"a stored text, changed and extended",
         R"({"integers":[{"key":"x","value":1},{"key":"x","value":2}],"strings":[{"key":"b","value":"1"},)"
         R"({"key":"a","value":"2"}],"longs":[{"key":"big","value":9007199254740993}],"other":1})",
         {[](Data&) {},
          [](Data& d) { d.SetString("a", "changed"); },
          [](Data& d) { d.SetString("new", "behind"); },
          [](Data& d) { d.SetInt("x", 5); },
          [](Data& d) { d.DeleteAll(); },
          [](Data& d) { d.SetString("a", "again"); }}},
    };
    engine::Log::Capture log;  // the stored text repeats a key on purpose
    for (const Case& c : cases) {
        // A case without stored text starts from a fresh store; the others start from one that was
        // read.
        Data store = c.storedText ? ReadBack(c.storedText) : Data();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](store);
            // Taken before the plain serializer runs, so that nothing it does to the store can
            // help the cached way.
            const std::string cached = store.WriteJson();
            // Copied right after a write, when the cache is filled, so the copy has to give the
            // right text from pieces made for another object.
            Data copy = store;  // a copy carries its cache along
            const std::string copied = copy.WriteJson();
            const std::string plain = GameData::WriteStore(store);
            EXPECT_EQ(cached, plain) << c.name << ", after step " << i;
            EXPECT_EQ(copied, plain) << c.name << ", copy after step " << i;
        }
    }
}

}  // namespace
