/*
 * Turns a run's results into one XML document, written to the device as it goes. The results are
 * grouped by category, and each group becomes a suite holding its cases. The same counting helpers
 * serve the root element and the suites, so the suites' figures add up to the root's. The groups
 * hold pointers into the caller's vector, which must stay unchanged until the writing ends.
 */
#include "headless/JUnitReport.h"

#include <QStringList>
#include <QSysInfo>
#include <QXmlStreamWriter>
#include <algorithm>
#include <numeric>

#include "ShownText.h"

namespace {

using Results = std::vector<const TestResult*>;

// Seconds with the milliseconds measured, written alike whatever the locale.
QString seconds(qint64 milliseconds) {
    // Dividing by a double keeps the fraction: 1234 gives "1.234" and 50 gives "0.050".
    return QString::number(milliseconds / 1000.0, 'f', 3);
}

qint64 millisecondsOf(const Results& results) {
    return std::accumulate(results.begin(), results.end(), qint64(0),
                           [](qint64 sum, const TestResult* r) { return sum + r->milliseconds; });
}

// Together with errorsAmong() this splits the results that did not pass into two groups without
// overlap: of one Passed, one Failed and one PortLost, one counts as a failure and one as an
// error.
int failuresAmong(const Results& results) {
    return static_cast<int>(std::count_if(results.begin(), results.end(), [](const TestResult* r) {
        return !r->passed() && !r->couldNotRun();
    }));
}

int errorsAmong(const Results& results) {
    return static_cast<int>(std::count_if(results.begin(), results.end(),
                                          [](const TestResult* r) { return r->couldNotRun(); }));
}

// A word for each kind of outcome, as readers show a failure's type.
QString typeOf(TestOutcome outcome) {
    // Without a default label, a compiler that checks switches over enums can point out an outcome
    // added later. Passed shares the last word, but writeCase() does not ask for the type of a
    // passed test.
    switch (outcome) {
        case TestOutcome::PortDidNotOpen:
            return "PortDidNotOpen";
        case TestOutcome::PortLost:
            return "PortLost";
        case TestOutcome::FileUnreadable:
            return "FileUnreadable";
        case TestOutcome::Passed:
        case TestOutcome::Failed:
            break;
    }
    return "Failed";
}

// Ant's form: local time, no zone.
QString timestampOf(const Results& results) {
    // Needs at least one result, since the iterator is dereferenced unchecked. writeJUnitReport()
    // takes its categories from the results themselves, so a suite has one or more.
    const auto earliest = std::min_element(
        results.begin(), results.end(),
        [](const TestResult* a, const TestResult* b) { return a->started < b->started; });
    return (*earliest)->started.toString("yyyy-MM-ddTHH:mm:ss");
}

QString hostname() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QString("localhost") : shownText(name);
}

void writeCase(QXmlStreamWriter& xml, const TestResult& result) {
    const QString text = shownText(result.text);
    // Attributes have to come straight after their start element, before any text or child
    // element.
    xml.writeStartElement("testcase");
    xml.writeAttribute("name", shownText(result.item));
    xml.writeAttribute("classname", shownText(result.category));
    xml.writeAttribute("time", seconds(result.milliseconds));
    if (!result.passed()) {
        xml.writeStartElement(result.couldNotRun() ? "error" : "failure");
        xml.writeAttribute("message", text);
        xml.writeAttribute("type", typeOf(result.outcome));
        xml.writeCharacters(text);
        xml.writeEndElement();
    }
    xml.writeTextElement("system-out", text);
    xml.writeEndElement();
}

void writeSuite(QXmlStreamWriter& xml, const QString& category, const Results& results) {
    xml.writeStartElement("testsuite");
    xml.writeAttribute("name", shownText(category));
    xml.writeAttribute("tests", QString::number(results.size()));
    xml.writeAttribute("failures", QString::number(failuresAmong(results)));
    xml.writeAttribute("errors", QString::number(errorsAmong(results)));
    // Tests that never ran are counted as errors, so none is left to call skipped.
    xml.writeAttribute("skipped", "0");
    xml.writeAttribute("time", seconds(millisecondsOf(results)));
    xml.writeAttribute("timestamp", timestampOf(results));
    xml.writeAttribute("hostname", hostname());
    for (const TestResult* result : results) writeCase(xml, *result);
    xml.writeEndElement();
}

}  // namespace

void writeJUnitReport(const std::vector<TestResult>& results, QIODevice& device) {
    QStringList categories;
    for (const TestResult& result : results) {
        // Keeps the order of first appearance: results from Query, Basic and Query give a Query
        // suite with two cases, then a Basic suite with one.
        if (!categories.contains(result.category)) categories << result.category;
    }
    Results all;
    for (const TestResult& result : results) all.push_back(&result);
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("testsuites");
    xml.writeAttribute("name", "corvanta");
    xml.writeAttribute("tests", QString::number(results.size()));
    xml.writeAttribute("failures", QString::number(failuresAmong(all)));
    xml.writeAttribute("errors", QString::number(errorsAmong(all)));
    xml.writeAttribute("time", seconds(millisecondsOf(all)));
    for (const QString& category : categories) {
        Results inCategory;
        std::copy_if(all.begin(), all.end(), std::back_inserter(inCategory),
                     [&](const TestResult* r) { return r->category == category; });
        writeSuite(xml, category, inCategory);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}
