/*
 * Builds the standard-mode tickets, printed line by line. Most are composer functions that write
 * to whatever handle they are given; sendComposedTicket runs them on a memory port and sends the
 * bytes to the printer in one write. The double QR code and PDF417 samples call the printer's
 * handle directly and end the action themselves. Samples that need an answer ask first and return
 * the steps to run later, or empty steps when there is no answer.
 */
#include "samples/StandardModeTickets.h"

#include <QDateTime>
#include <QImage>

#include "questions/InputDialogs.h"
#include "samples/ComposedSending.h"
#include "tabs/ImagePreparation.h"

namespace {

// A label, then its amount at `column` (12-dot characters: the amount ends at dot 384).
void priceLine(PrintOutcome& o, KVPrinterHandle* h, const char* label, int column,
               const char* amount) {
    // The caller works out the column as 384 less 12 per character: "$10.00" has six, so 312;
    // "$100.00" has seven, so 300. An amount of another length needs another column.
    o << Pos_PrintText(h, label) << Pos_SetHorizontalAbsolutePrintPosition(h, column)
      << Pos_PrintText(h, amount) << Pos_FeedLine(h, 1);
}

std::optional<PrintOutcome> retailReceipt(KVPrinterHandle* h) {
    PrintOutcome o;
    // The reset clears settings left by earlier printing, so the first line can rely on the
    // default alignment.
    o << Pos_ResetPrinter(h);
    // Alignment holds until it is changed: 2 applies to the telephone line, and 1 stays in force
    // from the date to the barcode.
    o << Pos_PrintText(h, "123xxstreet,xxxcity,xxxxstate\r\n") << Pos_SetAlignment(h, 2)
      << Pos_PrintText(h, "TEL 9999-99-9999  C#2\r\n") << Pos_SetAlignment(h, 1);
    // The bytes are kept in a named variable because the print call takes a bare pointer into
    // them. The time is that of composing the receipt.
    const QByteArray now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
    o << Pos_PrintText(h, now.constData()) << Pos_FeedLine(h, 1) << Pos_FeedLine(h, 1);
    priceLine(o, h, "apples", 312, "$10.00");
    priceLine(o, h, "grapes", 312, "$20.00");
    priceLine(o, h, "bananas", 312, "$30.00");
    priceLine(o, h, "lemons", 312, "$40.00");
    priceLine(o, h, "oranges", 300, "$100.00");
    o << Pos_FeedLine(h, 1);
    priceLine(o, h, "Before adding tax", 300, "$200.00");
    priceLine(o, h, "tax 5.0%", 312, "$10.00");
    // Underlined blanks print as a solid rule. The underline is switched off before the total,
    // which would otherwise carry it too.
    o << Pos_SetTextUnderline(h, 2) << Pos_PrintText(h, "                                ")
      << Pos_SetTextUnderline(h, 0) << Pos_FeedLine(h, 1);
    // At double width a character takes 24 dots, so the seven of "$190.00" need 168 and start at
    // 216 to end at 384 like the other amounts.
    o << Pos_SetTextScale(h, 1, 0) << Pos_PrintText(h, "total")
      << Pos_SetHorizontalAbsolutePrintPosition(h, 216) << Pos_PrintText(h, "$190.00")
      << Pos_SetTextScale(h, 0, 0) << Pos_FeedLine(h, 1);
    priceLine(o, h, "Customer's payment", 300, "$200.00");
    priceLine(o, h, "Change", 312, "$10.00");
    o << Pos_SetBarcodeHeight(h, 60) << Pos_SetBarcodeUnitWidth(h, 3)
      << Pos_SetBarcodeReadableTextPosition(h, 2) << Pos_PrintBarcode(h, 65, "12345678901");
    o << Pos_Beep(h, 1, 500);
    return o;
}

std::optional<PrintOutcome> pictureInText(KVPrinterHandle* h, const QImage& picture) {
    // A file that could not be loaded as a picture also gives a null image, so it ends here as
    // well, before the first call on the port.
    if (picture.isNull()) return std::nullopt;
    // The picture is forced to 24 by 24 dots whatever its shape, so that it can stand within a
    // line of text like a character.
    const QImage dots =
        oneBitPicture(picture.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    PrintOutcome o;
    // The encoding must be 0 here because both texts are sent by the GBK call. The first has no
    // line end, which keeps the picture on the same line.
    o << Pos_SetMultiByteMode(h) << Pos_SetMultiByteEncoding(h, 0)
      << Pos_PrintTextInGBK(h, u"今日推荐：");
    o << Pos_PrintBitImage(h, dots.constBits(), int(dots.sizeInBytes()), dots.width(),
                           dots.height(), dots.bytesPerLine(), 1, 1);
    o << Pos_PrintTextInGBK(h, u" 欢迎品尝！\r\n\r\n\r\n\r\n");
    o << Pos_Beep(h, 1, 500);
    return o;
}

// Three segments across 80 mm paper, and a short rule under headings.
void divider(PrintOutcome& o, KVPrinterHandle* h, int times) {
    // The end positions are included: 0 to 200, 201 to 400 and 401 to 575 meet without a gap and
    // reach the last of 576 dots. The count passed below must match the length of both arrays.
    const int starts[] = {0, 201, 401};
    const int ends[] = {200, 400, 575};
    for (int i = 0; i < times; ++i) o << Pos_PrintHorizontalLineSegments(h, 3, starts, ends);
}

void shortRule(PrintOutcome& o, KVPrinterHandle* h, int times) {
    // With a count of 1, the address of a single int serves as the array the call expects.
    const int start = 0;
    const int end = 120;
    for (int i = 0; i < times; ++i) o << Pos_PrintHorizontalLineSegments(h, 1, &start, &end);
}

// A column line: each (position, text) pair in order.
void columns(PrintOutcome& o, KVPrinterHandle* h,
             std::initializer_list<std::pair<int, const char16_t*>> cells) {
    for (const auto& [position, text] : cells) {
        // No line end is added, so the last cell of a line has to bring its own "\r\n"; without it
        // the next output would continue on the same line.
        o << Pos_SetHorizontalAbsolutePrintPosition(h, position) << Pos_PrintTextInUTF8(h, text);
    }
}

std::optional<PrintOutcome> restaurantOrder(KVPrinterHandle* h) {
    PrintOutcome o;
    // Encoding 1 is set before any text because the texts of this order go through the UTF-8 call.
    o << Pos_ResetPrinter(h) << Pos_FeedLine(h, 2) << Pos_SetMultiByteMode(h)
      << Pos_SetMultiByteEncoding(h, 1);
    divider(o, h, 2);
    o << Pos_FeedLine(h, 2);
    o << Pos_SetAlignment(h, 2) << Pos_PrintTextInUTF8(h, u"前台收银 1 号\r\n")
      << Pos_FeedLine(h, 2);
    shortRule(o, h, 3);
    o << Pos_FeedDot(h, 10);
    // The alignment returns to 0 before the position is set. The heading has no line end of its
    // own; the feeds after it finish the line, and the scale is back to normal before the next
    // text.
    o << Pos_SetAlignment(h, 0) << Pos_SetTextBold(h, 1) << Pos_SetTextScale(h, 1, 1)
      << Pos_SetHorizontalAbsolutePrintPosition(h, 12) << Pos_PrintTextInUTF8(h, u"堂食")
      << Pos_FeedDot(h, 0) << Pos_SetTextScale(h, 0, 0) << Pos_FeedDot(h, 10);
    shortRule(o, h, 3);
    o << Pos_FeedLine(h, 1) << Pos_SetTextBold(h, 0);
    o << Pos_PrintTextInUTF8(h, u"老街面馆（人民路店）\r\n")
      << Pos_PrintTextInUTF8(h, u"下单时间：2026-12-14 12:08\r\n")
      << Pos_PrintTextInUTF8(h, u"\r\n");
    divider(o, h, 6);
    // The table number is centred and enlarged, then both settings are undone, as the order lines
    // and their columns count on left alignment and normal size.
    o << Pos_SetAlignment(h, 1) << Pos_SetTextScale(h, 1, 1)
      << Pos_PrintTextInUTF8(h, u"\r\n大厅 A12 桌\r\n") << Pos_SetAlignment(h, 0)
      << Pos_SetTextScale(h, 0, 0);
    o << Pos_PrintTextInUTF8(h, u"订单类型：扫码点餐\r\n")
      << Pos_PrintTextInUTF8(h, u"就餐方式：堂食\r\n")
      << Pos_PrintTextInUTF8(h, u"就餐人数：4 人\r\n");
    divider(o, h, 4);
    o << Pos_PrintTextInUTF8(h, u"\r\n【主食】\r\n");
    columns(o, h, {{80, u"招牌牛肉面"}, {200, u"1"}, {480, u"¥23.50\r\n"}});
    columns(o, h, {{80, u"番茄鸡蛋面"}, {200, u"1"}, {480, u"¥23.50\r\n"}});
    o << Pos_PrintTextInUTF8(h, u"\r\n【小菜】\r\n");
    columns(o, h, {{80, u"凉拌黄瓜"}, {200, u"1"}, {480, u"¥23.50\r\n"}});
    columns(o, h, {{80, u"卤味拼盘"}, {200, u"1"}, {480, u"¥23.50\r\n"}});
    divider(o, h, 4);
    o << Pos_FeedDot(h, 30);
    columns(o, h, {{80, u"餐具费"}, {200, u"7"}, {480, u"¥14.00\r\n"}});
    o << Pos_FeedLine(h, 2);
    divider(o, h, 6);
    o << Pos_FeedLine(h, 1);
    columns(o, h, {{0, u"微信支付"}, {480, u"¥114.00\r\n"}});
    // The margin indents the customer's note by 80 dots. It goes back to 0 before the divider,
    // which is laid out for the full paper width.
    o << Pos_PrintTextInUTF8(h, u"备注：\r\n") << Pos_SetLeftMargin(h, 80)
      << Pos_PrintTextInUTF8(h, u"少放辣，一碗不要香菜。\r\n\r\n") << Pos_SetLeftMargin(h, 0);
    divider(o, h, 2);
    o << Pos_FeedLine(h, 1);
    o << Pos_SetAlignment(h, 1) << Pos_PrintQRCodeByVersion(h, 0, 1, u"老街面馆（人民路店）")
      << Pos_PrintTextInUTF8(h, u"扫码关注，下次点餐更方便\r\n")
      << Pos_PrintTextInUTF8(h, u"服务电话：400-800-1234\r\n") << Pos_PrintTextInUTF8(h, u"\r\n");
    divider(o, h, 2);
    // The cut and both drawer pulses are part of the composed bytes, so they reach the printer in
    // the same write as the text, after it.
    o << Pos_FeedAndHalfCutPaper(h) << Pos_KickOutDrawer(h, 0, 100, 100)
      << Pos_KickOutDrawer(h, 1, 100, 100);
    o << Pos_Beep(h, 1, 500);
    return o;
}

// Feed, two dot rows across 80 mm paper, feed.
void rule(PrintOutcome& o, KVPrinterHandle* h) {
    o << Pos_FeedDot(h, 10) << Pos_PrintHorizontalLine(h, 0, 576, 2) << Pos_FeedDot(h, 10);
}

void field(PrintOutcome& o, KVPrinterHandle* h, const char16_t* label, const char16_t* value) {
    // The value starts at dot 192 however long the label is, and must end with "\r\n" itself.
    o << Pos_PrintTextInUTF8(h, label) << Pos_SetHorizontalAbsolutePrintPosition(h, 192)
      << Pos_PrintTextInUTF8(h, value);
}

std::optional<PrintOutcome> deliveryReceipt(KVPrinterHandle* h) {
    PrintOutcome o;
    // The motion unit comes before the positions and feeds that are measured in it. The image is
    // number 1 in the printer's own non-volatile memory, so what prints depends on what is stored
    // there.
    o << Pos_ResetPrinter(h) << Pos_SetMultiByteMode(h) << Pos_SetMultiByteEncoding(h, 1)
      << Pos_SetMotionUnit(h, 200, 200) << Pos_PrintNVImage(h, 1);
    o << Pos_PrintText(h, "--------------------  #123  --------------------\r\n");
    field(o, h, u"发货门店：", u"城东便利店（解放路 88 号）\r\n");
    field(o, h, u"顾客单号：", u"DD20261214-0123\r\n");
    field(o, h, u"下单时间：", u"2026-12-14 11:42\r\n");
    field(o, h, u"预计送达：", u"2026-12-14 12:20\r\n");
    field(o, h, u"顾客：", u"王女士 138****5678\r\n");
    // The address does not go through field() because its value is enlarged while its label is
    // not, so the scale has to change between the two.
    o << Pos_PrintTextInUTF8(h, u"地址：") << Pos_SetHorizontalAbsolutePrintPosition(h, 192)
      << Pos_SetTextScale(h, 1, 1) << Pos_PrintTextInUTF8(h, u"幸福小区 3 栋 1202\r\n")
      << Pos_SetTextScale(h, 0, 0);
    rule(o, h);
    columns(o, h, {{0, u"序号"}, {216, u"商品"}, {384, u"数量"}, {480, u"金额\r\n"}});
    rule(o, h);
    // Quantity and amount share the heading's positions, 384 and 480. The product name starts
    // further left than its heading, at 72 instead of 216, which gives it 312 dots before the
    // quantity.
    columns(o, h, {{0, u"1"}, {72, u"鲜牛奶 950ml"}, {384, u"1"}, {480, u"7.00¥\r\n"}});
    rule(o, h);
    columns(o, h, {{240, u"配送费：3.00¥"}, {432, u"合计：10.00¥\r\n"}});
    rule(o, h);
    // Only the second scale value is raised here, unlike the address above, where both are. Bold
    // and scale are separate settings, so both are put back.
    o << Pos_SetTextBold(h, 1) << Pos_SetTextScale(h, 0, 1)
      << Pos_PrintTextInUTF8(h, u"请在收货时当面核对商品\r\n") << Pos_SetTextBold(h, 0)
      << Pos_SetTextScale(h, 0, 0);
    o << Pos_PrintTextInUTF8(h, u"客服电话：400-600-7890\r\n")
      << Pos_PrintTextInUTF8(h, u"配送电话：139****4321\r\n")
      << Pos_PrintTextInUTF8(h, u"门店电话：0571-8888-6666\r\n")
      << Pos_PrintTextInUTF8(h, u"订单编号：202612140123\r\n")
      << Pos_PrintTextInUTF8(h, u"路线编码：E-07\r\n")
      << Pos_PrintTextInUTF8(h, u"备注：放门口，勿按门铃\r\n");
    o << Pos_SetTextBold(h, 1) << Pos_PrintTextInUTF8(h, u"签收人：________________\r\n")
      << Pos_SetTextBold(h, 0);
    o << Pos_FeedAndHalfCutPaper(h) << Pos_KickOutDrawer(h, 0, 100, 100)
      << Pos_KickOutDrawer(h, 1, 100, 100);
    o << Pos_Beep(h, 1, 500);
    return o;
}

}  // namespace

void printStandard58mmTicket1(ActionContext& context) {
    sendComposedTicket(context, retailReceipt);
}

ActionSteps printStandard58mmTicket2() {
    const auto path = askOpenFile(
        "Select Image", "Image File(*.bmp *.jpg *.jpeg *.png *.BMP *.JPG *.JPEG *.PNG)", true);
    // A cancelled chooser gives an empty path here, since the file is optional; nothing at all
    // comes only from an answerer, and then there are no steps to run.
    if (!path) return {};
    // No picture still sends the (empty) ticket and flushes, as a ticket that stopped early does.
    const QImage picture = path->isEmpty() ? QImage() : QImage(*path);
    // The steps run after this function has returned, so they keep their own copy of the picture.
    // The inner function may use references because sendComposedTicket calls it before returning.
    return [picture](ActionContext& context) {
        sendComposedTicket(context, [&](KVPrinterHandle* h) { return pictureInText(h, picture); });
    };
}

void printStandard80mmTicket1(ActionContext& context) {
    sendComposedTicket(context, restaurantOrder);
}

void printStandard80mmTicket2(ActionContext& context) {
    sendComposedTicket(context, deliveryReceipt);
}

void printStandardDoubleQRCode(ActionContext& context) {
    KVPrinterHandle* handle = context.handle();
    const char* longData = "abcdefg_1234567_abcdefg_1234567_abcdefg_1234567";
    PrintOutcome o;
    // These calls go straight to the printer, without the memory port. The feed of four lines
    // separates the two pairs of codes, which carry the same data with different settings.
    o << Pos_PrintDoubleQRCode(handle, 4, 0, 0, 3, "No.123456", 200, 0, 4, longData)
      << Pos_FeedLine(handle, 4)
      << Pos_PrintDoubleQRCode(handle, 5, 0, 4, 1, "No.123456", 200, 0, 2, longData)
      << Pos_FeedAndHalfCutPaper(handle);
    endPrintAction(context, o);
}

ActionSteps printStandardPDF417Code() {
    const auto text = askText("PrintPDF417Code", "Code: ", "Hello 你好");
    if (!text) return {};
    // The UTF-8 bytes are moved into the steps as `code`, so the pointer given to the barcode call
    // is still valid when they run later.
    return [code = text->toUtf8()](ActionContext& context) {
        KVPrinterHandle* handle = context.handle();
        PrintOutcome o;
        o << Pos_PrintPDF417Code(handle, 0, 0, 3, 3, 0, 0, code.constData())
          << Pos_FeedAndHalfCutPaper(handle);
        endPrintAction(context, o);
    };
}
