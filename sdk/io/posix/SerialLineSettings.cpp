/*
 * Translates between serial port codes, the neutral KVSerialLineSettings and the kernel's
 * termios2. Building settings or changing their speed touches the struct alone; the line itself
 * changes when ApplySerialLineSettings hands the struct to the driver. ReadSerialLineSettings goes
 * the other way, so a line's present settings can be kept and applied again later.
 */
#include "posix/SerialLineSettings.h"

// termios2 comes from the kernel's headers, which cannot share a file with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace {

struct StandardRate {
    int baud;
    uint32_t code;
};

constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000}};

// The speed code for a rate: its standard constant, or BOTHER to take the rate as it is.
uint32_t SpeedCode(int baud) {
    for (const StandardRate& rate : kStandardRates) {
        if (rate.baud == baud) return rate.code;
    }
    // 250000, for example, is not in the table: BOTHER makes the kernel take the number from the
    // speed fields instead.
    return BOTHER;
}

uint32_t DataBitsFlag(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

uint32_t ParityFlags(int parity) {
    switch (parity) {
        case 1:
            return PARENB | PARODD;
        case 2:
            return PARENB;
        case 3:
            return PARENB | CMSPAR | PARODD;  // mark: the parity bit always 1
        case 4:
            return PARENB | CMSPAR;  // space: the parity bit always 0
        default:
            return 0;
    }
}

// Control characters that the struct does not hold go out as 0, which disables them on Linux.
termios2 ToTermios2(const KVSerialLineSettings& s) {
    termios2 t{};
    t.c_iflag = s.iflag;
    t.c_oflag = s.oflag;
    t.c_cflag = s.cflag;
    t.c_lflag = s.lflag;
    t.c_ispeed = s.ispeed;
    t.c_ospeed = s.ospeed;
    t.c_cc[VMIN] = s.vmin;
    t.c_cc[VTIME] = s.vtime;
    t.c_cc[VSTART] = s.vstart;
    t.c_cc[VSTOP] = s.vstop;
    return t;
}

}  // namespace

// The refusals come first, so `*settings` is untouched when this returns false. Example: 9600
// baud, 8 data bits, parity 2, stop bits 0, flow 1 gives cflag CREAD, CLOCAL, CS8, PARENB and
// B9600, and iflag INPCK, IXON and IXOFF.
bool BuildSerialLineSettings(int baud, int dataBits, int parity, int stopBits, int flow,
                             KVSerialLineSettings* settings, std::string* refusal) {
    if (dataBits == 4) {
        *refusal = "4 data bits are not supported on Linux";
        return false;
    }
    if (flow == 3) {
        *refusal = "DSR flow control is not supported on Linux";
        return false;
    }
    if (baud < 1) {
        *refusal = "Invalid baud rate: " + std::to_string(baud);
        return false;
    }
    // What stays 0 matters too: no output processing, echo, line editing or signal characters, and
    // VMIN and VTIME of 0 let a read return without waiting.
    KVSerialLineSettings s;
    s.cflag = CREAD | CLOCAL | DataBitsFlag(dataBits) | ParityFlags(parity);
    if (stopBits == 1 || stopBits == 2) s.cflag |= CSTOPB;
    // With neither IGNPAR nor PARMRK set, a byte that fails the parity check is read as 0.
    if (s.cflag & PARENB) s.iflag |= INPCK;
    if (flow == 1) s.iflag |= IXON | IXOFF;
    if (flow == 2) s.cflag |= CRTSCTS;
    // Filled in for every flow code, but they act only while IXON or IXOFF is set.
    s.vstart = 0x11;
    s.vstop = 0x13;
    SetSerialSpeed(&s, baud);
    *settings = s;
    return true;
}

// Replaces just the speed bits of cflag, so it works on built settings and on ones read from a
// line. Needs a baud of at least 1, which BuildSerialLineSettings checks before calling.
void SetSerialSpeed(KVSerialLineSettings* settings, int baud) {
    const uint32_t code = SpeedCode(baud);
    // No separate input speed code: the input runs at the output speed.
    settings->cflag = (settings->cflag & ~(CBAUD | CIBAUD)) | code;
    settings->ispeed = static_cast<uint32_t>(baud);
    settings->ospeed = static_cast<uint32_t>(baud);
}

// TCSETS2 acts at once, without waiting for output still queued. On failure errno tells why.
bool ApplySerialLineSettings(int fd, const KVSerialLineSettings& settings) {
    const termios2 t = ToTermios2(settings);
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

bool ReadSerialLineSettings(int fd, KVSerialLineSettings* settings) {
    termios2 t{};
    // On failure `*settings` keeps its old values.
    if (::ioctl(fd, TCGETS2, &t) != 0) return false;
    settings->iflag = t.c_iflag;
    settings->oflag = t.c_oflag;
    settings->cflag = t.c_cflag;
    settings->lflag = t.c_lflag;
    settings->ispeed = t.c_ispeed;
    settings->ospeed = t.c_ospeed;
    settings->vmin = t.c_cc[VMIN];
    settings->vtime = t.c_cc[VTIME];
    settings->vstart = t.c_cc[VSTART];
    settings->vstop = t.c_cc[VSTOP];
    return true;
}
