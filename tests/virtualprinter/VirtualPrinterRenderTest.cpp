// The virtual printer's rendering of what the SDK sends, checked dot by dot.
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "CommandParser.h"
#include "KVMonoBitmap.h"
#include "VirtualPrinterSupport.h"

namespace {

// The path comes from a macro that has to expand to a string literal when the tests are built;
// ExpectGolden puts the slash after it.
const std::string kGolden = KV_GOLDEN_DIR;

// A grey picture with a gradient and noise, so every binarization gives a busy pattern; an odd
// width leaves padding bits in every row.
std::vector<unsigned char> TestPicture(int width, int height) {
    // The generator's output for a fixed seed is laid down by the C++ standard, so each run draws
    // the same noise. A distribution class would not give that guarantee across libraries, hence
    // the plain remainder below.
    std::mt19937 random(7);
    std::vector<unsigned char> grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The noise runs from -30 to 30. With a width of 203 the gradient runs from 0 to 253
            // (202 * 255 / 203), so the sum can reach 283 or fall to -30; without the clamp such
            // values would wrap in the cast and put black specks in white areas, and the reverse.
            const int value = x * 255 / width + int(random() % 61) - 30;
            grey[size_t(y) * width + x] = static_cast<unsigned char>(std::clamp(value, 0, 255));
        }
    }
    return grey;
}

