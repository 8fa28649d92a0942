#pragma once

#include "session/ActionContext.h"

// The "BlackMark" tests: black-mark paper handling. Positions are asked in millimetres and sent
// in dots (8 dots a millimetre). A cancelled dialog does nothing at all.
void testEnableBlackMarkMode(ActionContext& context);
void testDisableBlackMarkMode(ActionContext& context);
ActionSteps testSetBlackMarkFindLength();
void testFindBlackMark(ActionContext& context);
ActionSteps testSetBlackMarkPaperPrintPosition();
ActionSteps testSetBlackMarkPaperCutPosition();
void testPrintOnBlackMark(ActionContext& context);
void testFullCutBlackMarkPaper(ActionContext& context);
void testHalfCutBlackMarkPaper(ActionContext& context);
