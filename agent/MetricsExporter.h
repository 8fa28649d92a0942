#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ReadingSink.h"

class HttpServer;

namespace prometheus {
class Counter;
class Gauge;
class Histogram;
class Registry;
template <typename T>
class Family;
}  // namespace prometheus

// The fleet's readings as Prometheus series, served on `/metrics` (prometheus-cpp's registry in
// its text exposition format), and `/healthz` answering whether the agent still polls.
// Every series carries `printer`, `port_kind` and the printer's own labels. The condition
// gauges keep the last status that came while a printer does not answer (`corvanta_printer_up`
// says whether it did); before the first answer they are absent.
class MetricsExporter : public ReadingSink {
  public:
    MetricsExporter();
    ~MetricsExporter() override;

    // Starts serving on "HOST:PORT" (civetweb's form); false with a reason when it cannot
    // listen there. `/healthz` answers 503 with the reason `stuckReason` gives, when it gives one.
    bool Listen(const std::string& address, std::function<std::string()> stuckReason,
                std::string* error);
    // Stops serving (before what `stuckReason` asks goes).
    void StopServing();
    // The port it listens on (useful after asking for port 0).
    int Port() const;

    void PrinterAdded(const PrinterReading& reading) override;
    void PrinterPolled(const PrinterReading& reading, const StatusPoll& poll) override;
    void PrinterRemoved(const PrinterReading& reading) override;

  private:
    struct Families;
    struct PrinterSeries;

    void ShowCondition(const PrinterReading& reading, PrinterSeries* series);

    std::shared_ptr<prometheus::Registry> registry_;
    std::unique_ptr<Families> families_;
    std::map<std::string, std::unique_ptr<PrinterSeries>> printers_;
    std::unique_ptr<HttpServer> server_;
};
