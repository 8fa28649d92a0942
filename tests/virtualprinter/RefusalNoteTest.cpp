// A command the printer refuses shows at once: a marked note on the paper where its print would
// have gone, and the reason in the log of that job, even when the job holds nothing else.
#include "JobFiles.h"
#include "RefusalNote.h"
#include "VirtualPrinterSupport.h"

namespace {

std::string Barcode(char type, const std::string& data) {
    return std::string("\x1Dk") + type + char(data.size()) + data;
}

// GS ( k: store `data` as the QR code's or PDF417's data (symbol '1' or '0') and print it.
std::string StoredSymbol(char symbol, const std::string& data) {
    const size_t length = data.size() + 3;
    std::string bytes =
        std::string("\x1D(k") + char(length & 0xFF) + char(length >> 8) + symbol + "P0" + data;
    return bytes + std::string("\x1D(k\x03\x00", 5) + symbol + "Q0";
}

// A printer writing job files into a folder of its own.
struct FilePrinter {
    FilePrinter() : jobs(folder.Path()), printer(576, &jobs, &conditions, nullptr, &font) {}
    void Send(const std::string& bytes) {
        printer.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::string File(int job, const char* extension) const {
        char name[32];
        std::snprintf(name, sizeof name, "/job-%04d.%s", job, extension);
        return FileText(folder.Path() + name);
    }

    TemporaryFolder folder;
    GlyphFont font;
    PrinterConditions conditions;
    JobFiles jobs;
    VirtualPrinter printer;
};

}  // namespace

// Each refused symbol alone makes a job: its paper carries the dashed note, its text says what
// was refused and why, and its log has the reason.
TEST(RefusalNote, ARefusedSymbolAloneIsAJobWithTheMarkedNoteAndItsLog) {
    const struct {
        std::string bytes;
        const char* text;  // the note's line in the job's text
    } cases[] = {
        {Barcode('\x43', "ABC12"),
         "REFUSED EAN13 \"ABC12\": invalid character \"A\" in data: EAN13 takes digits only"},
        {Barcode('\x46', "123"), "REFUSED ITF \"123\": ITF takes digits in pairs; this data has 3"},
        {StoredSymbol('1', std::string(3000, 'q')),
         "REFUSED QR \"qqqqqqqqqqqqqqqqqqqqqqqq\"\xE2\x80\xA6: 3000 bytes do not fit a QR code"},
        {StoredSymbol('0', std::string(3000, 'p')), "REFUSED PDF417 \"pppp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FilePrinter printer;
        printer.Send(c.bytes + "\n\n\n");
        printer.printer.EndOfStream();
        EXPECT_EQ(printer.jobs.JobsWritten(), 1);
        EXPECT_EQ(printer.File(1, "txt").rfind(c.text, 0), 0u) << printer.File(1, "txt");
        EXPECT_NE(printer.File(1, "log").find("-> not printed: "), std::string::npos);
        const MonoCanvas paper = ReadPng(printer.folder.Path() + "/job-0001.png");
        const Box box = BlackBox(paper);
        ASSERT_GE(box.top, 0);
        // The frame is dashed: along its top row black and white alternate.
        int changes = 0;
        for (int x = box.left; x < box.right; ++x) {
            changes += paper.Dot(x, box.top) != paper.Dot(x + 1, box.top);
        }
        EXPECT_GT(changes, 10);
    }
}

// The reason belongs to the job the refused command was part of, not to the next job with ink;
// what follows a pause is a job of its own without it.
TEST(RefusalNote, TheReasonIsInTheLogOfItsOwnJob) {
    FilePrinter printer;
    printer.Send(Barcode('\x43', "ABC12") + "\n\n\n");
    printer.printer.EndJobAfterPause();
    printer.Send("next receipt\n");
    printer.printer.EndOfStream();
    ASSERT_EQ(printer.jobs.JobsWritten(), 2);
    EXPECT_NE(printer.File(1, "log").find("not printed: invalid character \"A\" in data"),
              std::string::npos)
        << printer.File(1, "log");
    EXPECT_EQ(printer.File(2, "log").find("not printed"), std::string::npos)
        << printer.File(2, "log");
    EXPECT_EQ(printer.File(2, "txt"), "next receipt\n");
}

// A label's refused barcode is marked on the label where its bars would have gone; a good one
// beside it prints as ever.
TEST(RefusalNote, ALabelsRefusedBarcodeIsMarkedInItsPlace) {
    MemoryPrinter printer;
    const MonoCanvas page = printer.Render(SdkBytes([](KVPrinterHandle* handle) {
        Label_PageBegin(handle, 0, 0, 576, 300, 0);
        Label_DrawBarcode(handle, 10, 20, 2, 60, 2, 0, "ABC12");       // EAN-13
        Label_DrawBarcode(handle, 10, 150, 8, 60, 2, 0, "No.123456");  // Code 128
        Label_PageEnd(handle);
        Label_PagePrint(handle, 1);
    }));
    ASSERT_EQ(printer.jobs.texts.size(), 1u);
    EXPECT_NE(printer.jobs.texts[0].find("REFUSED EAN13 \"ABC12\""), std::string::npos);
    EXPECT_NE(printer.jobs.texts[0].find("[CODE128 No.123456]"), std::string::npos);
    EXPECT_TRUE(printer.Logged("not printed: invalid character \"A\""));
    const Box box = BlackBox(page);
    EXPECT_GE(box.top, 20);
    EXPECT_LT(box.top, 30);
}

// In a record of two QR codes side by side, a refused code's mark stays left of the other code.
TEST(RefusalNote, ARefusedCodeOfTwoSideBySideStaysClearOfTheOther) {
    MemoryPrinter printer;
    const std::string tooLarge(1300, 'q');
    const MonoCanvas page = printer.Render(SdkBytes([&](KVPrinterHandle* handle) {
        Pos_PrintDoubleQRCode(handle, 1, 0, 0, 4, tooLarge.c_str(), 300, 0, 1, "1");
    }));
    ASSERT_EQ(printer.jobs.texts.size(), 1u);
    EXPECT_EQ(printer.jobs.texts[0].rfind("REFUSED QR", 0), 0u) << printer.jobs.texts[0];
    EXPECT_NE(printer.jobs.texts[0].find("[QR 1]"), std::string::npos);
    // The second code is 21 modules of one dot at x = 300; nothing lies right of it.
    for (int y = 0; y < page.Height(); ++y) {
        for (int x = 330; x < page.Width(); ++x) ASSERT_FALSE(page.Dot(x, y)) << x << ", " << y;
    }
    EXPECT_TRUE(page.Dot(300, 0));
}

namespace {

std::string LeftMargin(int dots) {
    return std::string("\x1DL") + char(dots & 0xFF) + char(dots >> 8);
}

// QR codes with modules of `dots` dots at level L.
std::string QrModules(int dots) {
    return std::string(
               "\x1D(k\x03\x00"
               "1C",
               7) +
           char(dots) +
           std::string(
               "\x1D(k\x03\x00"
               "1E0",
               8);
}

// Page mode with an area `width` dots wide, the position `x` dots along it.
std::string PageAt(int width, int x) {
    const std::string area = std::string("\x1BW\0\0\0\0", 6) + char(width & 0xFF) +
                             char(width >> 8) + std::string("\x2C\x01", 2);
    return "\x1BL" + area + "\x1B$" + char(x & 0xFF) + char(x >> 8);
}

// 255 modules of Code 128: start, 20 characters, check character, stop.
const std::string kCode128 = Barcode('I', "{B" + std::string(20, 'W'));

}  // namespace

// A printer leaves out a symbol wider than the print area left where it would go instead of
// cutting it off: the note takes its place, its log says why. One that fits to the last dot
// prints whole.
TEST(RefusalNote, ASymbolWiderThanThePrintAreaIsRefusedAndOneThatFitsExactlyPrints) {
    const struct {
        const char* name;
        std::string bytes;
        const char* refused;  // what the note names, nullptr when the symbol prints
        std::string data;     // the data the note quotes
        const char* reason;   // why it is refused, or the symbol's text in the job's text
        int room;             // dots left for it: the symbol's width when it fits, the note's most
        int left;             // where the symbol or its note begins
    } cases[] = {
        {"600 letters at modules of 8 dots",
         QrModules(8) + StoredSymbol('1', std::string(600, 'a')), "QR", std::string(600, 'a'),
         "wider than the paper: 680 dots of 576", 576, 0},
        {"a QR code reaching the paper's edge",
         LeftMargin(408) + QrModules(8) + StoredSymbol('1', "1"), nullptr, "", "[QR 1]", 168, 408},
        {"a QR code a dot past the paper's edge",
         LeftMargin(409) + QrModules(8) + StoredSymbol('1', "1"), "QR", "1",
         "wider than the paper: 168 dots of 167 right of the left margin", 167, 409},
        {"a barcode reaching the paper's edge", LeftMargin(66) + "\x1Dw\x02" + kCode128, nullptr,
         "", "[CODE128 WWWWWWWWWWWWWWWWWWWW]", 510, 66},
        {"a barcode wider than the paper", "\x1Dw\x06" + kCode128, "CODE128",
         "{B" + std::string(20, 'W'), "wider than the paper: 1 530 dots of 576", 576, 0},
        {"a PDF417 wider than the paper",
         std::string("\x1D(k\x03\x00"
                     "0C\x05\x1D(k\x03\x00"
                     "0A\x03",
                     16) +
             StoredSymbol('0', "PDF"),
         "PDF417", "PDF", "wider than the paper: 600 dots of 576", 576, 0},
        {"a QR code reaching the page area's end",
         PageAt(200, 32) + QrModules(8) + StoredSymbol('1', "1") + "\x0C", nullptr, "", "[QR 1]",
         168, 32},
        {"a QR code a dot past the page area's end",
         PageAt(200, 33) + QrModules(8) + StoredSymbol('1', "1") + "\x0C", "QR", "1",
         "wider than the page area: 168 dots of 167 right of the position", 167, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPrinter printer;
        const MonoCanvas page = printer.Render(c.bytes + "\n");
        ASSERT_EQ(printer.jobs.texts.size(), 1u);
        const std::string& text = printer.jobs.texts[0];
        const Box box = BlackBox(page);
        EXPECT_EQ(box.left, c.left);
        if (c.refused == nullptr) {
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_EQ(box.right, c.left + c.room - 1);
            EXPECT_FALSE(printer.Logged("not printed"));
            continue;
        }
        const RefusalNote note(c.refused, c.data, c.reason);
        EXPECT_EQ(text.rfind(note.Text(), 0), 0u) << text;
        EXPECT_TRUE(printer.Logged("-> not printed: " + std::string(c.reason)));
        // Nothing of the symbol is drawn: the black dots are the note's, no more.
        const MonoCanvas drawn =
            note.Drawn(c.room, [](MonoCanvas*, int, int, const std::string&) {});
        EXPECT_EQ(box.right - box.left + 1, drawn.Width());
        EXPECT_EQ(box.bottom - box.top + 1, drawn.Height());
    }
}
