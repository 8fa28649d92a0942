#include "panels/PrintStatusPanel.h"

#include <algorithm>

#include "panels/MessageBoxes.h"
#include "session/PrinterSession.h"
#include "ui_Widget.h"

namespace {

// Actions that write more than this show their progress from the start; others once they have
// run for kSlowActionMs.
constexpr qint64 kLargeActionBytes = 64 * 1024;
constexpr qint64 kSlowActionMs = 500;
constexpr int kProgressSteps = 1000;

ActionNotices::const_iterator noticeOf(const ActionNotices& notices, ActionNotice::Kind kind) {
    return std::find_if(notices.begin(), notices.end(),
                        [kind](const ActionNotice& n) { return n.kind == kind; });
}

// "Done PrintText", "Failed PrintText"; with the printer asked whether it printed, its answer:
// "PrintText: Printed", "PrintText: No paper: not printed". Data the content check refused but
// the operator sent anyway was sent, not done: "Sent PrintBarcode anyway (why it will not
// print)", the printer's answer after it.
QString endedText(const QString& name, const ActionNotices& notices) {
    const bool warned = hasNotice(notices, ActionNotice::Warning);
    const auto check = noticeOf(notices, ActionNotice::PrintCheck);
    const auto sentAnyway = noticeOf(notices, ActionNotice::SentAnyway);
    if (!warned && sentAnyway != notices.end()) {
        const QString sent = "Sent " + name + " anyway (" + sentAnyway->text + ")";
        return check == notices.end() ? sent : sent + "; " + name + ": " + check->text;
    }
    if (check == notices.end()) return (warned ? "Failed " : "Done ") + name;
    return (warned ? "Failed " : "") + name + ": " + check->text;
}

}  // namespace

PrintStatusPanel::PrintStatusPanel(Ui::Widget& ui, PrinterSession& session)
    : ui_(ui), session_(session) {
    showProgress(false);
    connect(ui_.btnCancelPrint, &QPushButton::clicked, &session_, &PrinterSession::cancel);
    connect(&session_, &PrinterSession::queueChanged, this, &PrintStatusPanel::onQueueChanged);
    connect(&session_, &PrinterSession::progressChanged, this,
            &PrintStatusPanel::onProgressChanged);
    connect(&session_, &PrinterSession::actionEnded, this, &PrintStatusPanel::onActionEnded);
    connect(&session_, &PrinterSession::portClosed, this, &PrintStatusPanel::onPortClosed);
}

void PrintStatusPanel::onQueueChanged() {
    const QString running = session_.runningName();
    if (running.isEmpty()) {
        if (!session_.isBusy()) showProgress(false);
        return;
    }
    showRunning();
}

void PrintStatusPanel::showRunning() {
    QString text = "Printing " + session_.runningName();
    const int waiting = session_.waitingCount();
    if (waiting > 0) text += QString(" (%1 waiting)").arg(waiting);
    const QString progress = ui_.progressBarPrint->isHidden() ? QString() : progress_.text();
    if (!progress.isEmpty()) text += ": " + progress;
    ui_.labelPrintStatus->setText(text);
}

void PrintStatusPanel::onProgressChanged(qint64 sent, qint64 total, qint64 runningMs) {
    progress_.note(sent, total, runningMs);
    if (total <= kLargeActionBytes && runningMs < kSlowActionMs) return;
    if (total > 0) {
        ui_.progressBarPrint->setRange(0, kProgressSteps);
        ui_.progressBarPrint->setValue(static_cast<int>(sent * kProgressSteps / total));
    } else {
        ui_.progressBarPrint->setRange(0, 0);  // flat calls alone: busy, no total to show
    }
    showProgress(true);
    if (!session_.runningName().isEmpty()) showRunning();
}

void PrintStatusPanel::onActionEnded(const QString& name, const ActionNotices& notices,
                                     ActionEnd end, qint64 sent, qint64 total) {
    progress_.clear();
    if (end == ActionEnd::Dropped) return;  // the port's going away says it, once
    if (end == ActionEnd::Cancelled) {
        // What left the machine: nothing is reported sent that the printer does not have.
        QString text = "Cancelled " + name;
        if (total > 0) text += QString(": %1 of %2 bytes sent").arg(sent).arg(total);
        ui_.labelPrintStatus->setText(text);
    } else {
        ui_.labelPrintStatus->setText(endedText(name, notices));
    }
    showsVerdict_ =
        end == ActionEnd::Finished && noticeOf(notices, ActionNotice::PrintCheck) != notices.end();
    showProgress(false);  // the next action shows its own when it needs one
    for (const ActionNotice& notice : notices) {
        if (notice.kind == ActionNotice::Warning) {
            showWarning(notice.text);
        } else if (notice.kind == ActionNotice::Information) {
            showInformation(notice.title, notice.text);
        }
    }
}

void PrintStatusPanel::showNotSent(const QString& name, const QString& reason) {
    ui_.labelPrintStatus->setText(name + " not sent: " + reason);
}

void PrintStatusPanel::onPortClosed(const QString& reason) {
    // A verdict is about a job of this port's printer: it is no news about the next one.
    if (!reason.isEmpty()) {
        ui_.labelPrintStatus->setText(reason);
    } else if (showsVerdict_) {
        ui_.labelPrintStatus->clear();
    }
    showsVerdict_ = false;
}

void PrintStatusPanel::showHeldJobPrinted(const QString& text) {
    ui_.labelPrintStatus->setText(text);
    showsVerdict_ = true;
}

void PrintStatusPanel::showProgress(bool shown) {
    ui_.progressBarPrint->setVisible(shown);
    ui_.btnCancelPrint->setVisible(shown);
    if (!shown) ui_.progressBarPrint->setValue(0);
}
