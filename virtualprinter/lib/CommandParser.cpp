/*
 * Cuts the printer's byte stream into commands and hands them to the handler with their place in
 * the stream. MeasureCommand picks a family by the first byte, and the family's helper reads just
 * enough of the header to name the command and work out its full length, where 0 means that more
 * bytes are needed. Feed passes data to ParseAvailable, which reports complete commands in order.
 * An unfinished tail waits in pending_ for the next Feed, while skipping_ counts what is still to
 * be dropped of a command too large to hold. Finish, called after the last Feed, reports a
 * leftover tail.
 */
#include "CommandParser.h"

#include <algorithm>
#include <cstring>

namespace {

// The lead bytes that open a command family; MeasureCommand switches on them.
constexpr uint8_t DLE = 0x10, ESC = 0x1B, FS = 0x1C, GS = 0x1D, US = 0x1F, SUB = 0x1A;

// Low byte first: 2C 01 gives 300. The caller must have checked that both bytes are there. The
// 64-bit result lets two such fields be multiplied without overflow.
uint64_t Word(const uint8_t* p) {
    return uint64_t(p[0]) | uint64_t(p[1]) << 8;
}

// A command of `header` bytes followed by a NUL-terminated text.
CommandMeasure Terminated(CommandId id, const uint8_t* bytes, size_t available, size_t header) {
    if (available < header) return {id, 0};
    // The search stops at the size cap, so a text whose NUL never comes cannot keep the parser
    // waiting without end.
    const size_t limit = std::min(available, header + CommandParser::kMaxTerminatedBytes);
    const void* nul = std::memchr(bytes + header, 0, limit - header);
    // The length takes in the NUL itself: with a 3-byte header and the text "12", the NUL is at
    // index 5 and the command is 6 bytes long.
    if (nul) return {id, uint64_t(static_cast<const uint8_t*>(nul) - bytes) + 1};
    // Without a NUL, a text that has reached the cap is ended there and what follows is parsed as
    // new commands; a shorter one asks for more bytes.
    return {id, limit == header + CommandParser::kMaxTerminatedBytes ? limit : 0};
}

// "prefix 28 fn pL pH" families: five header bytes, then p parameter bytes.
CommandMeasure WithParameterCount(CommandId id, size_t available, const uint8_t* bytes) {
    if (available < 5) return {id, 0};
    // The count is low byte first and leaves out the header: GS ( k with 04 00 is 5 + 4 = 9 bytes
    // long. The result may exceed `available`, which ParseAvailable checks.
    return {id, 5 + Word(bytes + 3)};
}

// The length is known from the first bytes alone and may be more than has arrived. ParseAvailable
// then waits, so the callers need not check for the parameters.
CommandMeasure Fixed(CommandId id, uint64_t length) {
    return {id, length};
}

CommandMeasure MeasureDle(const uint8_t* b, size_t n) {
    if (n < 2) return {CommandId::Unknown, 0};
    if (b[1] == 0x04) return Fixed(CommandId::RealTimeStatus, 3);
    if (b[1] == 0x05) return Fixed(CommandId::RealTimeRequest, 3);
    if (b[1] == 0x14) return Fixed(CommandId::Unknown, 5);
    // Only the DLE is dropped here; the byte after it is measured again as the start of a command,
    // so an ESC straight after a stray DLE still works.
    return Fixed(CommandId::Unknown, 1);
}

CommandMeasure MeasureBitImage(const uint8_t* b, size_t n) {
    if (n < 5) return {CommandId::BitImage, 0};
    const uint64_t columns = Word(b + 3);
    // Modes from 32 up carry three bytes a column, the others one. ESC * 33 with 300 columns is 5
    // + 900 = 905 bytes.
    return {CommandId::BitImage, 5 + columns * (b[2] >= 32 ? 3 : 1)};
}

CommandMeasure MeasureEsc(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 2) return {C::Unknown, 0};
    switch (b[1]) {
        case 0x40:
            return Fixed(C::Reset, 2);
        case 0x64:
            return Fixed(C::FeedLines, 3);
        case 0x4A:
            return Fixed(C::FeedDots, 3);
        case 0x69:
            return Fixed(C::FullCut, 2);
        case 0x6D:
            return Fixed(C::PartialCut, 2);
        case 0x61:
            return Fixed(C::Align, 3);
        case 0x24:
            return Fixed(C::AbsolutePosition, 4);
        case 0x5C:
            return Fixed(C::RelativePosition, 4);
        case 0x33:
            return Fixed(C::LineHeight, 3);
        case 0x32:
            return Fixed(C::DefaultLineHeight, 2);
        case 0x45:
            return Fixed(C::Bold, 3);
        case 0x47:
            return Fixed(C::DoubleStrike, 3);
        case 0x2D:
            return Fixed(C::Underline, 3);
        case 0x20:
            return Fixed(C::RightSpacing, 3);
        case 0x21:
            return Fixed(C::PrintMode, 3);
        case 0x74:
            return Fixed(C::CodeTable, 3);
        case 0x70:
            return Fixed(C::Drawer, 5);
        case 0x42:
            return Fixed(C::Beep, 4);
        case 0x37:
            return Fixed(C::HeatParameters, 5);
        case 0x39:
            return Fixed(C::MultiByteEncoding, 3);
        case 0x4C:
            return Fixed(C::SelectPageMode, 2);
        case 0x53:
            return Fixed(C::SelectStandardMode, 2);
        case 0x57:
            return Fixed(C::PageArea, 10);
        case 0x54:
            return Fixed(C::PageDirection, 3);
        case 0x0C:
            return Fixed(C::PrintPage, 2);
        case 0x2A:
            return MeasureBitImage(b, n);
        case 0x28:
            return WithParameterCount(C::Unknown, n, b);
        // Reported as unknown, but with their parameter counted. Without these cases the parameter
        // would be parsed as a new command: the 0x41 in ESC R 0x41 would come out as the text "A".
        case 0x4D:
        case 0x52:
        case 0x7B:
        case 0x3D:
        case 0x56:
        case 0x63:
            return Fixed(C::Unknown, 3);
        // An unlisted command is taken to have no parameters, so one that has some needs a case of
        // its own above, even if nothing acts on it.
        default:
            return Fixed(C::Unknown, 2);
    }
}

