// The Json tab's sample and sending, and the BarcodeLabel tab's Code 128 width and label
// program: pure tables first, then the bytes that reach a FILE port the window opened.
#include <cjson/cJSON.h>

#include <QPlainTextEdit>
#include <QTextCodec>
#include <QtTest>
#include <memory>

#include "Widget.h"
#include "support/MemoryOracle.h"
#include "support/ModalWatcher.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"
#include "tabs/Code128Width.h"
#include "tabs/JsonSample.h"
#include "tabs/LabelProgram.h"

namespace {

// The caption goes out in GBK, two bytes per character, so it is built as raw bytes; the literal
// itself has to stay UTF-8 in the source.
QByteArray caption() {
    return QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8("条形码"));
}

// One label across: the counter's barcode and, at the same x, the text under it. arg() fills both
// %1 places, while @1 stays as the printer's counter. The caption is appended after toLatin1(),
// which has no Chinese characters and would lose it.
QByteArray labelPair(int x) {
    return QString("BARCODE %1,16,\"128\",32,1,0,2,4,@1\r\nTEXT %1,78,\"TSS24.BF2\",0,1,1,\"")
               .arg(x)
               .toLatin1() +
           caption() + "\"\r\n";
}

// The content appears once, as the start value of counter @1; the label pairs refer only to @1. A
// longer content therefore lengthens the program once, not once per label.
const QByteArray kProgramStart =
    "SIZE 108 mm, 15 mm\r\nSET COUNTER @1 1\r\nCLS\r\n@1=\"111111000001\"\r\n";

// Four labels on 108 mm with 2 mm between them are 25 mm wide and repeat every 27 mm. The expected
// programs below count 8 dots per mm, so a label is 200 dots wide and the next starts 216 dots
// further on.
LabelProgramForm workedExample() {
    return {108, 15, 4, 2, "111111000001", 2};
}

}  // namespace

// Lets a form be a test data column: addColumn and QFETCH carry values through QVariant.
Q_DECLARE_METATYPE(LabelProgramForm)

class JsonAndLabelTest : public WindowSuite {
    Q_OBJECT

  private:
  private slots:
    void init() { startTest(); }

    // Runs after each test function and each data row, and fails on a message nobody expected. A
    // test that provokes a warning must therefore collect it with Messages() before it ends.
    void cleanup() { QCOMPARE(Messages(), QStringList()); }

