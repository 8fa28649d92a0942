#pragma once

#include "KVPrinter.h"

// The label printer's commands.
class KVLabelPrinter : public KVPrinter {
  public:
    ~KVLabelPrinter() override = default;
};
