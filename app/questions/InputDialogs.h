#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The questions the function tests ask before they run; each gives nothing when cancelled.
// With an answerer installed (QuestionAnswers) no dialog opens: the answerer gives the value.

// An integer dialog (no parent) with the title, label, initial value, range and a step of 1.
std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                              int maximum);
// A list dialog (no parent, not editable) starting at `initial`.
std::optional<QString> askItem(const QString& title, const QString& label, const QStringList& items,
                               int initial);

// A text dialog (no parent) starting with `initial`; an empty text counts as cancelled.
std::optional<QString> askText(const QString& title, const QString& label, const QString& initial);
// An "open file" dialog; nothing when cancelled. A file that is `optional` may be left unchosen
// by an answerer too (an empty path).
std::optional<QString> askOpenFile(const QString& title, const QString& filter, bool optional);

// The print head's heat parameters: dots heated at once, heat-on and heat-off times in µs.
struct HeatParameters {
    int dots;
    int onTimeUs;
    int offTimeUs;
};
// The "HeatPara" dialog, centred on the desktop, with 80, 800 and 20 filled in. Texts that are
// not numbers give 0.
std::optional<HeatParameters> askHeatParameters();
