/*
 * Builds the table that tells how each kind of port is shown, configured, listed and opened. One
 * function per kind fills a row, and the lookups return pointers into the finished table. A row
 * works in two steps: configure turns field texts into a configuration, and open later works from
 * that configuration, so opening needs no widget. Some kinds open by port name through a shared
 * template, the others call an SDK function of their own.
 */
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
    // N is deduced from the array, so the limit follows the field's declared size: comName takes
    // up to 419 bytes and lptName up to 299.
    qstrncpy(field, bytes.constData(), N);
}

uint32_t Number(const QString& text) {
    // A text that is no unsigned whole number, such as "-1" or "abc", gives 0.
    return text.toUInt();
}

using Config = KVIOPortConfiguration;

// The configuration of a kind with one field, a text kept in `Field`.
template <auto Field>
void ConfigureTarget(const QStringList& texts, Config& port) {
    CopyText(port.*Field, texts.value(0));
}

// Opens the port named by the kind's prefix and the text in `Field`, as every program reads port
// names.
template <auto Field>
KVPrinterHandle* OpenNamedTarget(const Config& port, char*) {
    // The row is used without a check, so port.portType has to be a type of the table. With kLpt
    // and the text "/dev/lp0" the name becomes "lpt:/dev/lp0".
    const QByteArray name = QByteArray(portKindOfType(port.portType)->name) + ':' + port.*Field;
    return Port_OpenByName(name.constData(), 0);
}

PortKind PrinterQueueKind() {
    PortKind kind;
    kind.tag = "[PRN]";
    kind.type = Config::kPrn;
    kind.name = "prn";
    kind.nameKind = KV_PORT_PRN;
    kind.radio = "rbDriver";
    kind.controls = {"cbxDriverPort"};
    kind.fields = {{"cbxDriverPort", "LastPort/PrnQueue"}};
    kind.configure = ConfigureTarget<&Config::prnName>;
    kind.list = printerQueueNames;
    kind.open = OpenNamedTarget<&Config::prnName>;
    return kind;
}

PortKind TcpKind() {
    PortKind kind;
    kind.tag = "[TCP]";
    kind.type = Config::kTcp;
    kind.name = "tcp";
    kind.nameKind = KV_PORT_TCP;
    kind.radio = "rbTcp";
    kind.controls = {"cbxNetPrinterIP", "lineEditTcpPort", "btnSearchNetPrinter"};
    kind.fields = {{"cbxNetPrinterIP", "LastPort/TcpHost"},
                   {"lineEditTcpPort", "LastPort/TcpPort"}};
    // Makes portDescription append the second text, so the fields above must keep the host first
    // and the port second.
    kind.numbered = true;
    kind.configure = [](const QStringList& t, Config& port) {
        CopyText(port.tcpAddress, t.value(0));
        port.tcpPort = static_cast<uint16_t>(Number(t.value(1)));
    };
    // The form's port field takes any number, 0 too, which the connect then refuses: a port name
    // would refuse it before, with another reason.
    kind.open = [](const Config& port, char*) {
        return Port_OpenTcp(port.tcpAddress, port.tcpPort, kTcpOpenTimeoutMs);
    };
    return kind;
}

