#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "kvsdk.h"

// A function test: runs against the printer behind the handle and reports what it has to say
// in message boxes.
using TestFunction = std::function<void(KVPrinterHandle* handle)>;

struct CatalogueEntry {
    QString category;
    QString item;
    TestFunction function;
};

// Every function test, in the order the tool lists them.
const std::vector<CatalogueEntry>& functionTestCatalogue();

// A category of the catalogue: its items in catalogue order and their functions by name.
struct TestCategory {
    QString name;
    QStringList items;
    QMap<QString, TestFunction> functions;
};

// The categories of the entries, in order of first appearance.
QList<TestCategory> testCategories(const std::vector<CatalogueEntry>& entries);
