// The tool without a window: `corvanta --run` against the virtual printer over loopback (or a
// file port), each program a process of its own, with no display at all. Outcomes are read from
// the exit status, the lines and the JUnit report (parsed back with an XML reader); durations
// never.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <atomic>
#include <thread>
#include <vector>

#include "LoopbackTcpPeer.h"
#include "catalogue/FunctionTestCatalogue.h"
#include "headless/TestSelection.h"
#include "support/MemoryOracle.h"

namespace {

constexpr int kPatienceMs = 120000;

// The virtual printer as a server on a free loopback port, writing its jobs into a folder.
class VirtualPrinter {
  public:
    explicit VirtualPrinter(const QStringList& conditions = {}) {
        printer_.setProcessChannelMode(QProcess::MergedChannels);
        printer_.start(
            KV_VIRTUAL_PRINTER_PROGRAM,
            QStringList{"--headless", "--no-discovery", "--port", "0", "--out", jobs_.path()} +
                conditions);
        static const QRegularExpression listening("Listening on [0-9.]+:([0-9]+)");
        QByteArray said;
        while (printer_.waitForReadyRead(kPatienceMs)) {
            said += printer_.readAll();
            const auto match = listening.match(QString::fromUtf8(said));
            if (match.hasMatch()) {
                port_ = match.captured(1);
                return;
            }
        }
    }
    ~VirtualPrinter() {
        printer_.terminate();
        printer_.waitForFinished(kPatienceMs);
    }

    QString port() const { return "tcp:127.0.0.1:" + port_; }
    // The text of every job printed so far (the printer ends a job after a pause).
    QString printedText() const {
        QString text;
        for (const QString& name : QDir(jobs_.path()).entryList({"job-*.txt"}, QDir::Files)) {
            QFile job(jobs_.filePath(name));
            if (job.open(QIODevice::ReadOnly)) text += QString::fromUtf8(job.readAll());
        }
        return text;
    }

  private:
    QTemporaryDir jobs_;
    QProcess printer_;
    QString port_;
};

struct ToolRun {
    int exitCode = -1;
    QStringList lines;  // standard output
    QString errors;
    QByteArray written;  // both streams' bytes as the terminal got them
};

// Starts the tool with no display of any kind in its environment; `wrapper` runs it (the tool's
// command line follows the wrapper's).
void startTool(QProcess& tool, const QStringList& arguments, QStringList wrapper = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    tool.setProcessEnvironment(environment);
    wrapper << CORVANTA_PROGRAM << arguments;
    tool.start(wrapper.takeFirst(), wrapper);
}

// What the started tool did, once it has ended.
ToolRun toolRun(QProcess& tool) {
    ToolRun run;
    if (!tool.waitForFinished(kPatienceMs)) return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    const QByteArray output = tool.readAllStandardOutput();
    const QByteArray errors = tool.readAllStandardError();
    run.lines = QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(errors);
    run.written = output + errors;
    return run;
}

ToolRun runTool(const QStringList& arguments) {
    QProcess tool;
    startTool(tool, arguments);
    return toolRun(tool);
}

// What a JUnit report holds, read back with an XML reader.
struct Report {
    bool valid = false;
    int totalTests = -1;
    int totalFailures = -1;
    int totalErrors = -1;
    QStringList suites;
    QStringList cases;                       // "Suite/Case"
    QMap<QString, QString> failureMessages;  // by "Suite/Case"
    QMap<QString, QString> errorMessages;    // by "Suite/Case"
    QMap<QString, QString> errorTypes;       // by "Suite/Case"
    QMap<QString, QString> outputs;          // by "Suite/Case"
    QStringList timestamps;                  // the suites', in order
    QStringList hostnames;                   // the suites', in order
    // Each suite's time less the sum of its cases' times, in seconds.
    QList<double> suiteTimeLessCases;
};

Report readReport(const QByteArray& xml) {
    Report report;
    QXmlStreamReader reader(xml);
    QString suite;
    QString testCase;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const auto attributes = reader.attributes();
        const auto name = reader.name();
        if (name == QLatin1String("testsuites")) {
            report.totalTests = attributes.value("tests").toInt();
            report.totalFailures = attributes.value("failures").toInt();
            report.totalErrors = attributes.value("errors").toInt();
        } else if (name == QLatin1String("testsuite")) {
            suite = attributes.value("name").toString();
            report.suites << suite;
            report.timestamps << attributes.value("timestamp").toString();
            report.hostnames << attributes.value("hostname").toString();
            report.suiteTimeLessCases << attributes.value("time").toDouble();
        } else if (name == QLatin1String("testcase")) {
            testCase = suite + '/' + attributes.value("name").toString();
            report.cases << testCase;
            report.suiteTimeLessCases.last() -= attributes.value("time").toDouble();
        } else if (name == QLatin1String("failure")) {
            report.failureMessages[testCase] = attributes.value("message").toString();
        } else if (name == QLatin1String("error")) {
            report.errorMessages[testCase] = attributes.value("message").toString();
            report.errorTypes[testCase] = attributes.value("type").toString();
        } else if (name == QLatin1String("system-out")) {
            report.outputs[testCase] = reader.readElementText();
        }
    }
    report.valid = !reader.hasError();
    return report;
}

