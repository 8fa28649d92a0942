#pragma once

#include <pappl/pappl.h>

#include "PrinterAnswers.h"

// The IPP printer-state-reasons a printer's reported condition stands for.
pappl_preason_t ReasonsFromCondition(const PrinterCondition& condition);

// The reasons this application sets from a printer's status (the others are PAPPL's own).
constexpr pappl_preason_t kConditionReasons = PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_LOW |
                                              PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE |
                                              PAPPL_PREASON_OTHER;