// The paper holds exactly the bitmap's dots in its top `rows` rows, and nothing below them.
void ExpectPaperHolds(const MonoCanvas& paper, const KVMonoBitmap& bitmap, int rows) {
    // Wrong dots are counted and checked once, so a shifted picture gives one failure with a
    // number instead of thousands of messages.
    int wrong = 0;
    for (int y = 0; y < paper.Height(); ++y) {
        for (int x = 0; x < paper.Width(); ++x) {
            // The range tests come first and short-circuit, so Dot is not asked about a place
            // outside the bitmap when the paper is wider or longer. The column limit is whole
            // bytes rather than the picture's width, so padding bits at the end of a row are
            // compared as well. Beyond the limits the paper has to be white.
            const bool expected = y < rows && y < bitmap.Height() &&
                                  x < int(bitmap.BytesPerRow() * 8) && bitmap.Dot(x, y);
            if (paper.Dot(x, y) != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// One way of sending the same picture. The function is a plain pointer, so the lambdas in the
// table cannot capture anything and get the picture, its size and the method as arguments.
struct RasterCase {
    const char* form;
    int rowsShown;  // 0: the whole picture
    void (*print)(KVPrinterHandle*, const unsigned char*, int, int, int);
};

// In each entry w * hh is the data size and the second w the bytes from one row to the next, as
// the picture has one byte a dot. The raster entries differ in band height and in the last
// argument, which picks plain, run-length or JBIG data.
const RasterCase kRasterForms[] = {
    {"standard bands of 24", 0,
     [](KVPrinterHandle* h, const unsigned char* d, int w, int hh, int m) {
         Pos_PrintRasterImage(h, d, w * hh, w, hh, w, 24, 3, m, 0);
     }},
    {"run-length rows", 0,
     [](KVPrinterHandle* h, const unsigned char* d, int w, int hh, int m) {
         Pos_PrintRasterImage(h, d, w * hh, w, hh, w, 24, 3, m, 1);
     }},
    {"JBIG bands of 16", 0,
     [](KVPrinterHandle* h, const unsigned char* d, int w, int hh, int m) {
         Pos_PrintRasterImage(h, d, w * hh, w, hh, w, 16, 3, m, 2);
     }},
    {"graphics buffer", 0,
     [](KVPrinterHandle* h, const unsigned char* d, int w, int hh, int m) {
         Pos_PrintGraphicsImage(h, d, w * hh, w, hh, w, 3, m);
     }},
    {"24-dot bit image", 24,
     [](KVPrinterHandle* h, const unsigned char* d, int w, int hh, int m) {
         // Only the first 24 of the picture's rows are expected from this form, which is why its
         // entry sets rowsShown. The feed ends the line that holds the bit image.
         Pos_PrintBitImage(h, d, w * hh, w, hh, w, 3, m);
         Pos_FeedLine(h, 0);
     }},
    {"label bitmap", 0,
     [](KVPrinterHandle* h, const unsigned char* d, int w, int hh, int m) {
         // The label is as wide as the picture rounded up to whole bytes, 203 giving 208, so the
         // padding columns still lie inside it. Drawing has to come between begin and end, and
         // printing after both.
         Label_PageBegin(h, 0, 0, (w + 7) / 8 * 8, hh, 0);
         Label_DrawImage(h, 0, 0, d, w * hh, w, hh, w, 3, m);
         Label_PageEnd(h);
         Label_PagePrint(h, 1);
     }},
};

// The expected dots come from the SDK's own binarization, not from a stored picture. Each method
// is converted once, then sent in every form of the table, and each result must match that one
// bitmap.
TEST(VirtualPrinterRaster, EveryFormAndMethodPrintsTheSdksBitmap) {
    // Neither size is a round one: 203 is not a multiple of 8, and 61 rows cut into bands of 24 or
    // 16 leave 13 over, so partial bytes and a short last band are covered.
    const int width = 203, height = 61;
    const std::vector<unsigned char> grey = TestPicture(width, height);
    for (int method = 0; method <= 2; ++method) {
        KVMonoBitmap bitmap;
        ASSERT_TRUE(
            KVMonoBitmap::FromImage({grey.data(), width, height, width, 3}, method, &bitmap));
        for (const RasterCase& form : kRasterForms) {
            SCOPED_TRACE(std::string(form.form) + ", method " + std::to_string(method));
            // A new printer for each form keeps settings or paper left by one form from reaching
            // the next.
            MemoryPrinter printer;
            const MonoCanvas paper = printer.Render(SdkBytes([&](KVPrinterHandle* handle) {
                form.print(handle, grey.data(), width, height, method);
            }));
            ExpectPaperHolds(paper, bitmap, form.rowsShown ? form.rowsShown : height);
        }
    }
}

// A JBIG band whose image header claims far more than its command (4 billion rows here) is
// refused before the decoder allocates for it; the rest of the stream still prints.
TEST(VirtualPrinterRaster, AJbigBandClaimingMoreThanItsCommandIsRefused) {
    std::string band("\x1F\x28\x4A", 3);
    // The lengths are given explicitly because the literals contain zero bytes; without them the
    // string would end at the first one.
    std::string image("\x00\x00\x01\x00", 4);     // one layer, one plane
    image += std::string("\x00\x00\x00\x08", 4);  // 8 dots wide
    image += std::string("\xFF\xFF\xFF\xF0", 4);  // rows
    image += std::string("\x00\x00\x00\x01\x00\x00\x00\x00", 8) + std::string(8, '\0');
    // The image is 4 + 4 + 4 + 8 + 8 = 28 bytes, and the 3 counts the parameter bytes 8, 0, 1 that
    // stand before it. The command thus declares 31 bytes, low byte first, which is its true
    // length; only the row count inside the image is out of proportion.
    const size_t length = image.size() + 3;
    band += std::string{char(length & 0xFF), char(length >> 8), 8, 0, 1} + image;
    MemoryPrinter printer;
    const MonoCanvas paper = printer.Render(band + "after\n");
    EXPECT_TRUE(printer.Logged("does not match the command"));
    // Black dots can only come from the text, so they show that the parser found the end of the
    // refused command.
    EXPECT_GT(paper.BlackDots(), 0);
}

// Pictures of no width, scaled or not, print nothing and harm nothing.
TEST(VirtualPrinterRaster, PicturesWithoutWidthPrintNothing) {
    // Both commands declare a width of zero, so no picture data follows them and the next byte
    // already belongs to the next command. Were any data expected, the text at the end would be
    // swallowed.
    MemoryPrinter printer;
    const MonoCanvas paper = printer.Render(std::string("\x1D\x76\x30\x03\x00\x00\x05\x00", 8) +
                                            std::string("\x1B\x2A\x21\x00\x00", 5) + "x\n");
    EXPECT_TRUE(printer.Logged("GS v 0 raster image: 0 × 5 dots"));
    EXPECT_GT(paper.BlackDots(), 0);  // the text after them
}

TEST(VirtualPrinterRaster, AJobLongerThanTheLimitContinuesAsANewJob) {
    // The picture is 5000 rows over the limit, so it needs a second job but not a third.
    const int width = 576, height = VirtualPrinter::kMaxJobRows + 5000;
    const std::vector<unsigned char> black(size_t(width) * size_t(height), 0);
    MemoryPrinter printer;
    // Print is used with EndOfStream because the test looks at each job's page on its own; the end
    // of the stream closes the last job.
    printer.Print(SdkBytes([&](KVPrinterHandle* handle) {
        Pos_PrintRasterImage(handle, black.data(), black.size(), width, height, width, 200, 3, 0,
                             0);
    }));
    printer.printer.EndOfStream();
    ASSERT_EQ(printer.jobs.pages.size(), 2u);
    // The heights must add up to the picture's, so no row is lost or repeated at the break. The
    // first page may pass the limit by at most one band of 200 rows, as a band is not divided
    // between jobs.
    EXPECT_EQ(printer.jobs.pages[0].Height() + printer.jobs.pages[1].Height(), height);
    EXPECT_LE(printer.jobs.pages[0].Height(), VirtualPrinter::kMaxJobRows + 200);
    // Grey 0 is black, so each dot of the continued page must be black; a white gap or a lost
    // setting after the break would lower the count.
    EXPECT_EQ(printer.jobs.pages[1].BlackDots(), long(width) * printer.jobs.pages[1].Height());
}

// ---- Text ----------------------------------------------------------------------------------

std::string TextReceipt(int encoding, const char16_t* text) {
    // The encoding announced to the printer and the function that converts the text have to agree:
    // 1 goes with UTF-8, any other value with GBK.
    return SdkBytes([&](KVPrinterHandle* handle) {
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, encoding);
        if (encoding == 1)
            Pos_PrintTextInUTF8(handle, text);
        else
            Pos_PrintTextInGBK(handle, text);
    });
}

// Compares with a golden picture; KV_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const MonoCanvas& paper, const std::string& name) {
    const std::string path = kGolden + "/" + name;
    // Only the presence of the variable counts, so a value of 0 also writes the pictures. In that
    // mode nothing is compared.
    if (std::getenv("KV_UPDATE_GOLDEN")) {
        std::string error;
        ASSERT_TRUE(paper.WritePng(path, 0, &error)) << error;
        return;
    }
    const MonoCanvas golden = ReadPng(path);
    // A failed ASSERT leaves this helper only; the calling test goes on after it.
    ASSERT_FALSE(golden.Empty()) << "missing golden picture " << path;
    if (!SameDots(paper, golden)) {
        std::string error;
        // The differing picture is saved apart from the golden one, which stays as it was, so the
        // two can be laid side by side.
        paper.WritePng("/tmp/" + name, 0, &error);
        ADD_FAILURE() << name << " differs from its golden picture; this run's is /tmp/" << name;
    }
}

TEST(VirtualPrinterText, GbkAndUtf8PrintTheSameGlyphsInTheirCells) {
    const char16_t* text = u"Corvanta 打印机 12.50\r\n";
    MemoryPrinter utf8, gbk;
    const MonoCanvas fromUtf8 = utf8.Render(TextReceipt(1, text));
    const MonoCanvas fromGbk = gbk.Render(TextReceipt(0, text));
    // The byte streams differ, since a Chinese character takes three bytes in UTF-8 and two in
    // GBK, but the paper must not.
    EXPECT_TRUE(SameDots(fromUtf8, fromGbk));
    // 9 single-byte cells, 3 double-byte cells, 6 single-byte cells: ends before 9*12+72+72 dots.
    const Box box = BlackBox(fromUtf8);
    // One line spacing in all: the carriage return before the line feed must not add a line of its
    // own.
    EXPECT_EQ(fromUtf8.Height(), VirtualPrinter::kDefaultLineSpacing);
    EXPECT_GE(box.left, 0);
    // The two limits are 252 and 240, so the last black column has to lie in the eighteenth and
    // last cell.
    EXPECT_LT(box.right, 9 * 12 + 3 * 24 + 6 * 12);
    EXPECT_GT(box.right, 9 * 12 + 3 * 24 + 5 * 12);
    ExpectGolden(fromUtf8, "text_utf8.png");
}

TEST(VirtualPrinterText, StylesScaleEmboldenUnderlineAndAlign) {
    MemoryPrinter printer;
    const MonoCanvas paper = printer.Render(SdkBytes([](KVPrinterHandle* handle) {
        Pos_SetAlignment(handle, 1);
        Pos_SetTextScale(handle, 1, 1);
        Pos_SetTextBold(handle, 1);
        Pos_SetTextUnderline(handle, 2);
        Pos_PrintText(handle, "Total\n");
        // Styles stay in force until changed, so each one is put back before the next line is
        // printed.
        Pos_SetTextScale(handle, 0, 0);
        Pos_SetTextBold(handle, 0);
        Pos_SetTextUnderline(handle, 0);
        Pos_SetAlignment(handle, 2);
        Pos_PrintText(handle, "right\n");
        Pos_SetAlignment(handle, 0);
        Pos_SetLeftMargin(handle, 40);
        Pos_SetAsciiTextCharRightSpacing(handle, 4);
        Pos_PrintText(handle, "margin\n");
    }));
    // Five double-size cells (120 dots) centred on 576 dots, underlined across them.
    EXPECT_EQ(BlackBox(paper.Rows(0, 48)).left, 228);
    // The underline makes these edges exact, as it fills the cells from side to side: (576 - 120)
    // / 2 = 228, and 228 + 120 - 1 = 347. Glyphs alone need not touch the edges of their cells,
    // which is why the later lines are checked by ranges.
    EXPECT_EQ(BlackBox(paper.Rows(0, 48)).right, 347);
    EXPECT_EQ(BlackBox(paper.Rows(0, 48)).bottom, 47);
    constexpr int kLine = VirtualPrinter::kDefaultLineSpacing;
    EXPECT_EQ(BlackBox(paper.Rows(48, kLine)).right <= 575, true);
    // Five cells of 12 dots flush right start at 576 - 60 = 516. The first line is 48 rows tall
    // because of its double height, so this one starts at row 48.
    EXPECT_GT(BlackBox(paper.Rows(48, kLine)).left, 576 - 5 * 12 - 1);
    EXPECT_GE(BlackBox(paper.Rows(48 + kLine, kLine)).left, 40);
    EXPECT_LT(BlackBox(paper.Rows(48 + kLine, kLine)).left, 52);
    // With 4 dots of spacing a cell is 16 wide, so the sixth letter starts at 40 + 5 * 16 = 120.
    // Without the spacing the word would end by column 111.
    EXPECT_GT(BlackBox(paper.Rows(48 + kLine, kLine)).right, 40 + 5 * 16);
    ExpectGolden(paper, "text_styles.png");
}

TEST(VirtualPrinterText, AUserCharacterPrintsWhereItsCodeStands) {
    unsigned char glyph[24 * 3] = {};
    // Each row has 3 bytes, with the leftmost dot in the highest bit. Row 10, for example, sets
    // byte 10 * 3 + 1 = 31 to 0x80 >> 2 = 0x20, which is column 10.
    for (int row = 0; row < 24; ++row) glyph[row * 3 + row / 8] = 0x80 >> (row % 8);  // diagonal
    MemoryPrinter printer;
    const MonoCanvas paper = printer.Render(SdkBytes([&](KVPrinterHandle* handle) {
        // The character is defined before the text that uses it, and GBK is selected so that FE A1
        // is read as one double-byte code.
        Pos_PrintUserKanjiImage(handle, 0xFE, 0xA1, glyph, sizeof glyph, 24, 24, 3, 1);
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, 0);
        Pos_PrintText(handle, "\xFE\xA1\r\n");
    }));
    int diagonal = 0;
    for (int y = 0; y < 24; ++y) diagonal += paper.Dot(y, y) ? 1 : 0;
    EXPECT_EQ(diagonal, 24);
    // Together with the diagonal count this proves that no other dot is black, so the glyph is
    // neither moved nor doubled.
    EXPECT_EQ(paper.BlackDots(), 24);
}

// ---- Page mode and labels ------------------------------------------------------------------

struct PlacementCase {
    const char* what;
    int areaHeight;
    void (*draw)(KVPrinterHandle*);
    Box expected;
};

// Grey 0 prints as black with the ordered dither (method 0) whatever its neighbours. Page-mode
// images are 48 rows tall: the graphics command pads a picture to whole groups of 8 rows, and
// the printer sets the padded picture's bottom row on the position.
const unsigned char kBlack[100 * 50] = {};

// Boxes are left, top, right, bottom, with the last column and row included. As positions, -1 is
// the start, -2 the centre and -3 the end. The flush image starts at 384 - 100 = 284 and 400 - 48
// = 352. The QR code is 21 modules of 4 dots, so 84 dots, and starts at (384 - 84) / 2 = 150 and
// (400 - 84) / 2 = 158.
const PlacementCase kPlacements[] = {
    {"image flush with the end",
     400,
     [](KVPrinterHandle* h) {
         Page_DrawImage(h, -3, -3, kBlack, sizeof kBlack, 100, 48, 100, 3, 0);
     },
     {284, 352, 383, 399}},
    {"rectangle",
     400,
     [](KVPrinterHandle* h) { Page_DrawRect(h, 10, 20, 100, 50, 1); },
     {10, 20, 109, 69}},
    {"box",
     400,
     [](KVPrinterHandle* h) { Page_DrawBox(h, 10, 10, 100, 50, 2, 1); },
     {10, 10, 109, 59}},
    {"QR code centred",
     400,
     [](KVPrinterHandle* h) { Page_DrawQRCode(h, -2, -2, 4, 1, "page"); },
     {150, 158, 233, 241}},
    {"image centred in the rotated direction",
     800,
     [](KVPrinterHandle* h) {
         // The direction is set before drawing because it decides which way the position counts.
         // Here x runs along the 800-dot height, so the centre gives (800 - 100) / 2 = 350, and
         // the 100 by 48 image comes out 48 wide and 100 tall.
         Page_SetPageDrawDirection(h, 1);
         Page_DrawImage(h, -2, -1, kBlack, sizeof kBlack, 100, 48, 100, 3, 0);
     },
     {0, 350, 47, 449}},
};

// Runs one drawing function inside a page as wide as the paper, 384 dots. The page is printed
// before page mode is left, and the drawing function needs to do neither.
MonoCanvas PrintedPage(int areaHeight, void (*draw)(KVPrinterHandle*)) {
    MemoryPrinter printer(384);
    return printer.Render(SdkBytes([&](KVPrinterHandle* handle) {
        Page_EnterPageMode(handle, 200, 200, 0, 0, 384, areaHeight);
        draw(handle);
        Page_PrintPage(handle);
        Page_ExitPageMode(handle);
    }));
}

TEST(VirtualPrinterPageMode, ObjectsLandWhereThePageLayoutPlacesThem) {
    for (const PlacementCase& placement : kPlacements) {
        SCOPED_TRACE(placement.what);
        const MonoCanvas page = PrintedPage(placement.areaHeight, placement.draw);
        // The whole area is printed, blank rows included, so the height does not depend on what
        // was drawn.
        EXPECT_EQ(page.Height(), placement.areaHeight);
        const Box box = BlackBox(page);
        EXPECT_EQ(box.left, placement.expected.left);
        EXPECT_EQ(box.top, placement.expected.top);
        EXPECT_EQ(box.right, placement.expected.right);
        EXPECT_EQ(box.bottom, placement.expected.bottom);
    }
}

TEST(VirtualPrinterPageMode, TextAndBarcodesSitOnTheirBottomLines) {
    const MonoCanvas text = PrintedPage(400, [](KVPrinterHandle* h) {
        Pos_SetMultiByteMode(h);
        Pos_SetMultiByteEncoding(h, 1);
        Pos_SetTextScale(h, 1, 1);
        Page_DrawTextInUTF8(h, -2, 100, u"打印机测试页");
    });
    const Box textBox = BlackBox(text);  // six 48-dot cells from x = 48, rows 100 to 147
    EXPECT_GE(textBox.left, 48);
    EXPECT_LT(textBox.left, 60);
    EXPECT_LE(textBox.right, 335);
    EXPECT_GT(textBox.right, 320);
    EXPECT_GE(textBox.top, 100);
    EXPECT_LE(textBox.bottom, 147);

    // At two dots a module the symbol is 97 * 2 = 194 dots wide, and (384 - 194) / 2 = 95 is its
    // left edge, where the first guard bar stands.
    const MonoCanvas barcode = PrintedPage(
        400, [](KVPrinterHandle* h) { Page_DrawBarcode(h, -2, 100, 67, "590123412345"); });
    // EAN-13 centred as 97 modules: x = 95; bars from row 100 to 159, the digits below them.
    EXPECT_EQ(BlackBox(barcode).left, 95);
    EXPECT_EQ(BlackBox(barcode).top, 100);
    EXPECT_TRUE(barcode.Dot(95, 159));
    EXPECT_FALSE(barcode.Dot(95, 160));
    EXPECT_GT(BlackBox(barcode.Rows(160, 24)).right, 0);
}

TEST(VirtualPrinterLabel, TextBarcodeAndBitmapGoWhereTheLabelSays) {
    MemoryPrinter printer;
    const MonoCanvas paper = printer.Render(SdkBytes([](KVPrinterHandle* handle) {
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, 1);
        Label_PageBegin(handle, 0, 0, 384, 200, 0);
        Label_DrawTextInUTF8(handle, 10, 10, 24, 0, u"AB");
        Label_DrawBarcode(handle, 10, 70, 8, 60, 2, 0, "No.123456");
        Label_DrawImage(handle, 300, 150, kBlack, sizeof kBlack, 40, 20, 40, 3, 0);
        Label_PageEnd(handle);
        Label_PagePrint(handle, 2);
    }));
    // Each copy takes the label's 200 rows and 24 more after it, so the second copy starts at row
    // 224.
    EXPECT_EQ(paper.Height(), 2 * (200 + 24));
    const Box text = BlackBox(paper.Rows(0, 40));
    // The slice of 40 rows keeps the barcode, which starts at row 70, out of the text's box. Two
    // cells of 12 dots from column 10 end before column 34.
    EXPECT_GE(text.left, 10);
    EXPECT_LT(text.right, 10 + 24);
    EXPECT_TRUE(paper.Dot(10, 70));  // the start bar of Code 128
    EXPECT_TRUE(paper.Dot(10, 129));
    EXPECT_FALSE(paper.Dot(10, 130));
    // The last dot of the 40 by 20 image is 300 + 39, 150 + 19; the one to its right must be
    // white, which fixes the width.
    EXPECT_TRUE(paper.Dot(300, 150) && paper.Dot(339, 169) && !paper.Dot(340, 169));
    EXPECT_TRUE(SameDots(paper.Rows(0, 224), paper.Rows(224, 224)));  // two copies
}

