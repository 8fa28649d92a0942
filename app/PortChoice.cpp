/*
 * Reads the ports the window can offer from the SDK and turns the form's state into a port
 * configuration. The list functions go through Enumerated(), which lends the SDK a buffer and has
 * UnpackList() split what comes back. portConfigurationOf() finds the checked kind and copies the
 * fields of that kind alone. No list is kept between calls, so each call asks the SDK again.
 */
#include "PortChoice.h"

#include <vector>

#include "kvsdk.h"
#include "ui_Widget.h"

namespace {

constexpr int kListCharacters = 4096;
// Ids are short; the id list of the USB-by-id port kind holds a few.
constexpr int kIdListCharacters = 100;

// The entries of a packed UTF-16 list: each ends with a NUL, an empty entry ends the list.
QStringList UnpackList(const char16_t* list, int count) {
    QStringList entries;
    // Both limits count: the loop ends at `count` entries or at an empty one, whichever comes
    // first. For "COM1", NUL, "COM3", NUL, NUL the first entry has 4 units, so the pointer moves
    // on by 5 to "COM3".
    for (int i = 0; i < count && *list != 0; ++i) {
        const QString entry = QString::fromUtf16(list);
        entries << entry;
        list += entry.size() + 1;
    }
    return entries;
}

template <typename Enumerate>
QStringList Enumerated(Enumerate enumerate, int characters = kListCharacters) {
    // Zero-filled, so a buffer the SDK leaves untouched reads as an empty list.
    std::vector<char16_t> buffer(static_cast<size_t>(characters), 0);
    // The size is passed in bytes, two for each UTF-16 unit: 4096 characters are announced as
    // 8192.
    const int count =
        enumerate(buffer.data(), static_cast<unsigned int>(buffer.size() * 2), nullptr);
    return UnpackList(buffer.data(), count);
}

// Copies `text` in the locale's encoding into a fixed field, cut to fit with its NUL.
template <size_t N>
void CopyText(char (&field)[N], const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    qstrncpy(field, bytes.constData(), N);
}

}  // namespace

QStringList serialPortNames() {
    return Enumerated(Port_EnumCom);
}

QStringList parallelPortNames() {
    return Enumerated(Port_EnumLpt);
}

QStringList printerQueueNames() {
    return Enumerated(Port_EnumPrn);
}

QStringList usbPrinterNames() {
    return Enumerated(Port_EnumUsbVidPid) + Enumerated(Port_EnumUsb);
}

QStringList usbPrinterIds() {
    return Enumerated(Port_EnumUsbVidPid, kIdListCharacters);
}

KVIOPortConfiguration portConfigurationOf(const Ui::Widget& ui) {
    // Value-initialised, so the fields of the kinds not chosen hold no leftover stack contents;
    // with no button checked, the port is returned in this state.
    KVIOPortConfiguration port{};
    if (ui.rbCom->isChecked()) {
        port.portType = KVIOPortConfiguration::kCom;
        CopyText(port.comName, ui.cbxComPort->currentText());
        port.baudRate = ui.cbxComBaudrate->currentText().toUInt();
        port.dataBits = ui.cbxComDatabits->currentText().toUInt();
        // Parity, stop bits and flow control are passed as list positions, so reordering the
        // entries of these boxes in the form changes what is sent to the port.
        port.parity = static_cast<uint32_t>(ui.cbxComParity->currentIndex());
        port.stopBits = static_cast<uint32_t>(ui.cbxComStopbits->currentIndex());
        port.flowControl = static_cast<uint32_t>(ui.cbxComFlowControl->currentIndex());
    } else if (ui.rbUsb->isChecked()) {
        port.portType = KVIOPortConfiguration::kUsb;
        CopyText(port.usbPath, ui.cbxUsbPort->currentText());
    } else if (ui.rbLpt->isChecked()) {
        port.portType = KVIOPortConfiguration::kLpt;
        CopyText(port.lptName, ui.cbxLptPort->currentText());
    } else if (ui.rbFile->isChecked()) {
        port.portType = KVIOPortConfiguration::kFile;
        CopyText(port.filePath, ui.lineEditFileName->text());
    } else if (ui.rbTcp->isChecked()) {
        port.portType = KVIOPortConfiguration::kTcp;
        CopyText(port.tcpAddress, ui.cbxNetPrinterIP->currentText());
        // Text that is no number, or one above 65535, becomes 0 here and is not reported.
        port.tcpPort = ui.lineEditTcpPort->text().toUShort();
    } else if (ui.rbDriver->isChecked()) {
        port.portType = KVIOPortConfiguration::kPrn;
        CopyText(port.prnName, ui.cbxDriverPort->currentText());
    } else if (ui.rbBt2->isChecked()) {
        port.portType = KVIOPortConfiguration::kBt2;
        CopyText(port.bt2Address, ui.cbxBt2Address->currentText());
    } else if (ui.rbListenBt2->isChecked()) {
        port.portType = KVIOPortConfiguration::kListenBt2;
        port.bt2ListenTimeout = 30000;
    } else if (ui.rbBt4->isChecked()) {
        port.portType = KVIOPortConfiguration::kBt4;
        CopyText(port.bleAddress, ui.cbxBt4Address->currentText());
    } else if (ui.rbUsbVidPid->isChecked()) {
        port.portType = KVIOPortConfiguration::kUsbVidPid;
        CopyText(port.usbVidPid, ui.cbxUsbVidPid->currentText());
    }
    return port;
}
