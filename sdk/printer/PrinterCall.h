#pragma once

#include "HandleCall.h"

// The frame of the flat printing functions: run `command` on one of the handle's printers and
// return 1 when it wrote its command completely, 0 otherwise (also for a bad handle).
template <typename Command>
int OnPosPrinter(KVPrinterHandle* handle, Command&& command) {
    return CallOnHandle(handle, 0,
                        [&](KVPrinterHandle& h) { return command(h.posPrinter) ? 1 : 0; });
}

template <typename Command>
int OnLabelPrinter(KVPrinterHandle* handle, Command&& command) {
    return CallOnHandle(handle, 0,
                        [&](KVPrinterHandle& h) { return command(h.labelPrinter) ? 1 : 0; });
}
