/*
 * Runs a table of SDK calls one row at a time, catches the bytes each call sends, splits them into
 * commands and compares the names found with those the row expects. Builders() holds the table,
 * and a row's port decides whether BuiltInMemory or SentToSilentPrinter makes the call and hands
 * back the bytes. MeasuredNames then walks them from the front, each command starting where the
 * one before it ended. Rows share no handle, as each run opens and closes its own, so their order
 * in the table does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CommandSet.h"
#include "LoopbackTcpPeer.h"
#include "kvsdk.h"

// Every command the SDK builds, read back by the command dictionary: each must be measured to
// exactly its own bytes and named as the command it is. A builder and the dictionary that drift
// apart (a prefix, a length field, a parameter count) show here as a name that differs, a
// command cut short or bytes left over.

namespace {

// Where a builder's bytes are caught: a memory port, or (for the queries, which need a port that
// reads) a loopback printer that stays silent.
enum class Port { Memory, Loopback };

// One row of the table. An aggregate, so that a row can be written as a braced list and leave out
// the port at its end. The names count commands, not calls: Pos_ResetPrinter expects one name,
// Pos_PrintPDF417Code eight, and a repeated command is listed as often as it is sent.
struct BuiltCommand {
    // More than a label for failure messages: BuiltInMemory looks at how it starts, and
    // "Page_Draw" makes it enter page mode before the call. A drawing function's row must
    // therefore keep that spelling at the front. Words after the function name, such as "(JBIG
    // bands)", are free and tell rows of the same function apart.
    const char* builder;
    // A plain function pointer, so the lambdas in the table may capture nothing; what they pass
    // has to be a constant, a static or the result of a call such as Grey(). Their auto parameter
    // becomes KVPrinterHandle* in the conversion. The result must be above zero for a memory row
    // and below zero for a loopback row.
    int (*build)(KVPrinterHandle* handle);
    // The dictionary's name for each command the builder sent, in order.
    std::vector<std::string> names;
    // Left out by the rows that only send; the four queries at Port::Loopback set it. It also
    // picks the result expected of the call, since a query without an answer has to fail while the
    // other builders have to succeed.
    Port port = Port::Memory;
};

// A query waits this long for the answer that never comes: less than the time before it would
// ask a silent printer again, so its own request is all it sends.
constexpr unsigned int kQueryTimeoutMs = 100;
// How long the loopback printer waits for more bytes of a query's request.
constexpr int kQuietMs = 500;

// 24 x 24 dots of 8-bit grey, light and dark in stripes, so that every form has dots to send.
const unsigned char* Grey() {
    // Static, so the pointer handed to a builder stays valid after the return. The 576 bytes are
    // 24 rows of 24 without padding, and a larger image in a table row would need a larger array
    // here.
    static unsigned char pixels[24 * 24];
    // Three bytes of 0x10, then three of 0xF0, and so on: i = 2 gives 2 / 3 = 0, even, so 0x10; i
    // = 4 gives 1, odd, so 0xF0. The pattern repeats after 6 bytes and 24 is a multiple of 6, so i
    // = 24 starts the second row with 0x10 just as i = 0 starts the first, and the stripes run
    // straight down the image.
    for (size_t i = 0; i < sizeof pixels; ++i) pixels[i] = i / 3 % 2 == 0 ? 0x10 : 0xF0;
    return pixels;
}

// Gives the table by reference to a static that is built on the first call; the builders
// themselves run only when the test calls a row's build. A function sending several commands lists
// them in sending order, so Page_EnterPageMode has twelve names and swapping two different ones
// fails the test as surely as losing one.
const std::vector<BuiltCommand>& Builders() {
    // Static because the lambda that passes these arrays captures nothing and could not use
    // ordinary locals. The call gives their length as 2, so both arrays and that number have to
    // change together.
    static const int starts[] = {0, 100};
    static const int ends[] = {50, 200};
    // The arguments matter where they decide how many commands come out. The run-length raster row
    // passes 2 where its neighbours pass 24 and expects two row commands; with 24 there it would
    // need a far longer list of names. A changed argument may therefore call for changed names as
    // well.
    static const std::vector<BuiltCommand> rows = {
        // Initialisation and double-byte text.
        {"Pos_ResetPrinter", [](auto h) { return Pos_ResetPrinter(h); }, {"ESC @ reset"}},
        {"Pos_PrintSelfTestPage",
         [](auto h) { return Pos_PrintSelfTestPage(h); },
         {"DC2 T self-test page"}},
        {"Pos_SetMultiByteMode",
         [](auto h) { return Pos_SetMultiByteMode(h); },
         {"FS & double-byte mode on"}},
        {"Pos_SetMultiByteEncoding",
         [](auto h) { return Pos_SetMultiByteEncoding(h, 1); },
         {"ESC 9 double-byte encoding"}},
        // Feeding and cutting.
        {"Pos_FeedLine", [](auto h) { return Pos_FeedLine(h, 3); }, {"ESC d print and feed lines"}},
        {"Pos_FeedDot", [](auto h) { return Pos_FeedDot(h, 30); }, {"ESC J print and feed dots"}},
        {"Pos_FullCutPaper", [](auto h) { return Pos_FullCutPaper(h); }, {"ESC i full cut"}},
        {"Pos_HalfCutPaper", [](auto h) { return Pos_HalfCutPaper(h); }, {"ESC m partial cut"}},
        {"Pos_FeedAndHalfCutPaper",
         [](auto h) { return Pos_FeedAndHalfCutPaper(h); },
         {"GS V cut"}},
        {"Pos_FullCutBlackMarkPaper",
         [](auto h) { return Pos_FullCutBlackMarkPaper(h); },
         {"GS V cut"}},
        {"Pos_HalfCutBlackMarkPaper",
         [](auto h) { return Pos_HalfCutBlackMarkPaper(h); },
         {"GS V cut"}},
        // Position and line layout.
        {"Pos_SetAlignment", [](auto h) { return Pos_SetAlignment(h, 1); }, {"ESC a alignment"}},
        {"Pos_SetLeftMargin",
         [](auto h) { return Pos_SetLeftMargin(h, 40); },
         {"GS L left margin"}},
        {"Pos_SetHorizontalAbsolutePrintPosition",
         [](auto h) { return Pos_SetHorizontalAbsolutePrintPosition(h, 100); },
         {"ESC $ absolute position"}},
        {"Pos_SetTextLineHeight",
         [](auto h) { return Pos_SetTextLineHeight(h, 30); },
         {"ESC 3 line height"}},
        {"Pos_SetMotionUnit",
         [](auto h) { return Pos_SetMotionUnit(h, 200, 200); },
         {"GS P motion units"}},
        // Character size and style.
        {"Pos_SetTextScale",
         [](auto h) { return Pos_SetTextScale(h, 1, 2); },
         {"GS ! character size"}},
        {"Pos_SetTextBold", [](auto h) { return Pos_SetTextBold(h, 1); }, {"ESC E bold"}},
        {"Pos_SetTextUnderline",
         [](auto h) { return Pos_SetTextUnderline(h, 1); },
         {"ESC - underline", "FS - double-byte underline"}},
        {"Pos_SetAsciiTextCharRightSpacing",
         [](auto h) { return Pos_SetAsciiTextCharRightSpacing(h, 2); },
         {"ESC SP right spacing"}},
        {"Pos_SetKanjiTextCharSpacing",
         [](auto h) { return Pos_SetKanjiTextCharSpacing(h, 1, 2); },
         {"FS S double-byte spacing"}},
        // Drawer and buzzer.
        {"Pos_KickOutDrawer",
         [](auto h) { return Pos_KickOutDrawer(h, 0, 100, 200); },
         {"ESC p drawer kick"}},
        {"Pos_Beep", [](auto h) { return Pos_Beep(h, 2, 300); }, {"ESC B buzzer"}},
        // Print mechanism.
        {"Pos_SetPrintDensity",
         [](auto h) { return Pos_SetPrintDensity(h, 3); },
         {"US ( s mechanism setting"}},
        {"Pos_SetPrintSpeed",
         [](auto h) { return Pos_SetPrintSpeed(h, 150); },
         {"US ( s mechanism setting"}},
        {"Pos_SetPrintHeatPara",
         [](auto h) { return Pos_SetPrintHeatPara(h, 64, 800, 200); },
         {"ESC 7 heating"}},
        // Black-mark paper.
        {"Pos_EnableBlackMarkMode",
         [](auto h) { return Pos_EnableBlackMarkMode(h); },
         {"US ESC black-mark paper"}},
        {"Pos_DisableBlackMarkMode",
         [](auto h) { return Pos_DisableBlackMarkMode(h); },
         {"US ESC black-mark paper"}},
        {"Pos_SetBlackMarkFindLength",
         [](auto h) { return Pos_SetBlackMarkFindLength(h, 100); },
         {"US ESC black-mark search length"}},
        {"Pos_FindBlackMark",
         [](auto h) { return Pos_FindBlackMark(h); },
         {"GS FF find black mark"}},
        {"Pos_SetBlackMarkPaperPrintPosition",
         [](auto h) { return Pos_SetBlackMarkPaperPrintPosition(h, -20); },
         {"GS ( F black-mark position"}},
        {"Pos_SetBlackMarkPaperCutPosition",
         [](auto h) { return Pos_SetBlackMarkPaperCutPosition(h, 30); },
         {"GS ( F black-mark position"}},
        // Rules and stored images.
        {"Pos_PrintHorizontalLine",
         [](auto h) { return Pos_PrintHorizontalLine(h, 10, 300, 2); },
         {"GS ' line segments", "GS ' line segments"}},
        {"Pos_PrintHorizontalLineSegments",
         [](auto h) { return Pos_PrintHorizontalLineSegments(h, 2, starts, ends); },
         {"GS ' line segments"}},
        {"Pos_PrintNVImage",
         [](auto h) { return Pos_PrintNVImage(h, 1); },
         {"FS p print stored image"}},
        // Barcodes and 2D codes.
        {"Pos_SetBarcodeUnitWidth",
         [](auto h) { return Pos_SetBarcodeUnitWidth(h, 3); },
         {"GS w barcode module width"}},
        {"Pos_SetBarcodeHeight",
         [](auto h) { return Pos_SetBarcodeHeight(h, 80); },
         {"GS h barcode height"}},
        {"Pos_SetBarcodeReadableTextPosition",
         [](auto h) { return Pos_SetBarcodeReadableTextPosition(h, 2); },
         {"GS H barcode text position"}},
        {"Pos_SetBarcodeReadableTextFontType",
         [](auto h) { return Pos_SetBarcodeReadableTextFontType(h, 1); },
         {"GS f barcode text font"}},
        {"Pos_PrintBarcode",
         [](auto h) { return Pos_PrintBarcode(h, 73, "No.123456"); },
         {"GS k barcode"}},
        {"Pos_PrintQRCode",
         [](auto h) { return Pos_PrintQRCode(h, 3, 2, "abc"); },
         {"GS ( k 2D code", "GS ( k 2D code", "GS ( k 2D code", "GS ( k 2D code"}},
        {"Pos_PrintQRCodeByVersion",
         [](auto h) { return Pos_PrintQRCodeByVersion(h, 5, 2, u"\u00a5x"); },
         {"GS k a QR code by version"}},
        {"Pos_PrintDoubleQRCode",
         [](auto h) { return Pos_PrintDoubleQRCode(h, 4, 0, 0, 3, "No.1", 200, 0, 4, "No.2"); },
         {"US Q two QR codes"}},
        {"Pos_PrintPDF417Code",
         [](auto h) { return Pos_PrintPDF417Code(h, 0, 0, 3, 3, 0, 0, "A"); },
         {"GS ( k 2D code", "GS ( k 2D code", "GS ( k 2D code", "GS ( k 2D code", "GS ( k 2D code",
          "GS ( k 2D code", "GS ( k 2D code", "GS ( k 2D code"}},
        // Raster images, each form.
        {"Pos_PrintRasterImage",
         [](auto h) { return Pos_PrintRasterImage(h, Grey(), 0, 24, 24, 24, 24, 3, 1, 0); },
         {"GS v 0 raster image"}},
        {"Pos_PrintRasterImage (run-length rows)",
         [](auto h) { return Pos_PrintRasterImage(h, Grey(), 0, 24, 2, 24, 24, 3, 1, 1); },
         {"US ( P run-length raster row", "US ( P run-length raster row"}},
        {"Pos_PrintRasterImage (JBIG bands)",
         [](auto h) { return Pos_PrintRasterImage(h, Grey(), 0, 24, 24, 24, 24, 3, 1, 2); },
         {"US ( J JBIG raster band"}},
        {"Pos_PrintGraphicsImage",
         [](auto h) { return Pos_PrintGraphicsImage(h, Grey(), 0, 24, 24, 24, 3, 1); },
         {"GS 8 L graphics", "GS 8 L graphics"}},
        {"Pos_PrintBitImage",
         [](auto h) { return Pos_PrintBitImage(h, Grey(), 0, 24, 24, 24, 3, 1); },
         {"ESC * bit image"}},
        {"Pos_PrintUserKanjiImage",
         [](auto h) { return Pos_PrintUserKanjiImage(h, 0xFE, 0xA1, Grey(), 0, 24, 24, 24, 3); },
         {"FS 2 define user character"}},
        // Text.
        {"Pos_PrintText", [](auto h) { return Pos_PrintText(h, "abc"); }, {"text"}},
        {"Pos_PrintTextInGBK", [](auto h) { return Pos_PrintTextInGBK(h, u"abc"); }, {"text"}},
        {"Pos_PrintTextInUTF8", [](auto h) { return Pos_PrintTextInUTF8(h, u"abc"); }, {"text"}},
        // Queries: the requests only, as a printer that does not answer gets them.
        {"Pos_QueryPrinterStatus",
         [](auto h) { return Pos_QueryPrinterStatus(h, kQueryTimeoutMs); },
         {"DLE EOT real-time status request", "DLE EOT real-time status request",
          "DLE EOT real-time status request", "DLE EOT real-time status request"},
         Port::Loopback},
        {"Pos_QueryPrinterBufferEmpty",
         [](auto h) { return Pos_QueryPrinterBufferEmpty(h, kQueryTimeoutMs); },
         {"GS r status request"},
         Port::Loopback},
        {"Pos_QueryPrintResult",
         [](auto h) { return Pos_QueryPrintResult(h, kQueryTimeoutMs); },
         {"GS ( H print-result request"},
         Port::Loopback},
        {"Pos_CheckPrinter",
         [](auto h) { return Pos_CheckPrinter(h, kQueryTimeoutMs); },
         {"US ( I identity check"},
         Port::Loopback},
        // Page mode.
        {"Page_EnterPageMode",
         [](auto h) { return Page_EnterPageMode(h, 200, 200, 0, 0, 384, 800); },
         {"GS P motion units", "ESC L page mode", "ESC W page area", "ESC T page direction",
          "ESC 3 line height", "ESC SP right spacing", "FS S double-byte spacing",
          "GS ! character size", "GS w barcode module width", "GS h barcode height",
          "GS H barcode text position", "GS f barcode text font"}},
        {"Page_SetPageArea",
         [](auto h) { return Page_SetPageArea(h, 0, 0, 384, 400); },
         {"ESC W page area"}},
        {"Page_SetPageDrawDirection",
         [](auto h) { return Page_SetPageDrawDirection(h, 1); },
         {"ESC T page direction"}},
        {"Page_SetVerticalAbsolutePrintPosition",
         [](auto h) { return Page_SetVerticalAbsolutePrintPosition(h, 50); },
         {"GS $ vertical position"}},
        {"Page_PrintPage", [](auto h) { return Page_PrintPage(h); }, {"ESC FF print page"}},
        {"Page_ExitPageMode", [](auto h) { return Page_ExitPageMode(h); }, {"ESC S standard mode"}},
        {"Page_DrawRect",
         [](auto h) { return Page_DrawRect(h, 0, 0, 100, 50, 1); },
         {"US ( R rectangle"}},
        {"Page_DrawBox",
         [](auto h) { return Page_DrawBox(h, 10, 10, 100, 50, 2, 1); },
         {"US ( R rectangle", "US ( R rectangle"}},
        {"Page_DrawText",
         [](auto h) { return Page_DrawText(h, 7, 9, "x"); },
         {"ESC $ absolute position", "GS $ vertical position", "text"}},
        {"Page_DrawTextInGBK",
         [](auto h) { return Page_DrawTextInGBK(h, 7, 9, u"x"); },
         {"ESC $ absolute position", "GS $ vertical position", "text"}},
        {"Page_DrawTextInUTF8",
         [](auto h) { return Page_DrawTextInUTF8(h, 7, 9, u"x"); },
         {"ESC $ absolute position", "GS $ vertical position", "text"}},
        {"Page_DrawBarcode",
         [](auto h) { return Page_DrawBarcode(h, 0, 100, 67, "690123456789"); },
         {"ESC $ absolute position", "GS $ vertical position", "GS k barcode"}},
        {"Page_DrawQRCode",
         [](auto h) { return Page_DrawQRCode(h, 0, 5, 4, 1, "abc"); },
         {"ESC $ absolute position", "GS $ vertical position", "GS ( k 2D code", "GS ( k 2D code",
          "GS ( k 2D code", "GS ( k 2D code"}},
        {"Page_DrawImage",
         [](auto h) { return Page_DrawImage(h, 0, 0, Grey(), 0, 24, 24, 24, 3, 1); },
         {"ESC $ absolute position", "GS $ vertical position", "GS 8 L graphics",
          "GS 8 L graphics"}},
        // Label mode.
        {"Label_EnableLabelMode",
         [](auto h) { return Label_EnableLabelMode(h); },
         {"US ( L label mode"}},
        {"Label_DisableLabelMode",
         [](auto h) { return Label_DisableLabelMode(h); },
         {"US ( L label mode"}},
        {"Label_CalibrateLabel",
         [](auto h) { return Label_CalibrateLabel(h); },
         {"US c calibrate label"}},
        {"Label_FeedLabel", [](auto h) { return Label_FeedLabel(h); }, {"SUB FF feed label"}},
        {"Label_PageBegin",
         [](auto h) { return Label_PageBegin(h, 0, 0, 384, 200, 0); },
         {"SUB [ label page begin"}},
        {"Label_PageEnd", [](auto h) { return Label_PageEnd(h); }, {"SUB ] label page end"}},
        {"Label_PagePrint",
         [](auto h) { return Label_PagePrint(h, 1); },
         {"SUB O label page print"}},
        {"Label_DrawTextInGBK",
         [](auto h) { return Label_DrawTextInGBK(h, 0, 30, 24, 0, u"\u6253"); },
         {"SUB T label text"}},
        {"Label_DrawTextInUTF8",
         [](auto h) { return Label_DrawTextInUTF8(h, 10, 10, 24, 0, u"AB"); },
         {"SUB T label text"}},
        {"Label_DrawBarcode",
         [](auto h) { return Label_DrawBarcode(h, 0, 0, 4, 60, 2, 0, "No.123456"); },
         {"SUB 0 label barcode"}},
        {"Label_DrawImage",
         [](auto h) { return Label_DrawImage(h, 0, 0, Grey(), 0, 24, 24, 24, 3, 1); },
         {"SUB ! label bitmap"}},
    };
    return rows;
}

// The dictionary's name for each command in `bytes`, measured one after the other; a command
// measured past the end of the bytes is named as cut short.
std::vector<std::string> MeasuredNames(const std::string& bytes) {
    // The dictionary reads unsigned bytes, while char may be signed; the cast changes only the
    // view, and the data still belongs to the string passed in.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<std::string> names;
    // Offset of the first byte not yet measured. Because each step starts from the length measured
    // before it, one wrong length shifts all that follows: if a command were measured one byte
    // short, its last byte would be read as the start of the next, and a wrong name would appear
    // there.
    size_t at = 0;
    // No bytes at all give an empty list. That cannot pass for a good result, since each row
    // expects at least one name.
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        const CommandMeasure measure = MeasureCommand(data + at, left);
        // Both tests must come before the offset moves. A length of 0 would leave it in place and
        // loop for ever. A length beyond the rest, say 8 with 5 bytes left, would carry it past
        // the end and finish the loop with the command listed as if it were whole.
        if (measure.length == 0 || measure.length > left) {
            // The suffix occurs in no row, so the comparison fails and its message shows which
            // command broke off. The spec is read for a length of 0 too, so the dictionary has to
            // supply one even then.
            names.push_back(measure.spec->name + ", cut short");
            break;
        }
        names.push_back(measure.spec->name);
        // The length is between 1 and what is left here, so the cast loses nothing and the offset
        // ends at most at the size of the bytes, which is the loop's normal end.
        at += size_t(measure.length);
    }
    return names;
}

// What the builder sends to a memory port.
std::string BuiltInMemory(const BuiltCommand& row) {
    // A new port for each row, so that neither bytes nor modes left by one builder can reach the
    // next one's result.
    KVPrinterHandle* handle = Port_OpenMemory(1u << 20);
    // Page-mode drawing is page mode's: the page is entered first, and only the drawing kept.
    if (std::string(row.builder).rfind("Page_Draw", 0) == 0) {
        // Searching backwards from position 0 can match only at the very start, which makes the
        // condition a prefix test: "Page_DrawBox" passes, "Page_SetPageArea" does not. The other
        // Page_ rows thus run without a page entered and must still succeed.
        Page_EnterPageMode(handle, 200, 200, 0, 0, 384, 800);
        // Has to stand between entering the page and the drawing. Without it the twelve commands
        // of Page_EnterPageMode would precede the drawing's own, and Page_DrawRect would show
        // thirteen names instead of one.
        Port_ClearMemory(handle);
    }
    // An EXPECT, as a fatal ASSERT returns without a value and does not compile in a function that
    // returns a string. The run goes on after a failure, so the port is still closed and the later
    // rows are still tried. Zero counts as failure too.
    EXPECT_GT(row.build(handle), 0) << row.builder;
    // Copied with its length, because commands carry zero bytes as parameters and a C string would
    // end at the first of them. The copy is made while the handle is open, so the result does not
    // depend on the port's memory after the close.
    const std::string bytes(reinterpret_cast<const char*>(Port_GetMemoryData(handle)),
                            size_t(Port_GetMemoryLength(handle)));
    Port_Close(handle);
    return bytes;
}

// What a query sends to a loopback printer that never answers.
std::string SentToSilentPrinter(const BuiltCommand& row) {
    // Has to exist before the port is opened, as it supplies the port number to connect to.
    LoopbackTcpPeer printer;
    // Opening and accepting happen on this one thread: the system completes a connection to a
    // listening socket by itself, so the open can return before Accept is called.
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 2000);
    EXPECT_NE(handle, nullptr) << Port_GetLastErrorText();
    // The expectation above does not stop the function, so a null handle must be caught here
    // before it is used. The empty string gives an empty list of names, and so the row also fails
    // in the test's own comparison; for a failed Accept that is the only report.
    if (handle == nullptr || !printer.Accept()) return "";
    // Blocks until the query gives up after kQueryTimeoutMs. Any negative result will do, as the
    // row is about the request and not about which error a missing answer gives.
    EXPECT_LT(row.build(handle), 0) << row.builder << ": answered by a silent printer";
    // The request was sent during the query and has been waiting in the socket since, so reading
    // it afterwards loses nothing. No query comes near 65536 bytes, so the read ends through
    // kQuietMs of silence rather than by reaching that count.
    const std::string bytes = printer.Receive(1u << 16, kQuietMs);
    Port_Close(handle);
    return bytes;
}

// One test for the whole table. Its checks are non-fatal, so a single run reports all rows that
// differ, each with its builder's name.
TEST(BuiltCommands, EachIsMeasuredToItsLengthAndNamedByTheDictionary) {
    for (const BuiltCommand& row : Builders()) {
        const std::string bytes =
            row.port == Port::Memory ? BuiltInMemory(row) : SentToSilentPrinter(row);
        // Comparing whole lists catches a wrong name, a missing command, an extra one and a
        // changed order at once. Page_DrawText, for instance, must give exactly the two position
        // commands and then "text".
        EXPECT_EQ(MeasuredNames(bytes), row.names) << row.builder;
    }
}

}  // namespace