CommandMeasure MeasureFs(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 2) return {C::Unknown, 0};
    switch (b[1]) {
        case 0x26:
            return Fixed(C::MultiByteOn, 2);
        case 0x2E:
            return Fixed(C::MultiByteOff, 2);
        case 0x2D:
            return Fixed(C::KanjiUnderline, 3);
        case 0x53:
            return Fixed(C::KanjiSpacing, 4);
        case 0x21:
            return Fixed(C::KanjiMode, 3);
        case 0x32:
            return Fixed(C::DefineUserCharacter, 76);
        case 0x70:
            return Fixed(C::PrintNvImage, 4);
        case 0x28:
            return WithParameterCount(C::Unknown, n, b);
        default:
            return Fixed(C::Unknown, 2);
    }
}

CommandMeasure MeasureGsBarcode(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 3) return {C::Barcode, 0};
    const uint8_t m = b[2];
    // The older form has no length byte and ends with a NUL, so its data cannot contain one.
    if (m <= 6) return Terminated(C::Barcode, b, n, 3);
    // This must come before the general form below, which would read the fourth byte as the data
    // length. Here the length is a 16-bit field after three parameters.
    if (m == 0x61)
        return n < 7 ? CommandMeasure{C::QrByVersion, 0}
                     : CommandMeasure{C::QrByVersion, 7 + Word(b + 5)};
    // The fourth byte counts the data: a count of 10 makes a command of 14 bytes.
    return n < 4 ? CommandMeasure{C::Barcode, 0} : CommandMeasure{C::Barcode, 4u + b[3]};
}

