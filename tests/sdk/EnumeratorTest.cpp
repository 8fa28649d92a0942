/*
 * Pins down how an enumerator packs names into a caller's buffer: each name with its own NUL, one
 * closing NUL at the end, and names that do not fit left out. ListEnumerator supplies fixed names,
 * and the tests read back the count, the bytes and the room reported, in narrow and UTF-16 form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/KVEnumerator.h"

namespace {

// An enumerator over a fixed list, for the packing rules every enumerator shares.
class ListEnumerator : public KVEnumerator {
  public:
    explicit ListEnumerator(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  protected:
    std::vector<std::string> ListEntries() override { return entries_; }

  private:
    std::vector<std::string> entries_;
};

TEST(Enumerator, PacksWhatFitsAndReportsTheRoomNeeded) {
    ListEnumerator ports({"COM3", "COM10"});
    const struct {
        unsigned int size;
        int stored;
        std::string packed;
    } cases[] = {{10, 1, std::string("COM3\0\0", 6)},
                 {12, 2, std::string("COM3\0COM10\0\0", 12)},
                 {1, 0, std::string("\0", 1)},
                 {5, 0, std::string("\0", 1)}};
    for (const auto& c : cases) {
        std::string buffer(16, 'x');
        unsigned int required = 0;
        EXPECT_EQ(ports.Enumerate(&buffer[0], c.size, &required), c.stored) << c.size;
        // Each name counts with its NUL and one more, (4 + 2) + (5 + 2) = 13, whatever size was
        // passed, though 12 bytes already hold both.
        EXPECT_EQ(required, 13u);
        EXPECT_EQ(buffer.substr(0, c.packed.size()), c.packed) << c.size;
    }
    unsigned int required = 0;
    EXPECT_EQ(ports.Enumerate(static_cast<char*>(nullptr), 0, &required), 0);
    EXPECT_EQ(required, 13u);
}

TEST(Enumerator, LaterShorterEntriesStillFit) {
    ListEnumerator ports({"/dev/ttyUSB0", "lp0"});
    char buffer[8];
    // The first name would need 14 bytes and is passed over; lp0 needs 5 of the 8.
    EXPECT_EQ(ports.Enumerate(buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(std::string(buffer, 5), std::string("lp0\0\0", 5));
}

TEST(Enumerator, WideFormPacksUtf16) {
    ListEnumerator queues({"Kassendrucker-\xc3\xbc", "TM"});
    char16_t buffer[32];
    unsigned int required = 0;
    EXPECT_EQ(queues.EnumerateWide(buffer, sizeof buffer, &required), 2);
    // Sizes are in bytes. The first name is 15 UTF-16 units and a NUL, as the two UTF-8 bytes of
    // its last letter become one unit.
    EXPECT_EQ(required, (2u * 16 + 2) + (2u * 3 + 2));
    EXPECT_EQ(std::u16string(buffer, 19), std::u16string(u"Kassendrucker-\u00fc\0TM\0\0", 19));

    // Room for the first entry and the closing NUL only.
    EXPECT_EQ(queues.EnumerateWide(buffer, 2 * 16 + 2, &required), 1);

    // 0xFF never occurs in UTF-8, so the first name counts neither as stored nor towards the room.
    ListEnumerator unconvertible({"bad \xff", "ok"});
    EXPECT_EQ(unconvertible.EnumerateWide(buffer, sizeof buffer, &required), 1);
    EXPECT_EQ(required, 2u * 3 + 2);
    EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"ok\0\0", 4));
}

TEST(Enumerator, EmptyListIsASingleNul) {
    ListEnumerator none({});
    char buffer[4] = {'x', 'x', 'x', 'x'};
    unsigned int required = 99;
    EXPECT_EQ(none.Enumerate(buffer, sizeof buffer, &required), 0);
    EXPECT_EQ(required, 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
}

}  // namespace
