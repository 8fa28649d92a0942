#pragma once

#include <QStringList>

#include "port/KVIOPortConfiguration.h"

class QWidget;
struct PortKind;

// The form's part of each port kind of the port-kind table, found by object name below `form`.

// The kind whose radio button is checked; null when none is.
const PortKind* checkedPortKind(const QWidget& form);
// The texts of the kind's fields, in the table's order (a fixed-name combo box gives its index).
QStringList portFieldTexts(const QWidget& form, const PortKind& kind);
// Puts the texts into the kind's fields; a text a combo box of fixed entries lacks is added to it.
void setPortFieldTexts(const QWidget& form, const PortKind& kind, const QStringList& texts);
// The checked port kind with that kind's parameters from the form; names are copied in the
// locale's encoding, cut to their fields. A zero port kind when none is checked.
KVIOPortConfiguration portConfigurationOf(const QWidget& form);
