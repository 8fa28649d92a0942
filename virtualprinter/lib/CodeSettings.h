#pragma once

#include <string>

// How barcodes and 2D symbols print: the barcode settings of GS w, h, H and f, and the QR code
// and PDF417 settings and stored data of GS ( k, with the symbol GS Z chose for ESC Z. ESC @
// brings all of it back to power-on.
struct CodeSettings {
    // The symbols GS Z chooses for ESC Z, by the numbers the command references give them.
    static constexpr int kSymbolPdf417 = 0, kSymbolQr = 2;

    struct Barcode {
        int unit = 2;
        int height = 60;
        int textPosition = 2;
        int textFont = 0;
    };
    struct Symbols {
        int qrModule = 3;
        int qrLevel = 0;
        std::string qrData;
        int pdfColumns = 0, pdfRows = 0, pdfModuleWidth = 3, pdfRowHeight = 3, pdfLevel = 1;
        bool pdfTruncated = false;
        std::string pdfData;
        int selected = kSymbolPdf417;  // the symbol ESC Z prints, as GS Z chose it
    };

    // What the symbol ESC Z prints is called, for the log.
    const char* SelectedName() const;

    Barcode barcode;
    Symbols symbols;
};
