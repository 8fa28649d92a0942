/*
 * Follows a picture from the caller's pixels to printer bytes: reduction to one bit per dot,
 * wrapping of the bitmap in each raster command form, and the public image calls that write the
 * result. Bitmap() builds the input for most of the first two stages, and Dots() turns a bitmap
 * into text that can be compared and read. Binarization is checked against plain versions of the
 * methods kept here, the forms against fixed hex or by decoding them back into rows, and the
 * public calls by what reaches the port. Grey runs from 0 for black to 255 for white, while in
 * one-bit rows a set bit prints.
 */
#include <gtest/gtest.h>

extern "C" {
#include <jbig85.h>
}

#include <algorithm>
#include <string>
#include <vector>

#include "Binarization.h"
#include "HandleFixture.h"
#include "KVMonoBitmap.h"
#include "RasterForms.h"

namespace {

using Pixels = std::vector<unsigned char>;

// The image description carries no buffer length, so pixels must hold bytesPerLine * height bytes.
// A refused image is reported here, but the test goes on with the bitmap as it is.
KVMonoBitmap Bitmap(const Pixels& pixels, int width, int height, int bytesPerLine, int type,
                    int method) {
    KVMonoBitmap bitmap;
    EXPECT_TRUE(KVMonoBitmap::FromImage({pixels.data(), width, height, bytesPerLine, type}, method,
                                        &bitmap));
    return bitmap;
}

// Stops at Width(), so the padding bits of a row do not show and need a check on the row bytes.
std::string Dots(const KVMonoBitmap& bitmap) {
    std::string dots;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) dots += bitmap.Dot(x, y) ? '#' : '.';
        dots += '\n';
    }
    return dots;
}

// A picture with every grey level, as grey bytes.
Pixels Gradient(int width, int height) {
    Pixels grey(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            grey[y * width + x] = static_cast<unsigned char>((x * 7 + y * 13) & 0xFF);
    }
    return grey;
}

TEST(Binarization, DitherMatrixRows) {
    const int row0[] = {0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170};
    const int row15[] = {254, 127, 223, 95, 247, 119, 215, 87,
                         253, 125, 221, 93, 245, 117, 213, 85};
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(DitherThreshold(x, 0), row0[x]) << x;
        EXPECT_EQ(DitherThreshold(x, 15), row15[x]) << x;
    }
}

TEST(Binarization, DitherPrintsBlackAlwaysAndWhiteNever) {
    const struct {
        unsigned char grey;
        // A dot prints where the grey is at or below the cell's threshold. Grey 0 meets even the
        // threshold 0 at (0, 0), and 255 is above all 256 cells. Grey 254 prints only where the
        // threshold is 254, which is the case in two cells, (8, 7) and (0, 15).
        int dots;
    } cases[] = {{255, 0}, {0, 256}, {254, 2}};
    for (const auto& c : cases) {
        const KVMonoBitmap bitmap = Bitmap(Pixels(256, c.grey), 16, 16, 16, 3, kDithering);
        int dots = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) dots += bitmap.Dot(x, y);
        }
        EXPECT_EQ(dots, c.dots) << int(c.grey);
        if (c.grey == 254) {
            EXPECT_TRUE(bitmap.Dot(8, 7) && bitmap.Dot(0, 15));
        }
    }
}

TEST(Binarization, UniformImageIsBlankUnderThreshold) {
    std::string blank;
    for (int y = 0; y < 5; ++y) blank += "........\n";
    EXPECT_EQ(Dots(Bitmap(Pixels(40, 100), 8, 5, 8, 3, kThresholding)), blank);
    // The mean is 460 / 4 = 115, so 10 and 30 print. In the uniform picture above, every pixel
    // equals the mean, and only greys below it print.
    EXPECT_EQ(Dots(Bitmap({10, 200, 30, 220}, 4, 1, 4, 3, kThresholding)), "#.#.\n");
}

