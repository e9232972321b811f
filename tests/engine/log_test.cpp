#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<engine::FormatArg> args;
    const char* expected;
};

TEST(LogFormat, IndexPlaceholdersAndNumberPatterns) {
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
