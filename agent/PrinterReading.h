#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "PrinterConfig.h"
#include "StatusPoll.h"

// What the agent knows of one printer after its latest look, kept across looks and re-reads of
// the configuration.
struct PrinterReading {
    PrinterConfig config;
    // The port name's kind as a label value: "tcp", "com", "usb", "usbid", "lpt", "file", "prn".
    std::string portKind;
    bool polled = false;
    // The latest look: did it answer, was the port held by another program.
    bool up = false;
    bool busy = false;
    StatusPoll::Result lastResult = StatusPoll::Result::NoAnswer;
    std::string reason;
    // The last status that came, kept while the printer does not answer.
    bool conditionKnown = false;
    PrinterCondition condition;
    std::array<uint8_t, 4> statusBytes{};
    // Seconds since the epoch of the last answer; 0 before the first.
    double lastAnswerTime = 0;
    int failuresInARow = 0;

    // The port kind of a port name (which the configuration has checked).
    static std::string PortKindOf(const std::string& port);
};

// The kinds of error DLE EOT 3 reports, as the `kind` label of corvanta_printer_error.
struct ErrorKind {
    const char* name;
    uint8_t bit;
};
extern const std::array<ErrorKind, 4> kErrorKinds;
bool HasError(const PrinterReading& reading, const ErrorKind& kind);
