// Text in both encodings, one-dimensional barcodes, QR and PDF417 codes and their module counts,
// from arbitrary text and arguments. A failed call must have written nothing.
#include <string>

#include "FuzzInput.h"
#include "SymbolModuleCount.h"
#include "kvsdk.h"

namespace {

// Opened on the first call; the fuzzer's entry and ExpectAllOrNothing must share this one handle,
// or the check would look at the wrong memory.
KVPrinterHandle* Printer() {
    static KVPrinterHandle* const printer = Port_OpenMemory(1 << 20);
    return printer;
}

// A result of 0 is a failure. The memory is cleared after each check because bytes left by one
// successful call would make the next failed call look as if it had written.
void ExpectAllOrNothing(int result) {
    if (result == 0 && Port_GetMemoryLength(Printer()) != 0) __builtin_trap();
    Port_ClearMemory(Printer());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int type = input.Take<int32_t>();
    const int moduleSize = input.Take<int32_t>();
    const int level = input.Take<int32_t>();
    const int version = input.Take<int32_t>();
    // The text's closing zero is consumed, so the wide text starts right after it: after the four
    // integers, 61 62 00 63 00 gives "ab" and, on a little-endian machine, u"c".
    const std::string narrow = input.TakeText(2048);
    const std::u16string wide = input.TakeRestAsUtf16();
    KVPrinterHandle* printer = Printer();

    // The counts take no printer, so there is no memory to check and their results are dropped.
    GetBarcodeModuleCount(narrow.c_str(), type);
    GetQRCodeModuleCount(narrow.c_str(), level);
    ExpectAllOrNothing(Pos_PrintText(printer, narrow.c_str()));
    ExpectAllOrNothing(Pos_PrintTextInGBK(printer, wide.c_str()));
    ExpectAllOrNothing(Pos_PrintTextInUTF8(printer, wide.c_str()));
    ExpectAllOrNothing(Pos_PrintBarcode(printer, type, narrow.c_str()));
    ExpectAllOrNothing(Pos_PrintQRCode(printer, moduleSize, level, narrow.c_str()));
    ExpectAllOrNothing(Pos_PrintQRCodeByVersion(printer, version, level, wide.c_str()));
    ExpectAllOrNothing(Pos_PrintDoubleQRCode(printer, moduleSize, type, version, level,
                                             narrow.c_str(), moduleSize, version, level,
                                             narrow.c_str()));
    ExpectAllOrNothing(Pos_PrintPDF417Code(printer, type, version, moduleSize, moduleSize, level,
                                           type, narrow.c_str()));
    ExpectAllOrNothing(Label_DrawTextInUTF8(printer, type, version, level, 0, wide.c_str()));
    ExpectAllOrNothing(
        Label_DrawBarcode(printer, type, version, type, level, moduleSize, 0, narrow.c_str()));
    return 0;
}
