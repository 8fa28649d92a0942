#pragma once

#include <QObject>
#include <QThread>

#include "KVIOPortConfiguration.h"
#include "Worker.h"

// Owns the worker thread on which ports are opened. The thread runs from construction to
// destruction; the worker is deleted when it finishes.
class Controller : public QObject {
    Q_OBJECT

  public:
    Controller();
    ~Controller() override;

    Worker* worker() const { return worker_; }

  signals:
    void doWork(QString parameter);
    void doOpenPort(KVIOPortConfiguration port);

  private:
    QThread thread_;
    Worker* worker_;
};
