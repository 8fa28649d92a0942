#include "JobFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

JobFiles::JobFiles(std::string folder, Finished finished, Growing growing)
    : folder_(std::move(folder)), finished_(std::move(finished)), growing_(std::move(growing)) {}

JobFiles::~JobFiles() {
    if (log_) std::fclose(log_);
}

bool JobFiles::MakeFolder(const std::string& folder, std::string* error) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = std::string(std::strerror(errno)) + ": " + part;
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = "Not a folder: " + folder;
        return false;
    }
    return true;
}

std::string JobFiles::PathOf(int number, const char* extension) const {
    char name[32];
    std::snprintf(name, sizeof name, "/job-%04d.%s", number, extension);
    return folder_ + name;
}

void JobFiles::OpenLog() {
    struct stat info {};
    do {
        ++number_;
    } while (stat(PathOf(number_, "png").c_str(), &info) == 0 ||
             stat(PathOf(number_, "log").c_str(), &info) == 0 ||
             stat(PathOf(number_, "jsonl").c_str(), &info) == 0);
    const std::string path = PathOf(number_, format_ == LogFormat::Text ? "log" : "jsonl");
    log_ = std::fopen(path.c_str(), "w");
    if (log_ == nullptr) {
        std::fprintf(stderr, "Cannot write the job log %s: %s\n", path.c_str(),
                     std::strerror(errno));
    }
}

void JobFiles::Log(const LogEntry& entry) {
    if (log_ == nullptr) OpenLog();
    if (log_ == nullptr) return;
    if (format_ == LogFormat::JsonLines) {
        std::fprintf(log_, "%s\n", LogEntryJson(entry).c_str());
    } else {
        std::fprintf(log_, "%08" PRIX64 "  %s\n", entry.offset, LogEntryText(entry).c_str());
    }
}

void JobFiles::CloseLog() {
    if (log_ == nullptr) OpenLog();
    if (log_) {
        std::fclose(log_);
        log_ = nullptr;
    }
}

void JobFiles::JobFinished(const MonoCanvas& paper, const std::string& text) {
    CloseLog();
    WriteJob(number_, paper, text);
}

int JobFiles::JobHeld() {
    CloseLog();
    return number_;
}

void JobFiles::HeldJobPrinted(int job, const MonoCanvas& paper, const std::string& text) {
    WriteJob(job, paper, text);
}

void JobFiles::HeldJobDropped(int job, const std::string& reason) {
    const bool json = format_ == LogFormat::JsonLines;
    FILE* log = std::fopen(PathOf(job, json ? "jsonl" : "log").c_str(), "a");
    if (log == nullptr) return;
    LogEntry note;
    note.detail = "dropped: " + reason;
    note.note = true;
    const std::string line = json ? LogEntryJson(note) : std::string(10, ' ') + LogEntryText(note);
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
}

void JobFiles::WriteJob(int number, const MonoCanvas& paper, const std::string& text) {
    const std::string textPath = PathOf(number, "txt");
    FILE* textFile = std::fopen(textPath.c_str(), "wb");
    if (textFile == nullptr || std::fwrite(text.data(), 1, text.size(), textFile) != text.size()) {
        std::fprintf(stderr, "Cannot write %s\n", textPath.c_str());
    }
    if (textFile) std::fclose(textFile);
    const std::string png = PathOf(number, "png");
    std::string error;
    if (!paper.WritePng(png, kPaperBorder, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return;
    }
    ++jobsWritten_;
    if (finished_) finished_(png, paper);
}
