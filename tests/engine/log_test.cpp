/*
 * Checks how log text is put together and collected: formatting with indexed placeholders,
 * capturing lines in memory, and quoting outside text so that it stays on one line and within a
 * length limit.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<engine::FormatArg> args;
    const char* expected;
};

TEST(LogFormat, IndexPlaceholdersAndNumberPatterns) {
    // In a pattern, 0 forces a digit and # drops a needless zero, so #.## turns 0.5 into .5 and
    // 2.0 into 2. A value that rounds to zero loses its minus sign. Placeholders that are
    // malformed or out of range stay in the text as written.
    const FormatCase cases[] = {
        {"Cannot parse tuning config {0}", {"car1"}, "Cannot parse tuning config car1"},
        {"{1} before {0}", {1, 2}, "2 before 1"},
        {"{0} {0}", {"x"}, "x x"},
        {"{0:0.0}", {3.14159f}, "3.1"},
        {"{0:0.00}", {2.0}, "2.00"},
        {"{0:0}", {2.6}, "3"},
        {"{0:#.##}", {0.5}, ".5"},
        {"{0:#.##}", {2.0}, "2"},
        {"{0:0.0}", {-0.01}, "0.0"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {true}, "True"},
        {"{{0}} {0}", {7}, "{0} 7"},
        {"missing {3}", {1}, "missing {3}"},
        {"unclosed {0", {1}, "unclosed {0"},
        {"{x}", {1}, "{x}"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::FormatText(c.format, c.args), c.expected) << c.format;
}

TEST(LogCapture, RecordsLinesWithSubsystemAndNests) {
    engine::Log::Capture outer;
    engine::Log::ErrorFormat("tuning", "No ImprovementsContainer! {0}", "Car");
    {
        // While it lives, the inner capture takes the lines, so the outer one still holds a single
        // entry afterwards.
        engine::Log::Capture inner;
        engine::Log::Info("inner", "hidden from outer");
        EXPECT_EQ(inner.Entries().size(), 1u);
    }
    ASSERT_EQ(outer.Entries().size(), 1u);
    EXPECT_EQ(outer.Entries()[0].subsystem, "tuning");
    EXPECT_EQ(outer.Entries()[0].message, "No ImprovementsContainer! Car");
    EXPECT_EQ(outer.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(outer.Contains("ImprovementsContainer"));
}

}  // namespace

#include "engine/core/quote.h"

namespace {

TEST(Quote, EscapesControlCharactersAndCutsLongTextOnACharacterBoundary) {
    struct Case {
        std::string outside;
        size_t limit;
        std::string quoted;
    };
    // The limit counts source bytes, and the suffix gives the full length before the cut. Explicit
    // lengths keep the embedded NUL in the text.
    const Case cases[] = {
        {"Canvas/Play", 200, "\"Canvas/Play\""},
        {"say \"hi\" \\", 200, "\"say \\\"hi\\\" \\\\\""},
        {std::string("a\nb\tc\rd\x1b\x7f", 9), 200, "\"a\\nb\\tc\\rd\\x1b\\x7f\""},
        {std::string("nul\0in", 6), 200, "\"nul\\x00in\""},
        {"abcdefgh", 3, "\"abc\xE2\x80\xA6\" (8 bytes)"},
        // "ü" is two bytes: a cut at 2 would split it, so the cut falls before it.
        {"a\xC3\xBC" "bc", 2, "\"a\xE2\x80\xA6\" (5 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Quote(c.outside, c.limit), c.quoted);
    // For 1048576 bytes the quotes, ellipsis and length note add 21 bytes, within the 30 allowed.
    EXPECT_LT(engine::Quote(std::string(1 << 20, 'x')).size(), engine::QUOTE_LIMIT + 30);
}

}  // namespace
