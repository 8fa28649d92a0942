#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The whole content of a file to send raw, or nothing with `reason` saying why it could not be
// read. The path is used as typed, without surrounding blanks.
std::optional<QByteArray> readFileToSend(const QString& path, QString* reason);