// Reads the report at `path` as CI servers' readers do: xmllint checks it against the JUnit
// schema they use, and Python's xml.etree parses it. Each case as Python reads it ("error
// Suite/Case: message", "failure …", "passed …"), or nothing with `complaint` saying what a reader
// refused.
QStringList casesReadersSee(const QString& path, QString* complaint) {
    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start("xmllint", {"--noout", "--schema", JUNIT_SCHEMA, path});
    if (!lint.waitForFinished(kPatienceMs) || lint.exitCode() != 0) {
        *complaint = "xmllint: " + QString::fromUtf8(lint.readAll()) + lint.errorString();
        return {};
    }
    static const char* const script = R"(
import sys, xml.etree.ElementTree as tree
for suite in tree.parse(sys.argv[1]).getroot().iter("testsuite"):
    for case in suite.iter("testcase"):
        problem = case.find("error")
        if problem is None:
            problem = case.find("failure")
        kind = "passed" if problem is None else problem.tag
        message = "" if problem is None else problem.get("message")
        print(kind, suite.get("name") + "/" + case.get("name") + ":", message)
)";
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PYTHONIOENCODING", "utf-8");
    python.setProcessEnvironment(environment);
    python.start("python3", {"-c", script, path});
    if (!python.waitForFinished(kPatienceMs) || python.exitCode() != 0) {
        *complaint =
            "python3: " + python.errorString() + QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a FIFO on a thread of its own as a printer would, keeping only the count of the bytes and
// the first and last few of them, so that gigabytes cost no memory.
class CountingFifoReader {
  public:
    explicit CountingFifoReader(const QString& path) {
        descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        ::fcntl(descriptor_, F_SETPIPE_SZ, 1 << 20);  // fewer turns; the default works too
        thread_ = std::thread([this] { readUntilStopped(); });
    }
    ~CountingFifoReader() { stop(); }

    // Reads what the writers left and stops; call once they are gone.
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }
    qint64 count() const { return count_; }
    QByteArray head() const { return head_; }
    QByteArray tail() const { return tail_; }

  private:
    static constexpr int kKept = 16;

    void readUntilStopped() {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(descriptor_, buffer.data(), buffer.size());
            if (n > 0) {
                keep(buffer.data(), int(n));
                continue;
            }
            // Nothing now: no writer yet, or the writer is between writes, or gone.
            if (n < 0 && errno != EAGAIN) return;
            if (stopping_) return;
            pollfd wait{descriptor_, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0 || (wait.revents & POLLHUP)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    void keep(const char* bytes, int n) {
        count_ += n;
        if (head_.size() < kKept) head_ += QByteArray(bytes, std::min(n, kKept - head_.size()));
        tail_ =
            (tail_ + QByteArray(bytes + std::max(0, n - kKept), std::min(n, kKept))).right(kKept);
    }

    int descriptor_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    qint64 count_ = 0;
    QByteArray head_, tail_;
};

// Runs the tool with `folder` a file system of its own, in a mount namespace of its own: 16 KiB
// holding an old report.xml ("old"), then filled up. After the tool the wrapper tells on standard
// error, as "after: CONTENT | NAMES", what report.xml holds and what the folder has.
ToolRun runToolOnAFullDisk(const QString& folder, const QStringList& arguments) {
    static const QString script =
        "mount -t tmpfs -o size=16k tmpfs \"$0\" || exit 99\n"
        "printf old > \"$0/report.xml\"\n"
        "cat /dev/zero > \"$0/filler\" 2> /dev/null\n"
        "\"$@\"; status=$?\n"
        "echo \"after: $(cat \"$0/report.xml\") | $(ls -A \"$0\" | tr '\\n' ' ')\" >&2\n"
        "exit $status\n";
    QProcess tool;
    startTool(tool, arguments,
              {"unshare", "--mount", "--propagation", "private", "sh", "-c", script, folder});
    return toolRun(tool);
}

// What readers rely on in every suite: the host it ran on, a timestamp within the run (to the
// second, local time as Ant writes it) and a time that is the sum of its cases' times.
void verifySuitesTellWhereAndWhen(const Report& report, const QDateTime& before,
                                  const QDateTime& after) {
    QCOMPARE(report.hostnames.size(), report.suites.size());
    for (const QString& hostname : report.hostnames) {
        QCOMPARE(hostname, QSysInfo::machineHostName());
    }
    for (const QString& text : report.timestamps) {
        const QDateTime timestamp = QDateTime::fromString(text, "yyyy-MM-ddTHH:mm:ss");
        QVERIFY2(timestamp.isValid(), qPrintable(text));
        QVERIFY2(timestamp >= before.addSecs(-1) && timestamp <= after.addSecs(1),
                 qPrintable(text));
    }
    for (double difference : report.suiteTimeLessCases) QVERIFY(qAbs(difference) < 1e-6);
}

// The report at `path` as readers see it, with what they refused as the test's message.
#define READ_BY_READERS(cases, path)                             \
    QString complaint;                                           \
    const QStringList cases = casesReadersSee(path, &complaint); \
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint))

