#include "SaveFileWorkController.h"

SaveFileWorkController::SaveFileWorkController() {
    saveObject_.moveToThread(&thread_);
    qRegisterMetaType<qint64>("qint64");
    connect(this, &SaveFileWorkController::saveRequested, &saveObject_,
            &SaveFileWorkObject::saveData);
    thread_.start(QThread::InheritPriority);
}

SaveFileWorkController::~SaveFileWorkController() {
    // Queued behind every save request already emitted, so none of them is dropped.
    QMetaObject::invokeMethod(
        &saveObject_, [this] { thread_.quit(); }, Qt::QueuedConnection);
    thread_.wait();
}
