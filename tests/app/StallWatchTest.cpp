#include <gtest/gtest.h>

#include <vector>

#include "session/StallWatch.h"

namespace {

using Sight = StallWatch::Sight;
using std::chrono::milliseconds;

constexpr quint64 kWatched = 7;
constexpr quint64 kOther = 8;
// The printer took its last byte of the action long before the cancel.
constexpr int kLongAgo = 60000;

const StallWatch::Clock::time_point kCancel{std::chrono::hours(1)};

StallWatch::Clock::time_point at(int ms) {
    return kCancel + milliseconds(ms);
}

// One look, `atMs` after the cancel, at the running action with the bytes its port holds and the
// time since its sent count last rose.
struct Look {
    int atMs;
    quint64 running;
    int unsent;
    int sinceSentMs;
    Sight expected;
};

struct Case {
    const char* rule;
    std::vector<Look> looks;
};

const Case kCases[] = {
    {"stalled once nothing was taken for the stall time since the cancel, then stopped",
     {{100, kWatched, 500, kLongAgo, Sight::Reading},
      {2999, kWatched, 500, kLongAgo, Sight::Reading},
      {3000, kWatched, 500, kLongAgo, Sight::Stalled},
      {3100, kWatched, 500, kLongAgo, Sight::Ended}}},
    {"a printer whose sent count keeps rising is left alone",
     {{1000, kWatched, 500, 200, Sight::Reading},
      {10000, kWatched, 500, 2999, Sight::Reading},
      {20000, kWatched, 500, 3000, Sight::Stalled}}},
    {"a change in the bytes the port holds starts the wait afresh",
     {{1000, kWatched, 500, kLongAgo, Sight::Reading},
      {2500, kWatched, 400, kLongAgo, Sight::Reading},
      {5499, kWatched, 400, kLongAgo, Sight::Reading},
      {5500, kWatched, 400, kLongAgo, Sight::Stalled}}},
    {"the first count and a closed port's are no change",
     {{1000, kWatched, -1, kLongAgo, Sight::Reading},
      {2000, kWatched, 500, kLongAgo, Sight::Reading},
      {2900, kWatched, -1, kLongAgo, Sight::Reading},
      {3000, kWatched, 500, kLongAgo, Sight::Stalled}}},
    {"the watched action's end stops the watch for good",
     {{1000, 0, -1, 0, Sight::Ended}, {4000, kWatched, 500, kLongAgo, Sight::Ended}}},
    {"another running action stops the watch for good",
     {{1000, kOther, 500, kLongAgo, Sight::Ended}, {4000, kWatched, 500, kLongAgo, Sight::Ended}}},
};

TEST(StallWatchTest, FollowsItsRulesLookByLook) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rule);
        StallWatch watch;
        watch.watch(kWatched, kCancel);
        ASSERT_TRUE(watch.watching());
        for (const Look& look : c.looks) {
            SCOPED_TRACE(look.atMs);
            EXPECT_EQ(watch.look(look.running, look.unsent, milliseconds(look.sinceSentMs),
                                 at(look.atMs)),
                      look.expected);
            // Only a printer still being waited for keeps the watch going.
            EXPECT_EQ(watch.watching(), look.expected == Sight::Reading);
        }
    }
}

// A look at the watched action, whose printer took its last byte long before the cancel.
Sight lookAtWatched(StallWatch& watch, int atMs, int unsent) {
    return watch.look(kWatched, unsent, milliseconds(kLongAgo), at(atMs));
}

TEST(StallWatchTest, ASecondCancelStartsTheWaitAfreshAndForgetsTheLastCount) {
    StallWatch watch;
    watch.watch(kWatched, kCancel);
    EXPECT_EQ(lookAtWatched(watch, 2000, 500), Sight::Reading);
    watch.watch(kWatched, at(2000));
    // 400 after 500 would be a change, but the count seen before the cancel is forgotten.
    EXPECT_EQ(lookAtWatched(watch, 4999, 400), Sight::Reading);
    EXPECT_EQ(lookAtWatched(watch, 5000, 400), Sight::Stalled);
}

TEST(StallWatchTest, ACancelWithNothingRunningWatchesNothing) {
    StallWatch watch;
    watch.watch(kWatched, kCancel);
    watch.watch(0, at(100));
    EXPECT_FALSE(watch.watching());
    EXPECT_EQ(watch.look(0, -1, milliseconds(0), at(5000)), Sight::Ended);
}

}  // namespace
