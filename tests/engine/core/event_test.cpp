#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, InvokesInOrderAndRemoves) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    ListenerId a = event.Add([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    event.Add([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    EXPECT_EQ(event.Add({}), 0u);
    EXPECT_EQ(event.Count(), 2u);
    event.Invoke(1, "x");
    event.Remove(a);
    event.Remove(a);  // twice: nothing more
    event.Remove(999);
    event.Invoke(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
    event.Invoke(3, "z");
    EXPECT_EQ(calls.size(), 3u);
}

TEST(EventTest, ChangesDuringInvokeFollowTheSnapshot) {
    Event<> event;
    std::vector<std::string> calls;
    ListenerId later = 0, self = 0;
    event.Add([&] {
        calls.push_back("first");
        event.Remove(later);                                   // not yet called: skipped
        event.Add([&] { calls.push_back("added"); });          // next Invoke only
    });
    self = event.Add([&, tag = std::string("self-removing")] {
        event.Remove(self);  // its own std::function must survive until it returns
        calls.push_back(tag);
    });
    later = event.Add([&] { calls.push_back("later"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self-removing"}));
    EXPECT_EQ(event.Count(), 2u);

    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));

    // Clear from inside: no one after the clearing listener is called.
    Event<> clearing;
    int after = 0;
    clearing.Add([&] { clearing.Clear(); });
    clearing.Add([&] { ++after; });
    clearing.Invoke();
    clearing.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(clearing.Count(), 0u);
}

TEST(EventTest, ReentrantInvokeAndCopies) {
    Event<int> event;
    std::vector<int> calls;
    event.Add([&](int depth) {
        calls.push_back(depth);
        if (depth < 2) event.Invoke(depth + 1);
    });
    event.Invoke(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));

    // A copy (a cloned component) does not call the original's listeners; a move keeps them.
    Event<int> copy = event;
    EXPECT_EQ(copy.Count(), 0u);
    Event<int> moved = std::move(event);
    EXPECT_EQ(moved.Count(), 1u);
    EXPECT_EQ(event.Count(), 0u);  // NOLINT(bugprone-use-after-move): documented empty
}

}  // namespace
}  // namespace engine
