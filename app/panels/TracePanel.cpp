#include "panels/TracePanel.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "settings/ToolSettings.h"
#include "port/PortChoice.h"
#include "port/PortKinds.h"
#include "session/PrinterSession.h"
#include "trace/TraceDecoder.h"
#include "trace/TraceText.h"
#include "ui_Widget.h"

namespace {

const QString kTextFilter = "Text (*.txt)";
const QString kJsonLinesFilter = "JSON Lines (*.jsonl)";

// The path's suffix outranks the chosen filter: "a.txt" is text even under the JSON Lines filter,
// while "a.log" or a bare "a" follows the filter.
bool isJsonLines(const QString& path, const QString& filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "jsonl" || suffix == "json") return true;
    return suffix != "txt" && filter == kJsonLinesFilter;
}

// Writes every row whole, one a line, the text form after its header line; the reason it
// failed, or an empty text.
QString writeTrace(const QString& path, const TraceModel& model, bool jsonLines,
                   const QStringList& ports) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
    if (!jsonLines && file.write(traceTextHeader(ports, QDateTime::currentDateTime())) < 0) {
        return file.errorString();
    }
    for (const TraceRow& row : model.rows()) {
        if (file.write(jsonLines ? traceJsonLine(row) : traceTextLine(row)) < 0) {
            return file.errorString();
        }
    }
    return file.flush() ? QString() : file.errorString();
}

// Long bytes lose their middle, so that their first bytes and the length at their end stay; a
// meaning too long for its column loses its end, as text does.
class MiddleElidingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set per item because the view has a single elide mode for all columns. The base call
        // comes first, as it fills in the rest of the option.
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

TracePanel::TracePanel(Ui::Widget& ui, PrinterSession& session, QWidget* window)
    : ui_(ui),
      window_(window),
      model_(maxRowsSetting(), kTraceMaxBytes),
      decoder_(new TraceDecoder(model_.maxRows())) {
    setUpView();
    decoder_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, decoder_, &QObject::deleteLater);
    connect(decoder_, &TraceDecoder::rowsDecoded, this, [this](TraceRows rows, qint64 dropped) {
        model_.appendRows(rows, dropped);
        decoder_->batchTaken();
    });
    connect(&model_, &TraceModel::rowsInserted, this, &TracePanel::onRowsInserted);
    connect(&model_, &TraceModel::countsChanged, this, &TracePanel::onCountsChanged);
    connect(ui_.btnTraceClear, &QPushButton::clicked, this, &TracePanel::clear);
    connect(ui_.btnTraceSave, &QPushButton::clicked, this, &TracePanel::onSaveClicked);
    connect(ui_.checkBoxTracePause, &QCheckBox::toggled, &model_, &TraceModel::setPaused);
    connect(decoder_, &TraceDecoder::automaticStatusRead, this, &TracePanel::automaticStatusRead);
    // Also with the trace off: its reader of answers is the status row's.
    connectSession(session);
    // Started once every connection to the decoder stands, so that the thread sees them whole.
    thread_.setObjectName("trace");
    thread_.start();
    onCountsChanged();
}

TracePanel::~TracePanel() {
    // Ends the event loop, then waits until the thread is really done, because destroying a
    // running QThread ends the program.
    thread_.quit();
    thread_.wait();
}

void TracePanel::setUpView() {
    QTableView* view = ui_.traceView;
    view->setModel(&model_);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    // Widths from the widest usual content, not measured row by row: the view may hold ten
    // thousand rows. Bytes gets room for a command's first bytes and its length and shortens
    // longer runs in the middle; Meaning, the last, takes the rest.
    const struct {
        int column;
        const char* widest;
    } columns[] = {{TraceModel::TimeColumn, "00:00:00.000"},
                   {TraceModel::DirectionColumn, "received"},
                   {TraceModel::OffsetColumn, "10485760"},
                   {TraceModel::BytesColumn, "1D 76 30 00 … (9 608 bytes)"}};
    for (const auto& column : columns) {
        view->setColumnWidth(
            column.column,
            view->fontMetrics().horizontalAdvance(QString::fromUtf8(column.widest)) + 16);
    }
    view->setTextElideMode(Qt::ElideRight);
    view->setItemDelegateForColumn(TraceModel::BytesColumn, new MiddleElidingDelegate(view));
    view->horizontalHeader()->setStretchLastSection(true);
}

int TracePanel::maxRowsSetting() {
    const int rows = ToolSettings().traceRows(kDefaultMaxRows);
    return std::max(0, rows);
}

void TracePanel::connectSession(PrinterSession& session) {
    connect(&session, &PrinterSession::connectionStarted, decoder_,
            &TraceDecoder::onConnectionStarted);
    connect(&session, &PrinterSession::connectionStarted, this, &TracePanel::notePortOpened);
    connect(&session, &PrinterSession::bytesSent, decoder_, &TraceDecoder::onBytesSent);
    // The decoder's share of the received bytes is held before they are queued to it.
    connect(&session, &PrinterSession::bytesReceived, this,
            [this, &session](const QByteArray& bytes) {
                decoder_->expectReceived(session.holdReceived(bytes.size()));
            });
    connect(&session, &PrinterSession::bytesReceived, decoder_, &TraceDecoder::onBytesReceived);
}

void TracePanel::notePortOpened() {
    // The port the form names: the one just opened, unless the operator edited the form while
    // it opened (the session keeps no description of its port).
    const PortKind* kind = checkedPortKind(*window_);
    const QString port =
        kind ? portDescription(*kind, portFieldTexts(*window_, *kind)) : QString("unknown");
    ports_.removeAll(port);
    ports_ << port;
}

void TracePanel::clear() {
    model_.clear();
    ports_.clear();
}

void TracePanel::onRowsInserted() {
    // Follows the newest rows unless the operator scrolled up to read older ones.
    QScrollBar* bar = ui_.traceView->verticalScrollBar();
    // One step short of the end still counts as the end: with a maximum of 500, a bar at 499
    // follows and one at 498 stays put.
    if (bar->value() >= bar->maximum() - 1) ui_.traceView->scrollToBottom();
}

void TracePanel::onCountsChanged() {
    QString text;
    if (model_.maxRows() == 0) {
        text = "The trace is off (setting TraceRows is 0).";
    } else if (model_.isPaused()) {
        text = QString("Paused: %1 rows not shown.").arg(model_.skippedRows());
    } else {
        text = QString("%1 rows (the newest %2, at most %3 MiB, are kept")
                   .arg(model_.rowCount())
                   .arg(model_.maxRows())
                   .arg(model_.maxBytes() >> 20);
        if (model_.droppedRows() > 0)
            text += QString(", %1 older dropped").arg(model_.droppedRows());
        text += ").";
    }
    ui_.labelTraceState->setText(text);
}

void TracePanel::onSaveClicked() {
    QString filter = kJsonLinesFilter;
    QString path = QFileDialog::getSaveFileName(window_, "Save Trace", "trace.jsonl",
                                                kJsonLinesFilter + ";;" + kTextFilter, &filter);
    if (path.isEmpty()) return;
    const bool jsonLines = isJsonLines(path, filter);
    if (QFileInfo(path).suffix().isEmpty()) path += jsonLines ? ".jsonl" : ".txt";
    const QString failure = writeTrace(path, model_, jsonLines, ports_);
    if (!failure.isEmpty()) {
        QMessageBox::warning(window_, "Save Trace",
                             QString("The trace was not saved to %1: %2").arg(path, failure));
    }
}
