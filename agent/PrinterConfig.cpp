/*
 * Compares two printer configurations field by field; a field added to the struct counts as a
 * change only once it is compared here.
 */
#include "PrinterConfig.h"

bool PrinterConfig::operator==(const PrinterConfig& other) const {
    return name == other.name && port == other.port && intervalSeconds == other.intervalSeconds &&
           timeoutSeconds == other.timeoutSeconds && holdPort == other.holdPort &&
           statusMode == other.statusMode && labels == other.labels;
}
