// What the status line says of a send's progress, from the ticks the session gives: how far,
// how fast over the last seconds, how long the rest takes, and a printer that takes nothing.
#include <QtTest>

#include "panels/SendProgress.h"

class SendProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void theTextFollowsTheTicks_data() {
        QTest::addColumn<QList<QList<qint64>>>("ticks");  // sent, total, running ms
        QTest::addColumn<QString>("text");
        // In thousands, as kB and MB are: 124 200 bytes are "124.2 kB", never "121.3 kB".
        constexpr qint64 mb = 1000 * 1000;
        QTest::newRow("too soon for a rate")
            << QList<QList<qint64>>{{0, 2 * mb, 0}, {50000, 2 * mb, 500}}
            << "2%, 50.0 kB of 2.0 MB";
        QTest::newRow("seconds left")
            << QList<QList<qint64>>{{0, 2 * mb, 0}, {100000, 2 * mb, 2000}}
            << "5%, 100.0 kB of 2.0 MB, 50.0 kB/s, 38 s left";
        QTest::newRow("minutes left") << QList<QList<qint64>>{{0, mb, 0}, {1000, mb, 1000}}
                                      << "0%, 1.0 kB of 1.0 MB, 1.0 kB/s, 16 min 39 s left";
        QTest::newRow("hours left") << QList<QList<qint64>>{{0, 10 * mb, 0}, {1000, 10 * mb, 1000}}
                                    << "0%, 1.0 kB of 10.0 MB, 1.0 kB/s, 2 h 46 min left";
        // The ticks since the last that is at least three seconds old: 10 kB in 4 s.
        QTest::newRow("the rate of the last seconds")
            << QList<QList<qint64>>{{0, mb, 0},
                                    {10000, mb, 1000},
                                    {20000, mb, 2000},
                                    {20000, mb, 5000},
                                    {30000, mb, 6000}}
            << "3%, 30.0 kB of 1.0 MB, 2.5 kB/s, 6 min 28 s left";
        QTest::newRow("a printer that takes nothing")
            << QList<QList<qint64>>{{4000, mb, 0}, {4000, mb, 1500}}
            << "0%, 4.0 kB of 1.0 MB, the printer takes nothing";
        QTest::newRow("all sent") << QList<QList<qint64>>{{0, mb, 0}, {mb, mb, 2000}}
                                  << "100%, 1.0 MB of 1.0 MB";
        QTest::newRow("a new action starts afresh")
            << QList<QList<qint64>>{{0, mb, 0}, {mb / 2, mb, 4000}, {0, 2000, 0}, {1000, 2000, 500}}
            << "50%, 1.0 kB of 2.0 kB";
        QTest::newRow("a size in kB is in thousands")
            << QList<QList<qint64>>{{0, 124200, 0}} << "0%, 0 bytes of 124.2 kB";
        QTest::newRow("no total") << QList<QList<qint64>>{{0, 0, 0}, {0, 0, 2000}} << "";
    }
    void theTextFollowsTheTicks() {
        QFETCH(QList<QList<qint64>>, ticks);
        QFETCH(QString, text);
        SendProgress progress;
        for (const QList<qint64>& tick : ticks) progress.note(tick[0], tick[1], tick[2]);
        QCOMPARE(progress.text(), text);
    }
};

QTEST_GUILESS_MAIN(SendProgressTest)
#include "SendProgressTest.moc"
