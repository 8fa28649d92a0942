/*
 * Lays a range of code points out as rows of text and prints them as a series of pictures.
 * unicodeBlockPictureRows makes the rows without a printer; printUnicodeBlockPicture cuts them
 * into pieces, prints one after another and cuts the paper after the last.
 */
#include "samples/UnicodeBlockPicture.h"

#include <QString>

#include "samples/CombiningBases.h"
#include "session/PrintOutcome.h"
#include "settings/ToolSettings.h"
#include "tabs/TextTab.h"

namespace {

constexpr int kCharactersPerRow = 16;
constexpr int kRowsPerPicture = 32;

// Besides the control ranges this takes in U+2028 and U+2029, the line and paragraph separators,
// which like a newline could break a row apart.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

QString sampleOf(char32_t c) {
    if (isControl(c)) return " ";
    const std::u16string text = unicodeSampleText(c);
    return QString::fromUtf16(text.data(), int(text.size()));
}

}  // namespace

QStringList unicodeBlockPictureRows(char32_t first, char32_t last) {
    QStringList rows = {QString::asprintf("[0x%04X-0x%04X]", unsigned(first), unsigned(last))};
    QStringList row;
    for (char32_t c = first; c <= last; ++c) {
        row << sampleOf(c);
        // The second condition closes a last row that is not full; without it those characters
        // would be lost.
        if (c % kCharactersPerRow == kCharactersPerRow - 1 || c == last) {
            rows << row.join(' ');
            row.clear();
        }
    }
    return rows;
}

void printUnicodeBlockPicture(ActionContext& context, char32_t first, char32_t last) {
    const QStringList rows = unicodeBlockPictureRows(first, last);
    KVPrinterHandle* handle = context.handle();
    TextPrintForm form;
    form.asPicture = true;
    form.paperWidthDots = ToolSettings().textPaperWidth();
    PrintOutcome outcome;
    // The header counts as a row: 256 aligned characters make 17 rows and one picture, 512 make 33
    // rows and two. A cancel takes effect between pictures, not inside one.
    for (int at = 0; at < rows.size() && outcome.succeeded() && !context.cancelled();
         at += kRowsPerPicture) {
        form.plainText = rows.mid(at, kRowsPerPicture).join('\n');
        const int printed = printTextPicture(handle, form);
        // Leaves without the feed, the cut and endPrintAction.
        if (refusedPicture(context, printed)) return;
        outcome << printed;
    }
    // Also reached after a cancel with no failure, so the part already printed is still cut off.
    if (outcome.succeeded()) outcome << Pos_FeedLine(handle, 1) << Pos_FeedAndHalfCutPaper(handle);
    endPrintAction(context, outcome);
}
