/*
 * Turns the forms of the content tabs into actions for the session. Each print handler reads its
 * widgets at the click, checks what it can, and submits a closure that holds only copied values.
 * Most closures are built by endingWith, which makes the tab's printer calls and ends the action
 * with their result. Barcode and QR code content passes through submitChecked, which may ask the
 * operator first. Pictures and numbers are validated before submission, so a bad form ends in the
 * handler and nothing reaches the session.
 */
#include "panels/ContentTabsPanel.h"

#include <QFileDialog>
#include <QPushButton>

#include "panels/MessageBoxes.h"
#include "session/ActionContext.h"
#include "session/PrintOutcome.h"
#include "session/PrinterSession.h"
#include "settings/ToolSettings.h"
#include "tabs/BarcodeTab.h"
#include "tabs/ImagePreparation.h"
#include "tabs/ImageTab.h"
#include "tabs/QRCodeTab.h"
#include "tabs/TextTab.h"
#include "ui_Widget.h"

namespace {

constexpr const char* kImageFilter =
    "Image File(*.bmp *.jpg *.jpeg *.png *.BMP *.JPG *.JPEG *.PNG)";

// Steps that make one tab's calls and end the action with their outcome.
template <typename Calls>
ActionSteps endingWith(Calls calls) {
    // The calls are copied into the steps, which can run after the click handler has returned.
    // Callers must therefore capture by value. The handle is fetched from the context when the
    // steps run, not at the click.
    return [calls](ActionContext& context) { endPrintAction(context, calls(context.handle())); };
}

}  // namespace

ContentTabsPanel::ContentTabsPanel(Ui::Widget& ui, PrinterSession& session, QWidget* window)
    : ui_(ui), session_(session), window_(window), barcodeSamples_(::barcodeSamples()) {
    // The form is filled before the signals are connected. Otherwise the first addItem on the
    // paper width list would make that entry current, and the handler below would store it over
    // the kept width before fillForm reads it.
    fillForm();
    connect(ui_.btnPrintText, &QPushButton::clicked, this, &ContentTabsPanel::onPrintTextClicked);
    connect(ui_.rbTextAlignmentLeft, &QRadioButton::clicked, this,
            [this] { alignTextPreview(Qt::AlignLeft); });
    connect(ui_.rbTextAlignmentCenter, &QRadioButton::clicked, this,
            [this] { alignTextPreview(Qt::AlignCenter); });
    connect(ui_.rbTextAlignmentRight, &QRadioButton::clicked, this,
            [this] { alignTextPreview(Qt::AlignRight); });
    connect(ui_.comboBoxTextPaperWidth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] {
                ToolSettings().setTextPaperWidth(ui_.comboBoxTextPaperWidth->currentData().toInt());
            });
    // Changing the type replaces whatever was typed with that type's sample. QStringList::value
    // gives an empty string for an index outside the list, such as -1.
    connect(ui_.cbxBarcodeType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { ui_.lineEditBarcode->setText(barcodeSamples_.value(index)); });
    connect(ui_.btnPrintBarcode, &QPushButton::clicked, this,
            &ContentTabsPanel::onPrintBarcodeClicked);
    connect(ui_.btnPrintQRCode, &QPushButton::clicked, this,
            &ContentTabsPanel::onPrintQRCodeClicked);
    connect(ui_.btnSelectImageFile, &QPushButton::clicked, this,
            &ContentTabsPanel::onSelectImageFileClicked);
    connect(ui_.btnPrintImage, &QPushButton::clicked, this, &ContentTabsPanel::onPrintImageClicked);
    connect(ui_.btnCaculateCompressionRatio, &QPushButton::clicked, this,
            &ContentTabsPanel::showCompressionRatio);
    connect(ui_.btnSelectUserKanjiImage, &QPushButton::clicked, this,
            &ContentTabsPanel::onSelectUserKanjiImageClicked);
    connect(ui_.btnSetUserKanjiImage, &QPushButton::clicked, this,
            &ContentTabsPanel::onSetUserKanjiImageClicked);
    connect(ui_.btnPrintUserKanjiImage, &QPushButton::clicked, this,
            &ContentTabsPanel::onPrintUserKanjiImageClicked);
}