// ---- The stream --------------------------------------------------------------------------

std::string MixedReceipt() {
    // The receipt mixes text, codes, compressed pictures, page mode and a label, so that cutting
    // the stream into pieces divides many kinds of command.
    const std::vector<unsigned char> grey = TestPicture(120, 40);
    return SdkBytes([&](KVPrinterHandle* handle) {
        Pos_ResetPrinter(handle);
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, 1);
        Pos_PrintTextInUTF8(handle, u"收据 Receipt\r\n");
        Pos_PrintBarcode(handle, 73, "No.123456");
        Pos_PrintQRCode(handle, 3, 2, "https://example.com");
        Pos_PrintPDF417Code(handle, 0, 0, 3, 3, 2, 0, "PDF417");
        Pos_PrintRasterImage(handle, grey.data(), grey.size(), 120, 40, 120, 16, 3, 2, 1);
        Pos_PrintRasterImage(handle, grey.data(), grey.size(), 120, 40, 120, 16, 3, 0, 2);
        Page_EnterPageMode(handle, 200, 200, 0, 0, 384, 200);
        Page_DrawTextInUTF8(handle, -2, -2, u"页面");
        Page_PrintPage(handle);
        Page_ExitPageMode(handle);
        // The cut ends the first job; the label after it becomes the second, and the stream test
        // counts on exactly these two pages.
        Pos_FeedAndHalfCutPaper(handle);
        Label_PageBegin(handle, 0, 0, 384, 100, 0);
        Label_DrawTextInUTF8(handle, 0, 0, 24, 0, u"标签");
        Label_PageEnd(handle);
        Label_PagePrint(handle, 1);
    });
}

