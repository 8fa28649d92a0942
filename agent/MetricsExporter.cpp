/*
 * Turns printer readings into Prometheus series and serves their text over HTTP. The metric
 * families are registered once, up front; adding a printer creates its series in them and keeps
 * the pointers they return, so a later poll only has to set values. Series about the printer's
 * condition are created when a status is first known. Removal takes the kept pointers out of their
 * families before the printer's entry is erased. A scrape reads the registry alone and does not
 * touch the map of printers.
 */
#include "MetricsExporter.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <array>
#include <exception>

#include "HttpServer.h"

using prometheus::Counter;
using prometheus::Family;
using prometheus::Gauge;
using prometheus::Histogram;
using prometheus::Labels;

namespace {

// The query's result labels, created with the printer so that rates start from zero.
const std::array<StatusPoll::Result, 5> kResults = {
    StatusPoll::Result::Answered, StatusPoll::Result::Busy, StatusPoll::Result::Unreachable,
    StatusPoll::Result::NoAnswer, StatusPoll::Result::BadAnswer};

// From a quick answer on loopback to a serial printer at a low rate and the longest time-outs.
const Histogram::BucketBoundaries kDurationBuckets = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
                                                      0.5,   1,    2.5,   5,    10};

// The registry owns the family, so the reference stays good as long as the registry does.
Family<Gauge>& GaugeFamily(prometheus::Registry& registry, const char* name, const char* help) {
    return prometheus::BuildGauge().Name(name).Help(help).Register(registry);
}

// The fixed labels are written after the configured ones, so a configured label called `printer`
// or `port_kind` is overwritten and cannot change which printer a series belongs to.
Labels PrinterLabels(const PrinterReading& reading) {
    Labels labels(reading.config.labels.begin(), reading.config.labels.end());
    labels["printer"] = reading.config.name;
    labels["port_kind"] = reading.portKind;
    return labels;
}

// Works on its own copy of the labels: the caller's set stays as it was and can be extended again
// with another value.
Labels With(Labels labels, const char* name, const std::string& value) {
    labels[name] = value;
    return labels;
}

}  // namespace

// Holds references into the registry, not the families themselves, so the registry has to outlive
// it. Registering them here means that adding a printer needs no further registration, only new
// series.
struct MetricsExporter::Families {
    explicit Families(prometheus::Registry& registry)
        : up(GaugeFamily(registry, "corvanta_printer_up",
                         "1 when the printer answered the last status query")),
          busy(GaugeFamily(registry, "corvanta_printer_busy",
                           "1 when another program held the printer's port at the last poll")),
          online(GaugeFamily(registry, "corvanta_printer_online",
                             "1 when the printer reported itself on line")),
          paperOut(GaugeFamily(registry, "corvanta_printer_paper_out",
                               "1 when the printer reported its paper out")),
          paperNearEnd(GaugeFamily(registry, "corvanta_printer_paper_near_end",
                                   "1 when the printer reported its paper near its end")),
          coverOpen(GaugeFamily(registry, "corvanta_printer_cover_open",
                                "1 when the printer reported its cover open")),
          error(GaugeFamily(registry, "corvanta_printer_error",
                            "1 when the printer reported an error of this kind")),
          drawerOpen(GaugeFamily(registry, "corvanta_printer_drawer_open",
                                 "1 when the printer reported its cash drawer open")),
          lastAnswer(GaugeFamily(registry, "corvanta_printer_last_answer_timestamp_seconds",
                                 "When the printer last answered, in seconds since the epoch")),
          duration(prometheus::BuildHistogram()
                       .Name("corvanta_printer_status_query_duration_seconds")
                       .Help("How long a status poll took, opening and closing the port included")
                       .Register(registry)),
          queries(prometheus::BuildCounter()
                      .Name("corvanta_printer_status_queries_total")
                      .Help("Status polls by their result")
                      .Register(registry)) {}

    Family<Gauge>& up;
    Family<Gauge>& busy;
    Family<Gauge>& online;
    Family<Gauge>& paperOut;
    Family<Gauge>& paperNearEnd;
    Family<Gauge>& coverOpen;
    Family<Gauge>& error;
    Family<Gauge>& drawerOpen;
    Family<Gauge>& lastAnswer;
    Family<Histogram>& duration;
    Family<Counter>& queries;
};

// One printer's series. The condition gauges exist once a status came.
struct MetricsExporter::PrinterSeries {
    // Kept so that condition series created at a later poll carry the same labels as those made
    // when the printer was added.
    Labels labels;
    Gauge* up = nullptr;
    Gauge* busy = nullptr;
    Histogram* duration = nullptr;
    // Filled for each entry of `kResults`. PrinterPolled dereferences what it finds here, so a new
    // poll result must be added to that array too; otherwise the lookup yields a null counter.
    std::map<StatusPoll::Result, Counter*> queries;
    // Null until a status is known. ShowCondition creates all the condition gauges together, so
    // this one pointer tells whether the others, `errors` included, exist.
    Gauge* online = nullptr;
    Gauge* paperOut = nullptr;
    Gauge* paperNearEnd = nullptr;
    Gauge* coverOpen = nullptr;
    Gauge* drawerOpen = nullptr;
    Gauge* lastAnswer = nullptr;
    // Keyed by the address of the name, not its text: look entries up with the `name` of an entry
    // in `kErrorKinds`, as an equal string stored elsewhere would not match.
    std::map<const char*, Gauge*> errors;
};

// `registry_` is declared before `families_` and is therefore built first, which the dereference
// here relies on.
MetricsExporter::MetricsExporter()
    : registry_(std::make_shared<prometheus::Registry>()),
      families_(std::make_unique<Families>(*registry_)) {}

