#pragma once

#include <optional>
#include <string>
#include <string_view>

// A port named by one text, "KIND:TARGET[:NUMBER]": "tcp:HOST[:PORT]", "com:DEVICE[:BAUD]",
// "usb:PATH", "usbid:VID:PID", "lpt:PATH", "file:PATH" or "prn:QUEUE". The kind is matched in any
// case. Every program that lets a person name a port takes this one form, so that a name written
// for one of them (a command line, a settings file, a report) means the same port in all.
class KVPortName {
  public:
    // The values of the flat interface's enum KVPortKind.
    enum class Kind { kTcp = 1, kCom = 2, kUsb = 3, kUsbId = 4, kLpt = 5, kFile = 6, kPrn = 7 };

    static constexpr unsigned int kDefaultTcpPort = 9100;
    static constexpr unsigned int kHighestTcpPort = 65535;
    static constexpr unsigned int kDefaultBaudRate = 115200;
    static constexpr unsigned int kHighestBaudRate = 4000000;
    // Longer than any path the system opens (PATH_MAX counts its NUL).
    static constexpr size_t kLongestName = 4095;

    // The port `text` names, or nothing with `reason` saying what is wrong with the text.
    static std::optional<KVPortName> Parse(std::string_view text, std::string* reason);

    // The ids of the id text the USB id list gives, "VID:0x04B8,PID:0x0202": exactly 21
    // characters with the hex digits at 4-9 and 15-20; false for any other length.
    static bool DecodeUsbIdText(std::string_view text, unsigned int* vendorId,
                                unsigned int* productId);
    // The id text of a pair of ids, as the USB id list writes it.
    static std::string UsbIdText(unsigned int vendorId, unsigned int productId);
    // What a serial device name is opened as: a name without a directory lives below /dev.
    static std::string SerialDevicePath(std::string_view device);

    Kind kind() const { return kind_; }
    // The host, device, path, queue or ids as the name writes them, and where they start in it.
    const std::string& target() const { return target_; }
    size_t targetStart() const { return targetStart_; }
    // The TCP port or the baud rate, the default when the name gives none; 0 for other kinds.
    unsigned int number() const { return number_; }
    // The printer is chosen by its USB ids: usbid:, or usb: with an id text ("VID:..."). The ids
    // are known unless a usb: id text is malformed, which its open then explains.
    bool byUsbIds() const { return byUsbIds_; }
    bool usbIdsKnown() const { return usbIdsKnown_; }
    unsigned int vendorId() const { return vendorId_; }
    unsigned int productId() const { return productId_; }
    // What the port's open puts before the target to make the device path ("/dev/" for a serial
    // name without a directory); empty for every other port.
    const char* devicePrefix() const;

    // The port in plain words: "TCP port 9100 on 127.0.0.1".
    std::string Describe() const;

  private:
    bool ReadNumber(std::string_view rest, unsigned int fallback, unsigned int highest);
    bool ReadUsbIds(std::string_view ids);
    std::string DescribeUsb() const;

    Kind kind_ = Kind::kTcp;
    std::string target_;
    size_t targetStart_ = 0;
    unsigned int number_ = 0;
    bool byUsbIds_ = false;
    bool usbIdsKnown_ = false;
    unsigned int vendorId_ = 0;
    unsigned int productId_ = 0;
};
