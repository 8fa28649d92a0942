#include "samples/ComposedSending.h"

#include <algorithm>

#include "session/MemoryPort.h"
#include "session/RawWrite.h"

namespace {
constexpr unsigned int kFloorMs = 10000;
// 1200 baud carries 120 bytes a second; the serial port's own figure for it is 8 ms a byte.
constexpr double kSlowestLineMsPerByte = 1000.0 / 120;
constexpr unsigned int kTicketCapacity = 65536;
}  // namespace

unsigned int composedWriteTimeoutMs(int length) {
    return std::max(kFloorMs, static_cast<unsigned int>(length * kSlowestLineMsPerByte) + 1);
}

void sendComposedTicket(ActionContext& printer,
                        const std::function<std::optional<PrintOutcome>(KVPrinterHandle*)>& body) {
    MemoryPort memory(kTicketCapacity);
    if (!memory.isOpen()) return;
    if (const auto composed = body(memory.handle())) {
        // The composition ends as an action on the memory port would: its warning, its flush.
        if (!composed->succeeded()) printer.warn("Write failed");
        Port_Flush(memory.handle());
    }
    const QByteArray ticket = memory.bytes();
    endPrintAction(printer, writeRaw(printer, ticket, composedWriteTimeoutMs(ticket.size())));
}
