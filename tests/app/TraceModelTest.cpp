// The trace's model and its rows as lines, without a window: the bound keeps the newest rows,
// Pause counts instead of showing, and each row is one line of text or one JSON object.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>
#include <random>

#include "BuildConfiguration.h"
#include "ExchangeExplainer.h"
#include "trace/TraceBytes.h"
#include "trace/TraceDecoder.h"
#include "trace/TraceModel.h"
#include "trace/TraceText.h"

namespace {

// `count` sent rows whose offsets number them from `first`.
TraceRows NumberedRows(int first, int count) {
    TraceRows rows;
    for (int i = first; i < first + count; ++i) {
        rows.append(
            {0, TraceRow::Direction::Sent, static_cast<quint64>(i), 1, "0A", "LF", "", "\n"});
    }
    return rows;
}

// Reads the offset back from the text of the model's cell, so the checks see what a view would
// display.
quint64 OffsetAt(const TraceModel& model, int row) {
    return model.index(row, TraceModel::OffsetColumn).data().toString().toULongLong();
}

// GS v 0: a raster picture `widthBytes` × `height`, its dots counting up.
QByteArray Raster(int widthBytes, int height) {
    QByteArray bytes("\x1D\x76\x30\x00", 4);
    for (int value : {widthBytes, height}) {
        bytes += char(value & 0xFF);
        bytes += char(value >> 8);
    }
    for (int i = 0; i < widthBytes * height; ++i) bytes += char(i * 7);
    return bytes;
}

// The rows the decoder makes of the blocks, sent ones first, once the rows cover every byte.
TraceRows Decoded(TraceDecoder& decoder, const QList<QByteArray>& sent,
                  const QList<QByteArray>& received) {
    QSignalSpy decoded(&decoder, &TraceDecoder::rowsDecoded);
    quint64 expected = 0;
    for (const QByteArray& block : sent) {
        decoder.onBytesSent(block);
        expected += quint64(block.size());
    }
    for (const QByteArray& block : received) {
        decoder.onBytesReceived(block);
        expected += quint64(block.size());
    }
    TraceRows rows;
    quint64 covered = 0;
    while (covered < expected && (!decoded.isEmpty() || decoded.wait(5000))) {
        for (const TraceRow& row : decoded.takeFirst().first().value<TraceRows>()) {
            rows << row;
            covered += row.length;
        }
        decoder.batchTaken();
    }
    return rows;
}

// What the saved lines of one direction say its bytes were, read back in order: the JSON Lines
// through a JSON parser, the text by its bytes field.
QByteArray SavedJsonBytes(const TraceRows& rows, TraceRow::Direction direction) {
    QByteArray bytes;
    for (const TraceRow& row : rows) {
        if (row.direction != direction) continue;
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(traceJsonLine(row), &error).object();
        if (error.error != QJsonParseError::NoError) return "not JSON";
        bytes += QByteArray::fromHex(object["bytes"].toString().toLatin1());
    }
    return bytes;
}

QByteArray SavedTextBytes(const TraceRows& rows, TraceRow::Direction direction) {
    QByteArray bytes;
    for (const TraceRow& row : rows) {
        if (row.direction == direction)
            bytes += QByteArray::fromHex(traceTextLine(row).split('\t')[3]);
    }
    return bytes;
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

    // Save writes every byte of every row, however long: read back, the lines of each direction
    // are what went and came, byte for byte.
    void savedRowsHoldEveryByte_data() {
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<QList<QByteArray>>("received");
        const QByteArray identity("_Orvek Corvanta VP-576 rev 2\0", 29);
        QTest::newRow("an identity answer of 29 bytes")
            << QList<QByteArray>{QByteArray("\x1D\x49\x42", 3)} << QList<QByteArray>{identity};
        QTest::newRow("a text line of 60 bytes")
            << QList<QByteArray>{QByteArray(60, 'x') + "\n"} << QList<QByteArray>();
        const QByteArray picture = Raster(48, 100);
        QTest::newRow("a raster picture in 1000-byte blocks")
            << QList<QByteArray>{picture.left(1000), picture.mid(1000, 1000), picture.mid(2000)}
            << QList<QByteArray>();
        QTest::newRow("a raster picture larger than a piece, then text, in one block")
            << QList<QByteArray>{Raster(80, 1000) + "after\n"} << QList<QByteArray>();
    }
    void savedRowsHoldEveryByte() {
        QFETCH(QList<QByteArray>, sent);
        QFETCH(QList<QByteArray>, received);
        TraceDecoder decoder(100);
        const TraceRows rows = Decoded(decoder, sent, received);
        QVERIFY(!rows.isEmpty());
        for (const auto& [direction, blocks] :
             {std::pair{TraceRow::Direction::Sent, sent},
              std::pair{TraceRow::Direction::Received, received}}) {
            const QByteArray all = blocks.join(QByteArray());
            QCOMPARE(SavedJsonBytes(rows, direction).toHex(' '), all.toHex(' '));
            QCOMPARE(SavedTextBytes(rows, direction).toHex(' '), all.toHex(' '));
        }
    }

    // Memory stays bounded: a command longer than the byte bound keeps its first bytes, and the
    // bytes after it, in the same piece the explainer read, are kept whole.
    void aRowLongerThanTheByteBoundKeepsItsFirstBytes() {
        const QByteArray picture = Raster(80, 1000);  // longer than a piece
        QVERIFY(picture.size() > TraceBytes::kPieceBytes);
        TraceBytes held(100);
        ExchangeExplainer explainer;
        QList<TraceRow> rows;
        held.read(picture + "after\n", [&](const uint8_t* bytes, size_t length) {
            explainer.Sent(bytes, length, [&](const ExplainedItem& item) {
                rows.append(
                    {0, TraceRow::Direction::Sent, item.offset, item.length,
                     QString::fromStdString(item.bytes), QString::fromStdString(item.mnemonic),
                     QString::fromStdString(item.meaning), held.take(item.offset, item.length)});
            });
        });
        QVERIFY(rows.size() >= 2);
        QCOMPARE(rows[0].length, quint64(picture.size()));
        QCOMPARE(rows[0].data, picture.left(100));
        QByteArray after;
        for (int i = 1; i < rows.size(); ++i) after += rows[i].data;
        QCOMPARE(after, QByteArray("after\n"));

        QVERIFY(traceRowIsCut(rows[0]));
        const QJsonObject object = QJsonDocument::fromJson(traceJsonLine(rows[0])).object();
        QCOMPARE(object["bytesKept"].toInt(), 100);
        QCOMPARE(QByteArray::fromHex(object["bytes"].toString().toLatin1()), picture.left(100));
        QVERIFY(!traceJsonLine(rows[1]).contains("bytesKept"));
        const QByteArray text = traceTextLine(rows[0]);
        QVERIFY2(text.contains("(of its 80 008 bytes the first 100 are kept)"), text.constData());
    }

    // However the port cuts the stream into blocks, each row takes exactly its own bytes (the
    // first maxBytes of a longer one), from its own offset on.
    void rowsTakeTheirBytesHoweverTheBlocksAreCut_data() {
        QTest::addColumn<qint64>("maxBytes");
        QTest::newRow("rows kept whole") << qint64(1 << 24);
        QTest::newRow("rows cut at 300 bytes") << qint64(300);
    }
    void rowsTakeTheirBytesHoweverTheBlocksAreCut() {
        QFETCH(qint64, maxBytes);
        std::mt19937 random(7);
        QByteArray stream;
        while (stream.size() < 300000) {
            switch (random() % 3) {
                case 0:
                    stream += Raster(1 + int(random() % 80), 1 + int(random() % 1000));
                    break;
                case 1:
                    stream += QByteArray(1 + int(random() % 300), 'a') + "\n";
                    break;
                default:
                    stream += QByteArray("\x1B\x61\x01", 3);
            }
        }
        TraceBytes held(maxBytes);
        ExchangeExplainer explainer;
        quint64 next = 0;
        int wrong = 0;
        const auto check = [&](const ExplainedItem& item) {
            const QByteArray expected = stream.mid(
                int(item.offset), int(std::min<quint64>(item.length, quint64(maxBytes))));
            if (item.offset != next || held.take(item.offset, item.length) != expected) ++wrong;
            next = item.offset + item.length;
        };
        for (int at = 0; at < stream.size();) {
            const int length = 1 + int(random() % (random() % 2 ? 100 : 150000));
            held.read(stream.mid(at, length), [&](const uint8_t* bytes, size_t count) {
                explainer.Sent(bytes, count, check);
            });
            at += length;
        }
        QCOMPARE(wrong, 0);
        QCOMPARE(next, quint64(stream.size()));  // the stream ends with a whole command
    }

    // The header names the ports as the form had them, which lists of devices fill: their
    // control bytes are escaped like a row's.
    void theTextHeaderNamesPortsDateAndVersion() {
        const QDateTime saved(QDate(2027, 1, 2), QTime(16, 5), Qt::OffsetFromUTC, 3600);
        const QByteArray header =
            traceTextHeader({"tcp:10.0.0.7:9100", "com:/dev/tty\x1B[2JS0:9600"}, saved);
        QCOMPARE(header, QByteArray("# Corvanta " CORVANTA_VERSION
                                    " trace, ports tcp:10.0.0.7:9100, com:/dev/tty\\x1B[2JS0:9600, "
                                    "saved 2027-01-02T16:05:00+01:00\n"));
        QVERIFY(traceTextHeader({}, saved).contains(", no port opened, "));
    }

    void theBoundKeepsTheNewestRows_data() {
        QTest::addColumn<QList<int>>("batches");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("firstKept");
        // Each row keeps one byte.
        QTest::newRow("under the bound") << QList<int>{3, 4} << qint64(100) << 7 << 0;
        QTest::newRow("batches past the bound") << QList<int>{6, 6, 6} << qint64(100) << 10 << 8;
        QTest::newRow("one batch larger than the bound")
            << QList<int>{25} << qint64(100) << 10 << 15;
        QTest::newRow("batches past the byte bound") << QList<int>{3, 3} << qint64(4) << 4 << 2;
        QTest::newRow("one batch past the byte bound") << QList<int>{8} << qint64(5) << 5 << 3;
    }
    void theBoundKeepsTheNewestRows() {
        QFETCH(QList<int>, batches);
        QFETCH(qint64, maxBytes);
        QFETCH(int, kept);
        QFETCH(int, firstKept);
        TraceModel model(10, maxBytes);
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
        // Rows 2 to 6 were only counted and do not come back when the pause ends, so offset 7
        // directly follows offsets 0 and 1.
        QCOMPARE(OffsetAt(model, 2), quint64(7));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void aRowIsOneLineOfTextAndOneJsonObject() {
        const TraceRow row{1700000000123, TraceRow::Direction::Received,    42,    1, "12",
                           "status 1",    "on line,\n\"drawer\"\tclosed ü", "\x12"};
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
