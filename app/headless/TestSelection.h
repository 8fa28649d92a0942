#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "catalogue/FunctionTestCatalogue.h"

// A test the command line asked for: the catalogue's category and item (for sends, "file",
// "hex" or "text-image" and what follows the colon), the name it was asked by, and how it asks and
// gives its steps. A printing test is one that makes the printer print or move, as opposed to a
// query.
struct SelectedTest {
    QString category;
    QString item;
    QString name;
    TestFunction function;
    bool printing = true;
};

// The names one --run list holds: split at its commas, except that a "text-image:" name takes
// the rest of the list, commas and all (text has commas).
QStringList runListNames(const QString& list);

// Every name --run takes for a catalogue test, "Category/Item", in catalogue order.
QStringList catalogueTestNames();

// The tests a list names, in its order: "Category/Item", an item alone when only one category
// has it, "file:PATH", "hex:1B40…" and "text-image:TEXT" (the text printed as a picture, as
// the Text tab's "Print as picture" does, at the kept paper width). Nothing, with `error` saying
// which name is wrong, when one is not a test.
std::optional<std::vector<SelectedTest>> selectTests(const QStringList& names, QString* error);
