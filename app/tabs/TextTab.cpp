/*
 * Prints the form's text either as printer text or as one picture the SDK lays out, and ends both
 * with the same cut or feed. printTextAction chooses the way; a refused picture ends the action
 * before that closing step. Both ways take their alignment from alignmentCode, so the form's flags
 * mean the same in each.
 */
#include "TextTab.h"

namespace {
constexpr int kUtf8Encoding = 1;
constexpr int kFeedLines = 3;
}  // namespace

QString textToPrint(const QString& plainText) {
    return plainText.endsWith("\n") ? plainText : plainText + "\n";
}

int alignmentCode(bool alignRight, bool alignCenter) {
    // Right wins when both flags are set: true and true give 2.
    if (alignRight) return 2;
    return alignCenter ? 1 : 0;
}

namespace {

int endBlock(KVPrinterHandle* handle, const TextPrintForm& form) {
    return form.cutPaper ? Pos_FeedAndHalfCutPaper(handle) : Pos_FeedLine(handle, kFeedLines);
}

}  // namespace

PrintOutcome printTextBlock(KVPrinterHandle* handle, const TextPrintForm& form) {
    // utf16() below points into this string's buffer, so the string must last through the print
    // call.
    const QString text = textToPrint(form.plainText);
    PrintOutcome outcome;
    outcome << Pos_SetAlignment(handle, alignmentCode(form.alignRight, form.alignCenter))
            << Pos_SetMultiByteMode(handle) << Pos_SetMultiByteEncoding(handle, kUtf8Encoding)
            << Pos_PrintTextInUTF8(handle, reinterpret_cast<const char16_t*>(text.utf16()));
    outcome << endBlock(handle, form);
    return outcome;
}

int printTextPicture(KVPrinterHandle* handle, const TextPrintForm& form) {
    const QByteArray family = form.fontFamily.trimmed().toUtf8();
    // A family of nothing but spaces trims to empty and goes as null, which stands for the SDK's
    // default.
    return Pos_PrintTextAsImage(handle, form.plainText.toUtf8().constData(),
                                family.isEmpty() ? nullptr : family.constData(), form.pixelSize,
                                form.paperWidthDots,
                                alignmentCode(form.alignRight, form.alignCenter));
}

bool refusedPicture(ActionContext& context, int printed) {
    // A result of 0, not written, is no refusal: it goes on into the outcome, and the closing step
    // still runs.
    if (printed >= 0) return false;
    context.warn(QString::fromUtf8(Port_GetLastErrorText()));
    Port_Flush(context.handle());
    return true;
}

void printTextAction(ActionContext& context, const TextPrintForm& form) {
    KVPrinterHandle* handle = context.handle();
    if (!form.asPicture) {
        endPrintAction(context, printTextBlock(handle, form));
        return;
    }
    const int printed = printTextPicture(handle, form);
    if (refusedPicture(context, printed)) return;
    PrintOutcome outcome;
    outcome << printed << endBlock(handle, form);
    endPrintAction(context, outcome);
}
