#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// The tool run as a person runs it, in its own process: its exit status and everything it wrote.
// A run that does not end within two minutes is stopped and counts as timed out.
struct CorvantaRun {
    int status = -1;
    std::string output;

    bool timedOut() const { return status == 124 || status == 137; }
};

// The word in single quotes for sh, a quote inside it closed, escaped and reopened.
inline std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the tool with `arguments`, as the user `uid` when one is given (only root can change
// user).
inline CorvantaRun RunCorvanta(const std::vector<std::string>& arguments, int uid = -1) {
    std::string line = "timeout -k 5 120 ";
    if (uid >= 0)
        line += "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid) +
                " --clear-groups ";
    line += ShellQuoted(CORVANTA_PROGRAM);
    for (const std::string& argument : arguments) line += " " + ShellQuoted(argument);
    CorvantaRun run;
    FILE* pipe = ::popen((line + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, count);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline CorvantaRun RunDoctor(std::vector<std::string> arguments, int uid = -1) {
    arguments.insert(arguments.begin(), "--doctor");
    return RunCorvanta(arguments, uid);
}
