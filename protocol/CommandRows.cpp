// The command set: every command, described once.
#include <algorithm>
#include <initializer_list>

#include "CommandFields.h"
#include "CommandMeanings.h"
#include "CommandSet.h"

using namespace CommandLengths;

namespace {

constexpr uint8_t DLE = 0x10, ESC = 0x1B, FS = 0x1C, GS = 0x1D, US = 0x1F, SUB = 0x1A, DC2 = 0x12;

uint64_t Word(const uint8_t* p) {
    return uint64_t(CommandFields::Word(p));
}

// A run of printable bytes, as far as they go.
uint64_t TextRun(const uint8_t* b, size_t n) {
    size_t run = 1;
    while (run < n && b[run] >= 0x20) ++run;
    return run;
}

// ESC 4 [n]: italic in the encoders that give it a parameter (0 or 1), highlight without one in
// the others.
uint64_t ItalicOrHighlight(const uint8_t* b, size_t n) {
    if (n < 3) return 0;
    const uint8_t next = b[2];
    return next == 0 || next == 1 || next == '0' || next == '1' ? 3 : 2;
}

// ESC * m nL nH: 8-dot modes (m < 32) one byte a column, 24-dot modes three.
uint64_t BitImage(const uint8_t* b, size_t n) {
    return n < 5 ? 0 : 5 + Word(b + 3) * (b[2] >= 32 ? 3 : 1);
}

// GS V m [n]: the feeding forms (m from 'A') carry the feed.
uint64_t CutWithMode(const uint8_t* b, size_t n) {
    return n < 3 ? 0 : b[2] >= 0x41 ? 4 : 3;
}

// GS k m: types 0-6 end with a NUL, the others count their data in one byte.
uint64_t Barcode(const uint8_t* b, size_t n) {
    if (n < 3) return 0;
    if (b[2] <= 6) return Terminated(b, n, 3);
    return n < 4 ? 0 : 4u + b[3];
}

// GS k 'a' version level nL nH data.
uint64_t QrByVersion(const uint8_t* b, size_t n) {
    return n < 7 ? 0 : 7 + Word(b + 5);
}

// ESC Z m n k dL dH d1...dn: the symbol's data counted in a word after its three settings.
uint64_t SymbolPrint(const uint8_t* b, size_t n) {
    return n < 7 ? 0 : 7 + Word(b + 5);
}

// GS ' count, then count start and end words.
uint64_t RuleSegments(const uint8_t* b, size_t n) {
    return n < 3 ? 0 : 3 + 4u * b[2];
}

// GS v 0 m xL xH yL yH: bytes a row times rows.
uint64_t StandardRaster(const uint8_t* b, size_t n) {
    return n < 8 ? 0 : 8 + Word(b + 4) * Word(b + 6);
}

// GS 8 L p1 p2 p3 p4: a 32-bit parameter count.
uint64_t GraphicsBuffer(const uint8_t* b, size_t n) {
    return n < 7 ? 0 : 7 + (Word(b + 3) | Word(b + 5) << 16);
}

// US Q count size, then per code x(2) length(2) level version data, the words high byte first.
uint64_t DoubleQr(const uint8_t* b, size_t n) {
    if (n < 4) return 0;
    uint64_t at = 4;
    for (int code = 0; code < b[2]; ++code) {
        if (n < at + 6) return 0;
        at += 6 + (uint64_t(b[at + 2]) << 8 | b[at + 3]);
    }
    return at;
}

// SUB ! x y width height ...: a bitmap of whole bytes a row.
uint64_t LabelBitmap(const uint8_t* b, size_t n) {
    return n < 11 ? 0 : 13 + (Word(b + 7) + 7) / 8 * Word(b + 9);
}

// A row, its name made of its mnemonic and title as the log shows it.
CommandSpec Row(CommandId id, CommandFamily family, const char* mnemonic, const char* title,
                std::initializer_list<uint8_t> prefix, CommandLength length,
                CommandMeaning meaning) {
    CommandSpec spec{id, family, mnemonic, title, {}, uint8_t(prefix.size()), length, meaning, ""};
    std::copy(prefix.begin(), prefix.end(), spec.prefix);
    const std::string named = *mnemonic != '\0' ? std::string(mnemonic) + " " + title : title;
    spec.name = id == CommandId::Unknown ? "unknown " + named + ", skipped" : named;
    return spec;
}

}  // namespace

