#include "port/KVPortName.h"

#include <cstdio>
#include <cstdlib>

namespace {

using Kind = KVPortName::Kind;

// One kind of port as its name writes it.
struct NameForm {
    const char* prefix;
    Kind kind;
    const char* form;
    // What the name has to give after the prefix, as a reason calls it.
    const char* target;
};

constexpr NameForm kNameForms[] = {
    {"tcp", Kind::kTcp, "tcp:HOST[:PORT]", "host"},
    {"com", Kind::kCom, "com:DEVICE[:BAUD]", "device"},
    {"usb", Kind::kUsb, "usb:PATH", "device"},
    {"usbid", Kind::kUsbId, "usbid:VID:PID", "USB ids"},
    {"lpt", Kind::kLpt, "lpt:PATH", "device"},
    {"file", Kind::kFile, "file:PATH", "file"},
    {"prn", Kind::kPrn, "prn:QUEUE", "queue"},
};

constexpr std::string_view kUsbIdTextStart = "VID:";

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) return false;
    }
    return true;
}

const NameForm* FormOfPrefix(std::string_view prefix) {
    for (const NameForm& form : kNameForms) {
        if (EqualsIgnoringCase(prefix, form.prefix)) return &form;
    }
    return nullptr;
}

std::string EveryForm() {
    std::string forms;
    const size_t count = std::size(kNameForms);
    for (size_t i = 0; i < count; ++i) {
        forms += i == 0 ? "" : i + 1 == count ? " or " : ", ";
        forms += kNameForms[i].form;
    }
    return forms;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The first control character in the text (a line break, an escape, a C1 control such as CSI
// in UTF-8) as the reason names it, which no device, host or queue name has and which a report
// or a command built from the name would otherwise carry along; nothing when there is none.
std::optional<std::string> ControlCharacterIn(std::string_view text) {
    char described[64];
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(described, sizeof described, "the control byte 0x%02X at byte %zu", byte,
                          i + 1);
            return described;
        }
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {
            std::snprintf(described, sizeof described, "the control character U+%04X at byte %zu",
                          next, i + 1);
            return described;
        }
    }
    return std::nullopt;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits alone, no sign or spaces, making a number in [1, highest].
bool ParseDecimal(std::string_view digits, unsigned int highest, unsigned int* value) {
    if (digits.empty() || digits.size() > 9) return false;
    unsigned long number = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (number < 1 || number > highest) return false;
    *value = static_cast<unsigned int>(number);
    return true;
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One to four hex digits, "0x" before them or not.
bool ParseHexId(std::string_view text, unsigned int* value) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 4) return false;
    unsigned int id = 0;
    for (const char c : text) {
        const int digit = HexValue(c);
        if (digit < 0) return false;
        id = id * 16 + static_cast<unsigned int>(digit);
    }
    *value = id;
    return true;
}

}  // namespace

std::optional<KVPortName> KVPortName::Parse(std::string_view text, std::string* reason) {
    const auto refuse = [reason](std::string why) {
        *reason = std::move(why);
        return std::nullopt;
    };
    if (text.size() > kLongestName) {
        return refuse("The port name is " + std::to_string(text.size()) +
                      " bytes long; a port name has at most " + std::to_string(kLongestName));
    }
    if (const std::optional<std::string> control = ControlCharacterIn(text)) {
        return refuse("The port name holds " + *control + ": no port has such a name");
    }
    const size_t colon = text.find(':');
    const NameForm* form =
        colon == std::string_view::npos ? nullptr : FormOfPrefix(text.substr(0, colon));
    if (form == nullptr) {
        if (text.empty()) return refuse("An empty text names no port: use " + EveryForm());
        return refuse(Quoted(text) + " names no port kind: use " + EveryForm());
    }
    KVPortName name;
    name.kind_ = form->kind;
    name.targetStart_ = colon + 1;
    const std::string_view rest = text.substr(colon + 1);
    name.target_ = std::string(rest);
    switch (name.kind_) {
        case Kind::kTcp:
            if (!name.ReadNumber(rest, kDefaultTcpPort, kHighestTcpPort))
                return refuse(Quoted(text) +
                              " ends with no usable port number: a TCP port is 1 to " +
                              std::to_string(kHighestTcpPort));
            break;
        case Kind::kCom:
            if (!name.ReadNumber(rest, kDefaultBaudRate, kHighestBaudRate))
                return refuse(Quoted(text) + " ends with no usable baud rate: a rate is 1 to " +
                              std::to_string(kHighestBaudRate));
            break;
        case Kind::kUsbId:
            if (!name.ReadUsbIds(rest))
                return refuse(Quoted(text) +
                              " names no USB ids: use usbid:VID:PID with one to four hex digits "
                              "each (usbid:04B8:0202), or the id text the USB id list gives");
            break;
        case Kind::kUsb:
            // Device paths start with a directory, so no path is taken for an id text.
            name.byUsbIds_ = rest.compare(0, kUsbIdTextStart.size(), kUsbIdTextStart) == 0;
            name.usbIdsKnown_ =
                name.byUsbIds_ && DecodeUsbIdText(rest, &name.vendorId_, &name.productId_);
            break;
        default:
            break;
    }
    if (name.target_.empty()) return refuse(Quoted(text) + " names no " + form->target);
    return name;
}