// The third byte decides only the name. All functions share one length rule, so an unlisted one is
// still passed over whole, with its parameters.
CommandMeasure MeasureGsParenthesis(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 3) return {C::Unknown, 0};
    switch (b[2]) {
        case 0x6B:
            return WithParameterCount(C::SymbolFunction, n, b);
        case 0x48:
            return WithParameterCount(C::PrintResultRequest, n, b);
        case 0x46:
            return WithParameterCount(C::BlackMarkPosition, n, b);
        default:
            return WithParameterCount(C::ExtendedFunction, n, b);
    }
}

CommandMeasure MeasureGs(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 2) return {C::Unknown, 0};
    switch (b[1]) {
        case 0x21:
            return Fixed(C::TextScale, 3);
        case 0x4C:
            return Fixed(C::LeftMargin, 4);
        case 0x50:
            return Fixed(C::MotionUnit, 4);
        case 0x0C:
            return Fixed(C::FindBlackMark, 2);
        case 0x56:
            if (n < 3) return {C::CutWithMode, 0};
            // From 0x41 up the mode is followed by a feed amount: GS V 0x41 takes 4 bytes, GS V 1
            // only 3.
            return Fixed(C::CutWithMode, b[2] >= 0x41 ? 4 : 3);
        case 0x28:
            return MeasureGsParenthesis(b, n);
        case 0x77:
            return Fixed(C::BarcodeUnitWidth, 3);
        case 0x68:
            return Fixed(C::BarcodeHeight, 3);
        case 0x48:
            return Fixed(C::BarcodeTextPosition, 3);
        case 0x66:
            return Fixed(C::BarcodeTextFont, 3);
        case 0x6B:
            return MeasureGsBarcode(b, n);
        case 0x27:
            // Each segment takes four bytes, so a count of 2 gives 3 + 8 = 11.
            return n < 3 ? CommandMeasure{C::RuleSegments, 0}
                         : CommandMeasure{C::RuleSegments, 3 + 4u * b[2]};
        case 0x24:
            return Fixed(C::VerticalPosition, 4);
        case 0x72:
            return Fixed(C::PaperSensorStatus, 3);
        case 0x76:
            if (n < 8) return {C::StandardRaster, 0};
            // Bytes per row times rows, after eight header bytes: 48 bytes by 100 rows makes 4808.
            // The product can reach about 4 GB, which is why it is kept in 64 bits.
            return {C::StandardRaster, 8 + Word(b + 4) * Word(b + 6)};
        case 0x38:
            if (n < 7) return {C::GraphicsBuffer, 0};
            // The data count has 32 bits here, low word first, so 00 00 01 00 means 65536 bytes
            // and the command is 65543 long.
            return {C::GraphicsBuffer, 7 + (Word(b + 3) | Word(b + 5) << 16)};
        case 0x42:
        case 0x49:
        case 0x61:
        case 0x62:
        case 0x2F:
            return Fixed(C::Unknown, 3);
        default:
            return Fixed(C::Unknown, 2);
    }
}

// Two QR codes (or any count) in one record: 1F 51 count size, then per code
// x(2) length(2) level version data, the 16-bit fields high byte first.
CommandMeasure MeasureDoubleQr(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 4) return {C::DoubleQr, 0};
    uint64_t at = 4;
    // Each code's length stands in its own header, so the headers have to be walked in turn. With
    // data of 10 and 20 bytes, `at` goes from 4 to 20 and then to 46. A count of 0 leaves just the
    // 4-byte header.
    for (int code = 0; code < b[2]; ++code) {
        // `at` may already lie beyond the bytes that have arrived; this check keeps the next
        // header from being read before it is there.
        if (n < at + 6) return {C::DoubleQr, 0};
        at += 6 + (uint64_t(b[at + 2]) << 8 | b[at + 3]);
    }
    return {C::DoubleQr, at};
}

