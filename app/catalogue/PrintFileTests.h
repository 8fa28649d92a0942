#pragma once

#include "session/ActionContext.h"

// The "PrintFile" tests: a file chosen in a dialog, sent raw ("Bin File") or printed as UTF-8
// text ("Txt File"). Choosing no file does nothing.
ActionSteps testPrintBinFile();
ActionSteps testPrintTxtFile();
