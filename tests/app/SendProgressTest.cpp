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
        constexpr qint64 mb = 1 << 20;
        QTest::newRow("too soon for a rate")
            << QList<QList<qint64>>{{0, 2 * mb, 0}, {51200, 2 * mb, 500}}
            << "2%, 50.0 kB of 2.0 MB";
        QTest::newRow("seconds left")
            << QList<QList<qint64>>{{0, 2 * mb, 0}, {102400, 2 * mb, 2000}}
            << "4%, 100.0 kB of 2.0 MB, 50.0 kB/s, 39 s left";
        QTest::newRow("minutes left") << QList<QList<qint64>>{{0, mb, 0}, {1024, mb, 1000}}
                                      << "0%, 1.0 kB of 1.0 MB, 1.0 kB/s, 17 min 3 s left";
        QTest::newRow("hours left") << QList<QList<qint64>>{{0, 10 * mb, 0}, {1024, 10 * mb, 1000}}
                                    << "0%, 1.0 kB of 10.0 MB, 1.0 kB/s, 2 h 50 min left";
        // The ticks since the last that is at least three seconds old: 10 kB in 4 s.
        QTest::newRow("the rate of the last seconds")
            << QList<QList<qint64>>{{0, mb, 0},
                                    {10240, mb, 1000},
                                    {20480, mb, 2000},
                                    {20480, mb, 5000},
                                    {30720, mb, 6000}}
            << "2%, 30.0 kB of 1.0 MB, 2.5 kB/s, 6 min 38 s left";
        QTest::newRow("a printer that takes nothing")
            << QList<QList<qint64>>{{4096, mb, 0}, {4096, mb, 1500}}
            << "0%, 4.0 kB of 1.0 MB, the printer takes nothing";
        QTest::newRow("all sent") << QList<QList<qint64>>{{0, mb, 0}, {mb, mb, 2000}}
                                  << "100%, 1.0 MB of 1.0 MB";
        QTest::newRow("a new action starts afresh")
            << QList<QList<qint64>>{{0, mb, 0}, {mb / 2, mb, 4000}, {0, 2048, 0}, {1024, 2048, 500}}
            << "50%, 1.0 kB of 2.0 kB";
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