CommandMeasure MeasureUs(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 2) return {C::Unknown, 0};
    switch (b[1]) {
        case 0x28:
            if (n < 3) return {C::Unknown, 0};
            switch (b[2]) {
                case 0x73:
                    return WithParameterCount(C::MechanismSetting, n, b);
                case 0x50:
                    return WithParameterCount(C::RunLengthRow, n, b);
                case 0x4A:
                    return WithParameterCount(C::JbigBand, n, b);
                case 0x52:
                    return WithParameterCount(C::Rectangle, n, b);
                case 0x4C:
                    return WithParameterCount(C::LabelMode, n, b);
                case 0x49:
                    return WithParameterCount(C::IdentityRequest, n, b);
                default:
                    return WithParameterCount(C::Unknown, n, b);
            }
        case 0x51:
            return MeasureDoubleQr(b, n);
        case 0x1B:
            // The fourth byte tells these settings apart, so nothing can be measured before it
            // arrives.
            if (n < 4) return {C::Unknown, 0};
            if (b[3] == 0x80) return Fixed(C::BlackMarkMode, 8);
            if (b[3] == 0x81) return Fixed(C::BlackMarkFindLength, 9);
            return Fixed(C::Unknown, 4);
        case 0x63:
            return Fixed(C::CalibrateLabel, 2);
        default:
            return Fixed(C::Unknown, 2);
    }
}

CommandMeasure MeasureSub(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n < 2) return {C::Unknown, 0};
    switch (b[1]) {
        case 0x5B:
            return Fixed(C::LabelPageBegin, 12);
        case 0x5D:
            return Fixed(C::LabelPageEnd, 3);
        case 0x4F:
            return Fixed(C::LabelPagePrint, 4);
        case 0x54:
            return Terminated(C::LabelText, b, n, 11);
        case 0x30:
            return Terminated(C::LabelBarcode, b, n, 11);
        case 0x0C:
            return Fixed(C::LabelFeed, 3);
        case 0x21:
            // The width and height end at byte 10, so the size is known before the whole 13-byte
            // header is in.
            if (n < 11) return {C::LabelBitmap, 0};
            // The width is in dots and each row is padded to whole bytes: 100 dots take 13 bytes,
            // so 50 rows make 13 + 650 = 663.
            return {C::LabelBitmap, 13 + (Word(b + 7) + 7) / 8 * Word(b + 9)};
        default:
            return Fixed(C::Unknown, 2);
    }
}

}  // namespace

// Looks only at the bytes given and keeps no state, so an unfinished command can be measured again
// from its start whenever more has arrived.
CommandMeasure MeasureCommand(const uint8_t* b, size_t n) {
    using C = CommandId;
    if (n == 0) return {C::Unknown, 0};
    switch (b[0]) {
        case 0x0A:
            return Fixed(C::LineFeed, 1);
        case 0x0D:
            return Fixed(C::CarriageReturn, 1);
        case 0x09:
            return Fixed(C::Tab, 1);
        case 0x0C:
            return Fixed(C::FormFeed, 1);
        case DLE:
            return MeasureDle(b, n);
        case ESC:
            return MeasureEsc(b, n);
        case FS:
            return MeasureFs(b, n);
        case GS:
            return MeasureGs(b, n);
        case US:
            return MeasureUs(b, n);
        case SUB:
            return MeasureSub(b, n);
        case 0x12:
            if (n < 2) return {C::Unknown, 0};
            // Without the T only the DC2 is skipped, and the byte after it is parsed afresh.
            return Fixed(b[1] == 0x54 ? C::SelfTest : C::Unknown, b[1] == 0x54 ? 2 : 1);
        default:
            break;
    }
    if (b[0] < 0x20) return Fixed(C::Unknown, 1);
    // Text runs to the next control byte or to the end of the data and never waits for more. Text
    // split between two Feed calls therefore arrives as two Text commands, and the split may fall
    // inside a double-byte character. Bytes from 0x80 up count as text too.
    size_t run = 1;
    while (run < n && b[run] >= 0x20) ++run;
    return Fixed(C::Text, run);
}