bool KVPortName::ReadNumber(std::string_view rest, unsigned int fallback, unsigned int highest) {
    number_ = fallback;
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) return true;
    if (!ParseDecimal(rest.substr(colon + 1), highest, &number_)) return false;
    target_ = std::string(rest.substr(0, colon));
    return true;
}

bool KVPortName::ReadUsbIds(std::string_view ids) {
    byUsbIds_ = true;
    if (ids.compare(0, kUsbIdTextStart.size(), kUsbIdTextStart) == 0) {
        usbIdsKnown_ = DecodeUsbIdText(ids, &vendorId_, &productId_);
        return usbIdsKnown_;
    }
    const size_t colon = ids.find(':');
    usbIdsKnown_ = colon != std::string_view::npos &&
                   ParseHexId(ids.substr(0, colon), &vendorId_) &&
                   ParseHexId(ids.substr(colon + 1), &productId_);
    return usbIdsKnown_;
}

bool KVPortName::DecodeUsbIdText(std::string_view text, unsigned int* vendorId,
                                 unsigned int* productId) {
    constexpr size_t kIdTextLength = 21;
    if (text.size() != kIdTextLength) return false;
    // The digits stand at 4-9 and 15-20, each group with its "0x"; the letters between are
    // not checked.
    const std::string digits(text);
    *vendorId =
        static_cast<unsigned int>(std::strtoul(digits.substr(4, 6).c_str(), nullptr, 16)) & 0xFFFF;
    *productId =
        static_cast<unsigned int>(std::strtoul(digits.substr(15, 6).c_str(), nullptr, 16)) & 0xFFFF;
    return true;
}

std::string KVPortName::UsbIdText(unsigned int vendorId, unsigned int productId) {
    char text[32];
    std::snprintf(text, sizeof text, "VID:0x%04X,PID:0x%04X", vendorId & 0xFFFF,
                  productId & 0xFFFF);
    return text;
}

std::string KVPortName::SerialDevicePath(std::string_view device) {
    return (!device.empty() && device[0] == '/' ? "" : "/dev/") + std::string(device);
}

const char* KVPortName::devicePrefix() const {
    return kind_ == Kind::kCom && target_[0] != '/' ? "/dev/" : "";
}

std::string KVPortName::Describe() const {
    const std::string number = std::to_string(number_);
    switch (kind_) {
        case Kind::kTcp:
            return "TCP port " + number + " on " + target_;
        case Kind::kCom:
            return "serial port " + SerialDevicePath(target_) + " at " + number +
                   " baud, 8 data bits, no parity, one stop bit, no flow control";
        case Kind::kUsb:
        case Kind::kUsbId:
            return DescribeUsb();
        case Kind::kLpt:
            return "parallel port " + target_ + " (sends only)";
        case Kind::kFile:
            return "file " + target_ + ", created or emptied (sends only)";
        case Kind::kPrn:
            return "print queue " + target_ + " of the CUPS server, as raw jobs (sends only)";
    }
    return {};
}

std::string KVPortName::DescribeUsb() const {
    if (!byUsbIds_) return "USB printer " + target_;
    if (!usbIdsKnown_) {
        return "USB printer by the id text " + target_ +
               ", which is not of the form VID:0x04B8,PID:0x0202 (opening it fails)";
    }
    char ids[64];
    std::snprintf(ids, sizeof ids, "vendor id %04X and product id %04X", vendorId_, productId_);
    return std::string("the first USB printer with ") + ids;
}
