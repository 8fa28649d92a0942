#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include "console/SaveFileWorkObject.h"

// Owns the save thread and its SaveFileWorkObject for the window's life. saveRequested is
// delivered to the object queued, so requests are carried out on the save thread one at a time
// in the order they were emitted. Destroying the controller carries out every request emitted
// before, then ends the thread.
class SaveFileWorkController : public QObject {
    Q_OBJECT

  public:
    SaveFileWorkController();
    ~SaveFileWorkController() override;

    SaveFileWorkObject* saveObject() { return &saveObject_; }

  signals:
    void saveRequested(QString fileName, QByteArray data, qint64 saveID);

  private:
    QThread thread_;
    SaveFileWorkObject saveObject_;
};
