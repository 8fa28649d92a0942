// The fleet: printers watched at once, a slow one delaying no other, state kept on re-reading,
// and the back-off of a printer that cannot be reached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "DiscardedJobs.h"
#include "Fleet.h"
#include "GlyphFont.h"
#include "PseudoTerminal.h"
#include "PtyPrinter.h"
#include "VirtualPrinter.h"
#include "VirtualPrinterServer.h"

namespace {

constexpr std::array<uint8_t, 4> kReady = {0x16, 0x12, 0x12, 0x12};
constexpr std::array<uint8_t, 4> kPaperOut = {0x1E, 0x32, 0x12, 0x7E};

// Counts what the fleet reports, per printer.
class RecordingSink : public ReadingSink {
  public:
    void PrinterAdded(const PrinterReading& reading) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++added_[reading.config.name];
    }
    void PrinterPolled(const PrinterReading& reading, const StatusPoll&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++polls_[reading.config.name];
        if (reading.up) ++answers_[reading.config.name];
        last_[reading.config.name] = reading;
        changed_.notify_all();
    }
    void PrinterRemoved(const PrinterReading& reading) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++removed_[reading.config.name];
    }

    // Waits (a minute at most) until `name` has answered `count` polls; the polls of `other`
    // ended by then.
    bool WaitForAnswers(const std::string& name, int count, const std::string& other,
                        int* otherPolls) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool came = changed_.wait_for(lock, std::chrono::minutes(1),
                                            [&] { return answers_[name] >= count; });
        *otherPolls = polls_[other];
        return came;
    }
    // Waits (a minute at most) until `name` has had `count` polls.
    bool WaitForPolls(const std::string& name, int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1),
                                 [&] { return polls_[name] >= count; });
    }
    int Count(std::map<std::string, int>& counts, const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts[name];
    }
    // Waits (a minute at most) until a reading of `name` came that `wanted` accepts.
    template <typename Wanted>
    bool WaitForReading(const std::string& name, Wanted wanted) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1),
                                 [&] { return last_.count(name) != 0 && wanted(last_[name]); });
    }
    PrinterReading Last(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_[name];
    }

    std::map<std::string, int> added_, polls_, answers_, removed_;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, PrinterReading> last_;
};

PrinterConfig Printer(const std::string& name, const std::string& port, double interval,
                      double timeout) {
    PrinterConfig printer;
    printer.name = name;
    printer.port = port;
    printer.intervalSeconds = interval;
    printer.timeoutSeconds = timeout;
    return printer;
}

TEST(FleetTest, APrinterThatNeverAnswersDelaysNoOther) {
    PtyPrinter fast(kReady);
    PseudoTerminal silent;  // opens, never answers
    RecordingSink sink;
    Fleet fleet({&sink}, 4);
    AgentConfig config;
    config.printers = {Printer("silent", "com:" + silent.SlavePath(), 0.1, 8),
                       Printer("fast", fast.Port(), 0.1, 3)};
    fleet.Apply(config);
    int silentPolls = -1;
    ASSERT_TRUE(sink.WaitForAnswers("fast", 5, "silent", &silentPolls));
    // The silent printer's first poll is still waiting for its 8 s time-out.
    EXPECT_EQ(silentPolls, 0);
}

TEST(FleetTest, ReReadingKeepsWhatIsKnownAndDropsRemovedPrinters) {
    PtyPrinter a(kPaperOut);
    PtyPrinter b(kReady);
    RecordingSink sink;
    Fleet fleet({&sink}, 2);
    AgentConfig first;
    first.printers = {Printer("a", a.Port(), 0.2, 3)};
    fleet.Apply(first);
    int ignored = 0;
    ASSERT_TRUE(sink.WaitForAnswers("a", 1, "b", &ignored));
    // The file read again: a unchanged, b added.
    AgentConfig second = first;
    second.printers.push_back(Printer("b", b.Port(), 0.2, 3));
    fleet.Apply(second);
    const std::vector<PrinterReading> readings = fleet.Readings();
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_TRUE(readings[0].conditionKnown);
    EXPECT_EQ(readings[0].condition.paper, PaperLevel::Out);
    EXPECT_EQ(sink.Count(sink.added_, "a"), 1);
    ASSERT_TRUE(sink.WaitForAnswers("b", 1, "a", &ignored));
    // Then a removed.
    AgentConfig third;
    third.printers = {second.printers[1]};
    fleet.Apply(third);
    EXPECT_EQ(sink.Count(sink.removed_, "a"), 1);
    ASSERT_EQ(fleet.Readings().size(), 1u);
    EXPECT_EQ(fleet.Readings()[0].config.name, "b");
}

