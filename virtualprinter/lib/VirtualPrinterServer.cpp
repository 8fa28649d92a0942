#include "VirtualPrinterServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kReceiveChunk = 64 * 1024;
constexpr size_t kQueryLength = 14;
constexpr size_t kAnswerLength = 184;
constexpr size_t kAnswerMacOffset = 14;
constexpr size_t kAnswerNameOffset = 56;
constexpr size_t kAnswerNameRoom = 128;
constexpr unsigned char kQueryStart[] = {'E', 'P', 'S', 'O', 'N', 'Q'};
// A locally administered hardware address: this printer has no network card of its own.
constexpr unsigned char kMac[] = {0x02, 0x00, 0x4B, 0x56, 0x50, 0x52};

std::string Reason(const char* what, const std::string& where) {
    return std::string(what) + " " + where + ": " + std::strerror(errno);
}

bool SendAll(int socket, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t sent = send(socket, bytes, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        length -= size_t(sent);
    }
    return true;
}

}  // namespace

VirtualPrinterServer::VirtualPrinterServer(VirtualPrinter* printer, Options options)
    : printer_(printer), options_(std::move(options)) {}

VirtualPrinterServer::~VirtualPrinterServer() {
    Stop();
}

std::string VirtualPrinterServer::DiscoveryAnswer(const uint8_t* datagram, size_t length,
                                                  const std::string& name) {
    if (length != kQueryLength || std::memcmp(datagram, kQueryStart, sizeof kQueryStart) != 0) {
        return "";
    }
    std::string answer(kAnswerLength, '\0');
    std::memcpy(&answer[0], "EPSONq", 6);
    std::memcpy(&answer[kAnswerMacOffset], kMac, sizeof kMac);
    answer.replace(kAnswerNameOffset, std::min(name.size(), kAnswerNameRoom - 1),
                   name.substr(0, kAnswerNameRoom - 1));
    return answer;
}

bool VirtualPrinterServer::Bind(std::string* error) {
    const std::string where = options_.address + ":" + std::to_string(options_.port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    if (inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr) != 1) {
        *error = "Not an IPv4 address: " + options_.address;
        return false;
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
        *error = Reason("Cannot listen on", where);
        return false;
    }
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    boundPort_ = ntohs(address.sin_port);
    if (options_.answerDiscovery) BindDiscovery();
    return true;
}

void VirtualPrinterServer::BindDiscovery() {
    // Discovery queries are broadcast, so the responder listens on every address.
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(options_.discoveryPort);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    discovery_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    setsockopt(discovery_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(discovery_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        warning_ = Reason("Not answering discovery: cannot bind UDP port",
                          std::to_string(options_.discoveryPort));
        close(discovery_);
        discovery_ = -1;
        return;
    }
    socklen_t size = sizeof any;
    getsockname(discovery_, reinterpret_cast<sockaddr*>(&any), &size);
    boundDiscoveryPort_ = ntohs(any.sin_port);
}

bool VirtualPrinterServer::Start(std::string* error) {
    if (!Bind(error) || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        Stop();
        return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void VirtualPrinterServer::Stop() {
    if (stopPipe_[1] >= 0) {
        const char stop = 's';
        (void)!write(stopPipe_[1], &stop, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&listener_, &discovery_, &stopPipe_[0], &stopPipe_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

int VirtualPrinterServer::HeldJobsCheckMs() const {
    // Held jobs print soon after their condition is cleared; otherwise the thread sleeps.
    return printer_->HasHeldJobs() ? 200 : -1;
}

void VirtualPrinterServer::Run() {
    for (;;) {
        pollfd waits[3] = {
            {stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {discovery_, POLLIN, 0}};
        if (poll(waits, discovery_ >= 0 ? 3 : 2, HeldJobsCheckMs()) < 0 && errno != EINTR) return;
        if (waits[0].revents) return;
        printer_->ReleaseHeldJobs();
        if (discovery_ >= 0 && waits[2].revents) AnswerDiscovery();
        if (waits[1].revents & POLLIN) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) Serve(connection);
        }
    }
}

void VirtualPrinterServer::Serve(int connection) {
    printer_->SetReply(
        [connection](const uint8_t* bytes, size_t length) { SendAll(connection, bytes, length); });
    std::vector<uint8_t> chunk(kReceiveChunk);
    bool stopping = false;
    while (!stopping) {
        pollfd waits[3] = {
            {stopPipe_[0], POLLIN, 0}, {connection, POLLIN, 0}, {discovery_, POLLIN, 0}};
        if (poll(waits, discovery_ >= 0 ? 3 : 2, HeldJobsCheckMs()) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        printer_->ReleaseHeldJobs();
        if (waits[0].revents) stopping = true;
        if (discovery_ >= 0 && waits[2].revents) AnswerDiscovery();
        if (stopping || !waits[1].revents) continue;
        const ssize_t received = recv(connection, chunk.data(), chunk.size(), 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) break;
        printer_->Feed(chunk.data(), size_t(received));
    }
    printer_->EndOfStream();
    printer_->SetReply(nullptr);
    close(connection);
    ++connectionsServed_;
}

void VirtualPrinterServer::AnswerDiscovery() {
    uint8_t datagram[256];
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    const ssize_t length = recvfrom(discovery_, datagram, sizeof datagram, MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&sender), &size);
    if (length <= 0) return;
    const std::string answer = DiscoveryAnswer(datagram, size_t(length), options_.name);
    if (answer.empty()) return;
    sendto(discovery_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&sender), size);
}
