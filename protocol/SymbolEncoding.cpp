#include "SymbolEncoding.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "CommandFields.h"
#include "CommandMeanings.h"
#include "Gs1Data.h"

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

int TypeIndex(int type) {
    if (type >= 65 && type <= 79) return type - 65;
    if (type >= 0 && type <= 8) return type;
    return -1;
}

// Symbologies by their index among the printer's type codes.
constexpr int kUpcA = 0, kUpcE = 1, kEan13 = 2, kEan8 = 3, kCode39 = 4, kItf = 5, kCode128 = 8,
              kGs1128 = 9, kDataBarExpanded = 13, kCode128Automatic = 14;

// The numbers of digits a UPC or EAN symbol takes, each with its check digit or without, as
// printers take them; "" for the other symbologies.
const char* NumberLengths(int index) {
    switch (index) {
        case kUpcA:
            return "11 digits, or 12 with its check digit";
        case kUpcE:
            return "6 digits (7 with the number system, 8 with the check digit), or the 11 or 12 "
                   "of its UPC-A form";
        case kEan13:
            return "12 digits, or 13 with its check digit";
        case kEan8:
            return "7 digits, or 8 with its check digit";
        default:
            return "";
    }
}

bool LengthFits(int index, size_t length) {
    switch (index) {
        case kUpcA:
            return length == 11 || length == 12;
        case kUpcE:
            return (length >= 6 && length <= 8) || length == 11 || length == 12;
        case kEan13:
            return length == 12 || length == 13;
        case kEan8:
            return length == 7 || length == 8;
        default:
            return true;
    }
}

// Whether printers take the byte in data of the symbology; the encoder is left to judge the
// symbologies not named here.
bool Takes(int index, unsigned char byte) {
    const bool digit = byte >= '0' && byte <= '9';
    switch (index) {
        case kUpcA:
        case kUpcE:
        case kEan13:
        case kEan8:
        case kItf:
            return digit;
        case kCode39:
            return digit || (byte >= 'A' && byte <= 'Z') ||
                   (byte != 0 && std::strchr(" $%*+-./", byte) != nullptr);
        case kCode128:
        case kCode128Automatic:
            return byte < 0x80;
        default:
            return true;
    }
}

const char* CharacterSet(int index) {
    switch (index) {
        case kCode39:
            return "digits, capital letters, space and $ % * + - . /";
        case kCode128:
        case kCode128Automatic:
            return "7-bit characters (0 to 127)";
        default:
            return "digits";
    }
}

// What printers refuse in data that the encoder would take, padding or mending it: numbers of
// the wrong length (a short EAN-13 would become an add-on), characters outside the printer's
// set (Code 39 in small letters, Code 128 past 7 bits), ITF digits not in pairs.
std::string PrinterRefusal(int index, const std::string& data) {
    const std::string name = CommandMeanings::BarcodeName(65 + index);
    if (data.empty()) return "no data: " + name + " takes at least one character";
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    for (size_t at = 0; at < data.size(); ++at) {
        if (Takes(index, bytes[at])) continue;
        const size_t length =
            std::max<size_t>(1, CommandFields::Utf8Length(bytes + at, data.size() - at));
        return "invalid character " + CommandFields::Quoted(bytes + at, length) +
               " in data: " + name + " takes " + CharacterSet(index) + " only";
    }
    const std::string count = "; this data has " + std::to_string(data.size());
    if (!LengthFits(index, data.size())) return name + " takes " + NumberLengths(index) + count;
    if (index == kItf && data.size() % 2 != 0) return name + " takes digits in pairs" + count;
    return "";
}

// Data with a check digit already in it uses zint's checking variants.
int Symbology(int index, size_t length) {
    switch (index) {
        case 9:
            return BARCODE_GS1_128;
        case 10:
        case 11:
            return BARCODE_DBAR_OMN;
        case 12:
            return BARCODE_DBAR_LTD;
        case 13:
            return BARCODE_DBAR_EXP;
        case 0:
            return length == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
        case 1:
            return length == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE;
        case 2:
            return length == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
        case 3:
            return length == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
        case 4:
            return BARCODE_CODE39;
        case 5:
            return BARCODE_C25INTER;
        case 6:
            return BARCODE_CODABAR;
        case 7:
            return BARCODE_CODE93;
        default:
            return BARCODE_CODE128;
    }
}

// What Code 128 data says, as printers read it: "{A", "{B" and "{C" choose the code set (B until
// one does), in set C each byte is a pair of digits, "{{" is a brace, and "{S" (shift) and the
// function characters "{1" to "{4" carry no data. zint chooses the code sets itself.
std::string Code128Data(const std::string& data) {
    std::string plain;
    char set = 'B';
    for (size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '{' && i + 1 < data.size()) {
            const char next = data[++i];
            if (next == 'A' || next == 'B' || next == 'C') set = next;
            if (next == '{') plain += '{';
            continue;
        }
        if (set != 'C') {
            plain += char(byte);
        } else if (byte < 100) {
            plain += char('0' + byte / 10);
            plain += char('0' + byte % 10);
        }
    }
    return plain;
}

