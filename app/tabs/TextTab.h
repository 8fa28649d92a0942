#pragma once

#include <QString>

#include "session/ActionContext.h"
#include "session/PrintOutcome.h"
#include "settings/ToolSettings.h"

constexpr int kDefaultTextPixelSize = 24;

// What the Text tab's form says when PrintText is pressed.
struct TextPrintForm {
    QString plainText;
    bool alignRight = false;
    bool alignCenter = false;
    bool cutPaper = false;
    // As a picture the SDK lays out, for scripts the printer's own fonts lack.
    bool asPicture = false;
    QString fontFamily;  // empty: the SDK's default family
    int pixelSize = kDefaultTextPixelSize;
    int paperWidthDots = ToolSettings::kWidePaperDots;
};

// The text as it is printed: the editor's text, with one line feed added when it lacks one.
QString textToPrint(const QString& plainText);
// The alignment code of the form: 2 right, 1 centred, 0 left.
int alignmentCode(bool alignRight, bool alignCenter);
// Prints the block: alignment, double-byte mode with UTF-8, the text, then a half cut or three
// line feeds.
PrintOutcome printTextBlock(KVPrinterHandle* handle, const TextPrintForm& form);
// The text as one picture in the form's font, size and paper width (Pos_PrintTextAsImage): 1
// printed, 0 not written, a negative code when the SDK refused it.
int printTextPicture(KVPrinterHandle* handle, const TextPrintForm& form);
// For a result of printTextPicture: when the SDK refused the text (nothing was sent), warns
// with the SDK's reason, flushes and gives true.
bool refusedPicture(ActionContext& context, int printed);
// PrintText's action: the block as printer text, or as a picture followed by the same cut or
// feed. A picture the SDK refuses sends nothing and warns with the SDK's reason.
void printTextAction(ActionContext& context, const TextPrintForm& form);
