#include "headless/HeadlessCommand.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>

#include "ShownText.h"
#include "headless/HeadlessRun.h"
#include "headless/JUnitReport.h"
#include "headless/PresetAnswers.h"
#include "headless/ReportFile.h"
#include "port/PortKinds.h"

namespace {

// A report that cannot be written is a usage error, whether that shows before the run or at its
// end: a script finds no report either way. It wins over a port that did not open, which the
// report would have told.
enum ExitStatus {
    kAllPassed = 0,
    kSomeFailed = 1,
    kUsage = 2,
    kReportNotWritten = 2,
    kPortDidNotOpen = 3
};

const char* const kRun = "run";
const char* const kListTests = "list-tests";
const char* const kReport = "report";
const char* const kSet = "set";
const char* const kCheckPrinted = "check-printed";

int usageError(const QString& text) {
    printShownLine(stderr, "corvanta: " + text);
    return kUsage;
}

// Each problem on a line of its own: a line break from outside would be escaped as any other.
int usageErrors(const QStringList& problems) {
    for (const QString& problem : problems) printShownLine(stderr, "corvanta: " + problem);
    return kUsage;
}

int listTests() {
    for (const QString& name : catalogueTestNames()) printShownLine(stdout, name);
    return kAllPassed;
}

// The names of every --run: comma-separated lists, in order.
QStringList runNames(const QCommandLineParser& parser) {
    QStringList names;
    for (const QString& list : parser.values(kRun)) names << runListNames(list);
    return names;
}

// Asks each test's questions of the answers; nothing, with the problems noted, when one has no
// good answer or a setting answers nothing.
std::optional<std::vector<PreparedTest>> prepare(const std::vector<SelectedTest>& tests,
                                                 PresetAnswers& answers) {
    // While this is set, the questions that the test functions ask below go to `answers` instead
    // of a dialog.
    setQuestionAnswers(&answers);
    std::vector<PreparedTest> prepared;
    for (const SelectedTest& test : tests) {
        answers.startTest(test.name);
        // The call only asks the questions and returns the steps; HeadlessRun runs them later. The
        // loop goes on after a problem, so the operator learns of the problems in all the tests at
        // once.
        prepared.push_back({test, test.function()});
    }
    // `answers` belongs to the caller, so the pointer to it must not stay set after this function.
    setQuestionAnswers(nullptr);
    if (!answers.problems().isEmpty()) return std::nullopt;
    return prepared;
}

KVIOPortConfiguration configurationOf(const CommandLinePort& port, QString* description) {
    *description = commandLinePortName(port);
    KVIOPortConfiguration configuration{};
    configuration.portType = port.kind->type;
    port.kind->configure(commandLineFieldTexts(port), configuration);
    return configuration;
}

int reportNotWritten(const QString& path, const QString& reason) {
    printShownLine(stderr, QString("corvanta: cannot write the report %1: %2").arg(path, reason));
    return kReportNotWritten;
}

QByteArray junitReport(const std::vector<TestResult>& results) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeJUnitReport(results, buffer);
    return buffer.data();
}

int runTests(const QCommandLineParser& parser, const CommandLinePort& port) {
    // The output is for scripts and people reading results: the developers' debug lines stay out.
    QLoggingCategory::setFilterRules("default.debug=false");
    QString error;
    const auto tests = selectTests(runNames(parser), &error);
    if (!tests) return usageError(error);
    PresetAnswers answers;
    const auto prepared =
        answers.read(parser.values(kSet)) ? prepare(*tests, answers) : std::nullopt;
    if (!prepared) return usageErrors(answers.problems());
    const QStringList unused = answers.unusedNames();
    if (!unused.isEmpty()) {
        return usageError(QString("--set %1: no test in the list asks for %1").arg(unused.first()));
    }
    const QString reportPath = parser.value(kReport);
    ReportFile report(reportPath);
    QString reportProblem;
    if (parser.isSet(kReport) && !report.open(&reportProblem)) {
        return reportNotWritten(reportPath, reportProblem);
    }
    QString description;
    const KVIOPortConfiguration configuration = configurationOf(port, &description);
    // With the report on standard output, the test lines go to the error stream beside it.
    const bool reportOnStdout = reportPath == "-";
    HeadlessRun run(*prepared, parser.isSet(kCheckPrinted));
    QObject::connect(&run, &HeadlessRun::testEnded, [&](const TestResult& result) {
        printShownLine(reportOnStdout ? stderr : stdout, HeadlessRun::resultLine(result));
    });
    const bool opened = run.run(configuration, description);
    if (!opened) printShownLine(stderr, "corvanta: " + run.openFailure());
    // A port that did not open still gets its report, every test in it not run and why: a CI
    // server shows that, where an empty or an old file would break it or tell of another run.
    const auto& results = run.results();
    if (parser.isSet(kReport) && !report.write(junitReport(results), &reportProblem)) {
        return reportNotWritten(reportPath, reportProblem);
    }
    if (!opened) return kPortDidNotOpen;
    const bool allPassed =
        std::all_of(results.begin(), results.end(), [](const TestResult& r) { return r.passed(); });
    return allPassed ? kAllPassed : kSomeFailed;
}

}  // namespace

QList<QCommandLineOption> headlessOptions() {
    return {
        {kRun,
         "Run the tests in LIST against --port without a window, one after another, and exit: "
         "Category/Item as --list-tests shows them, file:PATH (sends a file), hex:1B40 (sends "
         "bytes) or text-image:TEXT (prints TEXT as a picture, in any script, at the paper "
         "width the Text tab keeps; it takes the rest of its list, commas too), separated by "
         "commas. Exit status 0 all passed, 1 one failed, 2 usage or a "
         "report that could not be written, 3 the port did not open.",
         "list"},
        {kListTests, "Print the name of every test --run takes and exit."},
        {kSet,
         "Answer a test's question: NAME is the dialog's field or title (Speed=120, "
         "\"Open File=ticket.bin\"); unanswered questions take the dialog's initial value.",
         "name=value"},
        {kReport,
         "With --run, write a JUnit XML report to FILE (- for standard output), also when the "
         "port does not open (every test an error then); an old FILE is replaced only by a "
         "complete report.",
         "file"},
        {kCheckPrinted, "With --run, ask the printer after each printing test whether it printed."},
    };
}

std::optional<int> runHeadlessIfAsked(const QCommandLineParser& parser,
                                      const std::optional<CommandLinePort>& port) {
    // Comes first, so --list-tests wins over --run and works without a port.
    if (parser.isSet(kListTests)) return listTests();
    const bool companions =
        parser.isSet(kSet) || parser.isSet(kReport) || parser.isSet(kCheckPrinted);
    // The companions alone are refused rather than ignored; otherwise a forgotten --run would open
    // the window.
    if (!parser.isSet(kRun)) {
        if (companions) return usageError("--set, --report and --check-printed go with --run");
        return std::nullopt;
    }
    // runTests dereferences the port, so this check has to stay ahead of it.
    if (!port) return usageError("--run needs --port");
    return runTests(parser, *port);
}