TEST(Binarization, ErrorDiffusionFirstStep) {
    // 127 prints and hands 127 x 7 / 16 = 55 to its right: 72 + 55 stays black, 73 + 55 not.
    EXPECT_EQ(Dots(Bitmap({127, 72}, 2, 1, 2, 3, kErrorDiffusion)), "##\n");
    EXPECT_EQ(Dots(Bitmap({127, 73}, 2, 1, 2, 3, kErrorDiffusion)), "#.\n");
    // White error is negative: 200 - 255 = -55 takes 24 (-55 x 7 / 16) from the right.
    EXPECT_EQ(Dots(Bitmap({200, 151}, 2, 1, 2, 3, kErrorDiffusion)), ".#\n");
    // -385 / 16 is truncated towards zero to -24, so 151 comes down to 127 and prints, while 152
    // stops at 128, the first value that does not.
    EXPECT_EQ(Dots(Bitmap({200, 152}, 2, 1, 2, 3, kErrorDiffusion)), "..\n");
}

// Floyd-Steinberg written out plainly over a full copy of the picture, to check the row-pair
// implementation against on a larger picture.
std::string PlainErrorDiffusion(Pixels grey, int width, int height) {
    // Clamping after each share, not once at the end, is part of the expected result: 250 + 20 -
    // 20 gives 235, because the sum is cut to 255 on the way.
    const auto add = [](unsigned char& v, int share) {
        v = static_cast<unsigned char>(std::clamp(v + share, 0, 255));
    };
    std::string dots;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = grey[y * width + x];
            dots += c < 128 ? '#' : '.';
            const int e = c < 128 ? c : c - 255;
            // Each share is truncated on its own: for e = 127 they are 55, 23, 39 and 7, together
            // 124, and the rest is lost. Shares that would land outside the picture are dropped.
            if (x + 1 < width) add(grey[y * width + x + 1], e * 7 / 16);
            if (y + 1 == height) continue;
            if (x > 0) add(grey[(y + 1) * width + x - 1], e * 3 / 16);
            add(grey[(y + 1) * width + x], e * 5 / 16);
            if (x + 1 < width) add(grey[(y + 1) * width + x + 1], e / 16);
        }
        dots += '\n';
    }
    return dots;
}

TEST(Binarization, ErrorDiffusionOverAWholePicture) {
    const int width = 61, height = 23;
    const Pixels grey = Gradient(width, height);
    EXPECT_EQ(Dots(Bitmap(grey, width, height, width, 3, kErrorDiffusion)),
              PlainErrorDiffusion(grey, width, height));
}

TEST(Binarization, ColourTypesGiveTheSameBitmapAsTheirGrey) {
    const int width = 37, height = 19;
    Pixels grey(static_cast<size_t>(width * height));
    std::vector<Pixels> colour(6);
    for (int i = 0; i < width * height; ++i) {
        const unsigned char r = static_cast<unsigned char>(i * 31),
                            g = static_cast<unsigned char>(i * 17),
                            b = static_cast<unsigned char>(i * 7), a = 0x5A;
        grey[i] = Luma(r, g, b);
        // Row t is the byte order of image type t + 4. The first two types have 3 bytes a pixel,
        // so their fourth entry is never copied. Alpha is neither 0 nor 255, and the result must
        // still match plain grey, so it may have no influence on the dots.
        const unsigned char layouts[6][4] = {{r, g, b, 0}, {b, g, r, 0}, {a, r, g, b},
                                             {r, g, b, a}, {a, b, g, r}, {b, g, r, a}};
        for (int t = 0; t < 6; ++t) {
            colour[t].insert(colour[t].end(), layouts[t], layouts[t] + (t < 2 ? 3 : 4));
        }
    }
    // White has to come out as exactly 255: a grey of 254 would already print 2 dots in every 256
    // under dithering.
    EXPECT_EQ(Luma(255, 255, 255), 255);
    EXPECT_EQ(Luma(10, 20, 30), 18);  // 2.99 + 11.74 + 3.42 = 18.15, truncated
    for (int method : {kDithering, kThresholding, kErrorDiffusion}) {
        const std::string expected = Dots(Bitmap(grey, width, height, width, 3, method));
        for (int t = 0; t < 6; ++t) {
            const int bytes = t < 2 ? 3 : 4;
            EXPECT_EQ(Dots(Bitmap(colour[t], width, height, width * bytes, t + 4, method)),
                      expected)
                << "type " << t + 4 << " method " << method;
        }
    }
}

