/*
 * Checks the static helpers of Utilities one by one: index arithmetic, bit masks, distance, text
 * hashing, asset creation and the clearing of preferences. The arithmetic tests run tables of
 * inputs and expected results through a helper and print the failing input. The last two tests
 * work on state outside the helper, so one captures the log and the other opens an in-memory
 * preference store before touching it and closes it at the end.
 */
#include "game/shell/utilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

using namespace std::string_literals;

// An out-of-range value jumps to the opposite end, however far out it is; it is no modulo. With
// max 4, -7 gives 4 where a modulo over five values would give 3, and 9 gives 0 instead of 4. With
// max 0 every value ends at 0.
TEST(Utilities, CyclicWrapsByOneStepIntoTheClosedRange) {
    struct Case {
        int value, max, expected;
    };
    const Case cases[] = {{-1, 4, 4}, {5, 4, 0}, {3, 4, 3}, {-7, 4, 4}, {9, 4, 0}, {0, 4, 0},
                          {4, 4, 4},  {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {INT_MIN, 4, 4}, {INT_MAX, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::Cyclic(c.value, c.max), c.expected) << c.value << " in 0.." << c.max;
}

// The flag picks +1 or -1 and nothing limits the result to a list. Stepping back from 0 gives -1,
// which Cyclic(-1, 4) then turns into 4.
TEST(Utilities, NextOrPreviosStepsWithoutWrappingTheIndex) {
    EXPECT_EQ(Utilities::NextOrPrevios(true, 0), 1);
    EXPECT_EQ(Utilities::NextOrPrevios(false, 0), -1);
    EXPECT_EQ(Utilities::NextOrPrevios(true, -1), 0);
    // Steps at the ends of the range wrap as 32-bit arithmetic instead of overflowing.
    EXPECT_EQ(Utilities::NextOrPrevios(true, INT_MAX), INT_MIN);
    EXPECT_EQ(Utilities::NextOrPrevios(false, INT_MIN), INT_MAX);
}

TEST(Utilities, MaskTestsTakeTheBitNumberModulo32) {
    struct Case {
        int mask, value;
        bool expected;
    };
    // Only the low five bits of the number count: 33 becomes bit 1, which mask 2 has, and 32
    // becomes bit 0, which it lacks. -1 becomes bit 31, the only bit set in INT_MIN.
    const Case cases[] = {{6, 1, true},      {6, 0, false},     {6, 2, true},       {6, 3, false},
                          {2, 33, true},     {2, 32, false},    {1, 32, true},      {INT_MIN, 31, true},
                          {INT_MIN, -1, true}, {-1, 17, true},  {0, 0, false},      {0x100, 8, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::IsMaskContainsValue(c.mask, c.value), c.expected) << c.mask << " bit " << c.value;
        EXPECT_EQ(Utilities::IsMaskContainsLayer(c.mask, c.value), c.expected) << c.mask << " layer " << c.value;
    }
}

TEST(Utilities, DistanceIsTheEuclideanLength) {
    EXPECT_FLOAT_EQ(Utilities::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_FLOAT_EQ(Utilities::Distance({-1, -1, -1}, {1, 1, 1}), std::sqrt(12.0f));
    EXPECT_EQ(Utilities::Distance({2, 2, 2}, {2, 2, 2}), 0.0f);
}

TEST(Utilities, GetHashCodeHashesTheUtf16CodeUnitsOfTheText) {
    // Expected values come from an independent implementation over UTF-16 with the standard
    // replacement of invalid UTF-8.
    struct Case {
        // A std::string with the s suffix keeps the embedded zeros; a plain C string would be cut
        // before it reached the hash.
        std::string text;
        int32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {"abc", 1099313834, "the reference value"},
        {"", 371857150, "empty"},
        {"a", 372029373, "one unit"},
        {"ab", 1093630535, "one pair"},
        {"car_available_car1", 1460140876, "a key text"},
        {"abc\0def"s, 1099313834, "a unit 0 ends the text"},
        {"\0abc"s, 371857150, "a leading unit 0"},
        {"\xC3\xA9", 372029253, "two-byte sequence"},
        {"\xE2\x82\xAC", 372020994, "three-byte sequence"},
        {"\xF0\x9F\x9A\x97", 1415241298, "a surrogate pair"},
        {"\xEF\xBF\xBD", 372001873, "U+FFFD itself"},
        {"\xFF", 372001873, "an invalid byte is U+FFFD"},
        {"\xF0\x9F\x9A", 372001873, "a cut four-byte sequence is one U+FFFD"},
        {"\xE2\x82", 372001873, "a cut three-byte sequence is one U+FFFD"},
        {"\xC3\x28", 455047673, "a bad continuation keeps the next character"},
        {"\xED\xA0\x80", -976189603, "an encoded surrogate is three U+FFFD"},
        {"\xC0\xAF", -980982000, "an overlong form is two U+FFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utilities::GetHashCode(c.text), c.expected) << c.what;
}

TEST(Utilities, GetOrCreateScriptableAssetReportsAndReturnsNone) {
    struct Asset {};
    engine::Log::Capture log;
    EXPECT_EQ(Utilities::GetOrCreateScriptableAsset<Asset>("Assets/Cars.asset"), nullptr);
    // Stops the test here if nothing was logged, since the next check indexes the first entry.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Function Utilities.GetOrCreateScriptableAsset<T>(string path) available only in editor");
}

TEST(Utilities, ClearPrefsDeletesEveryEntry) {
    // Opened first so that the clearing below hits a store in memory. One entry of each value type
    // shows that none survives.
    engine::Prefs::OpenInMemory();
    engine::Prefs::SetInt("Money", 10);
    engine::Prefs::SetString("Save", "{}");
    engine::Prefs::SetFloat("Volume", 1.0f);
    Utilities::ClearPrefs();
    EXPECT_FALSE(engine::Prefs::HasKey("Money"));
    EXPECT_FALSE(engine::Prefs::HasKey("Save"));
    EXPECT_FALSE(engine::Prefs::HasKey("Volume"));
    engine::Prefs::Close();
}

}  // namespace
