#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "JobSink.h"

// Writes each job to a folder as job-NNNN.png (the paper, with a white border for the paper's
// unprintable edge) beside job-NNNN.log (the decoded commands, one per line, with the byte
// offset of each in its stream) and job-NNNN.txt (the text it printed, for tests to read). Numbers
// continue after the files already there, so nothing is overwritten. The log is written as commands
// are decoded, so a job of any length costs no memory for it.
class JobFiles : public JobSink {
  public:
    static constexpr int kPaperBorder = 16;
    using Finished = std::function<void(const std::string& pngPath, const MonoCanvas& paper)>;
    using Growing = std::function<void(const MonoCanvas& paper)>;

    JobFiles(std::string folder, Finished finished = nullptr, Growing growing = nullptr);
    ~JobFiles() override;

    // Creates the folder (and its parents) when missing; false with a reason otherwise.
    static bool MakeFolder(const std::string& folder, std::string* error);

    // The logs as text (job-NNNN.log, the default) or as JSON lines (job-NNNN.jsonl).
    enum class LogFormat { Text, JsonLines };
    void SetLogFormat(LogFormat format) { format_ = format; }

    void Log(const LogEntry& entry) override;
    void JobFinished(const MonoCanvas& paper, const std::string& text) override;
    int JobHeld() override;
    void HeldJobPrinted(int job, const MonoCanvas& paper, const std::string& text) override;
    // Adds a note saying so to the job's log; the job gets no PNG.
    void HeldJobDropped(int job, const std::string& reason) override;
    void PaperGrew(const MonoCanvas& paper) override {
        if (growing_) growing_(paper);
    }
    int JobsWritten() const { return jobsWritten_; }

  private:
    std::string PathOf(int number, const char* extension) const;
    void OpenLog();
    void CloseLog();
    // The text file and the PNG of job `number`.
    void WriteJob(int number, const MonoCanvas& paper, const std::string& text);

    std::string folder_;
    Finished finished_;
    Growing growing_;
    int number_ = 0;
    int jobsWritten_ = 0;
    FILE* log_ = nullptr;
    LogFormat format_ = LogFormat::Text;
};
