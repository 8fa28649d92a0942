#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

#include "session/PrintOutcome.h"

// Documents composed on a private memory port and sent to the printer in one write.

// The time-out for one write of `length` bytes: long enough for the slowest serial line the tool
// offers (1200 baud, about 8.4 ms a byte), at least 10 s. A serial port shortens it to its own
// speed; on faster ports the write ends as soon as the bytes are taken.
unsigned int composedWriteTimeoutMs(int length);

// Composes a ticket on a 64 KiB memory port and sends it: the body runs against the memory
// port's handle and returns its outcome (nothing when it stopped before its first call); a failed
// body warns "Write failed" and ends with the memory port's flush, as on a printer. Then the
// collected bytes go to the printer in one write ("Write failed" when short) and the printer is
// flushed. Nothing happens when no memory port can be made.
void sendComposedTicket(ActionContext& printer,
                        const std::function<std::optional<PrintOutcome>(KVPrinterHandle*)>& body);
