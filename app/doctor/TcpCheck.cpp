#include "TcpCheck.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CommandBytes.h"
#include "DoctorReport.h"
#include "PrinterAnswers.h"
#include "ShellCommand.h"
#include "TcpProbes.h"
#include "catalogue/QueryTexts.h"
#include "kvsdk.h"
#include "posix/HostNameLookup.h"

namespace {

const char kSection[] = "Port";
// The raw port: most network printers take the bytes to print on it.
const int kRawPort = 9100;

// The name server has this long to answer before the check says the name did not resolve.
const auto kLookupTimeout = std::chrono::seconds(3);

// The port being checked, and the one deadline all its checks share.
struct TcpTarget {
    std::string host;     // as the reader named it
    std::string address;  // what it resolved to
    int port;
    std::string timeout;  // the time the checks have, as the report says it ("3 seconds")
    ProbeClock::time_point deadline;
};

std::string durationText(std::chrono::milliseconds duration) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(duration.count()) / 1000);
    return std::string(seconds) + (duration == std::chrono::seconds(1) ? " second" : " seconds");
}

// A time-out for an SDK call: what is left of the deadline, at least 1 ms (0 means no limit).
unsigned sdkTimeout(ProbeClock::time_point deadline) {
    return static_cast<unsigned>(std::max(millisecondsLeft(deadline), 1));
}

// The fixes for a port that refuses or stays silent: try the raw port, and see that this machine
// has a way to the address at all.
std::vector<std::string> rawPortFixes(const TcpTarget& target) {
    std::vector<std::string> fixes;
    if (target.port != kRawPort)
        fixes.push_back(ShellCommand("corvanta --doctor --port ")
                            .word("tcp:" + target.host + ":" + std::to_string(kRawPort))
                            .own("  # the raw port most printers use")
                            .text());
    fixes.push_back(ShellCommand("ip route get ")
                        .word(target.address)
                        .own("  # the way from this machine to the printer")
                        .text());
    return fixes;
}

