// What the virtual printer does with each command of the command set (protocol/CommandRows.cpp
// says what the commands are): one handler an identity.
#include <initializer_list>
#include <utility>
#include <vector>

#include "VirtualPrinter.h"

namespace {

using P = VirtualPrinter;
using C = CommandId;
using Handler = void (P::*)(const Command&);

// The handlers by identity, as a table indexed by the identity.
class HandlerTable {
  public:
    // Builds the table from identity and handler pairs, which may come in any order since each row
    // is stored at the number of its identity. If an identity has two rows, the later one silently
    // replaces the earlier.
    HandlerTable(std::initializer_list<std::pair<CommandId, Handler>> rows) {
        for (const auto& row : rows) {
            const size_t index = size_t(row.first);
            // The vector grows only when a row lies past its end, and the new slots are filled
            // with null, so an identity skipped by the rows reads as having no handler. With an
            // empty table, a row at index 5 makes six slots, 0 to 4 null; a later row at index 2
            // fills its slot without resizing.
            if (index >= handlers_.size()) handlers_.resize(index + 1, nullptr);
            handlers_[index] = row.second;
        }
    }
    // Gives null both for an identity inside the table without a row and for one beyond the
    // highest row.
    Handler At(CommandId id) const {
        const size_t index = size_t(id);
        // The bound check has to come first: the table is only as long as its highest listed
        // identity needs, so a larger one would read past the end.
        return index < handlers_.size() ? handlers_[index] : nullptr;
    }

  private:
    // The position is the numeric value of the identity; null marks one without a handler.
    std::vector<Handler> handlers_;
};

}  // namespace

// Serves the commands that need nothing but their line in the log, with no outcome added. Unknown
// has its row here too, so bytes the parser could not name go the same way.
void VirtualPrinter::OnLogged(const Command& command) {
    Log(command, "");
}

// True also for commands that are merely logged through OnLogged, so it does not tell whether a
// command changes the print.
bool VirtualPrinter::Handles(CommandId id) {
    return HandlerFor(id) != nullptr;
}

