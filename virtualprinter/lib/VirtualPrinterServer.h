#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "VirtualPrinter.h"

// Serves a VirtualPrinter over TCP like a network receipt printer: one connection at a time
// (others wait in a listen queue as long as a server's, so none is lost), every byte received
// goes to the printer, its answers go back on the same connection, and a closed connection ends
// the job, as does a pause of `jobTimeoutMs` with ink on the paper. The paper of a job in
// progress is shown soon after bytes stop coming. It also answers network
// printer discovery on UDP with its name, where it listens. Everything runs on one thread of its
// own, which waits on the sockets and a stop pipe together, so an idle server uses no CPU and
// stops at once.
//
// No client can stop it: answers go out without blocking through a bounded buffer; while a
// client leaves its answers unread the printer stops reading from it (a printer's flow control),
// and drops it if one burst of commands asks for more than the buffer holds. A client that
// waits is served after `idleTimeoutMs` at most: the connection in progress gives way (its job
// finished first) once it has been idle that long, or the client has waited that long, however
// busy the connection. Discovery answers each source at most a few times a second, and all
// sources together at most kDiscoveryAnswersInAll times a second.
class VirtualPrinterServer {
  public:
    struct Options {
        std::string address = "127.0.0.1";
        uint16_t port = 9100;  // 0: any free port (see Port())
        bool answerDiscovery = true;
        uint16_t discoveryPort = 3289;  // 0: any free port (see DiscoveryPort())
        std::string name = "Corvanta Virtual Printer";
        // How long at most a waiting client waits for the connection in progress to give way
        // (closed after its job is finished); 0 keeps the connection for ever.
        int idleTimeoutMs = 30000;
        // A job with ink ends after this long with nothing received; 0: only cuts and the end
        // of the connection end jobs.
        int jobTimeoutMs = 2000;
    };
    // Answers waiting beyond this make the printer stop reading from the client; beyond
    // kMaxUnsentAnswers the client is dropped.
    static constexpr size_t kPauseReadingAt = 64 * 1024;
    static constexpr size_t kMaxUnsentAnswers = 4 << 20;
    static constexpr int kDiscoveryAnswersPerSecond = 4;
    static constexpr int kDiscoveryAnswersInAll = 64;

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
    AnswerCount answersInAll_{0, 0};
};