MetricsExporter::~MetricsExporter() = default;

bool MetricsExporter::Listen(const std::string& address, std::function<std::string()> stuckReason,
                             std::string* error) {
    // The page's function shares ownership of the registry instead of capturing `this`, so a
    // scrape depends on nothing else in the exporter.
    const std::shared_ptr<prometheus::Registry> registry = registry_;
    server_ = std::make_unique<HttpServer>(
        [registry] { return prometheus::TextSerializer().Serialize(registry->Collect()); },
        std::move(stuckReason));
    if (server_->Listen(address, error)) return true;
    // Drops the server that failed, so that Port() gives 0 and Listen can be called again.
    server_.reset();
    return false;
}

void MetricsExporter::StopServing() {
    server_.reset();
}

int MetricsExporter::Port() const {
    return server_ == nullptr ? 0 : server_->Port();
}

void MetricsExporter::PrinterAdded(const PrinterReading& reading) {
    auto series = std::make_unique<PrinterSeries>();
    series->labels = PrinterLabels(reading);
    series->up = &families_->up.Add(series->labels);
    series->busy = &families_->busy.Add(series->labels);
    series->duration = &families_->duration.Add(series->labels, kDurationBuckets);
    for (StatusPoll::Result result : kResults) {
        series->queries[result] =
            &families_->queries.Add(With(series->labels, "result", StatusPoll::ResultName(result)));
    }
    series->up->Set(reading.up ? 1 : 0);
    series->busy->Set(reading.busy ? 1 : 0);
    // A printer can arrive with a status already known; its condition then shows at once instead
    // of after the next answered poll.
    if (reading.conditionKnown) ShowCondition(reading, series.get());
    printers_[reading.config.name] = std::move(series);
}

// Creates the condition gauges on first use, then sets them all from the reading. Called only when
// the reading holds a status, so a printer that has never answered does not show zeros that look
// like real values.
void MetricsExporter::ShowCondition(const PrinterReading& reading, PrinterSeries* series) {
    const Labels& labels = series->labels;
    if (series->online == nullptr) {
        series->online = &families_->online.Add(labels);
        series->paperOut = &families_->paperOut.Add(labels);
        series->paperNearEnd = &families_->paperNearEnd.Add(labels);
        series->coverOpen = &families_->coverOpen.Add(labels);
        series->drawerOpen = &families_->drawerOpen.Add(labels);
        series->lastAnswer = &families_->lastAnswer.Add(labels);
        for (const ErrorKind& kind : kErrorKinds)
            series->errors[kind.name] = &families_->error.Add(With(labels, "kind", kind.name));
    }
    const PrinterCondition& condition = reading.condition;
    series->online->Set(condition.online ? 1 : 0);
    // The two paper gauges exclude each other: Out gives 1 and 0, NearEnd gives 0 and 1, and any
    // other level gives 0 and 0.
    series->paperOut->Set(condition.paper == PaperLevel::Out ? 1 : 0);
    series->paperNearEnd->Set(condition.paper == PaperLevel::NearEnd ? 1 : 0);
    series->coverOpen->Set(condition.coverOpen ? 1 : 0);
    series->drawerOpen->Set(condition.drawerOpen ? 1 : 0);
    series->lastAnswer->Set(reading.lastAnswerTime);
    // Kinds the printer no longer reports are set back to 0 here, so an error that has passed does
    // not linger.
    for (const ErrorKind& kind : kErrorKinds)
        series->errors[kind.name]->Set(HasError(reading, kind) ? 1 : 0);
}

void MetricsExporter::PrinterPolled(const PrinterReading& reading, const StatusPoll& poll) {
    const auto found = printers_.find(reading.config.name);
    // A poll for a printer that was not added, or was already removed, is ignored.
    if (found == printers_.end()) return;
    PrinterSeries* series = found->second.get();
    series->up->Set(reading.up ? 1 : 0);
    series->busy->Set(reading.busy ? 1 : 0);
    // A poll of 0.03 seconds falls in the bucket that ends at 0.05; one of 12 seconds exceeds the
    // last bound, 10, and counts only in the overflow bucket.
    series->duration->Observe(poll.seconds);
    series->queries[poll.result]->Increment();
    // Skipped when the printer did not answer, which leaves the condition gauges and the time of
    // the last answer at their earlier values.
    if (reading.up) ShowCondition(reading, series);
}

// Each series must leave its family, or scrapes would go on showing the removed printer with its
// last values.
void MetricsExporter::PrinterRemoved(const PrinterReading& reading) {
    const auto found = printers_.find(reading.config.name);
    if (found == printers_.end()) return;
    PrinterSeries* series = found->second.get();
    families_->up.Remove(series->up);
    families_->busy.Remove(series->busy);
    families_->duration.Remove(series->duration);
    for (const auto& entry : series->queries) families_->queries.Remove(entry.second);
    // Without a status there are no condition series to take out.
    if (series->online != nullptr) {
        families_->online.Remove(series->online);
        families_->paperOut.Remove(series->paperOut);
        families_->paperNearEnd.Remove(series->paperNearEnd);
        families_->coverOpen.Remove(series->coverOpen);
        families_->drawerOpen.Remove(series->drawerOpen);
        families_->lastAnswer.Remove(series->lastAnswer);
        for (const auto& entry : series->errors) families_->error.Remove(entry.second);
    }
    // Comes last: `series` points into this entry, and the metric pointers it holds are no longer
    // valid after the removals.
    printers_.erase(found);
}
