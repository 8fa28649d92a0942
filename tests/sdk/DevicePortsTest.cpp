/*
 * Checks how the SDK lists serial, parallel and USB ports and how it opens, reads, writes and
 * refuses them, without a real printer. The listing tests fill a fake sysfs tree and compare what
 * the enumerators make of it. The port tests open the slave side of a pseudo terminal and use its
 * other side as the device, sending bytes and looking at those that arrive. Failed opens are
 * judged by the null handle together with the last error text, which is kept for each thread.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeSysfs.h"
#include "KVPrinterHandle.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"
#include "lists/KVUsbVidPidEnumerator_posix.h"

namespace {

using std::chrono::steady_clock;

// Gives the listing tests a suite name of their own. GoogleTest builds a new fixture for each
// test, so entries added in one are not there in the next.
class PortLists : public FakeSysfs {};

// Seven entries go in and five come out. Natural order compares the digits as a number, which puts
// ttyS2 before ttyS10, where plain text order would turn them round.
TEST_F(PortLists, SerialPortsInNaturalOrderWithoutEmptySlots) {
    AddTty("ttyS10", true);
    AddTty("ttyS2", true);
    AddTty("ttyS0", true);
    AddTty("ttyS1", true, "0");  // a legacy slot with no UART
    AddTty("tty0", false);       // a virtual console
    AddTty("ttyUSB0", true);
    AddTty("ttyACM0", true);
    char16_t buffer[128];
    unsigned int required = 0;
    EXPECT_EQ(Port_EnumCom(buffer, sizeof buffer, &required), 5);
    const std::vector<std::u16string> expected = {u"/dev/ttyACM0", u"/dev/ttyS0", u"/dev/ttyS2",
                                                  u"/dev/ttyS10", u"/dev/ttyUSB0"};
    EXPECT_EQ(Unpack(buffer), expected);
    unsigned int needed = 0;
    // Each entry counts its characters and a zero at two bytes each, plus two more bytes that are
    // counted per entry and not once for the list. "/dev/ttyACM0" has 12 characters and takes 2 *
    // 13 + 2 = 28; the five together take 28 + 24 + 24 + 26 + 28 = 130.
    for (const auto& e : expected) needed += 2 * (e.size() + 1) + 2;
    EXPECT_EQ(required, needed);

    // Room for the first entry only: it is stored, and the required size still counts all.
    EXPECT_EQ(Port_EnumCom(buffer, 2 * 13 + 2, &required), 1);
    EXPECT_EQ(Unpack(buffer), std::vector<std::u16string>{u"/dev/ttyACM0"});
    EXPECT_EQ(required, needed);
    // With no buffer nothing is stored and the count is 0, yet the size is reported, so a caller
    // can ask for it first and allocate afterwards.
    EXPECT_EQ(Port_EnumCom(nullptr, 0, &required), 0);
    EXPECT_EQ(required, needed);
}

// A FIFO where sysfs has an attribute: the list neither opens it for long nor waits for a writer.
// Should the list block all the same, the test ends it by writing the FIFO and fails.
TEST_F(PortLists, AFifoInPlaceOfAnAttributeDoesNotBlockTheList) {
    AddTty("ttyS0", true);
    AddTty("ttyS1", true);
    const std::string fifo = root_ + "/sys/class/tty/ttyS1/type";
    // mkfifo fails on a path that exists, so the attribute made by AddTty has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<int> listed;
    std::future<int> count = listed.get_future();
    // Listing on a second thread lets the test put a limit on the wait; called directly, a blocked
    // list would hang the whole program.
    std::thread lister([&listed] {
        char16_t buffer[64];
        unsigned int required = 0;
        listed.set_value(Port_EnumCom(buffer, sizeof buffer, &required));
    });
    const bool ended = count.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Must come before the join, which would otherwise wait for ever on a blocked lister. Opening
    // the FIFO for writing releases a reader stuck in its open, and the line gives it something to
    // read.
    if (!ended) {
        std::ofstream writer(fifo);
        writer << "4\n";
    }
    lister.join();
    EXPECT_TRUE(ended) << "the list waited for the FIFO";
    // ttyS1 is still listed although its type cannot be read: only a type that reads "0" marks an
    // empty slot.
    EXPECT_EQ(count.get(), 2);
}

// The buffer and the size start with leftover values, so the test sees that an empty list really
// writes a zero and a size of 0. The buffer is refilled for each function, or the zero from the
// one before would hide a missing write.
TEST_F(PortLists, EmptyTreesGiveEmptyLists) {
    char16_t buffer[8] = {u'x', u'x'};
    unsigned int required = 7;
    for (auto enumerate : {Port_EnumCom, Port_EnumLpt, Port_EnumUsb, Port_EnumUsbVidPid}) {
        buffer[0] = u'x';
        EXPECT_EQ(enumerate(buffer, sizeof buffer, &required), 0);
        EXPECT_EQ(required, 0u);
        EXPECT_EQ(buffer[0], 0);
    }
}

// The printers are added in reverse to show that the lists sort them. The id list follows the
// device order, lp3 before lp7, and not the ids, so 0x0519 precedes 0x04B8. hiddev0 shares the
// class directory with the printers and must be left out. The null last argument shows that the
// size is optional.
TEST_F(PortLists, ParallelAndUsbPrinters) {
    MakeDirectory("/sys/class/printer/lp1");
    MakeDirectory("/sys/class/printer/lp0");
    AddUsbPrinter("lp7", "1-2", "04b8", "0202");
    AddUsbPrinter("lp3", "1-1", "0519", "2013");
    MakeDirectory("/sys/class/usbmisc/hiddev0");
    char16_t buffer[128];
    EXPECT_EQ(Port_EnumLpt(buffer, sizeof buffer, nullptr), 2);
    EXPECT_EQ(Unpack(buffer), (std::vector<std::u16string>{u"/dev/lp0", u"/dev/lp1"}));
    EXPECT_EQ(Port_EnumUsb(buffer, sizeof buffer, nullptr), 2);
    EXPECT_EQ(Unpack(buffer), (std::vector<std::u16string>{u"/dev/usb/lp3", u"/dev/usb/lp7"}));
    EXPECT_EQ(Port_EnumUsbVidPid(buffer, sizeof buffer, nullptr), 2);
    EXPECT_EQ(Unpack(buffer),
              (std::vector<std::u16string>{u"VID:0x0519,PID:0x2013", u"VID:0x04B8,PID:0x0202"}));
}

// A printer is kept if any one pair matches it in both halves; -1 and 65535 match every id, and an
// empty filter keeps all. In the third case the first pair picks lp2 and the second lp1, yet lp1
// is listed first, as device order wins over filter order. The last case matches a product id
// alone, which is not enough.
TEST_F(PortLists, IdFilterKeepsMatchingPrinters) {
    AddUsbPrinter("lp0", "1-1", "04b8", "0202");
    AddUsbPrinter("lp1", "1-2", "04b8", "0e28");
    AddUsbPrinter("lp2", "1-3", "0519", "2013");
    const struct {
        std::vector<KVUsbVidPidEnumerator::IdPair> filter;
        std::vector<std::string> listed;
    } cases[] = {
        {{}, {"VID:0x04B8,PID:0x0202", "VID:0x04B8,PID:0x0E28", "VID:0x0519,PID:0x2013"}},
        {{{0x04B8, -1}}, {"VID:0x04B8,PID:0x0202", "VID:0x04B8,PID:0x0E28"}},
        {{{65535, 0x2013}, {0x04B8, 0x0E28}}, {"VID:0x04B8,PID:0x0E28", "VID:0x0519,PID:0x2013"}},
        {{{0x1234, 0x0202}}, {}},
    };
    for (const auto& c : cases) {
        KVUsbVidPidEnumerator_posix enumerator(c.filter);
        EXPECT_EQ(enumerator.Entries(), c.listed);
    }
}

// Any failure of stat counts as absent, not only a missing path.
bool DeviceExists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

// Opening by id goes for the first listed printer with those ids; here the tree has no device
// nodes, so the reason names the path that was tried.
TEST_F(PortLists, UsbByIdOpensTheFirstMatchingPrinter) {
    // Only sysfs is faked; /dev is the machine's own, and a real lp7 there could be opened.
    if (DeviceExists("/dev/usb/lp7")) GTEST_SKIP() << "this machine has a /dev/usb/lp7";
    AddUsbPrinter("lp3", "1-1", "0519", "2013");
    AddUsbPrinter("lp7", "1-2", "04b8", "0202");
    AddUsbPrinter("lp9", "1-3", "04b8", "0202");
    EXPECT_EQ(Port_OpenUsbVidPid("VID:0x04B8,PID:0x0202"), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "No such device: /dev/usb/lp7");
    // Lower-case digits are accepted and come back in upper case in the reason. The blank at the
    // end of the next text is refused, not trimmed.
    EXPECT_EQ(Port_OpenUsbVidPid("VID:0x04b8,PID:0x0203"), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "No USB printer with VID:0x04B8,PID:0x0203");
    EXPECT_EQ(Port_OpenUsbVidPid("VID:0x04B8,PID:0x0202 "), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(),
                 "Not a USB id text (\"VID:0x04B8,PID:0x0202\"): VID:0x04B8,PID:0x0202 ");
}

// Collects the size of each chunk a read callback reports. The mutex allows for the callback
// running on another thread than the test, and the object has to outlive the port that holds its
// address.
struct Chunks {
    std::mutex mutex;
    std::vector<int> sizes;
    size_t total = 0;
    static void OnRead(const unsigned char*, int count, void* user) {
        auto* self = static_cast<Chunks*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->sizes.push_back(count);
        self->total += static_cast<size_t>(count);
    }
};

TEST(UsbPort, ReadsInChunksOfAtMost64) {
    PseudoTerminal pty;
    KVPrinterHandle* handle = Port_OpenUsb(pty.SlavePath().c_str());
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    Chunks chunks;
    // Set before anything is sent, so that no chunk goes uncounted. 300 bytes need at least five
    // chunks, 4 * 64 + 44, but the terminal may split them further, so only the total and the
    // upper limit are checked.
    Port_SetReadCallback(handle, Chunks::OnRead, &chunks);
    pty.Send(std::string(300, 'u'));
    unsigned char buffer[300];
    EXPECT_EQ(Port_Read(handle, buffer, 300, 3000), 300);
    EXPECT_EQ(Port_Write(handle, reinterpret_cast<const unsigned char*>("ok"), 2, 1000), 2);
    EXPECT_EQ(pty.Receive(2), "ok");
    Port_Close(handle);
    std::lock_guard<std::mutex> lock(chunks.mutex);
    EXPECT_EQ(chunks.total, 300u);
    for (int size : chunks.sizes) EXPECT_LE(size, 64);
}

TEST(ParallelPort, WritesButNeverReads) {
    PseudoTerminal pty;
    KVPrinterHandle* handle = Port_OpenLpt(pty.SlavePath().c_str());
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    EXPECT_EQ(Port_Write(handle, reinterpret_cast<const unsigned char*>("\x1b@"), 2, 1000), 2);
    EXPECT_EQ(pty.Receive(2), "\x1b@");
    // A byte is waiting when the read is tried, so -1 means that reading is refused and not that
    // nothing had arrived.
    pty.Send("x");
    unsigned char byte;
    EXPECT_EQ(Port_Read(handle, &byte, 1, 0), -1);
    Port_Close(handle);
}

struct OpenAttempt {
    KVPrinterHandle* handle = nullptr;
    std::string reason;
};

// Opens the path on a thread without CAP_SYS_ADMIN, which lets root open a terminal another
// has taken: what a second program of an ordinary user is told.
OpenAttempt OpenLptAsAnotherProgram(const std::string& path) {
    OpenAttempt attempt;
    // Linux keeps capabilities per thread, so dropping one here leaves the test's main thread as
    // it was. The join is needed before the return, as the thread writes into the local attempt.
    std::thread other([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            // The capability sets span two 32-bit words: the division picks the word, the
            // remainder the bit. CAP_SYS_ADMIN is 21, so this clears bit 21 of word 0.
            data[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
            ::syscall(SYS_capset, &header, data);  // this thread alone
        }
        attempt.handle = Port_OpenLpt(path.c_str());
        attempt.reason = Port_GetLastErrorText();  // kept for each thread
    });
    other.join();
    return attempt;
}

// The first open is a USB port and the second a parallel one, which shows that the device itself
// is held, whatever kind of port asks.
TEST(DevicePorts, SecondOpenOfADeviceIsRefusedAsBusy) {
    PseudoTerminal device;
    const std::string path = device.SlavePath();
    KVPrinterHandle* first = Port_OpenUsb(path.c_str());
    ASSERT_NE(first, nullptr) << Port_GetLastErrorText();
    const OpenAttempt second = OpenLptAsAnotherProgram(path);
    EXPECT_EQ(second.handle, nullptr);
    EXPECT_EQ(second.reason, "Device busy: " + path);
    Port_Close(first);
    // The terminal stays open on the test's side: the close gave up its exclusivity.
    const OpenAttempt again = OpenLptAsAnotherProgram(path);
    EXPECT_NE(again.handle, nullptr) << again.reason;
    if (again.handle != nullptr) Port_Close(again.handle);
}

// What USB, parallel and serial ports make of paths that are no printer: a regular file would
// be overwritten, a named pipe or /dev/null swallow the bytes and report them printed.
TEST(DevicePorts, OnlyCharacterDevicesOpen) {
    char folder[] = "/tmp/kvsdk-nodes-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/hostname";
    const std::string fifo = std::string(folder) + "/fifo";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // any open is tried.
    std::ofstream(file) << "printer\n";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PseudoTerminal terminal;
    const std::string pty = terminal.SlavePath();
    const std::string fileReason =
        "Not a device: " + file + " is a regular file (file:PATH writes into a file)";
    const std::string fifoReason = "Not a device: " + fifo + " is a named pipe";
    const std::string folderReason = std::string("Is a directory: ") + folder;
    const std::string memoryReason = "Not a printer: /dev/null is a memory device";
    const struct {
        std::string kind;
        std::string path;
        std::string reason;  // empty: opens, and the bytes reach the device
    } cases[] = {
        {"usb", file, fileReason},
        {"lpt", file, fileReason},
        {"com", file, fileReason},
        {"usb", fifo, fifoReason},
        {"lpt", fifo, fifoReason},
        {"com", fifo, fifoReason},
        {"usb", "/dev/null", memoryReason},
        {"lpt", "/dev/null", memoryReason},
        // A serial line refuses what is no terminal when its line settings are set.
        {"com", "/dev/null",
         "Inappropriate ioctl for device: cannot set the line settings of /dev/null"},
        {"usb", folder, folderReason},
        {"lpt", folder, folderReason},
        {"com", folder, folderReason},
        {"usb", pty, ""},
        {"lpt", pty, ""},
        {"com", pty, ""},
    };
    for (const auto& c : cases) {
        const std::string name = c.kind + ":" + c.path;
        SCOPED_TRACE(name);
        KVPrinterHandle* handle = Port_OpenByName(name.c_str(), 0);
        if (!c.reason.empty()) {
            EXPECT_EQ(Port_GetLastErrorText(), c.reason);
            EXPECT_EQ(handle, nullptr);
            if (handle != nullptr) Port_Close(handle);
            continue;
        }
        ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
        EXPECT_EQ(Port_Write(handle, reinterpret_cast<const unsigned char*>("\x1b@"), 2, 1000), 2);
        EXPECT_EQ(terminal.Receive(2), "\x1b@");
        // The three kinds share one terminal, so each must let go of it before the next case opens
        // it.
        Port_Close(handle);
    }
    // Refusing is not enough: the file must also come through the three attempts neither emptied
    // nor written to.
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "printer\n");
    std::filesystem::remove_all(folder);
}

TEST(DevicePorts, BluetoothIsNotAvailable) {
    char address[18] = "unchanged";
    EXPECT_EQ(Port_OpenBtSpp("00:11:22:33:44:55"), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Bluetooth is not available on this platform");
    EXPECT_EQ(Port_AcceptBtSpp(1000, address), nullptr);
    EXPECT_STREQ(address, "unchanged");
    EXPECT_EQ(Port_OpenBle("00:11:22:33:44:55"), nullptr);
    // No registry entry was used: all hundred are still free.
    std::vector<KVPrinterHandle*> handles;
    // All hundred are held open together, since closing each at once would let one free entry
    // serve them all. Handles left open by earlier tests in the same process would make this fail
    // too.
    for (int i = 0; i < 100; ++i) handles.push_back(Port_OpenMemory(1));
    for (KVPrinterHandle* handle : handles) EXPECT_NE(handle, nullptr);
    for (KVPrinterHandle* handle : handles) Port_Close(handle);
}

}  // namespace
