#pragma once

#include <QDialog>
#include <QPushButton>

namespace Ui {
class DSInputDialog;
}

// A small modal dialog for tests that need several values at once. It has no fields of its own:
// callers add labels and line edits as children and place the two buttons. It does not report
// acceptance through the dialog result; after exec() callers read okPressed().
class DSInputDialog : public QDialog {
    Q_OBJECT

  public:
    explicit DSInputDialog(QWidget* parent = nullptr);
    ~DSInputDialog() override;

    bool okPressed() const { return ok; }
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

  private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

  private:
    Ui::DSInputDialog* ui;
    bool ok = false;
};
