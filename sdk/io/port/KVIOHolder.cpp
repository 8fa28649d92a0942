/*
 * Passes calls straight to the port behind io_, after a null check that supplies the result when
 * there is none. SetIO has to come first, since calls made before it are dropped, not queued. Only
 * the pointer is kept here, so blocking, callbacks and error codes are the port's.
 */
#include "port/KVIOHolder.h"

// Swaps the pointer only: the previous port is neither closed nor deleted, and the new one must
// outlive its use here.
void KVIOHolder::SetIO(KVIO* io) {
    io_ = io;
}
KVIO* KVIOHolder::GetIO() {
    return io_;
}

bool KVIOHolder::Open(const char* name) {
    return io_ != nullptr && io_->Open(name);
}
bool KVIOHolder::Open(const std::string& name) {
    return io_ != nullptr && io_->Open(name);
}
bool KVIOHolder::Open(const char16_t* name) {
    return io_ != nullptr && io_->Open(name);
}
bool KVIOHolder::IsOpened() {
    return io_ != nullptr && io_->IsOpened();
}

void KVIOHolder::Close() {
    if (io_ != nullptr) io_->Close();
}

// Without a port this returns at once, so a loop paced by it would not pause.
void KVIOHolder::Sleep(unsigned int ms) {
    if (io_ != nullptr) io_->Sleep(ms);
}

int KVIOHolder::RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->RawWrite(bytes, length, timeoutMs) : KV_ERROR_PORT;
}

int KVIOHolder::Read(unsigned char* buffer, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->Read(buffer, length, timeoutMs) : KV_ERROR_PORT;
}

int KVIOHolder::Read(char* buffer, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->Read(buffer, length, timeoutMs) : KV_ERROR_PORT;
}

void KVIOHolder::SkipAvailable() {
    if (io_ != nullptr) io_->SkipAvailable();
}

int KVIOHolder::Write(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->Write(bytes, length, timeoutMs) : KV_ERROR_PORT;
}

// The composites run on the port's own primitives, so a subclass overriding Read or Write here
// does not see their transfers.
int KVIOHolder::ReadUntilByte(unsigned char* buffer, int max, unsigned int timeoutMs,
                              unsigned char end) {
    return io_ != nullptr ? io_->ReadUntilByte(buffer, max, timeoutMs, end) : KV_ERROR_PORT;
}

// Without a port *found is left unwritten, so look at the result first.
int KVIOHolder::ReadUntilPattern(unsigned char* buffer, int max, unsigned int timeoutMs,
                                 const unsigned char* pattern, int patternLength, bool* found) {
    return io_ != nullptr
               ? io_->ReadUntilPattern(buffer, max, timeoutMs, pattern, patternLength, found)
               : KV_ERROR_PORT;
}

int KVIOHolder::ReadFully(unsigned char* buffer, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->ReadFully(buffer, length, timeoutMs) : KV_ERROR_PORT;
}

int KVIOHolder::WriteFully(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->WriteFully(bytes, length, timeoutMs) : KV_ERROR_PORT;
}

// An answer of 0xFF comes back as 255, which keeps it distinct from the negative KV_ERROR_PORT.
int KVIOHolder::WriteAndReadByte(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->WriteAndReadByte(bytes, length, timeoutMs) : KV_ERROR_PORT;
}

int KVIOHolder::WriteThenRead(const unsigned char* bytes, int length, unsigned char* reply,
                              int replyLength, unsigned int timeoutMs) {
    return io_ != nullptr ? io_->WriteThenRead(bytes, length, reply, replyLength, timeoutMs)
                          : KV_ERROR_PORT;
}

// Without a port the callback is not remembered for a later SetIO.
void KVIOHolder::SetReadCallback(KVIOBytesCallback callback, void* user) {
    if (io_ != nullptr) io_->SetReadCallback(callback, user);
}

void KVIOHolder::SetWriteCallback(KVIOBytesCallback callback, void* user) {
    if (io_ != nullptr) io_->SetWriteCallback(callback, user);
}
