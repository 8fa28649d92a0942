#include "DiagnosisDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtConcurrent>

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
    // The future keeps the report until the watcher or the pool lets go of it, so a dialog
    // closed first leaves the task nothing of its own to touch.
    connect(&checks_, &QFutureWatcher<QString>::finished, this,
            [this] { report_->setPlainText(checks_.result()); });
    checks_.setFuture(QtConcurrent::run(
        [port] { return QString::fromStdString(doctorReportText(diagnose(port))); }));
}
