/*
 * Keeps the panels' choices between runs as key and value pairs in settings_. Setters write
 * straight to a key, and getters convert what is stored, or return a default when the key is
 * absent. The port fields bring their own keys through PortKind, while the other keys are fixed
 * here.
 */
#include "panels/PanelSettings.h"

namespace {

// The strings are what ties stored values to this code: after a key is changed, the value saved
// under the old one is no longer found.
const char* const kSaveReceivedKey = "SaveRecv";
const char* const kReceivedSavePathKey = "RecvSavePath";
// Named after the form's line edits, lineEditFile1 to lineEditFile5.
const char* const kFileSlotKeyPattern = "lineEditFile%1";
const char* const kLastPortKindKey = "LastPort/Kind";
const char* const kStatusWatchKey = "StatusWatch";
const char* const kCheckPrintedKey = "CheckPrinted";
const char* const kTraceRowsKey = "TraceRows";

// Slot 1 gives "lineEditFile1", so callers count slots from 1.
QString fileSlotKey(int slot) {
    return QString(kFileSlotKeyPattern).arg(slot);
}

}  // namespace

PanelSettings::PanelSettings() : settings_(kOrganisation, kApplication) {}

bool PanelSettings::saveReceived() const {
    return settings_.value(kSaveReceivedKey, false).toBool();
}

void PanelSettings::setSaveReceived(bool on) {
    settings_.setValue(kSaveReceivedKey, on);
}

QString PanelSettings::receivedSavePath(const QString& fallback) const {
    return settings_.value(kReceivedSavePathKey, fallback).toString();
}

void PanelSettings::setReceivedSavePath(const QString& path) {
    settings_.setValue(kReceivedSavePathKey, path);
}

QString PanelSettings::fileSlotPath(int slot) const {
    return settings_.value(fileSlotKey(slot), "").toString();
}

void PanelSettings::setFileSlotPath(int slot, const QString& path) {
    settings_.setValue(fileSlotKey(slot), path);
}

QString PanelSettings::lastPortKind() const {
    return settings_.value(kLastPortKindKey).toString();
}

void PanelSettings::setLastPortKind(const QString& name) {
    settings_.setValue(kLastPortKindKey, name);
}

// Stops at the first field without a stored value, so text i belongs to field i. With three fields
// and the second missing, only one text is returned.
QStringList PanelSettings::portFieldTexts(const PortKind& kind) const {
    QStringList texts;
    for (const PortField& field : kind.fields) {
        if (!settings_.contains(field.settingsKey)) break;
        texts << settings_.value(field.settingsKey).toString();
    }
    return texts;
}

void PanelSettings::setPortFieldTexts(const PortKind& kind, const QStringList& texts) {
    for (size_t i = 0; i < kind.fields.size(); ++i) {
        // QStringList::value gives an empty string past the end, so a short list still writes
        // every field's key.
        settings_.setValue(kind.fields[i].settingsKey, texts.value(static_cast<int>(i)));
    }
}

QString PanelSettings::statusWatch() const {
    return settings_.value(kStatusWatchKey).toString();
}

void PanelSettings::setStatusWatch(const QString& name) {
    settings_.setValue(kStatusWatchKey, name);
}

bool PanelSettings::checkPrinted() const {
    return settings_.value(kCheckPrintedKey, false).toBool();
}

void PanelSettings::setCheckPrinted(bool on) {
    settings_.setValue(kCheckPrintedKey, on);
}

// The fallback covers only an absent key; stored text that is not a number gives 0.
int PanelSettings::traceRows(int fallback) const {
    return settings_.value(kTraceRowsKey, fallback).toInt();
}
