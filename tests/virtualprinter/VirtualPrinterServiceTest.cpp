// The virtual printer program as a server shared by careless clients, run as it is installed and
// reached over loopback (and, for discovery, from a network namespace of the test's own): no
// client stops it, signals end it with whole files, jobs that were not saved are reported failed,
// and its disk use stays bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackAddress.h"
#include "VirtualPrinterServer.h"
#include "VirtualPrinterSupport.h"
#include "kvsdk.h"

#if defined(KV_VIRTUAL_PRINTER_PROGRAM)

namespace {

using Clock = std::chrono::steady_clock;
// Generous: the test machine may be loaded. Outcomes are awaited, never timed.
constexpr auto kPatience = std::chrono::seconds(30);

const std::string kStatusRequest("\x10\x04\x01", 3);
const std::string kCut("\x1DV\x01", 3);

std::string PrintResultRequest(char sequence) {
    return std::string("\x1D\x28\x48\x06\x00\x30\x30", 7) + sequence + "KVT";
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + kPatience;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The program running as a server, its standard output and error in files of its folder.
class RunningPrinter {
  public:
    enum class Mode { Headless, Window };

    // `wrapper` runs the program (its command line comes after the wrapper's).
    RunningPrinter(const std::string& folder, std::vector<std::string> options,
                   Mode mode = Mode::Headless, std::vector<std::string> wrapper = {})
        : output_(folder + "/stdout"), errors_(folder + "/stderr") {
        std::vector<std::string> arguments = wrapper;
        for (const char* argument : {KV_VIRTUAL_PRINTER_PROGRAM, "--port", "0"}) {
            arguments.push_back(argument);
        }
        if (mode == Mode::Headless) arguments.push_back("--headless");
        arguments.insert(arguments.end(), options.begin(), options.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (mode == Mode::Window) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        std::smatch where;
        const std::regex listening(
            R"(Listening on [0-9.]+:(\d+)(, answering discovery on UDP (\d+))?)");
        WaitFor([&] {
            const std::string said = Output();
            if (!std::regex_search(said, where, listening)) return Ended();
            port_ = uint16_t(std::stoi(where[1]));
            if (where[3].matched) discoveryPort_ = uint16_t(std::stoi(where[3]));
            return true;
        });
    }
    ~RunningPrinter() {
        if (!Ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    uint16_t Port() const { return port_; }
    uint16_t DiscoveryPort() const { return discoveryPort_; }
    std::string Output() const { return ReadFile(output_); }
    std::string Errors() const { return ReadFile(errors_); }

    // The exit status after the signal, or -1 when the program did not end.
    int StopWith(int signal) {
        ::kill(pid_, signal);
        if (!WaitFor([&] { return Ended(); })) return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

  private:
    bool Ended() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }

    std::string output_, errors_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    uint16_t port_ = 0, discoveryPort_ = 0;
};

// A TCP client of the printer.
class Client {
  public:
    explicit Client(uint16_t port, int receiveBuffer = 0) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        const sockaddr_in address = LoopbackAddress(port);
        connected_ =
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(socket_); }

    bool Connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    void EndSending() { ::shutdown(socket_, SHUT_WR); }
    // Sends copies of `bytes` without ever waiting, until the connection takes no more.
    size_t SendUntilRefused(const std::string& bytes) {
        size_t sent = 0;
        const auto deadline = Clock::now() + kPatience;
        for (int refused = 0; refused < 50 && Clock::now() < deadline;) {
            const ssize_t n =
                ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += size_t(n);
                refused = 0;
            } else {
                ++refused;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return sent;
    }
    // `count` bytes of answer, or what came before the connection closed or patience ran out.
    std::string Receive(size_t count) {
        std::string received;
        const auto deadline = Clock::now() + kPatience;
        while (received.size() < count && Clock::now() < deadline) {
            pollfd wait{socket_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n =
                ::recv(socket_, buffer, std::min(sizeof buffer, count - received.size()), 0);
            if (n <= 0) break;
            received.append(buffer, size_t(n));
        }
        return received;
    }
    // Whether the printer closed this connection (reading and dropping what it sent before).
    bool ClosedByPrinter() {
        return WaitFor([&] {
            char buffer[65536];
            const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        });
    }

  private:
    int socket_ = -1;
    bool connected_ = false;
};

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A whole PNG: its signature, and its last chunk the IEND.
bool WholePng(const std::string& path) {
    const std::string bytes = ReadFile(path);
    return bytes.size() > 20 && bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 &&
           bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
}

// Discovery queries from 127.0.0.1 to the port; the answers that come within the wait (it ends
// early once `enough` came).
int DiscoveryAnswers(uint16_t port, int queries, int waitMs, int enough = 1 << 30) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = LoopbackAddress(port);
    const std::string query("EPSONQ\x03\x00\x00\x00\x00\x00\x00\x00", 14);
    for (int i = 0; i < queries; ++i) {
        ::sendto(socket, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
    }
    int answers = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (answers < enough) {
        const int left = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd wait{socket, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, left) <= 0) break;
        char answer[512];
        if (::recv(socket, answer, sizeof answer, 0) == 184) ++answers;
    }
    ::close(socket);
    return answers;
}

}  // namespace

// A client that floods status requests and reads none of the answers, and one that connects and
// says nothing, keep nobody waiting: a second client is served once they are idle, discovery is
// answered, and SIGTERM ends the program.
void CarelessClientsStopNobody(RunningPrinter::Mode mode) {
    TemporaryFolder folder;
    RunningPrinter printer(
        folder.Path(),
        {"--out", folder.Path() + "/jobs", "--idle-timeout", "1", "--discovery-port", "0"}, mode);
    ASSERT_NE(printer.Port(), 0) << printer.Errors();

    Client flooding(printer.Port(), 4096);
    ASSERT_TRUE(flooding.Connected());
    std::string requests;
    for (int i = 0; i < 4096; ++i) requests += kStatusRequest;
    EXPECT_GT(flooding.SendUntilRefused(requests), requests.size());
    EXPECT_EQ(DiscoveryAnswers(printer.DiscoveryPort(), 1, 30000, 1), 1);

    auto patient = std::make_unique<Client>(printer.Port());
    ASSERT_TRUE(patient->Connected());
    ASSERT_TRUE(patient->Send(kStatusRequest));
    EXPECT_EQ(patient->Receive(1), "\x16");
    EXPECT_TRUE(flooding.ClosedByPrinter());

    Client silent(printer.Port());  // served next, and says nothing
    Client next(printer.Port());
    ASSERT_TRUE(patient->Send("bye\n"));
    patient.reset();
    ASSERT_TRUE(next.Send(kStatusRequest));
    EXPECT_EQ(next.Receive(1), "\x16");
    EXPECT_TRUE(silent.ClosedByPrinter());

    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
}

TEST(VirtualPrinterService, CarelessClientsStopNobody) {
    CarelessClientsStopNobody(RunningPrinter::Mode::Headless);
}

// The same with the window, whose event loop ends on the signal like on closing the window.
TEST(VirtualPrinterService, CarelessClientsStopNobodyWithTheWindow) {
    CarelessClientsStopNobody(RunningPrinter::Mode::Window);
}

// A client that sends its queries, ends its sending side and only then reads gets every answer:
// 60 000 status answers wait unsent (its receive window is small) when its input ends.
TEST(VirtualPrinterService, AClientThatStopsSendingGetsEveryAnswer) {
    TemporaryFolder folder;
    RunningPrinter printer(folder.Path(), {"--out", folder.Path() + "/jobs", "--no-discovery"});
    ASSERT_NE(printer.Port(), 0) << printer.Errors();
    constexpr size_t kQueries = 60000;
    Client client(printer.Port(), 4096);
    std::string requests;
    for (size_t i = 0; i < kQueries; ++i) requests += kStatusRequest;
    ASSERT_TRUE(client.Send(requests));
    client.EndSending();
    EXPECT_EQ(client.Receive(kQueries), std::string(kQueries, '\x16'));
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
}

// SIGTERM and SIGINT in the middle of a job end either program (with or without its window)
// with the job finished: its picture and log whole under their names, no temporary file left.
TEST(VirtualPrinterService, SignalsEndTheProgramWithWholeFiles) {
    for (const auto mode : {RunningPrinter::Mode::Headless, RunningPrinter::Mode::Window}) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(
                std::string(mode == RunningPrinter::Mode::Window ? "window " : "headless ") +
                strsignal(signal));
            TemporaryFolder folder;
            const std::string jobs = folder.Path() + "/jobs";
            RunningPrinter printer(folder.Path(), {"--out", jobs, "--no-discovery"}, mode);
            ASSERT_NE(printer.Port(), 0) << printer.Errors();
            Client client(printer.Port());
            std::string receipt;
            for (int line = 0; line < 200; ++line)
                receipt += "Receipt line " + std::to_string(line) + "\n";
            ASSERT_TRUE(client.Send(receipt + kStatusRequest));
            ASSERT_EQ(client.Receive(1), "\x16");  // everything before it was taken
            EXPECT_EQ(printer.StopWith(signal), 0) << printer.Errors();
            EXPECT_EQ(FilesIn(jobs),
                      (std::vector<std::string>{"job-0001.log", "job-0001.png", "job-0001.txt"}));
            EXPECT_TRUE(WholePng(jobs + "/job-0001.png"));
            EXPECT_NE(ReadFile(jobs + "/job-0001.txt").find("Receipt line 199"), std::string::npos);
        }
    }
}

// A job whose files cannot be written is answered as failed by the print-result query, and the
// reason is said: the output folder removed, and the output budget used up (said once).
TEST(VirtualPrinterService, JobsNotSavedAreReportedFailed) {
    TemporaryFolder folder;
    const std::string jobs = folder.Path() + "/jobs";
    RunningPrinter printer(folder.Path(), {"--out", jobs, "--no-discovery", "--max-output", "40K"});
    ASSERT_NE(printer.Port(), 0) << printer.Errors();
    const auto printResult = [&](const std::string& job, char sequence) {
        Client client(printer.Port());
        client.Send(job + kCut + PrintResultRequest(sequence));
        return client.Receive(7);
    };
    const std::string printed = std::string("\x37\x22", 2) + 'a' + "KVT" + '\0';
    EXPECT_EQ(printResult("saved\n", 'a'), printed);

    // A job whose log crosses the budget is not saved, nor is any after it.
    std::string large;
    for (int line = 0; line < 1000; ++line)
        large += "A line of a long receipt " + std::to_string(line) + "\n";
    EXPECT_EQ(printResult(large, 'b').substr(0, 3),
              "\x37\x33"
              "b");
    EXPECT_EQ(printResult("nor this\n", 'c').substr(0, 3),
              "\x37\x33"
              "c");
    const std::string said = printer.Errors();
    EXPECT_NE(said.find("OUTPUT BUDGET USED UP"), std::string::npos) << said;
    EXPECT_EQ(said.find("OUTPUT BUDGET"), said.rfind("OUTPUT BUDGET")) << said;
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
    EXPECT_EQ(FilesIn(jobs),
              (std::vector<std::string>{"job-0001.log", "job-0001.png", "job-0001.txt"}));

    TemporaryFolder other;
    const std::string gone = other.Path() + "/jobs";
    RunningPrinter removed(other.Path(), {"--out", gone, "--no-discovery"});
    ASSERT_NE(removed.Port(), 0) << removed.Errors();
    std::filesystem::remove_all(gone);
    Client client(removed.Port());
    client.Send("lost\n" + kCut + PrintResultRequest('e'));
    EXPECT_EQ(client.Receive(7).substr(0, 3),
              "\x37\x33"
              "e");
    EXPECT_NE(removed.Errors().find("Cannot write the job log"), std::string::npos)
        << removed.Errors();
    EXPECT_EQ(removed.StopWith(SIGTERM), 0);
}

// A print-result query asks about the job sent before it, so the job in progress ends there and
// is saved before the answer: "printed" comes with the job's files whole on disk, and a job that
// cannot be saved then (its folder removed after it began, or a disk too full for its picture) is
// answered failed, the reason said, not lost after a "printed". No cut ends these jobs, nor a pause
// (--job-timeout 0).
TEST(VirtualPrinterService, APrintResultIsAnsweredOnceTheJobIsSaved) {
    const std::string printed("\x37\x22", 2);
    const std::string failed("\x37\x33", 2);
    // A picture of noise: its PNG cannot be smaller than its 72 KiB of dots.
    std::string picture =
        std::string("\x1Dv0\x00", 4) + char(72) + '\0' + char(1000 % 256) + char(1000 / 256);
    std::mt19937 noise(42);
    for (int i = 0; i < 72 * 1000; ++i) picture += char(noise());
    struct Case {
        const char* name;
        bool smallDisk;     // the folder a 64 KiB file system
        bool removeFolder;  // once the job has begun
        std::string job;
        std::string answer;  // its first two bytes
        const char* reason;  // said on standard error
    };
    const Case cases[] = {
        {"saved", false, false, "no cut yet\n", printed, ""},
        {"folder removed", false, true, "no cut yet\n", failed, "Cannot name the job log"},
        {"disk full", true, false, picture, failed, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string jobs = folder.Path() + "/jobs";
        std::filesystem::create_directory(jobs);
        std::vector<std::string> wrapper;
        if (c.smallDisk) {
            wrapper = {"unshare",
                       "--mount",
                       "--propagation",
                       "private",
                       "sh",
                       "-c",
                       "mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\"",
                       jobs};
        }
        RunningPrinter printer(folder.Path(),
                               {"--out", jobs, "--no-discovery", "--job-timeout", "0"},
                               RunningPrinter::Mode::Headless, wrapper);
        if (c.smallDisk && printer.Port() == 0)
            GTEST_SKIP() << "cannot mount a small file system: " << printer.Errors();
        ASSERT_NE(printer.Port(), 0) << printer.Errors();
        Client client(printer.Port());
        // The status answer shows the job has begun: its log is open in the folder.
        ASSERT_TRUE(client.Send(c.job + kStatusRequest));
        ASSERT_EQ(client.Receive(1), "\x16");
        if (c.removeFolder) std::filesystem::remove_all(jobs);
        ASSERT_TRUE(client.Send(PrintResultRequest('a')));
        const std::string answer = client.Receive(7);
        EXPECT_EQ(answer.substr(0, 3), c.answer + 'a');
        if (c.answer == printed) {
            EXPECT_TRUE(WholePng(jobs + "/job-0001.png"));
            EXPECT_EQ(ReadFile(jobs + "/job-0001.txt"), c.job);
        }
        EXPECT_NE(printer.Errors().find(c.reason), std::string::npos) << printer.Errors();
        EXPECT_EQ(printer.StopWith(SIGTERM), 0);
    }
}

// A full disk: the job whose log does not fit is answered failed with the reason said, leaves no
// file behind, and once its space is given back the next job is saved again.
TEST(VirtualPrinterService, AFullDiskFailsTheJobAndLosesNoSpace) {
    TemporaryFolder folder;
    const std::string jobs = folder.Path() + "/jobs";
    std::filesystem::create_directory(jobs);
    // The program sees a 64 KiB file system on its output folder, in a mount namespace of its own.
    RunningPrinter printer(folder.Path(), {"--out", jobs, "--no-discovery"},
                           RunningPrinter::Mode::Headless,
                           {"unshare", "--mount", "--propagation", "private", "sh", "-c",
                            "mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\"", jobs});
    if (printer.Port() == 0)
        GTEST_SKIP() << "cannot mount a small file system: " << printer.Errors();
    const auto printResult = [&](const std::string& job, char sequence) {
        Client client(printer.Port());
        client.Send(job + kCut + PrintResultRequest(sequence));
        return client.Receive(7).substr(0, 3);
    };
    // Its log takes more than 64 KiB; it stays one job (under the paper length limit).
    std::string large;
    for (int line = 0; line < 560; ++line) {
        large += "A line of a long receipt with more words, " + std::to_string(line) + "\n";
    }
    EXPECT_EQ(printResult(large, 'a'),
              "\x37\x33"
              "a");
    EXPECT_NE(printer.Errors().find("No space left on device"), std::string::npos)
        << printer.Errors();
    EXPECT_EQ(printResult("small\n", 'b'),
              "\x37\x22"
              "b");
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
}

// Disk use stays bounded: queries, settings and blank paper make no job of their own (the queries
// before a job's first ink go into its log), and a run of the same command is logged once with
// its count.
TEST(VirtualPrinterService, BlankJobsAndRepeatedCommandsCostNoDisk) {
    TemporaryFolder folder;
    const std::string capture = folder.Path() + "/capture.prn";
    std::string stream;
    for (int i = 0; i < 100000; ++i) stream += kStatusRequest;
    stream += "receipt\n" + kCut;
    for (int i = 0; i < 5; ++i) stream += "    \n\x1BJ\x40" + kCut;  // blank paper, then a cut
    for (int i = 0; i < 1000; ++i) stream += kStatusRequest;
    std::ofstream(capture, std::ios::binary) << stream;
    const std::string jobs = folder.Path() + "/jobs";
    const std::string command = std::string("'") + KV_VIRTUAL_PRINTER_PROGRAM +
                                "' --headless --out '" + jobs + "' --replay '" + capture +
                                "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(FilesIn(jobs),
              (std::vector<std::string>{"job-0001.log", "job-0001.png", "job-0001.txt"}));
    const std::string log = ReadFile(jobs + "/job-0001.log");
    EXPECT_LT(log.size(), 1000u) << log;
    EXPECT_NE(log.find("the line above 99999 more times"), std::string::npos) << log;
    EXPECT_LT(log.find("the line above 99999 more times"), log.find("receipt")) << log;
    EXPECT_EQ(ReadFile(jobs + "/job-0001.txt"), "receipt\n");
}

// Discovery is answered a few times a second per source, with a name cut on a character.
TEST(VirtualPrinterService, DiscoveryAnswersAFewTimesASecondWithWholeCharacters) {
    TemporaryFolder folder;
    RunningPrinter printer(folder.Path(),
                           {"--out", folder.Path() + "/jobs", "--discovery-port", "0"});
    ASSERT_NE(printer.DiscoveryPort(), 0) << printer.Errors();
    const int answers = DiscoveryAnswers(printer.DiscoveryPort(), 50, 1500);
    EXPECT_GE(answers, 1);
    EXPECT_LE(answers, 2 * VirtualPrinterServer::kDiscoveryAnswersPerSecond);
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);

    std::string name;
    for (int i = 0; i < 60; ++i) name += "打";  // three bytes each
    const uint8_t query[14] = {'E', 'P', 'S', 'O', 'N', 'Q', 3};
    const std::string answer = VirtualPrinterServer::DiscoveryAnswer(query, 14, name);
    const std::string field = answer.substr(56, 128);
    EXPECT_EQ(std::string(field.c_str()), name.substr(0, 126));
}

// Many sources at once (300 local addresses, each asking once) get a bounded number of answers
// in all, since sources are free to forge.
TEST(VirtualPrinterService, DiscoveryAnswersAreBoundedInAll) {
    TemporaryFolder folder;
    RunningPrinter printer(folder.Path(),
                           {"--out", folder.Path() + "/jobs", "--discovery-port", "0"});
    ASSERT_NE(printer.DiscoveryPort(), 0) << printer.Errors();
    const std::string query("EPSONQ\x03\x00\x00\x00\x00\x00\x00\x00", 14);
    const sockaddr_in to = LoopbackAddress(printer.DiscoveryPort());
    std::vector<pollfd> sources;
    for (int i = 0; i < 300; ++i) {
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr =
            htonl(0x7F000000u | uint32_t(1 + i / 250) << 8 | uint32_t(2 + i % 250));
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0);
        ::sendto(socket, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
        sources.push_back({socket, POLLIN, 0});
    }
    int answers = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < deadline) {
        if (::poll(sources.data(), sources.size(), 100) <= 0) continue;
        for (pollfd& source : sources) {
            char answer[512];
            if ((source.revents & POLLIN) && ::recv(source.fd, answer, sizeof answer, 0) == 184) {
                ++answers;
            }
        }
    }
    for (const pollfd& source : sources) ::close(source.fd);
    EXPECT_GE(answers, 1);
    EXPECT_LE(answers, 2 * VirtualPrinterServer::kDiscoveryAnswersInAll);
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
}

