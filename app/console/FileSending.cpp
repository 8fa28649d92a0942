#include "console/FileSending.h"

#include <QFile>

std::optional<QByteArray> readFileToSend(const QString& path, QString* reason) {
    QFile file(path.trimmed());
    if (!file.open(QIODevice::ReadOnly)) {
        *reason =
            QString("Cannot read the file \"%1\": %2").arg(path.trimmed(), file.errorString());
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason =
            QString("Cannot read the file \"%1\": %2").arg(path.trimmed(), file.errorString());
        return std::nullopt;
    }
    return content;
}
