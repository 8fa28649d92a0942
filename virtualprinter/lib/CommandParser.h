#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// What the parser recognised. `Text` is a run of printable bytes; `Unknown` a command or
// control byte this printer does not know, skipped by its own length where its family carries
// one; `Oversize` the start of a command too large to hold, whose bytes are skipped as they come.
enum class CommandId {
    Text,
    LineFeed,
    CarriageReturn,
    Tab,
    FormFeed,
    Unknown,
    Oversize,
    // DLE
    RealTimeStatus,
    RealTimeRequest,
    // ESC
    Reset,
    FeedLines,
    FeedDots,
    FullCut,
    PartialCut,
    Align,
    AbsolutePosition,
    RelativePosition,
    LineHeight,
    DefaultLineHeight,
    Bold,
    Underline,
    RightSpacing,
    Drawer,
    Beep,
    HeatParameters,
    MultiByteEncoding,
    SelectPageMode,
    SelectStandardMode,
    PageArea,
    PageDirection,
    PrintPage,
    BitImage,
    PrintMode,
    CodeTable,
    DoubleStrike,
    // FS
    MultiByteOn,
    MultiByteOff,
    KanjiUnderline,
    KanjiSpacing,
    KanjiMode,
    DefineUserCharacter,
    PrintNvImage,
    // GS
    TextScale,
    LeftMargin,
    MotionUnit,
    CutWithMode,
    FindBlackMark,
    BlackMarkPosition,
    SymbolFunction,
    PrintResultRequest,
    BarcodeUnitWidth,
    BarcodeHeight,
    BarcodeTextPosition,
    BarcodeTextFont,
    Barcode,
    QrByVersion,
    RuleSegments,
    VerticalPosition,
    PaperSensorStatus,
    StandardRaster,
    GraphicsBuffer,
    ExtendedFunction,
    // US
    MechanismSetting,
    RunLengthRow,
    JbigBand,
    Rectangle,
    LabelMode,
    IdentityRequest,
    DoubleQr,
    BlackMarkMode,
    BlackMarkFindLength,
    CalibrateLabel,
    // SUB (label pages)
    LabelPageBegin,
    LabelPageEnd,
    LabelPagePrint,
    LabelText,
    LabelBarcode,
    LabelBitmap,
    LabelFeed,
    SelfTest,
};

struct Command {
    CommandId id;
    uint64_t offset;       // of the first byte, counted from the start of the stream
    const uint8_t* bytes;  // the whole command, valid during the callback only
    size_t length;
};

// The command's name for the log ("GS k barcode" …).
const char* CommandName(CommandId id);

// Cuts a byte stream into commands. Bytes may arrive in any pieces: a command split between
// two Feed calls is held until it is complete. Memory stays bounded: a command is held only
// up to kMaxCommandBytes, larger ones are reported as Oversize and skipped. Every call either
// reports a command or waits for more bytes, so no input can make it loop.
class CommandParser {
  public:
    static constexpr size_t kMaxCommandBytes = 16u << 20;
    // Texts ended by a NUL (label text, old-style barcodes) are cut here when no NUL comes.
    static constexpr size_t kMaxTerminatedBytes = 4096;

    using Handler = std::function<void(const Command&)>;
    explicit CommandParser(Handler handler) : handler_(std::move(handler)) {}

    void Feed(const uint8_t* bytes, size_t length);
    // The stream ended: a command still incomplete is reported as Unknown with what came.
    void Finish();
    // Bytes held for an incomplete command.
    size_t Pending() const { return pending_.size(); }
    uint64_t Offset() const { return offset_; }

  private:
    // Reports commands from [bytes, bytes + length); returns how many bytes were consumed.
    size_t ParseAvailable(const uint8_t* bytes, size_t length);

    Handler handler_;
    std::vector<uint8_t> pending_;
    uint64_t offset_ = 0;    // stream offset of the first byte not yet consumed
    uint64_t skipping_ = 0;  // bytes of an oversize command still to skip
};

// What a command's first bytes say: its kind and its whole length, which may exceed the bytes
// at hand. A length of 0 means more bytes are needed to tell.
struct CommandMeasure {
    CommandId id;
    uint64_t length;
};
CommandMeasure MeasureCommand(const uint8_t* bytes, size_t available);
