// One status poll against printers on pseudo-terminals and ports another program holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "PtyPrinter.h"
#include "StatusPoll.h"

namespace {

// Status bytes as a printer sends them: ready, and paper out (off line, stopped by paper end,
// both paper sensors).
constexpr std::array<uint8_t, 4> kReady = {0x16, 0x12, 0x12, 0x12};
constexpr std::array<uint8_t, 4> kPaperOut = {0x1E, 0x32, 0x12, 0x7E};

TEST(StatusPollTest, AsksTheFourStatusesAndWritesNothingElse) {
    struct Case {
        std::array<uint8_t, 4> status;
        bool online;
        PaperLevel paper;
    };
    for (const Case& c :
         {Case{kReady, true, PaperLevel::Present}, Case{kPaperOut, false, PaperLevel::Out}}) {
        PtyPrinter printer(c.status);
        const StatusPoll poll = StatusPoll::Run(printer.Port(), 3);
        ASSERT_EQ(poll.result, StatusPoll::Result::Answered) << poll.reason;
        EXPECT_EQ(poll.bytes, c.status);
        EXPECT_EQ(poll.condition.online, c.online);
        EXPECT_EQ(poll.condition.paper, c.paper);
        EXPECT_EQ(printer.Received(),
                  std::string("\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04", 12));
    }
}

class HeldDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/agent-held-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        path_ = folder_ + "/lp0";
        // A character device that is neither a terminal nor a memory device takes the lock a
        // USB or parallel printer's node takes: a node of the tun device's numbers, which opens
        // without touching any network (the opens refuse plain files). Making it takes root.
        struct stat tun {};
        if (::stat("/dev/net/tun", &tun) != 0 || !S_ISCHR(tun.st_mode) ||
            ::mknod(path_.c_str(), S_IFCHR | 0600, tun.st_rdev) != 0) {
            GTEST_SKIP() << "cannot make a character device here";
        }
        fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

TEST_F(HeldDevice, APortAnotherProgramHoldsIsBusyAndFreeAgainOnceReleased) {
    // A till program holds the device the way the SDK itself takes one: an exclusive lock.
    ASSERT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    const StatusPoll held = StatusPoll::Run("lpt:" + path_, 1);
    EXPECT_EQ(held.result, StatusPoll::Result::Busy) << held.reason;
    EXPECT_EQ(held.reason, "Device busy: " + path_);
    ASSERT_EQ(::flock(fd_, LOCK_UN), 0);
    // Free again, it opens; a parallel port cannot answer, so no status comes.
    const StatusPoll free = StatusPoll::Run("lpt:" + path_, 1);
    EXPECT_EQ(free.result, StatusPoll::Result::NoAnswer) << free.reason;
    // The poll closed the port: the lock can be taken again at once.
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
}

TEST(StatusPollTest, APortThatDoesNotOpenIsUnreachable) {
    const StatusPoll poll = StatusPoll::Run("com:/dev/agent-test-no-such-tty", 1);
    EXPECT_EQ(poll.result, StatusPoll::Result::Unreachable);
    EXPECT_EQ(poll.reason, "No such device: /dev/agent-test-no-such-tty");
}

}  // namespace
