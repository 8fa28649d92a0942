#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "ActionContext.h"

// The whole content of a file to send raw, or nothing with `reason` saying why it could not be
// read. The path is used as typed, without surrounding blanks.
std::optional<QByteArray> readFileToSend(const QString& path, QString* reason);

// Sends the file whole and raw with the raw time-out, as a print action: a warning when it
// cannot be read or is written short, then the flush. The file is read on the action's thread.
void sendFileRaw(ActionContext& context, const QString& path);

// Sends typed command bytes raw with the raw time-out, as a print action: a warning when they are
// written short, then the flush unless `flush` is false (decimal lists go out without it).
void sendCommandBytes(ActionContext& context, const QByteArray& bytes, bool flush);
