// Each port kind the window opens says why its own open failed: the device's reason for a node
// that is missing, busy, not a device or not the user's to open, the id lookup's reason for an id
// text, the file's reason for a file. The nodes are made in a temporary folder.
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "CommandLinePort.h"
#include "Widget.h"
#include "panels/PortPanel.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

class PortOpeningWindowTest : public WindowSuite {
    Q_OBJECT

  private:
    // What stands at DIR/node when the row is opened: nothing, a folder, a file another open
    // holds, a file nobody may open.
    enum class Node { Missing, Folder, Held, Forbidden };

    // Puts the node in place; returns a descriptor to close afterwards (-1 for none).
    int makeNode(Node node, const QString& path) {
        switch (node) {
            case Node::Missing:
                return -1;
            case Node::Folder:
                QDir().mkpath(path);
                return -1;
            case Node::Held: {
                QFile(path).open(QIODevice::WriteOnly);
                const int held = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
                ::flock(held, LOCK_EX);
                return held;
            }
            case Node::Forbidden:
                QFile(path).open(QIODevice::WriteOnly);
                QFile::setPermissions(path, {});
                return -1;
        }
        return -1;
    }

    // The reason the window shows after opening the port the command line names.
    static QString reasonShownFor(const QString& commandLinePort) {
        Widget w;
        w.show();
        QString error;
        const auto port = parseCommandLinePort(commandLinePort, &error);
        if (!port) return "not a port: " + error;
        w.portPanel().choose(*port);
        Child<QPushButton>(w, "btnOpenPort")->click();
        auto* reason = Child<QLabel>(w, "labelOpenError");
        WaitUntil([&] { return !w.session().isOpening() && !reason->text().isEmpty(); }, 30000);
        return w.handle() == nullptr ? reason->text() : QString("opened");
    }

  private slots:
    // No USB printer in the device tree the id lookup reads.
    void initTestCase() { qputenv("KVSDK_ROOT", dir.path().toLocal8Bit() + "/root"); }
    void init() { startTest(); }

    void eachKindSaysWhyItsOwnOpenFailed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("node");
        // A pattern of the whole reason, in which NODE stands for the node's path.
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, const char* kind, Node node, const char* reason) {
            QTest::newRow(name) << kind << static_cast<int>(node) << reason;
        };
        row("usb missing", "usb", Node::Missing, "No such device: NODE");
        row("usb folder", "usb", Node::Folder, "Is a directory: NODE");
        row("usb busy", "usb", Node::Held, "Device busy: NODE");
        row("usb forbidden", "usb", Node::Forbidden,
            "Permission denied: NODE( \\(add the user to group \\S+\\))?");
        row("lpt missing", "lpt", Node::Missing, "No such device: NODE");
        row("lpt busy", "lpt", Node::Held, "Device busy: NODE");
        row("com missing", "com", Node::Missing, "No such device: NODE");
        row("file in a missing folder", "file", Node::Missing,
            "No such file or directory: NODE/data.bin");
    }
    void eachKindSaysWhyItsOwnOpenFailed() {
        QFETCH(QString, kind);
        QFETCH(int, node);
        QFETCH(QString, reason);
        if (static_cast<Node>(node) == Node::Forbidden && ::geteuid() == 0)
            QSKIP("running as root: permissions do not keep root from opening a node");
        const QString path = dir.path() + "/" + QTest::currentDataTag();
        const int held = makeNode(static_cast<Node>(node), path);
        QString target = path;
        if (kind == "file") target += "/data.bin";
        if (kind == "com") target += ":9600";
        const QString shown = reasonShownFor(kind + ":" + target);
        if (held >= 0) ::close(held);
        const QRegularExpression expected(
            "^" + QString(reason).replace("NODE", QRegularExpression::escape(path)) + "$");
        QVERIFY2(expected.match(shown).hasMatch(), qPrintable(shown));
    }

    // An id text opens by its ids and says when no printer has them; a malformed one says so.
    void aUsbIdTextSaysWhyNoPrinterHasIt_data() {
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such printer") << "VID:0x04B8,PID:0x0202"
                                         << "No USB printer with VID:0x04B8,PID:0x0202";
        QTest::newRow("malformed") << "VID:0x04B8"
                                   << "Not a USB id text (\"VID:0x04B8,PID:0x0202\"): VID:0x04B8";
    }
    void aUsbIdTextSaysWhyNoPrinterHasIt() {
        QFETCH(QString, idText);
        QFETCH(QString, reason);
        QCOMPARE(reasonShownFor("usb:" + idText), reason);
    }
};

QTEST_MAIN(PortOpeningWindowTest)
#include "PortOpeningWindowTest.moc"
