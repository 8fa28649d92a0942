#pragma once

#include <string>
#include <vector>

// One thing the doctor found: what it looked at, whether it is fine, and for a problem the
// commands that fix it, in the order to run them, for the reader to copy (the doctor never runs
// them).
struct DoctorFinding {
    enum class Verdict { Info, Passed, Problem };
    std::string section;  // "Devices", "Port", "Printer queues" ...
    Verdict verdict;
    std::string text;
    std::vector<std::string> fixes;  // none when there is nothing to run
};

// What the doctor found on this machine and, when one was named, about one port; rendered as
// text or JSON by the formats beside it.
class DoctorReport {
  public:
    explicit DoctorReport(std::string port = {});

    void info(const std::string& section, const std::string& text);
    void passed(const std::string& section, const std::string& text);
    void problem(const std::string& section, const std::string& text, const std::string& fix = {});
    // Commands that could not be written (empty texts) are left out.
    void problem(const std::string& section, const std::string& text,
                 const std::vector<std::string>& fixes);

    const std::string& port() const { return port_; }
    const std::vector<DoctorFinding>& findings() const { return findings_; }
    int problemCount() const;

  private:
    std::string port_;
    std::vector<DoctorFinding> findings_;
};

const char* verdictName(DoctorFinding::Verdict verdict);
