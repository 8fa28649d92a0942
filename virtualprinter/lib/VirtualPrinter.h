#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AutomaticStatus.h"
#include "CodeSettings.h"
#include "CommandContext.h"
#include "CommandParser.h"
#include "GlyphFont.h"
#include "JobSink.h"
#include "LabelPage.h"
#include "LineBuffer.h"
#include "MonoCanvas.h"
#include "PageMode.h"
#include "Paper.h"
#include "PrinterConditions.h"
#include "TextDecoder.h"
#include "TextStyle.h"

// A receipt and label printer that prints onto a 1-bit canvas: it takes the byte stream a
// printer would receive, renders text, codes, images, page-mode pages and label pages, logs
// every command it decodes, answers status, print-result and identity queries through `reply`,
// and hands each finished job (ended by a cut, the end of the stream or a pause) to the sink.
// A job begins with the first dot of ink: queries, real-time commands, settings and blank paper
// make no job on their own. Used from one thread; the conditions may be changed from any
// thread. Its state lives in parts by concern (TextStyle, CodeSettings, PageMode, LabelPage,
// Paper); the printer handles the commands and joins the parts.
class VirtualPrinter {
  public:
    using Reply = std::function<void(const uint8_t* bytes, size_t length)>;
    // A job longer than this many dot rows (2.5 m of paper) is handed over and continued as a
    // new job, so a stream of any length prints in bounded memory.
    static constexpr int kMaxJobRows = 20000;
    // How often at most the sink hears of the paper of a job in progress.
    static constexpr std::chrono::milliseconds kProgressInterval = Paper::kProgressInterval;

    VirtualPrinter(int paperWidth, JobSink* sink, const PrinterConditions* conditions, Reply reply,
                   GlyphFont* font);

    void Feed(const uint8_t* bytes, size_t length);
    // The connection or file ended: a job in progress is finished, the printer keeps its
    // settings for the next connection as a real one would, apart from a half-received command.
    void EndOfStream();
    // Nothing came for a while: a job with ink on its paper is finished, as a printer has
    // printed every line it was sent by then; the next bytes begin the next job.
    void EndJobAfterPause();
    // Shows the sink the paper of the job in progress at once when it changed since last shown.
    void ShowPaper();
    int PaperWidth() const { return paperWidth_; }
    // The first command this printer did not know, or that was too large or cut short by the end
    // of its stream, with its offset and bytes; empty while every command was understood.
    const std::string& FirstProblem() const { return firstProblem_; }
    // The first character that printed as a box since no font has a glyph for it, with its
    // offset ("offset 12: U+E000"); empty while every character was drawn.
    const std::string& FirstMissingGlyph() const { return firstMissingGlyph_; }
    // Jobs that ended while the printer could not print (paper out, cover open, off line) wait,
    // as on a printer, and print once it can again; later jobs wait behind them.
    bool HasHeldJobs() const { return paper_.HasHeldJobs(); }
    // Prints the held jobs when nothing stops the printer any more.
    void ReleaseHeldJobs();
    // Held jobs keep their pictures packed eight dots a byte, and take at most this much memory
    // in all (kMaxHeldBytes unless set lower); a job that does not fit beside them is dropped,
    // its log saying why, and so are the ones after it until the printer can print again.
    static constexpr uint64_t kMaxHeldBytes = Paper::kMaxHeldBytes;
    void SetHeldJobsLimit(uint64_t bytes) { paper_.SetHeldLimit(bytes); }
    uint64_t HeldJobsBytes() const { return paper_.HeldBytes(); }
    // The printer is closing with jobs still held: they are dropped, each log saying why.
    void DropHeldJobs();
    // Where answers to queries go from now on (the current connection); null drops them. A new
    // connection has not asked for automatic status.
    void SetReply(Reply reply);
    // While the connection asked for automatic status, its holder calls this now and then: a
    // block goes out when a condition it chose changed since the last block.
    bool WatchesConditions() const { return automaticStatus_.On(); }
    void SendAutomaticStatus();
    // Whether the printer has a handler for the commands of this identity.
    static bool Handles(CommandId id);

    // Line spacing at power-on and after ESC 2.
    static constexpr int kDefaultLineSpacing = TextStyle::kDefaultLineSpacing;