void ContentTabsPanel::fillForm() {
    ui_.cbxBarcodeType->addItems(barcodeTypeNames());
    // Set by hand, because the handler that follows the type list is not connected yet.
    ui_.lineEditBarcode->setText(barcodeSamples_.value(ui_.cbxBarcodeType->currentIndex()));
    ui_.cbxBarcodeUnitWidth->addItems({"1", "2", "3", "4", "5", "6"});
    ui_.cbxBarcodeUnitWidth->setCurrentIndex(1);
    ui_.cbxQRCodeUnitWidth->addItems({"1", "2", "3", "4", "5", "6", "7", "8"});
    ui_.cbxQRCodeUnitWidth->setCurrentIndex(7);
    ui_.cbxQRCodeErrorCorrectionLevel->addItems({"L", "M", "Q", "H"});
    // The print and measure handlers pass on the position in these lists, not the text, so the
    // order of the entries carries meaning. The same holds for the command forms below.
    ui_.cbxImageBinarizationMethod->addItems({"Dithering", "Thresholding", "ErrorDiffusion"});
    ui_.cbxImageBinarizationMethod->setCurrentIndex(1);
    ui_.cbxImageCmdConversionMethod->addItems(
        {"StandardRasterCmd", "CompressRasterCmd1", "CompressRasterCmd2", "LabelRasterCmd"});
    ui_.lineEditImageFile->setText(":/RasterImage/blackwhite.png");
    ui_.lineEditImagePrintWidth->setText("384");
    ui_.lineEditImagePrintHeight->setText("558");
    ui_.btnCaculateCompressionRatio->hide();
    ui_.lineEditUserKanjiImage->setText(":/UserKanji24x24/3.bmp");
    ui_.comboBoxTextFont->addItems(
        {"Noto Sans", "Noto Serif", "Noto Sans Mono", "DejaVu Sans", "DejaVu Sans Mono"});
    ui_.comboBoxTextPaperWidth->addItem("576 dots (80 mm)", ToolSettings::kWidePaperDots);
    ui_.comboBoxTextPaperWidth->addItem("384 dots (58 mm)", ToolSettings::kNarrowPaperDots);
    // findData returns -1 when the kept width matches no entry. The list then stays on its first
    // entry, the wide paper.
    const int keptWidth = ui_.comboBoxTextPaperWidth->findData(ToolSettings().textPaperWidth());
    if (keptWidth >= 0) ui_.comboBoxTextPaperWidth->setCurrentIndex(keptWidth);
    ui_.plainTextEditQRCode->setPlainText(
        "0123456789\nabcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // One paragraph per line of the sample text, in SimSun at 16 pt.
    const QStringList sampleLines = {"0123456789",
                                     "abcdefghijklmnopqrstuvwxyz",
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ",
                                     "αβγδεζηθικλμνξοπρστυφχψω",
                                     "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
                                     "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                                     "あいうえおかきくけこさしすせそ",
                                     "アイウエオカキクケコサシスセソ",
                                     "一二三四五六七八九十",
                                     "안녕하세요, 프린터 테스트입니다.",
                                     ""};
    QString html;
    for (const QString& line : sampleLines) {
        // Escaping keeps characters such as < or & in a sample line from being read as markup. The
        // empty last line becomes an empty paragraph.
        html +=
            "<p style=\"font-family:'SimSun'; font-size:16pt\">" + line.toHtmlEscaped() + "</p>";
    }
    ui_.textEdit->setHtml(html);
}

void ContentTabsPanel::alignTextPreview(Qt::Alignment alignment) {
    // setAlignment acts on the paragraphs of the selection, so everything is selected first.
    // Without that only the cursor's paragraph would move.
    ui_.textEdit->selectAll();
    ui_.textEdit->setAlignment(alignment);
}

void ContentTabsPanel::onPrintTextClicked() {
    // Collects plain values for the steps, which must not read widgets. Only the bare text is
    // taken, so the preview's font and alignment do not travel with it. Alignment comes from the
    // radio buttons, and neither flag set means left.
    TextPrintForm form;
    form.plainText = ui_.textEdit->toPlainText();
    form.alignRight = ui_.rbTextAlignmentRight->isChecked();
    form.alignCenter = ui_.rbTextAlignmentCenter->isChecked();
    form.cutPaper = ui_.checkBoxTextPrintOptionCutPaper->isChecked();
    form.asPicture = ui_.checkBoxTextAsImage->isChecked();
    form.fontFamily = ui_.comboBoxTextFont->currentText();
    form.pixelSize = ui_.spinBoxTextSize->value();
    form.paperWidthDots = ui_.comboBoxTextPaperWidth->currentData().toInt();
    session_.submitPrint(
        {"PrintText", [form](ActionContext& context) { printTextAction(context, form); }});
}

void ContentTabsPanel::onPrintBarcodeClicked() {
    const int type = ui_.cbxBarcodeType->currentIndex();
    // The unit width is the number shown, while the type is the position in the list.
    const int unitWidth = ui_.cbxBarcodeUnitWidth->currentText().toInt();
    // The same bytes are checked by barcodeRefusal and printed, so the check covers exactly what
    // would be sent.
    const QByteArray content = ui_.lineEditBarcode->text().toUtf8();
    submitChecked({"PrintBarcode", endingWith([=](KVPrinterHandle* handle) {
                       return printBarcode(handle, type, unitWidth, content);
                   })},
                  barcodeRefusal(type, content));
}

void ContentTabsPanel::onPrintQRCodeClicked() {
    // The position in the list is passed, not the number shown: the default entry "8" goes out as
    // 7. The correction level works the same way, with "L" as 0 and "H" as 3.
    const int size = ui_.cbxQRCodeUnitWidth->currentIndex();
    const int level = ui_.cbxQRCodeErrorCorrectionLevel->currentIndex();
    const QByteArray text = ui_.plainTextEditQRCode->toPlainText().toUtf8();
    submitChecked({"PrintQRCode", endingWith([=](KVPrinterHandle* handle) {
                       return printQRCode(handle, size, level, text);
                   })},
                  qrCodeRefusal(level, text));
}

void ContentTabsPanel::submitChecked(PrintAction action, const QString& refusal) {
    if (!refusal.isEmpty()) {
        // The line says "not sent" once that is so, not while the operator still decides.
        if (!askSendAnyway(refusal)) {
            emit contentRefused(action.name, refusal);
            return;
        }
        // The original steps are copied out before action.steps is replaced, because the new steps
        // call them. The notice is told first, since the original steps end the action.
        const ActionSteps steps = action.steps;
        action.steps = [steps, refusal](ActionContext& context) {
            context.tell({ActionNotice::SentAnyway, "Send anyway", refusal});
            steps(context);
        };
    }
    session_.submitPrint(action);
}

void ContentTabsPanel::onSelectImageFileClicked() {
    const QString path = QFileDialog::getOpenFileName(window_, "Select Image", "", kImageFilter);
    if (path.isEmpty()) return;
    ui_.lineEditImageFile->setText(path);
    // The proposal is worked out from the picture's own size and overwrites both fields. The
    // operator can still edit them before printing.
    const QSize size = proposedPrintSize(QImage(path).size());
    ui_.lineEditImagePrintWidth->setText(QString::number(size.width()));
    ui_.lineEditImagePrintHeight->setText(QString::number(size.height()));
}

std::optional<QSize> ContentTabsPanel::imagePrintSize() {
    // toInt gives 0 for empty or non-numeric text, so "abc" ends in the test for positive sizes
    // and returns nothing without a warning. Only a positive size that printSizeRefusal rejects
    // brings up a box.
    const int width = ui_.lineEditImagePrintWidth->text().toInt();
    const int height = ui_.lineEditImagePrintHeight->text().toInt();
    if (width <= 0 || height <= 0) return std::nullopt;
    const QString refusal = printSizeRefusal(width, height);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return std::nullopt;
    }
    return QSize(width, height);
}

