#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackUdpPeer.h"
#include "kvsdk.h"
#include "lists/KVEnumerator.h"
#include "lists/KVHostIPEnumerator_posix.h"
#include "lists/KVNetPrinterEnumerator.h"
#include "transports/network/KVUdpClientIO_posix.h"

namespace {

using std::chrono::steady_clock;

// The length is given because the query contains zero bytes; without it the string would end at
// the first one.
const std::string kQuery("EPSONQ\x03\x00\x00\x01\x00\x00\x00\x00", 14);

// An answer as printers send it: 184 bytes, "EPSONq", the MAC at 14, the name at 56.
std::string Answer(const std::string& name, size_t length = 184, char mark = 'q') {
    // The zero fill also terminates a name shorter than its field.
    std::string answer(length, '\0');
    std::memcpy(&answer[0], "EPSON", 5);
    answer[5] = mark;
    const unsigned char mac[6] = {0x00, 0x26, 0xAB, 0x0C, 0xDE, 0xF1};
    std::memcpy(&answer[14], mac, 6);
    // A long name is cut at the end of the datagram: 184 - 56 leaves 128 characters and no
    // terminating zero. The subtraction is unsigned, so length must be at least 56.
    std::memcpy(&answer[56], name.data(), std::min(name.size(), length - 56));
    return answer;
}

// Plays the printers on 127.0.0.1: every query it receives is recorded and answered with the
// scripted datagrams.
class Responder {
  public:
    explicit Responder(std::vector<std::string> answers) : answers_(std::move(answers)) {
        // Started in the constructor body, when all members exist. The mutex and the query list
        // are declared after the thread, so starting it in the initializer list would let Serve
        // use them too early.
        thread_ = std::thread([this] { Serve(); });
    }
    ~Responder() {
        // The thread must be joined before the members it uses are destroyed. Serve notices the
        // flag within one poll timeout, about 10 ms.
        stop_ = true;
        thread_.join();
    }

    uint16_t Port() const { return socket_.Port(); }
    std::vector<std::string> Queries() {
        // Returns a copy made under the lock, because Serve may be appending at the same time.
        std::lock_guard<std::mutex> lock(mutex_);
        return queries_;
    }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{socket_.Descriptor(), POLLIN, 0};
            // The short timeout brings the loop back to the stop flag even when no query arrives.
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[512];
            sockaddr_in sender{};
            socklen_t length = sizeof sender;
            const ssize_t n = ::recvfrom(socket_.Descriptor(), buffer, sizeof buffer, 0,
                                         reinterpret_cast<sockaddr*>(&sender), &length);
            if (n < 0) continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Recorded before the answers go out, so a query is already counted when its
                // answers are seen.
                queries_.emplace_back(buffer, static_cast<size_t>(n));
            }
            // The answers need no lock because they do not change after construction. An empty
            // string is sent too, as a datagram of length zero.
            for (const std::string& answer : answers_) {
                ::sendto(socket_.Descriptor(), answer.data(), answer.size(), 0,
                         reinterpret_cast<sockaddr*>(&sender), length);
            }
        }
    }

    std::vector<std::string> answers_;
    LoopbackUdpPeer socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> queries_;
};

struct Found {
    std::mutex mutex;
    std::vector<std::string> printers;  // "local|mac|ip|name"
    volatile int* cancelOnFirst = nullptr;

    // Static, so that it fits the plain callback type; the user pointer carries the object. The
    // local address may be null and is then logged as "(none)".
    static void Record(const char* local, const char* mac, const char* ip, const char* name,
                       void* user) {
        auto* self = static_cast<Found*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->printers.push_back(std::string(local ? local : "(none)") + "|" + mac + "|" + ip +
                                 "|" + name);
        // Sets the search's own cancel flag from inside its callback. The flag is a plain int, so
        // the atomic store makes the write well ordered.
        if (self->cancelOnFirst != nullptr)
            __atomic_store_n(self->cancelOnFirst, 1, __ATOMIC_RELEASE);
    }
};

void DiscoverOnLoopback(uint16_t port, unsigned int timeoutMs, volatile int* cancel, Found* found) {
    KVUdpClientIO_posix udp;
    KVNetPrinterEnumerator enumerator(nullptr, &udp);
    enumerator.DiscoverFrom("127.0.0.1", 0, "127.0.0.1", port, timeoutMs, cancel, Found::Record,
                            found);
    // The search must leave the port it was lent closed, whichever way the round ended.
    EXPECT_FALSE(udp.IsOpened());
}

