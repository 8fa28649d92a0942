#pragma once

#include "KVPrinter.h"

// The receipt printer's commands.
class KVPosPrinter : public KVPrinter {
public:
    ~KVPosPrinter() override = default;
};