void ContentTabsPanel::onPrintImageClicked() {
    const QImage picture(ui_.lineEditImageFile->text());
    // A file that cannot be read as an image gives a null QImage, and the click then ends without
    // a message.
    if (picture.isNull()) return;
    const auto size = imagePrintSize();
    if (!size) return;
    ImagePrintForm form;
    form.method = ui_.cbxImageBinarizationMethod->currentIndex();
    form.commandForm = ui_.cbxImageCmdConversionMethod->currentIndex();
    form.bankHeight = ui_.lineEditImagePrintBankHeight->text().toInt();
    // Scaling and greying a large picture takes a while: it is done on the session's thread.
    session_.submitPrint(
        {"PrintImage", endingWith([picture, size = *size, form](KVPrinterHandle* h) {
             const QImage grey = preparedGreyImage(picture, size.width(), size.height());
             return printImage(h, grey, form);
         })});
}

void ContentTabsPanel::showCompressionRatio() {
    const QImage picture(ui_.lineEditImageFile->text());
    if (picture.isNull()) return;
    const auto size = imagePrintSize();
    if (!size) return;
    // Uses the same grey preparation as printing, so the measured picture is the one that would be
    // printed. Unlike printing, it runs right here, and the window waits for it.
    const QImage grey = preparedGreyImage(picture, size->width(), size->height());
    const CompressionSizes sizes =
        measureCompression(grey, ui_.cbxImageBinarizationMethod->currentIndex(),
                           ui_.lineEditImagePrintBankHeight->text().toInt());
    showInformation("", compressionRatioText(sizes));
}

