/*
 * Keeps the printer's status row and passes the operator's two choices, how to watch and whether
 * to check prints, to the settings and on to the watch and the session. The watch's signals update
 * the last condition and its time, and showState() joins these with the current news into one
 * text. The row appears when a port opens and goes when it closes.
 */
#include "panels/PrinterStatePanel.h"

#include "settings/ToolSettings.h"
#include "session/PrinterSession.h"
#include "ui_Widget.h"

namespace {

// The watch choices, in the order of the combo box's items, by the names the settings keep.
const struct {
    StatusWatch::Mode mode;
    // Serves as both the item text and the saved value: after renaming one, a setting saved under
    // the old name is no longer found.
    const char* name;
} kWatches[] = {{StatusWatch::Mode::Off, "Off"},
                {StatusWatch::Mode::Polling, "Polling"},
                {StatusWatch::Mode::Automatic, "Automatic"}};

// What the row says before the printer has reported anything.
QString waitingText(StatusWatch::Mode mode) {
    return mode == StatusWatch::Mode::Off ? "Not watched" : "Watching…";
}

}  // namespace

// followUp_ is built with watch_, so watch_ must stay declared before it.
PrinterStatePanel::PrinterStatePanel(Ui::Widget& ui, PrinterSession& session)
    : ui_(ui), session_(session), watch_(session), followUp_(session, watch_) {
    for (const auto& watch : kWatches) ui_.comboBoxStatusWatch->addItem(watch.name);
    // Before the connections below, so that loading does not write the settings straight back.
    loadSettings();
    ui_.widgetPrinterState->setVisible(false);
    connect(ui_.comboBoxStatusWatch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PrinterStatePanel::onWatchChosen);
    connect(ui_.checkBoxCheckPrinted, &QCheckBox::toggled, this,
            &PrinterStatePanel::onCheckPrintedToggled);
    connect(&session_, &PrinterSession::portOpened, this, &PrinterStatePanel::onPortOpened);
    connect(&session_, &PrinterSession::portClosed, this,
            [this] { ui_.widgetPrinterState->setVisible(false); });
    connect(&watch_, &StatusWatch::conditionSeen, this, &PrinterStatePanel::onConditionSeen);
    connect(&watch_, &StatusWatch::noAnswer, this, &PrinterStatePanel::onNoAnswer);
}

void PrinterStatePanel::loadSettings() {
    const ToolSettings settings;
    const int index = ui_.comboBoxStatusWatch->findText(settings.statusWatch());
    // findText() gives -1 for an unknown name, which falls back to item 0, "Off".
    ui_.comboBoxStatusWatch->setCurrentIndex(index < 0 ? 0 : index);
    watch_.setMode(kWatches[ui_.comboBoxStatusWatch->currentIndex()].mode);
    ui_.checkBoxCheckPrinted->setChecked(settings.checkPrinted());
    // Passed on by hand, as the toggled signal is not connected yet.
    session_.setCheckPrinted(ui_.checkBoxCheckPrinted->isChecked());
}

void PrinterStatePanel::onWatchChosen(int index) {
    // The box reports -1 when no item is current, which must not index kWatches.
    if (index < 0) return;
    ToolSettings().setStatusWatch(kWatches[index].name);
    watch_.setMode(kWatches[index].mode);
    showState(waitingText(watch_.mode()));
}

void PrinterStatePanel::onCheckPrintedToggled(bool on) {
    ToolSettings().setCheckPrinted(on);
    session_.setCheckPrinted(on);
}

void PrinterStatePanel::onPortOpened() {
    // Another port may lead to another printer: nothing is known of it yet.
    lastCondition_ = PrinterCondition();
    // Follows the reset above, or the former port's state would show as the last one.
    showState(waitingText(watch_.mode()));
    ui_.widgetPrinterState->setVisible(true);
}

void PrinterStatePanel::onConditionSeen(const PrinterCondition& condition) {
    lastCondition_ = condition;
    // This machine's clock when the report arrived here, not a time from the printer.
    lastSeen_ = QTime::currentTime();
    showState(QString());
}

void PrinterStatePanel::onNoAnswer() {
    // The last condition is kept, giving for instance "No answer · last: X (seen 14:03:27)".
    showState("No answer");
}

void PrinterStatePanel::showState(const QString& news) {
    QString text = news;
    if (lastCondition_.known) {
        // One arg() call with both texts fills them in a single pass, so a "%2" inside the
        // description would stay as it is.
        const QString last = QString("%1 (seen %2)")
                                 .arg(QString::fromStdString(DescribeCondition(lastCondition_)),
                                      lastSeen_.toString("HH:mm:ss"));
        text = news.isEmpty() ? last : news + " · last: " + last;
    }
    ui_.labelPrinterState->setText(text);
}
