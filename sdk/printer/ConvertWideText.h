#pragma once

#include <optional>
#include <string>

// Converts NUL-terminated UTF-16 text to the named encoding ("GBK", "UTF-8") for the printer.
// Every character must convert: a character the target lacks or an unpaired surrogate gives
// nothing (and a diagnostic line on standard output), never a text with parts replaced or left
// out. An unknown encoding or a null text gives nothing, silently.
std::optional<std::string> ConvertWideText(const char16_t* text, const char* targetEncoding);
