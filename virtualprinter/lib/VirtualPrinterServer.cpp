/*
 * Offers the virtual printer over TCP and answers UDP discovery queries, all on one thread. Start
 * binds the sockets and launches Run, which waits for a client and hands it to Serve; while that
 * client is served, others wait in the listen queue. Serve feeds received bytes to the printer and
 * queues its answers in a Connection, from which Flush sends as much as the client takes, so a
 * slow reader does not block the thread. Both loops also watch a pipe that Stop writes to, and
 * Stop joins the thread before it closes any descriptor.
 */
#include "VirtualPrinterServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The most that is read and fed to the printer in one turn of the loop; between turns the stop
// pipe, the timers and discovery get their chance.
constexpr size_t kReceiveChunk = 64 * 1024;
// Held jobs print soon after their condition is cleared.
constexpr auto kHeldJobsCheck = std::chrono::milliseconds(200);
// The conditions are switched from other threads without telling anyone: while the client asked
// for automatic status they are looked at this often, so its block follows a switch promptly.
constexpr auto kConditionsCheck = std::chrono::milliseconds(50);
constexpr size_t kQueryLength = 14;
constexpr size_t kAnswerLength = 184;
constexpr size_t kAnswerMacOffset = 14;
constexpr size_t kAnswerNameOffset = 56;
// The name is the last field: offset 56 plus 128 bytes is exactly the answer's 184.
constexpr size_t kAnswerNameRoom = 128;
// Bounds the memory spent on counting answers by source; see WithinAnswerRate.
constexpr size_t kMaxSourcesRemembered = 4096;
constexpr unsigned char kQueryStart[] = {'E', 'P', 'S', 'O', 'N', 'Q'};
// A locally administered hardware address: this printer has no network card of its own.
constexpr unsigned char kMac[] = {0x02, 0x00, 0x4B, 0x56, 0x50, 0x52};

// Reads errno, so it has to be called before anything else that may change it, such as the close
// of the failed socket.
std::string Reason(const char* what, const std::string& where) {
    return std::string(what) + " " + where + ": " + std::strerror(errno);
}

// The index of the interface that holds the IPv4 address, or 0.
int InterfaceHolding(uint32_t address) {
    // The address is in network byte order, as the socket structures hold it, and is compared
    // without conversion. If the list cannot be had, the result is 0, the same as for an address
    // not found.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    int index = 0;
    for (const ifaddrs* entry = list; entry != nullptr && index == 0; entry = entry->ifa_next) {
        // An interface without an address has a null pointer here, and one interface can appear
        // several times, once for each address family.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == address) {
            index = int(if_nametoindex(entry->ifa_name));
        }
    }
    freeifaddrs(list);
    return index;
}

int MillisecondsLeft(Clock::time_point deadline) {
    // Rounded up, so 0.4 ms left gives 1: rounding down would have poll return at once, over and
    // over, until the deadline came. A deadline already past gives 0, since poll takes a negative
    // time as no limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<int64_t>(0, left.count()));
}

}  // namespace

// The connection being served and the answers it has not taken yet.
struct VirtualPrinterServer::Connection {
    explicit Connection(int socket) : socket(socket) {}
    int socket;
    std::string unsent;
    // How many bytes at the front of unsent the client already has. They stay there until Flush
    // tidies up, so what still waits is the difference of the two.
    size_t sentOfUnsent = 0;
    // Set when an answer had no room and was dropped; Serve then ends the connection, as the
    // client would otherwise miss an answer without knowing.
    bool overflowed = false;
    // Moves on when bytes are received and also when answers are taken, so a client that is only
    // reading does not count as idle.
    Clock::time_point lastActivity = Clock::now();

    size_t Waiting() const { return unsent.size() - sentOfUnsent; }
};

VirtualPrinterServer::VirtualPrinterServer(VirtualPrinter* printer, Options options)
    : printer_(printer), options_(std::move(options)) {}

VirtualPrinterServer::~VirtualPrinterServer() {
    Stop();
}

