#include "SaveFileWorkObject.h"

#include <QFile>

void SaveFileWorkObject::saveData(QString fileName, QByteArray data, qint64 saveID) {
    QFile file(fileName);
    bool result =
        file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(data) == data.size();
    // Closing flushes; a disk that fills up shows here.
    result = file.flush() && result;
    file.close();
    emit saveFinished(fileName, data, saveID, result);
}
