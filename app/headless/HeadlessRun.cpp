/*
 * Drives a PrinterSession through a list of tests one at a time and collects a result for each.
 * Opening the port submits the first test; each ended action is judged, recorded and followed by
 * the next submission, until there are as many results as tests and the event loop in run() is
 * told to quit. That count, results_.size(), doubles as the index of the test in hand, so
 * recording a result is what moves the run on. A port that does not open or goes away fills in the
 * remaining results and ends the loop too.
 */
#include "headless/HeadlessRun.h"

#include <QEventLoop>

#include "ShownText.h"

namespace {

TestResult resultOf(TestOutcome outcome, const QString& text) {
    TestResult result;
    result.outcome = outcome;
    result.text = text;
    return result;
}

}  // namespace

HeadlessRun::HeadlessRun(std::vector<PreparedTest> tests, bool checkPrinted)
    : tests_(std::move(tests)) {
    session_.setCheckPrinted(checkPrinted);
    connect(&session_, &PrinterSession::portOpened, this, [this] {
        opened_ = true;
        submitNext();
    });
    connect(&session_, &PrinterSession::portOpenFailed, this, &HeadlessRun::onOpenFailed);
    connect(&session_, &PrinterSession::actionEnded, this,
            [this](const QString&, const ActionNotices& notices, ActionEnd end) {
                onActionEnded(notices, end);
            });
    connect(&session_, &PrinterSession::portClosed, this, [this](const QString& reason) {
        // An empty reason is taken as an ordinary close and adds no results.
        if (!reason.isEmpty()) failTheRest(reason);
    });
}

bool HeadlessRun::run(const KVIOPortConfiguration& port, const QString& portName) {
    portName_ = portName;
    QEventLoop loop;
    connect(this, &HeadlessRun::finished, &loop, &QEventLoop::quit);
    session_.open(port);
    loop.exec();
    session_.close();
    return opened_;
}

void HeadlessRun::submitNext() {
    // With three tests and two results, tests_[2] is submitted next; with three results the run is
    // over. An empty list finishes as soon as the port opens.
    if (results_.size() == tests_.size()) {
        emit finished();
        return;
    }
    const PreparedTest& next = tests_[results_.size()];
    testStarted_ = QDateTime::currentDateTime();
    testClock_.start();
    if (next.test.printing) {
        session_.submitPrint({next.test.name, next.steps});
    } else {
        session_.submit({next.test.name, next.steps});
    }
}

void HeadlessRun::onActionEnded(const ActionNotices& notices, ActionEnd end) {
    // A test the port took with it ends with the port's reason, which follows.
    if (end == ActionEnd::Dropped || results_.size() == tests_.size()) return;
    emit testEnded(record(judgeTest(notices, end), true));
    submitNext();
}

void HeadlessRun::failTheRest(const QString& reason) {
    // The first is the test the port took with it; the others never started.
    if (results_.size() < tests_.size()) {
        emit testEnded(record(resultOf(TestOutcome::PortLost, reason), true));
    }
    while (results_.size() < tests_.size()) {
        emit testEnded(record(resultOf(TestOutcome::PortLost, "Not run: " + reason), false));
    }
    emit finished();
}

void HeadlessRun::onOpenFailed(const QString& reason) {
    openFailure_ = QString("%1 did not open: %2").arg(portName_, reason);
    while (results_.size() < tests_.size()) {
        record(resultOf(TestOutcome::PortDidNotOpen, "Not run: " + openFailure_), false);
    }
    emit finished();
}

const TestResult& HeadlessRun::record(TestResult result, bool started) {
    // Looked up before push_back(), which moves the index on to the next test.
    const SelectedTest& test = tests_[results_.size()].test;
    result.category = test.category;
    result.item = test.item;
    result.name = test.name;
    // A test that never started took no time; it is put down when the run knew it would not.
    result.started = started ? testStarted_ : QDateTime::currentDateTime();
    result.milliseconds = started ? testClock_.elapsed() : 0;
    results_.push_back(result);
    // The reference holds until the next push_back(); callers that use it emit it at once, before
    // another result is recorded.
    return results_.back();
}

QString HeadlessRun::resultLine(const TestResult& result) {
    return shownText(
        QString("%1 %2: %3").arg(result.passed() ? "PASS" : "FAIL", result.name, result.text));
}
