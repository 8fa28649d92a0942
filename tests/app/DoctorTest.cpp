// The doctor as a person runs it: `corvanta --doctor` in its own process, against constructed
// device trees (KVSDK_ROOT), a pseudo-terminal another process holds, an HTTP server where a
// printer should be and the virtual printer over loopback. Run inside a private network.
#include <arpa/inet.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeSysfs.h"
#include "PrivateCups.h"
#include "PseudoTerminal.h"

// Runs the command-line tool in a process of its own and checks its exit status and the text it
// prints. The tests prepare a situation first (files in a made-up device tree, a held terminal, a
// server, a virtual printer or a print queue), then go through runDoctor or runCorvanta, which
// collect everything the tool writes. Settings reach the tool through the environment it inherits,
// so a fixture must set them before the run. Helper programs belong to ChildProgram objects, and
// servers are polled until they accept a connection before the tool is started. Throughout, status
// 0 means no problems, 1 a problem found and 2 a wrong command line.
extern char** environ;

namespace {

struct DoctorRun {
    // Stays -1 when the tool could not be started or was ended by a signal, so it cannot be
    // mistaken for a real exit status.
    int status = -1;
    // Standard output and standard error together, in the order they reached the pipe.
    std::string output;
};

// Inside single quotes the shell takes spaces, $ and double quotes literally. The word must not
// contain a single quote itself.
std::string quoted(const std::string& word) {
    return "'" + word + "'";
}

// Runs the tool, as the user `uid` when one is given (only root can change user).
DoctorRun runCorvanta(const std::vector<std::string>& arguments, int uid = -1) {
    std::string line;
    // Clearing the supplementary groups matters as much as the user id: a group kept from the
    // test's own user could grant the very access a test expects to be refused.
    if (uid >= 0)
        line = "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid) +
               " --clear-groups ";
    line += quoted(CORVANTA_PROGRAM);
    for (const std::string& argument : arguments) line += " " + quoted(argument);
    DoctorRun run;
    // Standard error is merged in because the usage messages are looked for in the same output.
    // The shell started here inherits the test's environment, including CUPS_SERVER.
    FILE* pipe = ::popen((line + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, count);
    // Called only after reading to the end of the output, so the tool never blocks on a full pipe
    // or loses its reader early. The result is a wait status, which has to be unpacked to get the
    // exit code.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

DoctorRun runDoctor(std::vector<std::string> arguments, int uid = -1) {
    arguments.insert(arguments.begin(), "--doctor");
    return runCorvanta(arguments, uid);
}

// A program started for the test and stopped at its end.
class ChildProgram {
  public:
    explicit ChildProgram(const std::vector<std::string>& words, const std::string& input = {}) {
        std::vector<char*> argv;
        // The pointers borrow the strings in words, which outlive the spawn call; the list must
        // end in a null pointer.
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The input is opened for reading and writing as the child's standard input, so the child
        // keeps that file open for as long as it runs. This is how a test makes another process
        // hold a terminal.
        if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A name without a slash, such as python3, is looked up in PATH; one with a slash is used
        // as it is. Failure comes back as a non-zero result, and the pid is then reset so that the
        // destructor has nothing to stop.
        if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProgram() {
        // Needed before the kill: a pid of -1 or 0 would address a whole set of processes instead
        // of one child.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// Makes one blocking attempt with a fresh socket and closes it without sending anything, so the
// server sees a short, empty connection.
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

bool waitUntilListening(const char* address, int port) {
    // A steady clock keeps the limit right if the system time changes. The deadline is looked at
    // only after a failed attempt, so at least one attempt is made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!connects(address, port)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A port nothing listens on: the system's pick, given back at once.
int freePort() {
    // The port in the address is left at 0, which asks the system to choose. getsockname then
    // writes the chosen number back into local, in network byte order. The socket never listens,
    // and the number is not reserved once it is closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    ::close(fd);
    return ntohs(local.sin_port);
}

// The same id as in the setpriv probe of the denied-node test. That test expects the report to
// call this user nobody, so the system must know the id by that name.
const int kNobody = 65534;

class DoctorTree : public FakeSysfs {
  protected:
    void SetUp() override {
        // Comes first because the lines after it need root_.
        FakeSysfs::SetUp();
        // An unprivileged user must be able to walk the tree.
        ::chmod(root_.c_str(), 0755);
        // A print server that is not there: the machine's own queues stay out of the reports.
        ::setenv("CUPS_SERVER", (root_ + "/no-print-server.sock").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("CUPS_SERVER");
        // Comes last, mirroring SetUp: the variable pointing into the tree is removed before the
        // base class cleans up.
        FakeSysfs::TearDown();
    }

    // A device node stand-in: a file owned by root with the group and mode given.
    void AddNode(const std::string& path, const char* groupName, mode_t mode) const {
        // May be called again for the same path, as the denied cases do, to give the node another
        // mode. Changing the owner needs root. A failed assertion leaves only this helper, not the
        // test that called it.
        WriteFile(path, "");
        const group* entry = ::getgrnam(groupName);
        ASSERT_NE(entry, nullptr) << "no group " << groupName;
        ASSERT_EQ(::chown((root_ + path).c_str(), 0, entry->gr_gid), 0);
        ASSERT_EQ(::chmod((root_ + path).c_str(), mode), 0);
    }
};

struct DeniedCase {
    const char* name;
    mode_t mode;
    // Pieces of text that must each appear somewhere in the report; their order is not checked.
    std::vector<std::string> expected;
};

// The mode decides the advice. With 0660 the group lp may read and write, so joining the group is
// enough. With 0600 the group has no access either, so the report offers a udev rule that sets
// group and mode.
TEST_F(DoctorTree, ANodeTheUserMayNotOpenNamesTheGroupAndTheCommand) {
    // Outside a real root (a user namespace maps only its own user) there is no other user.
    if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    // The two ids come back in the second case's expected text, in the rule's ATTRS values and in
    // its file name 60-printer-04b8-0202.rules, so they must be changed together.
    AddUsbPrinter("lp0", "1-1", "04b8", "0202");
    const DeniedCase cases[] = {
        {"group may write",
         0660,
         {"The group lp may use /dev/usb/lp0; user nobody is not in it.",
          "fix: sudo usermod -aG lp $USER"}},
        {"nobody but the owner",
         0600,
         {"group lp has no read and write permission",
          "ATTRS{idVendor}==\"04b8\", ATTRS{idProduct}==\"0202\", GROUP=\"lp\", MODE=\"0660\"",
          "sudo tee /etc/udev/rules.d/60-printer-04b8-0202.rules"}},
    };
    for (const DeniedCase& denied : cases) {
        SCOPED_TRACE(denied.name);
        AddNode("/dev/usb/lp0", "lp", denied.mode);
        const DoctorRun run = runDoctor({"--port", "usb:/dev/usb/lp0"}, kNobody);
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& text : denied.expected)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

// The tree describes a USB printer but gets no device node. The two runs differ only in whether
// /sys/module/usblp exists, which moves the advice from loading the driver to binding interface
// 1-1:1.0 to it.
TEST_F(DoctorTree, AUsbPrinterWithoutANodeNamesUsblp) {
    WriteFile("/sys/bus/usb/devices/1-1/idVendor", "04b8");
    WriteFile("/sys/bus/usb/devices/1-1/idProduct", "0e15");
    WriteFile("/sys/bus/usb/devices/1-1/product", "TM-T20");
    WriteFile("/sys/bus/usb/devices/1-1:1.0/bInterfaceClass", "07");
    // No port is named, so the finding has to come from the doctor's own look through the tree.
    const DoctorRun unloaded = runDoctor({});
    EXPECT_EQ(unloaded.status, 1);
    EXPECT_NE(unloaded.output.find("USB printer 04b8:0e15 (TM-T20) at 1-1:1.0 has no device node: "
                                   "the usblp driver is not loaded."),
              std::string::npos)
        << unloaded.output;
    EXPECT_NE(unloaded.output.find("fix: sudo modprobe usblp"), std::string::npos);

    MakeDirectory("/sys/module/usblp");
    const DoctorRun unbound = runDoctor({});
    EXPECT_NE(unbound.output.find("usblp is loaded but not bound to it."), std::string::npos)
        << unbound.output;
    EXPECT_NE(unbound.output.find("echo -n 1-1:1.0 | sudo tee /sys/bus/usb/drivers/usblp/bind"),
              std::string::npos);
}

// A program that holds a terminal: `sleep`, or the same program installed as a print service's
// backend would be (the backend's name, in a cups/backend folder).
struct HolderCase {
    const char* name;
    // Either a name to look up in PATH or a full path, as ChildProgram accepts both.
    std::string program;
    std::string named;  // before the holder's pid
    std::string after;  // after it
};

TEST_F(DoctorTree, APseudoTerminalHeldByAnotherProcessNamesIt) {
    ::unsetenv("KVSDK_ROOT");  // the real /dev/pts and /proc
    // root_ serves here only as a folder for the copy. The process takes its name from the file it
    // was started from, hence "(usb" in the expected text although the program is sleep.
    const std::string backend = root_ + "/cups/backend/usb";
    std::filesystem::create_directories(root_ + "/cups/backend");
    std::filesystem::copy_file("/bin/sleep", backend);
    const HolderCase cases[] = {
        {"a program", "sleep", "is held by process ", " (sleep"},
        {"a CUPS backend", backend, "is held by a CUPS backend, process ", " (usb"},
    };
    for (const HolderCase& holding : cases) {
        SCOPED_TRACE(holding.name);
        PseudoTerminal terminal;
        ASSERT_FALSE(terminal.SlavePath().empty());
        // Declared after the terminal, so it is destroyed first and the holder is gone before the
        // terminal closes. The 300 seconds outlast the 30-second limit below; the destructor ends
        // the sleep early.
        const ChildProgram holder({holding.program, "300"}, terminal.SlavePath());
        ASSERT_GT(holder.pid(), 0);
        // For a holder with pid 1234 this gives "is held by process 1234 (sleep". The bracket
        // stays open because the text after the name is not checked.
        const std::string named = holding.named + std::to_string(holder.pid()) + holding.after;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        DoctorRun run;
        do {  // until the child has opened the terminal and become the program
            run = runDoctor({"--port", "com:" + terminal.SlavePath()});
        } while (run.output.find(named) == std::string::npos &&
                 std::chrono::steady_clock::now() < deadline);
        EXPECT_NE(run.output.find(named), std::string::npos) << run.output;
        // Being held is reported apart from permission: the user may open the terminal, yet the
        // status is still 1.
        EXPECT_NE(run.output.find("This user can open " + terminal.SlavePath()), std::string::npos);
        EXPECT_EQ(run.status, 1);
    }
}

// A successful connection is not enough for a good verdict: the report must say both that the port
// connects and that what answers there speaks HTTP.
TEST_F(DoctorTree, AnHttpServerWhereThePrinterShouldBeIsNotARawPort) {
    const int port = freePort();
    const ChildProgram server(
        {"python3", "-m", "http.server", "--bind", "127.0.0.1", std::to_string(port)});
    ASSERT_TRUE(waitUntilListening("127.0.0.1", port));
    const DoctorRun run = runDoctor({"--port", "tcp:127.0.0.1:" + std::to_string(port)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Port " + std::to_string(port) + " connects."), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("answers in HTTP: a web or IPP server listens there, not a raw "
                              "printer port"),
              std::string::npos)
        << run.output;
}

TEST_F(DoctorTree, ARefusedPortBesideAnIppServerPointsToRawPrinting) {
    // An address of its own, so that the IPP port is this test's to take.
    const ChildProgram server({"python3", "-m", "http.server", "--bind", "127.0.0.7", "631"});
    ASSERT_TRUE(waitUntilListening("127.0.0.7", 631));
    const std::string refused = std::to_string(freePort());
    const DoctorRun run = runDoctor({"--port", "tcp:127.0.0.7:" + refused});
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

// The virtual printer on a port of its own, in the conditions given ("--paper-out" ...).
class VirtualPrinterPort : public DoctorTree {
  protected:
    // May be called repeatedly within one test. The new port is picked while the previous printer
    // still holds its own, so the two differ and the wait below cannot be answered by the old
    // process. Assigning printer_ then stops the old one.
    void startPrinter(const std::vector<std::string>& conditions) {
        port_ = freePort();
        std::vector<std::string> command{KV_VIRTUAL_PRINTER_PROGRAM, "--headless", "--no-discovery",
                                         "--port", std::to_string(port_)};
        command.insert(command.end(), conditions.begin(), conditions.end());
        printer_ = std::make_unique<ChildProgram>(command);
        ASSERT_TRUE(waitUntilListening("127.0.0.1", port_));
    }
    std::string portText() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

    // Valid only after startPrinter, as is portText, which is built from it.
    int port_ = 0;
    std::unique_ptr<ChildProgram> printer_;
};

// One set of printer conditions with the exit status and the pieces of report text it must lead
// to.
struct StatusCase {
    const char* name;
    std::vector<std::string> conditions;
    int exitStatus;
    std::vector<std::string> expected;
};

// Both printers answer the status request, so answering alone does not decide the verdict: lack of
// paper turns the same finding from [ok] into [problem] and the status from 0 to 1.
TEST_F(VirtualPrinterPort, APrinterIsJudgedByItsStatus) {
    const StatusCase cases[] = {
        {"healthy",
         {},
         0,
         {"[ok] The printer answers a status request: Query Success", "No problems found."}},
        {"paper out",
         {"--paper-out"},
         1,
         {"[problem] The printer answers a status request, but is off-line", "No paper"}},
    };
    for (const StatusCase& status : cases) {
        SCOPED_TRACE(status.name);
        startPrinter(status.conditions);
        const DoctorRun run = runDoctor({"--port", portText()});
        EXPECT_EQ(run.status, status.exitStatus) << run.output;
        for (const std::string& text : status.expected)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

TEST_F(VirtualPrinterPort, TheJsonFormParses) {
    startPrinter({});
    const DoctorRun run = runDoctor({"--port", portText(), "--format", "json"});
    EXPECT_EQ(run.status, 0);
    // Standard error is part of the output, so a message printed ahead of the JSON would make the
    // parse fail. The report owns every item and string read from it below, and they must not be
    // used after cJSON_Delete.
    cJSON* report = cJSON_Parse(run.output.c_str());
    ASSERT_NE(report, nullptr) << run.output;
    EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItem(report, "port")), portText().c_str());
    // A missing or non-numeric entry reads as NaN, which equals nothing, so it fails this check
    // instead of passing as 0.
    EXPECT_EQ(cJSON_GetNumberValue(cJSON_GetObjectItem(report, "problems")), 0);
    bool answered = false;
    const cJSON* finding = nullptr;
    cJSON_ArrayForEach(finding, cJSON_GetObjectItem(report, "findings")) {
        const std::string text = cJSON_GetStringValue(cJSON_GetObjectItem(finding, "text"));
        const std::string verdict = cJSON_GetStringValue(cJSON_GetObjectItem(finding, "verdict"));
        // One matching finding is enough, wherever it stands in the list; both conditions must
        // hold for the same finding.
        answered |= verdict == "ok" && text.find("answers a status request") != std::string::npos;
    }
    EXPECT_TRUE(answered) << run.output;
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

// Adds queue d with a driver next to the raw queue q, then asks about q only. The report must
// approve q and still warn about d, suggesting a second queue d-raw on the same device.
TEST_F(DoctorQueues, QueuesShowTheirDeviceAndWhetherTheyPassRawBytes) {
    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // chose.
    char path[] = "/tmp/doctor-driver-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::write(fd, kDriverDescription, sizeof kDriverDescription - 1);
    ::close(fd);
    // The result is kept and checked only after the temporary file is removed, so the file goes
    // even when adding the queue fails.
    const int added = Run({"lpadmin", "-p", "d", "-E", "-v", "capture:/nowhere", "-P", path});
    ::unlink(path);
    ASSERT_EQ(added, 0) << Log();
    const DoctorRun run = runDoctor({"--port", "prn:q"});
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

    // A queue name the print server does not know is reported as a problem of its own.
    const DoctorRun missing = runDoctor({"--port", "prn:absent"});
    EXPECT_NE(missing.output.find("[problem] The print server has no queue absent."),
              std::string::npos)
        << missing.output;
}

struct UsageCase {
    std::vector<std::string> arguments;
    // Only a part of the output; the third case leaves out the beginning of the message.
    std::string message;
};

// Needs no fixture, since each of these command lines is expected to be turned down with a usage
// message.
TEST(Doctor, AWrongCommandLineIsAUsageError) {
    const UsageCase cases[] = {
        {{"--doctor", "--format", "xml"}, "corvanta: --format takes text or json, not \"xml\""},
        {{"--format", "json"}, "corvanta: --format needs --doctor"},
        {{"--doctor", "--port", "serial:/dev/ttyS0"}, "names no port kind"},
    };
    for (const UsageCase& usage : cases) {
        // Calls runCorvanta directly because runDoctor would add --doctor, and the second case
        // depends on its absence.
        const DoctorRun run = runCorvanta(usage.arguments);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(usage.message), std::string::npos) << run.output;
    }
}

}  // namespace