// A UPC-A number (11 digits, or 12 with its check digit) in its zero-suppressed UPC-E form, the
// number system and six digits; empty when it has none.
std::string UpcEFromUpcA(const std::string& digits) {
    if (digits.size() != 11 && digits.size() != 12) return digits;
    if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
    const char system = digits[0];
    const std::string maker = digits.substr(1, 5), item = digits.substr(6, 5);
    if (system != '0' && system != '1') return {};
    std::string e;
    if (maker.substr(2) == "000" || maker.substr(2) == "100" || maker.substr(2) == "200") {
        if (item.substr(0, 2) != "00") return {};
        e = maker.substr(0, 2) + item.substr(2) + maker[2];
    } else if (maker.substr(3) == "00") {
        if (item.substr(0, 3) != "000") return {};
        e = maker.substr(0, 3) + item.substr(3) + "3";
    } else if (maker[4] == '0') {
        if (item.substr(0, 4) != "0000") return {};
        e = maker.substr(0, 4) + item[4] + "4";
    } else {
        if (item.substr(0, 4) != "0000" || item[4] < '5') return {};
        e = maker + item[4];
    }
    return system + e;
}

// The data as zint takes it for the symbology; empty with the reason in `error` when it has none.
std::string SymbolData(int index, const std::string& data, std::string* error) {
    if (index == kCode128) return Code128Data(data);
    if (index == kGs1128 || index == kDataBarExpanded)
        return Gs1Data::Bracketed(data, index == kGs1128, error);
    if (index != kUpcE) return data;
    const std::string upcE = UpcEFromUpcA(data);
    if (upcE.empty() && !data.empty()) *error = "UPC-A data with no UPC-E form";
    return upcE;
}

// zint's reason without its number: "Error 281: Invalid character in data" says the second part.
std::string ZintReason(const char* errtxt) {
    std::string reason = errtxt;
    const size_t colon = reason.find(": ");
    if (reason.rfind("Error ", 0) == 0 && colon != std::string::npos) reason.erase(0, colon + 2);
    return reason.empty() ? "the data cannot be encoded" : reason;
}

}  // namespace

SymbolEncoding SymbolEncoding::RefusedFor(std::string reason) {
    SymbolEncoding encoding;
    encoding.refusal_ = std::move(reason);
    return encoding;
}

SymbolEncoding SymbolEncoding::FromZint(zint_symbol* symbol, const std::string& data,
                                        int keptRows) {
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                       int(data.size()));
    if (result >= ZINT_ERROR || symbol->rows < 1) return RefusedFor(ZintReason(symbol->errtxt));
    SymbolEncoding encoding;
    encoding.rows_ = keptRows > 0 ? std::min(keptRows, symbol->rows) : symbol->rows;
    encoding.width_ = symbol->width;
    encoding.readable_ = reinterpret_cast<const char*>(symbol->text);
    encoding.modules_.resize(size_t(encoding.rows_) * size_t(encoding.width_));
    for (int row = 0; row < encoding.rows_; ++row) {
        for (int column = 0; column < encoding.width_; ++column) {
            encoding.modules_[size_t(row) * encoding.width_ + column] =
                (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
        }
    }
    return encoding;
}

SymbolEncoding SymbolEncoding::Barcode(int type, const std::string& data) {
    const int index = TypeIndex(type);
    if (index < 0) return RefusedFor("unknown barcode type " + std::to_string(type));
    std::string error = PrinterRefusal(index, data);
    if (!error.empty()) return RefusedFor(error);
    const std::string content = SymbolData(index, data, &error);
    if (!error.empty()) return RefusedFor(error);
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = Symbology(index, content.size());
    symbol->show_hrt = 1;
    if (index == kGs1128 || index == kDataBarExpanded) symbol->input_mode = GS1_MODE;
    // EAN and UPC symbols carry their add-on guard rows in later rows; the first row is the code.
    return FromZint(symbol.get(), content, 1);
}

SymbolEncoding SymbolEncoding::Pdf417(const std::string& data, int columns, int rows, int level,
                                      bool truncated) {
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
    symbol->option_1 = level >= 0 && level <= 8 ? level : -1;
    symbol->option_2 = columns >= 1 && columns <= 30 ? columns : 0;
    symbol->option_3 = columns == 0 && rows >= 3 && rows <= 90 ? rows : 0;
    return FromZint(symbol.get(), data, 0);
}

SymbolEncoding SymbolEncoding::QrCode(const std::string& data, int version, int level) {
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    if (data.empty()) return RefusedFor("no data: a QR code takes at least one byte");
    QRcode* code =
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                          std::clamp(version, 0, 40), levels[std::clamp(level, 0, 3)]);
    // libqrencode takes a larger version when the data needs one: only version 40 is too small.
    if (code == nullptr) {
        return RefusedFor(std::to_string(data.size()) + " bytes do not fit a QR code at level " +
                          "LMQH"[std::clamp(level, 0, 3)] + ", not even of version 40");
    }
    SymbolEncoding encoding;
    encoding.rows_ = encoding.width_ = code->width;
    encoding.modules_.resize(size_t(code->width) * size_t(code->width));
    for (size_t at = 0; at < encoding.modules_.size(); ++at)
        encoding.modules_[at] = code->data[at] & 1;
    QRcode_free(code);
    return encoding;
}
