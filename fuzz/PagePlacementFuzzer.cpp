// Page-mode placement with arbitrary areas, directions, text and barcode settings and object
// positions and sizes. Placement arithmetic must never overflow (the sanitizers abort on it).
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "kvsdk.h"

// Settings come from the front of the input and positions and text after them, so a short input
// still runs each call, with zeros and empty text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Opened once per process and used again for later inputs; the settings below are set anew on
    // each run.
    static KVPrinterHandle* const printer = Port_OpenMemory(4 << 20);
    FuzzInput input(data, size);
    Page_SetPageArea(printer, input.Take<int32_t>(), input.Take<int32_t>(), input.Take<int32_t>(),
                     input.Take<int32_t>());
    Page_SetPageDrawDirection(printer, input.Take<int32_t>());
    Pos_SetTextScale(printer, input.Take<int32_t>(), input.Take<int32_t>());
    Pos_SetBarcodeUnitWidth(printer, input.Take<int32_t>());
    Pos_SetBarcodeHeight(printer, input.Take<int32_t>());
    Pos_SetBarcodeReadableTextPosition(printer, input.Take<int32_t>());
    Pos_SetBarcodeReadableTextFontType(printer, input.Take<int32_t>());
    const int x = input.Take<int32_t>();
    const int y = input.Take<int32_t>();
    const int width = input.Take<int32_t>();
    const int height = input.Take<int32_t>();
    const int extra = input.Take<int32_t>();
    const std::string text = input.TakeText(512);
    // Widens byte by byte without decoding: where char is signed, byte E9h becomes the unit FFE9h.
    const std::u16string wide(text.begin(), text.end());
    // 4096 equal bytes, each the low byte of `extra`: 1FFh fills them with FFh.
    const std::vector<unsigned char> pixels(64 * 64, static_cast<unsigned char>(extra));

    Port_ClearMemory(printer);
    Page_DrawRect(printer, x, y, width, height, extra);
    Page_DrawBox(printer, x, y, width, height, extra, extra >> 8);
    Page_DrawText(printer, x, y, text.c_str());
    Page_DrawTextInGBK(printer, x, y, wide.c_str());
    Page_DrawTextInUTF8(printer, x, y, wide.c_str());
    Page_DrawBarcode(printer, x, y, extra, text.c_str());
    Page_DrawQRCode(printer, x, y, width, extra, text.c_str());
    // The masks keep the picture's sides within 1 to 64 (a width of -1 gives 64), so 64 rows of 64
    // bytes stay inside `pixels`; only its position is arbitrary.
    Page_DrawImage(printer, x, y, pixels.data(), static_cast<int>(pixels.size()), (width & 63) + 1,
                   (height & 63) + 1, 64, 3, extra & 3);
    return 0;
}