TEST(NetPrinterDiscovery, ReportsWellFormedAnswersOnly) {
    const std::string longName(200, 'N');
    // Three of the five answers count. The 185-byte one has the wrong length and the one marked
    // 'Q' is not an answer. An empty name is replaced by the printer's IP address.
    Responder responder({Answer("TM-T88VI"), Answer(""), Answer("TM-T20", 185),
                         Answer("TM-m30", 184, 'Q'), Answer(longName)});
    Found found;
    DiscoverOnLoopback(responder.Port(), 1000, nullptr, &found);

    const std::vector<std::string> queries = responder.Queries();
    ASSERT_GE(queries.size(), 1u);
    ASSERT_LE(queries.size(), 3u);
    for (const std::string& query : queries) EXPECT_EQ(query, kQuery);

    // The name of the last answer runs to the end of the datagram: 128 characters.
    const std::vector<std::string> perQuery = {
        "127.0.0.1|00-26-AB-0C-DE-F1|127.0.0.1|TM-T88VI",
        "127.0.0.1|00-26-AB-0C-DE-F1|127.0.0.1|127.0.0.1",
        "127.0.0.1|00-26-AB-0C-DE-F1|127.0.0.1|" + std::string(128, 'N')};
    std::vector<std::string> expected;
    // Timing decides how often the query went out, so the expected list is built from the number
    // received. All answers carry the same MAC and are still reported each time, in the order
    // sent.
    for (size_t i = 0; i < queries.size(); ++i) {
        expected.insert(expected.end(), perQuery.begin(), perQuery.end());
    }
    EXPECT_EQ(found.printers, expected);
}

TEST(NetPrinterDiscovery, BroadcastsAgainAfterEachSilentSecond) {
    Responder silent({});
    Found found;
    const auto start = steady_clock::now();
    DiscoverOnLoopback(silent.Port(), 2000, nullptr, &found);
    const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    EXPECT_GE(silent.Queries().size(), 2u);
    // Two seconds allow a query at the start and one per silent second; the bounds leave room for
    // scheduling.
    EXPECT_LE(silent.Queries().size(), 4u);
    EXPECT_GE(seconds, 1.9);
    EXPECT_TRUE(found.printers.empty());
}

// A peer that answers every query at once with an empty or a malformed datagram is traffic, not
// silence: the query still goes out only after a second without any datagram.
TEST(NetPrinterDiscovery, EmptyOrMalformedAnswersDoNotRepeatTheQuery) {
    for (const std::string& reply : {std::string(), std::string("EPS")}) {
        Responder chatty({reply});
        Found found;
        DiscoverOnLoopback(chatty.Port(), 2000, nullptr, &found);
        // The same upper bound as for a silent peer. Sending again after each reply would set off
        // a rapid exchange and go far beyond it.
        EXPECT_LE(chatty.Queries().size(), 4u) << reply.size();
        EXPECT_TRUE(found.printers.empty());
    }
}

