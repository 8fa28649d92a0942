#pragma once

#include <QList>
#include <QObject>

#include "catalogue/FunctionTestCatalogue.h"

namespace Ui {
class Widget;
}
class QListWidgetItem;
class PrinterSession;

// The function test catalogue on the Normal tab: a category click lists its items (or runs its
// only one); an item click runs the item of the category at the left list's current row. Each
// test asks its questions here and is handed to the session.
class CataloguePanel : public QObject {
    Q_OBJECT

  public:
    CataloguePanel(Ui::Widget& ui, PrinterSession& session);

  private:
    void onCategoryClicked(QListWidgetItem* item);
    void onItemClicked(QListWidgetItem* item);
    void run(const TestCategory& category, const QString& item);

    Ui::Widget& ui_;
    PrinterSession& session_;
    const QList<TestCategory> categories_;
};
