// The tool's window driven as an operator would: start-up state, settings, opening and closing
// ports. Runs offscreen with its settings in a temporary configuration directory.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "LoopbackTcpPeer.h"
#include "Widget.h"
#include "panels/PortPanel.h"
#include "port/CommandLinePort.h"
#include "port/PortKinds.h"
#include "support/WindowDriver.h"

class WidgetTest : public QObject {
    Q_OBJECT

  private:
    // Lives as long as the test object, so settings outlast each window but are removed with the
    // folder at the end of the run.
    QTemporaryDir configHome;

    template <typename T>
    static T* Child(Widget& w, const char* name) {
        // The search covers nested children and matches both name and class, so a control of
        // another class counts as missing. qFatal ends the whole program, because callers use the
        // pointer at once and QVERIFY cannot return from a function with a result.
        T* child = w.findChild<T*>(name);
        if (child == nullptr) qFatal("no child %s", name);
        return child;
    }

    // A TCP port on 127.0.0.1 whose listener's backlog is full, so the kernel drops every further
    // connection attempt (SYN) unanswered, as a host behind a dropping firewall does.
    class SilentListener {
      public:
        // The address asks for port 0, so the kernel picks a free one and getsockname reads it
        // back for the fillers and for Port(). Listening comes before the fillers connect, and
        // nothing is ever accepted, so the queue stays full.
        SilentListener() {
            listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
            ::listen(listener_, 0);
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin_port);
            // On Linux a backlog of 0 still lets one connection wait, so a single filler is not
            // relied on to fill the queue.
            for (int& filler : fillers_) {
                // Non-blocking, because a filler whose SYN is dropped would otherwise hold up the
                // constructor in connect.
                filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
            }
        }
        // The fillers have to stay open until here, since they are what keeps the queue full.
        ~SilentListener() {
            for (int filler : fillers_) ::close(filler);
            ::close(listener_);
        }
        int Port() const { return port_; }