const std::vector<CommandSpec>& PrinterCommands() {
    using C = CommandId;
    using F = CommandFamily;
    namespace M = CommandMeanings;
    static const std::vector<CommandSpec> commands = {
        Row(C::Text, F::Text, "", "text", {}, TextRun, M::Text),
        Row(C::Unknown, F::Control, "", "control byte", {}, Fixed<1>, nullptr),
        Row(C::LineFeed, F::Control, "LF", "line feed", {0x0A}, Fixed<1>, nullptr),
        Row(C::CarriageReturn, F::Control, "CR", "carriage return", {0x0D}, Fixed<1>, nullptr),
        Row(C::Tab, F::Control, "HT", "tab", {0x09}, Fixed<1>, nullptr),
        Row(C::FormFeed, F::Control, "FF", "form feed", {0x0C}, Fixed<1>, nullptr),
        Row(C::RealTimeStatus, F::Dle, "DLE EOT", "real-time status request", {DLE, 0x04}, Fixed<3>,
            M::RealTimeStatus),
        Row(C::RealTimeRequest, F::Dle, "DLE ENQ", "real-time request", {DLE, 0x05}, Fixed<3>,
            M::RealTimeRequest),
        Row(C::Unknown, F::Dle, "DLE DC4", "command", {DLE, 0x14}, Fixed<5>, nullptr),
        Row(C::Unknown, F::Dle, "DLE", "command", {DLE}, Fixed<1>, nullptr),
        Row(C::Reset, F::Esc, "ESC @", "reset", {ESC, 0x40}, Fixed<2>, nullptr),
        Row(C::FeedLines, F::Esc, "ESC d", "print and feed lines", {ESC, 0x64}, Fixed<3>,
            M::FeedLines),
        Row(C::FeedDots, F::Esc, "ESC J", "print and feed dots", {ESC, 0x4A}, Fixed<3>,
            M::FeedDots),
        Row(C::FullCut, F::Esc, "ESC i", "full cut", {ESC, 0x69}, Fixed<2>, nullptr),
        Row(C::PartialCut, F::Esc, "ESC m", "partial cut", {ESC, 0x6D}, Fixed<2>, nullptr),
        Row(C::Align, F::Esc, "ESC a", "alignment", {ESC, 0x61}, Fixed<3>, M::Align),
        Row(C::AbsolutePosition, F::Esc, "ESC $", "absolute position", {ESC, 0x24}, Fixed<4>,
            M::AbsolutePosition),
        Row(C::RelativePosition, F::Esc, "ESC \\", "relative position", {ESC, 0x5C}, Fixed<4>,
            M::RelativePosition),
        Row(C::LineHeight, F::Esc, "ESC 3", "line height", {ESC, 0x33}, Fixed<3>, M::LineHeight),
        Row(C::DefaultLineHeight, F::Esc, "ESC 2", "default line height", {ESC, 0x32}, Fixed<2>,
            M::DefaultLineHeight),
        Row(C::Bold, F::Esc, "ESC E", "bold", {ESC, 0x45}, Fixed<3>, M::Bold),
        Row(C::DoubleStrike, F::Esc, "ESC G", "double strike", {ESC, 0x47}, Fixed<3>,
            M::DoubleStrike),
        Row(C::Underline, F::Esc, "ESC -", "underline", {ESC, 0x2D}, Fixed<3>, M::Underline),
        Row(C::RightSpacing, F::Esc, "ESC SP", "right spacing", {ESC, 0x20}, Fixed<3>,
            M::RightSpacing),
        Row(C::PrintMode, F::Esc, "ESC !", "print mode", {ESC, 0x21}, Fixed<3>, M::PrintMode),
        Row(C::CodeTable, F::Esc, "ESC t", "code table", {ESC, 0x74}, Fixed<3>, M::CodeTable),
        Row(C::Drawer, F::Esc, "ESC p", "drawer kick", {ESC, 0x70}, Fixed<5>, M::Drawer),
        Row(C::Beep, F::Esc, "ESC B", "buzzer", {ESC, 0x42}, Fixed<4>, M::Beep),
        Row(C::HeatParameters, F::Esc, "ESC 7", "heating", {ESC, 0x37}, Fixed<5>,
            M::HeatParameters),
        Row(C::MultiByteEncoding, F::Esc, "ESC 9", "double-byte encoding", {ESC, 0x39}, Fixed<3>,
            M::MultiByteEncoding),
        Row(C::SelectPageMode, F::Esc, "ESC L", "page mode", {ESC, 0x4C}, Fixed<2>, nullptr),
        Row(C::SelectStandardMode, F::Esc, "ESC S", "standard mode", {ESC, 0x53}, Fixed<2>,
            nullptr),
        Row(C::PageArea, F::Esc, "ESC W", "page area", {ESC, 0x57}, Fixed<10>, M::PageArea),
        Row(C::PageDirection, F::Esc, "ESC T", "page direction", {ESC, 0x54}, Fixed<3>,
            M::PageDirection),
        Row(C::PrintPage, F::Esc, "ESC FF", "print page", {ESC, 0x0C}, Fixed<2>, nullptr),
        Row(C::BitImage, F::Esc, "ESC *", "bit image", {ESC, 0x2A}, BitImage, M::BitImage),
        Row(C::TabStops, F::Esc, "ESC D", "tab stops", {ESC, 0x44}, TerminatedAfter<2>,
            M::TabStops),
        Row(C::Italic, F::Esc, "ESC 4", "italic (vendor extra)", {ESC, 0x34}, ItalicOrHighlight,
            M::Italic),
        Row(C::ItalicOff, F::Esc, "ESC 5", "italic off (vendor extra)", {ESC, 0x35}, Fixed<2>,
            nullptr),
        Row(C::Unknown, F::Esc, "ESC (", "function", {ESC, 0x28}, ParameterCount, nullptr),
        Row(C::FontSelection, F::Esc, "ESC M", "character font", {ESC, 0x4D}, Fixed<3>,
            M::FontSelection),
        Row(C::CharacterSet, F::Esc, "ESC R", "international character set", {ESC, 0x52}, Fixed<3>,
            M::CharacterSet),
        Row(C::UpsideDown, F::Esc, "ESC {", "upside down", {ESC, 0x7B}, Fixed<3>, M::UpsideDown),
        Row(C::PeripheralDevice, F::Esc, "ESC =", "peripheral device", {ESC, 0x3D}, Fixed<3>,
            M::PeripheralDevice),
        Row(C::Rotation, F::Esc, "ESC V", "90° rotation", {ESC, 0x56}, Fixed<3>, M::Rotation),
        Row(C::PaperSensors, F::Esc, "ESC c", "paper sensors and panel", {ESC, 0x63}, Fixed<4>,
            M::PaperSensors),
        Row(C::SymbolPrint, F::Esc, "ESC Z", "2D symbol", {ESC, 0x5A}, SymbolPrint, M::SymbolPrint),
        Row(C::Unknown, F::Esc, "ESC", "command", {ESC}, Fixed<2>, nullptr),
        Row(C::MultiByteOn, F::Fs, "FS &", "double-byte mode on", {FS, 0x26}, Fixed<2>, nullptr),
        Row(C::MultiByteOff, F::Fs, "FS .", "double-byte mode off", {FS, 0x2E}, Fixed<2>, nullptr),
        Row(C::KanjiUnderline, F::Fs, "FS -", "double-byte underline", {FS, 0x2D}, Fixed<3>,
            M::Underline),
        Row(C::KanjiSpacing, F::Fs, "FS S", "double-byte spacing", {FS, 0x53}, Fixed<4>,
            M::KanjiSpacing),
        Row(C::KanjiMode, F::Fs, "FS !", "double-byte print mode", {FS, 0x21}, Fixed<3>,
            M::KanjiMode),
        Row(C::DefineUserCharacter, F::Fs, "FS 2", "define user character", {FS, 0x32}, Fixed<76>,
            M::DefineUserCharacter),
        Row(C::PrintNvImage, F::Fs, "FS p", "print stored image", {FS, 0x70}, Fixed<4>,
            M::PrintNvImage),
        Row(C::KanjiCodeSystem, F::Fs, "FS C", "double-byte code system", {FS, 0x43}, Fixed<3>,
            M::KanjiCodeSystem),
        Row(C::KanjiFont, F::Fs, "FS ( A", "double-byte character font", {FS, 0x28, 0x41},
            ParameterCount, M::KanjiFont),
        Row(C::Unknown, F::Fs, "FS (", "function", {FS, 0x28}, ParameterCount, nullptr),
        Row(C::Unknown, F::Fs, "FS", "command", {FS}, Fixed<2>, nullptr),
        Row(C::TextScale, F::Gs, "GS !", "character size", {GS, 0x21}, Fixed<3>, M::TextScale),
        Row(C::LeftMargin, F::Gs, "GS L", "left margin", {GS, 0x4C}, Fixed<4>, M::LeftMargin),
        Row(C::MotionUnit, F::Gs, "GS P", "motion units", {GS, 0x50}, Fixed<4>, M::MotionUnit),
        Row(C::PrintAreaWidth, F::Gs, "GS W", "print area width", {GS, 0x57}, Fixed<4>,
            M::PrintAreaWidth),
        Row(C::FindBlackMark, F::Gs, "GS FF", "find black mark", {GS, 0x0C}, Fixed<2>, nullptr),
        Row(C::CutWithMode, F::Gs, "GS V", "cut", {GS, 0x56}, CutWithMode, M::CutWithMode),
        Row(C::SymbolFunction, F::Gs, "GS ( k", "2D code", {GS, 0x28, 0x6B}, ParameterCount,
            M::SymbolFunction),
        Row(C::PrintResultRequest, F::Gs, "GS ( H", "print-result request", {GS, 0x28, 0x48},
            ParameterCount, M::PrintResultRequest),
        Row(C::BlackMarkPosition, F::Gs, "GS ( F", "black-mark position", {GS, 0x28, 0x46},
            ParameterCount, M::BlackMarkPosition),
        Row(C::ExtendedFunction, F::Gs, "GS (", "function", {GS, 0x28}, ParameterCount,
            M::ExtendedFunction),
        Row(C::BarcodeUnitWidth, F::Gs, "GS w", "barcode module width", {GS, 0x77}, Fixed<3>,
            M::BarcodeUnitWidth),
        Row(C::BarcodeHeight, F::Gs, "GS h", "barcode height", {GS, 0x68}, Fixed<3>,
            M::BarcodeHeight),
        Row(C::BarcodeTextPosition, F::Gs, "GS H", "barcode text position", {GS, 0x48}, Fixed<3>,
            M::BarcodeTextPosition),
        Row(C::BarcodeTextFont, F::Gs, "GS f", "barcode text font", {GS, 0x66}, Fixed<3>,
            M::BarcodeTextFont),
        Row(C::QrByVersion, F::Gs, "GS k a", "QR code by version", {GS, 0x6B, 0x61}, QrByVersion,
            M::QrByVersion),
        Row(C::Barcode, F::Gs, "GS k", "barcode", {GS, 0x6B}, Barcode, M::Barcode),
        Row(C::RuleSegments, F::Gs, "GS '", "line segments", {GS, 0x27}, RuleSegments,
            M::RuleSegments),
        Row(C::VerticalPosition, F::Gs, "GS $", "vertical position", {GS, 0x24}, Fixed<4>,
            M::VerticalPosition),
        Row(C::PaperSensorStatus, F::Gs, "GS r", "status request", {GS, 0x72}, Fixed<3>,
            M::PaperSensorStatus),
        Row(C::StandardRaster, F::Gs, "GS v 0", "raster image", {GS, 0x76}, StandardRaster,
            M::StandardRaster),
        Row(C::GraphicsBuffer, F::Gs, "GS 8 L", "graphics", {GS, 0x38}, GraphicsBuffer,
            M::GraphicsBuffer),
        Row(C::Reverse, F::Gs, "GS B", "reverse (white on black)", {GS, 0x42}, Fixed<3>,
            M::Reverse),
        Row(C::PrinterId, F::Gs, "GS I", "identity request", {GS, 0x49}, Fixed<3>, M::PrinterId),
        Row(C::PrintDensity, F::Gs, "GS |", "print density", {GS, 0x7C}, Fixed<3>, M::PrintDensity),
        Row(C::SymbolSelect, F::Gs, "GS Z", "2D symbol for ESC Z", {GS, 0x5A}, Fixed<3>,
            M::SymbolSelect),
        Row(C::AutomaticStatus, F::Gs, "GS a", "automatic status back", {GS, 0x61}, Fixed<3>,
            M::AutomaticStatus),
        Row(C::Smoothing, F::Gs, "GS b", "smoothing", {GS, 0x62}, Fixed<3>, M::Smoothing),
        Row(C::DownloadedImage, F::Gs, "GS /", "print downloaded image", {GS, 0x2F}, Fixed<3>,
            M::DownloadedImage),
        Row(C::Unknown, F::Gs, "GS", "command", {GS}, Fixed<2>, nullptr),
        Row(C::MechanismSetting, F::Us, "US ( s", "mechanism setting", {US, 0x28, 0x73},
            ParameterCount, M::MechanismSetting),
        Row(C::RunLengthRow, F::Us, "US ( P", "run-length raster row", {US, 0x28, 0x50},
            ParameterCount, M::RunLengthRow),
        Row(C::JbigBand, F::Us, "US ( J", "JBIG raster band", {US, 0x28, 0x4A}, ParameterCount,
            M::JbigBand),
        Row(C::Rectangle, F::Us, "US ( R", "rectangle", {US, 0x28, 0x52}, ParameterCount,
            M::Rectangle),
        Row(C::LabelMode, F::Us, "US ( L", "label mode", {US, 0x28, 0x4C}, ParameterCount,
            M::LabelMode),
        Row(C::IdentityRequest, F::Us, "US ( I", "identity check", {US, 0x28, 0x49}, ParameterCount,
            M::IdentityRequest),
        Row(C::Unknown, F::Us, "US (", "function", {US, 0x28}, ParameterCount, nullptr),
        Row(C::DoubleQr, F::Us, "US Q", "two QR codes", {US, 0x51}, DoubleQr, M::DoubleQr),
        Row(C::BlackMarkMode, F::Us, "US ESC", "black-mark paper", {US, ESC, US, 0x80}, Fixed<8>,
            M::BlackMarkMode),
        Row(C::BlackMarkFindLength, F::Us, "US ESC", "black-mark search length",
            {US, ESC, US, 0x81}, Fixed<9>, M::BlackMarkFindLength),
        Row(C::Unknown, F::Us, "US ESC", "command", {US, ESC}, Fixed<4>, nullptr),
        Row(C::CalibrateLabel, F::Us, "US c", "calibrate label", {US, 0x63}, Fixed<2>, nullptr),
        Row(C::Unknown, F::Us, "US", "command", {US}, Fixed<2>, nullptr),
        Row(C::LabelPageBegin, F::Sub, "SUB [", "label page begin", {SUB, 0x5B}, Fixed<12>,
            M::LabelPageBegin),
        Row(C::LabelPageEnd, F::Sub, "SUB ]", "label page end", {SUB, 0x5D}, Fixed<3>, nullptr),
        Row(C::LabelPagePrint, F::Sub, "SUB O", "label page print", {SUB, 0x4F}, Fixed<4>,
            M::LabelPagePrint),
        Row(C::LabelText, F::Sub, "SUB T", "label text", {SUB, 0x54}, TerminatedAfter<11>,
            M::LabelText),
        Row(C::LabelBarcode, F::Sub, "SUB 0", "label barcode", {SUB, 0x30}, TerminatedAfter<11>,
            M::LabelBarcode),
        Row(C::LabelBitmap, F::Sub, "SUB !", "label bitmap", {SUB, 0x21}, LabelBitmap,
            M::LabelBitmap),
        Row(C::LabelFeed, F::Sub, "SUB FF", "feed label", {SUB, 0x0C}, Fixed<3>, nullptr),
        Row(C::Unknown, F::Sub, "SUB", "command", {SUB}, Fixed<2>, nullptr),
        Row(C::SelfTest, F::Dc2, "DC2 T", "self-test page", {DC2, 0x54}, Fixed<2>, nullptr),
        Row(C::Unknown, F::Dc2, "DC2", "command", {DC2}, Fixed<1>, nullptr),
    };
    return commands;
}
