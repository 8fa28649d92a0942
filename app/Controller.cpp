/*
 * Runs a worker on a thread of its own and forwards the controller's signals to it.
 */
#include "Controller.h"

Controller::Controller() : worker_(new Worker) {
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(this, &Controller::doWork, worker_, &Worker::doWork);
    connect(this, &Controller::doOpenPort, worker_, &Worker::doOpenPort);
    thread_.start(QThread::InheritPriority);
}

Controller::~Controller() {
    thread_.quit();
    // A QThread must not be destroyed while it still runs.
    thread_.wait();
}