// The grey value as the double formula gives it, truncated: the definition the integer
// computation must meet for every colour.
unsigned char DoubleLuma(int r, int g, int b) {
    return static_cast<unsigned char>(0.299 * r + 0.587 * g + 0.114 * b);
}

TEST(Binarization, IntegerLumaEqualsTheDoubleFormulaForEveryColour) {
    // Mismatches are counted and checked once at the end, since a failed expectation for each of
    // 16.7 million colours would flood the output.
    long wrong = 0;
    unsigned char row[256 * 3];
    unsigned char grey[256];
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                row[b * 3] = static_cast<unsigned char>(b);
                row[b * 3 + 1] = static_cast<unsigned char>(g);
                row[b * 3 + 2] = static_cast<unsigned char>(r);
            }
            // The arguments after the row are the 3 bytes from pixel to pixel, then the offsets of
            // red, green and blue within a pixel.
            LumaRow(row, 3, 2, 1, 0, 256, grey);  // B G R pixels
            for (int b = 0; b < 256; ++b) {
                const unsigned char expected = DoubleLuma(r, g, b);
                wrong += grey[b] != expected;
                wrong += Luma(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                              static_cast<unsigned char>(b)) != expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The methods written out plainly, dot by dot, as the definitions say.
std::string PlainDots(const Pixels& grey, int width, int height, int method) {
    if (method == kErrorDiffusion) return PlainErrorDiffusion(grey, width, height);
    unsigned long long total = 0;
    for (unsigned char g : grey) total += g;
    // The mean keeps its fraction: for greys 10 and 11 it is 10.5 and the 10 prints, where a mean
    // cut to 10 would print nothing.
    const double mean = static_cast<double>(total) / width / height;
    std::string dots;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char g = grey[y * width + x];
            const bool black = method == kDithering ? g <= DitherThreshold(x, y) : g < mean;
            dots += black ? '#' : '.';
        }
        dots += '\n';
    }
    return dots;
}

// Noise over a gradient, as in a photograph: every fast path (16 dots at a time, blocks of
// colours, the tail of a row) against the plain definitions, in grey and in RGBA.
TEST(Binarization, FastPathsEqualThePlainDefinitionsOnNoisyPictures) {
    unsigned int seed = 12345;
    const auto noise = [&seed] {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same pictures on
        // every run. Seven bits less 64 give -64 to 63; the first call returns 92 - 64 = 28.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>(seed >> 16 & 0x7F) - 64;
    };
    // Widths on both sides of 8, 16 and 32 leave row tails of different lengths, and a height of 1
    // has no row below to take any error.
    for (int width : {1, 7, 8, 15, 16, 17, 31, 33, 203, 576}) {
        for (int height : {1, 2, 19}) {
            Pixels rgba, grey;
            for (int i = 0; i < width * height; ++i) {
                const int base = i % width * 255 / width;
                unsigned char rgb[3];
                for (unsigned char& channel : rgb) {
                    channel = static_cast<unsigned char>(std::clamp(base + noise(), 0, 255));
                }
                rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 0xFF});
                // The expected grey comes from the double formula, not from Luma, so it stays
                // independent of the code under test.
                grey.push_back(DoubleLuma(rgb[0], rgb[1], rgb[2]));
            }
            for (int method : {kDithering, kThresholding, kErrorDiffusion}) {
                const std::string expected = PlainDots(grey, width, height, method);
                EXPECT_EQ(Dots(Bitmap(grey, width, height, width, 3, method)), expected)
                    << width << " x " << height << " grey, method " << method;
                EXPECT_EQ(Dots(Bitmap(rgba, width, height, width * 4, 7, method)), expected)
                    << width << " x " << height << " RGBA, method " << method;
            }
        }
    }
}