TEST(VirtualPrinterStream, PiecesOfAnySizeRenderAsTheWholeStream) {
    const std::string stream = MixedReceipt();
    MemoryPrinter whole;
    whole.Print(stream);
    whole.printer.EndOfStream();
    ASSERT_EQ(whole.jobs.pages.size(), 2u);
    // Pieces of one byte put a break at every possible place, inside lengths and multi-byte
    // characters too; the larger sizes mix whole and divided commands.
    for (size_t piece : {1, 2, 7, 4096}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        MemoryPrinter split;
        for (size_t at = 0; at < stream.size(); at += piece) split.Print(stream.substr(at, piece));
        split.printer.EndOfStream();
        ASSERT_EQ(split.jobs.pages.size(), 2u);
        EXPECT_TRUE(SameDots(split.jobs.pages[0], whole.jobs.pages[0]));
        EXPECT_TRUE(SameDots(split.jobs.pages[1], whole.jobs.pages[1]));
        // Text may be logged in pieces; every command is logged at the same offset.
        EXPECT_GE(split.jobs.log.size(), whole.jobs.log.size());
    }
    // The SDK's own commands must all be known to the parser, or a skipped one could go unnoticed
    // in both renderings.
    EXPECT_FALSE(whole.Logged("unknown"));
}

