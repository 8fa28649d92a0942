#include "TcpCheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>

#include "DoctorReport.h"
#include "HostNameLookup.h"
#include "ShellCommand.h"
#include "catalogue/QueryTexts.h"
#include "kvsdk.h"

namespace {

const char kSection[] = "Port";
const unsigned kConnectTimeoutMs = 3000;
const int kAnswerTimeoutMs = 2000;
// DLE EOT 1: the printer status request; a raw printer answers one byte and prints nothing.
const unsigned char kStatusRequest[] = {0x10, 0x04, 0x01};
// The first status byte's off-line bit: paper out, cover open or an error stops printing.
const int kOffline = 0x08;

// The name server has this long to answer before the check says the name did not resolve.
const auto kLookupTimeout = std::chrono::seconds(3);

sockaddr_in socketAddress(const std::string& address, int port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
    return peer;
}

// A socket connected to the address within the time-out, or -1.
int connectTo(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const sockaddr_in peer = socketAddress(address, port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    pollfd writable{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (::poll(&writable, 1, static_cast<int>(kConnectTimeoutMs)) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool portAnswers(const std::string& address, int port) {
    const int fd = connectTo(address, port);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

std::string readAnswer(int fd) {
    char bytes[64];
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, kAnswerTimeoutMs) != 1) return {};
    const ssize_t count = ::recv(fd, bytes, sizeof bytes, 0);
    return count > 0 ? std::string(bytes, static_cast<size_t>(count)) : std::string();
}

// Whether an answer is HTTP's: a status line, or (to a request line without a version, taken
// for HTTP/0.9) a bare HTML page.
bool looksLikeHttp(std::string answer) {
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer.compare(0, 5, "http/") == 0 || answer.find("<html") != std::string::npos ||
           answer.find("<!doctype html") != std::string::npos;
}

// Whether the server on the port is an HTTP one. An HTTP server waits for the end of its
// request line; ending the sending side after a status request makes it answer with an error
// page, where a printer would have answered one byte.
bool speaksHttp(const std::string& address, int port) {
    const int fd = connectTo(address, port);
    if (fd < 0) return false;
    ::send(fd, kStatusRequest, sizeof kStatusRequest, MSG_NOSIGNAL);
    std::string answer = readAnswer(fd);
    if (answer.empty()) {
        ::shutdown(fd, SHUT_WR);
        answer = readAnswer(fd);
    }
    ::close(fd);
    return looksLikeHttp(answer);
}

// A port that takes print jobs where raw printing was meant, and how a raw queue reaches it.
struct JobPort {
    int port;
    const char* service;
    const char* uriBefore;  // the queue's device URI is uriBefore + host + uriAfter
    const char* uriAfter;
};

const JobPort kJobPorts[] = {{515, "LPD", "lpd://", "/QUEUE"},
                             {631, "IPP", "ipp://", ":631/printers/QUEUE"}};

void explainRefused(const std::string& host, const std::string& address, int port,
                    const std::string& reason, DoctorReport& report) {
    report.problem(kSection, "The port does not connect: " + reason);
    for (const JobPort& jobs : kJobPorts) {
        if (jobs.port == port || !portAnswers(address, jobs.port)) continue;
        report.problem(kSection,
                       host + " answers on port " + std::to_string(jobs.port) + ", the " +
                           jobs.service +
                           " port: it takes print jobs, not raw bytes. Raw printing needs port "
                           "9100, or a CUPS queue for the printer.",
                       ShellCommand("sudo lpadmin -p receipt -E -v ")
                           .word(jobs.uriBefore + host + jobs.uriAfter)
                           .own(" -m raw  # QUEUE: the printer's queue on ")
                           .word(host)
                           .text());
    }
}

void queryStatus(const std::string& host, const std::string& address, int port,
                 KVPrinterHandle* printer, DoctorReport& report) {
    const int status = Pos_QueryPrinterStatus(printer, kAnswerTimeoutMs);
    const std::string text = printerStatusText(status).simplified().toStdString();
    if (status >= 0 && (status & kOffline) != 0) {
        report.problem(kSection, "The printer answers a status request, but is off-line: " + text);
    } else if (status >= 0) {
        report.passed(kSection, "The printer answers a status request: " + text);
    } else if (speaksHttp(address, port)) {
        report.problem(
            kSection,
            "Port " + std::to_string(port) +
                " answers in HTTP: a web or IPP server listens there, not a raw "
                "printer port. Raw printing needs port 9100, or a CUPS queue.",
            ShellCommand("corvanta --doctor --port ").word("tcp:" + host + ":9100").text());
    } else {
        report.problem(kSection,
                       "Nothing answered a status request on port " + std::to_string(port) + ".");
    }
}

// The IPv4 address of the host, looked up within the check's time; empty, with the reason
// reported, when there is none.
std::string lookUp(const std::string& host, DoctorReport& report) {
    const auto deadline = HostNameLookup::Clock::now() + kLookupTimeout;
    std::string reason;
    const std::string address = HostNameLookup::Resolve(host, deadline, &reason);
    if (!address.empty()) {
        report.passed(kSection, "The name " + host + " resolves.");
    } else if (HostNameLookup::Clock::now() >= deadline) {
        report.problem(kSection,
                       "The name " + host + " did not resolve in time: no answer within " +
                           std::to_string(kLookupTimeout.count()) +
                           " seconds (the name server is unreachable or slow).",
                       ShellCommand("getent hosts ")
                           .word(host)
                           .own("  # asks the same way; /etc/resolv.conf names the name servers")
                           .text());
    } else {
        report.problem(kSection, "The name " + host + " does not resolve to an IPv4 address.");
    }
    return address;
}

}  // namespace

void checkTcpPrinter(const std::string& host, int port, DoctorReport& report) {
    const std::string address = lookUp(host, report);
    if (address.empty()) return;
    // The address just found, so that the checks below need no second lookup.
    KVPrinterHandle* printer =
        Port_OpenTcp(address.c_str(), static_cast<unsigned short>(port), kConnectTimeoutMs);
    if (printer == nullptr) {
        explainRefused(host, address, port, Port_GetLastErrorText(), report);
        return;
    }
    report.passed(kSection, "Port " + std::to_string(port) + " connects.");
    queryStatus(host, address, port, printer, report);
    Port_Close(printer);
}
