#pragma once

#include <cstdint>

// The operator's port choice, handed to the printer session's opening thread. A plain value:
// the window zero-fills one per request and sets the kind and that kind's fields only. Texts are
// NUL-terminated in the locale's encoding, cut to fit.
struct KVIOPortConfiguration {
    enum PortType : int32_t {
        kCom = 1,
        kTcp = 2,
        kUsb = 4,
        kLpt = 8,
        kPrn = 64,
        kFile = 128,
        kBt2 = 512,
        kListenBt2 = 1024,
        kBt4 = 2048,
        kUsbVidPid = 4096,
    };

    char reserved1[300];
    int32_t portType;
    char comName[420];
    uint32_t baudRate;
    uint32_t dataBits;
    uint32_t parity;
    uint32_t stopBits;
    uint32_t flowControl;
    char tcpAddress[300];
    uint16_t tcpPort;
    char usbPath[304];
    char lptName[300];
    char filePath[300];
    uint32_t fileFlag;
    char prnName[300];
    char bt2Address[300];
    uint32_t bt2ListenTimeout;
    char reserved2[300];
    char bleAddress[304];
    char usbVidPid[300];
    char reserved3[300];
};