TEST(Binarization, OneBitTypesKeepTheCallersRowLength) {
    // 20 dots wide, 4 bytes per line: rows of 32 dots whose last 12 never print.
    const Pixels msbFirst = {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x10, 0x01};
    // Method 9 is none of the methods, yet the call succeeds: pixels that are already one bit deep
    // need no method.
    const KVMonoBitmap bitmap = Bitmap(msbFirst, 20, 2, 4, 1, 9);
    EXPECT_EQ(bitmap.BytesPerRow(), 4u);
    EXPECT_EQ(Hex(bitmap.Row(0), 4), "FF FF F0 00");
    // In the third byte 0x10 is dot 16 + 3 = 19, the last of the 20, and stays. The 0x01 in the
    // fourth byte is dot 31 and is cleared.
    EXPECT_EQ(Hex(bitmap.Row(1), 4), "80 00 10 00");
    // The same dots with the bits of each byte in reverse order: 0x08 here is 0x10 above.
    const Pixels lsbFirst = {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x08, 0x80};
    const KVMonoBitmap reversed = Bitmap(lsbFirst, 20, 2, 4, 2, 9);
    EXPECT_EQ(Dots(reversed), Dots(bitmap));
    EXPECT_EQ(Hex(reversed.Row(1), 4), "80 00 10 00");
}

TEST(Binarization, RefusesWhatItCannotRead) {
    KVMonoBitmap bitmap;
    const Pixels pixels(64, 0);
    // One reason for refusal in each call: an unknown type, an unknown method, 11 bytes a line
    // where 4 pixels of 3 bytes need 12, a width of 0, and no pixels.
    EXPECT_FALSE(KVMonoBitmap::FromImage({pixels.data(), 4, 4, 4, 10}, 0, &bitmap));
    EXPECT_FALSE(KVMonoBitmap::FromImage({pixels.data(), 4, 4, 4, 3}, 3, &bitmap));
    EXPECT_FALSE(KVMonoBitmap::FromImage({pixels.data(), 4, 4, 11, 4}, 0, &bitmap));
    EXPECT_FALSE(KVMonoBitmap::FromImage({pixels.data(), 0, 4, 4, 3}, 0, &bitmap));
    EXPECT_FALSE(KVMonoBitmap::FromImage({nullptr, 4, 4, 4, 3}, 0, &bitmap));
}

// Reads the band headers of the standard form: the rows of each band.
std::vector<int> StandardBands(const KVCommandBuffer& command) {
    std::vector<int> rows;
    for (size_t at = 0; at < command.Size();) {
        const unsigned char* band = command.Data() + at;
        EXPECT_EQ(Hex(band, 4), "1D 76 30 00");
        const int bytes = band[4] | band[5] << 8;
        rows.push_back(band[6] | band[7] << 8);
        // A band is 8 header bytes and its rows, with both sizes stored low byte first, so the
        // next header is found only if this one is right.
        at += 8 + static_cast<size_t>(bytes) * rows.back();
    }
    return rows;
}

TEST(RasterForms, StandardBands) {
    const KVMonoBitmap bitmap = Bitmap(Gradient(100, 100), 100, 100, 100, 3, kDithering);
    const auto command = StandardRasterForm(bitmap, 24);
    ASSERT_TRUE(command);
    EXPECT_EQ(StandardBands(*command), (std::vector<int>{24, 24, 24, 24, 4}));
    // 100 dots take 13 bytes a row, and 100 rows in bands of 24 make four full bands and one of 4,
    // each with its own 8-byte header.
    EXPECT_EQ(command->Size(), 13u * 100 + 8 * 5);
    EXPECT_EQ(Hex(command->Data(), 8), "1D 76 30 00 0D 00 18 00");
    EXPECT_FALSE(StandardRasterForm(bitmap, 0));
}

