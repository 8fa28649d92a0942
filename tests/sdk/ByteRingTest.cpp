// The ring the threaded ports keep received bytes in: what fits is stored, a full ring keeps its
// bytes and refuses the rest, and bytes come out in order across the wrap-around.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "port/KVByteRing.h"

namespace {

const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned int Put(KVByteRing& ring, const std::string& text) {
    return ring.Put(Bytes(text), static_cast<unsigned int>(text.size()));
}

std::string Take(KVByteRing& ring, unsigned int count) {
    std::string got(count, '\0');
    got.resize(ring.Take(reinterpret_cast<unsigned char*>(&got[0]), count));
    return got;
}

TEST(ByteRing, StoresWhatFitsOfAPut) {
    const struct {
        unsigned int capacity;
        std::string put;
        unsigned int stored;
    } cases[] = {
        {8, "", 0},
        {8, "a", 1},
        {8, "abcdefgh", 8},
        {8, "abcdefghi", 8},
        {1, "a", 1},
        {1, "ab", 1},
        {0, "a", 0},
        {0, "", 0},
        {16383, std::string(16383, 'x'), 16383},
        {16383, std::string(16384, 'x'), 16383},
    };
    for (const auto& c : cases) {
        KVByteRing ring(c.capacity);
        EXPECT_EQ(Put(ring, c.put), c.stored) << c.capacity << " " << c.put.size();
        EXPECT_EQ(ring.Size(), c.stored);
        EXPECT_EQ(ring.Free(), c.capacity - c.stored);
        EXPECT_EQ(Take(ring, c.capacity + 1), c.put.substr(0, c.stored));
        EXPECT_EQ(ring.Size(), 0u);
    }
}

// Nothing is overwritten when the ring is full: the bytes it holds come out unchanged and the
// ones it refused are the caller's to keep.
TEST(ByteRing, AFullRingKeepsItsBytesAndRefusesMore) {
    KVByteRing ring(8);
    ASSERT_EQ(Put(ring, "abcdefgh"), 8u);
    EXPECT_EQ(Put(ring, "xyz"), 0u);
    EXPECT_EQ(ring.Free(), 0u);
    EXPECT_EQ(Take(ring, 3), "abc");
    // Room for three: the rest of the put stays outside.
    EXPECT_EQ(Put(ring, "12345"), 3u);
    EXPECT_EQ(Take(ring, 8), "defgh123");
}

TEST(ByteRing, ReadsAndWritesAcrossTheWrap) {
    KVByteRing ring(8);
    ASSERT_EQ(Put(ring, "abcdef"), 6u);
    ASSERT_EQ(Take(ring, 5), "abcde");
    // Starts at slot 6: two bytes before the end, five after the wrap.
    EXPECT_EQ(Put(ring, "1234567"), 7u);
    EXPECT_EQ(ring.Size(), 8u);
    // Starts before the end and ends after the wrap.
    EXPECT_EQ(Take(ring, 4), "f123");
    EXPECT_EQ(Take(ring, 8), "4567");
}

TEST(ByteRing, TakingWithoutABufferDropsTheOldest) {
    KVByteRing ring(8);
    ASSERT_EQ(Put(ring, "abcdef"), 6u);
    EXPECT_EQ(ring.Take(nullptr, 0), 0u);
    EXPECT_EQ(ring.Take(nullptr, 2), 2u);
    EXPECT_EQ(ring.Take(nullptr, 100), 4u);
    EXPECT_EQ(ring.Take(nullptr, 1), 0u);
    EXPECT_EQ(Take(ring, 1), "");
}

// Many rounds of puts and takes of varied sizes, held against a plain queue: the ring wraps
// around dozens of times and every byte comes out once, in order.
TEST(ByteRing, AgreesWithAPlainQueueOverManyWraps) {
    constexpr unsigned int kCapacity = 37;
    KVByteRing ring(kCapacity);
    std::deque<char> expected;
    unsigned int next = 0;
    for (unsigned int round = 0; round < 400; ++round) {
        std::string put((round * 7) % 23, '\0');
        for (char& byte : put) byte = static_cast<char>(next++ & 0xFF);
        const unsigned int stored = Put(ring, put);
        ASSERT_EQ(stored, std::min<unsigned int>(put.size(), kCapacity - expected.size()));
        expected.insert(expected.end(), put.begin(), put.begin() + stored);
        next -= static_cast<unsigned int>(put.size()) - stored;

        const std::string got = Take(ring, (round * 5) % 19);
        ASSERT_EQ(got, std::string(expected.begin(), expected.begin() + got.size())) << round;
        expected.erase(expected.begin(), expected.begin() + got.size());
        ASSERT_EQ(ring.Size(), expected.size());
    }
}

}  // namespace
