#pragma once

#include <optional>
#include <string>

// `text` as one word of a POSIX shell's command line, for a person to paste. A plain word
// ("/dev/ttyUSB0", "1-1:1.0") stays as it is; anything else goes in single quotes, a quote in it
// written '\''. What must not reach a terminal raw (control bytes and line breaks, C1 characters,
// bytes that are not UTF-8) is made by a printf the shell runs, from octal escapes:
// "lp" and BEL is 'lp'"$(printf '\007')". The shell gives back exactly `text`, and runs nothing
// else. A text with a NUL byte, or ending in a line break (the shell drops those from printf's
// output), has no such word.
std::optional<std::string> shellWord(const std::string& text);

// A command for the reader to paste: our own text as it is, each text from the machine as one
// word by shellWord. Without a command when one of those texts has no word.
class ShellCommand {
  public:
    explicit ShellCommand(std::string start = {});

    ShellCommand& own(const std::string& text);
    ShellCommand& word(const std::string& text);
    // The command, or empty when it cannot be written.
    std::string text() const;

  private:
    std::string text_;
    bool writable_ = true;
};
