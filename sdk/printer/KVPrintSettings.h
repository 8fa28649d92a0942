#pragma once

#include <cstdint>

// The print settings a handle remembers next to its printers: setters update them after their
// command was written completely, and page-mode layout reads them.
// Each holds the value the printer was sent. The character metrics and the text descent are
// the printer's fixed font sizes.
struct KVPrintSettings {
    int32_t textDescent = 3;
    int32_t lineHeight = 32;
    int32_t textWidthMultiple = 0;   // 0-based: 0 is normal width
    int32_t textHeightMultiple = 0;  // 0-based: 0 is normal height
    int32_t asciiCharRightSpacing = 0;
    int32_t kanjiCharLeftSpacing = 0;
    int32_t kanjiCharRightSpacing = 0;
    int32_t asciiCharWidth = 12;
    int32_t asciiCharHeight = 24;
    int32_t kanjiCharWidth = 24;
    int32_t kanjiCharHeight = 24;
    int32_t barcodeUnitWidth = 2;
    int32_t barcodeHeight = 60;
    int32_t barcodeReadableTextPosition = 2;
    int32_t barcodeReadableTextFont = 0;
    int32_t pageAreaX = 0;
    int32_t pageAreaY = 0;
    int32_t pageAreaWidth = 0;
    int32_t pageAreaHeight = 0;
    int32_t pageDrawDirection = 0;
};
