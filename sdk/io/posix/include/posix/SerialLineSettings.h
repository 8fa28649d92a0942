#pragma once

#include <cstdint>
#include <string>

// A serial line's settings in the kernel's own terms (termios2 flags and speeds), kept in a
// neutral struct so that code including <termios.h> can use them too.
struct KVSerialLineSettings {
    uint32_t iflag = 0;
    uint32_t oflag = 0;
    uint32_t cflag = 0;
    uint32_t lflag = 0;
    uint32_t ispeed = 0;
    uint32_t ospeed = 0;
    uint8_t vmin = 0;
    uint8_t vtime = 0;
    uint8_t vstart = 0;
    uint8_t vstop = 0;
};

// Builds raw binary settings from the serial port codes: data bits 5-8 (other codes: 8),
// parity 0 none / 1 odd / 2 even / 3 mark / 4 space (other: none), stop bits 0 one /
// 1 one and a half (given as two, the nearest Linux has) / 2 two (other: one), flow 0 none /
// 1 XON/XOFF / 2 CTS (other: none). Reads return at once with what has arrived; modem lines are
// ignored. Returns false with the reason for what Linux cannot give: 4 data bits, DSR flow
// control, a baud rate below 1.
bool BuildSerialLineSettings(int baud, int dataBits, int parity, int stopBits, int flow,
                             KVSerialLineSettings* settings, std::string* refusal);

// Changes the speed of both directions; rates without a standard constant are set exactly.
void SetSerialSpeed(KVSerialLineSettings* settings, int baud);

bool ApplySerialLineSettings(int fd, const KVSerialLineSettings& settings);
bool ReadSerialLineSettings(int fd, KVSerialLineSettings* settings);