// Discovery listens where the printer listens: a query from another machine (a namespace behind
// a virtual cable) is answered only when the printer listens on that side or everywhere.
TEST(VirtualPrinterService, DiscoveryIsAnsweredOnlyWhereThePrinterListens) {
    // A virtual cable with this end at 10.78.0.1; the far end goes to the other machine.
    const auto cable = [] {
        return std::system(
                   "ip link del kvs0 2>/dev/null; ip link add kvs0 type veth peer name kvs1 "
                   "&& ip addr add 10.78.0.1/24 dev kvs0 && ip link set kvs0 up") == 0;
    };
    if (::geteuid() != 0 || !cable()) GTEST_SKIP() << "needs to make network interfaces";
    struct Case {
        const char* address;
        bool answered;
    };
    for (const Case& c :
         {Case{"127.0.0.1", false}, Case{"0.0.0.0", true}, Case{"10.78.0.1", true}}) {
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(cable());
        TemporaryFolder folder;
        RunningPrinter printer(folder.Path(), {"--out", folder.Path() + "/jobs", "--address",
                                               c.address, "--discovery-port", "0"});
        ASSERT_NE(printer.DiscoveryPort(), 0) << printer.Errors();
        // The other machine: a child in a network namespace of its own with the cable's far end.
        int ready[2], go[2], result[2];
        ASSERT_EQ(::pipe(ready) | ::pipe(go) | ::pipe(result), 0);
        const pid_t other = ::fork();
        if (other == 0) {
            char byte = 0;
            if (::unshare(CLONE_NEWNET) != 0) ::_exit(2);
            (void)!::write(ready[1], "r", 1);
            (void)!::read(go[0], &byte, 1);
            if (std::system("ip link set lo up && ip addr add 10.78.0.2/24 dev kvs1 && "
                            "ip link set kvs1 up") != 0) {
                ::_exit(3);
            }
            const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
            const std::string query("EPSONQ\x03\x00\x00\x00\x00\x00\x00\x00", 14);
            char answered = 'n';
            for (const char* to : {"10.78.0.1", "10.78.0.255"}) {
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(printer.DiscoveryPort());
                ::inet_pton(AF_INET, to, &address.sin_addr);
                ::sendto(socket, query.data(), query.size(), 0,
                         reinterpret_cast<const sockaddr*>(&address), sizeof address);
                pollfd wait{socket, POLLIN, 0};
                char answer[512];
                if (::poll(&wait, 1, 3000) > 0 && ::recv(socket, answer, sizeof answer, 0) == 184) {
                    answered = 'y';
                }
            }
            (void)!::write(result[1], &answered, 1);
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ASSERT_EQ(std::system(("ip link set kvs1 netns " + std::to_string(other) +
                               " && ip link set kvs0 up")
                                  .c_str()),
                  0);
        (void)!::write(go[1], "g", 1);
        char answered = 0;
        EXPECT_EQ(::read(result[0], &answered, 1), 1);
        int status = 0;
        ::waitpid(other, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(answered, c.answered ? 'y' : 'n');
        for (int fd : {ready[0], ready[1], go[0], go[1], result[0], result[1]}) ::close(fd);
        EXPECT_EQ(printer.StopWith(SIGTERM), 0);
    }
    (void)!std::system("ip link del kvs0 2>/dev/null");
}

// What was printed without a cut shows on disk after the job time-out while the connection
// stays open, each pause a job of its own: a barcode, a QR code and a picture sent through the
// SDK as the tool's tabs send them. With --job-timeout 0 only the end of the connection ends it.
TEST(VirtualPrinterService, WhatIsPrintedIsSavedAfterAPauseWithTheConnectionOpen) {
    TemporaryFolder folder;
    const std::string jobs = folder.Path() + "/jobs";
    RunningPrinter printer(folder.Path(), {"--out", jobs, "--no-discovery", "--job-timeout", "1"});
    ASSERT_NE(printer.Port(), 0) << printer.Errors();
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 3000);
    ASSERT_NE(handle, nullptr);
    std::vector<unsigned char> picture(64 * 64);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = (i / 64 + i % 64) % 2 ? 0 : 255;
    struct Case {
        std::function<int()> print;
        const char* text;  // what the job's text file holds
    };
    const Case cases[] = {
        {[&] { return Pos_PrintBarcode(handle, 73, "{BNo.123456"); }, "[CODE128 No.123456]\n"},
        {[&] { return Pos_PrintQRCode(handle, 4, 2, "https://corvanta.example/r/42"); },
         "[QR https://corvanta.example/r/42]\n"},
        {[&] { return Pos_PrintRasterImage(handle, picture.data(), 0, 64, 64, 64, 24, 3, 1, 0); },
         ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char name[32];
        std::snprintf(name, sizeof name, "/job-%04d.", ++number);
        const std::string job = jobs + name;
        const auto sent = Clock::now();
        ASSERT_EQ(c.print(), 1);
        ASSERT_TRUE(WaitFor([&] { return ::access((job + "png").c_str(), F_OK) == 0; }));
        EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(900));
        EXPECT_TRUE(WholePng(job + "png"));
        EXPECT_EQ(ReadFile(job + "txt"), c.text);
        EXPECT_NE(ReadFile(job + "log").find("job ends: nothing more received"), std::string::npos);
    }
    EXPECT_GE(Pos_QueryPrinterStatus(handle, 3000), 0);  // the connection is still open
    Port_Close(handle);
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);

    TemporaryFolder other;
    const std::string waiting = other.Path() + "/jobs";
    RunningPrinter cutsOnly(other.Path(),
                            {"--out", waiting, "--no-discovery", "--job-timeout", "0"});
    ASSERT_NE(cutsOnly.Port(), 0) << cutsOnly.Errors();
    Client client(cutsOnly.Port());
    ASSERT_TRUE(client.Send("no cut yet\n" + kStatusRequest));
    ASSERT_EQ(client.Receive(1), "\x16");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_NE(::access((waiting + "/job-0001.png").c_str(), F_OK), 0);  // only begun
    client.EndSending();
    EXPECT_TRUE(client.ClosedByPrinter());
    EXPECT_TRUE(WaitFor([&] { return ::access((waiting + "/job-0001.png").c_str(), F_OK) == 0; }));
    EXPECT_EQ(cutsOnly.StopWith(SIGTERM), 0);
}

