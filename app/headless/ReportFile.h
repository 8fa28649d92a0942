#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

// Where --report puts the report: standard output for "-", or else a regular file that is
// replaced only by a complete report. The new report goes into a temporary file beside it,
// which is flushed, synced and renamed over the old one; a run that ends early, or a report that
// cannot be written whole, leaves the old report as it was. A path that is not a regular file
// (a device such as /dev/full, a FIFO, a folder) is refused: it cannot be replaced this way.
class ReportFile {
  public:
    explicit ReportFile(QString path) : path_(std::move(path)), file_(path_) {}

    // Made ready before any test runs, so that a report that cannot be written costs no run;
    // false with the reason.
    bool open(QString* reason);
    // Writes the whole report and, for a file, puts it in place of the old one; false with the
    // reason when any of it could not be written (the old file then stays).
    bool write(const QByteArray& report, QString* reason);

  private:
    bool toStandardOutput() const { return path_ == "-"; }
    bool writeToStandardOutput(const QByteArray& report, QString* reason);
    bool replaceFile(const QByteArray& report, QString* reason);

    QString path_;
    QSaveFile file_;
    QFile standardOutput_;
};
