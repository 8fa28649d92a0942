/*
 * Builds one table of category, item and function, keeps it for the life of the program and groups
 * it by category on request. The table is a fixed list followed by two runs over unicodeBlocks(),
 * one for pages and one for pictures. Calling an entry's function asks its questions, if it has
 * some, and yields the steps; the printer is reached only when those steps are called with a
 * context. Categories are plain strings, so the grouping and isPrintingCategory() depend on their
 * exact spelling.
 */
#include "catalogue/FunctionTestCatalogue.h"

#include <algorithm>

#include "catalogue/BasicTests.h"
#include "catalogue/BlackMarkTests.h"
#include "catalogue/HardwareTests.h"
#include "catalogue/LabelModeTests.h"
#include "catalogue/PrintFileTests.h"
#include "catalogue/QueryTests.h"
#include "samples/LabelTickets.h"
#include "samples/PageModeTickets.h"
#include "samples/StandardModeTickets.h"
#include "samples/UnicodeBlockPage.h"
#include "samples/UnicodeBlockPicture.h"
#include "samples/UnicodeBlocks.h"

namespace {

// A test that asks nothing: its steps as they are.
TestFunction withoutQuestions(void (*steps)(ActionContext&)) {
    // Only wraps the function pointer; `steps` is not called here. This gives a test without
    // questions the same two stages as one that asks, so callers need not tell them apart.
    return [steps] { return ActionSteps(steps); };
}

std::vector<CatalogueEntry> buildCatalogue() {
    // A QString, so that `drawer + "1"` joins text and gives "KickOutDrawer1"; two string literals
    // cannot be added.
    const QString drawer = "KickOutDrawer";
    std::vector<CatalogueEntry> entries = {
        {"Basic", "PrintSelfTestPage", withoutQuestions(testPrintSelfTestPage)},
        {"Basic", "ResetPrinter", withoutQuestions(testResetPrinter)},
        {"Basic", "FontCheck", withoutQuestions(testFontCheck)},

        {"Query", "CheckPrinter", withoutQuestions(testCheckPrinter)},
        {"Query", "QueryPrinterBufferEmpty", withoutQuestions(testQueryPrinterBufferEmpty)},
        {"Query", "QueryPrinterStatus", withoutQuestions(testQueryPrinterStatus)},
        {"Query", "QueryPrintResult", withoutQuestions(testQueryPrintResult)},

        {"Hardware", drawer + "1", withoutQuestions(testKickOutDrawer1)},
        {"Hardware", drawer + "2", withoutQuestions(testKickOutDrawer2)},
        {"Hardware", "Beep", withoutQuestions(testBeep)},
        {"Hardware", "FeedAndHalfCutPaper", withoutQuestions(testFeedAndHalfCutPaper)},
        {"Hardware", "FullCutPaper", withoutQuestions(testFullCutPaper)},
        {"Hardware", "HalfCutPaper", withoutQuestions(testHalfCutPaper)},
        {"Hardware", "SetPrintSpeed", testSetPrintSpeed},
        {"Hardware", "SetPrintDensity", testSetPrintDensity},
        {"Hardware", "SetPrintHeatPara", testSetPrintHeatPara},

        {"BlackMark", "EnableBlackMarkMode", withoutQuestions(testEnableBlackMarkMode)},
        {"BlackMark", "DisableBlackMarkMode", withoutQuestions(testDisableBlackMarkMode)},
        {"BlackMark", "SetBlackMarkFindLength", testSetBlackMarkFindLength},
        {"BlackMark", "FindBlackMark", withoutQuestions(testFindBlackMark)},
        {"BlackMark", "SetBlackMarkPaperPrintPosition", testSetBlackMarkPaperPrintPosition},
        {"BlackMark", "SetBlackMarkPaperCutPosition", testSetBlackMarkPaperCutPosition},
        {"BlackMark", "PrintOnBlackMark", withoutQuestions(testPrintOnBlackMark)},
        {"BlackMark", "FullCutBlackMarkPaper", withoutQuestions(testFullCutBlackMarkPaper)},
        {"BlackMark", "HalfCutBlackMarkPaper", withoutQuestions(testHalfCutBlackMarkPaper)},

        {"LabelMode", "EnableLabelMode", withoutQuestions(testEnableLabelMode)},
        {"LabelMode", "DisableLabelMode", withoutQuestions(testDisableLabelMode)},
        {"LabelMode", "CalibrateLabel", withoutQuestions(testCalibrateLabel)},
        {"LabelMode", "FeedLabel", withoutQuestions(testFeedLabel)},

        {"PrintTicket", "StandardMode_58mmSampleTicket1",
         withoutQuestions(printStandard58mmTicket1)},
        {"PrintTicket", "StandardMode_58mmSampleTicket2", printStandard58mmTicket2},
        {"PrintTicket", "StandardMode_80mmSampleTicket1",
         withoutQuestions(printStandard80mmTicket1)},
        {"PrintTicket", "StandardMode_80mmSampleTicket2",
         withoutQuestions(printStandard80mmTicket2)},
        {"PrintTicket", "StandardMode_DoubleQRCode", withoutQuestions(printStandardDoubleQRCode)},
        {"PrintTicket", "StandardMode_PDF417Code", printStandardPDF417Code},
        {"PrintTicket", "PageMode_58mmSampleTicket1", withoutQuestions(printPageMode58mmTicket1)},
        {"PrintTicket", "PageMode_58mmSampleTicket2", withoutQuestions(printPageMode58mmTicket2)},
        {"PrintTicket", "PageMode_80mmSampleTicket1", withoutQuestions(printPageMode80mmTicket1)},
        {"PrintTicket", "LabelMode_48mmx30mmSampleTicket1(UTF8)",
         withoutQuestions(printLabel48x30Utf8)},
        {"PrintTicket", "LabelMode_55mmx30mmSampleTicket1", withoutQuestions(printLabel55x30)},
        {"PrintTicket", "LabelMode_76mmx50mmSampleTicket1", withoutQuestions(printLabel76x50)},
        {"PrintTicket", "LabelMode_76mmx130mmSampleTicket1", withoutQuestions(printLabel76x130)},

        {"PrintFile", "Bin File", testPrintBinFile},
        {"PrintFile", "Txt File", testPrintTxtFile},
    };
    for (const UnicodeBlock& block : unicodeBlocks()) {
        // The block is copied twice: into the function kept in the catalogue, and again into the
        // steps it returns. Neither refers to the loop variable, which is gone when they run, and
        // the steps do not depend on the function that made them.
        entries.push_back({"UnicodeTest", block.item, [block] {
                               return ActionSteps([block](ActionContext& context) {
                                   printUnicodeBlockPage(context, block.first, block.last);
                               });
                           }});
    }
    // The same pages laid out by the SDK as pictures, to compare with the printer's fonts. Their
    // items say so, so that a block's name alone still means its UnicodeTest page.
    for (const UnicodeBlock& block : unicodeBlocks()) {
        // An item "X" is listed here as "X as picture". The conversion to QString makes the + join
        // text.
        entries.push_back({"UnicodeTestAsPicture", QString(block.item) + " as picture", [block] {
                               return ActionSteps([block](ActionContext& context) {
                                   printUnicodeBlockPicture(context, block.first, block.last);
                               });
                           }});
    }
    return entries;
}

}  // namespace

