/*
 * Turns the names given to --run into tests that can be started later. runListNames() cuts the
 * list into names, and selectTests() resolves them in order, by prefix first and then through the
 * catalogue, stopping at the first that is wrong. A resolved test carries a function that yields
 * its steps, so nothing is sent while the names are being read.
 */
#include "headless/TestSelection.h"

#include <QRegularExpression>
#include <cstring>

#include "console/FileSending.h"
#include "console/SendNotation.h"
#include "settings/ToolSettings.h"
#include "tabs/TextTab.h"

namespace {

QString nameOf(const CatalogueEntry& entry) {
    return entry.category + '/' + entry.item;
}

SelectedTest selected(const CatalogueEntry& entry, const QString& name) {
    return {entry.category, entry.item, name, entry.function, isPrintingCategory(entry.category)};
}

std::optional<SelectedTest> catalogueTest(const QString& name) {
    std::vector<const CatalogueEntry*> byItem;
    for (const CatalogueEntry& entry : functionTestCatalogue()) {
        // A full "Category/Item" name wins at once, even when an item matched by its short name
        // earlier in the loop.
        if (nameOf(entry) == name) return selected(entry, name);
        if (entry.item == name) byItem.push_back(&entry);
    }
    // An item that two categories share is ambiguous and counts as not found; the caller then has
    // to give the full name.
    if (byItem.size() == 1) return selected(*byItem.front(), nameOf(*byItem.front()));
    return std::nullopt;
}

SelectedTest fileTest(const QString& name, const QString& path) {
    // Both lambdas copy the path, because the steps run long after this function has returned.
    return {"file", path, name,
            [path] { return ActionSteps([path](ActionContext& c) { sendFileRaw(c, path); }); }};
}

std::optional<SelectedTest> hexTest(const QString& name, const QString& digits, QString* error) {
    // Spaces may stand between pairs but not inside one: "1B40" and "1B 40" match, "1B4" and "1
    // B40" do not.
    static const QRegularExpression hexPairs("^([0-9A-Fa-f]{2}\\s*)+$");
    if (!hexPairs.match(digits).hasMatch()) {
        *error =
            QString("\"%1\": hex: takes pairs of hexadecimal digits, such as hex:1B40").arg(name);
        return std::nullopt;
    }
    const QByteArray bytes = parseHex(digits.toLatin1());
    return SelectedTest{
        "hex", digits, name, [bytes] {
            return ActionSteps([bytes](ActionContext& c) { sendCommandBytes(c, bytes, true); });
        }};
}

// Shared by runListNames() and selectTest(), which must agree on the prefix: the first stops
// splitting at it, the second cuts it off.
constexpr const char* kTextImage = "text-image:";

std::optional<SelectedTest> textImageTest(const QString& name, const QString& text,
                                          QString* error) {
    if (text.isEmpty()) {
        *error = QString(
                     "\"%1\": text-image: takes the text to print, such as "
                     "text-image:مرحبا")
                     .arg(name);
        return std::nullopt;
    }
    return SelectedTest{"text-image", text, name, [text] {
                            return ActionSteps([text](ActionContext& c) {
                                TextPrintForm form;
                                form.plainText = text;
                                form.asPicture = true;
                                // Read when the steps run, not when the name is resolved.
                                form.paperWidthDots = ToolSettings().textPaperWidth();
                                printTextAction(c, form);
                            });
                        }};
}

std::optional<SelectedTest> selectTest(const QString& name, QString* error) {
    if (name.startsWith(kTextImage)) {
        return textImageTest(name, name.mid(int(std::strlen(kTextImage))), error);
    }
    // A bare "file:" falls through to the catalogue lookup, while a bare "hex:" goes to hexTest()
    // and gets its message about digits.
    if (name.startsWith("file:") && name.size() > 5) return fileTest(name, name.mid(5));
    if (name.startsWith("hex:")) return hexTest(name, name.mid(4), error);
    if (auto test = catalogueTest(name)) return test;
    *error = QString("\"%1\" is not a test; corvanta --list-tests lists them").arg(name);
    return std::nullopt;
}

}  // namespace

QStringList runListNames(const QString& list) {
    QStringList names;
    int from = 0;
    while (from < list.size()) {
        // Checked at the start of each name, with leading spaces ignored:
        // "Basic/FontCheck,text-image:a,b" gives "Basic/FontCheck" and "text-image:a,b".
        if (list.midRef(from).trimmed().startsWith(kTextImage)) {
            names << list.mid(from);
            break;
        }
        int comma = list.indexOf(',', from);
        if (comma < 0) comma = list.size();
        // Empty names are skipped, so "a,,b" gives two. A name of spaces is kept, and
        // selectTests() trims it to an empty one.
        if (comma > from) names << list.mid(from, comma - from);
        from = comma + 1;
    }
    return names;
}

QStringList catalogueTestNames() {
    QStringList names;
    for (const CatalogueEntry& entry : functionTestCatalogue()) names << nameOf(entry);
    return names;
}

std::optional<std::vector<SelectedTest>> selectTests(const QStringList& names, QString* error) {
    std::vector<SelectedTest> tests;
    for (const QString& name : names) {
        auto test = selectTest(name.trimmed(), error);
        if (!test) return std::nullopt;
        tests.push_back(*test);
    }
    if (tests.empty()) *error = "--run names no test";
    return tests.empty() ? std::nullopt : std::optional(tests);
}
