/*
 * Renders a finished report as text, as a bare list of commands or as JSON, walking the findings
 * in the order they were added. Finding texts, fixes and the port name pass through one escaping
 * helper in all the forms that carry them, so a fix reads the same on screen, on the clipboard and
 * in JSON.
 */
#include "DoctorReportFormat.h"

#include <cjson/cJSON.h>

#include <memory>

#include "DoctorReport.h"
#include "ShownText.h"

namespace {

// Findings carry names from the machine (devices, processes, queues): shown as every text from
// outside is, so nothing acts on a terminal and JSON stays valid UTF-8.
std::string shown(const std::string& text) {
    return shownText(text);
}

std::string summary(const DoctorReport& report) {
    const int problems = report.problemCount();
    if (problems == 0) return "No problems found.";
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems") + " found.";
}

}  // namespace

std::string doctorReportText(const DoctorReport& report) {
    std::string text = "Corvanta doctor";
    if (!report.port().empty()) text += " for " + shown(report.port());
    text += "\n";
    std::string section;
    for (const DoctorFinding& finding : report.findings()) {
        // Compared with the previous finding only: findings of one section must be added together,
        // since the order Devices, Port, Devices would print the Devices heading twice.
        if (finding.section != section) {
            section = finding.section;
            text += "\n" + section + "\n";
        }
        text +=
            "  [" + std::string(verdictName(finding.verdict)) + "] " + shown(finding.text) + "\n";
        for (const std::string& fix : finding.fixes) text += "      fix: " + shown(fix) + "\n";
    }
    return text + "\n" + summary(report) + "\n";
}

std::vector<std::string> doctorFixCommands(const DoctorReport& report) {
    std::vector<std::string> commands;
    for (const DoctorFinding& finding : report.findings()) {
        for (const std::string& fix : finding.fixes) commands.push_back(shown(fix));
    }
    return commands;
}

std::string doctorReportJson(const DoctorReport& report) {
    // Owns the whole tree: every array and item attached below is freed with the root, so none may
    // be deleted on its own.
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_CreateObject(), cJSON_Delete);
    cJSON_AddStringToObject(root.get(), "port", shown(report.port()).c_str());
    cJSON_AddNumberToObject(root.get(), "problems", report.problemCount());
    cJSON* findings = cJSON_AddArrayToObject(root.get(), "findings");
    for (const DoctorFinding& finding : report.findings()) {
        cJSON* item = cJSON_CreateObject();
        // Section names are not escaped here or in the text form, so a section must be a fixed
        // string of the program, not a name read from the machine.
        cJSON_AddStringToObject(item, "section", finding.section.c_str());
        cJSON_AddStringToObject(item, "verdict", verdictName(finding.verdict));
        cJSON_AddStringToObject(item, "text", shown(finding.text).c_str());
        // A finding without fixes has no "fixes" key at all, rather than an empty array; a reader
        // of the JSON must allow for that.
        if (!finding.fixes.empty()) {
            cJSON* fixes = cJSON_AddArrayToObject(item, "fixes");
            for (const std::string& fix : finding.fixes)
                cJSON_AddItemToArray(fixes, cJSON_CreateString(shown(fix).c_str()));
        }
        cJSON_AddItemToArray(findings, item);
    }
    char* printed = cJSON_Print(root.get());
    // cJSON_Print returns null when it fails, and the output is then an empty object. The text is
    // copied before the buffer is freed.
    std::string json = printed != nullptr ? printed : "{}";
    cJSON_free(printed);
    return json + "\n";
}
