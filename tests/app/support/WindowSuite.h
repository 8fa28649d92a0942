#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "EmbeddedFont.h"
#include "Widget.h"
#include "support/ModalWatcher.h"
#include "support/WindowDriver.h"

// What every suite that drives the window sets up: settings in a configuration folder of its
// own, the embedded font, a watcher that answers every modal window, and a folder for what the
// printer receives. Suites derive from it and call startTest() from their init() slot.
class WindowSuite : public QObject {
  public:
    WindowSuite() {
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        registerEmbeddedFont();
    }
    ~WindowSuite() override { delete watcher; }

  protected:
    // Each test starts with no saved settings and no message boxes left over.
    void startTest() {
        QSettings("Orvek", "Corvanta").clear();
        watcher->takeMessages();
    }

    // The bytes an action prints through a FILE port the window opens in the suite's folder.
    QByteArray printedThroughFile(Widget& w, const std::function<void()>& action) {
        return ::printedThroughFile(w, dir.path() + "/printer.bin", action);
    }

    QStringList Messages() { return ::Messages(*watcher); }

    QTemporaryDir dir;
    ModalWatcher* const watcher = new ModalWatcher;

  private:
    QTemporaryDir configHome;
};
