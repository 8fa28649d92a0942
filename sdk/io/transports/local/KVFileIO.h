#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "port/KVIO.h"

// Writes the printer's bytes into a file, to capture a command stream for later replay. Never
// readable. Data reaches the file at the latest when the port closes. The stream is guarded, so
// a write racing a Close on another thread fails instead of touching a closed stream.
class KVFileIO : public virtual KVIO {
  public:
    ~KVFileIO() override;

    using KVIO::Open;
    // Creates the file or empties an existing one; false with the reason kept for the opener.
    bool Open(const char* path) override;
    // Creates the file or appends to an existing one.
    virtual bool OpenAppend(const char* path);
    virtual bool OpenAppend(const std::string& path);
    virtual bool OpenAppend(const char16_t* path);

    bool IsOpened() override;
    bool IsReadable() override;
    void DoClose() override;
    // The bytes the stream took (fewer when the disk is full).
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;

  private:
    bool OpenWithMode(const char* path, const char* mode);

    std::mutex mutex_;
    std::FILE* stream_ = nullptr;
};