PortKind SerialKind() {
    PortKind kind;
    kind.tag = "[COM]";
    kind.type = Config::kCom;
    kind.name = "com";
    kind.nameKind = KV_PORT_COM;
    kind.radio = "rbCom";
    kind.controls = {"cbxComPort",   "cbxComBaudrate", "cbxComDatabits",
                     "cbxComParity", "cbxComStopbits", "cbxComFlowControl"};
    kind.fields = {{"cbxComPort", "LastPort/ComDevice"},
                   {"cbxComBaudrate", "LastPort/ComBaudRate"},
                   {"cbxComDatabits", "LastPort/ComDataBits"},
                   {"cbxComParity", "LastPort/ComParity", true},
                   {"cbxComStopbits", "LastPort/ComStopBits", true},
                   {"cbxComFlowControl", "LastPort/ComFlowControl", true}};
    kind.numbered = true;
    kind.configure = [](const QStringList& t, Config& port) {
        // A port name gives the device and the rate alone: 8 data bits, no parity, one stop bit
        // and no flow control then, as most receipt printers are set.
        CopyText(port.comName, t.value(0));
        port.baudRate = Number(t.value(1));
        // The fallbacks from here on apply only when the list is too short, as with the two texts
        // of a port name. A text that is present but empty gives 0, not 8.
        port.dataBits = Number(t.value(2, "8"));
        // Parity, stop bits and flow control are read by index, so these numbers are positions in
        // the combo boxes: stop bits 0 means the first entry, not zero bits.
        port.parity = Number(t.value(3, "0"));
        port.stopBits = Number(t.value(4, "0"));
        port.flowControl = Number(t.value(5, "0"));
    };
    kind.list = serialPortNames;
    // The form sets the line settings a port name cannot give.
    kind.open = [](const Config& port, char*) {
        return Port_OpenCom(port.comName, static_cast<int>(port.baudRate),
                            static_cast<int>(port.dataBits), static_cast<int>(port.parity),
                            static_cast<int>(port.stopBits), static_cast<int>(port.flowControl));
    };
    return kind;
}

PortKind UsbKind() {
    PortKind kind;
    kind.tag = "[USB]";
    kind.type = Config::kUsb;
    kind.name = "usb";
    kind.nameKind = KV_PORT_USB;
    kind.radio = "rbUsb";
    kind.controls = {"cbxUsbPort"};
    kind.fields = {{"cbxUsbPort", "LastPort/UsbDevice"}};
    kind.configure = ConfigureTarget<&Config::usbPath>;
    // The USB list holds device paths and id texts alike; the name's reading tells them apart.
    kind.list = usbPrinterNames;
    kind.open = OpenNamedTarget<&Config::usbPath>;
    return kind;
}

PortKind UsbIdKind() {
    PortKind kind;
    kind.tag = "[USBVIDPID]";
    kind.type = Config::kUsbVidPid;
    kind.name = "usbid";
    kind.nameKind = KV_PORT_USB_ID;
    kind.radio = "rbUsbVidPid";
    kind.controls = {"cbxUsbVidPid"};
    kind.fields = {{"cbxUsbVidPid", "LastPort/UsbId"}};
    kind.configure = ConfigureTarget<&Config::usbVidPid>;
    kind.list = usbPrinterIds;
    kind.open = OpenNamedTarget<&Config::usbVidPid>;
    return kind;
}

PortKind ParallelKind() {
    PortKind kind;
    kind.tag = "[LPT]";
    kind.type = Config::kLpt;
    kind.name = "lpt";
    kind.nameKind = KV_PORT_LPT;
    kind.radio = "rbLpt";
    kind.controls = {"cbxLptPort"};
    kind.fields = {{"cbxLptPort", "LastPort/LptDevice"}};
    kind.configure = ConfigureTarget<&Config::lptName>;
    kind.list = parallelPortNames;
    kind.open = OpenNamedTarget<&Config::lptName>;
    return kind;
}

PortKind BluetoothKind() {
    // nameKind stays 0, so a lookup by the SDK's name kind does not find this row, and the port
    // opens straight from the address instead of through a name.
    PortKind kind;
    kind.tag = "[BT2]";
    kind.type = Config::kBt2;
    kind.name = "bt";
    kind.radio = "rbBt2";
    // rbListenBt2 is the radio button of the listening kind, which has no controls of its own;
    // listing it here shows and hides the two together.
    kind.controls = {"cbxBt2Address", "btnSearchBT2Printer", "rbListenBt2",
                     "lineEditListenedBT2Address"};
    kind.fields = {{"cbxBt2Address", "LastPort/Bt2Address"}};
    kind.configure = ConfigureTarget<&Config::bt2Address>;
    kind.open = [](const Config& port, char*) { return Port_OpenBtSpp(port.bt2Address); };
    return kind;
}

