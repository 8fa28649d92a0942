/*
 * Reads and writes the tool's kept values through one QSettings store, opened under fixed
 * organisation and application names so that the next run finds the same entries. Getters supply a
 * default, or an empty text, when a key is absent; setters store what they are given as it comes.
 * The keys are fixed here, except that a port kind's fields bring their own.
 */
#include "settings/ToolSettings.h"

namespace {

const char* const kSaveReceivedKey = "SaveRecv";
const char* const kReceivedSavePathKey = "RecvSavePath";
// Named after the form's line edits, lineEditFile1 to lineEditFile5.
const char* const kFileSlotKeyPattern = "lineEditFile%1";
// The slash makes LastPort a QSettings group with Kind in it.
const char* const kLastPortKindKey = "LastPort/Kind";
const char* const kStatusWatchKey = "StatusWatch";
const char* const kCheckPrintedKey = "CheckPrinted";
const char* const kTraceRowsKey = "TraceRows";
const char* const kTextPaperWidthKey = "TextPictureWidthDots";

QString fileSlotKey(int slot) {
    return QString(kFileSlotKeyPattern).arg(slot);
}

}  // namespace

ToolSettings::ToolSettings() : settings_(kOrganisation, kApplication) {}

bool ToolSettings::saveReceived() const {
    return settings_.value(kSaveReceivedKey, false).toBool();
}

void ToolSettings::setSaveReceived(bool on) {
    settings_.setValue(kSaveReceivedKey, on);
}

QString ToolSettings::receivedSavePath(const QString& fallback) const {
    return settings_.value(kReceivedSavePathKey, fallback).toString();
}

void ToolSettings::setReceivedSavePath(const QString& path) {
    settings_.setValue(kReceivedSavePathKey, path);
}

QString ToolSettings::fileSlotPath(int slot) const {
    return settings_.value(fileSlotKey(slot), "").toString();
}

void ToolSettings::setFileSlotPath(int slot, const QString& path) {
    settings_.setValue(fileSlotKey(slot), path);
}

QString ToolSettings::lastPortKind() const {
    return settings_.value(kLastPortKindKey).toString();
}

void ToolSettings::setLastPortKind(const QString& name) {
    settings_.setValue(kLastPortKindKey, name);
}

QStringList ToolSettings::portFieldTexts(const PortKind& kind) const {
    QStringList texts;
    // Stopping at the first field without a kept text keeps texts[i] paired with fields[i];
    // skipping the gap would shift the later ones. With fields 0 and 2 kept but not 1, the list
    // holds field 0 alone.
    for (const PortField& field : kind.fields) {
        if (!settings_.contains(field.settingsKey)) break;
        texts << settings_.value(field.settingsKey).toString();
    }
    return texts;
}

void ToolSettings::setPortFieldTexts(const PortKind& kind, const QStringList& texts) {
    for (size_t i = 0; i < kind.fields.size(); ++i) {
        // texts.value() gives an empty text past the list's end, so a short list still writes
        // every key, and portFieldTexts then finds them all.
        settings_.setValue(kind.fields[i].settingsKey, texts.value(static_cast<int>(i)));
    }
}

QString ToolSettings::statusWatch() const {
    return settings_.value(kStatusWatchKey).toString();
}

void ToolSettings::setStatusWatch(const QString& name) {
    settings_.setValue(kStatusWatchKey, name);
}

bool ToolSettings::checkPrinted() const {
    return settings_.value(kCheckPrintedKey, false).toBool();
}

void ToolSettings::setCheckPrinted(bool on) {
    settings_.setValue(kCheckPrintedKey, on);
}

int ToolSettings::traceRows(int fallback) const {
    return settings_.value(kTraceRowsKey, fallback).toInt();
}

int ToolSettings::textPaperWidth() const {
    bool valid = false;
    const int dots = settings_.value(kTextPaperWidthKey).toInt(&valid);
    // A missing or non-numeric entry leaves valid false, and 0 or less is no width: "0" gives 576,
    // "384" gives 384.
    return valid && dots > 0 ? dots : kWidePaperDots;
}

void ToolSettings::setTextPaperWidth(int dots) {
    settings_.setValue(kTextPaperWidthKey, dots);
}
