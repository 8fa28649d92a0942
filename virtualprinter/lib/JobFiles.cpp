/*
 * Turns the decoded log entries and finished papers of a print stream into numbered files in one
 * folder. Entries wait in memory until JobStarted takes a number, opens a log under a temporary
 * name and drains them into it; CloseLog later renames that log. JobFinished closes the log first,
 * then writes the text and picture only if no problem was recorded, while a held job comes back
 * later by its number. Fail keeps the current job's reason in jobProblem_, which moves to
 * lastProblem_ when the job ends. Disk use is counted by Spend, whose budgetUsedUp_ flag is never
 * cleared.
 */
#include "JobFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "CommandFields.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Reads errno when called, so callers build the reason before cleanup such as unlink, which could
// overwrite it.
std::string SystemReason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// What a file of `bytes` takes of the disk: whole blocks, and at least one for being there.
uint64_t OnDisk(uint64_t bytes) {
    constexpr uint64_t kBlock = 4096;
    // Rounds up to a block: 0 and 4096 bytes both give 4096, 4097 gives 8192.
    return std::max<uint64_t>(1, (bytes + kBlock - 1) / kBlock) * kBlock;
}

std::string MegabytesOf(uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

}  // namespace

JobFiles::JobFiles(std::string folder, Finished finished, Growing growing)
    : folder_(std::move(folder)), finished_(std::move(finished)), growing_(std::move(growing)) {}

JobFiles::~JobFiles() {
    // Without an open log nothing is closed: CloseLog would start a job, and take a number, for a
    // stream that printed nothing.
    if (log_) CloseLog();
}

bool JobFiles::MakeFolder(const std::string& folder, std::string* error) {
    // The search starts at 1 so that a leading slash is not a part of its own: "/a/b" makes "/a",
    // then "/a/b".
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = std::string(std::strerror(errno)) + ": " + part;
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // mkdir also answers EEXIST for a plain file of that name, so this confirms that a folder is
    // really there.
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = "Not a folder: " + folder;
        return false;
    }
    return true;
}

std::string JobFiles::PathOf(int number, const char* extension) const {
    char name[32];
    // Four digits are a minimum: 7 gives job-0007 and 12345 gives job-12345.
    std::snprintf(name, sizeof name, "/job-%04d.%s", number, extension);
    return folder_ + name;
}

std::string JobFiles::PartOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/out/job-0007.png" becomes "/out/.job-0007.png.part". Staying in the same folder keeps the
    // later rename on one file system, where it is a single step.
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "." + path.substr(name) + ".part";
}

const char* JobFiles::LogExtension() const {
    return format_ == LogFormat::Text ? "log" : "jsonl";
}

std::string JobFiles::SaveProblem() const {
    return !jobProblem_.empty() ? jobProblem_ : lastProblem_;
}

void JobFiles::Fail(const std::string& reason) {
    // The first reason stays; later failures of the same job do not replace it here.
    if (jobProblem_.empty()) jobProblem_ = reason;
    if (reason == lastTold_) return;  // a folder gone away fails every job the same way
    Tell(reason);
}

void JobFiles::Tell(const std::string& reason) {
    lastTold_ = reason;
    if (trouble_) {
        trouble_(reason);
    } else {
        std::fprintf(stderr, "%s\n", reason.c_str());
    }
}

// Counts after the fact, so the total may pass the limit, and reaching it exactly already uses it
// up. Nothing is given back when a file is removed.
bool JobFiles::Spend(uint64_t bytes) {
    bytesWritten_ += bytes;
    if (maxOutput_ != 0 && bytesWritten_ >= maxOutput_ && !budgetUsedUp_) {
        budgetUsedUp_ = true;
        Fail("OUTPUT BUDGET USED UP: " + MegabytesOf(bytesWritten_) + " written into " + folder_ +
             " (--max-output " + MegabytesOf(maxOutput_) +
             "); from now on jobs are printed but not saved");
    }
    return !budgetUsedUp_;
}

std::string JobFiles::BudgetReason() const {
    return "not saved: the output budget of " + MegabytesOf(maxOutput_) + " is used up";
}

