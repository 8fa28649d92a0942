/*
 * Sends a file or typed bytes to the printer unchanged and reports what went wrong on the way. A
 * file passes through openFileToSend, which lets only regular files through, and is then handed to
 * writeRawFrom by a callback that reads the pieces it asks for. Read failures are told apart from
 * write failures by the `reason` text: it stays empty unless opening or reading failed.
 */
#include "console/FileSending.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "CommandFields.h"
#include "session/PrintOutcome.h"
#include "session/RawWrite.h"

namespace {

// The descriptor of `path` opened for reading when it is a regular file, or -1 with the reason.
// Opening does not wait: a FIFO with no writer would block open() itself.
int openRegularFile(const QString& path, QString* reason) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *reason = cannotReadFile(path, qt_error_string(errno));
        return -1;
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so what was checked is what gets read,
    // even if the path is replaced meanwhile.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = cannotReadFile(path, "it is not a regular file (a FIFO, a device or a folder)");
        ::close(descriptor);
        return -1;
    }
    // O_NONBLOCK means nothing to a regular file's reads.
    return descriptor;
}

}  // namespace

QString cannotReadFile(const QString& path, const QString& why) {
    return QString("Cannot read the file \"%1\": %2").arg(path, why);
}

QString sentFileName(const QString& path) {
    const std::string name = QFileInfo(path.trimmed()).fileName().toStdString();
    return QString::fromStdString(CommandFields::VisibleText(name));
}

bool openFileToSend(QFile& file, const QString& path, QString* reason) {
    const QString trimmed = path.trimmed();
    const int descriptor = openRegularFile(trimmed, reason);
    if (descriptor < 0) return false;
    // Once open, the QFile owns the descriptor and closes it when it is closed or destroyed.
    if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    *reason = cannotReadFile(trimmed, file.errorString());
    return false;
}

void sendFileRaw(ActionContext& context, const QString& path) {
    QFile file;
    QString reason;
    if (!openFileToSend(file, path, &reason)) {
        context.warn(reason);
        Port_Flush(context.handle());
        return;
    }
    const qint64 size = file.size();
    // A piece must have exactly the size asked for. A file cut short after its size was taken
    // gives fewer bytes without a read error, hence the second wording, such as "it ended after
    // 4096 of its 10000 bytes".
    const auto readPiece = [&](int count, QByteArray* piece) {
        *piece = file.read(count);
        if (piece->size() == count) return true;
        reason = cannotReadFile(
            path.trimmed(),
            file.error() != QFileDevice::NoError
                ? file.errorString()
                : QString("it ended after %1 of its %2 bytes").arg(file.pos()).arg(size));
        return false;
    };
    const PrintOutcome outcome = writeRawFrom(context, size, readPiece, kRawWriteTimeoutMs);
    // A failed read also ends the write early, so it is handled first and returns before
    // endPrintAction: the user gets the real reason, and the flush is done here instead.
    if (!reason.isEmpty()) {
        context.warn(reason);
        Port_Flush(context.handle());
        return;
    }
    endPrintAction(context, outcome);
}

void sendCommandBytes(ActionContext& context, const QByteArray& bytes, bool flush) {
    const PrintOutcome outcome = writeRaw(context, bytes, kRawWriteTimeoutMs);
    if (flush) {
        // Without the flush endPrintAction is not called, so the branch below gives the warning
        // itself, and stays silent when the user cancelled.
        endPrintAction(context, outcome);
    } else if (!outcome.succeeded() && !context.cancelled()) {
        context.warn("Write failed");
    }
}