void ContentTabsPanel::onSelectUserKanjiImageClicked() {
    const QString path = QFileDialog::getOpenFileName(window_, "Select Image", "", kImageFilter);
    if (!path.isEmpty()) ui_.lineEditUserKanjiImage->setText(path);
}

std::optional<UserKanjiCode> ContentTabsPanel::userKanjiCode() {
    const QString text = ui_.lineEditImageKanjiCode->text();
    const auto code = parseUserKanjiCode(text);
    // The warning is shown here, so callers only need to return when they get nothing.
    if (!code) {
        showWarning(QString("The character code \"%1\" is not a hexadecimal number of at most "
                            "two bytes, such as 0xFEA1.")
                        .arg(text));
    }
    return code;
}

void ContentTabsPanel::onSetUserKanjiImageClicked() {
    const QImage picture(ui_.lineEditUserKanjiImage->text());
    // The picture is tested before the code, so an unreadable picture ends the click before any
    // warning about the code.
    if (picture.isNull()) return;
    const auto code = userKanjiCode();
    if (!code) return;
    const QImage glyph = userKanjiGlyph(picture);
    // This goes through submit, while the print handlers use submitPrint: it defines a character
    // and prints nothing. The glyph is already made at the click, so the steps carry the finished
    // picture.
    session_.submit({"SetUserKanjiImage", endingWith([code = *code, glyph](KVPrinterHandle* h) {
                         return defineUserKanji(h, code, glyph);
                     })});
}

void ContentTabsPanel::onPrintUserKanjiImageClicked() {
    // Only the code is needed. The picture chosen on the tab is not read here.
    const auto code = userKanjiCode();
    if (!code) return;
    session_.submitPrint({"PrintUserKanjiImage", endingWith([code = *code](KVPrinterHandle* h) {
                              return printUserKanji(h, code);
                          })});
}
