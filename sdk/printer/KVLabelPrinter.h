#pragma once

#include "KVImageInput.h"
#include "KVPrinter.h"

// The label printer's page description, and the label mode of receipt printers. Each operation
// is one command under the write rule of KVPrinter; the printer keeps the page, this object
// keeps nothing between calls. Coordinates and sizes are dots.
class KVLabelPrinter : public KVPrinter {
  public:
    ~KVLabelPrinter() override = default;

    bool EnableLabelMode();
    bool DisableLabelMode();
    bool CalibrateLabel();
    bool FeedLabel();
    bool PageBegin(int x, int y, int width, int height, int option);
    bool PageEnd();
    bool PagePrint(int copies);
    // The text converted to GBK or UTF-8 and sent with its terminating 00; nothing is sent when
    // a character cannot be converted.
    bool DrawTextInGBK(int x, int y, int fontHeight, int option, const char16_t* text);
    bool DrawTextInUTF8(int x, int y, int fontHeight, int option, const char16_t* text);
    // Types 0-8: UPC-A, UPC-E, EAN-13, EAN-8, Code 39, ITF, Codabar, Code 93, Code 128.
    bool DrawBarcode(int x, int y, int type, int height, int unitWidth, int option,
                     const char* data);
    bool DrawImage(int x, int y, const KVImageInput& image, int method);

  private:
    bool DrawText(int x, int y, int fontHeight, int option, const char16_t* text,
                  const char* encoding);
};