void adviseOnTheAddress(DoctorReport& report) {
    report.info(kSection,
                "The printer's address: its self-test page shows it (most receipt printers print "
                "one when switched on with the feed button held), and the router's lease table "
                "lists it (the addresses the router gave out, with the devices' names).");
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
// request line; ending the sending side after a status request (DLE EOT 1, which a raw printer
// answers with one byte, printing nothing) makes it answer with an error page, where a printer
// would have answered one byte. Half the time left waits for an answer to
// the request alone, the rest for one after the end.
bool speaksHttp(const TcpTarget& target) {
    const int fd = connectBefore(target.address, target.port, target.deadline);
    if (fd < 0) return false;
    const auto& request = QueryCommand::kPrinterRealTimeStatus;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const auto halfway =
        ProbeClock::now() + std::chrono::milliseconds(millisecondsLeft(target.deadline) / 2);
    std::string answer = answerBefore(fd, halfway);
    if (answer.empty()) {
        ::shutdown(fd, SHUT_WR);
        answer = answerBefore(fd, target.deadline);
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

// The job ports answer where the raw one does not when the printer takes jobs through a print
// service; tried together, in what is left of the time.
void reportJobPorts(const TcpTarget& target, DoctorReport& report) {
    std::vector<const JobPort*> others;
    std::vector<int> ports;
    for (const JobPort& jobs : kJobPorts) {
        if (jobs.port == target.port) continue;
        others.push_back(&jobs);
        ports.push_back(jobs.port);
    }
    if (millisecondsLeft(target.deadline) == 0) {
        report.info(kSection, "The LPD and IPP ports were not tried: the time was spent.");
        return;
    }
    const std::vector<bool> accepting = portsAccepting(target.address, ports, target.deadline);
    for (size_t i = 0; i < others.size(); ++i) {
        if (!accepting[i]) continue;
        const JobPort& jobs = *others[i];
        report.problem(kSection,
                       target.host + " answers on port " + std::to_string(jobs.port) + ", the " +
                           jobs.service +
                           " port: it takes print jobs, not raw bytes. Raw printing needs port "
                           "9100, or a CUPS queue for the printer.",
                       ShellCommand("sudo lpadmin -p receipt -E -v ")
                           .word(jobs.uriBefore + target.host + jobs.uriAfter)
                           .own(" -m raw  # QUEUE: the printer's queue on ")
                           .word(target.host)
                           .text());
    }
}

// The SDK is handed the time left in whole milliseconds and counts them again in whole
// milliseconds after its own start, so a connection that waited out its time gives up a
// millisecond or two before the deadline; a refusal comes at once, long before it.
constexpr int kConnectSpentMarginMs = 50;

void explainNotConnected(const TcpTarget& target, const std::string& reason, DoctorReport& report) {
    std::string text = "The port does not connect: " + reason;
    if (millisecondsLeft(target.deadline) < kConnectSpentMarginMs)
        text += " (nothing accepted the connection within the time-out of " + target.timeout +
                ": no device has this address, it is switched off, or a firewall drops the "
                "connection)";
    report.problem(kSection, text, rawPortFixes(target));
    adviseOnTheAddress(report);
    reportJobPorts(target, report);
}

// The status query has two thirds of the time left; the rest is for telling an HTTP server, if
// the query gets no answer.
void queryStatus(const TcpTarget& target, KVPrinterHandle* printer, DoctorReport& report) {
    const auto queryEnd =
        ProbeClock::now() + std::chrono::milliseconds(millisecondsLeft(target.deadline) * 2 / 3);
    const int status = Pos_QueryPrinterStatus(printer, sdkTimeout(queryEnd));
    const std::string text = printerStatusLine(status).toStdString();
    const std::string port = std::to_string(target.port);
    const PrinterCondition condition = ConditionFromStatusQuery(status);
    if (status >= 0 && !condition.online) {
        report.problem(kSection, "The printer answers a status request, but is off-line: " + text);
    } else if (status >= 0 && stopsPrinting(condition)) {
        // On line, yet what it reports (an error, the paper out) keeps it from printing.
        report.problem(kSection, "The printer answers a status request, but cannot print: " + text);
    } else if (status >= 0) {
        report.passed(kSection, "The printer answers a status request: " + text);
    } else if (speaksHttp(target)) {
        report.problem(kSection,
                       "Port " + port +
                           " answers in HTTP: a web or IPP server listens there, not a raw "
                           "printer port. Raw printing needs port 9100, or a CUPS queue.",
                       ShellCommand("corvanta --doctor --port ")
                           .word("tcp:" + target.host + ":" + std::to_string(kRawPort))
                           .text());
    } else {
        report.problem(kSection,
                       "Nothing answered a status request on port " + port +
                           " within the time-out of " + target.timeout +
                           ": a printer answers one at once. Another program may hold the "
                           "printer's only connection, or what listens here is not a printer.",
                       rawPortFixes(target));
        adviseOnTheAddress(report);
    }
}

bool isIpv4Address(const std::string& host) {
    in_addr address{};
    return ::inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// The IPv4 address of the host, looked up within the check's time; empty, with the reason
// reported, when there is none.
std::string lookUp(const std::string& host, DoctorReport& report) {
    const auto deadline = HostNameLookup::Clock::now() + kLookupTimeout;
    std::string reason;
    const std::string address = HostNameLookup::Resolve(host, deadline, &reason);
    if (!address.empty()) {
        if (!isIpv4Address(host)) report.passed(kSection, "The name " + host + " resolves.");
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
        report.problem(kSection, "The name " + host + " does not resolve to an IPv4 address.",
                       ShellCommand("getent hosts ")
                           .word(host)
                           .own("  # asks the same way; a typing error or a name only the "
                                "printer's network knows")
                           .text());
        adviseOnTheAddress(report);
    }
    return address;
}

}  // namespace

void checkTcpPrinter(const std::string& host, int port, std::chrono::milliseconds timeout,
                     DoctorReport& report) {
    const std::string address = lookUp(host, report);
    if (address.empty()) return;
    const TcpTarget target{host, address, port, durationText(timeout), ProbeClock::now() + timeout};
    report.info(kSection, "The checks of port " + std::to_string(port) + " have " + target.timeout +
                              " in all.");
    // The address just found, so that the checks below need no second lookup.
    KVPrinterHandle* printer = Port_OpenTcp(address.c_str(), static_cast<unsigned short>(port),
                                            sdkTimeout(target.deadline));
    if (printer == nullptr) {
        explainNotConnected(target, Port_GetLastErrorText(), report);
        return;
    }
    report.passed(kSection, "Port " + std::to_string(port) + " connects.");
    queryStatus(target, printer, report);
    Port_Close(printer);
}
