/*
 * Sends written bytes to a C stream that is opened either emptied or for appending. Both ways go
 * through OpenWithMode, and stream_ being non-null is what "open" means. Each access to stream_
 * holds mutex_.
 */
#include "transports/local/KVFileIO.h"

#include <cerrno>

#include "port/KVOpenError.h"
#include "posix/ErrnoText.h"
#include "text/KVLocalText.h"

KVFileIO::~KVFileIO() {
    DoClose();
}

bool KVFileIO::Open(const char* path) {
    // "w" empties the file; "e" closes the descriptor on exec, so child programs do not inherit
    // it.
    return OpenWithMode(path, "w+be");
}
bool KVFileIO::OpenAppend(const char* path) {
    return OpenWithMode(path, "a+be");
}
bool KVFileIO::OpenAppend(const std::string& path) {
    return OpenAppend(path.c_str());
}

bool KVFileIO::OpenAppend(const char16_t* path) {
    const auto local = WideToLocal(path);
    return OpenAppend(local.get());
}

bool KVFileIO::OpenWithMode(const char* path, const char* mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An open port refuses a second Open and keeps its current stream.
    if (path == nullptr || stream_ != nullptr) return false;
    stream_ = std::fopen(path, mode);
    if (stream_ == nullptr) SetOpenError(ErrnoText(errno, path));
    return stream_ != nullptr;
}

bool KVFileIO::IsOpened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stream_ != nullptr;
}

bool KVFileIO::IsReadable() {
    return false;
}

void KVFileIO::DoClose() {
    std::lock_guard<std::mutex> lock(mutex_);
    // fclose writes out what is still buffered. A repeated close finds null and does nothing.
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
}

int KVFileIO::RawWrite(const unsigned char* bytes, int length, unsigned int) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stream_ == nullptr || length < 0) return KV_ERROR_PORT;
    if (length == 0) return 0;
    // Counts bytes accepted into the stream's buffer, which may not be in the file yet.
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), stream_));
}
