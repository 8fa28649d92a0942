#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <functional>

#include "Widget.h"
#include "support/ModalWatcher.h"

// Drives the real window as an operator would.

template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    if (child == nullptr) qFatal("no child %s", name);
    return child;
}

// Lets the event loop run until the condition holds or `ms` pass; the condition's last value.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) QTest::qWait(5);
    return condition();
}

// Waits until every print action given to the window has ended and its message boxes were shown.
inline bool WaitForActions(QWidget& window, int ms = 120000) {
    auto* frame = qobject_cast<Widget*>(&window);
    return frame == nullptr || WaitUntil([&] { return !frame->session().isBusy(); }, ms);
}

// Clicks the button, then waits for what it printed, as the operator waits for the printer.
inline void Click(QWidget& window, const char* button) {
    Child<QPushButton>(window, button)->click();
    WaitForActions(window);
}

// Chooses TCP to 127.0.0.1:`port` in the port rows.
inline void ChooseTcpInWindow(Widget& window, int port) {
    Child<QRadioButton>(window, "rbTcp")->setChecked(true);
    Child<QComboBox>(window, "cbxNetPrinterIP")->setEditText("127.0.0.1");
    Child<QLineEdit>(window, "lineEditTcpPort")->setText(QString::number(port));
}

// Opens a TCP port to 127.0.0.1:`port` from the window; whether the handle came.
inline bool OpenTcpFromWindow(Widget& window, int port) {
    ChooseTcpInWindow(window, port);
    Click(window, "btnOpenPort");
    return WaitUntil([&] { return window.handle() != nullptr; });
}

// The message boxes shown since the last call, as "title: text".
inline QStringList Messages(ModalWatcher& watcher) {
    QStringList texts;
    for (const auto& message : watcher.takeMessages()) texts << message.title + ": " + message.text;
    return texts;
}

// Opens a FILE port at `path` from the window, runs the action, closes the port and returns the
// bytes that reached the file.
inline QByteArray printedThroughFile(Widget& window, const QString& path,
                                     const std::function<void()>& action) {
    Child<QRadioButton>(window, "rbFile")->setChecked(true);
    Child<QLineEdit>(window, "lineEditFileName")->setText(path);
    Click(window, "btnOpenPort");
    if (!WaitUntil([&] { return !window.session().isOpening() && window.handle() != nullptr; })) {
        return "no port";
    }
    action();
    Click(window, "btnClosePort");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Clicks the catalogue category, then (when given) its item, as the operator does.
inline void RunCatalogueItem(QWidget& window, const QString& category,
                             const QString& item = QString()) {
    auto* categories = Child<QListWidget>(window, "listWidgetFunctionTest");
    const auto found = categories->findItems(category, Qt::MatchExactly);
    if (found.isEmpty()) qFatal("no category %s", qPrintable(category));
    categories->setCurrentItem(found.first());
    emit categories->itemClicked(found.first());
    WaitForActions(window);
    if (item.isEmpty()) return;
    auto* items = Child<QListWidget>(window, "listWidgetDetailTest");
    const auto entry = items->findItems(item, Qt::MatchExactly);
    if (entry.isEmpty()) qFatal("no item %s", qPrintable(item));
    emit items->itemClicked(entry.first());
    WaitForActions(window);
}
