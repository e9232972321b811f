/*
 * Checks how flag arrays are turned into text and kept in the preferences. The tests build on each
 * other: first Base64 alone, then the byte layout inside it, then texts the decoder must refuse,
 * and last reading and writing through the preference store. Encoding and decoding are both
 * checked against fixed values, so a change to the stored format shows up here even if the two
 * still agree with each other.
 */
#include "packages/arrayprefs/array_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

using arrayprefs::ArrayPrefs;

TEST(ArrayPrefs, Base64MatchesTheStandardVectors) {
    // The inputs cover each remainder of length by three, hence two, one or no padding signs; the
    // last has bytes above 0x7f and reaches the '/' of the alphabet.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="},
    };
    for (const auto& [plain, encoded] : cases) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(ArrayPrefs::Base64Encode(bytes), encoded);
        EXPECT_EQ(ArrayPrefs::Base64Decode(encoded), bytes) << encoded;
    }
}

// The layout is a marker byte 2, the flag count in four bytes with the lowest first, then the
// flags packed eight to a byte from the lowest bit. Thus {false, true} ends in 2, and a ninth flag
// opens a second byte.
TEST(ArrayPrefs, BoolArraysHaveTheStoredByteLayout) {
    struct Case {
        std::vector<bool> flags;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {{}, {2, 0, 0, 0, 0}},
        {{true, true, true, true}, {2, 4, 0, 0, 0, 15}},
        {{false, true}, {2, 2, 0, 0, 0, 2}},
        {{true, false, false, false, false, false, false, false, true}, {2, 9, 0, 0, 0, 1, 1}},
        {std::vector<bool>(300, true), [] {
             // 300 is 0x012c, so the count starts 0x2c, 0x01. The flags need 38 bytes: 37 full
             // ones for 296 flags and a last one holding four.
             std::vector<uint8_t> b{2, 0x2c, 0x01, 0, 0};
             b.resize(5 + 38, 0xff);
             b.back() = 0x0f;  // flags 296..299
             return b;
         }()},
    };
    for (const Case& c : cases) {
        const std::string text = ArrayPrefs::EncodeBoolArray(c.flags);
        EXPECT_EQ(text, ArrayPrefs::Base64Encode(c.bytes)) << c.flags.size() << " flags";
        EXPECT_EQ(ArrayPrefs::DecodeBoolArray(text), c.flags) << text;
    }
    // Compares with literal text, since the loop above builds its expectation with the class's own
    // Base64Encode.
    EXPECT_EQ(ArrayPrefs::EncodeBoolArray({true, true, true, true}), "AgQAAAAP");
}

TEST(ArrayPrefs, TextsThatAreNotBoolArraysAreRefused) {
    const char* cases[] = {
        "AgQAAAA",     // not a multiple of four
        "AgQAAA*P",    // outside the alphabet
        "AgQ=AAAP",    // padding in the middle
        "AwQAAAAP",    // marker 3
        "AgkAAAAP",    // nine flags need two bytes, one present
        "AgQAAAAPAA==",  // a byte more than four flags need
        "Ag==",        // shorter than the header
        "Av////8A",    // 4294967295 flags claimed, one byte present
    };
    for (const char* text : cases) EXPECT_FALSE(ArrayPrefs::DecodeBoolArray(text).has_value()) << text;
    // Five flags fit in the one byte present; its unused high bits are ignored.
    EXPECT_EQ(ArrayPrefs::DecodeBoolArray("AgUAAAD/"), std::vector<bool>(5, true));
}

TEST(ArrayPrefs, StoredValuesReadBackAndUnreadableOnesGiveDefaultsWithoutLoss) {
    engine::Prefs::OpenInMemory();
    ArrayPrefs::SetBool("flag", true);
    EXPECT_TRUE(ArrayPrefs::GetBool("flag"));
    EXPECT_EQ(engine::Prefs::GetInt("flag"), 1);
    EXPECT_TRUE(ArrayPrefs::GetBool("absent", true));

    // The default value and size apply only while the key is absent; once three flags are stored,
    // the same call gives three, not four.
    EXPECT_EQ(ArrayPrefs::GetBoolArray("CarColorsLocked3", true, 4), std::vector<bool>(4, true));
    EXPECT_TRUE(ArrayPrefs::GetBoolArray("CarColorsLocked3").empty());
    ArrayPrefs::SetBoolArray("CarColorsLocked3", {true, false, true});
    EXPECT_EQ(engine::Prefs::GetString("CarColorsLocked3"), "AgMAAAAF");
    EXPECT_EQ(ArrayPrefs::GetBoolArray("CarColorsLocked3", true, 4), (std::vector<bool>{true, false, true}));

    engine::Prefs::SetString("CarColorsLocked4", "not base64!");
    // Capturing has to begin before the read, which is what logs the key of the unreadable value.
    engine::Log::Capture log;
    EXPECT_EQ(ArrayPrefs::GetBoolArray("CarColorsLocked4", false, 2), std::vector<bool>(2, false));
    EXPECT_TRUE(log.Contains("CarColorsLocked4"));
    EXPECT_EQ(engine::Prefs::GetString("CarColorsLocked4"), "not base64!");  // left for a later look
    engine::Prefs::Close();
}

}  // namespace
