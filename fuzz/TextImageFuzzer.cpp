// Text of any bytes printed as a picture: whatever the text, size, width and alignment, the call
// either sends one whole raster picture or refuses and sends nothing.
#include <string>

#include "FuzzInput.h"
#include "kvsdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KVPrinterHandle* const printer = Port_OpenMemory(32 << 20);
    static const char* const families[] = {nullptr, "Noto Sans", "DejaVu Sans Mono",
                                           "No Such Family"};
    FuzzInput input(data, size);
    const char* family = families[input.TakeInRange(0, 3)];
    // Mostly sizes that lay out quickly, sometimes the ends of the range and past them.
    const int pixelSize = input.TakeInRange(6, 48);
    const int width = input.TakeInRange(-2, 700);
    const int alignment = input.TakeInRange(-1, 3);
    const std::string text(reinterpret_cast<const char*>(input.Rest()), input.Remaining());

    Port_ClearMemory(printer);
    const int result =
        Pos_PrintTextAsImage(printer, text.c_str(), family, pixelSize, width, alignment);
    const int length = Port_GetMemoryLength(printer);
    if (result != 1 && length != 0) __builtin_trap();
    if (result == 1 && length != 0 && Port_GetMemoryData(printer)[0] != 0x1D) __builtin_trap();
    if (result < 0 && Port_GetLastErrorText()[0] == '\0') __builtin_trap();
    return 0;
}
