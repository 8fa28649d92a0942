#pragma once

#include <string>

#include "port/KVIO.h"

// Forwards the port interface to a held port it does not own. Without a port every query
// answers false or -1 and everything else is ignored. The pointer is set once, before the
// holder is shared between threads.
class KVIOHolder {
  public:
    KVIOHolder() = default;
    KVIOHolder(const KVIOHolder&) = delete;
    KVIOHolder& operator=(const KVIOHolder&) = delete;
    virtual ~KVIOHolder() = default;

    virtual void SetIO(KVIO* io);
    virtual KVIO* GetIO();

    virtual bool Open(const char* name);
    virtual bool Open(const std::string& name);
    virtual bool Open(const char16_t* name);
    virtual bool IsOpened();
    virtual void Close();
    virtual void Sleep(unsigned int ms);
    virtual int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs);
    virtual int Read(unsigned char* buffer, int length, unsigned int timeoutMs);
    virtual int Read(char* buffer, int length, unsigned int timeoutMs);
    virtual void SkipAvailable();
    virtual int Write(const unsigned char* bytes, int length, unsigned int timeoutMs);
    virtual int ReadUntilByte(unsigned char* buffer, int max, unsigned int timeoutMs,
                              unsigned char end);
    virtual int ReadUntilPattern(unsigned char* buffer, int max, unsigned int timeoutMs,
                                 const unsigned char* pattern, int patternLength, bool* found);
    virtual int ReadFully(unsigned char* buffer, int length, unsigned int timeoutMs);
    virtual int WriteFully(const unsigned char* bytes, int length, unsigned int timeoutMs);
    virtual int WriteAndReadByte(const unsigned char* bytes, int length, unsigned int timeoutMs);
    virtual int WriteThenRead(const unsigned char* bytes, int length, unsigned char* reply,
                              int replyLength, unsigned int timeoutMs);
    virtual void SetReadCallback(KVIOBytesCallback callback, void* user);
    virtual void SetWriteCallback(KVIOBytesCallback callback, void* user);

  private:
    KVIO* io_ = nullptr;
};
