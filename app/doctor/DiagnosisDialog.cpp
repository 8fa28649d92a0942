/*
 * Runs the port checks off the GUI thread and shows their outcome in a read-only view. The
 * constructor builds the widgets, connects the watcher and then starts the task. The task turns
 * the report into plain Qt strings; the watcher's finished signal hands these to showDiagnosis in
 * the dialog's own thread, so the task itself touches no widget. That step also fills the list the
 * copy button reads later.
 */
#include "DiagnosisDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "Doctor.h"
#include "DoctorReportFormat.h"

DiagnosisDialog::DiagnosisDialog(const CommandLinePort& port, QWidget* parent)
    : QDialog(parent),
      report_(new QPlainTextEdit(this)),
      copyFixes_(new QPushButton("Copy fixes", this)) {
    setObjectName("diagnosisDialog");
    setWindowTitle("Diagnose the port");
    // Qt deletes the dialog once it closes, so it must live on the heap, and a pointer kept to it
    // is stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    report_->setObjectName("textDiagnosis");
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report_->setPlainText("Checking the port…");
    copyFixes_->setObjectName("btnCopyFixes");
    copyFixes_->setToolTip("Puts the fix commands alone on the clipboard, one a line.");
    copyFixes_->setEnabled(false);
    connect(copyFixes_, &QPushButton::clicked, this, &DiagnosisDialog::copyFixes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(copyFixes_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(report_);
    layout->addWidget(buttons);
    resize(720, 480);
    // The future keeps the report until the watcher or the pool lets go of it, so a dialog
    // closed first leaves the task nothing of its own to touch.
    connect(&checks_, &QFutureWatcher<Diagnosis>::finished, this,
            [this] { showDiagnosis(checks_.result()); });
    // Set only after the signal is connected, so that a task ending at once is not missed. The
    // lambda holds its own copy of the port and no `this`, which is also why diagnosePort is
    // static.
    checks_.setFuture(QtConcurrent::run([port] { return diagnosePort(port); }));
}

DiagnosisDialog::Diagnosis DiagnosisDialog::diagnosePort(const CommandLinePort& port) {
    const DoctorReport report = diagnose(port);
    Diagnosis diagnosis{QString::fromStdString(doctorReportText(report)), {}};
    for (const std::string& fix : doctorFixCommands(report))
        diagnosis.fixes << QString::fromStdString(fix);
    return diagnosis;
}

void DiagnosisDialog::showDiagnosis(const Diagnosis& diagnosis) {
    report_->setPlainText(diagnosis.text);
    fixes_ = diagnosis.fixes;
    copyFixes_->setEnabled(!fixes_.isEmpty());
}

void DiagnosisDialog::copyFixes() const {
    // The last command gets a line break too: fixes a and b become "a\nb\n".
    QApplication::clipboard()->setText(fixes_.join('\n') + '\n');
}
