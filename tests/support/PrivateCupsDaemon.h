#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A print service of the test's own: a cupsd started in a temporary directory, listening on a
// local socket, with one raw queue "q" whose backend saves every job it prints as
// out/job-<id> and its title as out/job-<id>.title. libcups in this process talks to it through
// CUPS_SERVER. The daemon stops when this object goes, and dies with the test process if that
// crashes. Starting it needs root, since cupsd runs jobs as lp.
class PrivateCupsDaemon {
  public:
    struct Job {
        std::string title;
        std::string bytes;
    };

    PrivateCupsDaemon() = default;
    PrivateCupsDaemon(const PrivateCupsDaemon&) = delete;
    PrivateCupsDaemon& operator=(const PrivateCupsDaemon&) = delete;
    ~PrivateCupsDaemon() { Stop(); }

    // Starts the daemon and adds the queue; on failure `why` says what went wrong.
    bool Start(std::string* why) {
        if (::geteuid() != 0) return Fail(why, "starting cupsd needs root (it runs jobs as lp)");
        char pattern[] = "/tmp/kvsdk-cups-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return Fail(why, "no temporary directory");
        dir_ = pattern;
        WriteConfiguration();
        StartDaemon();
        if (!WaitFor([&] { return std::filesystem::exists(dir_ + "/cups.sock"); })) {
            return Fail(why, "cupsd did not start: " + Log());
        }
        ::setenv("CUPS_SERVER", (dir_ + "/cups.sock").c_str(), 1);
        // libcups keeps the server it found per thread; this thread looks again.
        cupsSetServer(nullptr);
        if (Run({"lpadmin", "-p", "q", "-E", "-v", "capture:" + dir_ + "/out", "-m", "raw"}) != 0) {
            return Fail(why, "lpadmin failed: " + Log());
        }
        return true;
    }

    void Stop() {
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
            daemon_ = -1;
        }
        ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        dir_.clear();
    }

    // Runs a CUPS command-line tool against the daemon; returns its exit status.
    int Run(const std::vector<std::string>& command) const {
        std::string line;
        for (const std::string& word : command) line += "'" + word + "' ";
        return std::system((line + "> /dev/null 2>&1").c_str());
    }

    // The jobs printed so far, in job order, once `count` of them are there.
    std::vector<Job> WaitForJobs(size_t count) const {
        std::map<int, Job> jobs;
        WaitFor([&] {
            jobs = ReadJobs();
            return jobs.size() >= count;
        });
        std::vector<Job> ordered;
        for (const auto& [id, job] : jobs) ordered.push_back(job);
        return ordered;
    }

    std::string Log() const { return ReadFile(dir_ + "/error_log"); }

  private:
    static bool Fail(std::string* why, const std::string& text) {
        if (why != nullptr) *why = text;
        return false;
    }

    template <typename Condition>
    static bool WaitFor(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::map<int, Job> ReadJobs() const {
        std::map<int, Job> jobs;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/out")) {
            const std::string name = entry.path().filename();
            if (name.rfind("job-", 0) != 0 || name.find('.') != std::string::npos) continue;
            const std::string path = entry.path();
            jobs[std::stoi(name.substr(4))] = {ReadFile(path + ".title"), ReadFile(path)};
        }
        return jobs;
    }

    void WriteConfiguration() const {
        for (const char* sub : {"bin/backend", "spool", "cache", "state", "tmp", "out"}) {
            std::filesystem::create_directories(dir_ + "/" + sub);
        }
        ::chmod(dir_.c_str(), 0755);
        ::chmod((dir_ + "/out").c_str(), 0777);
        ::chmod((dir_ + "/tmp").c_str(), 0777);
        std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon");
        const std::string backend = dir_ + "/bin/backend/capture";
        std::ofstream(backend)
            << "#!/bin/sh\n"
               "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
               "dir=${DEVICE_URI#capture:}\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$dir/part-$1\"; else cat > \"$dir/part-$1\"; "
               "fi\n"
               "printf '%s' \"$3\" > \"$dir/job-$1.title\"\n"
               "mv \"$dir/part-$1\" \"$dir/job-$1\"\n";
        ::chmod(backend.c_str(), 0755);
        std::ofstream(dir_ + "/cupsd.conf")
            << "Listen " << dir_ << "/cups.sock\nLogLevel warn\nBrowsing Off\nWebInterface No\n"
            << "DefaultPolicy open\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy open>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
            << "</Policy>\n";
        std::ofstream(dir_ + "/cups-files.conf")
            << "User lp\nGroup lp\nServerRoot " << dir_ << "\nRequestRoot " << dir_ << "/spool\n"
            << "CacheDir " << dir_ << "/cache\nStateDir " << dir_ << "/state\nTempDir " << dir_
            << "/tmp\nServerBin " << dir_ << "/bin\nAccessLog " << dir_ << "/access_log\n"
            << "ErrorLog " << dir_ << "/error_log\nPageLog " << dir_ << "/page_log\n";
    }

    void StartDaemon() {
        const std::string config = dir_ + "/cupsd.conf";
        const std::string files = dir_ + "/cups-files.conf";
        daemon_ = ::fork();
        if (daemon_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", config.c_str(), "-s", files.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    std::string dir_;
    pid_t daemon_ = -1;
};