// The result can be null and must be checked before it is called through. The table sits inside
// this member because the handlers it names are private to the class.
VirtualPrinter::Handler VirtualPrinter::HandlerFor(CommandId id) {
    // Built once, at the first call, then shared unchanged by all printers. Several identities may
    // share a handler, as FullCut, PartialCut and CutWithMode do with OnCut; such a handler has
    // only the command it is given to tell them apart. A new command needs a row here, or Handles
    // reports false for it.
    static const HandlerTable table = {
        {C::Text, &P::OnText},
        {C::Unknown, &P::OnLogged},
        {C::LineFeed, &P::OnLineFeed},
        {C::CarriageReturn, &P::OnLogged},
        {C::Tab, &P::OnTab},
        {C::FormFeed, &P::OnPrintPage},
        {C::RealTimeStatus, &P::OnRealTimeStatus},
        {C::RealTimeRequest, &P::OnLogged},
        {C::Reset, &P::OnReset},
        {C::FeedLines, &P::OnFeedLines},
        {C::FeedDots, &P::OnFeedDots},
        {C::FullCut, &P::OnCut},
        {C::PartialCut, &P::OnCut},
        {C::Align, &P::OnAlign},
        {C::AbsolutePosition, &P::OnAbsolutePosition},
        {C::RelativePosition, &P::OnRelativePosition},
        {C::LineHeight, &P::OnLineHeight},
        {C::DefaultLineHeight, &P::OnDefaultLineHeight},
        {C::Bold, &P::OnBold},
        {C::DoubleStrike, &P::OnBold},
        {C::Underline, &P::OnUnderline},
        {C::RightSpacing, &P::OnRightSpacing},
        {C::PrintMode, &P::OnPrintMode},
        {C::CodeTable, &P::OnCodeTable},
        {C::Drawer, &P::OnLogged},
        {C::Beep, &P::OnLogged},
        {C::HeatParameters, &P::OnLogged},
        {C::MultiByteEncoding, &P::OnTextEncoding},
        {C::SelectPageMode, &P::OnSelectPageMode},
        {C::SelectStandardMode, &P::OnSelectStandardMode},
        {C::PageArea, &P::OnPageArea},
        {C::PageDirection, &P::OnPageDirection},
        {C::PrintPage, &P::OnPrintPage},
        {C::BitImage, &P::OnBitImage},
        {C::TabStops, &P::OnLogged},
        {C::Italic, &P::OnLogged},
        {C::ItalicOff, &P::OnLogged},
        {C::FontSelection, &P::OnFontSelection},
        {C::CharacterSet, &P::OnLogged},
        {C::UpsideDown, &P::OnUpsideDown},
        {C::PeripheralDevice, &P::OnLogged},
        {C::Rotation, &P::OnRotation},
        {C::PaperSensors, &P::OnLogged},
        {C::SymbolPrint, &P::OnSymbolPrint},
        {C::MultiByteOn, &P::OnTextEncoding},
        {C::MultiByteOff, &P::OnTextEncoding},
        {C::KanjiUnderline, &P::OnUnderline},
        {C::KanjiSpacing, &P::OnKanjiSpacing},
        {C::KanjiMode, &P::OnPrintMode},
        {C::DefineUserCharacter, &P::OnDefineUserCharacter},
        {C::PrintNvImage, &P::OnPrintNvImage},
        {C::KanjiCodeSystem, &P::OnLogged},
        {C::KanjiFont, &P::OnLogged},
        {C::TextScale, &P::OnTextScale},
        {C::LeftMargin, &P::OnLeftMargin},
        {C::MotionUnit, &P::OnLogged},
        {C::PrintAreaWidth, &P::OnLogged},
        {C::FindBlackMark, &P::OnLogged},
        {C::CutWithMode, &P::OnCut},
        {C::SymbolFunction, &P::OnSymbolFunction},
        {C::PrintResultRequest, &P::OnPrintResultRequest},
        {C::BlackMarkPosition, &P::OnLogged},
        {C::ExtendedFunction, &P::OnExtendedFunction},
        {C::BarcodeUnitWidth, &P::OnBarcodeUnitWidth},
        {C::BarcodeHeight, &P::OnBarcodeHeight},
        {C::BarcodeTextPosition, &P::OnBarcodeTextPosition},
        {C::BarcodeTextFont, &P::OnBarcodeTextFont},
        {C::QrByVersion, &P::OnQrByVersion},
        {C::Barcode, &P::OnBarcode},
        {C::RuleSegments, &P::OnRuleSegments},
        {C::VerticalPosition, &P::OnVerticalPosition},
        {C::PaperSensorStatus, &P::OnPaperSensorStatus},
        {C::StandardRaster, &P::OnStandardRaster},
        {C::GraphicsBuffer, &P::OnGraphicsBuffer},
        {C::Reverse, &P::OnReverse},
        {C::PrinterId, &P::OnPrinterIdentity},
        {C::PrintDensity, &P::OnLogged},
        {C::SymbolSelect, &P::OnSymbolSelect},
        {C::AutomaticStatus, &P::OnAutomaticStatus},
        {C::Smoothing, &P::OnLogged},
        {C::DownloadedImage, &P::OnLogged},
        {C::MechanismSetting, &P::OnLogged},
        {C::RunLengthRow, &P::OnRunLengthRow},
        {C::JbigBand, &P::OnJbigBand},
        {C::Rectangle, &P::OnRectangle},
        {C::LabelMode, &P::OnLogged},
        {C::IdentityRequest, &P::OnIdentityRequest},
        {C::DoubleQr, &P::OnDoubleQr},
        {C::BlackMarkMode, &P::OnLogged},
        {C::BlackMarkFindLength, &P::OnLogged},
        {C::CalibrateLabel, &P::OnLogged},
        {C::LabelPageBegin, &P::OnLabelPageBegin},
        {C::LabelPageEnd, &P::OnLabelPageEnd},
        {C::LabelPagePrint, &P::OnLabelPagePrint},
        {C::LabelText, &P::OnLabelText},
        {C::LabelBarcode, &P::OnLabelBarcode},
        {C::LabelBitmap, &P::OnLabelBitmap},
        {C::LabelFeed, &P::OnLabelFeed},
        {C::SelfTest, &P::OnSelfTest},
    };
    return table.At(id);
}
