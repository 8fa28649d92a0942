#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Appends received bytes to a file, on the save thread, one request at a time in the order the
// requests were made.
class SaveFileWorkObject : public QObject {
    Q_OBJECT

  public slots:
    // Opens the file for appending (creating it), writes all of `data`, closes it; the result
    // is true only when every byte was written.
    void saveData(QString fileName, QByteArray data, qint64 saveID);

  signals:
    void saveFinished(QString fileName, QByteArray data, qint64 saveID, bool result);
};
