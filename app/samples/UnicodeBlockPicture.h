#pragma once

#include <QStringList>

#include "session/ActionContext.h"

// A Unicode block's test page printed as pictures the SDK lays out (Pos_PrintTextAsImage), to
// hold beside the page in the printer's own fonts: the same header "[0xFIRST-0xLAST]" and
// characters sixteen to a row, here a space between them so that each shows on its own
// (control characters as spaces), at the kept paper width; then a feed and a half cut.
QStringList unicodeBlockPictureRows(char32_t first, char32_t last);

// Prints the rows a few dozen to a picture, so that no picture outgrows what a printer takes
// at once; stops at a refusal or a failed write and says which.
void printUnicodeBlockPicture(ActionContext& context, char32_t first, char32_t last);