      private:
        int listener_ = -1;
        int fillers_[3] = {-1, -1, -1};
        int port_ = 0;
    };

    // Keeps the combo's order and any duplicates, so comparing the result checks both as well as
    // the texts.
    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

    static void Open(Widget& w) {
        Child<QPushButton>(w, "btnOpenPort")->click();
        // Runs the event loop until the attempt has ended, whether it worked or failed, so callers
        // check handle() themselves. A time-out here records a failure but returns only from Open,
        // not from the calling test.
        QTRY_VERIFY(!w.session().isOpening());
    }

  private slots:
    // QtTest runs this once, before the first init(), so the folder is in place before a QSettings
    // or a window is made here.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit()); }
    // Each test starts without a remembered port.
    void init() { QSettings("Orvek", "Corvanta").clear(); }

    void startsWithTheBuildsPortKindsAndTabs() {
        Widget w;
        // isVisible() is true only when the window itself is shown, so without this the checks for
        // hidden controls would pass for no reason.
        w.show();
        QCOMPARE(w.windowTitle(), QString("Corvanta-V1.0.8.20231007"));
        for (const char* shown : {"rbDriver", "rbTcp", "rbCom", "rbUsb", "rbLpt", "rbFile"}) {
            QVERIFY2(Child<QRadioButton>(w, shown)->isVisible(), shown);
        }
        for (const char* hidden : {"rbUsbVidPid", "rbBt2", "rbListenBt2", "rbBt4",
                                   "btnSearchNetPrinter", "btnClosePort", "btnTestPort"}) {
            QVERIFY2(!Child<QWidget>(w, hidden)->isVisible(), hidden);
        }
        // USB is the start-up choice only while no port is remembered, which init() has seen to.
        QVERIFY(Child<QRadioButton>(w, "rbUsb")->isChecked());
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        QCOMPARE(captions, QStringList({"Normal", "Text", "Barcode", "QRCode", "Image", "UserKanji",
                                        "Cmd", "File", "Trace"}));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QString("Text"));
        QVERIFY(!Child<QGroupBox>(w, "groupBoxFunctionTest")->isVisible());

        auto* baud = Child<QComboBox>(w, "cbxComBaudrate");
        QCOMPARE(baud->count(), 14);
        QCOMPARE(baud->currentText(), QString("115200"));
        QCOMPARE(Child<QComboBox>(w, "cbxComDatabits")->currentText(), QString("8"));
        QCOMPARE(Items(Child<QComboBox>(w, "cbxComParity")),
                 QStringList({"NOPARITY", "ODDPARITY", "EVENPARITY", "MARKPARITY", "SPACEPARITY"}));
        QCOMPARE(Child<QComboBox>(w, "cbxQRCodeUnitWidth")->currentText(), QString("8"));
        QCOMPARE(Child<QComboBox>(w, "cbxImageBinarizationMethod")->currentText(),
                 QString("Thresholding"));
        QCOMPARE(Child<QComboBox>(w, "comboBoxDisplayCache")->currentText(), QString("4K"));
        QCOMPARE(Child<QLineEdit>(w, "lineEditBarcode")->text(), QString("12345678901"));
        QCOMPARE(Child<QLineEdit>(w, "lineEditTcpPort")->text(), QString("9100"));
        w.close();
    }

    void tagTestIsASubstringTest() {
        // The closing bracket is part of the text searched for: "[USB" alone would also match
        // "[USBVIDPID]".
        QVERIFY(!QString("[USBVIDPID]").contains("[USB]"));
        QVERIFY(QString("[PRN],[USB]").contains("[USB]"));
    }

    void addsComboItemsOnce() {
        QComboBox combo;
        addComboItemIfAbsent(&combo, "192.168.1.50");
        addComboItemIfAbsent(&combo, "192.168.1.50");
        // A trailing space makes a different text and so a second item, while the blank text below
        // is not added: four calls leave two items.
        addComboItemIfAbsent(&combo, "192.168.1.50 ");
        addComboItemIfAbsent(&combo, "  ");
        QCOMPARE(Items(&combo), QStringList({"192.168.1.50", "192.168.1.50 "}));
    }

    void pressingAPortListRefreshesIt() {
        QTemporaryDir root;
        QDir(root.path()).mkpath("sys/class/tty/ttyUSB0/device");
        // The window looks for ports under this folder instead of the real root, so
        // sys/class/tty/ttyUSB0 in it is listed as /dev/ttyUSB0. It must be set before the window
        // is made.
        qputenv("KVSDK_ROOT", root.path().toLocal8Bit());
        Widget w;
        w.show();
        auto* ports = Child<QComboBox>(w, "cbxComPort");
        QCOMPARE(Items(ports), QStringList({"/dev/ttyUSB0"}));
        QDir(root.path()).mkpath("sys/class/tty/ttyACM0/device");  // an adapter plugged in
        // A real press event on the combo, with no other call to refresh it. The new ttyACM0 is
        // then listed ahead of ttyUSB0 although it appeared later.
        QTest::mousePress(ports, Qt::LeftButton);
        QCOMPARE(Items(ports), QStringList({"/dev/ttyACM0", "/dev/ttyUSB0"}));
        // The variable belongs to the whole process, so later windows would otherwise look in a
        // folder that is gone.
        qunsetenv("KVSDK_ROOT");
        w.close();
    }

    void settingsHaveDefaultsAndSurviveARestart() {
        QSettings("Orvek", "Corvanta").clear();
        {
            // The inner scope destroys this window before the next is made, so the second can only
            // get its values from the stored settings.
            Widget w;
            QVERIFY(!Child<QCheckBox>(w, "checkBoxSaveRecv")->isChecked());
            QVERIFY(Child<QLineEdit>(w, "lineEditRecvSavePath")->text().endsWith("/recv.bin"));
            QVERIFY(Child<QLineEdit>(w, "lineEditFile3")->text().isEmpty());
            Child<QCheckBox>(w, "checkBoxSaveRecv")->setChecked(true);
            // The blanks around the path are there to be trimmed: the second window shows
            // "/tmp/received.bin".
            Child<QLineEdit>(w, "lineEditRecvSavePath")->setText("  /tmp/received.bin ");
            Child<QLineEdit>(w, "lineEditFile3")->setText("/tmp/commands3.bin");
            w.close();
        }
        Widget again;
        QVERIFY(Child<QCheckBox>(again, "checkBoxSaveRecv")->isChecked());
        QCOMPARE(Child<QLineEdit>(again, "lineEditRecvSavePath")->text(),
                 QString("/tmp/received.bin"));
        QCOMPARE(Child<QLineEdit>(again, "lineEditFile3")->text(), QString("/tmp/commands3.bin"));
        again.close();
    }

    void opensAndClosesAFilePort() {
        QTemporaryDir dir;
        Widget w;
        w.show();
        Child<QRadioButton>(w, "rbFile")->setChecked(true);
        // The folder is new and holds no such file, so its existence at the end shows that opening
        // the port created it.
        Child<QLineEdit>(w, "lineEditFileName")->setText(dir.path() + "/data.bin");
        Open(w);
        QVERIFY(w.handle() != nullptr);
        QVERIFY(Child<QGroupBox>(w, "groupBoxFunctionTest")->isVisible());
        QVERIFY(!Child<QGroupBox>(w, "groupBoxEnumSelectPort")->isVisible());
        QVERIFY(Child<QLabel>(w, "labelOpenError")->text().isEmpty());
        // The closed callback re-enters the close on this thread; the handle goes once.
        Child<QPushButton>(w, "btnClosePort")->click();
        // Checked without waiting: the handle is already gone when click() returns.
        QVERIFY(w.handle() == nullptr);
        QVERIFY(Child<QGroupBox>(w, "groupBoxEnumSelectPort")->isVisible());
        QVERIFY(QFile::exists(dir.path() + "/data.bin"));
        w.close();
    }

    void testPortLoopOpensQueriesWritesAndCloses() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/loop.bin";
        Widget w;
        Child<QRadioButton>(w, "rbFile")->setChecked(true);
        Child<QLineEdit>(w, "lineEditFileName")->setText(path);
        Click(w, "btnTestPort");
        QVERIFY(w.handle() == nullptr);
        // Each round empties the file; a file cannot answer the status query.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the whole content also fails if a line from an earlier round were left in
        // front of this one.
        QCOMPARE(file.readAll(), QByteArray("CheckIndex: 519 Status: FFFFFFFF\r\n"));
        w.close();
    }

    void failedOpensStayClosedAndSayWhy() {
        Widget w;
        w.show();
        auto* label = Child<QLabel>(w, "labelOpenError");
        for (QRadioButton* radio : w.findChildren<QRadioButton*>(QRegularExpression("^rb"))) {
            // Must come before the unchecking: Qt ignores setChecked(false) on the checked button
            // of an exclusive group, so one kind would stay selected.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
        }
        Open(w);
        QVERIFY(w.handle() == nullptr);
        QCOMPARE(label->text(), QString("No port kind is selected"));

        Child<QRadioButton>(w, "rbTcp")->setChecked(true);
        Child<QComboBox>(w, "cbxNetPrinterIP")->setEditText("127.0.0.1");
        // Text that is not a number ends up as port 0, as the ":0" in the expected message shows.
        Child<QLineEdit>(w, "lineEditTcpPort")->setText("printer");
        Open(w);
        QVERIFY(w.handle() == nullptr);
        QCOMPARE(label->text(), QString("Connection refused: 127.0.0.1:0"));
        QVERIFY(Child<QGroupBox>(w, "groupBoxEnumSelectPort")->isVisible());
        w.close();
    }

    void droppedConnectionReturnsToThePortChoice() {
        LoopbackTcpPeer printer;
        Widget w;
        w.show();
        ChooseTcpInWindow(w, printer.Port());
        Open(w);
        // The handle is there before Accept(), since the kernel completes a connection to a
        // listening socket on its own. Accepting is still needed next, so that the printer has a
        // connection to hang up.
        QVERIFY(w.handle() != nullptr);
        QVERIFY(printer.Accept());
        printer.HangUp();
        // The window learns of the hang-up only through later events, so this has to wait, unlike
        // a close by button.
        QTRY_VERIFY(w.handle() == nullptr);
        QVERIFY(Child<QGroupBox>(w, "groupBoxEnumSelectPort")->isVisible());
        w.close();
    }

    // What --port and --open do: the named port chosen in the form, then opened.
    void aPortFromTheCommandLineIsChosenAndOpened() {
        LoopbackTcpPeer printer;
        Widget w;
        QString error;
        const auto port =
            parseCommandLinePort(QString("tcp:127.0.0.1:%1").arg(printer.Port()), &error);
        QVERIFY(port);
        // Only fills in the form. Opening is the separate call below, which takes the port from
        // the form as the button would.
        w.portPanel().choose(*port);
        QVERIFY(Child<QRadioButton>(w, "rbTcp")->isChecked());
        QCOMPARE(Child<QComboBox>(w, "cbxNetPrinterIP")->currentText(), QString("127.0.0.1"));
        w.portPanel().openChosenPort();
        // The attempt finishes through the event loop, so the handle is not expected right after
        // the call.
        QVERIFY(WaitUntil([&] { return w.handle() != nullptr; }));
        QVERIFY(printer.Accept());
        w.close();
    }

    // The port-kind table names the form's widgets; every name is there, of the right class,
    // and every kind with a port name parses back to its row.
    void everyPortKindOfTheTableIsInTheForm() {
        Widget w;
        for (const PortKind& kind : portKinds()) {
            QVERIFY2(w.findChild<QRadioButton*>(kind.radio), kind.radio);
            for (const char* control : kind.controls) {
                QVERIFY2(w.findChild<QWidget*>(control), control);
            }
            for (const PortField& field : kind.fields) {
                // May be null for a name missing from the form. qobject_cast passes null through,
                // so the check below fails for a missing widget as well as for one of the wrong
                // class.
                QWidget* widget = w.findChild<QWidget*>(field.widget);
                QVERIFY2(qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget),
                         field.widget);
                // A field kept by index needs a combo box; a field kept as text may be either
                // class.
                QVERIFY2(!field.byIndex || qobject_cast<QComboBox*>(widget), field.widget);
            }
            // Kinds without a port name have nothing to write after the colon, so the parsing
            // check leaves them out.
            if (kind.nameKind == 0) continue;
            QString error;
            // A USB id has to look like two hexadecimal numbers, as in 04B8:0202; the other kinds
            // take a plain word.
            const QString target = kind.nameKind == KV_PORT_USB_ID ? "04B8:0202" : "target";
            const auto port = parseCommandLinePort(QString(kind.name) + ":" + target, &error);
            // Compares addresses, so the parsed port must point at this very row of the table and
            // not at a copy or a row that looks alike.
            QVERIFY2(port && port->kind == &kind, qPrintable(error));
        }
        w.close();
    }

    // Opening a host that drops connection attempts: the window says what it opens and stays
    // usable; Cancel abandons the attempt at once and another port opens right after it.
    void openingSaysWhatItOpensAndCancelEndsIt() {
        SilentListener silent;
        LoopbackTcpPeer printer;
        Widget w;
        w.show();
        ChooseTcpInWindow(w, silent.Port());
        // Not Open(), which would wait for the attempt to end, and this test needs it still
        // running.
        Click(w, "btnOpenPort");
        auto* opening = Child<QLabel>(w, "labelOpening");
        QCOMPARE(opening->text(), QString("Opening tcp:127.0.0.1:%1…").arg(silent.Port()));
        QVERIFY(opening->isVisible());
        QVERIFY(Child<QPushButton>(w, "btnCancelOpen")->isVisible());
        QVERIFY(!Child<QPushButton>(w, "btnOpenPort")->isVisible());
        // Still opening a while later, and the form takes the operator's changes meanwhile.
        QTest::qWait(500);
        QVERIFY(w.session().isOpening());
        QVERIFY(w.isEnabled());
        auto* portField = Child<QLineEdit>(w, "lineEditTcpPort");
        QVERIFY(portField->isEnabled());
        // The field is changed to the second printer's port while the first attempt is running.
        // The cancel message must still name the silent port, and the next opening must use the
        // new one.
        portField->clear();
        QTest::keyClicks(portField, QString::number(printer.Port()));
        QCOMPARE(portField->text(), QString::number(printer.Port()));

        Click(w, "btnCancelOpen");
        // No wait before this check: cancelling must have ended the attempt by the time the click
        // returns, though the host never answered.
        QVERIFY(!w.session().isOpening());
        QVERIFY(!opening->isVisible());
        QVERIFY(w.handle() == nullptr);
        QCOMPARE(Child<QLabel>(w, "labelOpenError")->text(),
                 QString("Opening tcp:127.0.0.1:%1: cancelled.").arg(silent.Port()));
        QVERIFY(Child<QPushButton>(w, "btnOpenPort")->isVisible());

        Click(w, "btnOpenPort");
        QVERIFY(WaitUntil([&] { return w.handle() != nullptr; }));
        QVERIFY(printer.Accept());
        QVERIFY(Child<QGroupBox>(w, "groupBoxFunctionTest")->isVisible());
        w.close();
    }

    // The last opened port of a kind comes back in a new window, chosen, unless the command line
    // names another; the settings the window kept before are untouched.
    void settingsRememberTheLastTcpPortAcrossARestart() {
        LoopbackTcpPeer printer;
        {
            Widget w;
            QVERIFY(OpenTcpFromWindow(w, printer.Port()));
            QVERIFY(printer.Accept());
            w.close();
        }
        {
            // Made only after the first window is destroyed, so its choice comes from the stored
            // settings.
            Widget again;
            QVERIFY(Child<QRadioButton>(again, "rbTcp")->isChecked());
            QCOMPARE(Child<QComboBox>(again, "cbxNetPrinterIP")->currentText(),
                     QString("127.0.0.1"));
            QCOMPARE(Child<QLineEdit>(again, "lineEditTcpPort")->text(),
                     QString::number(printer.Port()));
            QVERIFY(Child<QLineEdit>(again, "lineEditRecvSavePath")->text().endsWith("/recv.bin"));
            QString error;
            // Chosen but never opened, so the stored kind must still be tcp when the settings are
            // read below.
            again.portPanel().choose(*parseCommandLinePort("file:/tmp/chosen.bin", &error));
            QVERIFY(Child<QRadioButton>(again, "rbFile")->isChecked());
            again.close();
        }
        QSettings settings("Orvek", "Corvanta");
        QCOMPARE(settings.value("LastPort/Kind").toString(), QString("tcp"));
        QCOMPARE(settings.value("LastPort/TcpPort").toInt(), int(printer.Port()));
    }

    // The tool writes nothing to its terminal unless asked: Qt's start-up lines, its own note
    // that the printer ended the connection and the library's one stay out; --verbose lets them
    // all through, KVSDK_DIAGNOSTICS the library's alone. The printer ends its sending, and the
    // library closing the connection in turn shows the end was seen; the window's note follows
    // on its thread, so the rows that expect lines wait for them.
    void theTerminalGetsDiagnosticsOnlyWhenAskedFor_data() {
        // QtTest runs the test of the same name once for each row added here, and QFETCH there
        // reads the columns by these names.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("shown");  // empty: nothing at all on standard error
        const QString toolsLine =
            "The port went away: the printer or its line ended the connection";
        const QString librarysLine = "connection closed";
        QTest::newRow("not asked") << QStringList() << QString() << QStringList();
        QTest::newRow("--verbose")
            << QStringList{"--verbose"} << QString() << QStringList{toolsLine, librarysLine};
        QTest::newRow("KVSDK_DIAGNOSTICS=stderr")
            << QStringList() << "stderr" << QStringList{librarysLine};
    }
    void theTerminalGetsDiagnosticsOnlyWhenAskedFor() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setting);
        QFETCH(QStringList, shown);
        LoopbackTcpPeer printer;
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // A value inherited from the shell running the tests would turn the library's lines on in
        // rows that expect none.
        environment.remove("KVSDK_DIAGNOSTICS");
        environment.remove("XDG_RUNTIME_DIR");  // Qt warns then, a line to keep out too
        if (!setting.isEmpty()) environment.insert("KVSDK_DIAGNOSTICS", setting);
        tool.setProcessEnvironment(environment);
        tool.start(
            CORVANTA_PROGRAM,
            arguments +
                QStringList{"--port", QString("tcp:127.0.0.1:%1").arg(printer.Port()), "--open"});
        QVERIFY(tool.waitForStarted());
        // Allows for the program's whole start-up, since the connection comes only once its window
        // exists and has opened the port.
        QVERIFY(printer.Accept(30000));
        printer.EndSending();
        QVERIFY(printer.EndsWithin(30000));
        QString out;
        QString err;
        // Adds what came since the last call to the text kept so far, so a line split over two
        // reads is still found. With no lines expected it is true at once.
        const auto everyLineShown = [&] {
            out += tool.readAllStandardOutput();
            err += tool.readAllStandardError();
            return std::all_of(shown.begin(), shown.end(),
                               [&](const QString& line) { return err.contains(line); });
        };
        WaitUntil(everyLineShown, 30000);
        // The tool would go on running with its window open, so it is ended here once its output
        // has been seen or the wait is over.
        tool.kill();
        tool.waitForFinished();
        // Called for its reading, not its result: it collects what was still in the pipes when the
        // process ended, so the checks below see everything.
        everyLineShown();
        QCOMPARE(out, QString());
        if (shown.isEmpty()) QCOMPARE(err, QString());
        for (const QString& line : shown) QVERIFY2(err.contains(line), qPrintable(err));
        // Matters most for the KVSDK_DIAGNOSTICS row, where the library's line is expected but the
        // window's own note must stay out.
        if (!arguments.contains("--verbose"))
            QVERIFY2(!err.contains("The port went away"), qPrintable(err));
    }
};

// Supplies a main() that makes the QApplication the widgets need and runs the private slots. The
// include after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(WidgetTest)
#include "WidgetTest.moc"
