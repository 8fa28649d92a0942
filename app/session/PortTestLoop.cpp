#include "session/PortTestLoop.h"

#include <QDebug>

#include "session/ActionContext.h"
#include "session/PortOpening.h"

namespace {
constexpr int kPortTestRounds = 520;
}  // namespace

PrintAction portTestLoop(const KVIOPortConfiguration& port) {
    return {"TestPort", [port](ActionContext& context) {
                for (int index = 0; index < kPortTestRounds && !context.cancelled(); ++index) {
                    qDebug() << "Port test round" << index;
                    KVPrinterHandle* handle = openConfiguredPort(port).handle;
                    context.useHandle(handle);
                    const int status = Pos_QueryPrinterStatus(handle, 3000);
                    const QByteArray line =
                        QString::asprintf("CheckIndex: %d Status: %08X\r\n", index,
                                          static_cast<unsigned int>(status))
                            .toLatin1();
                    Port_Write(handle, reinterpret_cast<const unsigned char*>(line.constData()),
                               line.size(), 1000);
                    context.useHandle(nullptr);
                    Port_Close(handle);
                }
            }};
}
