#pragma once

#include <QObject>

namespace Ui {
class Widget;
}
class PrinterSession;

// The Json tab (index 0 of its list puts the sample in the editor; printing sends the editor's
// text as UTF-8, as it stands) and the BarcodeLabel tab (the label program composed from the
// form and written raw; a form that cannot make one is refused with a warning).
class JsonLabelPanel : public QObject {
    Q_OBJECT

  public:
    JsonLabelPanel(Ui::Widget& ui, PrinterSession& session);

  private:
    void onJsonSampleChosen(int index);
    void onPrintJsonSampleClicked();
    void onPrintBarcodeLabelClicked();
    void submitRawWrite(const QString& name, const QByteArray& bytes);

    Ui::Widget& ui_;
    PrinterSession& session_;
};
