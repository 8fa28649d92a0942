#pragma once

#include <memory>

// Conversions between wide text (NUL-terminated UTF-16) and narrow text in the user's locale.
// The locale is looked up once per process (LANG, LC_ALL ...) without touching the process's
// global locale, so these are safe to call from any thread. A plain "C"/POSIX locale converts
// as UTF-8, which is what Linux paths and terminals mean in practice.

// Returns the text in the locale's encoding, or null for a null input or for text the
// encoding cannot represent (a partial path would name a different file). Without a usable
// locale each character's low 8 bits are taken.
std::unique_ptr<char[]> WideToLocal(const char16_t* text);

// The reverse: null for a null input or bytes that are not valid in the locale's encoding.
// Without a usable locale each byte becomes one character.
std::unique_ptr<char16_t[]> LocalToWide(const char* text);

// Number of UTF-16 units before the terminating NUL.
size_t WideLength(const char16_t* text);