// A second program opening the serial device, as a till program would: 0 when it opens, else its
// errno. It runs as an ordinary user, for whom the exclusive mode the SDK puts a terminal in holds
// (root may open it regardless).
int OpenAsAnotherProgram(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST(FleetTest, APrinterThatHoldsItsPortKeepsItFromOtherProgramsBetweenPolls) {
    if (::getuid() != 0) GTEST_SKIP() << "opening as another user takes root";
    struct Case {
        bool hold;
        int otherOpen;
    };
    for (const Case& c : {Case{true, EBUSY}, Case{false, 0}}) {
        PtyPrinter printer(kReady);
        const std::string path = printer.Port().substr(4);  // after "com:"
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        RecordingSink sink;
        Fleet fleet({&sink}, 1);
        AgentConfig config;
        // Polls a minute apart: the check below falls between the first and the second.
        config.printers = {Printer("p", printer.Port(), 60, 3)};
        config.printers[0].holdPort = c.hold;
        fleet.Apply(config);
        int ignored = 0;
        ASSERT_TRUE(sink.WaitForAnswers("p", 1, "", &ignored));
        EXPECT_EQ(OpenAsAnotherProgram(path), c.otherOpen) << "hold: " << c.hold;
        // A re-read that stops holding it gives the port back.
        config.printers[0].holdPort = false;
        fleet.Apply(config);
        EXPECT_EQ(OpenAsAnotherProgram(path), 0) << "hold: " << c.hold;
    }
}

TEST(FleetTest, AHeldPortIsOpenedAfreshAfterAPollWithoutAnswer) {
    if (::getuid() != 0) GTEST_SKIP() << "opening as another user takes root";
    PseudoTerminal silent;  // opens, never answers
    ASSERT_EQ(::chmod(silent.SlavePath().c_str(), 0666), 0);
    RecordingSink sink;
    Fleet fleet({&sink}, 1);
    AgentConfig config;
    config.printers = {Printer("p", "com:" + silent.SlavePath(), 60, 0.5)};
    config.printers[0].holdPort = true;
    fleet.Apply(config);
    ASSERT_TRUE(sink.WaitForPolls("p", 1));
    EXPECT_EQ(sink.Last("p").lastResult, StatusPoll::Result::NoAnswer);
    // Closed after the poll without answer, so the next poll opens it again.
    EXPECT_EQ(OpenAsAnotherProgram(silent.SlavePath()), 0);
}

// A network printer that takes the connection and never answers: a loopback socket that listens
// and accepts nothing (the kernel completes the connection). Closing it resets the connection,
// which ends a poll waiting on it.
class SilentNetworkPrinter {
  public:
    SilentNetworkPrinter() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        }
    }
    ~SilentNetworkPrinter() { Close(); }
    const std::string& Port() const { return port_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
    std::string port_;
};

// Waits (two minutes at most) until the fleet's stuck reason is what `stuck` wants.
std::string StuckReasonOnceIt(const Fleet& fleet, bool stuck) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::string reason = fleet.StuckReason();
    while (reason.empty() == stuck && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reason = fleet.StuckReason();
    }
    return reason;
}

TEST(FleetTest, IsStuckWhileAPollThatNeverEndsHoldsTheOnlyWorker) {
    struct Case {
        size_t workers;
        bool stuck;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        PtyPrinter printer(kReady);
        RecordingSink sink;
        Fleet fleet({&sink}, c.workers);
        // Made after the fleet, so that it closes first and a failed check does not wait out
        // the silent poll.
        SilentNetworkPrinter silent;
        ASSERT_FALSE(silent.Port().empty());
        AgentConfig config;
        config.printers = {Printer("silent", silent.Port(), 1, 600),
                           Printer("p", printer.Port(), 1, 1)};
        fleet.Apply(config);
        int ignored = 0;
        if (c.stuck) {
            // "p" waits behind the silent printer's poll, which holds the only worker.
            const std::string reason = StuckReasonOnceIt(fleet, true);
            EXPECT_EQ(reason.rfind("printer p is ", 0), 0u) << reason;
        } else {
            // With a second worker "p" goes on answering, well past the time a wait would count.
            ASSERT_TRUE(sink.WaitForAnswers("p", 10, "", &ignored));
            EXPECT_EQ(fleet.StuckReason(), "");
        }
        silent.Close();
        // Once the silent printer's poll ended, the fleet polls again: no longer stuck.
        EXPECT_EQ(StuckReasonOnceIt(fleet, false), "") << c.workers << " worker(s)";
    }
}

