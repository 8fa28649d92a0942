/*
 * Shows a placeholder, runs the diagnosis on a worker thread and replaces the placeholder with the
 * report. The worker writes text_, and the window reads it after the finished signal, so the two
 * do not touch it at the same time.
 */
#include "DiagnosisDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include "Doctor.h"
#include "DoctorReportFormat.h"

DiagnosisDialog::DiagnosisDialog(const CommandLinePort& port, QWidget* parent)
    : QDialog(parent), report_(new QPlainTextEdit(this)) {
    setObjectName("diagnosisDialog");
    setWindowTitle("Diagnose the port");
    setAttribute(Qt::WA_DeleteOnClose);
    report_->setObjectName("textDiagnosis");
    report_->setReadOnly(true);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report_->setPlainText("Checking the port…");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(report_);
    layout->addWidget(buttons);
    resize(720, 480);
    // port is captured by value, because the caller's object may be gone while the checks still
    // run.
    checks_ = QThread::create([this, port] { text_ = doctorReportText(diagnose(port)); });
    // With the dialog as context, the lambda runs in the dialog's thread, where widgets may be
    // changed, and is disconnected when the dialog is destroyed.
    connect(checks_, &QThread::finished, this,
            [this] { report_->setPlainText(QString::fromStdString(text_)); });
    checks_->start();
}

DiagnosisDialog::~DiagnosisDialog() {
    checks_->wait();
    delete checks_;
}
