// The virtual printer's window, offscreen, wired to a printer served over loopback TCP as the
// program wires it: a working day of full-length jobs keeps its memory to what the screen shows,
// and the roll follows the newest job unless the operator has scrolled up.
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <string>

#include "PaperRollView.h"
#include "ResidentMemory.h"
#include "WindowPrinter.h"
#include "kvsdk.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_SANITIZED 1
#endif

namespace {

bool WaitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer patience(60000);
    while (!condition()) {
        if (patience.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace

class PaperRollWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void holdsWhatTheScreenShowsAndFollowsTheNewest() {
#if defined(KV_SANITIZED)
        QSKIP("memory figures mean nothing under a sanitizer");
#endif
        QTemporaryDir folder;
        const std::string jobs = folder.path().toStdString();
        PrinterConditions conditions;
        PaperRollWindow window(&conditions, "", folder.path());
        GlyphFont font;
        VirtualPrinterServer::Options options;
        options.port = 0;
        options.answerDiscovery = false;
        WindowPrinter served(&window, jobs, 576, &conditions, &font, options);
        VirtualPrinterServer& server = served.server;
        std::string error;
        QVERIFY2(server.Start(&error), error.c_str());
        window.show();
        const auto jobsOnDisk = [&] { return window.findChild<QLabel*>("jobsOnDisk")->text(); };

        // Text without a cut, as a text file sent raw: a job each time the paper reaches its
        // length limit (lines at the power-on spacing).
        const int linesPerJob =
            VirtualPrinter::kMaxJobRows / VirtualPrinter::kDefaultLineSpacing + 1;
        std::string job;
        for (int line = 0; line < linesPerJob; ++line) {
            job += "Line " + std::to_string(line) + " of a text file sent raw\n";
        }
        KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", server.Port(), 3000);
        QVERIFY(handle != nullptr);
        const auto print = [&](int count) {
            for (int i = 0; i < count; ++i) {
                QCOMPARE(Port_Write(handle, reinterpret_cast<const unsigned char*>(job.data()),
                                    int(job.size()), 10000),
                         int(job.size()));
                QTest::qWait(1);
                window.grab();  // the roll painted, its pictures read
            }
        };
        print(10);
        QVERIFY(WaitUntil([&] { return jobsOnDisk() == "10 jobs on disk"; }));
        window.grab();
        const qint64 before = ResidentBytes();
        print(190);
        Port_Close(handle);
        QVERIFY(WaitUntil([&] { return jobsOnDisk() == "200 jobs on disk"; }));
        QVERIFY(WaitUntil([&] { return server.ConnectionsServed() == 1; }));
        QTest::qWait(50);
        window.grab();
        // One full-length job as the old roll kept it: a 32-bit picture with its border.
        const qint64 oneJobPicture = qint64(576 + 2 * JobFiles::kPaperBorder) *
                                     (VirtualPrinter::kMaxJobRows + 2 * JobFiles::kPaperBorder) * 4;
        const qint64 grown = ResidentBytes() - before;
        QVERIFY2(grown < 2 * oneJobPicture,
                 qPrintable(QString("grew by %1 MB over 190 jobs").arg(grown >> 20)));
        QVERIFY(window.Roll()->PictureBytes() <= PaperRollView::kCacheBytes + oneJobPicture);
        QVERIFY(window.Roll()->AtNewest());
        QVERIFY2(window.Roll()->LowestShown().endsWith("/job-0200.png"),
                 qPrintable(window.Roll()->LowestShown()));

        // Scrolled up, the roll stays where the operator put it while a job comes.
        window.Roll()->verticalScrollBar()->setValue(0);
        handle = Port_OpenTcp("127.0.0.1", server.Port(), 3000);
        QVERIFY(handle != nullptr);
        QCOMPARE(Pos_PrintText(handle, "one more\n"), 1);
        QCOMPARE(Pos_FeedAndHalfCutPaper(handle), 1);
        Port_Close(handle);
        QVERIFY(WaitUntil([&] { return jobsOnDisk() == "201 jobs on disk"; }));
        window.grab();
        QCOMPARE(window.Roll()->verticalScrollBar()->value(), 0);
        QVERIFY(window.Roll()->LowestShown().endsWith("/job-0001.png"));
        server.Stop();
    }
};

QTEST_MAIN(PaperRollWindowTest)
#include "PaperRollWindowTest.moc"
