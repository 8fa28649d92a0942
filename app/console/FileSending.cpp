/*
 * Sends raw bytes, from a file or already in hand, through writeRaw(). A file is read completely
 * before anything is written, so one that fails halfway sends none of its content.
 */
#include "console/FileSending.h"

#include <QFile>

#include "PrintOutcome.h"

// `reason` must not be null and is set only on failure. An empty file is a success with an empty
// array.
std::optional<QByteArray> readFileToSend(const QString& path, QString* reason) {
    QFile file(path.trimmed());
    if (!file.open(QIODevice::ReadOnly)) {
        *reason =
            QString("Cannot read the file \"%1\": %2").arg(path.trimmed(), file.errorString());
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    // readAll() returns whatever it got before an error, so only error() reveals a partial read.
    if (file.error() != QFileDevice::NoError) {
        *reason =
            QString("Cannot read the file \"%1\": %2").arg(path.trimmed(), file.errorString());
        return std::nullopt;
    }
    return content;
}

void sendFileRaw(ActionContext& context, const QString& path) {
    QString reason;
    const auto content = readFileToSend(path, &reason);
    if (!content) {
        context.warn(reason);
        // This path returns before endPrintAction(), so it flushes by itself.
        Port_Flush(context.handle());
        return;
    }
    endPrintAction(context, writeRaw(context, *content, kRawWriteTimeoutMs));
}

void sendCommandBytes(ActionContext& context, const QByteArray& bytes, bool flush) {
    const PrintOutcome outcome = writeRaw(context, bytes, kRawWriteTimeoutMs);
    if (flush) {
        endPrintAction(context, outcome);
    } else if (!outcome.succeeded() && !context.cancelled()) {
        // Without endPrintAction() the warning has to be given here; a cancelled action gets none.
        context.warn("Write failed");
    }
}