const QString kUnicodePage = "UnicodeTest/Basic Latin U+0000-U+007F";

}  // namespace

class HeadlessRunTest : public QObject {
    Q_OBJECT

  private slots:
    // One of each kind of test against a healthy printer: all pass, one line each in the order
    // asked, the report has a suite per category with a passing case per test, and the file's
    // text reached the paper.
    void everyKindOfTestPassesOnAHealthyPrinter() {
        VirtualPrinter printer;
        QTemporaryDir folder;
        const QString file = folder.filePath("ticket.txt");
        QVERIFY(writeFile(file, "Headless ticket 4711\n"));
        const QStringList names = {"Query/QueryPrinterStatus",
                                   "Basic/FontCheck",
                                   "PrintTicket/StandardMode_58mmSampleTicket1",
                                   kUnicodePage,
                                   "file:" + file,
                                   "hex:1B40"};
        const QString report = folder.filePath("report.xml");
        const QDateTime before = QDateTime::currentDateTime();
        const ToolRun run =
            runTool({"--port", printer.port(), "--run", names.join(','), "--report", report});
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join('\n') + run.errors));
        QCOMPARE(run.lines.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY2(run.lines[i].startsWith("PASS " + names[i] + ": "), qPrintable(run.lines[i]));
        }
        QVERIFY(run.lines[0].contains("Query Success"));
        const Report xml = readReport(fileContent(report));
        QVERIFY(xml.valid);
        QCOMPARE(xml.totalTests, 6);
        QCOMPARE(xml.totalFailures, 0);
        QCOMPARE(xml.totalErrors, 0);
        QCOMPARE(xml.suites,
                 QStringList({"Query", "Basic", "PrintTicket", "UnicodeTest", "file", "hex"}));
        QCOMPARE(xml.cases.size(), 6);
        QVERIFY(xml.failureMessages.isEmpty() && xml.errorMessages.isEmpty());
        verifySuitesTellWhereAndWhen(xml, before, after);
        READ_BY_READERS(cases, report);
        QCOMPARE(cases.size(), 6);
        for (const QString& line : cases) QVERIFY2(line.startsWith("passed "), qPrintable(line));
        QVERIFY(xml.outputs.value("Query/QueryPrinterStatus").startsWith("Query Success"));
        QVERIFY(QTest::qWaitFor(
            [&] { return printer.printedText().contains("Headless ticket 4711"); }, kPatienceMs));
    }

    // Out of paper: the status fails with "No paper" in its case's message; a print's bytes are
    // still taken, so it fails only when --check-printed asks whether it printed.
    void paperOutFailsTheStatusAndWhatDidNotPrint_data() {
        QTest::addColumn<bool>("checkPrinted");
        QTest::addColumn<bool>("fontCheckFails");
        QTest::newRow("without --check-printed") << false << false;
        QTest::newRow("with --check-printed") << true << true;
    }
    void paperOutFailsTheStatusAndWhatDidNotPrint() {
        QFETCH(bool, checkPrinted);
        QFETCH(bool, fontCheckFails);
        VirtualPrinter printer({"--paper-out"});
        QStringList arguments = {"--port",   printer.port(),
                                 "--run",    "Query/QueryPrinterStatus,Basic/FontCheck",
                                 "--report", "-"};
        if (checkPrinted) arguments << "--check-printed";
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, 1);
        // With the report on standard output, the lines are on the error stream.
        const Report xml = readReport(run.lines.join('\n').toUtf8());
        QVERIFY(xml.valid);
        QCOMPARE(xml.totalTests, 2);
        QCOMPARE(xml.totalFailures, fontCheckFails ? 2 : 1);
        QCOMPARE(xml.totalErrors, 0);
        QTemporaryDir folder;
        const QString saved = folder.filePath("report.xml");
        QVERIFY(writeFile(saved, run.lines.join('\n').toUtf8()));
        READ_BY_READERS(cases, saved);
        QCOMPARE(cases.size(), 2);
        QVERIFY2(cases[0].startsWith("failure Query/QueryPrinterStatus: "), qPrintable(cases[0]));
        QVERIFY2(xml.failureMessages.value("Query/QueryPrinterStatus").contains("No paper"),
                 qPrintable(xml.failureMessages.value("Query/QueryPrinterStatus")));
        QCOMPARE(xml.failureMessages.contains("Basic/FontCheck"), fontCheckFails);
        QVERIFY(run.errors.contains("FAIL Query/QueryPrinterStatus: "));
        QCOMPARE(run.errors.contains("FAIL Basic/FontCheck: No paper: not printed\n"),
                 fontCheckFails);
    }

    // --check-printed says what the window's "Check printed" says, in the printer's words.
    void checkPrintedSaysWhyNot_data() {
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("line");
        QTest::newRow("paper") << QStringList() << "PASS Basic/FontCheck: Printed";
        QTest::newRow("off line") << QStringList{"--offline"}
                                  << "FAIL Basic/FontCheck: Printer off line";
        QTest::newRow("cover open")
            << QStringList{"--cover-open"} << "FAIL Basic/FontCheck: Cover open: not printed";
        QTest::newRow("failed job")
            << QStringList{"--fail-jobs"} << "FAIL Basic/FontCheck: Printer error: not printed";
    }
    void checkPrintedSaysWhyNot() {
        QFETCH(QStringList, conditions);
        QFETCH(QString, line);
        VirtualPrinter printer(conditions);
        const ToolRun run =
            runTool({"--port", printer.port(), "--run", "Basic/FontCheck", "--check-printed"});
        QCOMPARE(run.lines, QStringList{line});
        QCOMPARE(run.exitCode, line.startsWith("PASS") ? 0 : 1);
    }

    // A question's answer comes from --set, by the dialog's field or title, and reaches the
    // printer; a question left alone takes the dialog's initial value.
    void setAnswersTheTestsQuestions() {
        VirtualPrinter printer;
        QTemporaryDir folder;
        const QString file = folder.filePath("answer.txt");
        QVERIFY(writeFile(file, "Answered by set 0815\n"));
        const ToolRun run =
            runTool({"--port", printer.port(), "--run",
                     "PrintFile/Txt File,Hardware/SetPrintSpeed,Hardware/SetPrintDensity", "--set",
                     "Open File=" + file, "--set", "speed=120"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join('\n') + run.errors));
        QCOMPARE(run.lines.size(), 3);
        QVERIFY(QTest::qWaitFor(
            [&] { return printer.printedText().contains("Answered by set 0815"); }, kPatienceMs));
    }

    // Text from the command line reaches the terminal escaped, whichever message repeats it: no
    // escape sequence (ESC [ 2J clears the screen) and no C1 control (U+009B is CSI) gets
    // through raw, and what they were shows as \xNN. ESC[2J U+009B x, escaped:
    void outsideTextReachesTheTerminalEscaped_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        const QString e = QString::fromUtf8("\x1b[2J\xc2\x9bx");
        const QString escaped = "\\x1B[2J\\xC2\\x9Bx";
        const QString out = "file:" + QDir::temp().filePath("corvanta-escapes-unused.bin");
        QTest::newRow("doctor time-out")
            << QStringList{"--doctor", "--timeout", e} << 2 << "not \"" + escaped + "\"";
        QTest::newRow("doctor format")
            << QStringList{"--doctor", "--format", e} << 2 << "not \"" + escaped + "\"";
        QTest::newRow("test name") << QStringList{"--port", out, "--run", "Basic/" + e} << 2
                                   << "\"Basic/" + escaped + "\" is not a test";
        QTest::newRow("set name") << QStringList{"--port",          out,     "--run",
                                                 "Basic/FontCheck", "--set", e + "=1"}
                                  << 2
                                  << "--set " + escaped + ": no test in the list asks for " +
                                         escaped;
        QTest::newRow("hex") << QStringList{"--port", out, "--run", "hex:zz" + e} << 2
                             << "\"hex:zz" + escaped + "\": hex: takes pairs";
        QTest::newRow("report path")
            << QStringList{"--port",   out,        "--run",
                           "hex:1B40", "--report", "/nonexistent/" + e + ".xml"}
            << 2 << "cannot write the report /nonexistent/" + escaped + ".xml";
        QTest::newRow("option name")
            << QStringList{"--" + e} << 2 << "Unknown option '" + escaped + "'";
        QTest::newRow("file to send")
            << QStringList{"--port", out, "--run", "file:/nonexistent/" + e} << 1
            << "FAIL file:/nonexistent/" + escaped + ": Cannot read the file";
        // A port name with a C1 control is no port name; the reason names the control.
        QTest::newRow("port name")
            << QStringList{"--port",
                           QString::fromUtf8("tcp:a\xc2\x9b"
                                             "b:9100"),
                           "--run", "hex:1B40"}
            << 2
            << "The port name holds the control character U+009B at byte 6: no port has such a "
               "name";
    }
    void outsideTextReachesTheTerminalEscaped() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        const ToolRun run = runTool(arguments);
        const QString said = QString::fromUtf8(run.written);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(said.contains(shown), qPrintable(said));
        for (const QChar c : said) {
            const bool control = (c < ' ' && c != '\n') || (c >= QChar(0x7F) && c < QChar(0xA0));
            QVERIFY2(
                !control,
                qPrintable(QString("U+%1 in %2").arg(c.unicode(), 4, 16, QChar('0')).arg(said)));
        }
        QVERIFY(!run.written.contains('\x1b') && !run.written.contains('\x9b'));
    }

    // The JUnit report holds the same escaped text as the lines, and stays valid XML.
    void aReportOfOutsideTextIsEscapedAndValid() {
        QTemporaryDir folder;
        const QString e = QString::fromUtf8("\x1b[2J\xc2\x9bx\xef\xbf\xbe");
        const ToolRun run = runTool({"--port", "file:" + folder.filePath("out.bin"), "--run",
                                     "file:/nonexistent/" + e, "--report", "-"});
        QCOMPARE(run.exitCode, 1);
        const Report xml = readReport(QByteArray(run.lines.join('\n').toUtf8()));
        QVERIFY(xml.valid);
        const QString shown = "/nonexistent/\\x1B[2J\\xC2\\x9Bx\\xEF\\xBF\\xBE";
        QVERIFY2(xml.cases.join(' ').contains(shown), qPrintable(xml.cases.join(' ')));
        QVERIFY2(run.errors.contains("FAIL file:" + shown), qPrintable(run.errors));
        QVERIFY(!run.written.contains('\x1b') && !run.written.contains("\xc2\x9b"));
    }

    // Usage errors end with status 2 and a message that says what is wrong, before any port is
    // opened (the port here would not open).
    void usageErrorsExitWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown test")
            << QStringList{"--run", "Basic/NoSuchTest"} << "\"Basic/NoSuchTest\" is not a test";
        QTest::newRow("mistyped option")
            << QStringList{"--run", "Basic/FontCheck", "--reprot", "r.xml"}
            << "Unknown option 'reprot'";
        QTest::newRow("report that cannot be written")
            << QStringList{"--run", "Basic/FontCheck", "--report", "/nonexistent/r.xml"}
            << "cannot write the report /nonexistent/r.xml";
        QTest::newRow("bad hex") << QStringList{"--run", "hex:1B4G"} << "hexadecimal digits";
        QTest::newRow("set without =")
            << QStringList{"--run", "Hardware/SetPrintSpeed", "--set", "Speed"} << "NAME=VALUE";
        QTest::newRow("set no test asks for")
            << QStringList{"--run", "Basic/FontCheck", "--set", "Speed=100"}
            << "no test in the list asks for Speed";
        QTest::newRow("set out of range")
            << QStringList{"--run", "Hardware/SetPrintSpeed", "--set", "Speed=900"}
            << "from 1 to 300";
        QTest::newRow("set not an item")
            << QStringList{"--run", "Hardware/SetPrintDensity", "--set", "Density=9"}
            << "takes one of 0.Light, 1.Normal, 2.Dark";
        QTest::newRow("file question unanswered")
            << QStringList{"--run", "PrintFile/Bin File"} << "asks for \"Open File\"";
        QTest::newRow("file that cannot be read")
            << QStringList{"--run", "PrintFile/Bin File", "--set", "Open File=/nonexistent/x.bin"}
            << "takes a file that can be read";
    }
    void usageErrorsExitWithTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ToolRun run = runTool(QStringList{"--port", "tcp:127.0.0.1:1"} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    // "text-image:" prints its text as a picture, as the Text tab's "Print as picture" does, at
    // the paper width the tab keeps (576 dots until 384 was chosen); it takes the rest of its
    // list, commas included.
    void textImagePrintsTheRestOfItsListAsAPicture() {
        QTemporaryDir folder;
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        const QString text = "Привет, мир, مرحبا";
        const QString out = folder.filePath("printed.bin");
        for (const int width : {576, 384}) {
            const ToolRun run =
                runTool({"--port", "file:" + out, "--run", "hex:1B40,text-image:" + text});
            QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join('\n') + run.errors));
            QCOMPARE(run.lines.size(), 2);
            QVERIFY2(run.lines[1].startsWith("PASS text-image:" + text + ": "),
                     qPrintable(run.lines[1]));
            const QByteArray picture = sentBy([&](KVPrinterHandle* h) {
                QCOMPARE(Pos_PrintTextAsImage(h, text.toUtf8().constData(), nullptr, 24, width, 0),
                         1);
                Pos_FeedLine(h, 3);
            });
            QCOMPARE(fileContent(out), QByteArray("\x1B\x40") + picture);
            QDir().mkpath(folder.filePath("Orvek"));
            QVERIFY(writeFile(folder.filePath("Orvek/Corvanta.conf"),
                              "[General]\nTextPictureWidthDots=384\n"));
        }
        const ToolRun empty = runTool({"--port", "file:" + out, "--run", "text-image:"});
        QCOMPARE(empty.exitCode, 2);
        QVERIFY2(empty.errors.contains("text-image: takes the text to print"),
                 qPrintable(empty.errors));
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // A file too large for one read goes out whole, streamed: a sparse file just over 2 GiB (where
    // reading it whole gave nothing) reaches a FIFO read as a printer reads, every byte, its first
    // and last bytes in place.
    void aFileOverTwoGigabytesIsSentWhole() {
        QTemporaryDir folder;
        constexpr qint64 kSize = (qint64(2) << 30) + (qint64(1) << 20);
        const QString file = folder.filePath("large.bin");
        QFile large(file);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.write("FIRST") == 5 && large.resize(kSize) && large.seek(kSize - 4));
        QCOMPARE(large.write("LAST"), qint64(4));
        large.close();
        const QString printer = folder.filePath("printer");
        QCOMPARE(::mkfifo(QFile::encodeName(printer).constData(), 0600), 0);
        CountingFifoReader reader(printer);
        const ToolRun run = runTool({"--port", "file:" + printer, "--run", "file:" + file});
        reader.stop();
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join('\n') + run.errors));
        QCOMPARE(run.lines, QStringList{"PASS file:" + file + ": Done"});
        QCOMPARE(reader.count(), kSize);
        QCOMPARE(reader.head(), QByteArray("FIRST").append(11, '\0'));
        QCOMPARE(reader.tail(), QByteArray(12, '\0').append("LAST"));
    }

    // A FIFO given as the file to send fails its test at once with the reason; it is not waited
    // on for bytes that never come.
    void aFifoIsRefusedAsAFileToSend() {
        QTemporaryDir folder;
        const QString fifo = folder.filePath("ticket.bin");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString report = folder.filePath("report.xml");
        const ToolRun run =
            runTool({"--port", "file:/dev/null", "--run", "file:" + fifo, "--report", report});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.size(), 1);
        const QString reason = "Cannot read the file \"" + fifo + "\": it is not a regular file";
        QVERIFY2(run.lines[0].startsWith("FAIL file:" + fifo + ": " + reason),
                 qPrintable(run.lines[0]));
        // It could not run: an error to CI, not a failure.
        const Report xml = readReport(fileContent(report));
        QCOMPARE(xml.totalErrors, 1);
        QCOMPARE(xml.totalFailures, 0);
        QVERIFY(xml.errorMessages.value("file/" + fifo).startsWith(reason));
        QCOMPARE(xml.errorTypes.value("file/" + fifo), QString("FileUnreadable"));
        READ_BY_READERS(cases, report);
        QCOMPARE(cases.size(), 1);
        QVERIFY2(cases[0].startsWith("error file/" + fifo + ": " + reason), qPrintable(cases[0]));
        // Nothing went to the printer, so --check-printed adds no verdict about it.
        const ToolRun checked =
            runTool({"--port", "file:/dev/null", "--run", "file:" + fifo, "--check-printed"});
        QCOMPARE(checked.exitCode, 1);
        QCOMPARE(checked.lines, run.lines);
    }

    // A report that cannot be written ends with status 2 and the reason, not with a quiet
    // empty report: a device is refused before the run (renaming over it would replace the
    // device), and standard output that takes nothing fails at the end.
    void aReportThatCannotBeWrittenExitsWithTwo_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("standardOutput");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a device") << "/dev/full" << QString() << "not a regular file";
        QTest::newRow("standard output full") << "-"
                                              << "/dev/full"
                                              << "No space left on device";
    }
    void aReportThatCannotBeWrittenExitsWithTwo() {
        QFETCH(QString, report);
        QFETCH(QString, standardOutput);
        QFETCH(QString, reason);
        QProcess tool;
        if (!standardOutput.isEmpty()) tool.setStandardOutputFile(standardOutput);
        startTool(tool, {"--port", "file:/dev/null", "--run", "hex:1B40", "--report", report});
        const ToolRun run = toolRun(tool);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains("cannot write the report " + report + ": " + reason),
                 qPrintable(run.errors));
        QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
        QCOMPARE(QDir("/dev").entryList({"full*"}, QDir::AllEntries | QDir::System | QDir::Hidden),
                 QStringList{"full"});
    }

    // A disk that fills up: status 2 with the reason, the old report as it was, and no
    // temporary file left behind.
    void aFullDiskKeepsTheOldReport() {
        QTemporaryDir folder;
        const ToolRun run =
            runToolOnAFullDisk(folder.path(), {"--port", "file:/dev/null", "--run", "hex:1B40",
                                               "--report", folder.filePath("report.xml")});
        // Without the right to make a mount namespace and mount in it, there is no full disk.
        if (run.exitCode == 99 || run.errors.startsWith("unshare:"))
            QSKIP(qPrintable("cannot mount a small file system: " + run.errors));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.lines, QStringList{"PASS hex:1B40: Done"});
        QVERIFY2(run.errors.contains(": No space left on device\n"), qPrintable(run.errors));
        QVERIFY2(run.errors.contains("after: old | filler report.xml \n"), qPrintable(run.errors));
    }

    // The old report is replaced by the new one whether the port opened or not (a report of
    // tests that could not run says why, where an old one would tell of another run); no
    // temporary file stays either way.
    void anOldReportIsReplacedByTheNewOne_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("port did not open") << "tcp:127.0.0.1:1" << 3;
        QTest::newRow("run ended") << "file:/dev/null" << 0;
    }
    void anOldReportIsReplacedByTheNewOne() {
        QFETCH(QString, port);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        const QString report = folder.filePath("report.xml");
        QVERIFY(writeFile(report, "old"));
        const ToolRun run = runTool({"--port", port, "--run", "hex:1B40", "--report", report});
        QCOMPARE(run.exitCode, exitCode);
        const Report xml = readReport(fileContent(report));
        QVERIFY(xml.valid);
        QCOMPARE(xml.cases, QStringList{"hex/1B40"});
        QCOMPARE(xml.errorMessages.size(), exitCode == 3 ? 1 : 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"report.xml"});
    }

    // A port that does not open ends with status 3 and the port's reason, and the report has
    // every test asked for as an error with that reason, in a form CI readers take.
    void aPortThatDoesNotOpenReportsEveryTestAsAnError_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("nobody listens") << "tcp:127.0.0.1:1";
        QTest::newRow("no such folder") << "file:/nonexistent/folder/out.prn";
    }
    void aPortThatDoesNotOpenReportsEveryTestAsAnError() {
        QFETCH(QString, port);
        QTemporaryDir folder;
        const QString report = folder.filePath("report.xml");
        const QStringList names = {"Basic/FontCheck", "Query/QueryPrinterStatus", "hex:1B40"};
        const QDateTime before = QDateTime::currentDateTime();
        const ToolRun run = runTool({"--port", port, "--run", names.join(','), "--report", report});
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(run.exitCode, 3);
        static const QRegularExpression said("^corvanta: (\\S+ did not open: \\S[^\n]*)\n$");
        const auto match = said.match(run.errors);
        QVERIFY2(match.hasMatch() && match.captured(1).startsWith(port), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
        const QString reason = "Not run: " + match.captured(1);
        READ_BY_READERS(cases, report);
        QCOMPARE(cases, QStringList({"error Basic/FontCheck: " + reason,
                                     "error Query/QueryPrinterStatus: " + reason,
                                     "error hex/1B40: " + reason}));
        const Report xml = readReport(fileContent(report));
        QCOMPARE(xml.totalTests, 3);
        QCOMPARE(xml.totalErrors, 3);
        QCOMPARE(xml.totalFailures, 0);
        QCOMPARE(QSet<QString>(xml.errorTypes.begin(), xml.errorTypes.end()),
                 QSet<QString>{"PortDidNotOpen"});
        verifySuitesTellWhereAndWhen(xml, before, after);
    }

    // A printer that goes away in the middle: the test it took and those after it fail, each
    // with a line, and the run still ends.
    void aPrinterThatGoesAwayFailsTheRest() {
        LoopbackTcpPeer printer;
        QTemporaryDir folder;
        const QString report = folder.filePath("report.xml");
        QProcess tool;
        startTool(tool, {"--port", QString("tcp:127.0.0.1:%1").arg(printer.Port()), "--run",
                         "Query/CheckPrinter,Basic/FontCheck,Query/QueryPrinterStatus", "--report",
                         report});
        QVERIFY(printer.Accept(kPatienceMs));
        printer.HangUp();
        const ToolRun run = toolRun(tool);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.size(), 3);
        for (const QString& line : run.lines) QVERIFY2(line.startsWith("FAIL "), qPrintable(line));
        // The port's reason reaches the tests it stopped (the first may end with a read error).
        QVERIFY2(run.lines[2].contains("The port closed"), qPrintable(run.lines[2]));
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
        // Those the port took with it could not run: errors to CI, not failures.
        const Report xml = readReport(fileContent(report));
        QCOMPARE(xml.totalErrors + xml.totalFailures, 3);
        for (const QString& lost : QStringList{"Basic/FontCheck", "Query/QueryPrinterStatus"}) {
            QCOMPARE(xml.errorTypes.value(lost), QString("PortLost"));
            QVERIFY2(xml.errorMessages.value(lost).contains("The port closed"), qPrintable(lost));
        }
        READ_BY_READERS(cases, report);
        QCOMPARE(cases.size(), 3);
    }

    // A name from outside reaches the terminal and the report with its control bytes and the
    // characters XML cannot carry escaped, not as they are and not left out.
    void aNameWithControlBytesIsShownEscaped() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QString::fromUtf8("no\x01such\x1B[2J\xEF\xBF\xBF"));
        const QString shown = folder.filePath("no\\x01such\\x1B[2J\\xEF\\xBF\\xBF");
        const QString report = folder.filePath("report.xml");
        const ToolRun run =
            runTool({"--port", "file:/dev/null", "--run", "file:" + file, "--report", report});
        QCOMPARE(run.exitCode, 1);
        const QString reason = "Cannot read the file \"" + shown + "\": No such file or directory";
        QCOMPARE(run.lines, QStringList{"FAIL file:" + shown + ": " + reason});
        READ_BY_READERS(cases, report);
        QCOMPARE(cases, QStringList{"error file/" + shown + ": " + reason});
    }

    // --list-tests names every catalogue test in the catalogue's order.
    void listTestsNamesTheCatalogue() {
        const ToolRun run = runTool({"--list-tests"});
        QCOMPARE(run.exitCode, 0);
        QStringList expected;
        for (const CatalogueEntry& entry : functionTestCatalogue()) {
            expected << entry.category + '/' + entry.item;
        }
        QCOMPARE(run.lines, expected);
        QVERIFY(run.lines.contains(kUnicodePage));
    }

    // A Unicode block's name alone still means its UnicodeTest page: the same page as a picture
    // has a name of its own, so scripts written before it stay unambiguous.
    void aBlockNameAloneIsItsUnicodeTestPage() {
        QString error;
        const auto tests = selectTests(
            {"Basic Latin U+0000-U+007F", "Basic Latin U+0000-U+007F as picture"}, &error);
        QVERIFY2(tests.has_value(), qPrintable(error));
        QCOMPARE(tests->at(0).category, QString("UnicodeTest"));
        QCOMPARE(tests->at(1).category, QString("UnicodeTestAsPicture"));
        QCOMPARE(tests->at(1).name,
                 QString("UnicodeTestAsPicture/Basic Latin U+0000-U+007F as picture"));
    }
};

QTEST_GUILESS_MAIN(HeadlessRunTest)
#include "HeadlessRunTest.moc"