const std::vector<CatalogueEntry>& functionTestCatalogue() {
    // Built on the first call; C++ initialises a local static once, even when threads arrive
    // together. The reference returned stays valid until the program exits, and later calls do not
    // build the table again.
    static const std::vector<CatalogueEntry> catalogue = buildCatalogue();
    return catalogue;
}

bool isPrintingCategory(const QString& category) {
    // Everything but the exact name "Query" counts as printing, including an empty or unknown
    // name. A new category that only asks the printer something has to be added here.
    return category != "Query";
}

// Entries of one category need not stand together: categories A, B, A give two results, A with
// both its items and then B. The search is linear, over the categories found so far.
QList<TestCategory> testCategories(const std::vector<CatalogueEntry>& entries) {
    QList<TestCategory> categories;
    for (const CatalogueEntry& entry : entries) {
        auto category =
            std::find_if(categories.begin(), categories.end(),
                         [&](const TestCategory& c) { return c.name == entry.category; });
        if (category == categories.end()) {
            categories.append({entry.category, {}, {}});
            // append() can move the list's storage and so invalidate the iterator from the search;
            // it is taken again, now pointing at the category just added.
            category = categories.end() - 1;
        }
        category->items.append(entry.item);
        // Functions are keyed by item name, so names must be unique within a category. A repeated
        // name would appear twice in `items`, and both would run the function inserted last.
        category->functions.insert(entry.item, entry.function);
    }
    return categories;
}
