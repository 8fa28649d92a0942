/*
 * Sends the text of the JSON editor and the barcode label program to the printer as raw bytes.
 * Both print handlers turn their form into a byte array in the window and meet in submitRawWrite,
 * which submits one write whose result ends the action. The label form is first composed into a
 * program, or refused with a warning.
 */
#include "panels/JsonLabelPanel.h"

#include "panels/MessageBoxes.h"
#include "session/PrintOutcome.h"
#include "session/PrinterSession.h"
#include "session/RawWrite.h"
#include "tabs/JsonSample.h"
#include "tabs/LabelProgram.h"
#include "ui_Widget.h"

JsonLabelPanel::JsonLabelPanel(Ui::Widget& ui, PrinterSession& session)
    : ui_(ui), session_(session) {
    ui_.cbxJsonSample->setMinimumHeight(28);
    ui_.btnPrintJsonSample->setMinimumHeight(30);
    ui_.plainTextEditJsonSample->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui_.plainTextEditJsonSample->setTabStopDistance(20);
    connect(ui_.cbxJsonSample, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &JsonLabelPanel::onJsonSampleChosen);
    // Added after the connect on purpose: the first item of an empty list becomes current and
    // emits currentIndexChanged, which loads the sample into the editor.
    ui_.cbxJsonSample->addItem("JsonSample1");
    connect(ui_.btnPrintJsonSample, &QPushButton::clicked, this,
            &JsonLabelPanel::onPrintJsonSampleClicked);
    connect(ui_.btnBarcodeLabelTabPrintBarcode, &QPushButton::clicked, this,
            &JsonLabelPanel::onPrintBarcodeLabelClicked);
}

void JsonLabelPanel::onJsonSampleChosen(int index) {
    if (index != 0) return;
    // If no sample text is available, the editor keeps what it has.
    if (const auto sample = jsonSampleText()) ui_.plainTextEditJsonSample->setPlainText(*sample);
}

void JsonLabelPanel::onPrintJsonSampleClicked() {
    submitRawWrite("PrintJsonSample", ui_.plainTextEditJsonSample->toPlainText().toUtf8());
}

void JsonLabelPanel::onPrintBarcodeLabelClicked() {
    LabelProgramForm form;
    // toLongLong gives 0 for empty or non-numeric text, so it is left to composeLabelProgram to
    // accept or refuse such a field.
    form.paperWidth = ui_.lineEditBarcodeLabelTabPaperWidth->text().toLongLong();
    form.paperHeight = ui_.lineEditBarcodeLabelTabPaperHeight->text().toLongLong();
    form.countPerRow = ui_.lineEditBarcodeLabelTabBarcodeCountPerRow->text().toLongLong();
    form.interval = ui_.lineEditBarcodeLabelTabBarcodeInterval->text().toLongLong();
    form.content = ui_.lineEditBarcodeLabelTabBarcodeContent->text().toUtf8();
    form.rowCount = ui_.lineEditBarcodeLabelTabBarcodeCount->text().toLongLong();
    const auto program = composeLabelProgram(form);
    // The result holds either a refusal text or the program's bytes. Returning on the refusal
    // makes the std::get below certain to find the bytes.
    if (const auto* refusal = std::get_if<QString>(&program)) {
        showWarning(*refusal);
        return;
    }
    submitRawWrite("PrintBarcodeLabel", std::get<QByteArray>(program));
}

void JsonLabelPanel::submitRawWrite(const QString& name, const QByteArray& bytes) {
    // The bytes are copied into the steps, because the caller's array may be gone when they run.
    session_.submitPrint({name, [bytes](ActionContext& context) {
                              endPrintAction(context, writeRaw(context, bytes, kRawWriteTimeoutMs));
                          }});
}
