/*
 * Shows the test catalogue as two lists, categories and the items of the one clicked, and submits
 * the clicked test to the session. categories_ is filled once and its order is that of the rows in
 * the first list, so a row number serves as the index into it; sorting or filtering that list
 * would break the link.
 */
#include "panels/CataloguePanel.h"

#include "session/PrinterSession.h"
#include "ui_Widget.h"

CataloguePanel::CataloguePanel(Ui::Widget& ui, PrinterSession& session)
    : ui_(ui), session_(session), categories_(testCategories(functionTestCatalogue())) {
    for (const TestCategory& category : categories_) {
        ui_.listWidgetFunctionTest->addItem(category.name);
    }
    connect(ui_.listWidgetFunctionTest, &QListWidget::itemClicked, this,
            &CataloguePanel::onCategoryClicked);
    connect(ui_.listWidgetDetailTest, &QListWidget::itemClicked, this,
            &CataloguePanel::onItemClicked);
}

void CataloguePanel::onCategoryClicked(QListWidgetItem* item) {
    ui_.listWidgetDetailTest->clear();
    const int row = ui_.listWidgetFunctionTest->row(item);
    if (row < 0 || row >= categories_.size()) return;
    const TestCategory& category = categories_[row];
    // A category with a single item runs at the first click and leaves the second list empty.
    if (category.items.size() == 1) {
        run(category, category.items.first());
        return;
    }
    ui_.listWidgetDetailTest->addItems(category.items);
}

void CataloguePanel::onItemClicked(QListWidgetItem* item) {
    const int row = ui_.listWidgetFunctionTest->currentRow();
    if (row < 0 || row >= categories_.size()) return;
    // The current row can have moved (arrow keys) without the items being listed anew: an item
    // that is not in that category runs nothing.
    run(categories_[row], item->text());
}

void CataloguePanel::run(const TestCategory& category, const QString& item) {
    // value() gives an empty function for an item the category does not have.
    const TestFunction test = category.functions.value(item);
    if (!test) return;
    const ActionSteps steps = test();
    // Empty steps mean there is nothing to submit.
    if (!steps) return;
    if (isPrintingCategory(category.name)) {
        session_.submitPrint({item, steps});
    } else {
        session_.submit({item, steps});
    }
}
