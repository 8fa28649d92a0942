/*
 * Reduces the notices of an ended action to one pass or fail and one line of text. The notice
 * texts themselves decide, by way of the checks for query and print success.
 */
#include "headless/TestResult.h"

#include <QStringList>

#include "PrintedCheck.h"
#include "catalogue/QueryTexts.h"

namespace {

// A notice's text on one line: a status's lines joined.
QString oneLine(const QString& text) {
    QStringList lines;
    // "Online\n\n Paper ok " becomes "Online, Paper ok".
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
            break;
    }
    return false;
}

}  // namespace

TestResult judgeTest(const ActionNotices& notices, ActionEnd end) {
    TestResult result;
    // One bad notice makes this false for good. Without notices the end alone decides: Finished
    // gives a passed "Done", Cancelled a failed "Cancelled".
    result.passed = end == ActionEnd::Finished;
    QStringList texts;
    for (const ActionNotice& notice : notices) {
        result.passed = result.passed && noticePassed(notice);
        texts << oneLine(notice.text);
    }
    if (end == ActionEnd::Cancelled) texts << "Cancelled";
    result.text = texts.isEmpty() ? QString("Done") : texts.join("; ");
    return result;
}