void JobFiles::OpenLog() {
    // Set even if the open below fails, so that Log drops the rest of this job's entries instead
    // of queueing them for the next job.
    logOpened_ = true;
    // A new job is now the one a print-result query asks about.
    jobProblem_.clear();
    lastProblem_.clear();
    // Moves on by at least one, then past numbers with a finished or temporary picture or log in
    // either format. With job-0001.png and .job-0002.log.part in the folder, a new sink takes 3.
    do {
        ++number_;
    } while (Exists(PathOf(number_, "png")) || Exists(PathOf(number_, "log")) ||
             Exists(PathOf(number_, "jsonl")) || Exists(PartOf(PathOf(number_, "png"))) ||
             Exists(PartOf(PathOf(number_, "log"))) || Exists(PartOf(PathOf(number_, "jsonl"))));
    // Checked after the number is taken, so that a job held without files still has a number of
    // its own.
    if (budgetUsedUp_) {
        jobProblem_ = BudgetReason();
        return;
    }
    const std::string part = PartOf(PathOf(number_, LogExtension()));
    // The x makes the open fail if the file has appeared since the check above, rather than empty
    // it.
    log_ = std::fopen(part.c_str(), "wx");
    if (log_ == nullptr) {
        Fail(SystemReason("Cannot write the job log", part));
    } else {
        logBytes_ = 0;
        Spend(OnDisk(0));
    }
}

void JobFiles::Wait(const LogEntry& entry) {
    std::string text = LogEntryText(entry);
    // The text has no offset in it, so the same command at offsets 10 and 13 becomes one line with
    // repeats 1 and lastOffset 13.
    if (!waiting_.empty() && waiting_.back().text == text) {
        ++waiting_.back().repeats;
        waiting_.back().lastOffset = entry.offset;
        return;
    }
    if (waiting_.size() == kMaxWaitingLines) {
        // The oldest line goes together with its repeats: one that came 5 times has repeats 4 and
        // adds 5.
        waitingDropped_ += 1 + waiting_.front().repeats;
        waiting_.pop_front();
    }
    waiting_.push_back({entry, std::move(text), 0, entry.offset});
}

LogEntry JobFiles::NotKeptNote(const std::string& when) const {
    LogEntry note;
    // Needs a waiting line. A nonzero waitingDropped_ ensures one, since Wait lets a line go only
    // to add another.
    note.offset = waiting_.front().entry.offset;
    note.note = true;
    note.detail = std::to_string(waitingDropped_) + " earlier commands " + when + " not kept";
    return note;
}

void JobFiles::LogQueriesWithLastJob() {
    if (lastWholeLog_ == 0 || budgetUsedUp_) return;
    // Ends just past the last query: for query, setting, query, setting it is 3, and the final
    // setting stays for the next job.
    size_t asked = waiting_.size();
    while (asked > 0 && !waiting_[asked - 1].entry.query) --asked;
    if (asked == 0) return;
    std::string lines = waitingDropped_ == 0 ? "" : LineOf(NotKeptNote("after the job"));
    for (size_t at = 0; at < asked; ++at) {
        const WaitingLine& line = waiting_[at];
        lines += LineOf(line.entry);
        if (line.repeats != 0) {
            lines += LineOf(RepeatCount(line.repeats, line.lastOffset, format_ == LogFormat::Text));
        }
    }
    AppendToLog(lastWholeLog_, lines);
    // Taken off the queue so that JobStarted does not write them again into the next job's log.
    waiting_.erase(waiting_.begin(), waiting_.begin() + long(asked));
    waitingDropped_ = 0;
}

void JobFiles::JobStarted() {
    if (logOpened_) return;
    // Runs before the queue is drained, so that queries about the last job do not land in this
    // one's log.
    LogQueriesWithLastJob();
    OpenLog();
    if (waitingDropped_ != 0) Log(NotKeptNote("before the first ink"));
    for (const WaitingLine& line : waiting_) {
        Log(line.entry);
        // Log has just written the line once; adding its repeats here lets the next different
        // line, or CloseLog, write the count through EndRepeats.
        repeats_ += line.repeats;
        if (line.repeats != 0) lastOffset_ = line.lastOffset;
    }
    ForgetWaiting();
}

void JobFiles::NothingPrinted() {
    LogQueriesWithLastJob();
    ForgetWaiting();
}

void JobFiles::ForgetWaiting() {
    waiting_.clear();
    waitingDropped_ = 0;
}

