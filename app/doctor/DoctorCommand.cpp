#include "DoctorCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Doctor.h"
#include "DoctorReportFormat.h"
#include "ShownText.h"
#include "port/CommandLinePort.h"

namespace {

// Longer than anyone waits at a counter, short of a number that overflows.
const double kMostSeconds = 3600;

// The time-out the reader gave, or nothing (after saying why) when it is no number of seconds
// that can be waited.
std::optional<std::chrono::milliseconds> readTimeout(const QString& text) {
    if (text.isEmpty()) return kDefaultTcpCheckTime;
    bool number = false;
    const double seconds = text.toDouble(&number);
    if (!number || !(seconds > 0) || seconds > kMostSeconds) {
        printShownLine(stderr, QString("corvanta: --timeout takes a number of seconds above 0 and "
                                       "at most %1, not \"%2\"")
                                   .arg(kMostSeconds)
                                   .arg(text));
        return std::nullopt;
    }
    return std::chrono::milliseconds(std::max(1LL, static_cast<long long>(seconds * 1000 + 0.5)));
}

}  // namespace

int runDoctor(const std::optional<CommandLinePort>& port, const QString& format,
              const QString& timeout) {
    if (format != "text" && format != "json") {
        printShownLine(stderr, "corvanta: --format takes text or json, not \"" + format + "\"");
        return 2;
    }
    const std::optional<std::chrono::milliseconds> networkTimeout = readTimeout(timeout);
    if (!networkTimeout) return 2;
    const DoctorReport report = diagnose(port, *networkTimeout);
    const std::string rendered =
        format == "json" ? doctorReportJson(report) : doctorReportText(report);
    std::fputs(rendered.c_str(), stdout);
    return report.problemCount() == 0 ? 0 : 1;
}
