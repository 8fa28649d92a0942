#include "PortOpening.h"

namespace {

KVPrinterHandle* openOfKind(const KVIOPortConfiguration& port, char* listenedAddress) {
    switch (port.portType) {
        case KVIOPortConfiguration::kCom:
            return Port_OpenCom(port.comName, static_cast<int>(port.baudRate),
                                static_cast<int>(port.dataBits), static_cast<int>(port.parity),
                                static_cast<int>(port.stopBits),
                                static_cast<int>(port.flowControl));
        case KVIOPortConfiguration::kTcp:
            return Port_OpenTcp(port.tcpAddress, port.tcpPort, 5000);
        case KVIOPortConfiguration::kUsb: {
            // The USB list holds device paths and id texts alike.
            KVPrinterHandle* handle = Port_OpenUsb(port.usbPath);
            return handle != nullptr ? handle : Port_OpenUsbVidPid(port.usbPath);
        }
        case KVIOPortConfiguration::kLpt:
            return Port_OpenLpt(port.lptName);
        case KVIOPortConfiguration::kPrn:
            return Port_OpenPrn(port.prnName);
        case KVIOPortConfiguration::kFile:
            return port.fileFlag == 0 ? Port_OpenFile(port.filePath) : nullptr;
        case KVIOPortConfiguration::kBt2:
            return Port_OpenBtSpp(port.bt2Address);
        case KVIOPortConfiguration::kListenBt2:
            return Port_AcceptBtSpp(port.bt2ListenTimeout, listenedAddress);
        case KVIOPortConfiguration::kBt4:
            return Port_OpenBle(port.bleAddress);
        case KVIOPortConfiguration::kUsbVidPid:
            return Port_OpenUsbVidPid(port.usbVidPid);
        default:
            return nullptr;
    }
}

}  // namespace

OpenedPort openConfiguredPort(const KVIOPortConfiguration& port) {
    char listenedAddress[30] = {};
    OpenedPort opened;
    opened.handle = openOfKind(port, listenedAddress);
    opened.listenedAddress = QString::fromLatin1(listenedAddress);
    if (opened.handle == nullptr) {
        opened.failureReason = port.portType == 0 ? QStringLiteral("No port kind is selected")
                                                  : QString::fromLocal8Bit(Port_GetLastErrorText());
    }
    return opened;
}
