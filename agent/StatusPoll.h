#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "PrinterAnswers.h"

class HeldPort;

// One look at a printer: open its port, ask the four real-time statuses (DLE EOT 1-4, the only
// bytes written), close the port again so that a till program can have it until the next look
// (unless the printer's port is held: see HeldPort).
// Blocks the calling thread for at most about the time-out (rounded up to whole seconds by the
// SDK's time budget), twice over for a TCP printer (connect, then answer). Any thread.
struct StatusPoll {
    enum class Result {
        Answered,     // the four status bytes came
        Busy,         // another program holds the device (EBUSY, or its exclusive lock)
        Unreachable,  // the port did not open: no such device, connection refused, permission …
        NoAnswer,     // the port opened, no status came in time
        BadAnswer,    // bytes came that are not status bytes
    };

    Result result = Result::NoAnswer;
    // When answered: the bytes, printer status first, and the condition they report.
    std::array<uint8_t, 4> bytes{};
    PrinterCondition condition;
    // Why it did not answer, in the SDK's words ("Device busy: /dev/ttyUSB0").
    std::string reason;
    double seconds = 0;

    // With `held`, the port it holds is used (opened first when it holds none) and kept open
    // after an answer; without, the port is opened and closed again.
    static StatusPoll Run(const std::string& port, double timeoutSeconds, HeldPort* held = nullptr);
    // What a port that did not open is, by the SDK's reason: busy or unreachable.
    static Result ResultOfOpenFailure(const std::string& reason);
    // The `result` label of the queries counter: "ok", "busy", "unreachable", "timeout",
    // "bad_answer".
    static const char* ResultName(Result result);
};
