/*
 * Collects findings in the order the checks add them, without sorting or merging, so the order of
 * the calls is the order of the rendered report. The number of problems is counted from the list
 * on each request, so there is no second total to keep in step. Both problem overloads end in the
 * one that takes a list.
 */
#include "DoctorReport.h"

#include <algorithm>
#include <iterator>
#include <utility>

DoctorReport::DoctorReport(std::string port) : port_(std::move(port)) {}

void DoctorReport::info(const std::string& section, const std::string& text) {
    findings_.push_back({section, DoctorFinding::Verdict::Info, text, {}});
}

void DoctorReport::passed(const std::string& section, const std::string& text) {
    findings_.push_back({section, DoctorFinding::Verdict::Passed, text, {}});
}

void DoctorReport::problem(const std::string& section, const std::string& text,
                           const std::string& fix) {
    // A fix left out arrives here as an empty text; the list overload drops it, and the finding
    // has no fixes.
    problem(section, text, std::vector<std::string>{fix});
}

void DoctorReport::problem(const std::string& section, const std::string& text,
                           const std::vector<std::string>& fixes) {
    DoctorFinding finding{section, DoctorFinding::Verdict::Problem, text, {}};
    std::copy_if(fixes.begin(), fixes.end(), std::back_inserter(finding.fixes),
                 [](const std::string& fix) { return !fix.empty(); });
    findings_.push_back(std::move(finding));
}

int DoctorReport::problemCount() const {
    return static_cast<int>(std::count_if(findings_.begin(), findings_.end(), [](const auto& f) {
        return f.verdict == DoctorFinding::Verdict::Problem;
    }));
}

const char* verdictName(DoctorFinding::Verdict verdict) {
    switch (verdict) {
        case DoctorFinding::Verdict::Passed:
            return "ok";
        case DoctorFinding::Verdict::Problem:
            return "problem";
        case DoctorFinding::Verdict::Info:
            break;
    }
    // Info leaves the switch to end here, as would a value outside the enumeration.
    return "info";
}
