/*
 * Maps a printer's condition to PAPPL reason bits, which may combine: paper near its end with the
 * cover open gives media-low and cover-open together.
 */
#include "PrinterReasons.h"

pappl_preason_t ReasonsFromCondition(const PrinterCondition& condition) {
    // An unknown condition gives offline alone; its other fields are not looked at.
    if (!condition.known) return PAPPL_PREASON_OFFLINE;
    pappl_preason_t reasons = PAPPL_PREASON_NONE;
    if (condition.paper == PaperLevel::Out) reasons |= PAPPL_PREASON_MEDIA_EMPTY;
    if (condition.paper == PaperLevel::NearEnd) reasons |= PAPPL_PREASON_MEDIA_LOW;
    if (condition.coverOpen) reasons |= PAPPL_PREASON_COVER_OPEN;
    if (!condition.online) reasons |= PAPPL_PREASON_OFFLINE;
    if (condition.error) reasons |= PAPPL_PREASON_OTHER;
    return reasons;
}
