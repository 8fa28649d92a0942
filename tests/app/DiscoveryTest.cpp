// The window's network search. The test runs in a network namespace of its own with one
// address (10.88.0.1, on a virtual cable whose other end nobody answers on), so the search
// really broadcasts and waits for answers, and nothing leaves the namespace.
#include <sched.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "JobFiles.h"
#include "VirtualPrinterServer.h"
#include "Widget.h"
#include "panels/PortPanel.h"

namespace {
bool networkReady = false;
}

class DiscoveryTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir configHome;

    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        if (!networkReady) QSKIP("cannot make a network namespace here");
    }

    void resultsAreAddedOnce() {
        Widget w;
        auto* combo = w.findChild<QComboBox*>("cbxNetPrinterIP");
        w.portPanel().onNetPrinterDiscovered("10.88.0.1", "00-26-AB-0C-DE-F1", "192.168.1.50",
                                             "TM-T88VI");
        w.portPanel().onNetPrinterDiscovered("10.88.0.1", "00-26-AB-0C-DE-F1", "192.168.1.50",
                                             "TM-T88VI");
        w.portPanel().onNetPrinterDiscovered("10.88.0.1", "00-26-AB-0C-DE-F2", "192.168.1.51", "");
        QCOMPARE(Items(combo), QStringList({"192.168.1.50", "TM-T88VI", "192.168.1.51"}));
        w.close();
    }

    void searchClickedWhileRunningIsIgnored() {
        Widget w;  // starts a search while it is built
        auto* combo = w.findChild<QComboBox*>("cbxNetPrinterIP");
        auto* button = w.findChild<QPushButton*>("btnSearchNetPrinter");
        QVERIFY(w.isSearchingNetwork());
        QVERIFY(!button->isEnabled());
        w.portPanel().onNetPrinterDiscovered("10.88.0.1", "00-26-AB-0C-DE-F1", "192.168.1.50",
                                             "TM-T88VI");
        w.portPanel().startNetworkSearch();
        QCOMPARE(combo->count(), 2);  // not cleared: the second search did not start
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        w.portPanel().startNetworkSearch();
        QCOMPARE(combo->count(), 0);
        QVERIFY(w.isSearchingNetwork());
        w.close();
    }

    void closingWaitsForTheSearch() {
        Widget w;
        QVERIFY(w.isSearchingNetwork());
        w.close();
        QVERIFY(!w.isSearchingNetwork());
    }

    // A window destroyed without being closed (as a program ending its event loop does) stops
    // and waits for its search too; a running QThread destroyed would end the program here.
    void destroyingWaitsForTheSearch() {
        auto* w = new Widget;
        QVERIFY(w->isSearchingNetwork());
        delete w;
    }

    // EnumPort's search asks on loopback too, where the virtual printer answers by default, says
    // that it searches, and then how many printers it found, none included.
    void enumPortFindsThePrinterOnThisMachine_data() {
        QTest::addColumn<bool>("printerRuns");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("virtual printer") << true << "Network search: 1 printer found.";
        QTest::newRow("no printer") << false << "Network search: no printer found.";
    }
    void enumPortFindsThePrinterOnThisMachine() {
        QFETCH(bool, printerRuns);
        QFETCH(QString, outcome);
        QTemporaryDir jobs;
        GlyphFont font;
        PrinterConditions conditions;
        JobFiles files(jobs.path().toStdString());
        VirtualPrinter printer(576, &files, &conditions, nullptr, &font);
        VirtualPrinterServer::Options options;
        options.port = 0;
        VirtualPrinterServer server(&printer, options);
        std::string error;
        if (printerRuns) {
            QVERIFY2(server.Start(&error), error.c_str());
            QCOMPARE(server.DiscoveryPort(), uint16_t{3289});
        }

        Widget w;
        auto* button = w.findChild<QPushButton*>("btnSearchNetPrinter");
        auto* status = w.findChild<QLabel*>("labelSearchStatus");
        auto* combo = w.findChild<QComboBox*>("cbxNetPrinterIP");
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);  // the search at start-up
        combo->clear();
        w.findChild<QPushButton*>("btnEnumPort")->click();
        QVERIFY(w.isSearchingNetwork());
        QCOMPARE(status->text(), QString("Searching the network for printers…"));
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
        QCOMPARE(status->text(), outcome);
        QCOMPARE(Items(combo).contains("127.0.0.1"), printerRuns);
        w.close();
        if (printerRuns) server.Stop();
    }
};

int main(int argc, char* argv[]) {
    // Before any thread exists: a namespace of this process's own, with loopback and the
    // address the search broadcasts from.
    networkReady = ::unshare(CLONE_NEWNET) == 0 &&
                   std::system(
                       "ip link set lo up && ip link add kva type veth peer name kvb && "
                       "ip addr add 10.88.0.1/24 dev kva && ip link set kva up && "
                       "ip link set kvb up") == 0;
    QApplication application(argc, argv);
    DiscoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DiscoveryTest.moc"
