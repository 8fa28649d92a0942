/*
 * Exercises a port that collects written bytes in memory up to a capacity fixed when it is opened.
 * The capacity comes as a number or as narrow or wide text, and GetData and GetLength expose what
 * was collected. Closing releases the data, so contents must be read before Close.
 */
#include <gtest/gtest.h>

#include <string>

#include "port/KVOpenError.h"
#include "transports/local/KVMemoryIO.h"

namespace {

const unsigned char kBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(MemoryIO, WritesAreAllOrNothing) {
    KVMemoryIO port;
    ASSERT_TRUE(port.Open(10u));
    EXPECT_EQ(port.Write(kBytes, 6, 0), 6);
    // 6 + 5 exceeds the capacity of 10, so nothing is taken and the length stays 6. The next 4
    // bytes then fit exactly, and the comparison shows that the refused write left no trace.
    EXPECT_EQ(port.Write(kBytes, 5, 0), -1);
    EXPECT_EQ(port.GetLength(), 6);
    EXPECT_EQ(port.Write(kBytes + 6, 4, 0), 4);
    EXPECT_EQ(port.GetLength(), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(port.GetData()), 10),
              std::string(reinterpret_cast<const char*>(kBytes), 10));
    EXPECT_EQ(port.Write(kBytes, -1, 0), -1);
    EXPECT_EQ(port.Write(nullptr, 1, 0), -1);
}

TEST(MemoryIO, OpensFromCapacityText) {
    const struct {
        const char* text;
        bool opens;
    } cases[] = {{"0", false},   {"-5", false},          {"abc", false},  {"4096", true},
                 {" 12x", true}, {"99999999999", false}, {nullptr, false}};
    for (const auto& c : cases) {
        KVMemoryIO port;
        EXPECT_EQ(port.Open(c.text), c.opens) << (c.text ? c.text : "null");
        EXPECT_EQ(port.IsOpened(), c.opens);
    }
    KVMemoryIO port;
    ASSERT_TRUE(port.Open("4096"));
    std::string block(4096, 'x');
    EXPECT_EQ(port.Write(reinterpret_cast<const unsigned char*>(block.data()), 4096, 0), 4096);
    EXPECT_EQ(port.Write(kBytes, 1, 0), -1);
}

TEST(MemoryIO, OpensFromWideText) {
    KVMemoryIO port;
    EXPECT_TRUE(port.Open(u"64"));
    port.Close();
    const char16_t unpaired[] = {u'6', 0xD800, 0};
    EXPECT_FALSE(port.Open(unpaired));
    // The error text shows that the open failed in converting the name, before any number was
    // parsed.
    EXPECT_EQ(GetOpenError(), "The port name cannot be written in this system's character set");
}

TEST(MemoryIO, IsNeverReadable) {
    KVMemoryIO port;
    ASSERT_TRUE(port.Open(8u));
    ASSERT_EQ(port.Write(kBytes, 4, 0), 4);
    unsigned char buffer[4];
    EXPECT_EQ(port.Read(buffer, 4, 0), -1);
    EXPECT_FALSE(port.IsReadable());
}

TEST(MemoryIO, CloseFreesAndReopenStartsEmpty) {
    KVMemoryIO port;
    int closedCalls = 0;
    port.SetClosedCallback([](void* user) { ++*static_cast<int*>(user); }, &closedCalls);
    ASSERT_TRUE(port.Open(8u));
    ASSERT_EQ(port.Write(kBytes, 8, 0), 8);
    port.Close();
    // The second Close finds the port closed and makes no callback.
    port.Close();
    EXPECT_EQ(closedCalls, 1);
    EXPECT_FALSE(port.IsOpened());
    EXPECT_EQ(port.GetData(), nullptr);
    EXPECT_EQ(port.Write(kBytes, 1, 0), -1);

    ASSERT_TRUE(port.Open(16u));
    EXPECT_EQ(port.GetLength(), 0);
    EXPECT_EQ(port.Write(kBytes, 16, 0), 16);
    port.Clear();
    EXPECT_EQ(port.GetLength(), 0);
    // Sixteen more bytes fit only because Clear resets the length while keeping the capacity.
    EXPECT_EQ(port.Write(kBytes, 16, 0), 16);
    port.Close();
    EXPECT_EQ(closedCalls, 2);
}

TEST(MemoryIO, CapacityZeroChangesNothing) {
    KVMemoryIO port;
    EXPECT_FALSE(port.Open(0u));
    ASSERT_TRUE(port.Open(4u));
    // On an open port a capacity of 0 reports success and keeps the earlier capacity of 4, as the
    // next write shows; on a closed port it fails.
    EXPECT_TRUE(port.Open(0u));
    EXPECT_EQ(port.Write(kBytes, 4, 0), 4);
}

}  // namespace
