/*
 * Prints sample product labels, each on a label page of its own size. The print functions choose
 * the size and text encoding and pass labelPage a drawing step; labelPage opens the page, runs
 * that step and closes, prints and beeps. One PrintOutcome gathers the result of the calls on the
 * way and ends in endPrintAction, so the drawing step must add its results to the outcome it is
 * given.
 */
#include "samples/LabelTickets.h"

#include <functional>

#include "session/PrintOutcome.h"

namespace {

// A label page of the given size in the given text encoding (0 GBK, 1 UTF-8) around the
// drawing steps; the beep decides nothing alone: any failed call warns.
void labelPage(ActionContext& context, int encoding, int width, int height,
               const std::function<void(PrintOutcome&)>& draw) {
    KVPrinterHandle* h = context.handle();
    PrintOutcome o;
    o << Pos_SetMultiByteMode(h) << Pos_SetMultiByteEncoding(h, encoding)
      << Label_PageBegin(h, 0, 0, width, height, 0);
    // The drawing step runs between page begin and page end. A failed draw does not stop the calls
    // below; its result stays in the outcome until the end.
    draw(o);
    o << Label_PageEnd(h) << Label_PagePrint(h, 1) << Pos_Beep(h, 1, 500);
    endPrintAction(context, o);
}

// Returns the call's result instead of recording it, so that callers can chain it into their
// outcome.
int code128(KVPrinterHandle* h, int y) {
    return Label_DrawBarcode(h, 10, y, 8, 60, 2, 0, "No.123456");
}

// The size changes the page alone: texts and barcode keep their positions, so a larger page just
// has more blank space to the right and below.
void gbkProductLabel(ActionContext& context, int width, int height) {
    KVPrinterHandle* h = context.handle();
    labelPage(context, 0, width, height, [h](PrintOutcome& o) {
        o << Label_DrawTextInGBK(h, 10, 10, 24, 0, u"型号：KV-58 热敏打印机")
          << Label_DrawTextInGBK(h, 10, 40, 24, 0, u"MFG ：0000") << code128(h, 70);
    });
}

}  // namespace

void printLabel48x30Utf8(ActionContext& context) {
    KVPrinterHandle* h = context.handle();
    labelPage(context, 1, 384, 200, [h](PrintOutcome& o) {
        o << Label_DrawTextInUTF8(h, 10, 10, 24, 0, u"Model: KV-58 Thermal")
          << Label_DrawTextInUTF8(h, 10, 40, 24, 0, u"제조일자 2026년 12월") << code128(h, 70);
    });
}

void printLabel55x30(ActionContext& context) {
    gbkProductLabel(context, 384, 200);
}

void printLabel76x50(ActionContext& context) {
    gbkProductLabel(context, 576, 360);
}

void printLabel76x130(ActionContext& context) {
    KVPrinterHandle* h = context.handle();
    labelPage(context, 1, 608, 1040, [h](PrintOutcome& o) {
        o << code128(h, 10);
        const char16_t* lines[] = {u"1234567890",
                                   u"ABCDEFGabcdefg",
                                   u"一二三四五六七八九十",
                                   u"안녕하세요 반갑습니다",
                                   u"あいうえおかきくけこ",
                                   u"ΑΒΓΔΕΖΗΘΙΚ",
                                   u"アイウエオカキクケコ",
                                   u"春眠不觉晓处处闻啼鸟",
                                   u"0123456789"};
        // Nine lines start at y = 100, 200 and so on to 900, inside the page's 1040; a tenth would
        // start at 1000 with 40 left.
        int y = 100;
        for (const char16_t* line : lines) {
            o << Label_DrawTextInUTF8(h, 10, y, 96, 0, line);
            y += 100;
        }
    });
}
