#pragma once

#include <cstddef>
#include <string>

// The iconv name of the SDK's wide text: UTF-16 code units in this machine's byte order.
constexpr const char* kWideTextCodeset = "UTF-16LE";

// One iconv conversion of a whole input in a single call, as the text conversions of the SDK
// need it: every byte converted, or a failure with the reason.
struct KVIconvResult {
    bool opened = false;     // the converter exists for this pair of encodings
    bool converted = false;  // iconv reported success for the whole call
    int error = 0;           // errno of a failed call
    size_t inputLeft = 0;    // input bytes not converted
    std::string output;      // the converted bytes
};

// Converts `length` bytes of `input` from `from` to `to` with an output block of
// `outputCapacity` bytes.
KVIconvResult IconvConvert(const char* to, const char* from, const char* input, size_t length,
                           size_t outputCapacity);
