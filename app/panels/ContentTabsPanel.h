#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

#include "session/PrintAction.h"
#include "tabs/UserKanjiTab.h"

namespace Ui {
class Widget;
}
class QWidget;
class PrinterSession;

// The content tabs Text, Barcode, QRCode, Image and UserKanji: each print button reads its tab's
// form, asks what has to be asked (refusals are said at once) and hands the action to the
// session. Barcode and QR code content the printer would refuse is not sent unless the operator
// chooses "Send anyway".
class ContentTabsPanel : public QObject {
    Q_OBJECT

  public:
    ContentTabsPanel(Ui::Widget& ui, PrinterSession& session, QWidget* window);

    // The Image tab's compression-ratio box (the button is hidden; measuring needs no printer).
    void showCompressionRatio();

  signals:
    // The printer would refuse the content of the action named, for `reason`.
    void contentRefused(QString name, QString reason);

  private:
    // Hands the print action to the session when its content passed the check (`refusal` is
    // empty), or when the operator chose to send it anyway: it then ends saying so.
    void submitChecked(PrintAction action, const QString& refusal);
    void fillForm();
    void alignTextPreview(Qt::Alignment alignment);
    void onPrintTextClicked();
    void onPrintBarcodeClicked();
    void onPrintQRCodeClicked();
    void onSelectImageFileClicked();
    void onPrintImageClicked();
    void onSelectUserKanjiImageClicked();
    void onSetUserKanjiImageClicked();
    void onPrintUserKanjiImageClicked();
    // The Image tab's print size, or nothing when there is nothing to print (a size that is not
    // positive, or one refused with a warning).
    std::optional<QSize> imagePrintSize();
    // The character code of the UserKanji tab, or nothing after saying it is not one.
    std::optional<UserKanjiCode> userKanjiCode();

    Ui::Widget& ui_;
    PrinterSession& session_;
    QWidget* window_;
    const QStringList barcodeSamples_;
};
