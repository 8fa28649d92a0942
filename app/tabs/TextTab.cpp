/*
 * Turns the Text tab's form into one run of printer commands, with the settings first because they
 * govern the text sent after them.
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
    // Right wins when both flags are set.
    if (alignRight) return 2;
    return alignCenter ? 1 : 0;
}

PrintOutcome printTextBlock(KVPrinterHandle* handle, const TextPrintForm& form) {
    // Kept in a local because utf16() points into it, and it must last through the print call.
    const QString text = textToPrint(form.plainText);
    PrintOutcome outcome;
    outcome << Pos_SetAlignment(handle, alignmentCode(form.alignRight, form.alignCenter))
            << Pos_SetMultiByteMode(handle) << Pos_SetMultiByteEncoding(handle, kUtf8Encoding)
            << Pos_PrintTextInUTF8(handle, reinterpret_cast<const char16_t*>(text.utf16()));
    outcome << (form.cutPaper ? Pos_FeedAndHalfCutPaper(handle) : Pos_FeedLine(handle, kFeedLines));
    return outcome;
}
