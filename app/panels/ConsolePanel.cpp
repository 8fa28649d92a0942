/*
 * Shows what the printer sends, queues it for saving, and sends typed commands and files. Received
 * bytes are counted and rendered as they arrive, and while the save box is ticked they also
 * collect in pendingRecvBytes_. A timer, the closing of the port and finish() pass that buffer on
 * through saveRequested, and onSaveFinished tallies the outcome. The send handlers read the form
 * at the click and give the session a closure holding copies, so the steps touch no widget.
 */
#include "panels/ConsolePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "console/FileSending.h"
#include "console/ReceiveDisplay.h"
#include "settings/ToolSettings.h"
#include "session/PrinterSession.h"
#include "ui_Widget.h"

namespace {

// Bytes arriving within one interval go out as a single save request instead of one request per
// arrival.
constexpr int kSaveBatchMs = 100;
// Qt reads the patterns case by case; printers' tools often save upper-case extensions.
constexpr const char* kCommandFileFilter = "Cmd Files (*.bin *.prn *.txt);;All Files (*)";

// The user's desktop folder when there is one, otherwise the home folder.
QString DesktopDirectory() {
    // Qt may name a desktop path that does not exist, so the folder is checked before it is used.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

}  // namespace

ConsolePanel::ConsolePanel(Ui::Widget& ui, PrinterSession& session, QWidget* window)
    : ui_(ui), session_(session), window_(window) {
    fillForm();
    connect(&session_, &PrinterSession::bytesReceived, this, &ConsolePanel::onBytesReceived);
    // A closing port flushes the buffer at once, without looking at the save box as the timer
    // does.
    connect(&session_, &PrinterSession::portClosed, this, &ConsolePanel::handOverPendingBytes);
    connect(saveFileWorkController_.saveObject(), &SaveFileWorkObject::saveFinished, this,
            &ConsolePanel::onSaveFinished);
    connect(ui_.btnSendCmd, &QPushButton::clicked, this, &ConsolePanel::onSendCmdClicked);
    connect(ui_.btnSelectRecvSavePath, &QPushButton::clicked, this,
            &ConsolePanel::onSelectRecvSavePathClicked);
    const std::array<QPushButton*, 5> selectButtons = {ui_.btnSelectFile1, ui_.btnSelectFile2,
                                                       ui_.btnSelectFile3, ui_.btnSelectFile4,
                                                       ui_.btnSelectFile5};
    const std::array<QPushButton*, 5> sendButtons = {
        ui_.btnSendFile1, ui_.btnSendFile2, ui_.btnSendFile3, ui_.btnSendFile4, ui_.btnSendFile5};
    // The slot is captured by value because the lambdas outlive the loop. Slot 0 stands for the
    // widgets ending in 1, slot 4 for those ending in 5.
    for (int slot = 0; slot < 5; ++slot) {
        connect(selectButtons[slot], &QPushButton::clicked, this,
                [this, slot] { selectFileForSlot(slot); });
        connect(sendButtons[slot], &QPushButton::clicked, this,
                [this, slot] { sendFileOfSlot(slot); });
    }
    loadSettings();
    connect(&saveFileTimer_, &QTimer::timeout, this, &ConsolePanel::onSaveTimerTriggered);
    saveFileTimer_.setInterval(kSaveBatchMs);
    saveFileTimer_.start();
}

void ConsolePanel::fillForm() {
    // A QButtonGroup is exclusive by default, so checking one button clears the others of its
    // group. Two groups keep the send choice and the receive choice independent of each other.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui_.radioButtonHexSend),
                               static_cast<QAbstractButton*>(ui_.radioButtonAsciiSend),
                               static_cast<QAbstractButton*>(ui_.radioButtonGbkSend),
                               static_cast<QAbstractButton*>(ui_.radioButtonUtf8Send),
                               static_cast<QAbstractButton*>(ui_.radioButtonDecSend)}) {
        sendModeGroup_.addButton(b);
    }
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui_.radioButtonHexRecv),
                               static_cast<QAbstractButton*>(ui_.radioButtonAsciiRecv),
                               static_cast<QAbstractButton*>(ui_.radioButtonGbkRecv),
                               static_cast<QAbstractButton*>(ui_.radioButtonUtf8Recv)}) {
        recvModeGroup_.addButton(b);
    }
    ui_.radioButtonHexSend->setChecked(true);
    ui_.radioButtonHexRecv->setChecked(true);
    ui_.plainTextEditRecvCmd->setMinimumHeight(22);
    ui_.plainTextEditSendCmd->setMinimumHeight(22);
    // onBytesReceived goes by the position in this list, not the text: index 0 means no limit and
    // any other index means kDisplayCacheLimit. Keep "No Limit" first.
    ui_.comboBoxDisplayCache->addItems({"No Limit", "4K"});
    ui_.comboBoxDisplayCache->setCurrentIndex(1);
}

void ConsolePanel::loadSettings() {
    const ToolSettings settings;
    ui_.checkBoxSaveRecv->setChecked(settings.saveReceived());
    ui_.lineEditRecvSavePath->setText(settings.receivedSavePath(DesktopDirectory() + "/recv.bin"));
    const auto files = fileSlotPaths();
    // The array counts from 0 and the settings count slots from 1, so files[0] is stored as slot
    // 1. saveSettings uses the same shift.
    for (size_t i = 0; i < files.size(); ++i) {
        files[i]->setText(settings.fileSlotPath(static_cast<int>(i) + 1));
    }
}

void ConsolePanel::saveSettings() {
    ToolSettings settings;
    settings.setSaveReceived(ui_.checkBoxSaveRecv->isChecked());
    settings.setReceivedSavePath(ui_.lineEditRecvSavePath->text().trimmed());
    const auto files = fileSlotPaths();
    for (size_t i = 0; i < files.size(); ++i) {
        settings.setFileSlotPath(static_cast<int>(i) + 1, files[i]->text().trimmed());
    }
}

