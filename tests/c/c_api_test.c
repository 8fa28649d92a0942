/* Uses the SDK from plain C, as a C program would: opening, writing, reading back, closing. */
#include <stdio.h>
#include <string.h>

#include "kvsdk.h"

/* Raised by OnClosed and read after Port_Close, where it must be exactly 1: a close that reported
   itself twice would fail too. */
static int closedCalls = 0;

static int observedBytes = 0;

static void OnWritten(const unsigned char* bytes, int count, void* user) {
    (void)bytes;
    (void)user;
    observedBytes += count;
}

static void OnClosed(void* user) {
    (void)user;
    ++closedCalls;
}

/* Returns 1 from the function it stands in, so it can be used only where an int is returned. In
   main the first failed check ends the program with a failing status, and the later checks, which
   build on the state before them, don't run. */
#define CHECK(condition)                                                    \
    do {                                                                    \
        if (!(condition)) {                                                 \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
            return 1;                                                       \
        }                                                                   \
    } while (0)

int main(void) {
    static const unsigned char bytes[] = {0x1B, 0x40, 'h', 'i'};
    KVPrinterHandle* handle = Port_OpenMemory(16);
    CHECK(handle != NULL);
    CHECK(strcmp(Port_GetLastErrorText(), "") == 0);
    CHECK(Port_SetClosedCallback(handle, OnClosed, NULL) == 1);
    CHECK(Port_SetWriteObserver(handle, OnWritten, NULL) == 1);
    CHECK(Port_Write(handle, bytes, 4, 1000) == 4);
    CHECK(observedBytes == 4);
    CHECK(Port_SetWriteObserver(handle, NULL, NULL) == 1);
    CHECK(Port_GetMemoryLength(handle) == 4);
    CHECK(memcmp(Port_GetMemoryData(handle), bytes, 4) == 0);
    /* Without this the four earlier bytes would still count, and the length below would be 7
       instead of 3. */
    Port_ClearMemory(handle);
    CHECK(Pos_PrintTextInUTF8(handle, u"\u00a51") == 1);
    CHECK(Port_GetMemoryLength(handle) == 3);
    CHECK(memcmp(Port_GetMemoryData(handle),
                 "\xc2\xa5"
                 "1",
                 3) == 0);
    Port_Close(handle);
    CHECK(closedCalls == 1);
    CHECK(Port_Write(handle, bytes, 4, 1000) == -1);
    CHECK(Port_OpenMemory(0) == NULL);
    CHECK(strlen(Port_GetLastErrorText()) > 0);

    /* Port names, from C: taken apart, described, and a malformed one's reason. */
    KVPortNameParts parts;
    CHECK(Port_ParseName("com:ttyS0", &parts) == 1);
    CHECK(parts.kind == KV_PORT_COM && parts.targetStart == 4 && parts.targetLength == 5);
    /* The name gives no speed, so 115200 is the default; /dev/ is kept apart from the target
       ttyS0. */
    CHECK(parts.number == 115200 && strcmp(parts.devicePrefix, "/dev/") == 0);
    char description[64];
    /* The result is the text's length without its closing zero, here 30. The name has no port, so
       9100 is filled in. */
    const int length = Port_DescribeName("tcp:printer.local", description, sizeof description);
    CHECK(length == (int)strlen("TCP port 9100 on printer.local"));
    CHECK(strcmp(description, "TCP port 9100 on printer.local") == 0);
    CHECK(Port_DescribeName("tcp:printer.local:0", NULL, 0) < 0);
    CHECK(Port_OpenByName("nothing", 0) == NULL);
    CHECK(strstr(Port_GetLastErrorText(), "names no port kind") != NULL);
    puts("C interface works");
    return 0;
}
