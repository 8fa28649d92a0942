#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "VirtualPrinter.h"

// Serves a VirtualPrinter over TCP like a network receipt printer: one connection at a time
// (others wait in the listen queue), every byte received goes to the printer, its answers go
// back on the same connection, and a closed connection ends the job. It also answers network
// printer discovery on UDP with its name, where it listens. Everything runs on one thread of its
// own, which waits on the sockets and a stop pipe together, so an idle server uses no CPU and
// stops at once.
//
// No client can stop it: answers go out without blocking through a bounded buffer; while a
// client leaves its answers unread the printer stops reading from it (a printer's flow control),
// and drops it if one burst of commands asks for more than the buffer holds. A connection idle
// for `idleTimeoutMs` gives way to a client that waits. Discovery answers each source at most
// a few times a second.
class VirtualPrinterServer {
  public:
    struct Options {
        std::string address = "127.0.0.1";
        uint16_t port = 9100;  // 0: any free port (see Port())
        bool answerDiscovery = true;
        uint16_t discoveryPort = 3289;  // 0: any free port (see DiscoveryPort())
        std::string name = "Corvanta Virtual Printer";
        // A connection with no bytes in or out for this long is closed when another client
        // waits; 0 keeps it for ever.
        int idleTimeoutMs = 30000;
    };
    // Answers waiting beyond this make the printer stop reading from the client; beyond
    // kMaxUnsentAnswers the client is dropped.
    static constexpr size_t kPauseReadingAt = 64 * 1024;
    static constexpr size_t kMaxUnsentAnswers = 4 << 20;
    static constexpr int kDiscoveryAnswersPerSecond = 4;

    VirtualPrinterServer(VirtualPrinter* printer, Options options);
    ~VirtualPrinterServer();
    VirtualPrinterServer(const VirtualPrinterServer&) = delete;
    VirtualPrinterServer& operator=(const VirtualPrinterServer&) = delete;

    // Binds the sockets and starts serving; false with a reason when the TCP port cannot be
    // bound. A discovery port that cannot be bound only leaves discovery unanswered (Warning()).
    bool Start(std::string* error);
    const std::string& Warning() const { return warning_; }
    // Ends the connection in progress (its job is finished) and the thread; safe to call twice.
    void Stop();
    uint16_t Port() const { return boundPort_; }
    uint16_t DiscoveryPort() const { return boundDiscoveryPort_; }
    // Connections served to their end; lets tests wait for a job without sleeping blindly.
    int ConnectionsServed() const { return connectionsServed_; }

    // The discovery answer this server sends for a query datagram, or "" when the datagram is
    // not a discovery query. A long name is cut at a character's boundary. Exposed for tests.
    static std::string DiscoveryAnswer(const uint8_t* datagram, size_t length,
                                       const std::string& name);

  private:
    struct Connection;
    void Run();
    int HeldJobsCheckMs() const;
    void Serve(int socket);
    // Sends what the socket takes now; false when the connection failed.
    static bool Flush(Connection* connection);
    void AnswerDiscovery();
    // Whether a datagram that came to `destination` on interface `interface` is for this printer.
    bool ListensWhereQueried(int interface, uint32_t destination) const;
    // Whether the source may have another answer now.
    bool WithinAnswerRate(uint32_t source);
    bool Bind(std::string* error);
    void BindDiscovery();

    VirtualPrinter* printer_;
    Options options_;
    int listener_ = -1;
    int discovery_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t boundPort_ = 0;
    uint16_t boundDiscoveryPort_ = 0;
    std::string warning_;
    std::atomic<int> connectionsServed_{0};
    std::thread thread_;
    // Where discovery is answered: every interface, or the listening address's.
    bool discoveryEverywhere_ = true;
    uint32_t listenAddress_ = 0;  // network byte order
    int listenInterface_ = 0;
    struct AnswerCount {
        int64_t second;
        int answers;
    };
    std::map<uint32_t, AnswerCount> answersBySource_;
};
