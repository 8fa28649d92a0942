#pragma once

// Runs `work` for a function of the C interface: an exception of any kind (an allocation that
// cannot be met, a thread that cannot be started) becomes `failure`, since nothing may unwind
// into a C caller.
template <typename Result, typename Work>
Result AtCBoundary(Result failure, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return failure;
    }
}
