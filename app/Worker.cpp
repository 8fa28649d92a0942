/*
 * Opens the port described by a configuration on the calling thread and reports through signals
 * instead of a return value. The port kind picks the SDK call; a null handle afterwards means
 * failure, whichever branch left it so. The reason is emitted first and the handle second, so a
 * receiver of both on one thread knows the reason by the time it learns the outcome.
 */
#include "Worker.h"

#include <QDebug>

#include "kvsdk.h"

// Echoes its parameter: "a" comes back as "doWork a Finished".
void Worker::doWork(QString parameter) {
    qDebug() << "doWork" << parameter;
    emit doWorkFinished("doWork " + parameter + " Finished");
}

void Worker::doOpenPort(KVIOPortConfiguration port) {
    KVPrinterHandle* handle = nullptr;
    // Zeroed, so the text is empty if the accept call writes no address. Only the listening case
    // fills it; other kinds report an empty address.
    char listenedAddress[30] = {};
    QString text;
    switch (port.portType) {
        case KVIOPortConfiguration::kCom:
            handle =
                Port_OpenCom(port.comName, static_cast<int>(port.baudRate),
                             static_cast<int>(port.dataBits), static_cast<int>(port.parity),
                             static_cast<int>(port.stopBits), static_cast<int>(port.flowControl));
            break;
        case KVIOPortConfiguration::kTcp:
            handle = Port_OpenTcp(port.tcpAddress, port.tcpPort, 5000);
            break;
        case KVIOPortConfiguration::kUsb:
            // The USB list holds device paths and id texts alike.
            handle = Port_OpenUsb(port.usbPath);
            // Reached only when the text did not open as a device path; it is then tried as an id
            // text.
            if (handle == nullptr) handle = Port_OpenUsbVidPid(port.usbPath);
            break;
        case KVIOPortConfiguration::kLpt:
            handle = Port_OpenLpt(port.lptName);
            break;
        case KVIOPortConfiguration::kPrn:
            handle = Port_OpenPrn(port.prnName);
            break;
        case KVIOPortConfiguration::kFile:
            // Any other flag leaves the handle null, which is reported as a failed open.
            if (port.fileFlag == 0) handle = Port_OpenFile(port.filePath);
            break;
        case KVIOPortConfiguration::kBt2:
            handle = Port_OpenBtSpp(port.bt2Address);
            break;
        case KVIOPortConfiguration::kListenBt2:
            handle = Port_AcceptBtSpp(port.bt2ListenTimeout, listenedAddress);
            text = QString::fromLatin1(listenedAddress);
            break;
        case KVIOPortConfiguration::kBt4:
            handle = Port_OpenBle(port.bleAddress);
            break;
        case KVIOPortConfiguration::kUsbVidPid:
            handle = Port_OpenUsbVidPid(port.usbVidPid);
            break;
        default:
            break;
    }
    QString reason;
    if (handle == nullptr) {
        // A port type of 0 matches no case above, so no SDK call was made and the reason is worded
        // here.
        reason = port.portType == 0 ? QStringLiteral("No port kind is selected")
                                    : QString::fromLocal8Bit(Port_GetLastErrorText());
    }
    // Emitted on success too, with an empty reason, which lets a receiver clear an earlier one.
    emit openErrorText(reason);
    // Nothing here keeps the handle: whoever receives it has to close it.
    emit doOpenPortFinished(handle, text);
}
