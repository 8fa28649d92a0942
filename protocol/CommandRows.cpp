// The command set: every command, described once.
#include <algorithm>
#include <array>

#include "CommandFields.h"
#include "CommandMeanings.h"
#include "CommandPrefixes.h"
#include "CommandSet.h"

using namespace CommandLengths;

namespace {

// Widens the field to 64 bits so that sums and products in the length functions are computed
// without overflow: 65535 * 65535 would not fit a signed 32-bit int. It has no bounds check of its
// own, so each caller first makes sure that both bytes of the word have arrived.
uint64_t Word(const uint8_t* p) {
    return uint64_t(CommandFields::Word(p));
}

// A run of printable bytes, as far as they go.
uint64_t TextRun(const uint8_t* b, size_t n) {
    // Starts at 1 because MeasureCommand comes here only for a first byte of 0x20 or above, the
    // same limit the loop applies to the bytes after it. It also keeps the result above 0, which
    // ParseAvailable would read as "wait for more bytes".
    size_t run = 1;
    while (run < n && b[run] >= 0x20) ++run;
    // The run may end at the last available byte, and it is still reported at once instead of
    // being held. Text split between two Feed calls therefore comes out as two Text commands, so a
    // handler must not take one command for one whole line or word.
    return run;
}

// ESC 4 [n]: italic in the encoders that give it a parameter (0 or 1), highlight without one in
// the others.
uint64_t ItalicOrHighlight(const uint8_t* b, size_t n) {
    // The third byte decides between the two forms, so an ESC 4 at the very end of the input is
    // held until one more byte comes. If the stream ends there, Finish reports it as CutShort.
    if (n < 3) return 0;
    // This byte is only looked at. In the form without a parameter it belongs to the next command.
    const uint8_t next = b[2];
    // Both the binary values and the digits count as a parameter. ESC 4 '1' gives 3, while ESC 4
    // 'A' gives 2 and leaves 'A' to be measured next as text. A '0' or '1' directly after ESC 4 is
    // thus always taken as the parameter, never as text.
    return next == 0 || next == 1 || next == '0' || next == '1' ? 3 : 2;
}

// ESC * m nL nH: 8-dot modes (m < 32) one byte a column, 24-dot modes three.
uint64_t BitImage(const uint8_t* b, size_t n) {
    // Five header bytes, then the columns. With m = 33 and a column count of 384 the length is 5 +
    // 384 * 3 = 1157; with m = 1 it is 5 + 384 = 389. The count sits in bytes 3 and 4, hence the
    // wait for five bytes.
    return n < 5 ? 0 : 5 + Word(b + 3) * (b[2] >= 32 ? 3 : 1);
}

// GS V m [n]: the feeding forms (m from 'A') carry the feed.
uint64_t CutWithMode(const uint8_t* b, size_t n) {
    // Only m has to be present, not the feed byte. For m = 66 with three bytes available the
    // result is 4, more than is there, so the parser holds the command already knowing its length.
    // A result of 0 would instead mean that the length is still unknown.
    return n < 3 ? 0 : b[2] >= 0x41 ? 4 : 3;
}

// GS k m: types 0-6 end with a NUL, the others count their data in one byte.
uint64_t Barcode(const uint8_t* b, size_t n) {
    // The type byte selects one of two layouts, so nothing can be measured before it arrives.
    if (n < 3) return 0;
    // The data starts at byte 3 and the NUL is part of the command: type 4 with "ABC" has its NUL
    // at index 6 and measures 7. Without a NUL the result stays 0 until kMaxTerminatedBytes of
    // data have come, and the command is then cut at that point.
    if (b[2] <= 6) return Terminated(b, n, 3);
    // The count is byte 3, so this layout needs one byte more than the other before it can be
    // measured. Type 73 with a count of 10 gives 14, and the largest possible length is 4 + 255 =
    // 259. Type 'a' does not get here when the longer QrByVersion prefix matches, since longer
    // prefixes are tried first.
    return n < 4 ? 0 : 4u + b[3];
}

// GS k 'a' version level nL nH data.
uint64_t QrByVersion(const uint8_t* b, size_t n) {
    // Version and level are bytes 3 and 4, so the count is at 5 and 6 and the data begins at 7. A
    // count of 20 gives 27.
    return n < 7 ? 0 : 7 + Word(b + 5);
}

// ESC Z m n k dL dH d1...dn: the symbol's data counted in a word after its three settings.
uint64_t SymbolPrint(const uint8_t* b, size_t n) {
    // The three settings fill bytes 2 to 4, which puts the count at 5 and 6. A count of 0 is a
    // complete command of 7 bytes.
    return n < 7 ? 0 : 7 + Word(b + 5);
}

// GS ' count, then count start and end words.
uint64_t RuleSegments(const uint8_t* b, size_t n) {
    // Each segment takes two words, that is four bytes: a count of 2 gives 3 + 8 = 11. A count of
    // 0 leaves just the three header bytes.
    return n < 3 ? 0 : 3 + 4u * b[2];
}

// GS v 0 m xL xH yL yH: bytes a row times rows.
uint64_t StandardRaster(const uint8_t* b, size_t n) {
    // The width is already in bytes, so it isn't divided by 8 as in LabelBitmap: 48 bytes a row
    // and 100 rows give 8 + 4800 = 4808. The fields allow more than 4 billion bytes; anything
    // above kMaxCommandBytes is reported as Oversize and skipped, which relies on this length
    // being exact.
    return n < 8 ? 0 : 8 + Word(b + 4) * Word(b + 6);
}

// GS 8 L p1 p2 p3 p4: a 32-bit parameter count.
uint64_t GraphicsBuffer(const uint8_t* b, size_t n) {
    // The low word comes first and the shift binds tighter than the |. With a low word of 16 and a
    // high word of 1 the count is 65552 and the length 65559. The sum can pass 32 bits, so it has
    // to stay in uint64_t.
    return n < 7 ? 0 : 7 + (Word(b + 3) | Word(b + 5) << 16);
}

// US Q count size, then per code x(2) length(2) level version data, the words high byte first.
uint64_t DoubleQr(const uint8_t* b, size_t n) {
    // Byte 2 holds the number of codes and byte 3 the size, so the first code starts at offset 4.
    if (n < 4) return 0;
    // Offset of the code being measured, and after the loop the length of the whole command.
    uint64_t at = 4;
    // The codes vary in length, so the start of each is known only from the one before it. Until
    // the header of the last code has arrived the result is 0 and the walk starts over when more
    // bytes come. Even 255 codes of the greatest length make 16712959 bytes, below
    // kMaxCommandBytes, so what is held meanwhile stays within that bound.
    for (int code = 0; code < b[2]; ++code) {
        // Must come before the reads below: after a long code, `at` may already lie beyond the
        // available bytes.
        if (n < at + 6) return 0;
        // The length is put together by hand because its high byte comes first, unlike the words
        // read through Word. For two codes with 10 and 20 bytes of data, `at` goes from 4 to 20
        // and then to 46.
        at += 6 + (uint64_t(b[at + 2]) << 8 | b[at + 3]);
    }
    // May be greater than n when the data of the last code is still on its way, which tells the
    // parser how much to gather. A count of 0 skips the loop and gives 4.
    return at;
}

// SUB ! x y width height ...: a bitmap of whole bytes a row.
uint64_t LabelBitmap(const uint8_t* b, size_t n) {
    // The width is in dots and is rounded up to whole bytes: 100 dots take (100 + 7) / 8 = 13
    // bytes, so 50 rows give 13 + 650 = 663. The header has 13 bytes, but its last two don't
    // affect the length, so 11 are enough to measure it.
    return n < 11 ? 0 : 13 + (Word(b + 7) + 7) / 8 * Word(b + 9);
}

// A row, its name made of its mnemonic and title as the log shows it.
template <size_t N>
CommandSpec Row(CommandId id, CommandFamily family, const char* mnemonic, const char* title,
                const std::array<uint8_t, N>& prefix, CommandLength length,
                CommandMeaning meaning) {
    // Checked at compile time for each row, because the copy below has no limit but N.
    static_assert(N <= sizeof(CommandSpec::prefix), "a prefix longer than a row holds");
    // The prefix length is stored apart, since MeasureCommand compares just that many bytes. A
    // length of 0 marks the two rows that CommandIndex keeps aside for text and control bytes.
    CommandSpec spec{id, family, mnemonic, title, {}, uint8_t(N), length, meaning, ""};
    std::copy(prefix.begin(), prefix.end(), spec.prefix);
    // "ESC E" and "bold" become "ESC E bold"; a row with an empty mnemonic keeps its title alone,
    // without a leading space.
    const std::string named = *mnemonic != '\0' ? std::string(mnemonic) + " " + title : title;
    // The row for "ESC (" becomes "unknown ESC ( function, skipped". Several rows share the
    // Unknown id, and CommandName returns the name of the first one it finds, so per-row names
    // must be read from the spec itself.
    spec.name = id == CommandId::Unknown ? "unknown " + named + ", skipped" : named;
    return spec;
}

}  // namespace

