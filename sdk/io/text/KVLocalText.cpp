/*
 * Converts between UTF-16 and the locale's encoding through IconvConvert, or unit by unit when no
 * locale can be selected. Both directions size the output block for the worst case, then copy the
 * result into an exactly sized, terminated array the caller owns.
 */
#include "text/KVLocalText.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "text/KVIconv.h"

namespace {

// The codeset of the user's locale, or empty when no locale can be selected.
const std::string& LocaleCodeset() {
    // A static local is initialised once even when several threads arrive together, so later
    // changes to the environment have no effect.
    static const std::string codeset = [] {
        locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (user == static_cast<locale_t>(0)) return std::string();
        std::string name = nl_langinfo_l(CODESET, user);
        freelocale(user);
        return name == "ANSI_X3.4-1968" ? std::string("UTF-8") : name;
    }();
    return codeset;
}

}  // namespace

size_t WideLength(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

std::unique_ptr<char[]> WideToLocal(const char16_t* text) {
    if (text == nullptr) return nullptr;
    // Three units give 6 input bytes and a 16-byte output block.
    const size_t units = WideLength(text);
    const std::string& codeset = LocaleCodeset();
    if (codeset.empty()) {
        std::unique_ptr<char[]> narrow(new char[units + 1]);
        // The loop runs to units inclusive, so the terminator is copied too; 0x0141 would become
        // 0x41.
        for (size_t i = 0; i <= units; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
        return narrow;
    }
    // Every UTF-16 unit becomes at most 4 bytes in any multibyte encoding glibc offers.
    const KVIconvResult result =
        IconvConvert(codeset.c_str(), kWideTextCodeset, reinterpret_cast<const char*>(text),
                     units * 2, units * 4 + 4);
    if (!result.converted) return nullptr;
    std::unique_ptr<char[]> narrow(new char[result.output.size() + 1]);
    std::memcpy(narrow.get(), result.output.c_str(), result.output.size() + 1);
    return narrow;
}

std::unique_ptr<char16_t[]> LocalToWide(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t bytes = std::strlen(text);
    const std::string& codeset = LocaleCodeset();
    if (codeset.empty()) {
        std::unique_ptr<char16_t[]> wide(new char16_t[bytes + 1]);
        // Without the unsigned cast, byte 0xE9 could widen to 0xFFE9 instead of 0x00E9.
        for (size_t i = 0; i <= bytes; ++i) wide[i] = static_cast<unsigned char>(text[i]);
        return wide;
    }
    // Every input byte yields at most one UTF-16 unit.
    const KVIconvResult result =
        IconvConvert(kWideTextCodeset, codeset.c_str(), text, bytes, bytes * 2 + 2);
    if (!result.converted) return nullptr;
    const size_t units = result.output.size() / 2;
    std::unique_ptr<char16_t[]> wide(new char16_t[units + 1]);
    std::memcpy(wide.get(), result.output.data(), units * 2);
    // The terminator was not part of the converted bytes, so it is added here.
    wide[units] = 0;
    return wide;
}