// Fifty programs print through the SDK at the same moment, each opening, writing a receipt and
// closing: every one of them is printed, twice over.
TEST(VirtualPrinterService, FiftyProgramsPrintingAtOnceAllPrint) {
    constexpr int kPrograms = 50;
    TemporaryFolder folder;
    const std::string jobs = folder.Path() + "/jobs";
    RunningPrinter printer(folder.Path(), {"--out", jobs, "--no-discovery"});
    ASSERT_NE(printer.Port(), 0) << printer.Errors();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> programs;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t program = ::fork();
            if (program == 0) {
                char go = 0;
                ::close(start[1]);
                if (::read(start[0], &go, 1) != 0) ::_exit(2);  // all start when the pipe closes
                KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 10000);
                const std::string line = "Program " + std::to_string(i) + "\n";
                const bool printed = handle != nullptr &&
                                     Pos_PrintText(handle, line.c_str()) == 1 &&
                                     Pos_FeedAndHalfCutPaper(handle) == 1;
                if (handle != nullptr) Port_Close(handle);
                ::_exit(printed ? 0 : 1);
            }
            programs.push_back(program);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (const pid_t program : programs) {
            int status = 0;
            ::waitpid(program, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const auto pictures = [&] {
            size_t count = 0;
            for (const std::string& name : FilesIn(jobs))
                count += name.find(".png") != std::string::npos;
            return count;
        };
        EXPECT_TRUE(WaitFor([&] { return pictures() == size_t(round * kPrograms); }))
            << pictures() << " jobs";
    }
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
}