// Builds the table on the first call and returns the same vector from then on. CommandIndex, and
// through it each measured command, keeps pointers to these rows, and CommandName hands out
// pointers into their names, so the vector must stay unchanged once built.
const std::vector<CommandSpec>& PrinterCommands() {
    using C = CommandId;
    using F = CommandFamily;
    namespace M = CommandMeanings;
    // Rows with prefixes of different lengths may stand in any order, because CommandIndex sorts
    // them longest first: "GS ( k" is tried before "GS (", and that before "GS". For equal
    // prefixes the earlier row wins. The short Unknown rows catch what no longer prefix matches.
    // The text and control byte rows at the top must both exist, as MeasureCommand falls back on
    // them without a null check. A new row with a longer prefix also makes the parser wait while
    // the bytes so far agree with it.
    static const std::vector<CommandSpec> commands = {
        Row(C::Text, F::Text, "", "text", Prefix::kNone, TextRun, M::Text),
        Row(C::Unknown, F::Control, "", "control byte", Prefix::kNone, Fixed<1>, nullptr),
        Row(C::LineFeed, F::Control, "LF", "line feed", Prefix::kLineFeed, Fixed<1>, nullptr),
        Row(C::CarriageReturn, F::Control, "CR", "carriage return", Prefix::kCarriageReturn,
            Fixed<1>, nullptr),
        Row(C::Tab, F::Control, "HT", "tab", Prefix::kTab, Fixed<1>, nullptr),
        Row(C::FormFeed, F::Control, "FF", "form feed", Prefix::kFormFeed, Fixed<1>, nullptr),
        Row(C::RealTimeStatus, F::Dle, "DLE EOT", "real-time status request",
            Prefix::kRealTimeStatus, Fixed<3>, M::RealTimeStatus),
        Row(C::RealTimeRequest, F::Dle, "DLE ENQ", "real-time request", Prefix::kRealTimeRequest,
            Fixed<3>, M::RealTimeRequest),
        Row(C::Unknown, F::Dle, "DLE DC4", "command", Prefix::kDleDc4, Fixed<5>, nullptr),
        Row(C::Unknown, F::Dle, "DLE", "command", Prefix::kDle, Fixed<1>, nullptr),
        Row(C::Reset, F::Esc, "ESC @", "reset", Prefix::kReset, Fixed<2>, nullptr),
        Row(C::FeedLines, F::Esc, "ESC d", "print and feed lines", Prefix::kFeedLines, Fixed<3>,
            M::FeedLines),
        Row(C::FeedDots, F::Esc, "ESC J", "print and feed dots", Prefix::kFeedDots, Fixed<3>,
            M::FeedDots),
        Row(C::FullCut, F::Esc, "ESC i", "full cut", Prefix::kFullCut, Fixed<2>, nullptr),
        Row(C::PartialCut, F::Esc, "ESC m", "partial cut", Prefix::kPartialCut, Fixed<2>, nullptr),
        Row(C::Align, F::Esc, "ESC a", "alignment", Prefix::kAlign, Fixed<3>, M::Align),
        Row(C::AbsolutePosition, F::Esc, "ESC $", "absolute position", Prefix::kAbsolutePosition,
            Fixed<4>, M::AbsolutePosition),
        Row(C::RelativePosition, F::Esc, "ESC \\", "relative position", Prefix::kRelativePosition,
            Fixed<4>, M::RelativePosition),
        Row(C::LineHeight, F::Esc, "ESC 3", "line height", Prefix::kLineHeight, Fixed<3>,
            M::LineHeight),
        Row(C::DefaultLineHeight, F::Esc, "ESC 2", "default line height",
            Prefix::kDefaultLineHeight, Fixed<2>, M::DefaultLineHeight),
        Row(C::Bold, F::Esc, "ESC E", "bold", Prefix::kBold, Fixed<3>, M::Bold),
        Row(C::DoubleStrike, F::Esc, "ESC G", "double strike", Prefix::kDoubleStrike, Fixed<3>,
            M::DoubleStrike),
        Row(C::Underline, F::Esc, "ESC -", "underline", Prefix::kUnderline, Fixed<3>, M::Underline),
        Row(C::RightSpacing, F::Esc, "ESC SP", "right spacing", Prefix::kRightSpacing, Fixed<3>,
            M::RightSpacing),
        Row(C::PrintMode, F::Esc, "ESC !", "print mode", Prefix::kPrintMode, Fixed<3>,
            M::PrintMode),
        Row(C::CodeTable, F::Esc, "ESC t", "code table", Prefix::kCodeTable, Fixed<3>,
            M::CodeTable),
        Row(C::Drawer, F::Esc, "ESC p", "drawer kick", Prefix::kDrawer, Fixed<5>, M::Drawer),
        Row(C::Beep, F::Esc, "ESC B", "buzzer", Prefix::kBeep, Fixed<4>, M::Beep),
        Row(C::HeatParameters, F::Esc, "ESC 7", "heating", Prefix::kHeatParameters, Fixed<5>,
            M::HeatParameters),
        Row(C::MultiByteEncoding, F::Esc, "ESC 9", "double-byte encoding",
            Prefix::kMultiByteEncoding, Fixed<3>, M::MultiByteEncoding),
        Row(C::SelectPageMode, F::Esc, "ESC L", "page mode", Prefix::kSelectPageMode, Fixed<2>,
            nullptr),
        Row(C::SelectStandardMode, F::Esc, "ESC S", "standard mode", Prefix::kSelectStandardMode,
            Fixed<2>, nullptr),
        Row(C::PageArea, F::Esc, "ESC W", "page area", Prefix::kPageArea, Fixed<10>, M::PageArea),
        Row(C::PageDirection, F::Esc, "ESC T", "page direction", Prefix::kPageDirection, Fixed<3>,
            M::PageDirection),
        Row(C::PrintPage, F::Esc, "ESC FF", "print page", Prefix::kPrintPage, Fixed<2>, nullptr),
        Row(C::BitImage, F::Esc, "ESC *", "bit image", Prefix::kBitImage, BitImage, M::BitImage),
        Row(C::TabStops, F::Esc, "ESC D", "tab stops", Prefix::kTabStops, TerminatedAfter<2>,
            M::TabStops),
        Row(C::Italic, F::Esc, "ESC 4", "italic (vendor extra)", Prefix::kItalic, ItalicOrHighlight,
            M::Italic),
        Row(C::ItalicOff, F::Esc, "ESC 5", "italic off (vendor extra)", Prefix::kItalicOff,
            Fixed<2>, nullptr),
        Row(C::Unknown, F::Esc, "ESC (", "function", Prefix::kEscFunction, ParameterCount, nullptr),
        Row(C::FontSelection, F::Esc, "ESC M", "character font", Prefix::kFontSelection, Fixed<3>,
            M::FontSelection),
        Row(C::CharacterSet, F::Esc, "ESC R", "international character set", Prefix::kCharacterSet,
            Fixed<3>, M::CharacterSet),
        Row(C::UpsideDown, F::Esc, "ESC {", "upside down", Prefix::kUpsideDown, Fixed<3>,
            M::UpsideDown),
        Row(C::PeripheralDevice, F::Esc, "ESC =", "peripheral device", Prefix::kPeripheralDevice,
            Fixed<3>, M::PeripheralDevice),
        Row(C::Rotation, F::Esc, "ESC V", "90° rotation", Prefix::kRotation, Fixed<3>, M::Rotation),
        Row(C::PaperSensors, F::Esc, "ESC c", "paper sensors and panel", Prefix::kPaperSensors,
            Fixed<4>, M::PaperSensors),
        Row(C::SymbolPrint, F::Esc, "ESC Z", "2D symbol", Prefix::kSymbolPrint, SymbolPrint,
            M::SymbolPrint),
        Row(C::Unknown, F::Esc, "ESC", "command", Prefix::kEsc, Fixed<2>, nullptr),
        Row(C::MultiByteOn, F::Fs, "FS &", "double-byte mode on", Prefix::kMultiByteOn, Fixed<2>,
            nullptr),
        Row(C::MultiByteOff, F::Fs, "FS .", "double-byte mode off", Prefix::kMultiByteOff, Fixed<2>,
            nullptr),
        Row(C::KanjiUnderline, F::Fs, "FS -", "double-byte underline", Prefix::kKanjiUnderline,
            Fixed<3>, M::Underline),
        Row(C::KanjiSpacing, F::Fs, "FS S", "double-byte spacing", Prefix::kKanjiSpacing, Fixed<4>,
            M::KanjiSpacing),
        Row(C::KanjiMode, F::Fs, "FS !", "double-byte print mode", Prefix::kKanjiMode, Fixed<3>,
            M::KanjiMode),
        Row(C::DefineUserCharacter, F::Fs, "FS 2", "define user character",
            Prefix::kDefineUserCharacter, Fixed<76>, M::DefineUserCharacter),
        Row(C::PrintNvImage, F::Fs, "FS p", "print stored image", Prefix::kPrintNvImage, Fixed<4>,
            M::PrintNvImage),
        Row(C::KanjiCodeSystem, F::Fs, "FS C", "double-byte code system", Prefix::kKanjiCodeSystem,
            Fixed<3>, M::KanjiCodeSystem),
        Row(C::KanjiFont, F::Fs, "FS ( A", "double-byte character font", Prefix::kKanjiFont,
            ParameterCount, M::KanjiFont),
        Row(C::Unknown, F::Fs, "FS (", "function", Prefix::kFsFunction, ParameterCount, nullptr),
        Row(C::Unknown, F::Fs, "FS", "command", Prefix::kFs, Fixed<2>, nullptr),
        Row(C::TextScale, F::Gs, "GS !", "character size", Prefix::kTextScale, Fixed<3>,
            M::TextScale),
        Row(C::LeftMargin, F::Gs, "GS L", "left margin", Prefix::kLeftMargin, Fixed<4>,
            M::LeftMargin),
        Row(C::MotionUnit, F::Gs, "GS P", "motion units", Prefix::kMotionUnit, Fixed<4>,
            M::MotionUnit),
        Row(C::PrintAreaWidth, F::Gs, "GS W", "print area width", Prefix::kPrintAreaWidth, Fixed<4>,
            M::PrintAreaWidth),
        Row(C::FindBlackMark, F::Gs, "GS FF", "find black mark", Prefix::kFindBlackMark, Fixed<2>,
            nullptr),
        Row(C::CutWithMode, F::Gs, "GS V", "cut", Prefix::kCutWithMode, CutWithMode,
            M::CutWithMode),
        Row(C::SymbolFunction, F::Gs, "GS ( k", "2D code", Prefix::kSymbolFunction, ParameterCount,
            M::SymbolFunction),
        Row(C::PrintResultRequest, F::Gs, "GS ( H", "print-result request",
            Prefix::kPrintResultRequest, ParameterCount, M::PrintResultRequest),
        Row(C::BlackMarkPosition, F::Gs, "GS ( F", "black-mark position",
            Prefix::kBlackMarkPosition, ParameterCount, M::BlackMarkPosition),
        Row(C::ExtendedFunction, F::Gs, "GS (", "function", Prefix::kExtendedFunction,
            ParameterCount, M::ExtendedFunction),
        Row(C::BarcodeUnitWidth, F::Gs, "GS w", "barcode module width", Prefix::kBarcodeUnitWidth,
            Fixed<3>, M::BarcodeUnitWidth),
        Row(C::BarcodeHeight, F::Gs, "GS h", "barcode height", Prefix::kBarcodeHeight, Fixed<3>,
            M::BarcodeHeight),
        Row(C::BarcodeTextPosition, F::Gs, "GS H", "barcode text position",
            Prefix::kBarcodeTextPosition, Fixed<3>, M::BarcodeTextPosition),
        Row(C::BarcodeTextFont, F::Gs, "GS f", "barcode text font", Prefix::kBarcodeTextFont,
            Fixed<3>, M::BarcodeTextFont),
        Row(C::QrByVersion, F::Gs, "GS k a", "QR code by version", Prefix::kQrByVersion,
            QrByVersion, M::QrByVersion),
        Row(C::Barcode, F::Gs, "GS k", "barcode", Prefix::kBarcode, Barcode, M::Barcode),
        Row(C::RuleSegments, F::Gs, "GS '", "line segments", Prefix::kRuleSegments, RuleSegments,
            M::RuleSegments),
        Row(C::VerticalPosition, F::Gs, "GS $", "vertical position", Prefix::kVerticalPosition,
            Fixed<4>, M::VerticalPosition),
        Row(C::PaperSensorStatus, F::Gs, "GS r", "status request", Prefix::kPaperSensorStatus,
            Fixed<3>, M::PaperSensorStatus),
        Row(C::StandardRaster, F::Gs, "GS v 0", "raster image", Prefix::kStandardRaster,
            StandardRaster, M::StandardRaster),
        Row(C::GraphicsBuffer, F::Gs, "GS 8 L", "graphics", Prefix::kGraphicsBuffer, GraphicsBuffer,
            M::GraphicsBuffer),
        Row(C::Reverse, F::Gs, "GS B", "reverse (white on black)", Prefix::kReverse, Fixed<3>,
            M::Reverse),
        Row(C::PrinterId, F::Gs, "GS I", "identity request", Prefix::kPrinterId, Fixed<3>,
            M::PrinterId),
        Row(C::PrintDensity, F::Gs, "GS |", "print density", Prefix::kPrintDensity, Fixed<3>,
            M::PrintDensity),
        Row(C::SymbolSelect, F::Gs, "GS Z", "2D symbol for ESC Z", Prefix::kSymbolSelect, Fixed<3>,
            M::SymbolSelect),
        Row(C::AutomaticStatus, F::Gs, "GS a", "automatic status back", Prefix::kAutomaticStatus,
            Fixed<3>, M::AutomaticStatus),
        Row(C::Smoothing, F::Gs, "GS b", "smoothing", Prefix::kSmoothing, Fixed<3>, M::Smoothing),
        Row(C::DownloadedImage, F::Gs, "GS /", "print downloaded image", Prefix::kDownloadedImage,
            Fixed<3>, M::DownloadedImage),
        Row(C::Unknown, F::Gs, "GS", "command", Prefix::kGs, Fixed<2>, nullptr),
        Row(C::MechanismSetting, F::Us, "US ( s", "mechanism setting", Prefix::kMechanismSetting,
            ParameterCount, M::MechanismSetting),
        Row(C::RunLengthRow, F::Us, "US ( P", "run-length raster row", Prefix::kRunLengthRow,
            ParameterCount, M::RunLengthRow),
        Row(C::JbigBand, F::Us, "US ( J", "JBIG raster band", Prefix::kJbigBand, ParameterCount,
            M::JbigBand),
        Row(C::Rectangle, F::Us, "US ( R", "rectangle", Prefix::kRectangle, ParameterCount,
            M::Rectangle),
        Row(C::LabelMode, F::Us, "US ( L", "label mode", Prefix::kLabelMode, ParameterCount,
            M::LabelMode),
        Row(C::IdentityRequest, F::Us, "US ( I", "identity check", Prefix::kIdentityRequest,
            ParameterCount, M::IdentityRequest),
        Row(C::Unknown, F::Us, "US (", "function", Prefix::kUsFunction, ParameterCount, nullptr),
        Row(C::DoubleQr, F::Us, "US Q", "two QR codes", Prefix::kDoubleQr, DoubleQr, M::DoubleQr),
        Row(C::BlackMarkMode, F::Us, "US ESC", "black-mark paper", Prefix::kBlackMarkMode, Fixed<8>,
            M::BlackMarkMode),
        Row(C::BlackMarkFindLength, F::Us, "US ESC", "black-mark search length",
            Prefix::kBlackMarkFindLength, Fixed<9>, M::BlackMarkFindLength),
        Row(C::Unknown, F::Us, "US ESC", "command", Prefix::kUsEsc, Fixed<4>, nullptr),
        Row(C::CalibrateLabel, F::Us, "US c", "calibrate label", Prefix::kCalibrateLabel, Fixed<2>,
            nullptr),
        Row(C::Unknown, F::Us, "US", "command", Prefix::kUs, Fixed<2>, nullptr),
        Row(C::LabelPageBegin, F::Sub, "SUB [", "label page begin", Prefix::kLabelPageBegin,
            Fixed<12>, M::LabelPageBegin),
        Row(C::LabelPageEnd, F::Sub, "SUB ]", "label page end", Prefix::kLabelPageEnd, Fixed<3>,
            nullptr),
        Row(C::LabelPagePrint, F::Sub, "SUB O", "label page print", Prefix::kLabelPagePrint,
            Fixed<4>, M::LabelPagePrint),
        Row(C::LabelText, F::Sub, "SUB T", "label text", Prefix::kLabelText, TerminatedAfter<11>,
            M::LabelText),
        Row(C::LabelBarcode, F::Sub, "SUB 0", "label barcode", Prefix::kLabelBarcode,
            TerminatedAfter<11>, M::LabelBarcode),
        Row(C::LabelBitmap, F::Sub, "SUB !", "label bitmap", Prefix::kLabelBitmap, LabelBitmap,
            M::LabelBitmap),
        Row(C::LabelFeed, F::Sub, "SUB FF", "feed label", Prefix::kLabelFeed, Fixed<3>, nullptr),
        Row(C::Unknown, F::Sub, "SUB", "command", Prefix::kSub, Fixed<2>, nullptr),
        Row(C::SelfTest, F::Dc2, "DC2 T", "self-test page", Prefix::kSelfTest, Fixed<2>, nullptr),
        Row(C::Unknown, F::Dc2, "DC2", "command", Prefix::kDc2, Fixed<1>, nullptr),
    };
    return commands;
}
