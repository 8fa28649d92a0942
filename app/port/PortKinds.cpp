#include "port/PortKinds.h"

#include <QByteArray>

#include "port/PortLists.h"

namespace {

constexpr unsigned int kTcpOpenTimeoutMs = 5000;
constexpr unsigned int kBluetoothListenTimeoutMs = 30000;

// Copies `text` in the locale's encoding into a fixed field, cut to fit with its NUL.
template <size_t N>
void CopyText(char (&field)[N], const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    qstrncpy(field, bytes.constData(), N);
}

uint32_t Number(const QString& text) {
    return text.toUInt();
}

std::vector<PortKind> MakePortKinds() {
    using Config = KVIOPortConfiguration;
    // Each row: tag, type, name, on the command line, radio button, controls, fields, default and
    // highest number, configure, list, open.
    return {
        {"[PRN]",
         Config::kPrn,
         "prn",
         true,
         "rbDriver",
         {"cbxDriverPort"},
         {{"cbxDriverPort", "LastPort/PrnQueue"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.prnName, t.value(0)); },
         printerQueueNames,
         [](const Config& port, char*) { return Port_OpenPrn(port.prnName); }},
        {"[TCP]",
         Config::kTcp,
         "tcp",
         true,
         "rbTcp",
         {"cbxNetPrinterIP", "lineEditTcpPort", "btnSearchNetPrinter"},
         {{"cbxNetPrinterIP", "LastPort/TcpHost"}, {"lineEditTcpPort", "LastPort/TcpPort"}},
         9100,
         65535,
         [](const QStringList& t, Config& port) {
             CopyText(port.tcpAddress, t.value(0));
             port.tcpPort = static_cast<uint16_t>(Number(t.value(1)));
         },
         nullptr,
         [](const Config& port, char*) {
             return Port_OpenTcp(port.tcpAddress, port.tcpPort, kTcpOpenTimeoutMs);
         }},
        {"[COM]",
         Config::kCom,
         "com",
         true,
         "rbCom",
         {"cbxComPort", "cbxComBaudrate", "cbxComDatabits", "cbxComParity", "cbxComStopbits",
          "cbxComFlowControl"},
         {{"cbxComPort", "LastPort/ComDevice"},
          {"cbxComBaudrate", "LastPort/ComBaudRate"},
          {"cbxComDatabits", "LastPort/ComDataBits"},
          {"cbxComParity", "LastPort/ComParity", true},
          {"cbxComStopbits", "LastPort/ComStopBits", true},
          {"cbxComFlowControl", "LastPort/ComFlowControl", true}},
         115200,
         4000000,
         [](const QStringList& t, Config& port) {
             // The command line gives the device and the rate alone: 8 data bits, no parity, one
             // stop bit and no flow control then, as most receipt printers are set.
             CopyText(port.comName, t.value(0));
             port.baudRate = Number(t.value(1));
             port.dataBits = Number(t.value(2, "8"));
             port.parity = Number(t.value(3, "0"));
             port.stopBits = Number(t.value(4, "0"));
             port.flowControl = Number(t.value(5, "0"));
         },
         serialPortNames,
         [](const Config& port, char*) {
             return Port_OpenCom(port.comName, static_cast<int>(port.baudRate),
                                 static_cast<int>(port.dataBits), static_cast<int>(port.parity),
                                 static_cast<int>(port.stopBits),
                                 static_cast<int>(port.flowControl));
         }},
        {"[USB]",
         Config::kUsb,
         "usb",
         true,
         "rbUsb",
         {"cbxUsbPort"},
         {{"cbxUsbPort", "LastPort/UsbDevice"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.usbPath, t.value(0)); },
         usbPrinterNames,
         [](const Config& port, char*) {
             // The USB list holds device paths and id texts alike. Each is opened its own way
             // only, so that the reason of a failure is that of the form the operator chose.
             return isUsbIdText(port.usbPath) ? Port_OpenUsbVidPid(port.usbPath)
                                              : Port_OpenUsb(port.usbPath);
         }},
        {"[USBVIDPID]",
         Config::kUsbVidPid,
         "usbid",
         false,
         "rbUsbVidPid",
         {"cbxUsbVidPid"},
         {{"cbxUsbVidPid", "LastPort/UsbId"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.usbVidPid, t.value(0)); },
         usbPrinterIds,
         [](const Config& port, char*) { return Port_OpenUsbVidPid(port.usbVidPid); }},
        {"[LPT]",
         Config::kLpt,
         "lpt",
         true,
         "rbLpt",
         {"cbxLptPort"},
         {{"cbxLptPort", "LastPort/LptDevice"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.lptName, t.value(0)); },
         parallelPortNames,
         [](const Config& port, char*) { return Port_OpenLpt(port.lptName); }},
        {"[BT2]",
         Config::kBt2,
         "bt",
         false,
         "rbBt2",
         {"cbxBt2Address", "btnSearchBT2Printer", "rbListenBt2", "lineEditListenedBT2Address"},
         {{"cbxBt2Address", "LastPort/Bt2Address"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.bt2Address, t.value(0)); },
         nullptr,
         [](const Config& port, char*) { return Port_OpenBtSpp(port.bt2Address); }},
        // Listening for a Bluetooth printer is offered with the Bluetooth kind's controls.
        {"",
         Config::kListenBt2,
         "bt-listen",
         false,
         "rbListenBt2",
         {},
         {},
         0,
         0,
         [](const QStringList&, Config& port) {
             port.bt2ListenTimeout = kBluetoothListenTimeoutMs;
         },
         nullptr,
         [](const Config& port, char* listenedAddress) {
             return Port_AcceptBtSpp(port.bt2ListenTimeout, listenedAddress);
         }},
        {"[BT4]",
         Config::kBt4,
         "ble",
         false,
         "rbBt4",
         {"chkBt4HighSpeed", "cbxBt4Address", "btnSearchBT4Printer"},
         {{"cbxBt4Address", "LastPort/BleAddress"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.bleAddress, t.value(0)); },
         nullptr,
         [](const Config& port, char*) { return Port_OpenBle(port.bleAddress); }},
        {"[FILE]",
         Config::kFile,
         "file",
         true,
         "rbFile",
         {"lineEditFileName", "btnSelectFile"},
         {{"lineEditFileName", "LastPort/FilePath"}},
         0,
         0,
         [](const QStringList& t, Config& port) { CopyText(port.filePath, t.value(0)); },
         nullptr,
         [](const Config& port, char*) { return Port_OpenFile(port.filePath); }},
    };
}

template <typename Matches>
const PortKind* FindKind(Matches matches) {
    for (const PortKind& kind : portKinds()) {
        if (matches(kind)) return &kind;
    }
    return nullptr;
}

}  // namespace

const std::vector<PortKind>& portKinds() {
    static const std::vector<PortKind> kinds = MakePortKinds();
    return kinds;
}

const PortKind* portKindOfType(int type) {
    return FindKind([type](const PortKind& kind) { return kind.type == type; });
}

const PortKind* portKindOfCommandLine(const QString& prefix) {
    return FindKind([&prefix](const PortKind& kind) {
        return kind.commandLine && prefix.compare(kind.name, Qt::CaseInsensitive) == 0;
    });
}

const PortKind* portKindNamed(const QString& name) {
    return FindKind([&name](const PortKind& kind) { return name == kind.name; });
}

bool isUsbIdText(const QString& text) {
    return text.startsWith(QLatin1String("VID:"));
}

QString portDescription(const PortKind& kind, const QStringList& texts) {
    QString description = QString(kind.name) + ':' + texts.value(0);
    if (kind.highestNumber > 0) description += ':' + texts.value(1);
    return description;
}
