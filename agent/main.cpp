// corvanta-agent: watches many receipt printers' real-time status and serves it to Prometheus.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>

#include "AgentOptions.h"
#include "CommandFields.h"
#include "ConfigFile.h"
#include "Fleet.h"
#include "MetricsExporter.h"
#include "MqttPublisher.h"
#include "ServiceNotice.h"

namespace {

// Errors quote the file and the command line: their control bytes must not act on the terminal.
std::string Visible(const std::string& text) {
    return CommandFields::VisibleText(text);
}

// The file's printers, then the command line's; a name given twice is refused.
bool LoadConfig(const AgentOptions& options, AgentConfig* config, std::string* error) {
    AgentConfig loaded;
    loaded.defaultIntervalSeconds = options.intervalSeconds;
    loaded.defaultTimeoutSeconds = options.timeoutSeconds;
    const bool readFile = options.configGiven || access(options.configPath.c_str(), F_OK) == 0;
    if (readFile && !ConfigFile::Read(options.configPath, options.intervalSeconds,
                                      options.timeoutSeconds, &loaded, error)) {
        return false;
    }
    std::set<std::string> names;
    for (const PrinterConfig& printer : loaded.printers) names.insert(printer.name);
    for (PrinterConfig printer : options.commandLinePrinters) {
        if (!names.insert(printer.name).second) {
            *error = "--printer " + printer.name + ": a printer of that name is already watched";
            return false;
        }
        printer.intervalSeconds = loaded.defaultIntervalSeconds;
        printer.timeoutSeconds = loaded.defaultTimeoutSeconds;
        loaded.printers.push_back(printer);
    }
    *config = loaded;
    return true;
}

void Reread(const AgentOptions& options, Fleet* fleet) {
    AgentConfig reread;
    std::string error;
    if (LoadConfig(options, &reread, &error)) {
        fleet->Apply(reread);
        std::printf("Re-read the configuration: watching %zu printer(s)\n", reread.printers.size());
    } else {
        std::fprintf(stderr, "%s\nKept the configuration in use\n", Visible(error).c_str());
    }
    std::fflush(stdout);
    ServiceNotice::Ready(fleet->Readings().size());
}

int Serve(const AgentOptions& options, const AgentConfig& config) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int wanted : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, wanted);
    // Blocked before any thread starts, so that every thread leaves them to the wait below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    MetricsExporter metrics;
    // Set once the fleet runs; until then nothing can be stuck.
    std::atomic<const Fleet*> watched{nullptr};
    const auto stuckReason = [&watched] {
        const Fleet* fleet = watched.load();
        return fleet == nullptr ? std::string() : fleet->StuckReason();
    };
    std::string error;
    if (!metrics.Listen(options.listen, stuckReason, &error)) {
        std::fprintf(stderr, "%s\n", Visible(error).c_str());
        return 1;
    }
    std::vector<ReadingSink*> sinks = {&metrics};
    std::unique_ptr<MqttPublisher> mqtt;
    if (!options.mqtt.empty()) {
        MqttAddress address;
        MqttAddress::Parse(options.mqtt, &address, &error);
        mqtt = std::make_unique<MqttPublisher>(address);
        if (!mqtt->Start(&error)) {
            std::fprintf(stderr, "%s\n", Visible(error).c_str());
            return 1;
        }
        sinks.push_back(mqtt.get());
    }
    Fleet fleet(sinks, options.workers);
    fleet.Apply(config);
    watched = &fleet;
    // The port as bound, so that a listen address with port 0 tells where it went.
    const std::string host = options.listen.substr(0, options.listen.rfind(':'));
    std::printf("Watching %zu printer(s); metrics on http://%s:%d/metrics\n",
                config.printers.size(), host.c_str(), metrics.Port());
    std::fflush(stdout);
    ServiceNotice::Ready(config.printers.size());
    const timespec watchdogPeriod = ServiceNotice::WatchdogPeriod();
    for (;;) {
        const int received = sigtimedwait(&signals, nullptr, &watchdogPeriod);
        if (received < 0) {
            // The fleet answering (its lock free) and polling is what the service manager's
            // watchdog asks; left unpinged, it restarts the agent.
            const std::string stuck = fleet.StuckReason();
            if (stuck.empty()) {
                ServiceNotice::Alive();
            } else {
                ServiceNotice::Stuck(stuck);
            }
            continue;
        }
        if (received != SIGHUP) break;
        ServiceNotice::Reloading();
        Reread(options, &fleet);
    }
    ServiceNotice::Stopping();
    metrics.StopServing();
    fleet.Stop();
    if (mqtt != nullptr) mqtt->Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AgentOptions options;
    std::string error;
    if (!options.Parse(argc, argv, &error)) {
        std::fprintf(stderr, "%s\n%s", Visible(error).c_str(), AgentOptions::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", AgentOptions::Usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("corvanta-agent %s\n", KV_VERSION);
        return 0;
    }
    AgentConfig config;
    if (!LoadConfig(options, &config, &error)) {
        std::fprintf(stderr, "%s\n", Visible(error).c_str());
        return 1;
    }
    if (options.checkOnly) {
        std::printf("The configuration is good: %zu printer(s)\n", config.printers.size());
        return 0;
    }
    return Serve(options, config);
}
