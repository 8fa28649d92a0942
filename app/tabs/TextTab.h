#pragma once

#include <QString>

#include "session/PrintOutcome.h"

// What the Text tab's form says when PrintText is pressed.
struct TextPrintForm {
    QString plainText;
    bool alignRight = false;
    bool alignCenter = false;
    bool cutPaper = false;
};

// The text as it is printed: the editor's text, with one line feed added when it lacks one.
QString textToPrint(const QString& plainText);
// The alignment code of the form: 2 right, 1 centred, 0 left.
int alignmentCode(bool alignRight, bool alignCenter);
// Prints the block: alignment, double-byte mode with UTF-8, the text, then a half cut or three
// line feeds.
PrintOutcome printTextBlock(KVPrinterHandle* handle, const TextPrintForm& form);
