// The doctor as a person runs it: `corvanta --doctor` in its own process, against constructed
// device trees (KVSDK_ROOT), a pseudo-terminal another process holds, an HTTP server where a
// printer should be and the virtual printer over loopback. Run inside a private network.
#include <arpa/inet.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommandFields.h"
#include "CorvantaRun.h"
#include "FakeSysfs.h"
#include "LoopbackTcpPeer.h"
#include "PrivateCups.h"
#include "PseudoTerminal.h"
#include "ShellCommand.h"
#include "kvsdk.h"

// Runs the command-line tool in a process of its own and matches its printed output and exit
// status against conditions each test builds. The fixtures fill a throwaway tree under root_ and
// set environment variables, so their SetUp has to finish before the tool is run. The helper
// programs and shells spawned here get that same environment through environ. Exit status 0 means
// no problem was found, 1 that the doctor found one, 2 a wrong command line and 3 a run whose port
// did not open. Fixes the report prints are also given to a real shell, to show that odd names
// survive quoting.
extern char** environ;

namespace {

// A program started for the test and stopped at its end.
class ChildProgram {
  public:
    // The argument pointers refer to the strings in words, which is enough because the spawn is
    // over before the constructor returns. It does not wait for the program to be useful: callers
    // poll until the port listens or the terminal is held.
    explicit ChildProgram(const std::vector<std::string>& words, const std::string& input = {}) {
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The open is done in the child, so the descriptor is the child's own. With a terminal's
        // path as input, this is what makes the child its holder. An empty input leaves the child
        // with the test's own standard input.
        if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp returns an error number and may leave the pid unspecified on failure, so it
        // is put back to -1, which pid() shows and the destructor skips.
        if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Waiting after the signal reaps the child, so the port or terminal it held is released before
    // the test goes on.
    ~ChildProgram() {
        // kill with 0 would signal the test's own process group, and with -1 every process it may
        // signal, so only a real pid goes further.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// One blocking attempt over IPv4, closed again at once. True means that the kernel finished the
// handshake; the listening program need not have accepted the connection yet.
bool connects(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &peer.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
    ::close(fd);
    return connected;
}

// Tries at least once, then every 50 milliseconds, because a spawned server needs time to start.
// The deadline is looked at only after a failed attempt, so a server that is up late but answers
// still counts.
bool waitUntilListening(const char* address, int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!connects(address, port)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A port nothing listens on: the system's pick, given back at once.
int freePort() {
    // The address is value-initialised, so its port is 0 and bind lets the kernel choose a free
    // one. The socket neither listens nor connects, so nothing of it lingers after close.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    // getsockname writes the chosen port over the 0 in local; the number is in network byte order
    // until ntohs turns it.
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    ::close(fd);
    return ntohs(local.sin_port);
}

// The user id handed to RunDoctor for an unprivileged run. canBecomeNobody tries the same number,
// and the expected texts name the user nobody, so the three have to agree.
const int kNobody = 65534;

// Outside a real root (a user namespace maps only its own user) there is no other user.
bool canBecomeNobody() {
    // Tries the change of user for real. A missing setpriv and a refused change both give a status
    // other than 0, and the tests then skip what depends on it.
    return std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") == 0;
}

// Paths given to its helpers are those the doctor sees, such as /dev/usb/lp0; they are placed
// below root_. Code that calls the file system directly has to put root_ in front itself, or it
// would touch the real machine.
class DoctorTree : public FakeSysfs {
  protected:
    // The base class comes first because the lines after it need root_.
    void SetUp() override {
        FakeSysfs::SetUp();
        // An unprivileged user must be able to walk the tree.
        ::chmod(root_.c_str(), 0755);
        // A print server that is not there: the machine's own queues stay out of the reports.
        ::setenv("CUPS_SERVER", (root_ + "/no-print-server.sock").c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable is removed here; otherwise a
    // later test without this fixture would inherit a path into a tree that is gone.
    void TearDown() override {
        ::unsetenv("CUPS_SERVER");
        FakeSysfs::TearDown();
    }

    // A device node stand-in: a file owned by root with the group and mode given.
    void AddNode(const std::string& path, const char* groupName, mode_t mode) const {
        // Giving a file to root and to a chosen group needs privilege. The mode is set by chmod
        // after the file exists, so the umask has no say in it. A failed ASSERT leaves only this
        // helper, and the calling test goes on with its next line.
        WriteFile(path, "");
        const group* entry = ::getgrnam(groupName);
        // getgrnam gives null for a group the machine does not have, and entry is dereferenced on
        // the next line.
        ASSERT_NE(entry, nullptr) << "no group " << groupName;
        ASSERT_EQ(::chown((root_ + path).c_str(), 0, entry->gr_gid), 0);
        ASSERT_EQ(::chmod((root_ + path).c_str(), mode), 0);
    }

    // A USB serial adapter: /sys/class/tty/<name>/device links to its port, below the interface
    // of the USB device that carries the ids.
    void AddUsbSerial(const std::string& name, const std::string& usbDevice,
                      const std::string& vendorId, const std::string& productId) const {
        // For ttyUSB0 on 1-2 the ids lie in .../usb1/1-2, the port is
        // .../usb1/1-2/1-2:1.0/ttyUSB0, and /sys/class/tty/ttyUSB0/device links to that port. The
        // ids are therefore two levels above the link's target and are found only by walking
        // upwards.
        const std::string device = "/sys/devices/pci0000:00/usb1/" + usbDevice;
        WriteFile(device + "/idVendor", vendorId);
        WriteFile(device + "/idProduct", productId);
        const std::string port = device + "/" + usbDevice + ":1.0/" + name;
        MakeDirectory(port + "/tty/" + name);
        MakeDirectory("/sys/class/tty/" + name);
        // The target carries root_, so following the link stays in the test's tree instead of
        // leading into the real /sys.
        std::filesystem::create_directory_symlink(root_ + port,
                                                  root_ + "/sys/class/tty/" + name + "/device");
    }
};

// One node and what the report has to say when the user nobody is denied it.
struct DeniedCase {
    const char* name;
    std::string port;  // as --port names it
    std::string node;  // the node made, with the group and mode given
    const char* group;
    mode_t mode;
    // Each is searched for in the whole report.
    std::vector<std::string> expected;
    // Each is searched for only from the report's Port section on, since earlier sections may
    // rightly mention the other device.
    std::vector<std::string> absent;
    std::string link;  // a lasting name made for the node, which the port names instead
};

// The advice follows from group and mode. With 0660 and a device group, joining the group is
// enough. With 0600 the group has no rights, so a udev rule comes before joining. A node of the
// group root is moved to lp or dialout, and the user is not told to join root. The doctor runs as
// nobody because root would be let through whatever the mode.
TEST_F(DoctorTree, ANodeTheUserMayNotOpenNamesTheGroupThatOwnsItAndHowToJoinIt) {
    if (!canBecomeNobody()) GTEST_SKIP() << "cannot become an unprivileged user here";
    AddUsbPrinter("lp0", "1-1", "04b8", "0202");
    AddUsbSerial("ttyUSB0", "1-2", "0403", "6001");
    const std::string joinLp = "fix: sudo usermod -aG lp \"$USER\"  # then log out and in again";
    const std::string joinDialout =
        "fix: sudo usermod -aG dialout \"$USER\"  # then log out and in again";
    // The printer and the serial adapter are both attached in every case, so a serial port that
    // gets lp advice, or a rule with the printer's ids, shows up as a mix-up between the two.
    const DeniedCase cases[] = {
        {"a USB printer its group may use",
         "usb:/dev/usb/lp0",
         "/dev/usb/lp0",
         "lp",
         0660,
         {"The group lp may use /dev/usb/lp0; user nobody is not in it.", joinLp},
         {}},
        {"a USB printer only its owner may use",
         "usb:/dev/usb/lp0",
         "/dev/usb/lp0",
         "lp",
         0600,
         {"group lp has no read and write permission",
          "ATTRS{idVendor}==\"04b8\", ATTRS{idProduct}==\"0202\", GROUP=\"lp\", MODE=\"0660\"",
          "sudo tee /etc/udev/rules.d/60-printer-04b8-0202.rules", joinLp},
         {}},
        {"a USB printer of the group root",
         "usb:/dev/usb/lp0",
         "/dev/usb/lp0",
         "root",
         0660,
         {"it belongs to the group root",
          "ATTRS{idVendor}==\"04b8\", ATTRS{idProduct}==\"0202\", GROUP=\"lp\", MODE=\"0660\"",
          joinLp},
         {"-aG root"}},
        {"a serial adapter its group may use",
         "com:/dev/ttyUSB0",
         "/dev/ttyUSB0",
         "dialout",
         0660,
         {"The group dialout may use /dev/ttyUSB0; user nobody is not in it.", joinDialout},
         {" lp "}},
        {"a serial adapter only its owner may use",
         "com:/dev/ttyUSB0",
         "/dev/ttyUSB0",
         "dialout",
         0600,
         {"group dialout has no read and write permission",
          "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
          "GROUP=\"dialout\", MODE=\"0660\"",
          joinDialout},
         {" lp ", "\"lp\""}},
        {"a serial adapter of the group root by its lasting name",
         "com:/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
         "/dev/ttyUSB0",
         "root",
         0600,
         {"may read and write /dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
          "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
          "GROUP=\"dialout\", MODE=\"0660\"",
          joinDialout},
         {" lp ", "\"lp\"", "-aG root"},
         "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"a built-in serial port of the group root",
         "com:/dev/ttyS0",
         "/dev/ttyS0",
         "root",
         0660,
         {"fix: sudo chgrp dialout -- /dev/ttyS0 && sudo chmod 0660 -- /dev/ttyS0", joinDialout},
         {"-aG root", " lp "}},
        {"a parallel port its group may use",
         "lpt:/dev/lp0",
         "/dev/lp0",
         "lp",
         0660,
         {"The group lp may use /dev/lp0; user nobody is not in it.", joinLp},
         {"dialout"}},
    };
    for (const DeniedCase& denied : cases) {
        SCOPED_TRACE(denied.name);
        // Only /dev is made anew for each case. The USB devices under /sys were added once before
        // the loop and have to stay, since the rules take their ids from there.
        std::filesystem::remove_all(root_ + "/dev");
        AddNode(denied.node, denied.group, denied.mode);
        if (!denied.link.empty()) {
            // The link's folder has to exist first. The link stands in for a lasting name: the
            // port is given by it, while group and mode are those of the node behind it.
            MakeDirectory(std::filesystem::path(denied.link).parent_path().string());
            std::filesystem::create_symlink(root_ + denied.node, root_ + denied.link);
        }
        const CorvantaRun run = RunDoctor({"--port", denied.port}, kNobody);
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& text : denied.expected)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        // Cuts the report at its Port heading, so that the texts that must be absent are not found
        // in the sections before it. The heading has to be there: substr throws when find gives
        // npos.
        const std::string port = run.output.substr(run.output.find("\nPort\n"));
        for (const std::string& text : denied.absent)
            EXPECT_EQ(port.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

// The interface has class 07, the USB printer class, but no usbmisc entry, so no node belongs to
// it. The only difference between the two runs is /sys/module/usblp: without it the fix is to load
// the driver, with it the fix is to bind the interface.
TEST_F(DoctorTree, AUsbPrinterWithoutANodeNamesUsblp) {
    WriteFile("/sys/bus/usb/devices/1-1/idVendor", "04b8");
    WriteFile("/sys/bus/usb/devices/1-1/idProduct", "0e15");
    WriteFile("/sys/bus/usb/devices/1-1/product", "TM-T20");
    WriteFile("/sys/bus/usb/devices/1-1:1.0/bInterfaceClass", "07");
    const CorvantaRun unloaded = RunDoctor({});
    EXPECT_EQ(unloaded.status, 1);
    EXPECT_NE(unloaded.output.find("USB printer 04b8:0e15 (TM-T20) at 1-1:1.0 has no device node: "
                                   "the usblp driver is not loaded."),
              std::string::npos)
        << unloaded.output;
    EXPECT_NE(unloaded.output.find("fix: sudo modprobe usblp"), std::string::npos);

    // The presence of this folder is what tells the doctor that the driver is loaded; nothing is
    // put inside it.
    MakeDirectory("/sys/module/usblp");
    const CorvantaRun unbound = RunDoctor({});
    EXPECT_NE(unbound.output.find("usblp is loaded but not bound to it."), std::string::npos)
        << unbound.output;
    EXPECT_NE(unbound.output.find("printf %s 1-1:1.0 | sudo tee /sys/bus/usb/drivers/usblp/bind"),
              std::string::npos);
}

// The USB interfaces sysfs shows (name and class), and what the report says of a printer node
// that does not exist.
struct MissingNodeCase {
    const char* name;
    // Interface name and the content of its bInterfaceClass file, such as 1-2:1.0 and 07.
    std::vector<std::pair<std::string, std::string>> interfaces;
    std::vector<std::string> expected;
    std::vector<std::string> absent;
};

// The port asked for is missing in each case; what changes is only what is attached. Loading usblp
// is worth suggesting only when an interface of class 07 could use it.
TEST_F(DoctorTree, UsblpIsSuggestedOnlyWithAUsbPrinterAttached) {
    // In the last case the keyboard comes before the printer, so a search that judged by the first
    // interface alone would fail it.
    const MissingNodeCase cases[] = {
        {"nothing attached",
         {},
         {"No such file or directory", "No USB printer is attached"},
         {"modprobe"}},
        {"a keyboard alone", {{"1-1:1.0", "03"}}, {"No USB printer is attached"}, {"modprobe"}},
        {"a printer", {{"1-1:1.0", "03"}, {"1-2:1.0", "07"}}, {"fix: sudo modprobe usblp"}, {}},
    };
    for (const MissingNodeCase& missing : cases) {
        SCOPED_TRACE(missing.name);
        // Removes the interfaces of the case before; a printer left over would turn the other
        // cases' answers around.
        std::filesystem::remove_all(root_ + "/sys");
        for (const auto& [interface, interfaceClass] : missing.interfaces) {
            // The device's name is the part before the colon: 1-2:1.0 belongs to 1-2, where the
            // ids are kept.
            const std::string device = interface.substr(0, interface.find(':'));
            WriteFile("/sys/bus/usb/devices/" + device + "/idVendor", "04b8");
            WriteFile("/sys/bus/usb/devices/" + device + "/idProduct", "0e15");
            WriteFile("/sys/bus/usb/devices/" + interface + "/bInterfaceClass", interfaceClass);
        }
        // No case makes lp9, so the node is missing whatever is attached.
        const CorvantaRun run = RunDoctor({"--port", "usb:/dev/usb/lp9"});
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& text : missing.expected)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        for (const std::string& text : missing.absent)
            EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

// A program that holds a terminal: `sleep`, or the same program installed as a print service's
// backend would be (the backend's name, in a cups/backend folder).
struct HolderCase {
    const char* name;
    // Either a name looked up in PATH or a full path, as posix_spawnp takes both.
    std::string program;
    std::string named;  // before the holder's pid
    std::string after;  // after it
};

// The doctor has to find the holder through the real /proc. The same sleeping program is used
// twice, so only its name and folder can make the doctor call the second one a CUPS backend.
TEST_F(DoctorTree, APseudoTerminalHeldByAnotherProcessNamesIt) {
    ::unsetenv("KVSDK_ROOT");  // the real /dev/pts and /proc
    // KVSDK_ROOT no longer applies, but root_ still serves as a place for this file, which goes
    // with the tree.
    const std::string backend = root_ + "/cups/backend/usb";
    std::filesystem::create_directories(root_ + "/cups/backend");
    // copy_file carries the permissions over too, so the copy can be executed. Run under this
    // name, the process is called usb, which the second case expects after the pid.
    std::filesystem::copy_file("/bin/sleep", backend);
    const HolderCase cases[] = {
        {"a program", "sleep", "is held by process ", " (sleep"},
        {"a CUPS backend", backend, "is held by a CUPS backend, process ", " (usb"},
    };
    for (const HolderCase& holding : cases) {
        SCOPED_TRACE(holding.name);
        // Declared before the holder and so destroyed after it: the child is stopped while the
        // terminal still exists.
        PseudoTerminal terminal;
        ASSERT_FALSE(terminal.SlavePath().empty());
        const ChildProgram holder({holding.program, "300"}, terminal.SlavePath());
        ASSERT_GT(holder.pid(), 0);
        // Built with the child's own pid, for example "is held by process 1234 (sleep", so that no
        // other process that has the terminal open can satisfy the search.
        const std::string named = holding.named + std::to_string(holder.pid()) + holding.after;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        CorvantaRun run;
        // The body runs at least once, and run keeps the last report, so the checks below have one
        // to look at even when the deadline passes.
        do {  // until the child has opened the terminal and become the program
            run = RunDoctor({"--port", "com:" + terminal.SlavePath()});
        } while (run.output.find(named) == std::string::npos &&
                 std::chrono::steady_clock::now() < deadline);
        EXPECT_NE(run.output.find(named), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("This user can open " + terminal.SlavePath()), std::string::npos);
        // The terminal can be opened by this user and still counts as a problem, because somebody
        // else holds it.
        EXPECT_EQ(run.status, 1);
    }
}

// A connection alone does not prove a printer. The server accepts it and answers the status
// request in HTTP, and the doctor has to tell from that answer that the port is not a raw one.
TEST_F(DoctorTree, AnHttpServerWhereThePrinterShouldBeIsNotARawPort) {
    const int port = freePort();
    const ChildProgram server(
        {"python3", "-m", "http.server", "--bind", "127.0.0.1", std::to_string(port)});
    // Without this wait the doctor could come before the server listens, and the report would
    // speak of a refused port instead.
    ASSERT_TRUE(waitUntilListening("127.0.0.1", port));
    const CorvantaRun run = RunDoctor({"--port", "tcp:127.0.0.1:" + std::to_string(port)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Port " + std::to_string(port) + " connects."), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("answers in HTTP: a web or IPP server listens there, not a raw "
                              "printer port"),
              std::string::npos)
        << run.output;
}

// Two ports of one address are involved: the one asked for refuses, and 631 answers. The refusal
// has to be reported as it is, and the answering port is then used for the advice to print through
// a CUPS queue.
TEST_F(DoctorTree, ARefusedPortBesideAnIppServerPointsToRawPrinting) {
    // An address of its own, so that the IPP port is this test's to take.
    const ChildProgram server({"python3", "-m", "http.server", "--bind", "127.0.0.7", "631"});
    ASSERT_TRUE(waitUntilListening("127.0.0.7", 631));
    const std::string refused = std::to_string(freePort());
    const CorvantaRun run = RunDoctor({"--port", "tcp:127.0.0.7:" + refused});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.output.find("The port does not connect: Connection refused: 127.0.0.7:" + refused),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("127.0.0.7 answers on port 631, the IPP port: it takes print jobs, "
                              "not raw bytes. Raw printing needs port 9100, or a CUPS queue"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(
                  "fix: sudo lpadmin -p receipt -E -v ipp://127.0.0.7:631/printers/QUEUE -m raw"),
              std::string::npos);
}

// A listening port that never accepts: its queue of finished handshakes is full (the test's own
// connections fill it) and nothing takes them, so the kernel drops every further one.
class FullListener {
  public:
    // Opens connections until one does not complete. A backlog of 0 still lets the kernel queue a
    // connection, so the loop finds out by trying when the queue is full. It gives up after 16
    // attempts and leaves full_ false.
    FullListener() : listener_(/*backlog=*/0) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            // Non-blocking, so that connect returns at once and the wait is left to poll with its
            // limit of one second.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in peer = LoopbackAddress(listener_.Port());
            ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
            clients_.push_back(fd);
            // A socket becomes writable when its connect finishes, so POLLOUT tells a completed
            // handshake from one that is still waiting.
            pollfd connected{fd, POLLOUT, 0};
            // poll gives 0 when the second passed with nothing happening. This last client is kept
            // too, though its connection was not made.
            if (::poll(&connected, 1, 1000) == 0) {  // this one waits: the queue is full
                full_ = true;
                return;
            }
        }
    }
    // The clients are closed before the members are destroyed, so the listener outlives them.
    ~FullListener() {
        for (const int fd : clients_) ::close(fd);
    }
    // To be asserted before use: a constructor cannot return a failure, and a listener that is not
    // full would let the doctor connect.
    bool Full() const { return full_; }
    int Port() const { return listener_.Port(); }

  private:
    LoopbackTcpPeer listener_;
    // Held open for the object's lifetime, so that the connections that fill the queue stay in it.
    std::vector<int> clients_;
    bool full_ = false;
};

// The time-out is stated even though a refusal comes at once. The fixes cover a wrong port and a
// wrong address, as a refusal does not show which of them it is.
TEST_F(DoctorTree, ARefusedPortGetsFixesAndItsTimeOut) {
    const std::string refused = std::to_string(freePort());
    const CorvantaRun run = RunDoctor({"--port", "tcp:127.0.0.1:" + refused});
    EXPECT_EQ(run.status, 1) << run.output;
    const std::vector<std::string> expected = {
        "[info] The checks of port " + refused + " have 3 seconds in all.",
        "[problem] The port does not connect: Connection refused: 127.0.0.1:" + refused,
        "fix: corvanta --doctor --port tcp:127.0.0.1:9100  # the raw port most printers use",
        "fix: ip route get 127.0.0.1  # the way from this machine to the printer",
        "its self-test page",
        "the router's lease table",
    };
    for (const std::string& text : expected)
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    // An address is not a name: nothing was looked up, so nothing is said to resolve.
    EXPECT_EQ(run.output.find("resolves"), std::string::npos) << run.output;
}

// A name no one knows gets what to try: the same lookup by hand, and where the address is found.
TEST_F(DoctorTree, ANameThatDoesNotResolveGetsFixes) {
    // The top-level name invalid is reserved, so no name server can come to know this printer.
    const CorvantaRun run = RunDoctor({"--port", "tcp:no-such-printer.invalid:9100"});
    EXPECT_EQ(run.status, 1) << run.output;
    const std::vector<std::string> expected = {
        "[problem] The name no-such-printer.invalid does not resolve to an IPv4 address.",
        "fix: getent hosts no-such-printer.invalid",
        "its self-test page",
    };
    for (const std::string& text : expected)
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

struct SilentCase {
    const char* name;
    std::vector<std::string> arguments;  // besides --port
    std::string timeout;                 // as the report states it
};

// A port that accepts and never answers, and one that never accepts, each end the checks within
// the time-out the report states, with the same fixes as a refused port.
TEST_F(DoctorTree, ASilentPortEndsWithinItsStatedTimeOut) {
    // The given time-out has a fraction, so a report that rounded it to whole seconds would not
    // match the expected text.
    const SilentCase cases[] = {
        {"the default time-out", {}, "3 seconds"},
        {"a time-out given", {"--timeout", "1.5"}, "1.5 seconds"},
    };
    for (const SilentCase& silent : cases) {
        SCOPED_TRACE(silent.name);
        // Its connections complete in the kernel, but no answer follows, so the doctor gets as far
        // as the status request. The full listener stops it one step earlier, at the connect,
        // hence the two different findings.
        LoopbackTcpPeer mute;
        FullListener full;
        ASSERT_TRUE(full.Full());
        const std::pair<int, std::string> ports[] = {
            {mute.Port(), "Nothing answered a status request on port " +
                              std::to_string(mute.Port()) + " within the time-out of " +
                              silent.timeout},
            {full.Port(),
             "The port does not connect: Timed out: 127.0.0.1:" + std::to_string(full.Port()) +
                 " (nothing accepted the connection "
                 "within the time-out of " +
                 silent.timeout},
        };
        for (const auto& [port, finding] : ports) {
            // The port is given by name here. The suggested doctor command therefore repeats
            // localhost, while the timed-out connect and the route command show the address it
            // resolved to.
            std::vector<std::string> arguments{"--port", "tcp:localhost:" + std::to_string(port)};
            arguments.insert(arguments.end(), silent.arguments.begin(), silent.arguments.end());
            const CorvantaRun run = RunDoctor(arguments);
            // Tells a doctor that ended by itself from one that had to be stopped.
            EXPECT_FALSE(run.timedOut()) << run.output;
            EXPECT_EQ(run.status, 1) << run.output;
            for (const std::string& text :
                 {finding, "have " + silent.timeout + " in all.",
                  std::string("fix: corvanta --doctor --port tcp:localhost:9100"),
                  std::string("fix: ip route get 127.0.0.1")})
                EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        }
    }
}

// The virtual printer on a port of its own, in the conditions given ("--paper-out" ...).
class VirtualPrinterPort : public DoctorTree {
  protected:
    // Returns only once the printer listens, so a test may ask it right away. May be called again
    // for other conditions, as the status test does for each case.
    void startPrinter(const std::vector<std::string>& conditions) {
        // A new number each time, because the printer of the call before may still be running on
        // its own port.
        port_ = freePort();
        std::vector<std::string> command{KV_VIRTUAL_PRINTER_PROGRAM, "--headless", "--no-discovery",
                                         "--port", std::to_string(port_)};
        command.insert(command.end(), conditions.begin(), conditions.end());
        // The new program is started before the assignment destroys the old one, so for a moment
        // both run. This works because they do not share a port.
        printer_ = std::make_unique<ChildProgram>(command);
        ASSERT_TRUE(waitUntilListening("127.0.0.1", port_));
    }
    std::string portText() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

    int port_ = 0;
    std::unique_ptr<ChildProgram> printer_;
};

struct StatusCase {
    const char* name;
    std::vector<std::string> conditions;
    // Expected of both programs, the doctor and the status query.
    int exitStatus;
    std::vector<std::string> expected;
};

// The doctor's verdict on the status is the one a run of the status query gives: both read the
// condition the status bytes report, and the doctor writes the status as the run does.
TEST_F(VirtualPrinterPort, APrinterIsJudgedByItsStatusAsARunJudgesIt) {
    // The verdict follows the status bytes. Against the healthy 16 12 12 12, the printer without
    // paper has 1E as its first byte and is called off-line. The one failing its jobs keeps 16
    // there and differs in the second byte, 52 for 12, so it is said to be unable to print.
    const StatusCase cases[] = {
        {"healthy",
         {},
         0,
         {"[ok] The printer answers a status request: Query Success 16 12 12 12, Paper not takeout",
          "No problems found."}},
        {"paper out",
         {"--paper-out"},
         1,
         {"[problem] The printer answers a status request, but is off-line: Query Success 1E 32 "
          "12 7E, Printer offline, No paper, Paper near end"}},
        {"cover open",
         {"--cover-open"},
         1,
         {"[problem] The printer answers a status request, but is off-line:", "Cover up"}},
        {"off line",
         {"--offline"},
         1,
         {"[problem] The printer answers a status request, but is off-line:", "Printer offline"}},
        {"failing its jobs",
         {"--fail-jobs"},
         1,
         {"[problem] The printer answers a status request, but cannot print: Query Success 16 52 "
          "12 12, Error occured"}},
    };
    for (const StatusCase& status : cases) {
        SCOPED_TRACE(status.name);
        startPrinter(status.conditions);
        const CorvantaRun run = RunDoctor({"--port", portText()});
        EXPECT_EQ(run.status, status.exitStatus) << run.output;
        for (const std::string& text : status.expected)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        // Asks the same printer again, in the same conditions, so a difference in exit status can
        // only come from the two programs judging differently.
        const CorvantaRun query =
            RunCorvanta({"--port", portText(), "--run", "Query/QueryPrinterStatus"});
        EXPECT_EQ(query.status, status.exitStatus) << query.output;
    }
}

TEST_F(VirtualPrinterPort, TheJsonFormParses) {
    startPrinter({});
    const CorvantaRun run = RunDoctor({"--port", portText(), "--format", "json"});
    EXPECT_EQ(run.status, 0);
    cJSON* report = cJSON_Parse(run.output.c_str());
    // cJSON_Parse gives null for text that is not JSON. Leaving the test here keeps null out of
    // the lookups below, and there is nothing to free yet.
    ASSERT_NE(report, nullptr) << run.output;
    EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItem(report, "port")), portText().c_str());
    EXPECT_EQ(cJSON_GetNumberValue(cJSON_GetObjectItem(report, "problems")), 0);
    bool answered = false;
    const cJSON* finding = nullptr;
    cJSON_ArrayForEach(finding, cJSON_GetObjectItem(report, "findings")) {
        const std::string text = cJSON_GetStringValue(cJSON_GetObjectItem(finding, "text"));
        const std::string verdict = cJSON_GetStringValue(cJSON_GetObjectItem(finding, "verdict"));
        // Both have to hold for one and the same finding; it does not matter where in the list
        // that finding stands.
        answered |= verdict == "ok" && text.find("answers a status request") != std::string::npos;
    }
    EXPECT_TRUE(answered) << run.output;
    // Frees the whole tree, including what finding pointed into; the strings compared above were
    // copied.
    cJSON_Delete(report);
}

// The private print service's raw queue "q", beside a queue with a driver, which may filter.
class DoctorQueues : public PrivateCups {};

// The least a driver's description needs for the print service to take it.
const char kDriverDescription[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RECEIPT.PPD"
*Manufacturer: "Test"
*Product: "(Receipt)"
*ModelName: "Test Receipt"
*ShortNickName: "Test Receipt"
*NickName: "Test Receipt Driver"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*cupsFilter: "application/vnd.cups-raster 0 -"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Roll
*PageSize Roll: ""
*CloseUI: *PageSize
*DefaultImageableArea: Roll
*ImageableArea Roll: "0 0 204 720"
*DefaultPaperDimension: Roll
*PaperDimension Roll: "204 720"
)ppd";

// The doctor is asked about q alone, yet its report covers d as well. A queue with a driver counts
// as a problem, and the fix is a second queue, d-raw, on the same device.
TEST_F(DoctorQueues, QueuesShowTheirDeviceAndWhetherTheyPassRawBytes) {
    char path[] = "/tmp/doctor-driver-XXXXXX";
    // mkstemp replaces the Xs in path with a name not yet taken and creates the file, so path has
    // to be a writable array.
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::write(fd, kDriverDescription, sizeof kDriverDescription - 1);
    ::close(fd);
    // lpadmin takes the description in during this call, so the file can go right after it. It is
    // removed before the check, so that a failure leaves nothing in /tmp.
    const int added = Run({"lpadmin", "-p", "d", "-E", "-v", "capture:/nowhere", "-P", path});
    ::unlink(path);
    ASSERT_EQ(added, 0) << Log();
    const CorvantaRun run = RunDoctor({"--port", "prn:q"});
    EXPECT_NE(run.output.find("[ok] The print server has the queue q."), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[ok] Queue q on capture:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("passes raw bytes."), std::string::npos);
    EXPECT_NE(
        run.output.find("[problem] Queue d on capture:/nowhere has a driver (Test Receipt Driver)"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("fix: sudo lpadmin -p d-raw -E -v capture:/nowhere -m raw"),
              std::string::npos);

    // This time a print server does answer and simply lacks the queue, unlike the test in which no
    // server answers and a missing queue must not be claimed.
    const CorvantaRun missing = RunDoctor({"--port", "prn:absent"});
    EXPECT_NE(missing.output.find("[problem] The print server has no queue absent."),
              std::string::npos)
        << missing.output;
}

struct UsageCase {
    std::vector<std::string> arguments;
    std::string message;
};

// These lines are refused with status 2, apart from the 1 that stands for a problem found. The
// options that belong to the doctor are also tried without --doctor, which is why the test uses
// RunCorvanta. A time-out of 0 is just outside the range the message states.
TEST(Doctor, AWrongCommandLineIsAUsageError) {
    const UsageCase cases[] = {
        {{"--doctor", "--format", "xml"}, "corvanta: --format takes text or json, not \"xml\""},
        {{"--format", "json"}, "corvanta: --format needs --doctor"},
        {{"--doctor", "--port", "serial:/dev/ttyS0"}, "names no port kind"},
        {{"--doctor", "--timeout", "0"},
         "corvanta: --timeout takes a number of seconds above 0 and at most 3600, not \"0\""},
        {{"--timeout", "3"}, "corvanta: --timeout needs --doctor"},
    };
    for (const UsageCase& usage : cases) {
        const CorvantaRun run = RunCorvanta(usage.arguments);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(usage.message), std::string::npos) << run.output;
    }
}

// What a POSIX shell printed for `script`, run in a directory of its own, and whether anything
// made a file there.
struct ShellRun {
    std::string output;
    // Starts as true so that a run that could not be set up fails the tests, which expect that no
    // file was made.
    bool madeFiles = true;
};

// The shell starts in a new, empty directory, so a command that slipped out of its quotes, such as
// id>X, leaves a file X there. Only standard output is captured.
ShellRun runShell(const std::string& script) {
    ShellRun run;
    char directory[] = "/tmp/doctor-shell-XXXXXX";
    if (::mkdtemp(directory) == nullptr) return run;
    int out[2];
    // Close-on-exec keeps both original descriptors out of the shell. The copy made as descriptor
    // 1 does not inherit the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Changes the directory in the child alone; the test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, directory);
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawnp(&pid, "sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char chunk[4096];
    ssize_t count = 0;
    // The read ends when no writer is left, which is why the parent's copy of the write end was
    // closed before. Reading comes before the wait, since a shell with more output than the pipe
    // holds would otherwise block while the test waits for it.
    while ((count = ::read(out[0], chunk, sizeof chunk)) > 0)
        run.output.append(chunk, static_cast<size_t>(count));
    ::close(out[0]);
    // Without a child there is no pid to wait for; the read loop has then ended at once with
    // nothing.
    if (spawned == 0) ::waitpid(pid, nullptr, 0);
    // Looked at only after the shell has ended, and before the directory is removed.
    run.madeFiles = !std::filesystem::is_empty(directory);
    std::filesystem::remove_all(directory);
    return run;
}

// Whether a text reaches a terminal as it is: no control byte but line ends, no C1 character,
// nothing that is not UTF-8.
bool showsAsItIs(const std::string& text) {
    // Goes line by line, so that line breaks are allowed while any other byte VisibleText would
    // escape makes the line differ. For "ab\ncd" the lines are 0 to 2 and 3 to 5; at the last one
    // find gives npos, which min turns into the text's size.
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (CommandFields::VisibleText(line) != line) return false;
        start = end + 1;
    }
    return true;
}

// Names a hostile machine can give: each one a command if pasted unquoted, or bytes a terminal
// acts on.
const std::vector<std::string> kHostileNames = {
    "$(id>X)",
    "`id>X`",
    "x;id>X",
    "x\nid>X",
    "two words",
    "it's \"quoted\"",
    "-rf",
    "\x1b]0;title\x07",
    "\x1b[2J\x07lp",
    "lp\xff\xfe",
    "\xc2\x9b"
    "31m",
    "x\r\t|&<>*?~#!{}[]\\%",
};

// The proof is a round trip: the word is pasted into a script without further care, as a person
// would do it, and the shell has to print the very bytes of the name. The word itself must also be
// harmless to show on a terminal and fit on one line, since a fix is one line.
TEST(ShellWord, AHostileNameComesBackFromTheShellUnchangedAndRunsNothing) {
    for (const std::string& name : kHostileNames) {
        SCOPED_TRACE(CommandFields::VisibleText(name));
        const std::optional<std::string> word = shellWord(name);
        // Each name in the list can be written as a word. The check has to stop the test, as word
        // is dereferenced from here on.
        ASSERT_TRUE(word.has_value());
        EXPECT_TRUE(showsAsItIs(*word)) << CommandFields::VisibleText(*word);
        EXPECT_EQ(word->find('\n'), std::string::npos);
        // printf %s prints its argument without a line break of its own, so the output can be
        // compared byte for byte. The name comes after the format, so even -rf is taken as text.
        const ShellRun run = runShell("printf %s " + *word);
        EXPECT_EQ(run.output, name) << *word;
        EXPECT_FALSE(run.madeFiles) << *word;
    }
}

struct WordCase {
    std::string text;
    // Holds no value where the text cannot be given to a shell as one word.
    std::optional<std::string> word;
};

// A single quote cannot stand inside single quotes, so it's becomes 'it', an escaped quote and
// 's'. A control byte is written in octal through printf, so that the word shows only plain
// characters. The zero byte is refused because a shell argument ends at it; its case gives the
// length 3, as the text would otherwise stop after a.
TEST(ShellWord, PlainWordsStayAsTheyAreAndOthersAreSingleQuoted) {
    const WordCase cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"1-1:1.0", "1-1:1.0"},
        {"capture:/nowhere", "capture:/nowhere"},
        {"", "''"},
        {"$(id>X)", "'$(id>X)'"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"Caf\xc3\xa9 \xe2\x84\x96", "'Caf\xc3\xa9 \xe2\x84\x96'"},
        {"lp\x07", "'lp'\"$(printf '\\007')\""},
        {"\x1b"
         "a\n",
         std::nullopt},  // printf's output loses the line break at its end
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const WordCase& quoting : cases) {
        SCOPED_TRACE(CommandFields::VisibleText(quoting.text));
        EXPECT_EQ(shellWord(quoting.text), quoting.word);
    }
    // word quotes what it is given, so "-9 1" arrives as one argument, while own adds the
    // program's own text unchanged.
    EXPECT_EQ(ShellCommand("kill ").word("-9 1").own("  # a comment").text(),
              "kill '-9 1'  # a comment");
    // One word that cannot be written empties the whole command, and text added after it does not
    // bring it back. Half a command is thus not offered for pasting.
    EXPECT_EQ(ShellCommand("kill ").word("1\n").own(" && echo").text(), "");
}

// A tree whose USB printer interface, of the name given, is not bound although usblp is loaded.
class UnboundInterface : public DoctorTree {
  protected:
    // The interface is left unbound by having no usbmisc entry. The devices are cleared first, so
    // that a test looping over names has one interface at a time.
    void addUnboundInterface(const std::string& name) const {
        std::filesystem::remove_all(root_ + "/sys/bus/usb/devices");
        // Cuts at the first colon, so a name such as 1-1:1.0$(id>X) still belongs to the device
        // 1-1, whatever its suffix holds.
        const std::string device = "/sys/bus/usb/devices/" + name.substr(0, name.find(':'));
        WriteFile(device + "/idVendor", "04b8");
        WriteFile(device + "/idProduct", "0e15");
        // A product name with terminal control bytes and a byte that is not UTF-8. The report has
        // to show it escaped, as (TM\x1B[2J\x07\xFF).
        WriteFile(device + "/product", "TM\x1b[2J\x07\xff");
        WriteFile("/sys/bus/usb/devices/" + name + "/bInterfaceClass", "07");
        MakeDirectory("/sys/module/usblp");
    }
};

// The command of the fix that binds the interface, up to its pipe.
std::string bindCommand(const std::string& output) {
    // From "fix: printf %s 1-1:1.0 | sudo tee ..." it returns "printf %s 1-1:1.0". Leaving out the
    // pipe lets a test run the command without sudo and without writing to the real /sys.
    const std::string pipe = " | sudo tee /sys/bus/usb/drivers/usblp/bind";
    const size_t end = output.find(pipe);
    if (end == std::string::npos) return {};
    // Searching backwards from the pipe finds the start of this fix, not of an earlier one in the
    // report. The 5 below is the length of "fix: ".
    const size_t start = output.rfind("fix: ", end);
    return start == std::string::npos ? std::string() : output.substr(start + 5, end - start - 5);
}

TEST_F(UnboundInterface, AnInterfaceNameInAFixComesBackFromTheShellUnchanged) {
    for (const std::string& suffix : kHostileNames) {
        const std::string name = "1-1:1.0" + suffix;
        // A slash would split the name into two folders. No name in the list has one at present.
        if (name.find('/') != std::string::npos) continue;
        SCOPED_TRACE(CommandFields::VisibleText(name));
        addUnboundInterface(name);
        const CorvantaRun run = RunDoctor({});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(showsAsItIs(run.output)) << CommandFields::VisibleText(run.output);
        EXPECT_NE(run.output.find("(TM\\x1B[2J\\x07\\xFF)"), std::string::npos) << run.output;
        const std::string command = bindCommand(run.output);
        // Compares the first 10 characters, the length of "printf %s ". An empty result from
        // bindCommand fails here, so only a command of the known form is given to the shell.
        ASSERT_EQ(command.compare(0, 10, "printf %s "), 0) << run.output;
        const ShellRun shell = runShell(command);
        EXPECT_EQ(shell.output, name) << command;
        EXPECT_FALSE(shell.madeFiles) << command;
    }
}

// A JSON text has to be UTF-8, yet this interface name ends in a byte that is not. The report must
// remain valid, and its fix must still lead back to the exact bytes.
TEST_F(UnboundInterface, TheJsonFormIsUtf8WhateverTheMachineNames) {
    addUnboundInterface("1-1:1.0\x1b]0;title\x07\xff");
    const CorvantaRun run = RunDoctor({"--format", "json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(CommandFields::IsUtf8(run.output)) << CommandFields::VisibleText(run.output);
    cJSON* report = cJSON_Parse(run.output.c_str());
    ASSERT_NE(report, nullptr) << run.output;
    std::string fixes;
    const cJSON* finding = nullptr;
    cJSON_ArrayForEach(finding, cJSON_GetObjectItem(report, "findings")) {
        const cJSON* fix = nullptr;
        cJSON_ArrayForEach(fix, cJSON_GetObjectItem(finding, "fixes")) {
            // Puts the fixes into the form of the text report, so that bindCommand can pick the
            // right one from them.
            fixes += std::string("fix: ") + cJSON_GetStringValue(fix) + "\n";
        }
    }
    cJSON_Delete(report);
    const ShellRun shell = runShell(bindCommand(fixes));
    EXPECT_EQ(shell.output, "1-1:1.0\x1b]0;title\x07\xff") << fixes;
}

// A printer node nobody may open, whose ids and name sysfs and /dev give.
struct RuleCase {
    const char* name;
    std::string node;
    // Empty when no USB device is to be made for the node.
    std::string vendorId;
    std::string fix;
};

// The ids come from the machine and would be written into a rules file by sudo, so an id with
// quotes or with a fifth digit gives no rule at all. The fix then falls back to chgrp and chmod on
// the node, with its name quoted, which lasts until the next boot.
TEST_F(DoctorTree, OnlyRealUsbIdsGoIntoAUdevRule) {
    if (!canBecomeNobody()) GTEST_SKIP() << "cannot become an unprivileged user here";
    const RuleCase cases[] = {
        {"a vendor id that ends the rule's quotes", "/dev/usb/lp0", "04b8\"' ; id>X; echo '",
         "fix: sudo chgrp lp -- /dev/usb/lp0 && sudo chmod 0660 -- /dev/usb/lp0  # until the next "
         "boot"},
        {"a vendor id too long", "/dev/usb/lp0", "04b8a", "fix: sudo chgrp lp -- /dev/usb/lp0 &&"},
        {"a node with a command in its name", "/dev/usb/lp0$(id>X)", "",
         "fix: sudo chgrp lp -- '/dev/usb/lp0$(id>X)' && sudo chmod 0660 -- '/dev/usb/lp0$(id>X)'"},
        {"a node with spaces", "/dev/usb/lp0 /etc/shadow", "",
         "fix: sudo chgrp lp -- '/dev/usb/lp0 /etc/shadow' && sudo chmod 0660 -- '/dev/usb/lp0 "
         "/etc/shadow'"},
    };
    for (const RuleCase& rule : cases) {
        SCOPED_TRACE(rule.name);
        std::filesystem::remove_all(root_ + "/sys");
        std::filesystem::remove_all(root_ + "/dev");
        if (!rule.vendorId.empty()) AddUsbPrinter("lp0", "1-1", rule.vendorId, "0202");
        // Mode 0600 denies the group lp as well, so joining the group cannot be the whole advice
        // and the doctor has to choose between a rule and a change to the node.
        AddNode(rule.node, "lp", 0600);
        const CorvantaRun run = RunDoctor({"--port", "usb:" + rule.node}, kNobody);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(rule.fix), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("rules.d"), std::string::npos) << run.output;
    }
}

// A process of a constructed /proc that holds the node; its name and command line as given.
class HeldNode : public DoctorTree {
  protected:
    // An entry in /proc/PID/fd that links to the node is what makes process 4242 its holder. No
    // name or command line is written here; the tests add what they need.
    void SetUp() override {
        DoctorTree::SetUp();
        WriteFile("/dev/ttyUSB0", "");
        MakeDirectory("/proc/4242/fd");
        std::filesystem::create_symlink(root_ + "/dev/ttyUSB0", root_ + "/proc/4242/fd/3");
    }
    // Writes the bytes as they are, with nothing added. The old entry is removed first, since
    // opening a FIFO to write would wait for a reader, and a link would send the bytes to its
    // target.
    void setProcessFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::remove(root_ + "/proc/4242/" + name);
        std::ofstream(root_ + "/proc/4242/" + name) << bytes;
    }
    // The target is taken as given, without root_, so it can be a real device such as /dev/zero.
    void linkProcessFile(const std::string& name, const std::string& target) const {
        std::filesystem::remove(root_ + "/proc/4242/" + name);
        std::filesystem::create_symlink(target, root_ + "/proc/4242/" + name);
    }
    void makeFifo(const std::string& name) const {
        std::filesystem::remove(root_ + "/proc/4242/" + name);
        ASSERT_EQ(::mkfifo((root_ + "/proc/4242/" + name).c_str(), 0600), 0);
    }
};

TEST_F(HeldNode, AHoldersNameAndCommandLineAreShownEscapedAndBounded) {
    setProcessFile("comm", "evil\x1b]0;title\x07\n");
    // The length 6 counts both zero bytes, which end each argument in a cmdline file; without it
    // the string would stop after sh. The report shows them as spaces.
    std::string arguments = std::string("sh\0-c\0", 6);
    // 1,048,576 characters, far more than a report should repeat.
    arguments += std::string(1 << 20, 'a');
    setProcessFile("cmdline", arguments);
    const CorvantaRun run = RunDoctor({"--port", "com:/dev/ttyUSB0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(showsAsItIs(run.output)) << CommandFields::VisibleText(run.output);
    const size_t held =
        run.output.find("is held by process 4242 (evil\\x1B]0;title\\x07: sh -c aaa");
    ASSERT_NE(held, std::string::npos) << run.output.substr(0, 2000);
    const size_t lineEnd = run.output.find('\n', held);
    // Measured from the start of the finding to the end of its line, so over a million bytes of
    // arguments have to come out as fewer than 5000.
    EXPECT_LT(lineEnd - held, 5000u);
    // The ellipsis takes three bytes in UTF-8, so the line's last six bytes are compared. It marks
    // the command line as cut, and the closing bracket is still there after the cut.
    EXPECT_EQ(run.output.substr(lineEnd - std::string("a…).").size(), std::string("a…).").size()),
              "a…).");
}

// Opening a FIFO to read waits for a writer that does not come, and /dev/zero has no end. The
// doctor has to pass over both and still report: a hang shows as timedOut. The holder is then
// named by its pid with an empty name.
TEST_F(HeldNode, AFifoOrADeviceWhereATextShouldBeIsNotRead) {
    makeFifo("comm");
    linkProcessFile("cmdline", "/dev/zero");
    std::filesystem::create_directories(root_ + "/sys/bus/usb/devices/1-1:1.0");
    ASSERT_EQ(::mkfifo((root_ + "/sys/bus/usb/devices/1-1:1.0/bInterfaceClass").c_str(), 0600), 0);
    // A printer beside it, for which usblp is looked for.
    WriteFile("/sys/bus/usb/devices/1-2:1.0/bInterfaceClass", "07");
    std::filesystem::create_directories(root_ + "/proc");
    ASSERT_EQ(::mkfifo((root_ + "/proc/modules").c_str(), 0600), 0);
    const CorvantaRun held = RunDoctor({"--port", "com:/dev/ttyUSB0"});
    EXPECT_FALSE(held.timedOut()) << held.output;
    EXPECT_EQ(held.status, 1) << held.output;
    EXPECT_NE(held.output.find("/dev/ttyUSB0 is held by process 4242 ()."), std::string::npos)
        << held.output;
    // /proc/modules is read when a USB printer node is missing.
    const CorvantaRun missing = RunDoctor({"--port", "usb:/dev/usb/lp0"});
    EXPECT_FALSE(missing.timedOut()) << missing.output;
    EXPECT_NE(missing.output.find("fix: sudo modprobe usblp"), std::string::npos) << missing.output;
    // The FIFO has to go first, because create_symlink fails on a name that is taken.
    std::filesystem::remove(root_ + "/proc/modules");
    std::filesystem::create_symlink("/dev/zero", root_ + "/proc/modules");
    const CorvantaRun endless = RunDoctor({"--port", "usb:/dev/usb/lp0"});
    EXPECT_FALSE(endless.timedOut()) << endless.output;
    // A list of modules that cannot be read is taken as one without usblp, so loading the driver
    // is still suggested.
    EXPECT_NE(endless.output.find("fix: sudo modprobe usblp"), std::string::npos) << endless.output;
}

// A second process beside the holder, whose descriptors the search cannot list.
struct UnlistedCase {
    const char* name;
    bool descriptorsFolder;  // whether /proc/PID/fd is there (root's alone)
    // The user the doctor runs as; -1 keeps the test's own.
    int uid;
    bool saysSomeWereHidden;
};

// The two cases differ in why process 4343 cannot be searched. A missing fd folder means that it
// ended, and there is nothing to tell. A folder that is there but refused means that holders may
// have been missed, and only then does sudo help.
TEST_F(HeldNode, AProcessThatEndedDuringTheSearchIsNotTakenForAHiddenOne) {
    const UnlistedCase cases[] = {
        // Its /proc directory listed, its descriptors gone: it ended while the search ran.
        {"a process that ended", false, -1, false},
        {"another user's process", true, kNobody, true},
    };
    for (const UnlistedCase& unlisted : cases) {
        SCOPED_TRACE(unlisted.name);
        // Passes over this case alone; skipping the whole test would hide the result of the other
        // one.
        if (unlisted.uid == kNobody && !canBecomeNobody()) continue;
        std::filesystem::remove_all(root_ + "/proc/4343");
        WriteFile("/proc/4343/comm", "ended");
        if (unlisted.descriptorsFolder) {
            MakeDirectory("/proc/4343/fd");
            // The folder belongs to the user running the test and lets nobody else list it.
            ASSERT_EQ(::chmod((root_ + "/proc/4343/fd").c_str(), 0700), 0);
        }
        const CorvantaRun run = RunDoctor({"--port", "com:/dev/ttyUSB0"}, unlisted.uid);
        EXPECT_NE(run.output.find("/dev/ttyUSB0 is held by process 4242"), std::string::npos)
            << run.output;
        // Compares whether the sentence is present with whether it should be, so one line checks
        // both cases.
        EXPECT_EQ(run.output.find("Other users' processes were not searched; run with sudo to "
                                  "see them.") != std::string::npos,
                  unlisted.saysSomeWereHidden)
            << run.output;
    }
}

// The reason the tool's run gives for a port that did not open, or empty when it opened.
std::string openFailure(const CorvantaRun& run) {
    // Returns the text between the marker and the end of its line, which the tests then look for
    // in the doctor's report. If no line break follows, the count is too large and substr stops at
    // the end of the output.
    const std::string marker = " did not open: ";
    const size_t start = run.output.find(marker);
    if (start == std::string::npos) return {};
    const size_t reason = start + marker.size();
    return run.output.substr(reason, run.output.find('\n', reason) - reason);
}

// A file that is not there gives an empty string, the same as an empty file.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A file port below the test's directory, made as the case says, and what the doctor says of it.
struct FileCase {
    const char* name;
    std::string path;  // below the test's directory
    int uid;           // the user both runs are of; -1 for this one
    // May be empty: a port that does not open is also checked against the reason the open gives.
    std::vector<std::string> expected;
};

// The doctor checks what opening the file needs, in the file's own place (a file port is not
// moved by KVSDK_ROOT), without making or changing anything; what it finds wrong is what the
// open then says.
TEST_F(DoctorTree, AFilePortIsCheckedForWhatItsOpenNeeds) {
    // Sets up what stands in the way of an open: a file used as a folder, a folder, one that only
    // its owner may write in, and a file with mode 0644, which the user nobody may read but not
    // write.
    WriteFile("/plain", "x");
    MakeDirectory("/folder");
    MakeDirectory("/locked");
    WriteFile("/kept.bin", "kept");
    ::chmod((root_ + "/kept.bin").c_str(), 0644);
    const FileCase cases[] = {
        {"a folder that is not there",
         "/missing/deeper/out.bin",
         -1,
         {"fix: mkdir -p -- " + root_ + "/missing/deeper"}},
        {"a file where its folder should be", "/plain/out.bin", -1, {}},
        {"a folder", "/folder", -1, {}},
        {"a folder's name for a file not there", "/new/", -1, {}},
        {"a new file", "/out.bin", -1, {"[ok] This user can create " + root_ + "/out.bin."}},
        {"a file there",
         "/kept.bin",
         -1,
         {"[ok] This user can write " + root_ + "/kept.bin; printing replaces what it holds."}},
        {"a folder this user may not write in", "/locked/out.bin", kNobody, {}},
        {"a file this user may not write", "/kept.bin", kNobody, {}},
    };
    for (const FileCase& file : cases) {
        SCOPED_TRACE(file.name);
        if (file.uid == kNobody && !canBecomeNobody()) continue;
        const std::string port = "file:" + root_ + file.path;
        // The doctor goes first, because the run after it really opens the port and may create
        // out.bin or replace kept.bin.
        const CorvantaRun doctor = RunDoctor({"--port", port}, file.uid);
        // WriteFile ends the file with a line break, hence "kept\n" although only kept was given.
        EXPECT_EQ(fileBytes(root_ + "/kept.bin"), "kept\n") << "the doctor changed a file";
        EXPECT_FALSE(std::filesystem::exists(root_ + "/out.bin")) << "the doctor made a file";
        for (const std::string& text : file.expected)
            EXPECT_NE(doctor.output.find(text), std::string::npos) << text << "\n" << doctor.output;
        const CorvantaRun run = RunCorvanta({"--port", port, "--run", "hex:1B40"}, file.uid);
        // The real open decides what is right. Where it succeeds, both programs have to end with
        // 0; where it fails, the run ends with 3, the doctor with 1, and the doctor's problem has
        // to carry the same reason.
        const std::string reason = openFailure(run);
        if (reason.empty()) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(doctor.status, 0) << doctor.output;
        } else {
            EXPECT_EQ(run.status, 3) << run.output;
            EXPECT_EQ(doctor.status, 1) << doctor.output;
            EXPECT_NE(doctor.output.find("[problem] " + reason), std::string::npos)
                << reason << "\n"
                << doctor.output;
        }
        std::filesystem::remove(root_ + "/out.bin");
        // Undoes what the run printed, so that the next case finds the same content. Writing into
        // the existing file keeps its owner and mode, which the last case depends on.
        std::ofstream(root_ + "/kept.bin") << "kept\n";
    }
}

// The fix for a file port whose folder is missing makes that folder whatever it is called: the
// command shows as it is and gives the shell the folder's name unchanged, running nothing else.
TEST_F(DoctorTree, AMissingFoldersFixNamesItForTheShellWhateverItIsCalled) {
    for (const std::string& name : kHostileNames) {
        const std::string folder = root_ + "/" + name;
        const std::string port = "file:" + folder + "/out.bin";
        KVPortNameParts parts{};
        // Names that cannot be a single folder, or that the port syntax does not take, are passed
        // over, since no port could be opened for them.
        if (name.find('/') != std::string::npos || !Port_ParseName(port.c_str(), &parts)) continue;
        // The tool's arguments reach it decoded as UTF-8 (by Qt), so a name that is not UTF-8 is
        // not the one the doctor sees: a known limit of the command line, not of the fix.
        if (!CommandFields::IsUtf8(name)) continue;
        SCOPED_TRACE(CommandFields::VisibleText(name));
        const CorvantaRun run = RunDoctor({"--port", port});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(showsAsItIs(run.output)) << CommandFields::VisibleText(run.output);
        const std::string fix = "fix: mkdir -p -- ";
        const size_t start = run.output.find(fix);
        ASSERT_NE(start, std::string::npos) << run.output;
        const size_t end = run.output.find('\n', start);
        // Takes the rest of the line after the command as the word, which works because a word
        // holds no line break.
        const std::string word = run.output.substr(start + fix.size(), end - start - fix.size());
        // Printing the word instead of running mkdir shows which folder it names without making
        // it, so the check below can still tell whether the doctor made one.
        const ShellRun shell = runShell("printf %s " + word);
        EXPECT_EQ(shell.output, folder) << word;
        EXPECT_FALSE(shell.madeFiles) << word;
        EXPECT_FALSE(std::filesystem::exists(folder)) << "the doctor made the folder";
    }
}

// No print server answers: the doctor says so, as the open does, instead of a missing queue.
TEST_F(DoctorTree, AQueueWithoutAPrintServerSaysNoServerAnswers) {
    // Two ways of having no server: a socket path where no file is, and a TCP port that refuses.
    const std::string servers[] = {root_ + "/no-print-server.sock",
                                   "127.0.0.1:" + std::to_string(freePort())};
    for (const std::string& server : servers) {
        SCOPED_TRACE(server);
        ::setenv("CUPS_SERVER", server.c_str(), 1);
        const CorvantaRun doctor = RunDoctor({"--port", "prn:NoSuchQueue"});
        const CorvantaRun run =
            RunCorvanta({"--port", "prn:NoSuchQueue", "--run", "Query/QueryPrinterStatus"});
        const std::string reason = openFailure(run);
        // Compares the first 32 characters, the length of the text given. An empty reason fails
        // here too; otherwise the search below would have nothing to match.
        ASSERT_EQ(reason.compare(0, 32, "Cannot reach the print service: "), 0) << run.output;
        EXPECT_EQ(doctor.status, 1) << doctor.output;
        EXPECT_NE(doctor.output.find("[problem] " + reason + ": no print server answers"),
                  std::string::npos)
            << reason << "\n"
            << doctor.output;
        EXPECT_NE(doctor.output.find("fix: lpstat -r"), std::string::npos) << doctor.output;
        EXPECT_EQ(doctor.output.find("has no queue"), std::string::npos) << doctor.output;
    }
}

struct OddPortCase {
    std::string port;
    int status;
    std::string finding;
};

// Each of these ports or names could trip up the reading of a path or a number. The doctor has to
// end with a finding and its usual status instead of breaking off.
TEST_F(DoctorTree, PortsThatNameNoDeviceGetAFindingNotAnAbort) {
    // A USB id sysfs writes too long for a number, and a process number too long for a pid.
    WriteFile("/sys/bus/usb/devices/1-1/idVendor", "ffffffffffffffffffffffff");
    // The product id is the one the ports below ask for, so only the vendor id keeps this printer
    // from matching. Were its overlong number cut down to ffff, the two searches by id would
    // wrongly find it.
    WriteFile("/sys/bus/usb/devices/1-1/idProduct", "0202");
    WriteFile("/sys/bus/usb/devices/1-1:1.0/bInterfaceClass", "07");
    // This entry ties the interface to the node lp0, so the printer counts as bound.
    MakeDirectory("/sys/bus/usb/devices/1-1:1.0/usbmisc/lp0");
    MakeDirectory("/sys/module/usblp");
    // A printer's node stands in as a link to a pseudo-terminal, a character device the port
    // opens; a plain file where a node should be is what the port refuses, and so the doctor.
    PseudoTerminal printer;
    ASSERT_FALSE(printer.SlavePath().empty());
    std::filesystem::create_directories(root_ + "/dev/usb");
    std::filesystem::create_symlink(printer.SlavePath(), root_ + "/dev/usb/lp0");
    WriteFile("/dev/usb/lp1", "");
    // Twenty nines are more than a 64-bit number holds. The entry links to lp0 as a holder's
    // would, yet the report on lp0 has to end with 0, so it must not be taken for a process that
    // holds the node.
    MakeDirectory("/proc/99999999999999999999/fd");
    std::filesystem::create_symlink(root_ + "/dev/usb/lp0",
                                    root_ + "/proc/99999999999999999999/fd/3");
    const OddPortCase cases[] = {
        {"usb:/", 1, "[problem] The port names no device (\"/\")"},
        {"usb:///", 1, "[problem] The port names no device (\"///\")"},
        {"lpt:/", 1, "[problem] The port names no device (\"/\")"},
        {"com:/", 1, "[problem] The port names no device (\"/\")"},
        {"usb:VID:0xffff,PID:0x0202", 1,
         "[problem] No USB printer with the ids VID:0xffff,PID:0x0202"},
        {"usbid:ffff:0202", 1, "[problem] No USB printer with the ids ffff:0202"},
        {"usb:/dev/usb/lp0", 0, "[ok] This user can open /dev/usb/lp0"},
        {"usb:/dev/usb/lp1", 1,
         "[problem] Not a device: /dev/usb/lp1 is a regular file (file:PATH writes into a file)"},
    };
    for (const OddPortCase& odd : cases) {
        SCOPED_TRACE(odd.port);
        const CorvantaRun run = RunDoctor({"--port", odd.port});
        EXPECT_EQ(run.status, odd.status) << run.output;
        EXPECT_NE(run.output.find(odd.finding), std::string::npos) << run.output;
    }
}

}  // namespace
