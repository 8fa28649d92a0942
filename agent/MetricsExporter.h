#pragma once

#include <map>
#include <memory>
#include <string>

#include "ReadingSink.h"

namespace prometheus {
class Counter;
class Exposer;
class Gauge;
class Histogram;
class Registry;
template <typename T>
class Family;
}  // namespace prometheus

// The fleet's readings as Prometheus series, served on `/metrics` (prometheus-cpp's pull
// exposer, in the text exposition format), and `/healthz` answering while the agent runs.
// Every series carries `printer`, `port_kind` and the printer's own labels. The condition
// gauges keep the last status that came while a printer does not answer (`corvanta_printer_up`
// says whether it did); before the first answer they are absent.
class MetricsExporter : public ReadingSink {
  public:
    MetricsExporter();
    ~MetricsExporter() override;

    // Starts serving on "HOST:PORT" (prometheus-cpp's civetweb form); false with a reason when
    // it cannot listen there.
    bool Listen(const std::string& address, std::string* error);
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
    std::shared_ptr<prometheus::Registry> health_;
    std::unique_ptr<Families> families_;
    std::map<std::string, std::unique_ptr<PrinterSeries>> printers_;
    std::unique_ptr<prometheus::Exposer> exposer_;
};
