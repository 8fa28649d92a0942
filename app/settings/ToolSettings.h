#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include "port/PortKinds.h"

// What the tool keeps between runs: the one place that names the settings' owner (organisation
// "Orvek", application "Corvanta") and the keys, but for the keys of each port kind's fields,
// which that kind's row names with the rest of the kind. Keys and the form of their values stay
// as they are: settings already written rely on them.
class ToolSettings {
  public:
    static constexpr const char* kOrganisation = "Orvek";
    static constexpr const char* kApplication = "Corvanta";

    ToolSettings();

    // The console: whether received bytes are saved, and to which file; the paths of its file
    // slots, numbered from 1 (empty when none is kept).
    bool saveReceived() const;
    void setSaveReceived(bool on);
    QString receivedSavePath(const QString& fallback) const;
    void setReceivedSavePath(const QString& path);
    QString fileSlotPath(int slot) const;
    void setFileSlotPath(int slot, const QString& path);

    // The last opened port: its kind by name, and what a kind's fields held when a port of it
    // last opened, in the order of the kind's fields, up to the first field none is kept for.
    QString lastPortKind() const;
    void setLastPortKind(const QString& name);
    QStringList portFieldTexts(const PortKind& kind) const;
    void setPortFieldTexts(const PortKind& kind, const QStringList& texts);

    // The printer state row: the status watch by name (empty when none is kept), and whether
    // what was printed is checked.
    QString statusWatch() const;
    void setStatusWatch(const QString& name);
    bool checkPrinted() const;
    void setCheckPrinted(bool on);

    // How many rows the trace keeps; the tool reads it and never writes it.
    int traceRows(int fallback) const;

    // The paper width, in dots, that text printed as a picture is laid out for: 576 (80 mm
    // paper) unless 384 (58 mm) or another width was chosen.
    static constexpr int kWidePaperDots = 576;
    static constexpr int kNarrowPaperDots = 384;
    int textPaperWidth() const;
    void setTextPaperWidth(int dots);

  private:
    QSettings settings_;
};
