// Pictures of every pixel type, size and row length through every image command form. The
// memory port takes a command whole or not at all, so a failed call must have written nothing.
#include <vector>

#include "FuzzInput.h"
#include "kvsdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KVPrinterHandle* const printer = Port_OpenMemory(8 << 20);
    FuzzInput input(data, size);
    const int width = input.TakeInRange(-2, 300);
    const int height = input.TakeInRange(-2, 300);
    const int bytesPerLine = input.TakeInRange(-2, 1300);
    const int bandRows = input.Take<int32_t>();
    const int pixelType = input.TakeInRange(0, 10);
    const int method = input.TakeInRange(-1, 3);
    const int form = input.TakeInRange(0, 6);
    // The picture's bytes: the rest of the input, repeated to the size the arguments describe.
    const size_t described = bytesPerLine > 0 && height > 0 ? size_t(bytesPerLine) * height : 0;
    std::vector<unsigned char> pixels(described);
    for (size_t i = 0; i < described && input.Remaining() > 0; ++i) {
        pixels[i] = input.Rest()[i % input.Remaining()];
    }
    const unsigned char* bytes = pixels.empty() ? nullptr : pixels.data();
    const int length = static_cast<int>(pixels.size());

    Port_ClearMemory(printer);
    int result = 0;
    switch (form) {
        case 0:
        case 1:
        case 2:
            result = Pos_PrintRasterImage(printer, bytes, length, width, height, bytesPerLine,
                                          bandRows, pixelType, method, form);
            break;
        case 3:
            result = Pos_PrintGraphicsImage(printer, bytes, length, width, height, bytesPerLine,
                                            pixelType, method);
            break;
        case 4:
            result = Pos_PrintBitImage(printer, bytes, length, width, height, bytesPerLine,
                                       pixelType, method);
            break;
        case 5:
            result = Pos_PrintUserKanjiImage(printer, 0xFE, 0xA1, bytes, length, width, height,
                                             bytesPerLine, pixelType);
            break;
        default:
            result = Label_DrawImage(printer, bandRows, bandRows >> 16, bytes, length, width,
                                     height, bytesPerLine, pixelType, method);
            break;
    }
    if (result == 0 && Port_GetMemoryLength(printer) != 0) __builtin_trap();
    return 0;
}
