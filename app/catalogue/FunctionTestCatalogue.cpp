#include "catalogue/FunctionTestCatalogue.h"

#include <algorithm>

#include "catalogue/BasicTests.h"
#include "catalogue/BlackMarkTests.h"
#include "catalogue/HardwareTests.h"
#include "catalogue/LabelModeTests.h"
#include "catalogue/PrintFileTests.h"
#include "catalogue/QueryTests.h"

namespace {

std::vector<CatalogueEntry> buildCatalogue() {
    const QString drawer = "KickOutDrawer";
    return {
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

        // The sample tickets ("PrintTicket") come here, between the label mode and the files.

        {"PrintFile", "Bin File", testPrintBinFile},
        {"PrintFile", "Txt File", testPrintTxtFile},

        // The Unicode block pages ("UnicodeTest") close the catalogue.
    };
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