// A client that trickles a byte at a time keeps nobody waiting past the idle time: the waiting
// client is served, the trickling one is closed, and the job it had begun is saved whole.
TEST(VirtualPrinterService, ATricklingClientGivesWayAfterTheIdleTime) {
    TemporaryFolder folder;
    const std::string jobs = folder.Path() + "/jobs";
    RunningPrinter printer(folder.Path(), {"--out", jobs, "--no-discovery", "--idle-timeout", "1"});
    ASSERT_NE(printer.Port(), 0) << printer.Errors();
    Client trickling(printer.Port());
    ASSERT_TRUE(trickling.Send("begun\n"));
    std::atomic<bool> refused{false};
    std::thread trickle([&] {
        const std::string bytes = "slowly ";
        const auto deadline = Clock::now() + kPatience;
        for (size_t i = 0; !refused && Clock::now() < deadline; ++i) {
            refused = !trickling.Send(bytes.substr(i % bytes.size(), 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    Client waiting(printer.Port());
    const auto waited = Clock::now();
    ASSERT_TRUE(waiting.Send(kStatusRequest));
    EXPECT_EQ(waiting.Receive(1), "\x16");
    EXPECT_GE(Clock::now() - waited, std::chrono::milliseconds(900));
    EXPECT_TRUE(WaitFor([&] { return refused.load(); }));
    refused = true;
    trickle.join();
    EXPECT_TRUE(WaitFor([&] { return ::access((jobs + "/job-0001.png").c_str(), F_OK) == 0; }));
    EXPECT_EQ(ReadFile(jobs + "/job-0001.txt").rfind("begun\nslowly", 0), 0u)
        << ReadFile(jobs + "/job-0001.txt");
    EXPECT_EQ(printer.StopWith(SIGTERM), 0);
}

#endif