  private:
    // Text cells reach this far below the baseline.
    static constexpr int kTextDescent = 3;
    // Blank paper between two printed labels, and what a label feed moves.
    static constexpr int kLabelGap = 24;
    // Bounds on what one command can make the printer hold: pictures are cut at this width
    // (far past any paper), pages and labels at this size, label text at this height.
    static constexpr size_t kMaxDrawnWidth = 4096;
    static constexpr int kMaxPageWidth = 1280;
    static constexpr int kMaxPageHeight = 4096;
    static constexpr int kMaxLabelTextHeight = 256;

    void Handle(const Command& command);
    // A command's log line says what its parameters mean in the words the trace uses (both come
    // from the command set's rows), then what this printer made of it, `outcome` ("answered 16",
    // "PC858 kept"), when anything.
    LogEntry EntryFor(const Command& command, const std::string& outcome, bool withData = true);
    void Log(const Command& command, const std::string& outcome);
    // Logs a command with the text it printed or the data of its code, given whole after the
    // meaning instead of in it.
    void LogWithData(const Command& command, const std::string& outcome, const std::string& data);
    void Note(const Command& command, const std::string& text);
    void Note(uint64_t offset, const std::string& text);

    // The handlers of the command set's rows, one per command or group of commands that do the
    // same, found by the command's identity (VirtualPrinterCommands.cpp); each file of a family
    // holds its own.
    using Handler = void (VirtualPrinter::*)(const Command& command);
    static Handler HandlerFor(CommandId id);
    void OnLogged(const Command& command);
    void OnSymbolFunction(const Command& command);
    void OnCodeTable(const Command& command);
    void OnFontSelection(const Command& command);
    void OnReverse(const Command& command);
    void OnUpsideDown(const Command& command);
    void OnRotation(const Command& command);
    // Sets the decoder to the text mode the settings say; what it is, for the log.
    std::string ApplyTextMode();
    void OnAlign(const Command& command);
    void OnLeftMargin(const Command& command);
    void OnAbsolutePosition(const Command& command);
    void OnRelativePosition(const Command& command);
    void OnLineHeight(const Command& command);
    void OnDefaultLineHeight(const Command& command);
    void OnFeedLines(const Command& command);
    void OnFeedDots(const Command& command);
    void OnTextScale(const Command& command);
    void OnBold(const Command& command);
    void OnUnderline(const Command& command);
    void OnRightSpacing(const Command& command);
    void OnKanjiSpacing(const Command& command);
    void OnPrintMode(const Command& command);
    void OnTextEncoding(const Command& command);
    void OnReset(const Command& command);
    void OnCut(const Command& command);
    void OnSelfTest(const Command& command);
    void OnPrintNvImage(const Command& command);
    void OnExtendedFunction(const Command& command);
    void OnText(const Command& command);
    void OnLineFeed(const Command& command);
    void OnTab(const Command& command);
    void OnBarcodeUnitWidth(const Command& command);
    void OnBarcodeHeight(const Command& command);
    void OnBarcodeTextPosition(const Command& command);
    void OnBarcodeTextFont(const Command& command);
    void OnBarcode(const Command& command);
    void OnQrByVersion(const Command& command);
    void OnSymbolSelect(const Command& command);
    void OnSymbolPrint(const Command& command);
    void OnPrinterIdentity(const Command& command);
    void OnDoubleQr(const Command& command);
    void OnStandardRaster(const Command& command);
    void OnRunLengthRow(const Command& command);
    void OnJbigBand(const Command& command);
    void OnGraphicsBuffer(const Command& command);
    void OnBitImage(const Command& command);
    void OnDefineUserCharacter(const Command& command);
    void OnRuleSegments(const Command& command);
    void OnSelectPageMode(const Command& command);
    void OnSelectStandardMode(const Command& command);
    void OnPageArea(const Command& command);
    void OnPageDirection(const Command& command);
    void OnVerticalPosition(const Command& command);
    void OnRectangle(const Command& command);
    void OnPrintPage(const Command& command);
    void OnLabelPageBegin(const Command& command);
    void OnLabelPageEnd(const Command& command);
    void OnLabelPagePrint(const Command& command);
    void OnLabelText(const Command& command);
    void OnLabelBarcode(const Command& command);
    void OnLabelBitmap(const Command& command);
    void OnLabelFeed(const Command& command);
    void OnRealTimeStatus(const Command& command);
    void OnPaperSensorStatus(const Command& command);
    void OnPrintResultRequest(const Command& command);
    void OnIdentityRequest(const Command& command);
    void OnAutomaticStatus(const Command& command);
    void HandleGraphics(const Command& command, size_t header);
    void PrintPageOnPaper();