// Listening for a Bluetooth printer is offered with the Bluetooth kind's controls.
PortKind BluetoothListenKind() {
    // With no fields, configure ignores the texts and sets only the timeout, and portDescription
    // gives "bt-listen:" with nothing after the colon.
    PortKind kind;
    kind.type = Config::kListenBt2;
    kind.name = "bt-listen";
    kind.radio = "rbListenBt2";
    kind.configure = [](const QStringList&, Config& port) {
        port.bt2ListenTimeout = kBluetoothListenTimeoutMs;
    };
    kind.open = [](const Config& port, char* listenedAddress) {
        // This is the one open function in the table that passes listenedAddress on; the others
        // ignore it.
        return Port_AcceptBtSpp(port.bt2ListenTimeout, listenedAddress);
    };
    return kind;
}

PortKind BluetoothLeKind() {
    PortKind kind;
    kind.tag = "[BT4]";
    kind.type = Config::kBt4;
    kind.name = "ble";
    kind.radio = "rbBt4";
    // The check box is a control but not a field, so its state goes neither into the texts nor
    // into the configuration.
    kind.controls = {"chkBt4HighSpeed", "cbxBt4Address", "btnSearchBT4Printer"};
    kind.fields = {{"cbxBt4Address", "LastPort/BleAddress"}};
    kind.configure = ConfigureTarget<&Config::bleAddress>;
    kind.open = [](const Config& port, char*) { return Port_OpenBle(port.bleAddress); };
    return kind;
}

PortKind FileKind() {
    PortKind kind;
    kind.tag = "[FILE]";
    kind.type = Config::kFile;
    kind.name = "file";
    kind.nameKind = KV_PORT_FILE;
    kind.radio = "rbFile";
    kind.controls = {"lineEditFileName", "btnSelectFile"};
    kind.fields = {{"lineEditFileName", "LastPort/FilePath"}};
    kind.configure = ConfigureTarget<&Config::filePath>;
    kind.open = OpenNamedTarget<&Config::filePath>;
    return kind;
}

std::vector<PortKind> MakePortKinds() {
    // Lookups walk the rows in this order and take the first match, so a new row needs a type, a
    // name and a nonzero nameKind that no other row has.
    return {PrinterQueueKind(), TcpKind(),      SerialKind(),    UsbKind(),
            UsbIdKind(),        ParallelKind(), BluetoothKind(), BluetoothListenKind(),
            BluetoothLeKind(),  FileKind()};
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
    // A local static is built once, even when two threads make the first call together, and its
    // rows then stay in place, so pointers to them remain valid. MakePortKinds must not call
    // portKinds() or a lookup itself, as that would re-enter the initialisation; the rows' open
    // functions may, since they run later.
    static const std::vector<PortKind> kinds = MakePortKinds();
    return kinds;
}

const PortKind* portKindOfType(int type) {
    return FindKind([type](const PortKind& kind) { return kind.type == type; });
}

// The zero test is needed because the Bluetooth rows hold 0: without it, a name kind of 0 would
// return the first of them.
const PortKind* portKindOfNameKind(int nameKind) {
    return FindKind(
        [nameKind](const PortKind& kind) { return nameKind != 0 && kind.nameKind == nameKind; });
}

const PortKind* portKindNamed(const QString& name) {
    // The comparison is exact, so "tcp" finds a row and "TCP" does not.
    return FindKind([&name](const PortKind& kind) { return name == kind.name; });
}

// Only the first one or two texts count: a serial port's "/dev/ttyS0", "9600", "8" and so on give
// "com:/dev/ttyS0:9600". A missing text leaves its place empty.
QString portDescription(const PortKind& kind, const QStringList& texts) {
    QString description = QString(kind.name) + ':' + texts.value(0);
    if (kind.numbered) description += ':' + texts.value(1);
    return description;
}