void CommandParser::Feed(const uint8_t* bytes, size_t length) {
    // The rest of an oversize command is dropped unread, but offset_ still counts it. pending_ is
    // empty at this point, since ParseAvailable used up everything it had when it set skipping_.
    if (skipping_ > 0) {
        const size_t skipped = size_t(std::min<uint64_t>(skipping_, length));
        skipping_ -= skipped;
        offset_ += skipped;
        bytes += skipped;
        length -= skipped;
    }
    if (length == 0) return;
    // With nothing held over, the commands are parsed straight from the caller's buffer and only
    // an unfinished tail is copied.
    if (pending_.empty()) {
        const size_t used = ParseAvailable(bytes, length);
        pending_.assign(bytes + used, bytes + length);
        return;
    }
    pending_.insert(pending_.end(), bytes, bytes + length);
    // The bytes move to a local buffer because pending_ may not be assigned from a range of
    // itself. This also keeps the commands' bytes in place while the handler runs.
    std::vector<uint8_t> held;
    held.swap(pending_);
    const size_t used = ParseAvailable(held.data(), held.size());
    pending_.assign(held.begin() + long(used), held.end());
}

// Returns how many bytes were used up; the caller keeps the rest for next time.
size_t CommandParser::ParseAvailable(const uint8_t* bytes, size_t length) {
    size_t at = 0;
    while (at < length && skipping_ == 0) {
        const size_t available = length - at;
        const CommandMeasure measure = MeasureCommand(bytes + at, available);
        // A length of 0 passes the size test below as well, so an unmeasured command waits. The
        // size limit concerns only commands still incomplete: one that is here in full is reported
        // whatever its size.
        if (measure.length == 0 || measure.length > available) {
            if (measure.length <= kMaxCommandBytes) break;  // wait for the rest
            // Too large to hold: report what is here and skip the rest as it arrives.
            handler_(Command{CommandId::Oversize, offset_, bytes + at, available});
            // With 1000 bytes here of a command measured at 5,000,000, the next 4,999,000 are
            // skipped. Returning `length` leaves nothing to be held.
            skipping_ = measure.length - available;
            offset_ += available;
            return length;
        }
        // The handler gets a pointer into the buffer being parsed, which may be freed when Feed
        // returns, so bytes needed later must be copied. It runs before offset_ moves on, so the
        // offset is that of the command's first byte.
        handler_(Command{measure.id, offset_, bytes + at, size_t(measure.length)});
        at += size_t(measure.length);
        offset_ += measure.length;
    }
    return at;
}

// What is left can only be the start of one command whose end never came. It is reported as
// unknown, whichever command it began.
void CommandParser::Finish() {
    if (!pending_.empty()) {
        handler_(Command{CommandId::Unknown, offset_, pending_.data(), pending_.size()});
        offset_ += pending_.size();
        pending_.clear();
    }
    // Otherwise the first bytes of a following stream would be swallowed as the rest of the old
    // command. offset_ is not reset and runs on.
    skipping_ = 0;
}

