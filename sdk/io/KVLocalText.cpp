#include "KVLocalText.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kWideCodeset = "UTF-16LE";

// The codeset of the user's locale, or empty when no locale can be selected.
const std::string& LocaleCodeset() {
    static const std::string codeset = [] {
        locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (user == static_cast<locale_t>(0)) return std::string();
        std::string name = nl_langinfo_l(CODESET, user);
        freelocale(user);
        return name == "ANSI_X3.4-1968" ? std::string("UTF-8") : name;
    }();
    return codeset;
}

// Converts `length` bytes with iconv into a zero-filled buffer of `capacity` bytes; false when a
// byte sequence cannot be converted or does not fit.
bool Convert(const char* to, const char* from, const char* input, size_t length, char* output,
             size_t capacity) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    size_t outLeft = capacity;
    const bool ok = iconv(cd, &in, &inLeft, &output, &outLeft) != static_cast<size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &output, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    return ok;
}

}  // namespace

size_t WideLength(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

std::unique_ptr<char[]> WideToLocal(const char16_t* text) {
    if (text == nullptr) return nullptr;
    const size_t units = WideLength(text);
    const std::string& codeset = LocaleCodeset();
    if (codeset.empty()) {
        std::unique_ptr<char[]> narrow(new char[units + 1]);
        for (size_t i = 0; i <= units; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
        return narrow;
    }
    // Every UTF-16 unit becomes at most 4 bytes in any multibyte encoding glibc offers.
    std::string converted(units * 4 + 4, '\0');
    if (!Convert(codeset.c_str(), kWideCodeset, reinterpret_cast<const char*>(text), units * 2,
                 &converted[0], converted.size())) {
        return nullptr;
    }
    const size_t length = std::strlen(converted.c_str());
    std::unique_ptr<char[]> narrow(new char[length + 1]);
    std::memcpy(narrow.get(), converted.c_str(), length + 1);
    return narrow;
}

std::unique_ptr<char16_t[]> LocalToWide(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t bytes = std::strlen(text);
    const std::string& codeset = LocaleCodeset();
    if (codeset.empty()) {
        std::unique_ptr<char16_t[]> wide(new char16_t[bytes + 1]);
        for (size_t i = 0; i <= bytes; ++i) wide[i] = static_cast<unsigned char>(text[i]);
        return wide;
    }
    // Every input byte yields at most one UTF-16 unit.
    std::u16string converted(bytes + 1, u'\0');
    if (!Convert(kWideCodeset, codeset.c_str(), text, bytes, reinterpret_cast<char*>(&converted[0]),
                 converted.size() * 2)) {
        return nullptr;
    }
    const size_t length = WideLength(converted.c_str());
    std::unique_ptr<char16_t[]> wide(new char16_t[length + 1]);
    std::memcpy(wide.get(), converted.c_str(), (length + 1) * 2);
    return wide;
}
