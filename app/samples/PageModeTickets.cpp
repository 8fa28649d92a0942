/*
 * Composes sample tickets in page mode, where texts, codes and pictures are placed by coordinates
 * and come out together when the page is printed. Each ticket enters page mode with an area,
 * draws, then prints and leaves the page through endPage before it feeds, cuts or opens drawers.
 * Text scale, bold, underline and line height are printer state that lasts over later calls, so
 * their order among the draw calls decides how each item looks. Every result goes into one
 * PrintOutcome, which endPrintAction receives last.
 */
#include "samples/PageModeTickets.h"

#include <QImage>

#include "session/PrintOutcome.h"
#include "tabs/ImagePreparation.h"

namespace {

// Passed as the x of a draw call in place of a dot position; being negative, they cannot be
// mistaken for a real column.
constexpr int kCentred = -2;
constexpr int kFlushRight = -3;

// The order matters: the page is printed while page mode is still on, and what callers send
// afterwards, such as the cut, runs outside it.
void endPage(PrintOutcome& o, KVPrinterHandle* h) {
    o << Page_PrintPage(h) << Page_ExitPageMode(h);
}

// Sends a pulse to drawer 0 and drawer 1 alike. Callers run it after endPage, once the ticket
// itself is printed.
void cutAndOpenDrawers(PrintOutcome& o, KVPrinterHandle* h) {
    o << Pos_FeedAndHalfCutPaper(h) << Pos_KickOutDrawer(h, 0, 100, 100)
      << Pos_KickOutDrawer(h, 1, 100, 100);
}

// A row of GBK texts on the sideways consignment note, each at its x on row y.
void noteRow(PrintOutcome& o, KVPrinterHandle* h, int y,
             std::initializer_list<std::pair<int, const char16_t*>> cells) {
    // Nothing here measures the texts: the caller must space the x values so that a cell ends
    // before the next begins.
    for (const auto& [x, text] : cells) o << Page_DrawTextInGBK(h, x, y, text);
}

}  // namespace

void printPageMode58mmTicket1(ActionContext& context) {
    KVPrinterHandle* h = context.handle();
    PrintOutcome o;
    o << Page_EnterPageMode(h, 200, 200, 0, 0, 384, 800) << Pos_SetMultiByteMode(h)
      << Pos_SetMultiByteEncoding(h, 1);
    // The scale is raised for the title alone and put back at once, otherwise the rows below would
    // be enlarged too.
    o << Pos_SetTextScale(h, 1, 1) << Page_DrawTextInUTF8(h, kCentred, 10, u"福利彩票 双色球")
      << Pos_SetTextScale(h, 0, 0);
    o << Page_DrawTextInUTF8(h, 0, 60, u"销售期：2026143")
      << Page_DrawTextInUTF8(h, kFlushRight, 60, u"开奖期：2026144")
      << Page_DrawTextInUTF8(h, 0, 90, u"站号：33010688")
      << Page_DrawTextInUTF8(h, kFlushRight, 90, u"票号：7A3F-09C2")
      << Page_DrawTextInUTF8(h, 0, 120, u"注数：5")
      << Page_DrawTextInUTF8(h, kFlushRight, 120, u"金额：10 元");
    // The line height spaces the five lines of the single text drawn next: they start at y = 160,
    // 220, 280, 340 and 400 and end at 460, where the barcode and QR code begin. Changing the
    // height or the number of lines means moving those codes.
    o << Pos_SetTextLineHeight(h, 60) << Pos_SetTextScale(h, 0, 1) << Pos_SetTextUnderline(h, 2);
    o << Page_DrawTextInUTF8(h, 0, 160,
                             u" A: 02  07  10  17  20  21  25\r\n"
                             u" A: 02  07  10  17  20  21  25\r\n"
                             u" A: 02  07  10  17  20  21  25\r\n"
                             u" A: 02  07  10  17  20  21  25\r\n"
                             u" A: 02  07  10  17  20  21  25\r\n");
    // Undoes the three settings made for the number lines before anything else is drawn.
    o << Pos_SetTextScale(h, 0, 0) << Pos_SetTextUnderline(h, 0) << Pos_SetTextLineHeight(h, 30);
    o << Pos_SetBarcodeHeight(h, 60) << Pos_SetBarcodeUnitWidth(h, 3)
      << Pos_SetBarcodeReadableTextPosition(h, 2) << Page_DrawBarcode(h, 0, 460, 73, "1234567890")
      << Page_DrawQRCode(h, 284, 460, 4, 1, "1234567890");
    endPage(o, h);
    cutAndOpenDrawers(o, h);
    o << Pos_Beep(h, 1, 500);
    endPrintAction(context, o);
}

