/*
 * Checks the conversion between UTF-16 and the locale's narrow text in both directions, with null
 * as the answer for input that cannot be converted and an empty string for empty input.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/KVLocalText.h"

namespace {

// The tests run under a plain or UTF-8 locale, both of which convert as UTF-8.
TEST(LocalText, ConvertsBetweenUtf16AndTheLocale) {
    // The samples take one, two, three and four bytes in UTF-8; the last one is a surrogate pair
    // in UTF-16.
    const auto narrow = WideToLocal(u"/dev/ttyUSB0 Drucker-\u00fc \u6253\u5370 \U0001F5A8");
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(std::string(narrow.get()),
              "/dev/ttyUSB0 Drucker-\xc3\xbc \xe6\x89\x93\xe5\x8d\xb0 \xf0\x9f\x96\xa8");

    const auto wide = LocalToWide(narrow.get());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide.get()), u"/dev/ttyUSB0 Drucker-\u00fc \u6253\u5370 \U0001F5A8");
}

TEST(LocalText, RefusesWhatCannotBeConverted) {
    EXPECT_EQ(WideToLocal(nullptr), nullptr);
    EXPECT_EQ(LocalToWide(nullptr), nullptr);
    const char16_t unpairedSurrogate[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(WideToLocal(unpairedSurrogate), nullptr);
    // The byte 0xFF never occurs in valid UTF-8.
    EXPECT_EQ(LocalToWide("bad \xff byte"), nullptr);
}

TEST(LocalText, EmptyTextStaysEmpty) {
    EXPECT_STREQ(WideToLocal(u"").get(), "");
    EXPECT_EQ(std::u16string(LocalToWide("").get()), u"");
}

}  // namespace
