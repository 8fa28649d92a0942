#pragma once

#include <cstdint>
#include <vector>

// One page of a job as grey rows exactly the printer's head wide (0 black, 255 white), built
// line by line from the raster PAPPL hands the driver. A page wider than the head keeps its
// middle (the roll's edges are its margins); a narrower one is centred on white.
class ReceiptPage {
  public:
    // How the incoming lines are laid out, as the raster header says.
    struct LineFormat {
        int width = 0;
        int bitsPerPixel = 8;
        // True when a high value is ink (1-bit black, 8-bit black), false for grey and RGB
        // where a high value is light.
        bool highIsInk = false;
    };

    ReceiptPage(int headDots, LineFormat format);

    void AddLine(const unsigned char* line);
    // Drops the blank rows before the first and after the last row with ink, so a receipt is as
    // long as what is on it (a picture PAPPL centred on a long page starts at its top).
    void TrimBlankEnds();

    int width() const { return headDots_; }
    int rows() const { return rows_; }
    const std::vector<uint8_t>& grey() const { return grey_; }

  private:
    bool RowHasInk(int row) const;
    uint8_t GreyAt(const unsigned char* line, int x) const;

    int headDots_;
    LineFormat format_;
    int rows_ = 0;
    std::vector<uint8_t> grey_;
};
