#pragma once

#include <string>

#include "KVMonoBitmap.h"

// Text in any script made into the printer's picture: the arguments of Pos_PrintTextAsImage
// checked, the text laid out (TextLayout) and drawn (DrawTextLayout).
class TextPicture {
  public:
    static constexpr int kSmallestPixelSize = 8;
    static constexpr int kLargestPixelSize = 200;
    // Wider than any receipt or label printer's head; a picture this wide is a mistake.
    static constexpr int kWidestPaper = 4096;
    // The raster commands count rows in 16 bits; about 8 m of paper at 203 dpi.
    static constexpr int kTallestPicture = 65535;

    // 0 with the picture in `bitmap` (height 0 for an empty text), or a negative KVResultCode
    // with the reason in `reason`.
    static int Make(const char* utf8Text, const char* fontFamily, int fontPixelSize,
                    int paperWidthDots, int alignment, KVMonoBitmap* bitmap, std::string* reason);
};
