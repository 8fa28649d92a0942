#include "catalogue/LabelModeTests.h"

#include "PrintOutcome.h"

void testEnableLabelMode(KVPrinterHandle* handle) {
    endPrintAction(handle, Label_EnableLabelMode(handle));
}

void testDisableLabelMode(KVPrinterHandle* handle) {
    endPrintAction(handle, Label_DisableLabelMode(handle));
}

void testCalibrateLabel(KVPrinterHandle* handle) {
    endPrintAction(handle, Label_CalibrateLabel(handle));
}

void testFeedLabel(KVPrinterHandle* handle) {
    endPrintAction(handle, Label_FeedLabel(handle));
}
