/*
 * Runs one complete iconv conversion and reports how far it got, opening and closing the converter
 * within the call.
 */
#include "text/KVIconv.h"

#include <iconv.h>

#include <cerrno>

KVIconvResult IconvConvert(const char* to, const char* from, const char* input, size_t length,
                           size_t outputCapacity) {
    KVIconvResult result;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return result;
    result.opened = true;
    result.output.resize(outputCapacity);
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    char* out = &result.output[0];
    size_t outLeft = outputCapacity;
    // The second call writes any closing shift sequence a stateful encoding needs.
    result.converted = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                       iconv(cd, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
    // errno is saved before iconv_close can change it.
    result.error = result.converted ? 0 : errno;
    result.inputLeft = inLeft;
    result.output.resize(outputCapacity - outLeft);
    iconv_close(cd);
    return result;
}
