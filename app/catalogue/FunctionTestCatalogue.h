#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "session/PrintAction.h"

// A function test: asks its questions on the window's thread, then gives the steps that run
// against the printer on the session's thread and leave what they have to say as notices; no
// steps when a question was cancelled.
using TestFunction = std::function<ActionSteps()>;

struct CatalogueEntry {
    QString category;
    QString item;
    TestFunction function;
};

// Every function test, in the order the tool lists them.
const std::vector<CatalogueEntry>& functionTestCatalogue();
// Whether the tests of the category make the printer print or move (every category but the
// queries).
bool isPrintingCategory(const QString& category);

// A category of the catalogue: its items in catalogue order and their functions by name.
struct TestCategory {
    QString name;
    QStringList items;
    QMap<QString, TestFunction> functions;
};

// The categories of the entries, in order of first appearance.
QList<TestCategory> testCategories(const std::vector<CatalogueEntry>& entries);
