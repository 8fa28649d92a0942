/*
 * Checks how serial port settings are built, applied and used on Linux. The first two tests call
 * BuildSerialLineSettings alone and need no device; the others open the far end of a
 * pseudo-terminal, through the Port_ functions or directly on KVComIO_posix, and compare what the
 * port does with what the terminal's master side sends or receives. Settings are read back from
 * the open descriptor, so the checks cover what the line really holds. Tests that call RawRead
 * themselves first stop the port's read thread, which would otherwise compete for the same bytes.
 */
#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "HandleObject.h"
#include "PortEvents.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"
#include "posix/SerialLineSettings.h"
#include "transports/device/KVComIO_posix.h"

namespace {

constexpr uint32_t kOtherSpeed = 0010000;  // BOTHER: the speed fields hold the rate itself
// CBAUD also covers the bit of kOtherSpeed, so a single mask serves both the B... codes and custom
// rates.
constexpr uint32_t kSpeedBits = CBAUD;

// The first five fields are the arguments of BuildSerialLineSettings; the rest is what must come
// out. Software flow control shows up in iflag, hardware flow control in flowFlags.
struct LineCase {
    int baud, dataBits, parity, stopBits, flow;
    uint32_t speedCode;
    uint32_t size;
    uint32_t parityFlags;
    bool twoStopBits;
    uint32_t iflag;
    uint32_t flowFlags;
};

TEST(SerialLineSettings, EveryCodeGivesItsSetting) {
    // Stop bit codes 1 and 2 both give CSTOPB. The 256000 row passes codes outside the known ones
    // (9 data bits, parity 7, stop bits 3, flow 4) and expects the plain defaults: CS8, no parity,
    // one stop bit, no flow control. It and 1125000 have no B... constant, hence kOtherSpeed.
    const LineCase cases[] = {
        {9600, 8, 0, 0, 0, B9600, CS8, 0, false, 0, 0},
        {115200, 7, 2, 2, 1, B115200, CS7, PARENB, true, INPCK | IXON | IXOFF, 0},
        {19200, 6, 1, 1, 2, B19200, CS6, PARENB | PARODD, true, INPCK, CRTSCTS},
        {38400, 5, 3, 0, 0, B38400, CS5, PARENB | PARODD | CMSPAR, false, INPCK, 0},
        {57600, 8, 4, 0, 0, B57600, CS8, PARENB | CMSPAR, false, INPCK, 0},
        {256000, 9, 7, 3, 4, kOtherSpeed, CS8, 0, false, 0, 0},
        {1500000, 8, 0, 0, 0, B1500000, CS8, 0, false, 0, 0},
        {1125000, 8, 0, 0, 0, kOtherSpeed, CS8, 0, false, 0, 0},
    };
    for (const LineCase& c : cases) {
        KVSerialLineSettings s;
        std::string refusal;
        ASSERT_TRUE(
            BuildSerialLineSettings(c.baud, c.dataBits, c.parity, c.stopBits, c.flow, &s, &refusal))
            << c.baud;
        const std::string label = std::to_string(c.baud);
        EXPECT_EQ(s.cflag & kSpeedBits, c.speedCode) << label;
        // The speed fields hold the plain rate in every row, also where cflag carries a B... code.
        EXPECT_EQ(s.ospeed, static_cast<uint32_t>(c.baud)) << label;
        EXPECT_EQ(s.ispeed, static_cast<uint32_t>(c.baud)) << label;
        EXPECT_EQ(s.cflag & CSIZE, c.size) << label;
        EXPECT_EQ(s.cflag & (PARENB | PARODD | CMSPAR), c.parityFlags) << label;
        EXPECT_EQ((s.cflag & CSTOPB) != 0, c.twoStopBits) << label;
        EXPECT_EQ(s.cflag & CRTSCTS, c.flowFlags) << label;
        // Compared whole, not masked, so a stray input flag fails the row too. Code 1 for flow
        // with parity 2 gives INPCK | IXON | IXOFF.
        EXPECT_EQ(s.iflag, c.iflag) << label;
        // Raw binary, reads return at once, modem lines ignored.
        EXPECT_EQ(s.cflag & (CREAD | CLOCAL), static_cast<uint32_t>(CREAD | CLOCAL)) << label;
        EXPECT_EQ(s.oflag, 0u) << label;
        EXPECT_EQ(s.lflag, 0u) << label;
        EXPECT_EQ(s.vmin, 0);
        EXPECT_EQ(s.vtime, 0);
        // 0x11 and 0x13 are the XON and XOFF characters; they are expected even in rows without
        // software flow control.
        EXPECT_EQ(s.vstart, 0x11);
        EXPECT_EQ(s.vstop, 0x13);
    }
}

TEST(SerialLineSettings, RefusesWhatLinuxCannotGive) {
    // Each row has a single bad value, so the reason can come from nothing else.
    const struct {
        int baud, dataBits, flow;
        const char* reason;
    } cases[] = {{9600, 4, 0, "4 data bits are not supported on Linux"},
                 {9600, 8, 3, "DSR flow control is not supported on Linux"},
                 {0, 8, 0, "Invalid baud rate: 0"}};
    for (const auto& c : cases) {
        KVSerialLineSettings s;
        std::string refusal;
        EXPECT_FALSE(BuildSerialLineSettings(c.baud, c.dataBits, 0, 0, c.flow, &s, &refusal));
        EXPECT_EQ(refusal, c.reason);
    }
}

// Reads the settings back from the port's own descriptor. It uses EXPECT_TRUE because the ASSERT
// macros return without a value and so cannot stand in a function that returns one.
KVSerialLineSettings Applied(KVPrinterHandle* handle) {
    KVSerialLineSettings s;
    EXPECT_TRUE(ReadSerialLineSettings(HandleObject(handle).serialPort.NativeHandle(), &s));
    return s;
}

// A pseudo-terminal keeps the speed (custom ones too), stop bits, flow control and raw mode;
// it always reports 8 data bits and no parity.
TEST(SerialPort, PseudoTerminalKeepsTheLineSettings) {
    const struct {
        int baud, stopBits, flow;
        uint32_t iflag, cflag;
    } cases[] = {
        {115200, 2, 1, IXON | IXOFF, CSTOPB}, {256000, 0, 2, 0, CRTSCTS}, {1500000, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        // A fresh terminal for each case, so settings left by the case before cannot satisfy the
        // checks.
        PseudoTerminal pty;
        KVPrinterHandle* handle =
            Port_OpenCom(pty.SlavePath().c_str(), c.baud, 7, 2, c.stopBits, c.flow);
        ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
        const KVSerialLineSettings s = Applied(handle);
        EXPECT_EQ(s.ospeed, static_cast<uint32_t>(c.baud));
        EXPECT_EQ(s.cflag & (CSTOPB | CRTSCTS), c.cflag);
        EXPECT_EQ(s.iflag & (IXON | IXOFF), c.iflag);
        EXPECT_EQ(s.lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(s.oflag & OPOST, 0u);
        Port_Close(handle);
    }
}

TEST(SerialPort, WriteTimeoutFollowsTheBaudRate) {
    PseudoTerminal pty;
    KVComIO_posix port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    // With a start and a stop bit a byte takes 10 bits, about 1.04 ms at 9600 baud and 0.09 ms at
    // 115200; the expected 2 and 1 whole milliseconds both lie above that.
    EXPECT_EQ(port.WriteTimeoutPerByteMs(), 2u);
    ASSERT_TRUE(port.SetBaudRate(115200));
    EXPECT_EQ(port.WriteTimeoutPerByteMs(), 1u);
    KVSerialLineSettings s;
    ASSERT_TRUE(ReadSerialLineSettings(port.NativeHandle(), &s));
    EXPECT_EQ(s.ospeed, 115200u);
    // Changing the rate must leave the other settings alone: still no input flags, and modem lines
    // still ignored.
    EXPECT_TRUE(s.iflag == 0 && (s.cflag & CLOCAL) != 0);
    port.Close();
    EXPECT_FALSE(port.SetBaudRate(9600));
}

TEST(SerialPort, MovesBytesBothWaysAndReportsAHangUpOnce) {
    PseudoTerminal pty;
    // A name without a leading "/" is looked up below /dev.
    const std::string name = pty.SlavePath().substr(5);
    KVPrinterHandle* handle = Port_OpenCom(name.c_str(), 9600, 8, 0, 0, 0);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    PortEvents received;
    Port_SetReadCallback(handle, PortEvents::OnRead, &received);
    Port_SetClosedCallback(handle, PortEvents::OnClosed, &received);

    // The length is given because the command ends in a zero byte, which a plain C string would
    // lose.
    const std::string command("\x1b@\x1d\x56\x42\x00", 6);
    EXPECT_EQ(Port_Write(handle, reinterpret_cast<const unsigned char*>(command.data()), 6, 1000),
              6);
    EXPECT_EQ(pty.Receive(6), command);
    pty.Send(std::string("\x12\x00", 2));
    unsigned char status[2];
    EXPECT_EQ(Port_Read(handle, status, 2, 2000), 2);
    EXPECT_EQ(status[0], 0x12);
    EXPECT_EQ(status[1], 0x00);

    // Capturing starts before the hang-up, since the read thread may print as soon as the master
    // closes.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    pty.CloseMaster();
    ASSERT_TRUE(Eventually([&] { return received.closedCalls.load() == 1; }));
    // Closing a port that has already reported its hang-up must not call the callback a second
    // time; the count is checked again below.
    Port_Close(handle);
    testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(received.closedCalls.load(), 1);
    // Error 5 is EIO on Linux.
    EXPECT_NE(errors.find("Read failed on error 5\r\n"), std::string::npos) << errors;
}

TEST(SerialPort, RawReadGivesZeroAtOnceWhenNothingWaits) {
    PseudoTerminal pty;
    KVComIO_posix port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str()));
    port.StopReadThread();
    unsigned char buffer[16];
    const std::atomic<bool> never{false};
    // Ten minutes to wait, were the read to wait at all.
    auto read =
        std::async(std::launch::async, [&] { return port.RawRead(buffer, 16, 600000, &never); });
    // The 60 seconds leave room for a slow machine yet are far below the 600000 ms timeout, so a
    // result by then proves the read did not sit out its wait.
    ASSERT_EQ(read.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(read.get(), 0);
    pty.Send("ab");
    // Polled, because a read that finds nothing gives 0 at once instead of waiting for the bytes
    // to arrive.
    ASSERT_TRUE(Eventually([&] { return port.RawRead(buffer, 16, 0, &never) == 2; }));
    port.Close();
}

TEST(SerialPort, WriteThatCannotFinishReturnsWhatWentOut) {
    PseudoTerminal pty;  // the printer side never reads
    KVComIO_posix port;
    ASSERT_TRUE(port.Open(pty.SlavePath().c_str(), 115200, 8, 0, 0, 0));
    // 1 << 20 is 1048576 bytes, more than the line takes in while nobody reads the other end.
    const std::string block(1 << 20, 'x');
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    testing::internal::CaptureStderr();
    const int first = port.Write(bytes, static_cast<int>(block.size()), 200);
    // The first write may get part of the block out; the second finds the line still full and must
    // give 0, which is the count in the message checked below.
    const int second = port.Write(bytes, static_cast<int>(block.size()), 200);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, static_cast<int>(block.size()));
    EXPECT_EQ(second, 0);
    EXPECT_NE(errors.find("Write canceled on timeout 200. Writted bytes 0.\r\n"), std::string::npos)
        << errors;
    // A write that times out is no reason to close the port.
    EXPECT_TRUE(port.IsOpened());
    port.Close();
}

TEST(SerialPort, FailedOpensSayWhy) {
    const struct {
        std::string name;
        int dataBits, flow;
        std::string reason;
    } cases[] = {
        {"ttyNoSuchPort9", 8, 0, "No such device: /dev/ttyNoSuchPort9"},
        {"/dev/" + std::string(200, 'x'), 8, 0,
         "Name too long: /dev/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Port_OpenCom(c.name.c_str(), 9600, c.dataBits, 0, 0, c.flow), nullptr);
        EXPECT_EQ(Port_GetLastErrorText(), c.reason);
    }
    PseudoTerminal pty;
    // The path is valid here, so the open can fail only over the settings.
    EXPECT_EQ(Port_OpenCom(pty.SlavePath().c_str(), 9600, 4, 0, 0, 0), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "4 data bits are not supported on Linux");
    EXPECT_EQ(Port_OpenCom(pty.SlavePath().c_str(), 9600, 8, 0, 0, 3), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "DSR flow control is not supported on Linux");
    // The refused port was closed again: a proper open of the same line works.
    KVPrinterHandle* handle = Port_OpenCom(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0);
    EXPECT_NE(handle, nullptr);
    Port_Close(handle);
}

}  // namespace
