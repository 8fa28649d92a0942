// Bytes a printer sends as soon as the port opens (a greeting, a status block, a reply already
// streaming) wait for the read callback that is set later, and come to it first and in order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "PortEvents.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"

namespace {

using namespace std::chrono_literals;

// A read callback that takes what it is given out of the port too, as a program that only
// listens does, so that a printer sending more than the port holds keeps going.
struct ListeningProgram {
    PortEvents events;
    KVPrinterHandle* handle = nullptr;

    static void OnRead(const unsigned char* data, int count, void* user) {
        auto* self = static_cast<ListeningProgram*>(user);
        PortEvents::OnRead(data, count, &self->events);
        Port_Skip(self->handle, static_cast<unsigned int>(count));
    }
};

std::string Flood(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Opens a TCP port to `printer`, which greets as it accepts; null when either fails.
KVPrinterHandle* OpenGreetedBy(LoopbackTcpPeer& printer, const std::string& greeting) {
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 5000);
    if (handle == nullptr || printer.Accept()) {
        printer.Send(greeting);
        return handle;
    }
    Port_Close(handle);
    return nullptr;
}

// A printer on one kind of port that starts sending `bytes` the moment the port opens.
struct EagerPrinter {
    const char* name;
    std::string bytes;
    bool overTcp;
};

TEST(EarlyBytes, ACallbackSetAfterTheOpenGetsEveryByteFromTheFirst) {
    const EagerPrinter printers[] = {
        {"tcp greeting", "HELLO from the printer\r\n", true},
        {"tcp flood", Flood(256 * 1024), true},
        {"serial greeting", "\x12\x12\x12\x12READY", false},
    };
    for (const EagerPrinter& printer : printers) {
        SCOPED_TRACE(printer.name);
        LoopbackTcpPeer tcp;
        PseudoTerminal serial;
        ListeningProgram program;
        program.handle = printer.overTcp
                             ? Port_OpenTcp("127.0.0.1", tcp.Port(), 5000)
                             : Port_OpenCom(serial.SlavePath().c_str(), 115200, 8, 0, 0, 0);
        ASSERT_NE(program.handle, nullptr) << Port_GetLastErrorText();
        std::thread sending([&] {
            if (!printer.overTcp) return serial.Send(printer.bytes);
            if (tcp.Accept()) tcp.Send(printer.bytes);
        });
        std::this_thread::sleep_for(300ms);
        Port_SetReadCallback(program.handle, ListeningProgram::OnRead, &program);
        EXPECT_TRUE(
            Eventually([&] { return program.events.Size() >= printer.bytes.size(); }, 30000));
        sending.join();
        Port_SetReadCallback(program.handle, nullptr, nullptr);
        Port_Close(program.handle);
        EXPECT_TRUE(program.events.Bytes() == printer.bytes)
            << program.events.Size() << " of " << printer.bytes.size() << " bytes came";
    }
}

// Bytes a Read already took are not given again; what follows the callback's setting comes
// after what waited for it.
TEST(EarlyBytes, WhatAReadTookIsNotHandedToTheCallback) {
    LoopbackTcpPeer printer;
    KVPrinterHandle* handle = OpenGreetedBy(printer, "AB");
    ASSERT_NE(handle, nullptr);
    unsigned char first = 0;
    ASSERT_EQ(Port_Read(handle, &first, 1, 3000), 1);
    EXPECT_EQ(first, 'A');
    // "B" has come by now and waits in the port.
    std::this_thread::sleep_for(300ms);
    PortEvents events;
    Port_SetReadCallback(handle, PortEvents::OnRead, &events);
    printer.Send("C");
    EXPECT_TRUE(Eventually([&] { return events.Size() >= 2; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(events.Bytes(), "BC");
    Port_SetReadCallback(handle, nullptr, nullptr);
    Port_Close(handle);
}

// With no callback ever set, a Read gets the greeting as it always did.
TEST(EarlyBytes, WithoutACallbackAReadGetsTheGreeting) {
    LoopbackTcpPeer printer;
    KVPrinterHandle* handle = OpenGreetedBy(printer, "HELLO");
    ASSERT_NE(handle, nullptr);
    std::this_thread::sleep_for(300ms);
    unsigned char greeting[5] = {};
    EXPECT_EQ(Port_Read(handle, greeting, 5, 3000), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(greeting), 5), "HELLO");
    Port_Close(handle);
}

}  // namespace
