/*
 * Runs the diagnosis for the command line, prints it in the chosen format and derives the exit
 * status from the problem count.
 */
#include "DoctorCommand.h"

#include <cstdio>

#include "CommandLinePort.h"
#include "Doctor.h"
#include "DoctorReportFormat.h"

int runDoctor(const std::optional<CommandLinePort>& port, const QString& format) {
    // Tested before the checks run, so a wrong format costs no waiting and leaves standard output
    // empty.
    if (format != "text" && format != "json") {
        std::fprintf(stderr, "corvanta: --format takes text or json, not \"%s\"\n",
                     qPrintable(format));
        return 2;
    }
    const DoctorReport report = diagnose(port);
    const std::string rendered =
        format == "json" ? doctorReportJson(report) : doctorReportText(report);
    std::fputs(rendered.c_str(), stdout);
    return report.problemCount() == 0 ? 0 : 1;
}
