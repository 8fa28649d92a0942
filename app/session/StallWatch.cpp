/*
 * Judges from successive looks whether a cancelled action's port still moves, and forgets the
 * action once it ended or stalled.
 */
#include "session/StallWatch.h"

#include <algorithm>

void StallWatch::watch(quint64 sequence, Clock::time_point now) {
    watched_ = sequence;
    since_ = now;
    lastUnsent_ = -1;
}

StallWatch::Sight StallWatch::look(quint64 running, int unsent, std::chrono::milliseconds sinceSent,
                                   Clock::time_point now) {
    if (watched_ == 0 || running != watched_) {
        watched_ = 0;
        return Sight::Ended;
    }
    if (lastUnsent_ >= 0 && unsent >= 0 && unsent != lastUnsent_) since_ = now;
    lastUnsent_ = unsent;
    // The shorter time counts: 10 s since the last sent byte but 1 s since the cancel is still
    // Reading.
    const auto stalled = std::min<Clock::duration>(sinceSent, now - since_);
    if (stalled < std::chrono::seconds(kStallSeconds)) return Sight::Reading;
    watched_ = 0;
    return Sight::Stalled;
}