// Decodes the run-length records back into rows of `bytesPerRow`.
std::vector<unsigned char> DecodeRunLength(const KVCommandBuffer& command, size_t bytesPerRow) {
    std::vector<unsigned char> rows;
    for (size_t at = 0; at < command.Size();) {
        const unsigned char* record = command.Data() + at;
        EXPECT_EQ(Hex(record, 3), "1F 28 50");
        const size_t length = record[3] | record[4] << 8;
        const unsigned char* payload = record + 5;
        // The first payload byte tells the two kinds of record apart. 0 means that one raw row
        // follows; otherwise it is the number of bytes in the pairs that follow, each a value and
        // then its repeat count.
        if (payload[0] == 0) {
            rows.insert(rows.end(), payload + 1, payload + length);
            EXPECT_EQ(length, bytesPerRow + 1);
        } else {
            EXPECT_EQ(length, payload[0] + 1u);
            for (int i = 0; i < payload[0]; i += 2)
                rows.insert(rows.end(), payload[2 + i], payload[1 + i]);
        }
        at += 5 + length;
    }
    return rows;
}

TEST(RasterForms, RunLengthRecords) {
    const KVMonoBitmap row = Bitmap({0x00, 0x00, 0x00, 0xFF}, 32, 1, 4, 1, 0);
    // The two runs would take 4 bytes as pairs, no fewer than the row itself, and the row goes out
    // raw.
    EXPECT_EQ(Hex(*RunLengthRasterForm(row)), "1F 28 50 05 00 00 00 00 00 FF");
    const KVMonoBitmap zeros = Bitmap(Pixels(72, 0), 576, 1, 72, 1, 0);
    // One pair is enough here: value 00 repeated 0x48 = 72 times, with 02 as the size of the pair
    // and 3 as the payload length.
    EXPECT_EQ(Hex(*RunLengthRasterForm(zeros)), "1F 28 50 03 00 02 00 48");

    for (int width : {576, 1200}) {  // rows of 72 bytes, and of 150 bytes, which always go raw
        const KVMonoBitmap picture =
            Bitmap(Gradient(width, 40), width, 40, width, 3, kThresholding);
        const auto command = RunLengthRasterForm(picture);
        ASSERT_TRUE(command);
        const std::vector<unsigned char> original(picture.Row(0),
                                                  picture.Row(0) + picture.BytesPerRow() * 40);
        EXPECT_EQ(DecodeRunLength(*command, picture.BytesPerRow()), original) << width;
    }
}

// Collects the decoder's output. Line has to be static to serve as a C callback, so the band
// arrives through the user pointer; returning 0 lets the decoder go on.
struct DecodedBand {
    std::vector<unsigned char> rows;
    static int Line(const jbg85_dec_state*, unsigned char* start, size_t length, unsigned long,
                    void* self) {
        auto* band = static_cast<DecodedBand*>(self);
        band->rows.insert(band->rows.end(), start, start + length);
        return 0;
    }
};

