#pragma once

#include <atomic>

// The conditions an operator can set on the virtual printer to see how software reacts: read by
// the printer's thread when it answers a query, set from the window or the command line.
struct PrinterConditions {
    std::atomic<bool> paperOut{false};
    std::atomic<bool> coverOpen{false};
    std::atomic<bool> offline{false};
    std::atomic<bool> failJobs{false};
};
