#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTimer>
#include <functional>

// Answers every modal window the tool opens, so that no test ever waits for a person. Message
// boxes are recorded (title and text) and closed with their default button, or with the button
// queued for them. Any other dialog
// (file dialogs, input dialogs, the tool's own) takes the next queued answer, a function that
// fills it in and accepts or rejects it; with none queued it is rejected and counted.
class ModalWatcher : public QObject {
  public:
    struct Message {
        QString title;
        QString text;
        // The window the box opened over, if any.
        QPointer<QWidget> parent;
    };
    using Answer = std::function<void(QDialog*)>;

    // Message boxes have a timer of their own: Qt does not run a timer's handler again while it
    // runs, and answering a dialog can open a message box (a file dialog's question) that must
    // be answered before the answer returns.
    ModalWatcher() {
        connect(&timer_, &QTimer::timeout, this, &ModalWatcher::answerDialog);
        connect(&boxTimer_, &QTimer::timeout, this, &ModalWatcher::answerMessageBox);
        timer_.start(10);
        boxTimer_.start(10);
    }

    void queue(Answer answer) { answers_.enqueue(std::move(answer)); }
    // Closes the next message box with its button of this caption instead of the default one.
    void queueButton(const QString& caption) { buttons_.enqueue(caption); }
    // Chooses `path` in the next file dialog.
    void queueFile(const QString& path) {
        queue([this, path](QDialog* dialog) { chooseFile(dialog, path, 0); });
    }

    QList<Message> takeMessages() {
        QList<Message> taken = messages_;
        messages_.clear();
        return taken;
    }
    int unansweredDialogs() const { return unanswered_; }

  private:
    // The folder first, then the name in it. Once the dialog has read the folder it selects
    // its first choice again if a file of that name is there (the field's old file name), so
    // the name is chosen again on the next looks and accepted only when it has held for a few
    // of them (or after some seconds, to fail rather than hang). selectFile() leaves the name
    // field alone while it has the focus, which it gets whenever the dialog's window is made
    // active first, so the name is also typed into the field itself.
    void chooseFile(QDialog* dialog, const QString& path, int tries) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (files == nullptr) return dialog->reject();
        const QFileInfo chosen(path);
        if (tries == 0) files->setDirectory(chosen.absolutePath());
        files->selectFile(chosen.fileName());
        auto* nameField = files->findChild<QLineEdit*>("fileNameEdit");
        if (nameField != nullptr && nameField->text() != chosen.fileName()) {
            nameField->setText(chosen.fileName());
        }
        const bool holds = files->selectedFiles().value(0) == chosen.absoluteFilePath();
        if ((!holds || tries < 5) && tries < 1000) {
            answers_.prepend(
                [this, path, tries](QDialog* again) { chooseFile(again, path, tries + 1); });
            return;
        }
        QMetaObject::invokeMethod(files, "accept");
    }

    void answerMessageBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        messages_.append({box->windowTitle(), box->text(), box->parentWidget()});
        QAbstractButton* button = box->defaultButton();
        if (!buttons_.isEmpty()) {
            const QString caption = buttons_.dequeue();
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == caption) button = candidate;
            }
        }
        if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().first();
        if (button != nullptr) button->click();
    }

    void answerDialog() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr || qobject_cast<QMessageBox*>(modal) != nullptr) return;
        if (answers_.isEmpty()) {
            ++unanswered_;
            dialog->reject();
            return;
        }
        answers_.dequeue()(dialog);
    }

    QTimer timer_;
    QTimer boxTimer_;
    QQueue<Answer> answers_;
    QQueue<QString> buttons_;
    QList<Message> messages_;
    int unanswered_ = 0;
};
