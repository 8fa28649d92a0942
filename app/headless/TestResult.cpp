/*
 * Judges how a test ended from the notices its action left and the way the action finished.
 * judgeTest() joins the notices into one line of text and lets a single bad one spoil the pass; an
 * unreadable file outranks both other verdicts.
 */
#include "headless/TestResult.h"

#include <QStringList>

#include "catalogue/QueryTexts.h"
#include "console/FileSending.h"
#include "session/PrintedCheck.h"

namespace {

// A notice's text on one line: a status's lines joined.
QString oneLine(const QString& text) {
    // Blank lines are dropped and the rest trimmed: "Ready\n\n Paper low" becomes "Ready, Paper
    // low".
    QStringList lines;
    for (const QString& line : text.split('\n')) {
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    }
    return lines.join(", ");
}

bool noticePassed(const ActionNotice& notice) {
    switch (notice.kind) {
        case ActionNotice::Information:
            return isQuerySuccessText(notice.text);
        case ActionNotice::PrintCheck:
            return isPrintedText(notice.text);
        case ActionNotice::Warning:
        case ActionNotice::SentAnyway:
            break;
    }
    return false;
}

// The file sends warn with cannotReadFile()'s words: what comes before the path is the same for
// every file.
bool isFileUnreadable(const ActionNotice& notice) {
    static const QString marker = "\x01";
    // Builds the message around a marker in place of the path and keeps what stands before it. The
    // message must have words there: an empty start would match any warning.
    static const QString start = cannotReadFile(marker, {}).section(marker, 0, 0);
    return notice.kind == ActionNotice::Warning && notice.text.startsWith(start);
}

}  // namespace

bool TestResult::couldNotRun() const {
    switch (outcome) {
        case TestOutcome::PortDidNotOpen:
        case TestOutcome::PortLost:
        case TestOutcome::FileUnreadable:
            return true;
        case TestOutcome::Passed:
        case TestOutcome::Failed:
            break;
    }
    return false;
}

TestResult judgeTest(const ActionNotices& notices, ActionEnd end) {
    TestResult result;
    // An action that was cancelled or dropped cannot pass, whatever its notices say.
    bool passed = end == ActionEnd::Finished;
    bool fileUnreadable = false;
    QStringList texts;
    for (const ActionNotice& notice : notices) {
        passed = passed && noticePassed(notice);
        fileUnreadable = fileUnreadable || isFileUnreadable(notice);
        texts << oneLine(notice.text);
    }
    if (end == ActionEnd::Cancelled) texts << "Cancelled";
    result.outcome = fileUnreadable ? TestOutcome::FileUnreadable
                     : passed       ? TestOutcome::Passed
                                    : TestOutcome::Failed;
    result.text = texts.isEmpty() ? QString("Done") : texts.join("; ");
    return result;
}
