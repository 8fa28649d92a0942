/*
 * Turns UTF-16 text into bytes of the named encoding with one IconvConvert call. The output is
 * accepted only after three checks on the result, in this order: the converter opened, the
 * conversion succeeded, and no input bytes remain.
 */
#include "ConvertWideText.h"

#include <cstdio>

#include "port/KVDiagnostics.h"
#include "text/KVIconv.h"
#include "text/KVLocalText.h"

std::optional<std::string> ConvertWideText(const char16_t* text, const char* targetEncoding) {
    if (text == nullptr || targetEncoding == nullptr) return std::nullopt;
    // Counted in 16-bit units, while the converter takes bytes: 3 units give 6 input bytes and
    // room for 16 output bytes.
    const size_t units = WideLength(text);
    // GBK needs at most 2 bytes per unit and UTF-8 at most 3, so this holds any valid text.
    const KVIconvResult result =
        IconvConvert(targetEncoding, kWideTextCodeset, reinterpret_cast<const char*>(text),
                     units * 2, units * 4 + 4);
    if (!result.opened) return std::nullopt;
    if (!result.converted) {
        KVDiagnostics::Print(stdout, "iconv failed to convert str from %s to %s. errno %d\r\n",
                             kWideTextCodeset, targetEncoding, result.error);
        return std::nullopt;
    }
    // Success alone is not enough: leftover input means a shortened text, so the partial output is
    // dropped.
    if (result.inputLeft != 0) {
        KVDiagnostics::Print(stdout,
                             "iconv incomplete convert str from %s to %s. srcbyteslen:%d "
                             "inbytesleft: %d",
                             kWideTextCodeset, targetEncoding, static_cast<int>(units * 2),
                             static_cast<int>(result.inputLeft));
        return std::nullopt;
    }
    return result.output;
}