std::string VirtualPrinterServer::DiscoveryAnswer(const uint8_t* datagram, size_t length,
                                                  const std::string& name) {
    // The length is compared first, so the start is compared only when all its bytes are there. An
    // empty result means the datagram gets no answer.
    if (length != kQueryLength || std::memcmp(datagram, kQueryStart, sizeof kQueryStart) != 0) {
        return "";
    }
    std::string answer(kAnswerLength, '\0');
    std::memcpy(&answer[0], "EPSONq", 6);
    std::memcpy(&answer[kAnswerMacOffset], kMac, sizeof kMac);
    // The name keeps its room's last byte for the NUL, and loses no half of a UTF-8 character.
    size_t cut = std::min(name.size(), kAnswerNameRoom - 1);
    while (cut > 0 && cut < name.size() && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
    // Replaces as many bytes as it puts in, so the answer keeps its size and the rest of the room
    // stays NUL. If a long name has a three-byte character starting at byte 126, the cut moves
    // back from 127 to 126 and leaves that character out.
    answer.replace(kAnswerNameOffset, cut, name, 0, cut);
    return answer;
}

// On failure the listener may stay open; Start calls Stop, which closes it. Trouble with discovery
// does not make this fail: it only leaves a warning, as printing works without it.
bool VirtualPrinterServer::Bind(std::string* error) {
    const std::string where = options_.address + ":" + std::to_string(options_.port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    if (inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr) != 1) {
        *error = "Not an IPv4 address: " + options_.address;
        return false;
    }
    listenAddress_ = address.sin_addr.s_addr;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Allows a restart on the same port while connections of the previous run are still winding
    // down in the kernel.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, SOMAXCONN) != 0) {
        *error = Reason("Cannot listen on", where);
        return false;
    }
    socklen_t size = sizeof address;
    // With port 0 the system picks a free one, and this is how the real number is learnt.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    boundPort_ = ntohs(address.sin_port);
    if (options_.answerDiscovery) BindDiscovery();
    return true;
}

