#include "posix/SharedDescriptor.h"

#include <unistd.h>

#include <chrono>
#include <thread>

void SharedDescriptor::Close(void (*wake)(int fd)) {
    const int fd = fd_.exchange(-1);
    if (fd < 0) return;
    if (wake != nullptr) wake(fd);
    while (users_.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(fd);
}

SharedDescriptor::Use::Use(SharedDescriptor& shared) : shared_(shared) {
    // Counted before the number is read: a closer that took the number away first is seen as -1,
    // one that comes later waits for this holder.
    ++shared_.users_;
    fd_ = shared_.fd_.load();
}

SharedDescriptor::Use::~Use() {
    --shared_.users_;
}
