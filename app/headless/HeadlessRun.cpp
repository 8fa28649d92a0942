/*
 * Drives a printer session through a list of tests, one at a time, by means of the session's
 * signals. The opened port submits the first test, and each ended action records a result and
 * submits the next until there are as many results as tests. Then finished() ends the event loop
 * in which run() waits. The number of results doubles as the index of the current test, so each
 * test must get exactly one result, in order.
 */
#include "headless/HeadlessRun.h"

#include <QEventLoop>

HeadlessRun::HeadlessRun(std::vector<PreparedTest> tests, bool checkPrinted)
    : tests_(std::move(tests)) {
    session_.setCheckPrinted(checkPrinted);
    connect(&session_, &PrinterSession::portOpened, this, [this] {
        opened_ = true;
        submitNext();
    });
    connect(&session_, &PrinterSession::portOpenFailed, this, [this](const QString& reason) {
        openFailure_ = reason;
        emit finished();
    });
    connect(&session_, &PrinterSession::actionEnded, this,
            [this](const QString&, const ActionNotices& notices, ActionEnd end) {
                onActionEnded(notices, end);
            });
    connect(&session_, &PrinterSession::portClosed, this, [this](const QString& reason) {
        // Only a close that gives a reason fails the outstanding tests; one without a reason
        // leaves the results as they are.
        if (!reason.isEmpty()) failTheRest(reason);
    });
}

bool HeadlessRun::run(const KVIOPortConfiguration& port, QString* openFailure) {
    QEventLoop loop;
    connect(this, &HeadlessRun::finished, &loop, &QEventLoop::quit);
    session_.open(port);
    loop.exec();
    session_.close();
    *openFailure = openFailure_;
    return opened_;
}

void HeadlessRun::submitNext() {
    if (results_.size() == tests_.size()) {
        emit finished();
        return;
    }
    // With two results recorded this picks tests_[2], the third test; the check above keeps the
    // index in range.
    const PreparedTest& next = tests_[results_.size()];
    if (next.test.printing) {
        session_.submitPrint({next.test.name, next.steps});
    } else {
        session_.submit({next.test.name, next.steps});
    }
}

// An end that arrives when every test has its result is ignored, since record() would then index
// past the end of tests_.
void HeadlessRun::onActionEnded(const ActionNotices& notices, ActionEnd end) {
    // A test the port took with it fails with the port's reason, which follows.
    if (end == ActionEnd::Dropped || results_.size() == tests_.size()) return;
    record(judgeTest(notices, end));
    submitNext();
}

// If the port goes away during the second of three tests, the second fails with the reason and the
// third with "Not run: " before it. Results already recorded stay.
void HeadlessRun::failTheRest(const QString& reason) {
    // The first is the test the port took with it; the others never started.
    if (results_.size() < tests_.size()) record({{}, {}, {}, false, reason});
    while (results_.size() < tests_.size()) record({{}, {}, {}, false, "Not run: " + reason});
    emit finished();
}

void HeadlessRun::record(TestResult result) {
    const SelectedTest& test = tests_[results_.size()].test;
    result.category = test.category;
    result.item = test.item;
    result.name = test.name;
    // Stored before the signal, so a slot that reads results() already finds this one.
    results_.push_back(result);
    emit testEnded(result);
}

QString HeadlessRun::resultLine(const TestResult& result) {
    return QString("%1 %2: %3").arg(result.passed ? "PASS" : "FAIL", result.name, result.text);
}
