/*
 * Funnels the forms of Open into the one with a C string and five line settings. That call is
 * virtual, so a platform class overriding it serves the other forms too; here it refuses, as
 * SetBaudRate does.
 */
#include "transports/device/KVComIO.h"

#include "text/KVLocalText.h"

bool KVComIO::Open(const char* name) {
    return Open(name, 9600, 8, 0, 0, 0);
}

bool KVComIO::Open(const char*, int, int, int, int, int) {
    return false;
}

bool KVComIO::Open(const std::string& name, int baudRate, int dataBits, int parity, int stopBits,
                   int flowControl) {
    return Open(name.c_str(), baudRate, dataBits, parity, stopBits, flowControl);
}

bool KVComIO::Open(const char16_t* name, int baudRate, int dataBits, int parity, int stopBits,
                   int flowControl) {
    const auto local = WideToLocal(name);
    return Open(local.get(), baudRate, dataBits, parity, stopBits, flowControl);
}

bool KVComIO::SetBaudRate(int) {
    return false;
}
