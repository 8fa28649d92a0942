// The trace's model and its rows as lines, without a window: the bound keeps the newest rows,
// Pause counts instead of showing, and each row is one line of text or one JSON object.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "trace/TraceDecoder.h"
#include "trace/TraceModel.h"
#include "trace/TraceText.h"

namespace {

// `count` sent rows whose offsets number them from `first`.
TraceRows NumberedRows(int first, int count) {
    TraceRows rows;
    for (int i = first; i < first + count; ++i) {
        rows.append({0, TraceRow::Direction::Sent, static_cast<quint64>(i), 1, "0A", "LF", ""});
    }
    return rows;
}

quint64 OffsetAt(const TraceModel& model, int row) {
    return model.index(row, TraceModel::OffsetColumn).data().toString().toULongLong();
}

}  // namespace

class TraceModelTest : public QObject {
    Q_OBJECT
  private slots:
    // A printer's identity text is the printer's to choose: escape sequences and other control
    // bytes in it reach the saved text file as visible escapes, never as the bytes themselves.
    void aHostileIdentityTextIsEscapedInTheTextFile() {
        TraceDecoder decoder(10);
        QSignalSpy decoded(&decoder, &TraceDecoder::rowsDecoded);
        decoder.onBytesSent(QByteArray("\x1D\x49\x42", 3));  // GS I B: the maker's name
        decoder.onBytesReceived(QByteArray("_Evil\x1B]0;owned\x07\x1B[2J\x7F\x01\x00", 22));
        QVERIFY(decoded.wait(5000));
        const TraceRows rows = decoded.first().first().value<TraceRows>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].mnemonic, QString("identity B"));
        const QByteArray line = traceTextLine(rows[1]);
        const QByteArray withoutSeparators = QByteArray(line).replace('\t', ' ').chopped(1);
        for (const char byte : withoutSeparators) {
            QVERIFY2(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F, line.constData());
        }
        QVERIFY2(line.contains("maker \"Evil\\x1B]0;owned\\x07\\x1B[2J\\x7F\\x01\""),
                 line.constData());
    }

    void theBoundKeepsTheNewestRows_data() {
        QTest::addColumn<QList<int>>("batches");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("firstKept");
        QTest::newRow("under the bound") << QList<int>{3, 4} << 7 << 0;
        QTest::newRow("batches past the bound") << QList<int>{6, 6, 6} << 10 << 8;
        QTest::newRow("one batch larger than the bound") << QList<int>{25} << 10 << 15;
    }
    void theBoundKeepsTheNewestRows() {
        QFETCH(QList<int>, batches);
        QFETCH(int, kept);
        QFETCH(int, firstKept);
        TraceModel model(10);
        int next = 0;
        for (int size : batches) {
            model.appendRows(NumberedRows(next, size));
            next += size;
        }
        QCOMPARE(model.rowCount(), kept);
        QCOMPARE(OffsetAt(model, 0), quint64(firstKept));
        QCOMPARE(OffsetAt(model, kept - 1), quint64(next - 1));
        QCOMPARE(model.droppedRows(), qint64(next - kept));
    }

    void pauseCountsRowsInsteadOfShowingThem() {
        TraceModel model(100);
        model.appendRows(NumberedRows(0, 2));
        model.setPaused(true);
        model.appendRows(NumberedRows(2, 5));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.skippedRows(), qint64(5));
        model.setPaused(false);
        model.appendRows(NumberedRows(7, 1));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(OffsetAt(model, 2), quint64(7));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void aRowIsOneLineOfTextAndOneJsonObject() {
        const TraceRow row{1700000000123, TraceRow::Direction::Received,   42, 1, "12",
                           "status 1",    "on line,\n\"drawer\"\tclosed ü"};
        const QByteArray text = traceTextLine(row);
        QCOMPARE(text.count('\n'), 1);
        QVERIFY(text.endsWith('\n'));
        const QList<QByteArray> fields = text.chopped(1).split('\t');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[1], QByteArray("received"));
        QCOMPARE(fields[2], QByteArray("42"));
        QCOMPARE(QString::fromUtf8(fields[4]),
                 QString::fromUtf8("status 1: on line,\\n\"drawer\"\\tclosed ü"));

        const QByteArray json = traceJsonLine(row);
        QCOMPARE(json.count('\n'), 1);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object["direction"].toString(), QString("received"));
        QCOMPARE(object["offset"].toInt(), 42);
        QCOMPARE(object["length"].toInt(), 1);
        QCOMPARE(object["bytes"].toString(), QString("12"));
        QCOMPARE(object["mnemonic"].toString(), QString("status 1"));
        QCOMPARE(object["meaning"].toString(), row.meaning);
        QCOMPARE(object["time"].toString(), QString("2023-11-14T22:13:20.123Z"));
    }
};

QTEST_MAIN(TraceModelTest)
#include "TraceModelTest.moc"