void printPageMode58mmTicket2(ActionContext& context) {
    KVPrinterHandle* h = context.handle();
    PrintOutcome o;
    // The reset comes first because it would also clear the encoding set after it. Only the logo
    // and heading use page mode, in an area 160 high; the rest of the ticket is printed line by
    // line.
    o << Pos_ResetPrinter(h) << Pos_SetMultiByteMode(h) << Pos_SetMultiByteEncoding(h, 0)
      << Page_EnterPageMode(h, 200, 200, 0, 0, 384, 160);
    // Scaled without smoothing, so that no in-between shades arise before the picture is made
    // one-bit. The picture stays in a local because the draw call takes a pointer into its pixels.
    // At 64 dots wide it ends 16 dots before the texts at x = 80.
    const QImage logo = oneBitPicture(
        QImage(":/RasterImage/logo_02.bmp").scaledToWidth(64, Qt::FastTransformation));
    o << Page_DrawImage(h, 0, 24, logo.constBits(), int(logo.sizeInBytes()), logo.width(),
                        logo.height(), logo.bytesPerLine(), 1, 0);
    o << Pos_SetTextScale(h, 1, 1) << Page_DrawText(h, 80, 24, "TO") << Pos_SetTextScale(h, 0, 0)
      << Pos_SetTextBold(h, 1) << Page_DrawText(h, 80, 96, "CENTRAL PLAZA P2");
    endPage(o, h);
    // Clears the bold left on by the heading. The left margin of 80 then lines the standard-mode
    // text up with the heading's x.
    o << Pos_ResetPrinter(h) << Pos_SetLeftMargin(h, 80) << Pos_FeedDot(h, 40);
    o << Pos_SetTextBold(h, 1) << Pos_PrintText(h, "------------------------\n")
      << Pos_SetTextBold(h, 0) << Pos_FeedDot(h, 48)
      << Pos_PrintText(h, "ENTRY TIME:\nSave the ticket, Scan the code on the ticket to exit.\n")
      << Pos_FeedDot(h, 40);
    o << Pos_SetBarcodeHeight(h, 136) << Pos_PrintBarcode(h, 65, "12345678901")
      << Pos_FeedDot(h, 40) << Pos_FeedAndHalfCutPaper(h);
    // Takes back the left margin and barcode height, so that the next print does not inherit them.
    o << Pos_ResetPrinter(h);
    endPrintAction(context, o);
}

void printPageMode80mmTicket1(ActionContext& context) {
    KVPrinterHandle* h = context.handle();
    PrintOutcome o;
    // This first area, 200 high, holds just the shop heading and barcode; the note gets a second
    // area that starts at y = 200, right below it.
    o << Page_EnterPageMode(h, 200, 200, 0, 0, 576, 200) << Pos_SetMultiByteMode(h)
      << Pos_SetMultiByteEncoding(h, 0);
    o << Pos_SetTextScale(h, 1, 1) << Page_DrawText(h, kCentred, 0, "Print Store")
      << Pos_SetTextScale(h, 7, 1) << Page_DrawText(h, kCentred, 48, "______")
      << Page_DrawBarcode(h, kCentred, 100, 73, "No.201804190001");
    // The note itself, printed sideways: x runs along the area's 1400-dot side.
    o << Page_SetPageArea(h, 0, 200, 576, 1400) << Page_DrawBox(h, 0, 0, 576, 1400, 1, 1)
      << Page_SetPageDrawDirection(h, 3);
    // From here the drawing direction is turned, so x may run to 1400 and y to 576. The box was
    // drawn before the turn and therefore has its sides the other way round.
    o << Pos_SetTextScale(h, 1, 1) << Page_DrawTextInGBK(h, kCentred, 0, u"货物托运单")
      << Pos_SetTextScale(h, 0, 0);
    // The note's rows lie 32 dots apart, from y = 64 to 288; the rules drawn after them depend on
    // that spacing.
    noteRow(o, h, 64,
            {{0, u"发站：杭州"},
             {300, u"到站：上海 021-5555-0101"},
             {600, u"日期：2026-12-14"},
             {900, u"运单号：HZ20261214001"}});
    noteRow(o, h, 96, {{0, u"收货人：李先生"}, {300, u"电话：137****2468"}, {600, u"运费：45 元"}});
    noteRow(o, h, 128,
            {{0, u"发货人：赵女士"},
             {300, u"电话：135****1357"},
             {600, u"会员号：M10086"},
             {900, u"代收货款：0 元"}});
    noteRow(o, h, 160,
            {{0, u"货名：服装"},
             {150, u"件数：3"},
             {300, u"重量：12kg"},
             {450, u"体积：0.1立方米"},
             {600, u"保价：2000 元"},
             {750, u"保费：6 元"},
             {900, u"交货方式："},
             {1050, u"自提"}});
    noteRow(o, h, 192, {{0, u"附件：无"}, {900, u"送货费：0 元"}});
    noteRow(o, h, 224,
            {{0, u"托运地址："}, {150, u"杭州市西湖区文三路 100 号"}, {900, u"现付运费：45 元"}});
    noteRow(
        o, h, 256,
        {{0, u"到达地址："}, {150, u"上海市浦东新区世纪大道 200 号"}, {900, u"到付运费：0 元"}});
    noteRow(o, h, 288, {{0, u"备注：易碎，轻放"}, {900, u"回单：否"}});
    // Each rule lies 5 dots above the next row: 91 for the row at 96, 123 for 128, and so on to
    // 315 for the declaration at 320. It is 2 dots thick, which leaves 3 dots free above the text.
    for (int y : {91, 123, 155, 187, 219, 251, 283, 315}) o << Page_DrawRect(h, 0, y, 1400, 2, 1);
    o << Page_DrawTextInGBK(
        h, 0, 320,
        u"托运人声明：本人已如实申报货物名称、数量与价值，托运货物中无违禁品、"
        u"危险品。货物未保价的，如有丢失或损坏，按运费的三倍以内赔偿；已保价的，"
        u"按保价金额与实际损失较低者赔偿。收货人应当场验货，签收即视为货物完好。");
    // Closes the declaration, which has the 205 dots from 320 to 525, and keeps the same 5-dot gap
    // to the signature row at 530.
    o << Page_DrawRect(h, 0, 525, 1400, 2, 1);
    noteRow(o, h, 530,
            {{0, u"查询电话：400-100-2000"},
             {300, u"托运人签字："},
             {600, u"第一联 托运人存"},
             {900, u"制单人：陈"}});
    // One print call brings out both areas, heading and note, as a single page.
    endPage(o, h);
    cutAndOpenDrawers(o, h);
    o << Pos_Beep(h, 1, 500);
    endPrintAction(context, o);
}
