/*
 * Sends black-mark commands and passes each result to endPrintAction. Tests that need a number ask
 * for it first and return steps holding the answer by value, so it outlives the dialog and is
 * there when the steps run; a cancelled question returns empty steps.
 */
#include "catalogue/BlackMarkTests.h"

#include <optional>

#include "questions/InputDialogs.h"
#include "session/PrintOutcome.h"

namespace {

constexpr int kDotsPerMillimetre = 8;

// Answers from -100 to 100 mm become -800 to 800 dots; 5 mm gives 40. A cancelled dialog stays
// nullopt, which keeps it apart from a real answer of 0.
std::optional<int> askPositionDots() {
    const auto millimetres = askInteger("BlackMark", "Print Position(mm): ", 0, -100, 100);
    return millimetres ? std::optional<int>(*millimetres * kDotsPerMillimetre) : std::nullopt;
}

}  // namespace

void testEnableBlackMarkMode(ActionContext& context) {
    endPrintAction(context, Pos_EnableBlackMarkMode(context.handle()));
}

void testDisableBlackMarkMode(ActionContext& context) {
    endPrintAction(context, Pos_DisableBlackMarkMode(context.handle()));
}

// Unlike the two positions, the length is passed on as entered, in millimetres, without conversion
// to dots.
ActionSteps testSetBlackMarkFindLength() {
    const auto length = askInteger("BlackMark", "MaxFindLength(mm): ", 300, 1, 500);
    if (!length) return {};
    return [length = *length](ActionContext& context) {
        endPrintAction(context, Pos_SetBlackMarkFindLength(context.handle(), length));
    };
}

void testFindBlackMark(ActionContext& context) {
    endPrintAction(context, Pos_FindBlackMark(context.handle()));
}

ActionSteps testSetBlackMarkPaperPrintPosition() {
    const auto dots = askPositionDots();
    if (!dots) return {};
    return [dots = *dots](ActionContext& context) {
        endPrintAction(context, Pos_SetBlackMarkPaperPrintPosition(context.handle(), dots));
    };
}

ActionSteps testSetBlackMarkPaperCutPosition() {
    const auto dots = askPositionDots();
    if (!dots) return {};
    return [dots = *dots](ActionContext& context) {
        endPrintAction(context, Pos_SetBlackMarkPaperCutPosition(context.handle(), dots));
    };
}

void testPrintOnBlackMark(ActionContext& context) {
    endPrintAction(context, Pos_PrintText(context.handle(), "123456789012345678901234567890\r\n"));
}

void testFullCutBlackMarkPaper(ActionContext& context) {
    endPrintAction(context, Pos_FullCutBlackMarkPaper(context.handle()));
}

void testHalfCutBlackMarkPaper(ActionContext& context) {
    endPrintAction(context, Pos_HalfCutBlackMarkPaper(context.handle()));
}
