/* Makes the SDK write two diagnostic lines (wide text it cannot convert: a lone surrogate), then
 * writes "probe done" itself, for tests/c/diagnostics_test.sh to see where each went. */
#include <stdio.h>

#include "kvsdk.h"

int main(void) {
    static const char16_t unconvertible[] = {0xD800, u'A', 0};
    KVPrinterHandle* handle = Port_OpenMemory(64);
    if (handle == NULL) return 1;
    for (int line = 0; line < 2; ++line) {
        if (Pos_PrintTextInUTF8(handle, unconvertible) != 0) return 1;
    }
    Port_Close(handle);
    printf("probe done\n");
    return 0;
}
