// The tool's window driven as an operator would: start-up state, settings, opening and closing
// ports. Runs offscreen with its settings in a temporary configuration directory.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "CommandLinePort.h"
#include "LoopbackTcpPeer.h"
#include "Widget.h"
#include "panels/PortPanel.h"
#include "support/WindowDriver.h"

class WidgetTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir configHome;

    template <typename T>
    static T* Child(Widget& w, const char* name) {
        T* child = w.findChild<T*>(name);
        if (child == nullptr) qFatal("no child %s", name);
        return child;
    }

    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

    static void Open(Widget& w) {
        Child<QPushButton>(w, "btnOpenPort")->click();
        QTRY_VERIFY(w.isEnabled());
    }

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        QSettings("Orvek", "Corvanta").clear();
    }

    void startsWithTheBuildsPortKindsAndTabs() {
        Widget w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("Corvanta-V1.0.8.20231007"));
        for (const char* shown : {"rbDriver", "rbTcp", "rbCom", "rbUsb", "rbLpt", "rbFile"}) {
            QVERIFY2(Child<QRadioButton>(w, shown)->isVisible(), shown);
        }
        for (const char* hidden : {"rbUsbVidPid", "rbBt2", "rbListenBt2", "rbBt4",
                                   "btnSearchNetPrinter", "btnClosePort", "btnTestPort"}) {
            QVERIFY2(!Child<QWidget>(w, hidden)->isVisible(), hidden);
        }
        QVERIFY(Child<QRadioButton>(w, "rbUsb")->isChecked());
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        QCOMPARE(captions, QStringList({"Normal", "Text", "Barcode", "QRCode", "Image", "UserKanji",
                                        "Cmd", "File"}));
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
        QVERIFY(!QString("[USBVIDPID]").contains("[USB]"));
        QVERIFY(QString("[PRN],[USB]").contains("[USB]"));
    }

    void addsComboItemsOnce() {
        QComboBox combo;
        addComboItemIfAbsent(&combo, "192.168.1.50");
        addComboItemIfAbsent(&combo, "192.168.1.50");
        addComboItemIfAbsent(&combo, "192.168.1.50 ");
        addComboItemIfAbsent(&combo, "  ");
        QCOMPARE(Items(&combo), QStringList({"192.168.1.50", "192.168.1.50 "}));
    }

    void pressingAPortListRefreshesIt() {
        QTemporaryDir root;
        QDir(root.path()).mkpath("sys/class/tty/ttyUSB0/device");
        qputenv("KVSDK_ROOT", root.path().toLocal8Bit());
        Widget w;
        w.show();
        auto* ports = Child<QComboBox>(w, "cbxComPort");
        QCOMPARE(Items(ports), QStringList({"/dev/ttyUSB0"}));
        QDir(root.path()).mkpath("sys/class/tty/ttyACM0/device");  // an adapter plugged in
        QTest::mousePress(ports, Qt::LeftButton);
        QCOMPARE(Items(ports), QStringList({"/dev/ttyACM0", "/dev/ttyUSB0"}));
        qunsetenv("KVSDK_ROOT");
        w.close();
    }

    void settingsHaveDefaultsAndSurviveARestart() {
        QSettings("Orvek", "Corvanta").clear();
        {
            Widget w;
            QVERIFY(!Child<QCheckBox>(w, "checkBoxSaveRecv")->isChecked());
            QVERIFY(Child<QLineEdit>(w, "lineEditRecvSavePath")->text().endsWith("/recv.bin"));
            QVERIFY(Child<QLineEdit>(w, "lineEditFile3")->text().isEmpty());
            Child<QCheckBox>(w, "checkBoxSaveRecv")->setChecked(true);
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
        Child<QLineEdit>(w, "lineEditFileName")->setText(dir.path() + "/data.bin");
        Open(w);
        QVERIFY(w.handle() != nullptr);
        QVERIFY(Child<QGroupBox>(w, "groupBoxFunctionTest")->isVisible());
        QVERIFY(!Child<QGroupBox>(w, "groupBoxEnumSelectPort")->isVisible());
        QVERIFY(Child<QLabel>(w, "labelOpenError")->text().isEmpty());
        // The closed callback re-enters the close on this thread; the handle goes once.
        Child<QPushButton>(w, "btnClosePort")->click();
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
        QCOMPARE(file.readAll(), QByteArray("CheckIndex: 519 Status: FFFFFFFF\r\n"));
        w.close();
    }

    void failedOpensStayClosedAndSayWhy() {
        Widget w;
        w.show();
        auto* label = Child<QLabel>(w, "labelOpenError");
        for (QRadioButton* radio : w.findChildren<QRadioButton*>(QRegularExpression("^rb"))) {
            radio->setAutoExclusive(false);
            radio->setChecked(false);
        }
        Open(w);
        QVERIFY(w.handle() == nullptr);
        QCOMPARE(label->text(), QString("No port kind is selected"));

        Child<QRadioButton>(w, "rbTcp")->setChecked(true);
        Child<QComboBox>(w, "cbxNetPrinterIP")->setEditText("127.0.0.1");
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
        QVERIFY(w.handle() != nullptr);
        QVERIFY(printer.Accept());
        printer.HangUp();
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
        w.portPanel().choose(*port);
        QVERIFY(Child<QRadioButton>(w, "rbTcp")->isChecked());
        QCOMPARE(Child<QComboBox>(w, "cbxNetPrinterIP")->currentText(), QString("127.0.0.1"));
        w.portPanel().openChosenPort();
        QVERIFY(WaitUntil([&] { return w.handle() != nullptr; }));
        QVERIFY(printer.Accept());
        w.close();
    }
};

QTEST_MAIN(WidgetTest)
#include "WidgetTest.moc"
