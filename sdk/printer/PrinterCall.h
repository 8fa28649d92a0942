#pragma once

#include "HandleCall.h"

// The frame of the flat printing functions: run `command` on one of the handle's printers and
// return 1 when it wrote its command completely, 0 otherwise (also for a bad handle). Setters
// pass `remember`, which updates the handle's settings only after such a complete write.
template <typename Command, typename Remember>
int OnPosPrinter(KVPrinterHandle* handle, Command&& command, Remember&& remember) {
    return CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        if (!command(h.posPrinter)) return 0;
        h.ChangeSettings(remember);
        return 1;
    });
}

template <typename Command>
int OnPosPrinter(KVPrinterHandle* handle, Command&& command) {
    return OnPosPrinter(handle, command, [](KVPrintSettings&) {});
}

template <typename Command>
int OnLabelPrinter(KVPrinterHandle* handle, Command&& command) {
    return CallOnHandle(handle, 0,
                        [&](KVPrinterHandle& h) { return command(h.labelPrinter) ? 1 : 0; });
}
