#include "headless/ReportFile.h"

#include <QFileInfo>
#include <cstdio>

bool ReportFile::open(QString* reason) {
    if (toStandardOutput()) {
        if (standardOutput_.open(stdout, QIODevice::WriteOnly)) return true;
        *reason = standardOutput_.errorString();
        return false;
    }
    // Renaming a temporary file over a device would replace the device node itself.
    const QFileInfo existing(path_);
    if (existing.exists() && !existing.isFile()) {
        *reason = "not a regular file (- writes the report to standard output)";
        return false;
    }
    if (file_.open(QIODevice::WriteOnly)) return true;
    *reason = file_.errorString();
    return false;
}

bool ReportFile::write(const QByteArray& report, QString* reason) {
    return toStandardOutput() ? writeToStandardOutput(report, reason) : replaceFile(report, reason);
}

bool ReportFile::writeToStandardOutput(const QByteArray& report, QString* reason) {
    if (standardOutput_.write(report) == report.size() && standardOutput_.flush()) return true;
    *reason = standardOutput_.errorString();
    return false;
}

bool ReportFile::replaceFile(const QByteArray& report, QString* reason) {
    // QSaveFile::commit() does not see a failure of the flush it makes itself (a full disk), so
    // the bytes are flushed, and checked, before it.
    if (file_.write(report) != report.size() || !file_.flush()) {
        *reason = file_.errorString();
        return false;  // the temporary file goes when file_ does, uncommitted
    }
    if (file_.commit()) return true;
    *reason = file_.errorString();
    return false;
}