void JobFiles::Log(const LogEntry& entry) {
    if (!logOpened_) {
        Wait(entry);
        return;
    }
    if (log_ == nullptr) return;
    std::string text = LogEntryText(entry);
    if (text == lastLine_) {
        ++repeats_;
        lastOffset_ = entry.offset;
        return;
    }
    // Must come before lastOffset_ changes and before the new line is written: the count speaks of
    // "the line above" and gives the offset where that run ended.
    EndRepeats();
    lastOffset_ = entry.offset;
    WriteLogLine(entry);
    lastLine_ = std::move(text);
}

LogEntry JobFiles::RepeatCount(uint64_t repeats, uint64_t lastOffset, bool text) {
    // In the base the offsets of the log's lines are given in: hexadecimal in the text log.
    char last[32];
    // Offset 255 reads 000000FF in the text log and 255 in JSON lines.
    std::snprintf(last, sizeof last, text ? "%08" PRIX64 : "%" PRIu64, lastOffset);
    LogEntry count;
    count.offset = lastOffset;
    count.note = true;
    count.detail = "the line above " + std::to_string(repeats) + " more time" +
                   (repeats == 1 ? "" : "s") + ", the last at offset " + last;
    count.repeats = repeats;
    count.lastOffset = lastOffset;
    return count;
}

void JobFiles::EndRepeats() {
    if (repeats_ == 0 || log_ == nullptr) return;
    const LogEntry count = RepeatCount(repeats_, lastOffset_, format_ == LogFormat::Text);
    repeats_ = 0;
    lastLine_.clear();
    WriteLogLine(count);
}

std::string JobFiles::LineOf(const LogEntry& entry) const {
    if (format_ == LogFormat::JsonLines) return LogEntryJson(entry) + '\n';
    char offset[24];
    // At least eight digits and two spaces, the ten columns that AddNoteToLog fills with blanks.
    std::snprintf(offset, sizeof offset, "%08" PRIX64 "  ", entry.offset);
    return offset + LogEntryText(entry) + '\n';
}

void JobFiles::WriteLogLine(const LogEntry& entry) {
    const std::string line = LineOf(entry);
    const std::string part = PartOf(PathOf(number_, LogExtension()));
    logBytes_ += line.size();
    if (std::fwrite(line.data(), 1, line.size(), log_) != line.size()) {
        Fail(SystemReason("Cannot write the job log", part));
    } else if (!Spend(OnDisk(logBytes_ + line.size()) - OnDisk(logBytes_))) {
        // Replaces the longer announcement that Spend may have just recorded through Fail.
        jobProblem_ = BudgetReason();
    } else {
        return;
    }
    // Both failures end here. With log_ null, Log ignores the rest of the job, and no partial log
    // remains.
    std::fclose(log_);
    log_ = nullptr;
    unlink(part.c_str());
}

void JobFiles::CloseLog() {
    // A job that ends without JobStarted is started now, so it gets its own number and its waiting
    // lines rather than the previous job's number.
    if (!logOpened_) JobStarted();
    EndRepeats();  // drops the log when even the count cannot be written
    lastWholeLog_ = 0;
    if (log_ != nullptr) {
        const std::string path = PathOf(number_, LogExtension());
        const std::string part = PartOf(path);
        // Log lines are buffered, so a failed write may show only at this flush, which must come
        // before the rename.
        const bool written = std::ferror(log_) == 0 && std::fflush(log_) == 0;
        // fclose stands first so that the file is closed even when a write failed.
        if (std::fclose(log_) != 0 || !written) {
            Fail(SystemReason("Cannot write the job log", part));
            unlink(part.c_str());
        } else if (std::rename(part.c_str(), path.c_str()) != 0) {
            Fail(SystemReason("Cannot name the job log", path));
            unlink(part.c_str());
        } else {
            lastWholeLog_ = number_;
        }
    }
    log_ = nullptr;
    logOpened_ = false;
    lastLine_.clear();
    repeats_ = 0;
}

void JobFiles::JobFinished(const MonoCanvas& paper, const std::string& text) {
    // Closing comes first because its failures land in jobProblem_, which the next line reads.
    // number_ stays this job's until OpenLog runs again.
    CloseLog();
    lastProblem_ = jobProblem_;
    jobProblem_.clear();
    if (lastProblem_.empty()) WriteJob(number_, paper, text);
}