TEST(NetPrinterDiscovery, CancelBeforehandSendsNothing) {
    Responder responder({Answer("TM-T88VI")});
    Found found;
    volatile int cancel = 1;
    // Ten minutes of searching, were the flag not read first.
    auto search = std::async(
        std::launch::async, [&] { DiscoverOnLoopback(responder.Port(), 600000, &cancel, &found); });
    ASSERT_EQ(search.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Gives the responder, which polls every 10 ms, time to record a query if one had been sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(responder.Queries().empty());
    EXPECT_TRUE(found.printers.empty());
}

TEST(NetPrinterDiscovery, CancelDuringTheRoundEndsItWithinASecond) {
    Responder silent({});
    Found found;
    volatile int cancel = 0;
    std::thread canceller([&] {
        // Falls within the first one-second wait, after the first query and before a second one is
        // due.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        __atomic_store_n(&cancel, 1, __ATOMIC_RELEASE);
    });
    // Ten minutes of searching, were the cancel not seen.
    auto search = std::async(std::launch::async,
                             [&] { DiscoverOnLoopback(silent.Port(), 600000, &cancel, &found); });
    ASSERT_EQ(search.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    canceller.join();
    // Exactly one query shows that the round ended before the next broadcast.
    EXPECT_EQ(silent.Queries().size(), 1u);
}

TEST(NetPrinterDiscovery, CancelFromTheCallbackStopsAtOnce) {
    Responder responder({Answer("TM-T88VI"), Answer("TM-T20")});
    Found found;
    volatile int cancel = 0;
    found.cancelOnFirst = &cancel;
    DiscoverOnLoopback(responder.Port(), 10000, &cancel, &found);
    // Both answers are sent for the same query, so the flag has to be read again between two
    // answers.
    EXPECT_EQ(found.printers.size(), 1u);
}

// Runs in a child process inside a network namespace of its own, where two addresses sit on
// the ends of a virtual cable: a printer stand-in listens on UDP 3289 of the namespace, and the
// flat wide search broadcasts from both addresses. Writes one line per answer to `out`; exits
// 77 when the namespace cannot be made (no privileges).
[[noreturn]] void SearchInPrivateNetwork(int out) {
    // Must come before any socket or thread is made: sockets belong to the namespace they were
    // created in, and new threads and the shell commands below inherit it from this thread.
    if (::unshare(CLONE_NEWNET) != 0) ::_exit(77);
    const char* setup =
        "ip link set lo up && ip link add kva type veth peer name kvb && "
        "ip addr add 10.77.0.1/24 dev kva && ip addr add 10.77.0.2/24 dev kvb && "
        "ip link set kva up && ip link set kvb up";
    // A failed setup command also counts as "cannot be made", so the test is skipped, not failed.
    if (std::system(setup) != 0) ::_exit(77);
    const int printer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(3289);
    // Bound before the search starts, so that no query can arrive too early. The zeroed address
    // means any local address, which lets broadcasts in.
    if (::bind(printer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
    std::atomic<bool> stop{false};
    std::thread answering([&] {
        const std::string answer = Answer("TM-T88VI");
        while (!stop) {
            pollfd p{printer, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char query[64];
            sockaddr_in sender{};
            socklen_t length = sizeof sender;
            // Only datagrams of the query's length, 14 bytes, are answered.
            if (::recvfrom(printer, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&sender),
                           &length) != 14) {
                continue;
            }
            ::sendto(printer, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&sender),
                     length);
        }
    });
    struct Output {
        int fd;
        static void Write(const char16_t* local, const char16_t* mac, const char16_t*,
                          const char16_t* name, void* user) {
            std::u16string line =
                std::u16string(local ? local : u"(none)") + u"|" + mac + u"|" + name + u"\n";
            const std::string narrow(line.begin(), line.end());  // the texts are ASCII
            ::write(static_cast<Output*>(user)->fd, narrow.data(), narrow.size());
        }
    } output{out};
    // With a time of 0 the search must still ask from both addresses and collect the answers, or
    // the parent finds no lines.
    Port_DiscoverNetPrintersW(0, nullptr, Output::Write, &output);
    stop = true;
    answering.join();
    ::_exit(0);
}

TEST(NetPrinterDiscovery, BroadcastsFromEveryHostAddress) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        SearchInPrivateNetwork(pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // The pipe is drained before waiting, so the child cannot block on a full pipe. Reading ends
    // only when every write end is closed, which is why the parent closes its own first.
    std::string lines;
    char chunk[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0) lines.append(chunk, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Checked before the exit status is required to be 0, so that missing privileges skip the
    // test.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot make a network namespace here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(lines.find("10.77.0.1|00-26-AB-0C-DE-F1|TM-T88VI\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("10.77.0.2|00-26-AB-0C-DE-F1|TM-T88VI\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("(none)"), std::string::npos) << lines;
}

// Only hosts with no address but loopback may run the flat search: anywhere else its broadcast
// would leave the machine.
bool OnlyLoopbackIsUp() {
    return KVHostIPEnumerator_posix().Entries().empty();
}

TEST(NetPrinterDiscovery, FlatSearchWithoutNetworkEndsQuietly) {
    if (!OnlyLoopbackIsUp()) GTEST_SKIP() << "needs a network namespace with only loopback";
    Found found;
    Port_DiscoverNetPrinters(1000, nullptr, Found::Record, &found);
    // A null callback must be accepted as well.
    Port_DiscoverNetPrintersW(1000, nullptr, nullptr, nullptr);
    EXPECT_TRUE(found.printers.empty());
}

}  // namespace