// The texts are literals, so the pointer stays valid and must not be freed. The switch has no
// default, so a compiler that warns about unhandled enum values will point out a new id without a
// name.
const char* CommandName(CommandId id) {
    using C = CommandId;
    switch (id) {
        case C::Text:
            return "text";
        case C::LineFeed:
            return "LF line feed";
        case C::CarriageReturn:
            return "CR carriage return";
        case C::Tab:
            return "HT tab";
        case C::FormFeed:
            return "FF form feed";
        case C::Unknown:
            return "unknown, skipped";
        case C::Oversize:
            return "command too large, skipped";
        case C::RealTimeStatus:
            return "DLE EOT real-time status";
        case C::RealTimeRequest:
            return "DLE ENQ real-time request";
        case C::Reset:
            return "ESC @ reset";
        case C::FeedLines:
            return "ESC d feed lines";
        case C::FeedDots:
            return "ESC J feed dots";
        case C::FullCut:
            return "ESC i full cut";
        case C::PartialCut:
            return "ESC m partial cut";
        case C::Align:
            return "ESC a alignment";
        case C::AbsolutePosition:
            return "ESC $ absolute position";
        case C::RelativePosition:
            return "ESC \\ relative position";
        case C::LineHeight:
            return "ESC 3 line height";
        case C::DefaultLineHeight:
            return "ESC 2 default line height";
        case C::Bold:
            return "ESC E bold";
        case C::DoubleStrike:
            return "ESC G double strike";
        case C::Underline:
            return "ESC - underline";
        case C::RightSpacing:
            return "ESC SP right spacing";
        case C::PrintMode:
            return "ESC ! print mode";
        case C::CodeTable:
            return "ESC t code table";
        case C::Drawer:
            return "ESC p drawer kick";
        case C::Beep:
            return "ESC B buzzer";
        case C::HeatParameters:
            return "ESC 7 heating";
        case C::MultiByteEncoding:
            return "ESC 9 double-byte encoding";
        case C::SelectPageMode:
            return "ESC L page mode";
        case C::SelectStandardMode:
            return "ESC S standard mode";
        case C::PageArea:
            return "ESC W page area";
        case C::PageDirection:
            return "ESC T page direction";
        case C::PrintPage:
            return "ESC FF print page";
        case C::BitImage:
            return "ESC * bit image";
        case C::MultiByteOn:
            return "FS & double-byte mode on";
        case C::MultiByteOff:
            return "FS . double-byte mode off";
        case C::KanjiUnderline:
            return "FS - double-byte underline";
        case C::KanjiSpacing:
            return "FS S double-byte spacing";
        case C::KanjiMode:
            return "FS ! double-byte print mode";
        case C::DefineUserCharacter:
            return "FS 2 define user character";
        case C::PrintNvImage:
            return "FS p stored image";
        case C::TextScale:
            return "GS ! character size";
        case C::LeftMargin:
            return "GS L left margin";
        case C::MotionUnit:
            return "GS P motion units";
        case C::CutWithMode:
            return "GS V cut";
        case C::FindBlackMark:
            return "GS FF find black mark";
        case C::BlackMarkPosition:
            return "GS ( F black-mark position";
        case C::SymbolFunction:
            return "GS ( k 2D code";
        case C::PrintResultRequest:
            return "GS ( H print-result request";
        case C::BarcodeUnitWidth:
            return "GS w barcode unit width";
        case C::BarcodeHeight:
            return "GS h barcode height";
        case C::BarcodeTextPosition:
            return "GS H barcode text position";
        case C::BarcodeTextFont:
            return "GS f barcode text font";
        case C::Barcode:
            return "GS k barcode";
        case C::QrByVersion:
            return "GS k a QR code by version";
        case C::RuleSegments:
            return "GS ' line segments";
        case C::VerticalPosition:
            return "GS $ vertical position";
        case C::PaperSensorStatus:
            return "GS r paper sensor status";
        case C::StandardRaster:
            return "GS v 0 raster image";
        case C::GraphicsBuffer:
            return "GS 8 L graphics";
        case C::ExtendedFunction:
            return "GS ( function";
        case C::MechanismSetting:
            return "US ( s mechanism setting";
        case C::RunLengthRow:
            return "US ( P run-length raster row";
        case C::JbigBand:
            return "US ( J JBIG raster band";
        case C::Rectangle:
            return "US ( R rectangle";
        case C::LabelMode:
            return "US ( L label mode";
        case C::IdentityRequest:
            return "US ( I identity request";
        case C::DoubleQr:
            return "US Q two QR codes";
        case C::BlackMarkMode:
            return "US ESC black-mark mode";
        case C::BlackMarkFindLength:
            return "US ESC black-mark search length";
        case C::CalibrateLabel:
            return "US c calibrate label";
        case C::LabelPageBegin:
            return "SUB [ label page begin";
        case C::LabelPageEnd:
            return "SUB ] label page end";
        case C::LabelPagePrint:
            return "SUB O label page print";
        case C::LabelText:
            return "SUB T label text";
        case C::LabelBarcode:
            return "SUB 0 label barcode";
        case C::LabelBitmap:
            return "SUB ! label bitmap";
        case C::LabelFeed:
            return "SUB FF feed label";
        case C::SelfTest:
            return "DC2 T self-test page";
    }
    // Reached only by a value that has no case above.
    return "?";
}