    // Text
    void PrintCharacters(const std::vector<TextCharacter>& characters);
    MonoCanvas CharacterCell(const TextCharacter& character, int cellWidth, int cellHeight);
    bool IsUserCharacter(const TextCharacter& character) const;
    // Notes, once per command, the characters that print as boxes since no font draws them.
    void NoteMissingGlyphs(const Command& command, const std::vector<TextCharacter>& characters);
    // Draws text (barcode readable lines, label text) with its top-left corner at (x, y), each
    // character in a cell as wide as its text mode gives it (double-byte ones twice as wide).
    void DrawTextRun(MonoCanvas* target, int x, int y, const std::vector<TextCharacter>& characters,
                     int cellHeight);
    void DrawTextRun(MonoCanvas* target, int x, int y, const std::string& utf8, int cellHeight);

    // Paper
    // A code's data in the printed text.
    void NoteSymbolText(const std::string& text);
    void PrintLine(bool feedEmptyLine);
    void JoinLineBelow(MonoCanvas* paper, int shift, int height);
    void PrintBlock(const MonoCanvas& block);
    // Ends the job with its line in progress printed (see HandOverJob).
    void FinishJob(uint64_t offset, const std::string& reason, bool noted);
    // Ends the job as its paper is: with ink it goes to the sink (a note saying why first when
    // `noted`); a job without ink is blank paper, dropped with what was logged for it.
    void HandOverJob(uint64_t offset, const std::string& reason, bool noted);

    // Objects that go either on the paper or on the page
    // On the paper (aligned), or on the page with its row `rowAtY` at the page position.
    void PlaceObject(const MonoCanvas& object, int rowAtY);
    // Dots across left for an object where PlaceObject puts it: in page mode from the position
    // to the area's end, otherwise from the left margin to the paper's edge.
    int RoomAcross();
    // A refused command's mark (see RefusalNote) at most `maxWidth` dots wide, its text line
    // added to the job's text; and the mark put where the command's print would have gone.
    MonoCanvas RefusalMark(const std::string& what, const std::string& data,
                           const std::string& reason, int maxWidth);
    void MarkRefusal(const std::string& what, const std::string& data, const std::string& reason);
    // Whether a painted symbol prints. One refused, for its data (`error`, `symbol` empty) or
    // for being wider than the room where it would go, is noted in the log and marked instead.
    bool SymbolPrints(const MonoCanvas& symbol, const std::string& what, const std::string& data,
                      std::string error, const Command& command);
    std::string TooWideReason(int width);
    void PrintBarcode(int type, const std::string& data, const Command& command);
    void PrintQr(const std::string& data, int version, int level, int moduleSize,
                 const Command& command);
    void PrintPdf417(const std::string& data, int columns, int level, int moduleWidth,
                     int rowHeight, const Command& command);
    void Answer(std::initializer_list<uint8_t> bytes);
    uint8_t StatusByte(int which) const;
    uint8_t PaperSensorByte() const;
    AutomaticStatus::Block AutomaticStatusBlock() const;
    void ResetSettings();

    int paperWidth_;
    JobSink* sink_;
    const PrinterConditions* conditions_;
    VirtualPrinter::Reply reply_;
    AutomaticStatus automaticStatus_;
    GlyphFont* font_;
    CommandParser parser_;
    TextDecoder decoder_;
    // The commands so far as the trace's explainer follows them, for what the log says they mean.
    CommandContext meaningContext_;

    Paper paper_;
    LineBuffer line_;
    TextStyle text_;
    CodeSettings codes_;
    std::map<uint16_t, MonoCanvas> userCharacters_;
    MonoCanvas storedGraphics_;
    PageMode page_;
    LabelPage label_;

    // What keeps the printer from printing now ("paper out" …), or "" when nothing does.
    std::string StoppedBy() const;

    std::string firstProblem_;
    std::string firstMissingGlyph_;
};
