#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HandleObject.h"
#include "ScriptedPort.h"
#include "kvsdk.h"

// Bytes written as spaced hexadecimal, "1B 40", for readable comparisons.
inline std::string Hex(const unsigned char* bytes, size_t count) {
    std::string text;
    char digits[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

inline std::string Hex(const std::string& bytes) {
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

inline std::string Hex(const KVCommandBuffer& command) {
    return Hex(command.Data(), command.Size());
}

// A live memory handle, closed at the end of the test. `Written()` is what reached the port
// since the last `Clear()`. `UseScriptedPort()` swaps in a scripted port for write-rule cases;
// the handle's own memory port is put back before it closes.
class HandleFixture : public testing::Test {
  protected:
    void SetUp() override {
        handle = Port_OpenMemory(1 << 16);
        ASSERT_NE(handle, nullptr);
    }

    void TearDown() override {
        KVPrinterHandle& object = HandleObject(handle);
        object.UseCurrentPort(&object.memoryPort);
        Port_Close(handle);
    }

    std::string Written() const {
        return Hex(Port_GetMemoryData(handle), static_cast<size_t>(Port_GetMemoryLength(handle)));
    }

    void Clear() { Port_ClearMemory(handle); }

    void UseScriptedPort() { HandleObject(handle).UseCurrentPort(&scripted); }

    KVPrinterHandle* handle = nullptr;
    ScriptedPort scripted;
};