    // The expected widths are 35 modules for start, check and stop (11 + 11 + 13), plus 11 for
    // each symbol between them. "12" is one pair in set C: 35 + 11 = 46. A switch or shift of code
    // set costs a symbol too: "A12345" is A, 1, switch to C, 23, 45, so 35 + 5 * 11 = 90.
    void code128Widths_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("modules");
        QTest::newRow("two digits start in C") << QByteArray("12") << 46;
        QTest::newRow("letters in B") << QByteArray("ABC") << 68;
        QTest::newRow("empty") << QByteArray() << 35;
        QTest::newRow("worked example") << QByteArray("111111000001") << 101;
        // Width 0 stands for content that has no Code 128 form here; even empty content has 35.
        QTest::newRow("a byte of 0x80 or more") << QByteArray("No.\x80") << 0;
        QTest::newRow("three digits: a pair, then B") << QByteArray("123") << 68;
        QTest::newRow("odd run: one digit, then C") << QByteArray("A12345") << 90;
        QTest::newRow("even run: straight to C") << QByteArray("A1234") << 79;
        QTest::newRow("short run stays in B") << QByteArray("A12B") << 79;
        // The literal is in two parts because a hex escape takes every hex digit after it: "\x01a"
        // would be the single byte 0x1A.
        QTest::newRow("lower case after a control: shift") << QByteArray(
                                                                  "\x01"
                                                                  "a")
                                                           << 68;
        QTest::newRow("control after lower case: switch") << QByteArray("a\x01") << 68;
        QTest::newRow("C, then controls: switch to A") << QByteArray("1234\x01\x02") << 90;
    }
    void code128Widths() {
        QFETCH(QByteArray, content);
        QFETCH(int, modules);
        QCOMPARE(code128Modules(content), modules);
    }

    // The barcode is 101 modules of 2 dots, 202 in all, centred on a 200 dot label: (200 - 202) /
    // 2 = -1. The others follow in steps of 216. std::get throws if the form was refused, which
    // fails the test as well.
    void workedExampleProgram() {
        const auto program = composeLabelProgram(workedExample());
        QByteArray expected = kProgramStart;
        for (int x : {-1, 215, 431, 647}) expected += labelPair(x);
        expected += "PRINT 2,1\r\n";
        QCOMPARE(std::get<QByteArray>(program), expected);
    }

    void noLabelsAcrossComposesNoPairs() {
        LabelProgramForm form = workedExample();
        form.countPerRow = 0;
        QCOMPARE(std::get<QByteArray>(composeLabelProgram(form)), kProgramStart + "PRINT 2,1\r\n");
    }

    // Forty letters make 35 + 40 * 11 = 475 modules, 950 dots, so centring gives a negative x,
    // which is kept and not clamped to 0. The Chinese content has width 0, so its barcode starts
    // at the middle of the label: 200 / 2 = 100.
    void wideContentStartsLeftOfTheLabel() {
        LabelProgramForm form = workedExample();
        form.content = QByteArray(40, 'A');
        const QByteArray program = std::get<QByteArray>(composeLabelProgram(form));
        QVERIFY(program.contains("BARCODE -"));
        form.content = "中文";
        QVERIFY(std::get<QByteArray>(composeLabelProgram(form)).contains("BARCODE 100,16,"));
    }

    void formsThatCannotMakeAProgramAreRefused_data() {
        QTest::addColumn<LabelProgramForm>("form");
        QTest::addColumn<QString>("refusal");
        LabelProgramForm quote = workedExample();
        quote.content = "12\"34";
        QTest::newRow("double quote")
            << quote << "The barcode content cannot contain a double quote or a line end.";
        LabelProgramForm lineEnd = workedExample();
        lineEnd.content = "12\r\nPRINT 999";
        QTest::newRow("line end")
            << lineEnd << "The barcode content cannot contain a double quote or a line end.";
        LabelProgramForm negative = workedExample();
        negative.rowCount = -1;
        QTest::newRow("negative count") << negative << "Sizes and counts cannot be negative.";
        // The three 2 mm intervals between four labels already use up all 6 mm.
        LabelProgramForm narrow = workedExample();
        narrow.paperWidth = 6;
        QTest::newRow("no label width")
            << narrow
            << "The labels have no width: check the paper width, the count per row and the "
               "interval.";
        // 9 mm per label leaves a width after the 2 mm interval, so this form gets past the width
        // check and is refused for its size alone. The paper width does not fit in 32 bits.
        LabelProgramForm huge = workedExample();
        huge.paperWidth = 9000000000LL;
        huge.countPerRow = 1000000000LL;
        QTest::newRow("megabytes") << huge
                                   << "1000000000 labels per row would make a program of more "
                                      "than 1 MiB.";
    }
    void formsThatCannotMakeAProgramAreRefused() {
        QFETCH(LabelProgramForm, form);
        QFETCH(QString, refusal);
        QCOMPARE(std::get<QString>(composeLabelProgram(form)), refusal);
    }

    // The sample parses to sixteen items with the types, contents and properties of the format;
    // the eight menu amounts add up to the total.
    void jsonSampleParses() {
        QCOMPARE(menuLine("海鲜汤", 78), QString("海鲜汤             1  78  78"));
        const QString sample = jsonSampleText().value();
        QVERIFY(sample.endsWith("}\n") && !sample.endsWith("\n\n"));
        // The tree belongs to root; every cJSON pointer taken below points into it and must not be
        // freed or outlive it.
        const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
            cJSON_Parse(sample.toUtf8().constData()), cJSON_Delete);
        QVERIFY(root);
        const cJSON* items = cJSON_GetObjectItemCaseSensitive(root.get(), "items");
        QCOMPARE(cJSON_GetArraySize(items), 16);
        QStringList types;
        int amounts = 0;
        for (int i = 0; i < 16; ++i) {
            const cJSON* entry = cJSON_GetArrayItem(items, i);
            // Walking child and next, instead of looking members up by name, also pins their order
            // in each item.
            const cJSON* member = entry->child;
            QCOMPARE(QString(member->string), QString("itemType"));
            QCOMPARE(QString(member->next->string), QString("itemContent"));
            QCOMPARE(QString(member->next->next->string), QString("itemProp"));
            types << member->valuestring;
            // Items 3 to 10 are the menu lines. The amount is the last word of a line: "海鲜汤 1 78
            // 78" adds 78. A last word that is no number adds 0 and shows up in the sum.
            if (i >= 3 && i <= 10) {
                const QString line = QString::fromUtf8(member->next->valuestring);
                QVERIFY2(!line.endsWith("\n"), qPrintable(line));
                amounts += line.split(' ', Qt::SkipEmptyParts).last().toInt();
            }
        }
        QCOMPARE(types, QStringList({"logo", "text", "text", "text", "text", "text", "text", "text",
                                     "text", "text", "text", "text", "text", "barcode", "barcode",
                                     "logo"}));
        QCOMPARE(amounts, 738);
        const cJSON* total = cJSON_GetArrayItem(items, 11);
        QCOMPARE(QString::fromUtf8(cJSON_GetObjectItem(total, "itemContent")->valuestring),
                 QString("Total  ¥738\n\n"));
        const cJSON* qr = cJSON_GetObjectItem(cJSON_GetArrayItem(items, 14), "itemProp");
        QCOMPARE(QString(cJSON_GetObjectItem(qr, "barType")->valuestring), QString("QR"));
        // Only the Code 128 item carries a bar height; the QR item must not have the member at
        // all.
        QVERIFY(cJSON_GetObjectItem(qr, "barH") == nullptr);
        const cJSON* code128 = cJSON_GetObjectItem(cJSON_GetArrayItem(items, 13), "itemProp");
        QCOMPARE(cJSON_GetObjectItem(code128, "barH")->valueint, 60);
        QCOMPARE(cJSON_GetObjectItem(cJSON_GetArrayItem(items, 0), "itemContent")->valueint, 1);
    }

    // Printing twice shows that the first print neither changes the editor's text nor leaves
    // anything behind for the second.
    void jsonEditorSendsItsTextAsIs() {
        Widget w;
        auto* editor = Child<QPlainTextEdit>(w, "plainTextEditJsonSample");
        QCOMPARE(editor->toPlainText(), jsonSampleText().value());
        const QByteArray first = printedThroughFile(w, [&] { Click(w, "btnPrintJsonSample"); });
        const QByteArray second = printedThroughFile(w, [&] { Click(w, "btnPrintJsonSample"); });
        QCOMPARE(first, jsonSampleText()->toUtf8());
        QCOMPARE(second, first);
        // This text lacks its last closing brace, so it is not valid JSON. It must still arrive
        // byte for byte, in UTF-8, which it would not if the window parsed or reformatted it
        // before sending.
        editor->setPlainText("{\"items\":[{\"itemType\":\"text\",\"itemContent\":\"Grüße 你好\"}]");
        QCOMPARE(printedThroughFile(w, [&] { Click(w, "btnPrintJsonSample"); }),
                 QString("{\"items\":[{\"itemType\":\"text\",\"itemContent\":\"Grüße 你好\"}]")
                     .toUtf8());
    }

    // The first print touches no field, so it also pins the tab's initial values to those of the
    // worked example.
    void labelProgramsThroughTheWindow() {
        Widget w;
        QByteArray expected = kProgramStart;
        for (int x : {-1, 215, 431, 647}) expected += labelPair(x);
        expected += "PRINT 2,1\r\n";
        QCOMPARE(printedThroughFile(w, [&] { Click(w, "btnBarcodeLabelTabPrintBarcode"); }),
                 expected);
        // Forty labels across with a long content: far over 2000 bytes, sent whole.
        Child<QLineEdit>(w, "lineEditBarcodeLabelTabPaperWidth")->setText("4000");
        Child<QLineEdit>(w, "lineEditBarcodeLabelTabBarcodeCountPerRow")->setText("40");
        // 300 digits are 150 pairs: 35 + 150 * 11 = 1685 modules, far wider than a label, and
        // still accepted.
        Child<QLineEdit>(w, "lineEditBarcodeLabelTabBarcodeContent")->setText(QString(300, '7'));
        const QByteArray long_ =
            printedThroughFile(w, [&] { Click(w, "btnBarcodeLabelTabPrintBarcode"); });
        QVERIFY(long_.size() > 2000);
        // The count of pairs and the closing PRINT line together show that neither the middle nor
        // the end was cut off.
        QCOMPARE(long_.count("BARCODE "), 40);
        QVERIFY(long_.endsWith("PRINT 2,1\r\n"));
        // A content that would end the quoted text early is refused; nothing is sent.
        Child<QLineEdit>(w, "lineEditBarcodeLabelTabBarcodeContent")->setText("12\"34");
        QCOMPARE(printedThroughFile(w, [&] { Click(w, "btnBarcodeLabelTabPrintBarcode"); }),
                 QByteArray());
        QCOMPARE(Messages(),
                 QStringList({"Warning: The barcode content cannot contain a double quote or a "
                              "line end."}));
    }

    // Without a port the write falls short: one warning per action.
    void shortWritesWarnOnce() {
        Widget w;
        Click(w, "btnPrintJsonSample");
        QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
        Click(w, "btnBarcodeLabelTabPrintBarcode");
        // One entry again, not two: Messages() hands over what came since its last call. The label
        // fields hold their initial values, so the program composes and only the write can warn.
        QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
    }
};

// The tests build real widgets, which need a QApplication, so the guiless main would not do here.
QTEST_MAIN(JsonAndLabelTest)
#include "JsonAndLabelTest.moc"