TEST(VirtualPrinterStream, AJobInProgressIsShownAsItGrows) {
    MemoryPrinter printer;
    printer.Print("first line\n");
    // The wait outlasts the progress interval, so a report is due when the second line arrives.
    // The last reported height must already include that line.
    std::this_thread::sleep_for(VirtualPrinter::kProgressInterval + std::chrono::milliseconds(50));
    printer.Print("second line\n");
    ASSERT_FALSE(printer.jobs.growing.empty());
    EXPECT_TRUE(printer.jobs.pages.empty());  // shown before the job ended
    EXPECT_EQ(printer.jobs.growing.back(), 2 * VirtualPrinter::kDefaultLineSpacing);
    printer.printer.EndOfStream();
    EXPECT_EQ(printer.jobs.pages.size(), 1u);
}

TEST(VirtualPrinterStream, UnknownCommandsAreLoggedAndSkippedByTheirOwnLength) {
    const std::string text = "before\nafter\n";
    MemoryPrinter plain;
    const MonoCanvas expected = plain.Render(text);
    // In the stream below, "after" stands in a literal of its own: directly behind \x07 its
    // letters a and f would be read as further hex digits.
    MemoryPrinter printer;
    // An unknown ESC command, an unknown GS ( function with 3 parameter bytes, a stray control.
    const MonoCanvas paper = printer.Render(
        "before\n\x1B\x8F" + std::string("\x1D\x28\x7A\x03\x00", 5) + "ABC\x07" + "after\n");
    EXPECT_TRUE(SameDots(paper, expected));
    // Log entries start with the byte offset in the stream. "before\n" is 7 bytes, the ESC command
    // 2, and the GS ( command 5 + 3 = 8, which gives 7, 9 and 17.
    EXPECT_TRUE(printer.Logged("7 1B 8F"));
    EXPECT_TRUE(printer.Logged("9 1D 28 7A 03 00 41 42 43"));
    EXPECT_TRUE(printer.Logged("17 07"));
}

