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
#include "samples/UnicodeBlocks.h"

namespace {

std::vector<CatalogueEntry> buildCatalogue() {
    const QString drawer = "KickOutDrawer";
    std::vector<CatalogueEntry> entries = {
        {"Basic", "PrintSelfTestPage", testPrintSelfTestPage},
        {"Basic", "ResetPrinter", testResetPrinter},
        {"Basic", "FontCheck", testFontCheck},

        {"Query", "CheckPrinter", testCheckPrinter},
        {"Query", "QueryPrinterBufferEmpty", testQueryPrinterBufferEmpty},
        {"Query", "QueryPrinterStatus", testQueryPrinterStatus},
        {"Query", "QueryPrintResult", testQueryPrintResult},

        {"Hardware", drawer + "1", testKickOutDrawer1},
        {"Hardware", drawer + "2", testKickOutDrawer2},
        {"Hardware", "Beep", testBeep},
        {"Hardware", "FeedAndHalfCutPaper", testFeedAndHalfCutPaper},
        {"Hardware", "FullCutPaper", testFullCutPaper},
        {"Hardware", "HalfCutPaper", testHalfCutPaper},
        {"Hardware", "SetPrintSpeed", testSetPrintSpeed},
        {"Hardware", "SetPrintDensity", testSetPrintDensity},
        {"Hardware", "SetPrintHeatPara", testSetPrintHeatPara},

        {"BlackMark", "EnableBlackMarkMode", testEnableBlackMarkMode},
        {"BlackMark", "DisableBlackMarkMode", testDisableBlackMarkMode},
        {"BlackMark", "SetBlackMarkFindLength", testSetBlackMarkFindLength},
        {"BlackMark", "FindBlackMark", testFindBlackMark},
        {"BlackMark", "SetBlackMarkPaperPrintPosition", testSetBlackMarkPaperPrintPosition},
        {"BlackMark", "SetBlackMarkPaperCutPosition", testSetBlackMarkPaperCutPosition},
        {"BlackMark", "PrintOnBlackMark", testPrintOnBlackMark},
        {"BlackMark", "FullCutBlackMarkPaper", testFullCutBlackMarkPaper},
        {"BlackMark", "HalfCutBlackMarkPaper", testHalfCutBlackMarkPaper},

        {"LabelMode", "EnableLabelMode", testEnableLabelMode},
        {"LabelMode", "DisableLabelMode", testDisableLabelMode},
        {"LabelMode", "CalibrateLabel", testCalibrateLabel},
        {"LabelMode", "FeedLabel", testFeedLabel},

        {"PrintTicket", "StandardMode_58mmSampleTicket1", printStandard58mmTicket1},
        {"PrintTicket", "StandardMode_58mmSampleTicket2", printStandard58mmTicket2},
        {"PrintTicket", "StandardMode_80mmSampleTicket1", printStandard80mmTicket1},
        {"PrintTicket", "StandardMode_80mmSampleTicket2", printStandard80mmTicket2},
        {"PrintTicket", "StandardMode_DoubleQRCode", printStandardDoubleQRCode},
        {"PrintTicket", "StandardMode_PDF417Code", printStandardPDF417Code},
        {"PrintTicket", "PageMode_58mmSampleTicket1", printPageMode58mmTicket1},
        {"PrintTicket", "PageMode_58mmSampleTicket2", printPageMode58mmTicket2},
        {"PrintTicket", "PageMode_80mmSampleTicket1", printPageMode80mmTicket1},
        {"PrintTicket", "LabelMode_48mmx30mmSampleTicket1(UTF8)", printLabel48x30Utf8},
        {"PrintTicket", "LabelMode_55mmx30mmSampleTicket1", printLabel55x30},
        {"PrintTicket", "LabelMode_76mmx50mmSampleTicket1", printLabel76x50},
        {"PrintTicket", "LabelMode_76mmx130mmSampleTicket1", printLabel76x130},

        {"PrintFile", "Bin File", testPrintBinFile},
        {"PrintFile", "Txt File", testPrintTxtFile},
    };
    for (const UnicodeBlock& block : unicodeBlocks()) {
        entries.push_back({"UnicodeTest", block.item, [block](KVPrinterHandle* handle) {
                               printUnicodeBlockPage(handle, block.first, block.last);
                           }});
    }
    return entries;
}

}  // namespace

const std::vector<CatalogueEntry>& functionTestCatalogue() {
    static const std::vector<CatalogueEntry> catalogue = buildCatalogue();
    return catalogue;
}

QList<TestCategory> testCategories(const std::vector<CatalogueEntry>& entries) {
    QList<TestCategory> categories;
    for (const CatalogueEntry& entry : entries) {
        auto category =
            std::find_if(categories.begin(), categories.end(),
                         [&](const TestCategory& c) { return c.name == entry.category; });
        if (category == categories.end()) {
            categories.append({entry.category, {}, {}});
            category = categories.end() - 1;
        }
        category->items.append(entry.item);
        category->functions.insert(entry.item, entry.function);
    }
    return categories;
}
