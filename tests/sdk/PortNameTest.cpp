/*
 * Exercises port names, texts such as "tcp:HOST:PORT" or "com:DEVICE:BAUD", through the three
 * calls that take them: Port_OpenByName opens one, Port_DescribeName puts it into words and
 * Port_ParseName splits it into parts. Opens run against a loopback TCP peer, pseudo-terminals, a
 * temporary file, a fake device tree and a private CUPS server, so no printer is needed. Tables of
 * names then fix the wording, the parts and the defaults. Malformed names go through all three
 * calls, which have to agree that the name is refused. The last tests cover how a description is
 * cut to fit the caller's buffer.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FakeSysfs.h"
#include "LoopbackTcpPeer.h"
#include "PrivateCups.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"

namespace {

// Passes the string's own size, so control bytes such as ESC go out like text. The result is
// Port_Write's, which callers compare with the number of bytes they gave.
int Write(KVPrinterHandle* handle, const std::string& bytes) {
    return Port_Write(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()), 3000);
}

// The whole text Port_DescribeName gives, and its result.
struct Description {
    // Length of the text without its NUL: positive for a description, negative for the reason a
    // name is refused.
    int result;
    std::string text;
};

// Asks twice: the first call has no buffer and only tells the length, the second fills a buffer of
// exactly that size. The length is negative for a malformed name, hence the absolute value, and
// the extra byte is for the NUL. The 'x' filling means that the terminator has to come from the
// call itself.
Description Describe(const char* name) {
    const int needed = Port_DescribeName(name, nullptr, 0);
    std::vector<char> buffer(static_cast<size_t>(std::abs(needed)) + 1, 'x');
    const int result = Port_DescribeName(name, buffer.data(), buffer.size());
    return {result, buffer.data()};
}

// The output speed the terminal at `path` is set to, as a termios speed code.
speed_t SpeedOf(const std::string& path) {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal. Line
    // settings belong to the terminal and not to one descriptor, so this second open sees the rate
    // the port has set.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Zeroed so that a failed open or query reads as speed 0 (B0), which matches none of the
    // expected rates.
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::close(fd);
    return cfgetospeed(&settings);
}

// ---- Every form opened for real ----------------------------------------------------------------

TEST(PortName, TcpOpensTheHostAndPortItNames) {
    LoopbackTcpPeer printer;
    // The port is put into the name at run time because the peer's port is known only once it
    // exists.
    const std::string name = "tcp:127.0.0.1:" + std::to_string(printer.Port());
    KVPrinterHandle* handle = Port_OpenByName(name.c_str(), 5000);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    ASSERT_TRUE(printer.Accept());
    EXPECT_EQ(Write(handle, "\x1b@tcp"), 5);
    EXPECT_EQ(printer.Receive(5), "\x1b@tcp");
    Port_Close(handle);
}

TEST(PortName, SerialOpensTheDeviceAtTheRateItNamesOrTheDefault) {
    PseudoTerminal terminal;
    // The names share one terminal, and their rates all differ, so a rate left by the case before
    // cannot pass for the new one. The last name drops the five characters of "/dev/": /dev/pts/3
    // would become com:pts/3:19200.
    const struct {
        std::string name;
        speed_t speed;
    } cases[] = {
        {"com:" + terminal.SlavePath() + ":9600", B9600},
        {"COM:" + terminal.SlavePath(), B115200},
        // A name below /dev is opened there.
        {"com:" + terminal.SlavePath().substr(5) + ":19200", B19200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVPrinterHandle* handle = Port_OpenByName(c.name.c_str(), 0);
        ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
        // Read while the handle is still open, when the rate the port set is in force.
        EXPECT_EQ(SpeedOf(terminal.SlavePath()), c.speed);
        EXPECT_EQ(Write(handle, "com"), 3);
        EXPECT_EQ(terminal.Receive(3), "com");
        Port_Close(handle);
    }
}

TEST(PortName, UsbAndParallelPathsOpenTheirDevices) {
    // Both kinds take a plain device path, so a pseudo-terminal can stand in for the printer's
    // device node. Each kind gets a fresh one, so no bytes carry over.
    for (const char* kind : {"usb:", "lpt:"}) {
        PseudoTerminal device;
        const std::string name = kind + device.SlavePath();
        SCOPED_TRACE(name);
        KVPrinterHandle* handle = Port_OpenByName(name.c_str(), 0);
        ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
        EXPECT_EQ(Write(handle, "\x1b@"), 2);
        EXPECT_EQ(device.Receive(2), "\x1b@");
        Port_Close(handle);
    }
}

TEST(PortName, AFileNameWithColonsReceivesTheBytes) {
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/kvsdk-name-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    // The colon in the file name shows that only the first colon, after "file", separates
    // anything. A split at the last one, as tcp: names have, would lose "1.prn".
    const std::string path = std::string(folder) + "/out:1.prn";
    const std::string name = "file:" + path;
    KVPrinterHandle* handle = Port_OpenByName(name.c_str(), 0);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    EXPECT_EQ(Write(handle, "file bytes"), 10);
    // Closed before the file is read back, so the check does not depend on when written bytes
    // reach the file.
    Port_Close(handle);
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    EXPECT_EQ(written.str(), "file bytes");
    std::filesystem::remove_all(folder);
}

// The tree has printers with these ids but no device nodes: the open goes for the first one's
// path and says so, which shows the ids reached the id lookup.
class UsbIdNames : public FakeSysfs {};

TEST_F(UsbIdNames, BothIdFormsOpenTheFirstPrinterWithTheIds) {
    // Only the device tree is faked; the path opened is the machine's real one. With a real lp7
    // the open could succeed, and the expected "No such device" would not come.
    if (::access("/dev/usb/lp7", F_OK) == 0) GTEST_SKIP() << "this machine has a /dev/usb/lp7";
    // A printer with other ids comes first, so a lookup that ignored the ids would name lp3
    // instead of lp7.
    AddUsbPrinter("lp3", "1-1", "0519", "2013");
    AddUsbPrinter("lp7", "1-2", "04b8", "0202");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"usb:VID:0x04B8,PID:0x0202", "No such device: /dev/usb/lp7"},
        {"usbid:04B8:0202", "No such device: /dev/usb/lp7"},
        {"USBID:0x4b8:0x202", "No such device: /dev/usb/lp7"},
        {"usbid:VID:0x04B8,PID:0x0202", "No such device: /dev/usb/lp7"},
        {"usbid:04b8:0203", "No USB printer with VID:0x04B8,PID:0x0203"},
        // A malformed id text after usb: is tried as such: its open says what is wrong.
        {"usb:VID:0x04B8", "Not a USB id text (\"VID:0x04B8,PID:0x0202\"): VID:0x04B8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Port_OpenByName(c.name, 0), nullptr);
        EXPECT_STREQ(Port_GetLastErrorText(), c.reason);
    }
}

class QueueNames : public PrivateCups {};

TEST_F(QueueNames, APrinterQueueReceivesTheBytesAsARawJob) {
    KVPrinterHandle* handle = Port_OpenByName("prn:q", 0);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText() << Log();
    EXPECT_EQ(Write(handle, "\x1b@queued"), 8);
    // The handle is closed before the wait, so the job is complete by the time its bytes are
    // compared.
    Port_Close(handle);
    const std::vector<Job> jobs = WaitForJobs(1);
    // One open and close must make exactly one job; the assertion also guards the jobs[0] below.
    ASSERT_EQ(jobs.size(), 1u) << Log();
    EXPECT_EQ(jobs[0].bytes, "\x1b@queued");
}

// ---- What a name means -------------------------------------------------------------------------

TEST(PortName, EachFormIsDescribedInPlainWords) {
    // In "Tcp:::1" the text after the kind is "::1"; its last colon leaves ":" as the host and 1
    // as the port. Kinds are accepted in any mix of case, and ids are shown as four upper-case
    // digits, so 4b8 becomes 04B8.
    const struct {
        const char* name;
        const char* description;
    } cases[] = {
        {"tcp:127.0.0.1:9101", "TCP port 9101 on 127.0.0.1"},
        {"tcp:printer.local", "TCP port 9100 on printer.local"},
        // The port is the number after the last colon: an IPv6 literal is not taken apart.
        {"Tcp:::1", "TCP port 1 on :"},
        {"com:/dev/ttyUSB0:9600",
         "serial port /dev/ttyUSB0 at 9600 baud, 8 data bits, no parity, one stop bit, no flow "
         "control"},
        {"com:ttyS0",
         "serial port /dev/ttyS0 at 115200 baud, 8 data bits, no parity, one stop bit, no flow "
         "control"},
        {"usb:/dev/usb/lp0", "USB printer /dev/usb/lp0"},
        {"usb:VID:0x04B8,PID:0x0202",
         "the first USB printer with vendor id 04B8 and product id 0202"},
        {"usb:VID:0x04B8",
         "USB printer by the id text VID:0x04B8, which is not of the form "
         "VID:0x04B8,PID:0x0202 (opening it fails)"},
        {"usbid:4b8:0x202", "the first USB printer with vendor id 04B8 and product id 0202"},
        {"lpt:/dev/lp0", "parallel port /dev/lp0 (sends only)"},
        {"file:/tmp/a:b.prn", "file /tmp/a:b.prn, created or emptied (sends only)"},
        {"prn:TM-T20", "print queue TM-T20 of the CUPS server, as raw jobs (sends only)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Description described = Describe(c.name);
        EXPECT_EQ(described.text, c.description);
        EXPECT_EQ(described.result, static_cast<int>(std::strlen(c.description)));
    }
}

TEST(PortName, PartsNameTheTargetWithinTheNameAndTheDefaults) {
    const struct {
        const char* name;
        KVPortKind kind;
        const char* target;
        // The TCP port or baud rate, with the default filled in when the name gives none (9100 or
        // 115200); 0 for the other kinds.
        unsigned int number;
        // Set when the name selects a printer by its ids and not by a path, even if the ids cannot
        // be read.
        int byUsbIds;
        // Tells whether vendorId and productId hold real values: "VID:junk" is by ids but gives
        // none, so it has 1 above and 0 here.
        int usbIdsKnown;
        unsigned int vendorId;
        unsigned int productId;
        // What to put before the target to get the device path: "/dev/" for ttyS0, empty when the
        // target is already a full path.
        const char* devicePrefix;
    } cases[] = {
        {"tcp:127.0.0.1:9101", KV_PORT_TCP, "127.0.0.1", 9101, 0, 0, 0, 0, ""},
        {"TCP:printer.local", KV_PORT_TCP, "printer.local", 9100, 0, 0, 0, 0, ""},
        {"com:ttyS0", KV_PORT_COM, "ttyS0", 115200, 0, 0, 0, 0, "/dev/"},
        {"com:/dev/ttyUSB0:4000000", KV_PORT_COM, "/dev/ttyUSB0", 4000000, 0, 0, 0, 0, ""},
        {"usb:/dev/usb/lp0", KV_PORT_USB, "/dev/usb/lp0", 0, 0, 0, 0, 0, ""},
        {"usb:VID:0xffff,PID:0x0202", KV_PORT_USB, "VID:0xffff,PID:0x0202", 0, 1, 1, 0xFFFF, 0x0202,
         ""},
        {"usb:VID:junk", KV_PORT_USB, "VID:junk", 0, 1, 0, 0, 0, ""},
        {"usbid:04B8:0E15", KV_PORT_USB_ID, "04B8:0E15", 0, 1, 1, 0x04B8, 0x0E15, ""},
        {"lpt:/dev/lp0", KV_PORT_LPT, "/dev/lp0", 0, 0, 0, 0, 0, ""},
        {"file:/tmp/a:b.prn", KV_PORT_FILE, "/tmp/a:b.prn", 0, 0, 0, 0, 0, ""},
        {"prn:TM-T20", KV_PORT_PRN, "TM-T20", 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVPortNameParts parts{};
        ASSERT_EQ(Port_ParseName(c.name, &parts), 1);
        EXPECT_EQ(parts.kind, c.kind);
        // The target is given as an offset and length into the caller's name, not as a copy. For
        // "com:/dev/ttyUSB0:4000000" it starts at 4 and is 12 long.
        EXPECT_EQ(std::string(c.name).substr(parts.targetStart, parts.targetLength), c.target);
        EXPECT_EQ(parts.number, c.number);
        EXPECT_EQ(parts.byUsbIds, c.byUsbIds);
        EXPECT_EQ(parts.usbIdsKnown, c.usbIdsKnown);
        EXPECT_EQ(parts.vendorId, c.vendorId);
        EXPECT_EQ(parts.productId, c.productId);
        EXPECT_STREQ(parts.devicePrefix, c.devicePrefix);
    }
}

// ---- Malformed names ---------------------------------------------------------------------------

// The reason a malformed name gets: what it is in the text itself and that nothing opens.
void ExpectRefused(const std::string& name, const std::string& reason) {
    // Cut to 40 characters because one of the names is over 4000 bytes long.
    SCOPED_TRACE(name.substr(0, 40));
    const Description described = Describe(name.c_str());
    EXPECT_EQ(described.text, reason);
    EXPECT_EQ(described.result, -static_cast<int>(reason.size()));
    KVPortNameParts parts{};
    // A marker no kind uses: a refused parse has to leave the caller's value as it was.
    parts.kind = -7;
    EXPECT_EQ(Port_ParseName(name.c_str(), &parts), 0);
    EXPECT_EQ(parts.kind, -7);
    EXPECT_EQ(Port_OpenByName(name.c_str(), 1000), nullptr);
    EXPECT_EQ(Port_GetLastErrorText(), reason);
}

TEST(PortName, EveryMalformedNameSaysWhyAndOpensNothing) {
    const std::string noKind =
        "names no port kind: use tcp:HOST[:PORT], com:DEVICE[:BAUD], usb:PATH, usbid:VID:PID, "
        "lpt:PATH, file:PATH or prn:QUEUE";
    // Covers both sides of the range, 0 and 65536, and text that is not purely digits. "tcp:[::1]"
    // lands here because what follows its last colon is "1]".
    const std::string tcpPort = "ends with no usable port number: a TCP port is 1 to 65535";
    const std::string baud = "ends with no usable baud rate: a rate is 1 to 4000000";
    // Five digits ("104B8") and a bare "0x" are both refused. An incomplete id text is malformed
    // after usbid:, whereas after usb: it parses and only its open fails.
    const std::string ids =
        "names no USB ids: use usbid:VID:PID with one to four hex digits each (usbid:04B8:0202), "
        "or the id text the USB id list gives";
    // Each reason starts with the name in quotes.
    const struct {
        std::string name;
        std::string why;
    } quoted[] = {
        {"9100", noKind},
        {"tcp", noKind},
        {"bt:00:11", noKind},
        {"tcp :host", noKind},
        {"tcp:", "names no host"},
        {"tcp::9100", "names no host"},
        {"tcp:host:", tcpPort},
        {"tcp:host:0", tcpPort},
        {"tcp:host:65536", tcpPort},
        {"tcp:host:70000", tcpPort},
        {"tcp:host:http", tcpPort},
        {"tcp:host:-1", tcpPort},
        {"tcp:host: 9100", tcpPort},
        {"tcp:host:99999999999999999999", tcpPort},
        {"tcp:[::1]", tcpPort},
        {"com:", "names no device"},
        {"com::9600", "names no device"},
        {"com:ttyS0:0", baud},
        {"com:ttyS0:4000001", baud},
        {"com:ttyS0:fast", baud},
        {"usb:", "names no device"},
        {"lpt:", "names no device"},
        {"file:", "names no file"},
        {"prn:", "names no queue"},
        {"usbid:", ids},
        {"usbid:04B8", ids},
        {"usbid:04B8:", ids},
        {"usbid::0202", ids},
        {"usbid:04G8:0202", ids},
        {"usbid:104B8:0202", ids},
        {"usbid:0x:0202", ids},
        {"usbid:04B8:0202:1", ids},
        {"usbid:VID:0x04B8", ids},
    };
    for (const auto& c : quoted) ExpectRefused(c.name, "\"" + c.name + "\" " + c.why);
    // Names whose text is not repeated in the reason: nothing, control bytes, too many bytes.
    const struct {
        std::string name;
        // Positions count bytes from one and include the kind. In "prn:q\xc2\xa0\xc2\x9f" the q is
        // byte 5, the permitted U+00A0 takes bytes 6 and 7, and U+009F starts at byte 8.
        std::string reason;
    } unquoted[] = {
        {"",
         "An empty text names no port: use tcp:HOST[:PORT], com:DEVICE[:BAUD], usb:PATH, "
         "usbid:VID:PID, lpt:PATH, file:PATH or prn:QUEUE"},
        {"file:/tmp/a\nb",
         "The port name holds the control byte 0x0A at byte 12: no port has such a name"},
        {"tcp:\x1b[2Jhost",
         "The port name holds the control byte 0x1B at byte 5: no port has such a name"},
        {"prn:q\x7f",
         "The port name holds the control byte 0x7F at byte 6: no port has such a name"},
        // C1 controls in UTF-8 (CSI here) act on a terminal as ESC [ does; U+00A0 is text.
        {"tcp:a\xc2\x9b"
         "31mb",
         "The port name holds the control character U+009B at byte 6: no port has such a name"},
        {"file:/tmp/\xc2\x80",
         "The port name holds the control character U+0080 at byte 11: no port has such a name"},
        {"prn:q\xc2\xa0\xc2\x9f",
         "The port name holds the control character U+009F at byte 8: no port has such a name"},
        {"file:/" + std::string(4091, 'a'),
         "The port name is 4097 bytes long; a port name has at most 4095"},
    };
    for (const auto& c : unquoted) ExpectRefused(c.name, c.reason);
}

TEST(PortName, ANullNameIsMalformedToo) {
    EXPECT_EQ(Describe(nullptr).text, "No port name given");
    // Minus the 18 characters of "No port name given".
    EXPECT_EQ(Describe(nullptr).result, -18);
    KVPortNameParts parts{};
    EXPECT_EQ(Port_ParseName(nullptr, &parts), 0);
    // A well-formed name still gives 0 when there is nowhere to put the parts.
    EXPECT_EQ(Port_ParseName("tcp:host", nullptr), 0);
    EXPECT_EQ(Port_OpenByName(nullptr, 0), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "No port name given");
}

TEST(PortName, TheLongestNameIsTaken) {
    const std::string name = "file:/" + std::string(4089, 'a');
    ASSERT_EQ(name.size(), 4095u);
    const Description described = Describe(name.c_str());
    // The limit is on the name, not on its description: "file ", the 4090-byte path and the
    // 33-byte ending make 4128 bytes.
    EXPECT_GT(described.result, 4095);
    EXPECT_EQ(described.text, "file " + name.substr(5) + ", created or emptied (sends only)");
}

// ---- The caller's buffer -----------------------------------------------------------------------

TEST(PortName, ABufferTooSmallGetsAsMuchAsFitsAndItsNulAndNothingPastIt) {
    const std::string whole = "TCP port 9100 on printer.local";
    const int length = static_cast<int>(whole.size());
    // From room for the NUL alone up to an exact fit. The text has 30 characters, so size 5 keeps
    // "TCP ", size 30 loses the last letter and size 31 holds it all; the result is 30 each time.
    for (size_t size : {size_t{1}, size_t{2}, size_t{5}, whole.size(), whole.size() + 1}) {
        SCOPED_TRACE(size);
        // Room past the buffer shows a write beyond `size`.
        std::vector<char> memory(size + 16, '#');
        EXPECT_EQ(Port_DescribeName("tcp:printer.local", memory.data(), size), length);
        const size_t kept = std::min(size - 1, whole.size());
        EXPECT_EQ(std::string(memory.data()), whole.substr(0, kept));
        EXPECT_EQ(std::string(memory.begin() + static_cast<long>(size), memory.end()),
                  std::string(16, '#'));
    }
    // No buffer, or no room: nothing written, the length still told.
    char untouched[4] = {'#', '#', '#', '#'};
    // With size 0 not even a NUL may be written.
    EXPECT_EQ(Port_DescribeName("tcp:printer.local", untouched, 0), length);
    EXPECT_EQ(std::string(untouched, 4), "####");
    EXPECT_EQ(Port_DescribeName("tcp:printer.local", nullptr, 100), length);
    // A reason is cut the same way, and its result stays negative.
    char small[8];
    // The whole reason, "tcp:" in its quotes followed by " names no host", has 20 characters;
    // seven of them and the NUL fit here.
    EXPECT_EQ(Port_DescribeName("tcp:", small, sizeof small), -20);
    EXPECT_STREQ(small, "\"tcp:\" ");
}

// The literal is split after \xBC because a hex escape would otherwise take the "c" of "che" as
// another digit.
TEST(PortName, ACutNeverSplitsAUtf8Character) {
    // "prn:Küche": the description ends "Küche of the CUPS server ..."; ü is two bytes.
    const char* name =
        "prn:K\xC3\xBC"
        "che";
    const std::string start = "print queue K";
    // That is 15 bytes: 14 for text and one for the NUL. The 14th would be the first byte of "ü",
    // so the cut has to step back to 13 and end after "K".
    std::vector<char> buffer(start.size() + 2, '#');  // room for "K" and half of "ü"
    EXPECT_GT(Port_DescribeName(name, buffer.data(), buffer.size()), 0);
    EXPECT_EQ(std::string(buffer.data()), start);
}

}  // namespace