TEST(FleetTest, AnUnreachablePrinterIsTriedAgainLessOften) {
    struct Case {
        double interval;
        int failures;
        bool busy;
        double next;
    };
    const Case cases[] = {
        {10, 0, false, 10}, {10, 1, false, 10},  {10, 2, false, 20},   {10, 3, false, 40},
        {10, 4, false, 60}, {10, 20, false, 60}, {120, 3, false, 120}, {10, 5, true, 10},
    };
    for (const Case& c : cases) {
        PrinterReading reading;
        reading.config.intervalSeconds = c.interval;
        reading.failuresInARow = c.failures;
        reading.busy = c.busy;
        EXPECT_EQ(Fleet::NextLookAfter(reading).count(), c.next)
            << c.interval << " s, " << c.failures << " failures";
    }
}

TEST(FleetTest, PaperOutAndBackIsSeen) {
    PtyPrinter printer(kReady);
    RecordingSink sink;
    Fleet fleet({&sink}, 1);
    AgentConfig config;
    config.printers = {Printer("p", printer.Port(), 0.1, 3)};
    fleet.Apply(config);
    int ignored = 0;
    ASSERT_TRUE(sink.WaitForAnswers("p", 1, "", &ignored));
    EXPECT_EQ(sink.Last("p").condition.paper, PaperLevel::Present);
    printer.SetStatus(kPaperOut);
    const int before = sink.Count(sink.answers_, "p");
    ASSERT_TRUE(sink.WaitForAnswers("p", before + 2, "", &ignored));
    EXPECT_EQ(sink.Last("p").condition.paper, PaperLevel::Out);
    EXPECT_FALSE(sink.Last("p").condition.online);
}

// Keeps the first bytes of every command the virtual printer read.
class CommandBytes : public DiscardedJobs {
  public:
    void Log(const LogEntry& entry) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!entry.note) bytes_.push_back(entry.bytes);
    }
    bool AnyStartsWith(const std::string& start) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& bytes : bytes_) {
            if (bytes.compare(0, start.size(), start) == 0) return true;
        }
        return false;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> bytes_;
};

bool PaperIs(PaperLevel paper, const PrinterReading& reading) {
    return reading.up && reading.conditionKnown && reading.condition.paper == paper;
}

TEST(FleetTest, AutomaticStatusFollowsTheBlocksThePrinterSends) {
    GlyphFont font;
    PrinterConditions conditions;
    CommandBytes commands;
    VirtualPrinter printer(576, &commands, &conditions, nullptr, &font);
    VirtualPrinterServer::Options options;
    options.port = 0;
    options.answerDiscovery = false;
    VirtualPrinterServer server(&printer, options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    RecordingSink sink;
    Fleet fleet({&sink}, 1);
    AgentConfig config;
    config.printers = {Printer("p", "tcp:127.0.0.1:" + std::to_string(server.Port()), 0.1, 3)};
    config.printers[0].statusMode = PrinterConfig::StatusMode::Automatic;
    fleet.Apply(config);
    ASSERT_TRUE(sink.WaitForReading(
        "p", [](const PrinterReading& r) { return PaperIs(PaperLevel::Present, r); }));
    conditions.paperOut = true;
    ASSERT_TRUE(sink.WaitForReading(
        "p", [](const PrinterReading& r) { return PaperIs(PaperLevel::Out, r); }));
    conditions.paperOut = false;
    ASSERT_TRUE(sink.WaitForReading(
        "p", [](const PrinterReading& r) { return PaperIs(PaperLevel::Present, r); }));
    fleet.Stop();
    server.Stop();
    // Asked once for automatic status; never for the real-time status.
    EXPECT_TRUE(commands.AnyStartsWith("1D 61 0F"));
    EXPECT_FALSE(commands.AnyStartsWith("10 04"));
    EXPECT_EQ(server.ConnectionsServed(), 1);
}

TEST(FleetTest, APrinterThatIgnoresAutomaticStatusIsPolledOnItsHeldPort) {
    PtyPrinter printer(kReady);
    RecordingSink sink;
    Fleet fleet({&sink}, 1);
    AgentConfig config;
    config.printers = {Printer("p", printer.Port(), 0.1, 1)};
    config.printers[0].statusMode = PrinterConfig::StatusMode::Automatic;
    fleet.Apply(config);
    ASSERT_TRUE(sink.WaitForReading(
        "p", [](const PrinterReading& r) { return PaperIs(PaperLevel::Present, r); }));
    printer.SetStatus(kPaperOut);
    ASSERT_TRUE(sink.WaitForReading(
        "p", [](const PrinterReading& r) { return PaperIs(PaperLevel::Out, r); }));
    fleet.Stop();
    const std::string received = printer.Received();
    const std::string askForBlocks("\x1D\x61\x0F", 3);
    // Asked once (the port stayed open), then polled with the real-time requests.
    EXPECT_EQ(received.find(askForBlocks), 0u);
    EXPECT_EQ(received.find(askForBlocks, 1), std::string::npos);
    EXPECT_NE(received.find("\x10\x04\x01"), std::string::npos);
}

}  // namespace