void VirtualPrinterServer::BindDiscovery() {
    // Queries are broadcast, so the socket takes datagrams from every interface; those that did
    // not come where the printer listens are left unanswered (see ListensWhereQueried).
    discoveryEverywhere_ = listenAddress_ == htonl(INADDR_ANY);
    listenInterface_ = discoveryEverywhere_ ? 0 : InterfaceHolding(listenAddress_);
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(options_.discoveryPort);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    discovery_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    setsockopt(discovery_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Has the kernel tell, with each datagram, the interface it came in on and the address it was
    // sent to. AnswerDiscovery needs both to judge whether the query is for this printer.
    setsockopt(discovery_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    if (bind(discovery_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        warning_ = Reason("Not answering discovery: cannot bind UDP port",
                          std::to_string(options_.discoveryPort));
        close(discovery_);
        // A descriptor of -1 makes both poll loops leave discovery out.
        discovery_ = -1;
        return;
    }
    socklen_t size = sizeof any;
    getsockname(discovery_, reinterpret_cast<sockaddr*>(&any), &size);
    boundDiscoveryPort_ = ntohs(any.sin_port);
}

bool VirtualPrinterServer::Start(std::string* error) {
    // The pipe must exist before the thread does, since the thread waits on it from its first
    // turn. If either step fails, Stop closes whatever was opened.
    if (!Bind(error) || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        Stop();
        return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Can be called again, or after a failed Start: closed descriptors are -1 and are passed over. It
// must not be called on the server's own thread, which cannot join itself.
void VirtualPrinterServer::Stop() {
    if (stopPipe_[1] >= 0) {
        const char stop = 's';
        (void)!write(stopPipe_[1], &stop, 1);
    }
    // Joining comes before closing. Otherwise the thread could still be using a descriptor whose
    // number the system has already given to something else.
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&listener_, &discovery_, &stopPipe_[0], &stopPipe_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

int VirtualPrinterServer::HeldJobsCheckMs() const {
    // Otherwise the thread sleeps.
    return printer_->HasHeldJobs() ? int(kHeldJobsCheck.count()) : -1;
}

void VirtualPrinterServer::Run() {
    for (;;) {
        pollfd waits[3] = {
            {stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {discovery_, POLLIN, 0}};
        // Discovery stands last in the array, so a count of 2 simply leaves it out. After an
        // interrupting signal the result fields are still 0, and the turn does no more than the
        // held jobs check.
        if (poll(waits, discovery_ >= 0 ? 3 : 2, HeldJobsCheckMs()) < 0 && errno != EINTR) return;
        if (waits[0].revents) return;
        printer_->ReleaseHeldJobs();
        if (discovery_ >= 0 && waits[2].revents) AnswerDiscovery();
        if (waits[1].revents & POLLIN) {
            const int connection =
                accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            // Returns only when this client is done; until then Serve watches the stop pipe, held
            // jobs and discovery itself.
            if (connection >= 0) Serve(connection);
        }
    }
}

// False means that the connection has failed. A client that is merely slow gives true with bytes
// still waiting, and Serve then asks poll to say when there is room.
bool VirtualPrinterServer::Flush(Connection* connection) {
    while (connection->Waiting() > 0) {
        // MSG_NOSIGNAL turns writing to a closed connection into an error; without it the signal
        // would by default end the whole process.
        const ssize_t sent =
            send(connection->socket, connection->unsent.data() + connection->sentOfUnsent,
                 connection->Waiting(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent <= 0) return false;
        connection->sentOfUnsent += size_t(sent);
        connection->lastActivity = Clock::now();
    }
    if (connection->Waiting() == 0) {
        connection->unsent.clear();
        connection->sentOfUnsent = 0;
    } else if (connection->sentOfUnsent >= kPauseReadingAt) {
        // Removing the sent part moves all the bytes behind it, so it is done only once that part
        // has grown large, not after each send.
        connection->unsent.erase(0, connection->sentOfUnsent);
        connection->sentOfUnsent = 0;
    }
    return true;
}

void VirtualPrinterServer::Serve(int socket) {
    Connection connection(socket);
    // The printer calls this during Feed and SendAutomaticStatus. It refers to a local variable,
    // so it has to be taken back before this function returns.
    printer_->SetReply([&connection](const uint8_t* bytes, size_t length) {
        if (connection.Waiting() + length > kMaxUnsentAnswers) {
            connection.overflowed = true;
            return;
        }
        connection.unsent.append(reinterpret_cast<const char*>(bytes), length);
    });
    const auto idleTimeout = std::chrono::milliseconds(options_.idleTimeoutMs);
    const auto jobTimeout = std::chrono::milliseconds(options_.jobTimeoutMs);
    std::vector<uint8_t> chunk(kReceiveChunk);
    // A client that has finished sending still gets every answer it asked for.
    bool inputEnded = false;
    // Since when another client waits; and what the last bytes received left to do.
    std::optional<Clock::time_point> otherWaitsSince;
    Clock::time_point lastReceived = Clock::now();
    bool paperUnshown = false, jobMayPause = false;
    // After the client's last byte the loop goes on only until the queued answers have been taken.
    while (!inputEnded || connection.Waiting() > 0) {
        std::vector<Clock::time_point> deadlines;
        std::optional<Clock::time_point> giveWayAt;
        if (otherWaitsSince && options_.idleTimeoutMs > 0) {
            // Counts from the earlier of the two moments. With a timeout of 30 s, a client last
            // active at second 10 gives way at once to one arriving at 50. One still active at 60
            // gives way at 80, so even a busy client cannot keep others out for ever.
            giveWayAt = std::min(connection.lastActivity, *otherWaitsSince) + idleTimeout;
            deadlines.push_back(*giveWayAt);
        }
        if (paperUnshown) deadlines.push_back(lastReceived + VirtualPrinter::kProgressInterval);
        if (jobMayPause) deadlines.push_back(lastReceived + jobTimeout);
        if (printer_->HasHeldJobs()) deadlines.push_back(Clock::now() + kHeldJobsCheck);
        if (printer_->WatchesConditions()) deadlines.push_back(Clock::now() + kConditionsCheck);
        int timeout = -1;
        // The nearest deadline sets the wait, and with none it stays -1, which is no limit.
        // Deadlines only wake the loop; each is tested again below before anything is done.
        for (const Clock::time_point deadline : deadlines) {
            timeout = timeout < 0 ? MillisecondsLeft(deadline)
                                  : std::min(timeout, MillisecondsLeft(deadline));
        }
        // Asked for only while something waits to be sent: a socket with room is ready nearly all
        // the time, and poll would return at once on each turn.
        short connectionEvents = connection.Waiting() > 0 ? POLLOUT : 0;
        // A client that does not take its answers is read no further until the queue shrinks, so
        // the queue does not keep growing and TCP slows the sender down.
        if (!inputEnded && connection.Waiting() < kPauseReadingAt) connectionEvents |= POLLIN;
        // Once another client is known to wait, the listener is no longer watched. That client is
        // not accepted here, so the listener would stay ready and keep the loop spinning.
        pollfd waits[4] = {{stopPipe_[0], POLLIN, 0},
                           {socket, connectionEvents, 0},
                           {listener_, short(otherWaitsSince ? 0 : POLLIN), 0},
                           {discovery_, POLLIN, 0}};
        if (poll(waits, discovery_ >= 0 ? 4 : 3, timeout) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[0].revents) break;
        const auto now = Clock::now();
        printer_->ReleaseHeldJobs();
        // Before the bytes received: a change is told ahead of any answer that reflects it.
        printer_->SendAutomaticStatus();
        if (discovery_ >= 0 && waits[3].revents) AnswerDiscovery();
        if (waits[2].revents & POLLIN) otherWaitsSince = now;
        if (giveWayAt && now >= *giveWayAt) break;
        if (paperUnshown && now >= lastReceived + VirtualPrinter::kProgressInterval) {
            // Cleared before the call, so a pause shows the paper once; the next bytes received
            // arm it again. The job timer below works the same way.
            paperUnshown = false;
            printer_->ShowPaper();
        }
        if (jobMayPause && now >= lastReceived + jobTimeout) {
            jobMayPause = false;
            printer_->EndJobAfterPause();
        }
        const short events = waits[1].revents;
        if ((events & POLLOUT) && !Flush(&connection)) break;
        if (events & POLLIN) {
            const ssize_t received = recv(socket, chunk.data(), chunk.size(), 0);
            if (received < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (received < 0) break;
            // Zero bytes mean that the client has closed its sending side; it may still be
            // reading.
            if (received == 0) {
                inputEnded = true;
                // The end of the stream is told to the printer right here, so neither timer has
                // anything left to do.
                paperUnshown = jobMayPause = false;
                printer_->EndOfStream();
            } else {
                connection.lastActivity = lastReceived = Clock::now();
                paperUnshown = true;
                jobMayPause = options_.jobTimeoutMs > 0;
                // Answers made during this call only join the queue; the Flush below sends them.
                printer_->Feed(chunk.data(), size_t(received));
            }
            if (connection.overflowed || !Flush(&connection)) break;
        } else if (events & (POLLERR | POLLHUP | POLLNVAL)) {
            // Comes after the test for POLLIN, so if a client sends and hangs up at once, bytes
            // reported together with the hang-up are read first.
            break;
        }
    }
    // For the ways out that did not see the client's end, such as a stop, a timeout or an error.
    // The printer is thus told the end once for each connection.
    if (!inputEnded) printer_->EndOfStream();
    // One last try that does not wait: what the client will not take now is dropped with the
    // connection.
    Flush(&connection);
    printer_->SetReply(nullptr);
    close(socket);
    ++connectionsServed_;
}

bool VirtualPrinterServer::ListensWhereQueried(int interface, uint32_t destination) const {
    // A query sent straight to the printer's address matches by destination. A broadcast has
    // another destination and matches by the interface it arrived on, unless that interface could
    // not be found, which is what 0 stands for.
    return discoveryEverywhere_ || destination == listenAddress_ ||
           (listenInterface_ != 0 && interface == listenInterface_);
}

bool VirtualPrinterServer::WithinAnswerRate(uint32_t source) {
    const int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
    // Forged sources are free to make: the answers of all of them together are bounded too.
    if (answersInAll_.second != second) answersInAll_ = {second, 0};
    // Tested before the table by source is touched, so once the total is used up, further sources
    // add no entries.
    if (answersInAll_.answers >= kDiscoveryAnswersInAll) return false;
    if (answersBySource_.size() >= kMaxSourcesRemembered) {
        for (auto at = answersBySource_.begin(); at != answersBySource_.end();) {
            // Counts from earlier seconds no longer matter, so they are the ones to go. Erasing
            // returns the next entry, which keeps the walk valid.
            at = at->second.second == second ? std::next(at) : answersBySource_.erase(at);
        }
        // Still full: so many sources this second that new ones wait for the next.
        if (answersBySource_.size() >= kMaxSourcesRemembered &&
            answersBySource_.count(source) == 0) {
            return false;
        }
    }
    AnswerCount& count = answersBySource_[source];
    if (count.second != second) count = {second, 0};
    // Refused queries count for their source as well, but only granted ones count in the total. If
    // the limit were 5, the fifth query in a second would pass and the sixth would not.
    if (++count.answers > kDiscoveryAnswersPerSecond) return false;
    ++answersInAll_.answers;
    return true;
}

void VirtualPrinterServer::AnswerDiscovery() {
    // Longer than a query on purpose: a datagram that is too long arrives with a length other than
    // 14 and is turned away, even if it was cut to fit.
    uint8_t datagram[256];
    sockaddr_in sender{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    iovec buffer{datagram, sizeof datagram};
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Does not wait even though poll reported a datagram: the kernel may still drop it, for
    // instance over a bad checksum, and the client being served would then stand still.
    const ssize_t length = recvmsg(discovery_, &message, MSG_DONTWAIT);
    if (length <= 0) return;
    int interface = 0;
    uint32_t destination = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            // Copied out, as the data inside a control message need not be aligned for the
            // structure.
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            interface = info.ipi_ifindex;
            destination = info.ipi_addr.s_addr;
        }
    }
    if (!ListensWhereQueried(interface, destination)) return;
    const std::string answer = DiscoveryAnswer(datagram, size_t(length), options_.name);
    // The rate is looked at last, so datagrams that are no query use up nobody's share.
    if (answer.empty() || !WithinAnswerRate(sender.sin_addr.s_addr)) return;
    // Sent once and not checked: UDP promises no delivery, and a client that hears nothing can ask
    // again.
    sendto(discovery_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&sender),
           message.msg_namelen);
}
