// The small parts of the threaded port on their own: the early bytes kept for the first read
// callback (only the untaken ones are handed over, in order) and the tally of the port's threads
// (a wait for a thread to run or for every thread to end returns once it happened).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "port/KVEarlyBytes.h"
#include "port/KVThreadTally.h"

namespace {

std::string Untaken(KVEarlyBytes& early) {
    const std::vector<unsigned char> bytes = early.TakeUntaken();
    return std::string(bytes.begin(), bytes.end());
}

void Keep(KVEarlyBytes& early, const std::string& text) {
    early.Keep(reinterpret_cast<const unsigned char*>(text.data()),
               static_cast<unsigned int>(text.size()));
}

TEST(EarlyBytesKept, OnlyTheBytesNoReadTookAreHandedOver) {
    const struct {
        std::vector<std::string> chunks;
        unsigned int taken;
        std::string untaken;
    } cases[] = {
        {{}, 0, ""},
        {{"abc"}, 0, "abc"},
        {{"abc", "def"}, 2, "cdef"},
        {{"abc", "def"}, 6, ""},
        // More taken than kept: bytes that went to a waiting Read straight away count too.
        {{"abc"}, 10, ""},
        {{"a", "b", "c", "d", "e", "f", "g", "h"}, 5, "fgh"},
    };
    for (const auto& c : cases) {
        KVEarlyBytes early;
        for (const std::string& chunk : c.chunks) Keep(early, chunk);
        early.CountTaken(c.taken);
        EXPECT_EQ(Untaken(early), c.untaken) << c.taken;
        EXPECT_EQ(Untaken(early), "") << "handed over once";
    }
}

// Takes counted between chunks: bytes kept later are numbered after the earlier ones.
TEST(EarlyBytesKept, TakesBetweenChunksCountFromTheFirstByte) {
    KVEarlyBytes early;
    Keep(early, "abcd");
    early.CountTaken(3);
    Keep(early, "ef");
    early.CountTaken(1);
    Keep(early, "gh");
    EXPECT_EQ(Untaken(early), "efgh");
}

TEST(ThreadTally, WaitsForAThreadToRunAndForEveryThreadToEnd) {
    KVThreadTally tally;
    EXPECT_FALSE(tally.AnyRunning());
    tally.WaitUntilAllEnded();  // none started: at once

    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        const int32_t number = tally.Starting();
        EXPECT_EQ(number, i + 1);
        threads.emplace_back([&] {
            tally.Enter();
            while (!release) std::this_thread::yield();
            tally.End();
        });
        tally.WaitUntilEntered(number);
        EXPECT_TRUE(tally.AnyRunning());
    }
    release = true;
    tally.WaitUntilAllEnded();
    EXPECT_FALSE(tally.AnyRunning());
    for (std::thread& thread : threads) thread.join();
}

TEST(ThreadTally, EnterCountsTheThreadsThatRan) {
    KVThreadTally tally;
    tally.Starting();
    tally.Starting();
    EXPECT_EQ(tally.Enter(), 1);
    EXPECT_EQ(tally.Enter(), 2);
    EXPECT_TRUE(tally.AnyRunning());
    tally.End();
    EXPECT_TRUE(tally.AnyRunning());
    tally.End();
    EXPECT_FALSE(tally.AnyRunning());
}

}  // namespace
