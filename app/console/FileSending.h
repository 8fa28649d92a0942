#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "session/ActionContext.h"

// "Cannot read the file "PATH": WHY", as the file sends say it.
QString cannotReadFile(const QString& path, const QString& why);

// The name of the file at `path` (surrounding blanks dropped) as the status line shows it: its
// control bytes escaped, since a file name may hold any byte but the slash. Empty for no name.
QString sentFileName(const QString& path);

// Opens the file to send, without surrounding blanks in its path, only when it is a regular
// file: a FIFO or a device would keep the action waiting for bytes that may never come, or never
// end. False, with `reason` saying why ("Cannot read the file "PATH": …"), otherwise.
bool openFileToSend(QFile& file, const QString& path, QString* reason);

// Sends the file raw with the raw time-out, as a print action, streamed from the disk a piece at
// a time (a file of any size, never held whole): a warning when it cannot be opened or read (the
// reason) or is written short, then the flush. The file is read on the action's thread.
void sendFileRaw(ActionContext& context, const QString& path);

// Sends typed command bytes raw with the raw time-out, as a print action: a warning when they are
// written short, then the flush unless `flush` is false (decimal lists go out without it).
void sendCommandBytes(ActionContext& context, const QByteArray& bytes, bool flush);
