#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "JobSink.h"

// Writes each job to a folder as job-NNNN.png (the paper, with a white border for the paper's
// unprintable edge) beside job-NNNN.log (the decoded commands, one per line, with the byte
// offset of each in its stream) and job-NNNN.txt (the text it printed, for tests to read). Numbers
// continue after the files already there, so nothing is overwritten. The log is written as commands
// are decoded, so a job of any length costs no memory for it.
//
// Every file is written under a hidden temporary name (.job-NNNN.png.part) and renamed when
// complete, so a file with a job's name is always whole. A job whose files cannot be written is
// not saved, and says why (SaveProblem(), and the trouble handler). Disk use is bounded: what is
// logged before a job's first ink waits in memory (its newest kMaxWaitingLines lines) and is
// written only when ink comes, so queries and settings alone make no files. Queries that come
// after a job ended ask about that job: they, and what was logged before them, are added to the
// end of its log (the last one whole on disk) when the next ink comes or the stream ends; only
// when no job was written yet do they go to the next job's log. A run of identical log lines is
// written once with its count, and once the files written reach the output budget (counted in
// the disk blocks they take) no more jobs are saved.
class JobFiles : public JobSink {
  public:
    static constexpr int kPaperBorder = 16;
    static constexpr uint64_t kDefaultMaxOutput = uint64_t(1) << 30;
    static constexpr size_t kMaxWaitingLines = 1000;
    using Finished = std::function<void(const std::string& pngPath, const MonoCanvas& paper)>;
    using Growing = std::function<void(const MonoCanvas& paper)>;
    // Told each time jobs cannot be saved (and once when the budget is used up); the default
    // writes the reason to standard error.
    using Trouble = std::function<void(const std::string& reason)>;

    JobFiles(std::string folder, Finished finished = nullptr, Growing growing = nullptr);
    // Finishes the log in progress.
    ~JobFiles() override;

    // Creates the folder (and its parents) when missing; false with a reason otherwise.
    static bool MakeFolder(const std::string& folder, std::string* error);

    // The logs as text (job-NNNN.log, the default) or as JSON lines (job-NNNN.jsonl).
    enum class LogFormat { Text, JsonLines };
    void SetLogFormat(LogFormat format) { format_ = format; }
    // Bytes of disk (whole blocks a file) this sink may fill in all; 0 means no limit.
    void SetMaxOutput(uint64_t bytes) { maxOutput_ = bytes; }
    void SetTrouble(Trouble trouble) { trouble_ = std::move(trouble); }

    void Log(const LogEntry& entry) override;
    void JobStarted() override;
    void JobFinished(const MonoCanvas& paper, const std::string& text) override;
    void NothingPrinted() override;
    int JobHeld() override;
    // Adds a note saying so to the job's log ("held job N printed"), then saves the job.
    void HeldJobPrinted(int job, const MonoCanvas& paper, const std::string& text) override;
    // Adds a note saying so to the job's log; the job gets no PNG.
    void HeldJobDropped(int job, const std::string& reason) override;
    // The print-result query reports the job failed, with the reason; the trouble handler is
    // told of the first one.
    void JobDropped(const std::string& reason, bool first) override;
    void PaperGrew(const MonoCanvas& paper) override {
        if (growing_) growing_(paper);
    }
    std::string SaveProblem() const override;
    int JobsWritten() const { return jobsWritten_; }
    uint64_t BytesWritten() const { return bytesWritten_; }

  private:
    std::string PathOf(int number, const char* extension) const;
    static std::string PartOf(const std::string& path);
    const char* LogExtension() const;
    void OpenLog();
    // Adds a note at the end of a finished job's log.
    void AddNoteToLog(int job, const std::string& text);
    // Adds whole lines at the end of a finished job's log, when it is there.
    void AppendToLog(int job, const std::string& lines);
    // Keeps an entry logged before the job's first ink.
    void Wait(const LogEntry& entry);
    // The waiting lines up to the last query, added to the log of the job that ended before them.
    void LogQueriesWithLastJob();
    void ForgetWaiting();
    // Says how many of the oldest waiting lines were let go.
    LogEntry NotKeptNote(const std::string& when) const;
    // The entry as a line of the log, with its offset and its end.
    std::string LineOf(const LogEntry& entry) const;
    static LogEntry RepeatCount(uint64_t repeats, uint64_t lastOffset, bool text);
    void WriteLogLine(const LogEntry& entry);
    // Writes the count of a run of identical lines, when there is one.
    void EndRepeats();
    // Ends the log in progress: renamed to its job's name when whole, removed otherwise.
    void CloseLog();
    // The text file and the PNG of job `number`; false (and the reason told) when not saved.
    bool WriteJob(int number, const MonoCanvas& paper, const std::string& text);
    // Writes `bytes` to `path` through its temporary name.
    bool WriteWhole(const std::string& path, const std::string& bytes);
    bool WritePicture(const std::string& path, const MonoCanvas& paper);
    // Counts disk bytes filled; false once the budget is used up (said once).
    bool Spend(uint64_t bytes);
    std::string BudgetReason() const;
    // Remembers why the current job cannot be saved and tells the trouble handler, unless it
    // was the last thing told.
    void Fail(const std::string& reason);
    // Tells the trouble handler (or standard error).
    void Tell(const std::string& reason);

    std::string folder_;
    Finished finished_;
    Growing growing_;
    Trouble trouble_;
    int number_ = 0;
    int jobsWritten_ = 0;
    FILE* log_ = nullptr;
    bool logOpened_ = false;  // for the current job: opened, or tried and failed
    int lastWholeLog_ = 0;    // the last job ended, when its log is whole on disk; else 0
    LogFormat format_ = LogFormat::Text;

    // Lines logged before the job's first ink, each with the count of its repeats and the
    // offset of the last; and how many older ones were let go.
    struct WaitingLine {
        LogEntry entry;
        std::string text;
        uint64_t repeats;
        uint64_t lastOffset;
    };
    std::deque<WaitingLine> waiting_;
    uint64_t waitingDropped_ = 0;

    std::string lastLine_;     // the last line written, without its offset
    uint64_t repeats_ = 0;     // identical lines since, not written
    uint64_t lastOffset_ = 0;  // of the last entry logged
    uint64_t logBytes_ = 0;    // in the log in progress

    uint64_t maxOutput_ = kDefaultMaxOutput;
    uint64_t bytesWritten_ = 0;
    bool budgetUsedUp_ = false;
    std::string jobProblem_;   // why the current job cannot be saved
    std::string lastProblem_;  // why the last finished job was not saved
    std::string lastTold_;
};