TEST(RasterForms, JbigBandsDecodeBackToTheirRows) {
    const int width = 200, height = 70, bandRows = 32;
    const KVMonoBitmap bitmap =
        Bitmap(Gradient(width, height), width, height, width, 3, kErrorDiffusion);
    const auto command = JbigRasterForm(bitmap, bandRows);
    ASSERT_TRUE(command);
    const size_t bytesPerRow = bitmap.BytesPerRow();
    size_t at = 0;
    int first = 0;
    for (; at < command->Size(); first += bandRows) {
        const unsigned char* band = command->Data() + at;
        ASSERT_EQ(Hex(band, 3), "1F 28 4A");
        // The length field also counts the two width bytes and the row byte after it, so 3 less is
        // the size of the JBIG data that starts at offset 8.
        const size_t length = (band[3] | band[4] << 8) - 3u;
        EXPECT_EQ(band[5] | band[6] << 8, 8 * static_cast<int>(bytesPerRow));
        const int rows = band[7];
        EXPECT_EQ(rows, std::min(bandRows, height - first));
        DecodedBand decoded;
        // The decoder works in this buffer and calls back into decoded, so both must outlive the
        // call below. Three rows are what its three-line template needs.
        std::vector<unsigned char> lines(3 * bytesPerRow);
        jbg85_dec_state state;
        jbg85_dec_init(&state, lines.data(), lines.size(), DecodedBand::Line, &decoded);
        size_t used = 0;
        const int result =
            jbg85_dec_in(&state, const_cast<unsigned char*>(band + 8), length, &used);
        EXPECT_TRUE(result == JBG_EOK || result == JBG_EOK_INTR) << jbg85_strerror(result);
        const std::vector<unsigned char> expected(bitmap.Row(first),
                                                  bitmap.Row(first) + bytesPerRow * rows);
        EXPECT_EQ(decoded.rows, expected) << "band at row " << first;
        at += 8 + length;
    }
    // Bands start at rows 0, 32 and 64. The last holds only 6 rows, but first still moves on by
    // 32.
    EXPECT_EQ(first, 96);
    EXPECT_FALSE(JbigRasterForm(bitmap, 0));
    // A band's row count is stored in one byte, so 255 is the most it can hold.
    EXPECT_FALSE(JbigRasterForm(bitmap, 256));
}

TEST(RasterForms, GraphicsBufferPadsToWholeBytes) {
    const KVMonoBitmap bitmap = Bitmap(Pixels(200, 0), 20, 10, 20, 3, kThresholding);
    const auto command = GraphicsBufferForm(bitmap);
    ASSERT_TRUE(command);
    // 20 x 10 dots are padded to 24 x 16, which is 3 x 16 = 48 data bytes. With 17 bytes of header
    // before them and the 9-byte print command after them that makes 74. The length 3A is 58, the
    // data and 10 parameter bytes.
    ASSERT_EQ(command->Size(), 74u);
    EXPECT_EQ(Hex(command->Data(), 17), "1D 38 4C 3A 00 00 00 30 70 30 01 01 31 18 00 10 00");
    EXPECT_EQ(Hex(command->Data() + 65, 9), "1D 38 4C 02 00 00 00 30 02");
    // Rows 10 to 15 are padding: 6 x 3 bytes, starting 10 x 3 bytes into the data.
    EXPECT_EQ(Hex(command->Data() + 17 + 30, 18), Hex(std::string(18, '\0')));
}

TEST(RasterForms, BitImageTakesTheTop24Rows) {
    Pixels tall(2 * 30, 0);  // two black columns, 30 rows
    const auto command = BitImageForm(Bitmap(tall, 2, 30, 2, 3, kDithering));
    // After the column count 02 00 come three bytes for each column, 24 dots from top to bottom;
    // rows 24 to 29 are cut off.
    EXPECT_EQ(Hex(*command), "1B 2A 21 02 00 FF FF FF FF FF FF");
    // Ten black rows fill the first byte and the top two bits of the second, FF C0, and the rest
    // of the column stays blank.
    const auto shortImage = BitImageForm(Bitmap(Pixels(10, 0), 1, 10, 1, 3, kDithering));
    EXPECT_EQ(Hex(*shortImage), "1B 2A 21 01 00 FF C0 00");
}

TEST(RasterForms, LabelBitmap) {
    const auto command = LabelRasterForm(Bitmap({0xF0, 0x0F}, 8, 2, 1, 1, 0), 10, 300);
    // The numbers are low byte first: position 10 and 300 (2C 01), then 8 dots by 2 rows. The row
    // bytes follow unchanged.
    EXPECT_EQ(Hex(*command), "1A 21 01 0A 00 2C 01 08 00 02 00 00 00 F0 0F");
}

class ImageFunctions : public HandleFixture {};

