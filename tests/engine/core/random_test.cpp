/*
 * Checks the static random generator for repeatable sequences and for the bounds and spread of its
 * draws. The generator's state is shared by the process, so a test first picks a seed, which makes
 * its statistical limits give the same result on each run. The fixture resets the state afterwards
 * so that no seed reaches the next test.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "engine/core/process_state.h"

namespace engine {
namespace {

std::vector<uint32_t> Draws(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
    return out;
}

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::Reset(); }
};

TEST_F(RandomTest, SameSeedSameDrawsAndRelaunchReturnsToTheDefaultSeed) {
    Random::InitState(42);
    auto a = Draws(100);
    Random::InitState(42);
    EXPECT_EQ(Draws(100), a);
    Random::InitState(43);
    EXPECT_NE(Draws(100), a);

    Random::Reset();
    auto fresh = Draws(20);
    // Moves the generator off its default state first, so the match below shows that the relaunch
    // restored it.
    Random::InitState(7);
    Draws(5);
    ProcessState::SimulateRelaunch();
    EXPECT_EQ(Draws(20), fresh);
    Random::InitState(Random::DEFAULT_SEED);
    EXPECT_EQ(Draws(20), fresh);
}

TEST_F(RandomTest, ValueCoversTheClosedUnitInterval) {
    Random::InitState(1);
    float lo = 1, hi = 0;
    int buckets[10] = {};
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // The interval is closed: a draw of exactly 1.0 gives index 10, which the min puts in
        // bucket 9.
        ++buckets[std::min(9, static_cast<int>(v * 10))];
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
    for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 100);
}

TEST_F(RandomTest, FloatRangeStaysBetweenItsEnds) {
    Random::InitState(2);
    struct Case { float min, max; };
    // Includes reversed ends, equal ends and values near 1e7, where neighbouring floats are 1
    // apart and rounding could carry a result past an end.
    for (Case c : {Case{0.1f, 0.3f}, Case{-5.0f, 5.0f}, Case{3.0f, -2.0f}, Case{1e7f, 1e7f + 4.0f}, Case{2.5f, 2.5f}}) {
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 20000; ++i) {
            float r = Random::Range(c.min, c.max);
            ASSERT_GE(r, lo) << c.min << ".." << c.max;
            ASSERT_LE(r, hi) << c.min << ".." << c.max;
        }
    }
}

TEST_F(RandomTest, IntRangeExcludesItsMaximumAndIsEven) {
    Random::InitState(3);
    std::array<int, 7> counts{};
    const int n = 70000;
    for (int i = 0; i < n; ++i) {
        int r = Random::Range(-3, 4);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 4);
        ++counts[static_cast<size_t>(r + 3)];
    }
    for (int c : counts) EXPECT_NEAR(c, n / 7, n / 70);

    struct Case { int min, max, expected; };
    // An empty or reversed range gives its first argument: (5, 2) yields 5.
    for (Case c : {Case{5, 5, 5}, Case{5, 2, 5}, Case{-1, -1, -1}, Case{9, 10, 9}})
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ", " << c.max;

    // The full int span neither overflows nor leaves the range.
    std::set<bool> signs;
    for (int i = 0; i < 100; ++i) signs.insert(Random::Range(INT32_MIN, INT32_MAX) < 0);
    EXPECT_EQ(signs.size(), 2u);
}

}  // namespace
}  // namespace engine