TEST(VirtualPrinterStream, ACommandTooLargeToHoldIsSkippedAsItArrives) {
    int oversize = 0;
    uint64_t offset = 0;
    CommandParser parser([&](const Command& command) {
        if (command.id == CommandId::Oversize) ++oversize;
        if (command.id == CommandId::Text) offset = command.offset;
    });
    // A raster band declaring 8192 x 2048 bytes (just over the limit), all of it, then text.
    const std::string header("\x1D\x76\x30\x00\x00\x20\x00\x08", 8);
    // The size fields are low byte first: 00 20 is 8192 bytes a row and 00 08 is 2048 rows, so 16
    // chunks of 1 MiB are exactly the declared data.
    parser.Feed(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    const std::vector<uint8_t> chunk(1 << 20, 0x55);
    for (int i = 0; i < 16; ++i) {
        parser.Feed(chunk.data(), chunk.size());
        // Nothing may pile up in the parser: the data is dropped chunk by chunk, not held until
        // the command is complete.
        ASSERT_EQ(parser.Pending(), 0u);
    }
    EXPECT_EQ(oversize, 1);
    const uint8_t text = 'A';
    parser.Feed(&text, 1);
    const uint64_t declared = 8 + 8192ull * 2048ull;
    // Skipped bytes still count towards offsets, so the text stands at 8 + 16777216 = 16777224.
    // One byte too many or too few skipped would change this.
    EXPECT_EQ(offset, declared);
}

// A large command in small pieces is held until whole and then reported once, with every byte,
// and what follows it in the same piece is the next command; in one piece or many, the commands
// are the same.
TEST(VirtualPrinterStream, ALargeCommandInPiecesIsReportedWholeAndOnce) {
    // The prefix and the four length bytes make 7 bytes, so the whole command is exactly 1 MiB.
    // The length 1048569 is 0xFFFF9, sent as F9 FF 0F 00.
    const size_t parameters = (1 << 20) - 7;
    std::string stream = {0x1D,
                          '8',
                          'L',
                          char(parameters & 0xFF),
                          char(parameters >> 8 & 0xFF),
                          char(parameters >> 16),
                          0,
                          0x30,
                          0x70,
                          0x30,
                          1,
                          1,
                          0x31,
                          8,
                          0,
                          1,
                          0};
    stream.resize(1 << 20, char(0x5A));
    stream += "AB\n";
    // Pieces of 1 MiB and of 4096 end exactly with the command. 4093 does not divide it: after 256
    // pieces 768 bytes are left, and the next piece holds them together with the text.
    for (const size_t piece : {size_t(1) << 20, size_t(4096), size_t(4093), size_t(1)}) {
        std::vector<std::pair<CommandId, std::string>> commands;
        CommandParser parser([&](const Command& command) {
            // The bytes are copied inside the callback, so the comparison does not depend on how
            // long the parser keeps its buffer.
            commands.emplace_back(
                command.id,
                std::string(reinterpret_cast<const char*>(command.bytes), command.length));
        });
        for (size_t at = 0; at < stream.size(); at += piece) {
            parser.Feed(reinterpret_cast<const uint8_t*>(stream.data()) + at,
                        std::min(piece, stream.size() - at));
        }
        parser.Finish();
        ASSERT_GE(commands.size(), 2u) << piece;
        EXPECT_EQ(commands[0].first, CommandId::GraphicsBuffer) << piece;
        // A plain truth check keeps a failure from printing two strings of a megabyte each.
        EXPECT_TRUE(commands[0].second == stream.substr(0, 1 << 20)) << piece;
        std::string rest;
        // Text may be reported in several parts depending on the piece size, so the parts are
        // joined before they are compared.
        for (size_t i = 1; i < commands.size(); ++i) rest += commands[i].second;
        EXPECT_EQ(rest, "AB\n") << piece;
    }
}

}  // namespace