// Stops the timer first, then flushes whatever is left, even if the save box has been unticked
// since those bytes arrived.
void ConsolePanel::finish() {
    saveFileTimer_.stop();
    handOverPendingBytes();
}

// With the box unticked, bytes collected earlier stay in the buffer until it is ticked again, the
// port closes or finish() runs.
void ConsolePanel::onSaveTimerTriggered() {
    if (ui_.checkBoxSaveRecv->isChecked()) handOverPendingBytes();
}

// The path is read at this moment, so a path edited since the last batch also applies to bytes
// that were already waiting. An empty buffer makes no request.
void ConsolePanel::handOverPendingBytes() {
    if (pendingRecvBytes_.isEmpty()) return;
    emit saveFileWorkController_.saveRequested(ui_.lineEditRecvSavePath->text(), pendingRecvBytes_,
                                               0);
    // Cleared only after the emit, which takes its data from this buffer. QByteArray shares its
    // contents, so a copy held by a queued signal keeps the bytes.
    pendingRecvBytes_.clear();
}

void ConsolePanel::onSaveFinished(const QString&, const QByteArray& data, qint64, bool result) {
    (result ? savedBytes_ : failedBytes_) += data.size();
    // The totals are running sums over all batches, shown in hexadecimal: 4096 saved bytes read as
    // 0x1000. The failed total appears only once it is not zero.
    QString text = "Saved Bytes: 0x" + QString::number(savedBytes_, 16);
    if (failedBytes_ != 0) text += "Save Failed: 0x" + QString::number(failedBytes_, 16);
    ui_.labelSaveInfo->setText(text);
}

// Ascii is the fallback when none of the three tested buttons is checked.
ReceiveNotation ConsolePanel::receiveNotation() const {
    if (ui_.radioButtonHexRecv->isChecked()) return ReceiveNotation::Hex;
    if (ui_.radioButtonUtf8Recv->isChecked()) return ReceiveNotation::Utf8;
    if (ui_.radioButtonGbkRecv->isChecked()) return ReceiveNotation::Gbk;
    return ReceiveNotation::Ascii;
}

void ConsolePanel::onBytesReceived(const QByteArray& bytes) {
    receivedBytes_ += bytes.size();
    // The same limit goes to the renderer and to the display, so both work to one bound.
    const int limit =
        ui_.comboBoxDisplayCache->currentIndex() == 0 ? kNoDisplayLimit : kDisplayCacheLimit;
    showReceivedText(ui_.plainTextEditRecvCmd,
                     receiveRenderer_.renderShown(bytes, receiveNotation(), limit), limit);
    // The raw bytes are kept, not the rendered text, so neither the notation nor the display limit
    // affects the saved file. Bytes that arrive while the box is unticked are not collected.
    if (ui_.checkBoxSaveRecv->isChecked()) pendingRecvBytes_ += bytes;
}

SendNotation ConsolePanel::sendNotation() const {
    if (ui_.radioButtonHexSend->isChecked()) return SendNotation::Hex;
    if (ui_.radioButtonDecSend->isChecked()) return SendNotation::Dec;
    if (ui_.radioButtonUtf8Send->isChecked()) return SendNotation::Utf8;
    if (ui_.radioButtonGbkSend->isChecked()) return SendNotation::Gbk;
    return SendNotation::Ascii;
}

void ConsolePanel::onSendCmdClicked() {
    const SendNotation notation = sendNotation();
    // The text is converted here, in the notation selected at the click. Later edits to the form
    // do not change an action already submitted.
    const QByteArray bytes = commandBytes(ui_.plainTextEditSendCmd->toPlainText(), notation);
    // Decimal lists go out without the flush.
    const bool flush = notation != SendNotation::Dec;
    session_.submitPrint({"SendCmd", [bytes, flush](ActionContext& context) {
                              sendCommandBytes(context, bytes, flush);
                          }});
}

void ConsolePanel::onSelectRecvSavePathClicked() {
    const QString name =
        QFileDialog::getSaveFileName(window_, "", ui_.lineEditRecvSavePath->text(), "");
    // The dialog returns an empty name when cancelled, and the old path then stays.
    if (!name.isEmpty()) ui_.lineEditRecvSavePath->setText(name);
}

// The order must match selectButtons and sendButtons in the constructor, since one slot number
// indexes all three arrays.
std::array<QLineEdit*, 5> ConsolePanel::fileSlotPaths() const {
    return {ui_.lineEditFile1, ui_.lineEditFile2, ui_.lineEditFile3, ui_.lineEditFile4,
            ui_.lineEditFile5};
}

void ConsolePanel::selectFileForSlot(int slot) {
    // Indexing is not range-checked: slot must be 0 to 4, as the constructor's loop supplies it.
    QLineEdit* path = fileSlotPaths()[static_cast<size_t>(slot)];
    const QString name =
        QFileDialog::getOpenFileName(window_, "Select File", path->text(), kCommandFileFilter);
    if (!name.isEmpty()) path->setText(name);
}

void ConsolePanel::sendFileOfSlot(int slot) {
    const QString path = fileSlotPaths()[static_cast<size_t>(slot)]->text();
    // The action is known by the file it sends; the slot names one that has no file.
    QString name = sentFileName(path);
    // Slot 0 without a file name gives "SendFile1", matching the numbering of the form's widgets.
    if (name.isEmpty()) name = QString("SendFile%1").arg(slot + 1);
    session_.submitPrint({name, [path](ActionContext& context) { sendFileRaw(context, path); }});
}