TEST_F(ImageFunctions, WholeCommandGoesOutInOneWriteOrNotAtAll) {
    const Pixels grey = Gradient(64, 48);
    for (int compression : {0, 1, 2}) {
        Clear();
        EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 64, 48, 64, 24, 3, 0, compression),
                  1);
        EXPECT_GT(Port_GetMemoryLength(handle), 0) << compression;
    }
    Clear();
    // Each of these calls has one bad argument: the compression, the band rows, the method, the
    // type, the graphics method and the missing pixels. The single check after them shows that
    // none wrote anything.
    EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 64, 48, 64, 24, 3, 0, 3), 0);
    EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 64, 48, 64, 0, 3, 0, 0), 0);
    EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 64, 48, 64, 24, 3, 5, 0), 0);
    EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 64, 48, 64, 24, 12, 0, 0), 0);
    EXPECT_EQ(Pos_PrintGraphicsImage(handle, grey.data(), 0, 64, 48, 64, 3, 4), 0);
    EXPECT_EQ(Pos_PrintBitImage(handle, nullptr, 0, 64, 48, 64, 3, 0), 0);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(Pos_PrintGraphicsImage(handle, grey.data(), 0, 64, 48, 64, 3, 2), 1);
    EXPECT_EQ(Pos_PrintBitImage(handle, grey.data(), 0, 64, 48, 64, 3, 1), 1);

    UseScriptedPort();
    EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 64, 48, 64, 24, 3, 0, 2), 1);
    // The scripted port counts writes, which the bytes in a memory port cannot show.
    EXPECT_EQ(scripted.writeCalls, 1);
}

TEST_F(ImageFunctions, UserCharacters) {
    const Pixels black(3 * 24, 0xFF);
    ASSERT_EQ(Pos_PrintUserKanjiImage(handle, 0xFE, 0xA1, black.data(), 0, 24, 24, 3, 1), 1);
    EXPECT_EQ(Written(), "1C 32 FE A1 " + Hex(std::string(72, '\xff')));

    Pixels corner(3 * 24, 0);
    // The top bit of the first byte is the top-left dot, which is also the first dot of the
    // glyph's first column.
    corner[0] = 0x80;
    Clear();
    ASSERT_EQ(Pos_PrintUserKanjiImage(handle, 0xFE, 0xA1, corner.data(), 0, 24, 24, 3, 1), 1);
    EXPECT_EQ(Written(), "1C 32 FE A1 80 " + Hex(std::string(71, '\0')));

    // 48 x 48: the black top-left quarter is the glyph.
    Pixels big(6 * 48, 0);
    // A row has 6 bytes, and its first 3 are the left 24 dots. A solid glyph shows that the
    // picture is cropped and not scaled down.
    for (int y = 0; y < 24; ++y) big[y * 6] = big[y * 6 + 1] = big[y * 6 + 2] = 0xFF;
    Clear();
    ASSERT_EQ(Pos_PrintUserKanjiImage(handle, 0xFE, 0xA2, big.data(), 0, 48, 48, 6, 1), 1);
    EXPECT_EQ(Written(), "1C 32 FE A2 " + Hex(std::string(72, '\xff')));

    // 16 x 16 black: the last 8 columns and the last 8 rows stay blank.
    const Pixels small(2 * 16, 0xFF);
    Clear();
    ASSERT_EQ(Pos_PrintUserKanjiImage(handle, 0xFE, 0xA3, small.data(), 0, 16, 16, 2, 1), 1);
    std::string glyph;
    // The glyph is sent column by column, 3 bytes each from top to bottom: 16 black dots give FF
    // FF 00, and columns 16 to 23 give three zeros.
    for (int x = 0; x < 24; ++x)
        glyph += x < 16 ? std::string("\xff\xff\x00", 3) : std::string(3, '\0');
    EXPECT_EQ(Written(), "1C 32 FE A3 " + Hex(glyph));
}

}  // namespace
