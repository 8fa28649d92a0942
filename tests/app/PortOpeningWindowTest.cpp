// Each port kind the window and the command line open says why its own open failed: the device's
// reason for a node that is missing, busy, no device or not the user's to open, the id
// lookup's reason for an id text, the file's reason for a file. The nodes are made in a
// temporary folder.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "Widget.h"
#include "panels/PortPanel.h"
#include "port/CommandLinePort.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

class PortOpeningWindowTest : public WindowSuite {
    Q_OBJECT

  private:
    // What stands at DIR/node when the row is opened: nothing, a folder, a character device
    // another open holds, a regular file, a file nobody may open.
    enum class Node { Missing, Folder, Held, File, Forbidden };
    // makeNode's answer when the node cannot be made here.
    static constexpr int kNotMade = -2;

    // A character device that is neither a terminal nor a memory device, so its open takes the
    // lock a USB printer's node (/dev/usb/lp0) takes: a node of the tun device's numbers, which
    // opens without touching any network. Making it takes root.
    static int heldDevice(const QString& path) {
        struct stat tun {};
        const QByteArray node = QFile::encodeName(path);
        if (::stat("/dev/net/tun", &tun) != 0 || !S_ISCHR(tun.st_mode) ||
            ::mknod(node.constData(), S_IFCHR | 0600, tun.st_rdev) != 0) {
            return kNotMade;
        }
        const int held = ::open(node.constData(), O_RDWR | O_CLOEXEC);
        if (held < 0) return kNotMade;
        ::flock(held, LOCK_EX);
        return held;
    }

    // Puts the node in place; returns a descriptor to close afterwards (-1 for none).
    int makeNode(Node node, const QString& path) {
        switch (node) {
            case Node::Missing:
                return -1;
            case Node::Folder:
                QDir().mkpath(path);
                return -1;
            case Node::Held:
                return heldDevice(path);
            case Node::File:
                QFile(path).open(QIODevice::WriteOnly);
                return -1;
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

    // The command-line port of the row's kind for the node at `path`.
    static QString portAt(const QString& kind, const QString& path) {
        if (kind == "file") return kind + ":" + path + "/data.bin";
        if (kind == "com") return kind + ":" + path + ":9600";
        return kind + ":" + path;
    }

    // The run without a window, as the user `uid` when one is given: its standard error, or
    // what went wrong with the run.
    static QString commandLineRunSays(const QString& port, int uid = -1) {
        QStringList arguments{CORVANTA_PROGRAM, "--port", port, "--run",
                              "Query/QueryPrinterStatus"};
        if (uid >= 0) {
            const QString user = QString::number(uid);
            arguments =
                QStringList{"--reuid=" + user, "--regid=" + user, "--clear-groups"} + arguments;
        } else {
            arguments.removeFirst();
        }
        QProcess tool;
        tool.start(uid >= 0 ? QString("setpriv") : QString(CORVANTA_PROGRAM), arguments);
        if (!tool.waitForFinished(120000)) return "did not end";
        if (tool.exitStatus() != QProcess::NormalExit) return "crashed";
        // 3: the port did not open.
        if (tool.exitCode() != 3) return "ended with " + QString::number(tool.exitCode());
        return QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
    }

    static QRegularExpression reasonPattern(const QString& reason, const QString& path) {
        return QRegularExpression(
            "(^|: )" + QString(reason).replace("NODE", QRegularExpression::escape(path)) + "$");
    }

  private slots:
    // No USB printer in the device tree the id lookup reads. The folder of the nodes is open to
    // every user, so that a node's own permissions decide.
    void initTestCase() {
        qputenv("KVSDK_ROOT", dir.path().toLocal8Bit() + "/root");
        QFile::setPermissions(dir.path(),
                              QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    }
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
        row("usb file", "usb", Node::File,
            "Not a device: NODE is a regular file \\(file:PATH writes into a file\\)");
        row("usb forbidden", "usb", Node::Forbidden,
            "Permission denied: NODE( \\(add the user to group \\S+\\))?");
        row("lpt missing", "lpt", Node::Missing, "No such device: NODE");
        row("lpt busy", "lpt", Node::Held, "Device busy: NODE");
        row("lpt file", "lpt", Node::File,
            "Not a device: NODE is a regular file \\(file:PATH writes into a file\\)");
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
        if (held == kNotMade) QSKIP("no character device can be made here (it takes root)");
        const QString shown = reasonShownFor(portAt(kind, path));
        if (held >= 0) ::close(held);
        QVERIFY2(reasonPattern("^" + reason, path).match(shown).hasMatch(), qPrintable(shown));
    }

    // The run without a window opens each kind as the window does and ends with its reason; a
    // node nobody may open is tried as the user nobody when the test runs as root.
    void theCommandLineRunSaysTheSameReasons_data() { eachKindSaysWhyItsOwnOpenFailed_data(); }
    void theCommandLineRunSaysTheSameReasons() {
        QFETCH(QString, kind);
        QFETCH(int, node);
        QFETCH(QString, reason);
        const QString path = dir.path() + "/line " + QTest::currentDataTag();
        const int held = makeNode(static_cast<Node>(node), path);
        if (held == kNotMade) QSKIP("no character device can be made here (it takes root)");
        const bool asNobody = static_cast<Node>(node) == Node::Forbidden && ::geteuid() == 0;
        const QString said = commandLineRunSays(portAt(kind, path), asNobody ? 65534 : -1);
        if (held >= 0) ::close(held);
        QVERIFY2(reasonPattern(reason, path).match(said).hasMatch(), qPrintable(said));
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
