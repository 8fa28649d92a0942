/*
 * Turns a list of results into one XML document, with the results grouped by category.
 * writeJUnitReport collects the categories and hands writeSuite pointers into the caller's list,
 * so the list must not change while the document is written. The totals are counted before the
 * cases are written, because they are attributes of the elements around them.
 */
#include "headless/JUnitReport.h"

#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

int failuresAmong(const std::vector<const TestResult*>& results) {
    return static_cast<int>(std::count_if(results.begin(), results.end(),
                                          [](const TestResult* r) { return !r->passed; }));
}

void writeCase(QXmlStreamWriter& xml, const TestResult& result) {
    xml.writeStartElement("testcase");
    // Attributes have to follow writeStartElement directly; once a child or text is written, the
    // start tag is closed.
    xml.writeAttribute("name", result.item);
    xml.writeAttribute("classname", result.category);
    if (!result.passed) {
        xml.writeStartElement("failure");
        xml.writeAttribute("message", result.text);
        xml.writeCharacters(result.text);
        xml.writeEndElement();
    }
    xml.writeTextElement("system-out", result.text);
    xml.writeEndElement();
}

void writeSuite(QXmlStreamWriter& xml, const QString& category,
                const std::vector<const TestResult*>& results) {
    xml.writeStartElement("testsuite");
    xml.writeAttribute("name", category);
    xml.writeAttribute("tests", QString::number(results.size()));
    xml.writeAttribute("failures", QString::number(failuresAmong(results)));
    // Fixed, because a result knows only passed or not: a test that never ran also counts as a
    // failure.
    xml.writeAttribute("errors", "0");
    for (const TestResult* result : results) writeCase(xml, *result);
    xml.writeEndElement();
}

}  // namespace

void writeJUnitReport(const std::vector<TestResult>& results, QIODevice& device) {
    // Results from categories A, B, A give suite A with two cases and suite B with one, each suite
    // keeping the order of the run.
    QStringList categories;
    for (const TestResult& result : results) {
        if (!categories.contains(result.category)) categories << result.category;
    }
    std::vector<const TestResult*> all;
    for (const TestResult& result : results) all.push_back(&result);
    // The device has to be open for writing already, and it stays open afterwards for the caller
    // to close.
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("testsuites");
    xml.writeAttribute("name", "corvanta");
    xml.writeAttribute("tests", QString::number(results.size()));
    xml.writeAttribute("failures", QString::number(failuresAmong(all)));
    for (const QString& category : categories) {
        std::vector<const TestResult*> inCategory;
        std::copy_if(all.begin(), all.end(), std::back_inserter(inCategory),
                     [&](const TestResult* r) { return r->category == category; });
        writeSuite(xml, category, inCategory);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}