int JobFiles::JobHeld() {
    CloseLog();
    lastProblem_ = jobProblem_;
    jobProblem_.clear();
    // OpenLog only counts up, so this number stays the held job's while newer jobs are saved.
    return number_;
}

void JobFiles::JobDropped(const std::string& reason, bool first) {
    CloseLog();
    // Whatever else was wrong with it, it did not print.
    lastProblem_ = "not printed: " + reason;
    jobProblem_.clear();
    if (first) {
        Tell("HELD JOBS FULL: " + reason +
             "; from now on jobs are dropped, not printed, until the printer can print again");
    }
}

void JobFiles::HeldJobPrinted(int job, const MonoCanvas& paper, const std::string& text) {
    // Its log ends with the note that it was held: the same log says when that ended.
    AddNoteToLog(job, "held job " + std::to_string(job) + " printed");
    WriteJob(job, paper, text);
}

void JobFiles::HeldJobDropped(int job, const std::string& reason) {
    AddNoteToLog(job, "dropped: " + reason);
}

void JobFiles::AddNoteToLog(int job, const std::string& text) {
    const bool json = format_ == LogFormat::JsonLines;
    LogEntry note;
    note.detail = text;
    note.note = true;
    AppendToLog(job,
                (json ? LogEntryJson(note) : std::string(10, ' ') + LogEntryText(note)) + '\n');
}

void JobFiles::AppendToLog(int job, const std::string& lines) {
    // Never made here: a job whose log could not be written gets none of these lines alone.
    const int log =
        open(PathOf(job, LogExtension()).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    // A missing log, or a name that is a symbolic link, ends this quietly without counting as a
    // failure to save.
    if (log < 0) return;
    struct stat info {};
    const uint64_t before = fstat(log, &info) == 0 ? uint64_t(info.st_size) : 0;
    const ssize_t written = write(log, lines.data(), lines.size());
    close(log);
    // Charges only newly filled blocks: growing from 100 to 300 bytes costs nothing, from 4000 to
    // 4200 costs 4096.
    if (written > 0) Spend(OnDisk(before + uint64_t(written)) - OnDisk(before));
}

bool JobFiles::WriteJob(int number, const MonoCanvas& paper, const std::string& text) {
    // A held job arrives after its log was closed, and the budget may have run out in between.
    if (budgetUsedUp_) {
        lastProblem_ = BudgetReason();
        return false;
    }
    const std::string textPath = PathOf(number, "txt");
    const std::string png = PathOf(number, "png");
    // Codes' data and text go in as visible escapes where they hold control bytes, so that
    // showing the file in a terminal cannot set the terminal's title or anything else.
    if (!WriteWhole(textPath, CommandFields::VisibleLines(text)) || !WritePicture(png, paper)) {
        lastProblem_ = jobProblem_;
        jobProblem_.clear();
        // Leaves no text file without its picture.
        unlink(textPath.c_str());
        return false;
    }
    ++jobsWritten_;
    lastTold_.clear();  // saving works again: the next failure is news
    // Called after both renames, so the handler finds the picture under its final name.
    if (finished_) finished_(png, paper);
    return true;
}

bool JobFiles::WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string part = PartOf(path);
    FILE* file = std::fopen(part.c_str(), "wb");
    bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes the last buffer, so its failure means the file is not whole.
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
        Fail(SystemReason("Cannot write", path));
        unlink(part.c_str());
        return false;
    }
    // The file that reaches the budget is kept; later jobs are the ones refused.
    Spend(OnDisk(bytes.size()));
    return true;
}

bool JobFiles::WritePicture(const std::string& path, const MonoCanvas& paper) {
    const std::string part = PartOf(path);
    std::string error;
    if (!paper.WritePng(part, kPaperBorder, &error)) {
        Fail("Cannot write the picture: " + error);
        unlink(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        Fail(SystemReason("Cannot name the picture", path));
        unlink(part.c_str());
        return false;
    }
    struct stat info {};
    // The encoded size is known only from the finished file.
    if (stat(path.c_str(), &info) == 0) Spend(OnDisk(uint64_t(info.st_size)));
    return true;
}
