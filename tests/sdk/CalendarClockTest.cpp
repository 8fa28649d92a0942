// Time-outs must not follow the calendar clock. This test program puts its own time() in front
// of the C library's, so that the calendar can be set back an hour without touching the
// machine's clock; waits measured correctly do not notice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "kvsdk.h"

namespace {
std::atomic<long> calendarOffsetSeconds{0};
}  // namespace

extern "C" time_t time(time_t* out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t shifted = now.tv_sec + calendarOffsetSeconds.load();
    if (out != nullptr) *out = shifted;
    return shifted;
}

namespace {

using namespace std::chrono_literals;

TEST(CalendarClock, SettingTheClockBackDoesNotStretchAQuery) {
    LoopbackTcpPeer silentPrinter;
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", silentPrinter.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(silentPrinter.Accept());
    auto query =
        std::async(std::launch::async, [&] { return Pos_QueryPrinterBufferEmpty(handle, 2000); });
    std::this_thread::sleep_for(200ms);
    calendarOffsetSeconds = -3600;
    // Far short of the hour the calendar went back.
    const bool ended = query.wait_for(60s) == std::future_status::ready;
    calendarOffsetSeconds = 0;
    if (!ended) Port_Close(handle);  // ends the stuck query so the test can report it
    EXPECT_TRUE(ended);
    EXPECT_EQ(query.get(), -4);
    if (ended) Port_Close(handle);
}

}  // namespace
