/*
 * Checks the two ports that end on the local machine: the printer queue port against a CUPS server
 * set up by the fixture, and the file port against a directory made for each test. The queue tests
 * follow how writes, flushes and the close divide the bytes into jobs, then compare what was
 * printed and the state of each job. The file tests compare the file's contents after opening in
 * both ways and the error text for paths that cannot be opened.
 */
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PrivateCups.h"
#include "kvsdk.h"
#include "transports/local/KVFileIO.h"

namespace {

// Takes the length from the string and not from a closing zero, so bytes of value 0 inside the
// text are sent too.
int Write(KVPrinterHandle* handle, const std::string& bytes) {
    return Port_Write(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()), 1000);
}

// Adds the server's view of the queue. A cancelled job prints nothing, so it can be seen only
// through its state.
class PrinterQueue : public PrivateCups {
  protected:
    // The states of all jobs the queue has seen, in job order.
    static std::vector<ipp_jstate_t> JobStates() {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users, and the last argument includes finished and
        // cancelled ones. A failure gives -1, which skips the loop and returns an empty list.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "q", 0, CUPS_WHICHJOBS_ALL);
        std::vector<ipp_jstate_t> states;
        // Walks the list backwards to return the states in job order.
        for (int i = count - 1; i >= 0; --i) states.push_back(jobs[i].state);
        cupsFreeJobs(count, jobs);
        return states;
    }
};

TEST_F(PrinterQueue, EachFlushPrintsOneJobWithExactlyItsBytes) {
    KVPrinterHandle* handle = Port_OpenPrn("q");
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText() << Log();
    const std::string first("\x1b@receipt one\n\x1dV\x42\x00", 17);
    // The length is given because the text starts with a zero byte; without it the string would
    // come out empty.
    const std::string second("\x00\xff\x1b\x40 two", 8);
    ASSERT_EQ(Write(handle, first.substr(0, 5)), 5);
    // Two writes of 5 and 12 bytes without a flush between them belong to the same job, which must
    // hold all 17.
    ASSERT_EQ(Write(handle, first.substr(5)), 12);
    Port_Flush(handle);
    ASSERT_EQ(Write(handle, second), 8);
    Port_Flush(handle);
    // Not flushed, so the close itself has to finish this job and let it print.
    ASSERT_EQ(Write(handle, "at close"), 8);
    Port_Close(handle);

    const std::vector<Job> jobs = WaitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u) << Log();
    EXPECT_EQ(jobs[0].bytes, first);
    EXPECT_EQ(jobs[1].bytes, second);
    EXPECT_EQ(jobs[2].bytes, "at close");
    for (const Job& job : jobs) EXPECT_EQ(job.title, "PrinterIO");
}

// A flush right after another makes an empty job between them; it is cancelled (CUPS would hold
// it for ever), nothing reaches the printer, and the next job prints normally.
TEST_F(PrinterQueue, TwoFlushesInARowPrintNothingBetween) {
    KVPrinterHandle* handle = Port_OpenPrn("q");
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    ASSERT_EQ(Write(handle, "one"), 3);
    Port_Flush(handle);
    Port_Flush(handle);
    ASSERT_EQ(Write(handle, "two"), 3);
    Port_Close(handle);
    // Waits for two printed jobs although the queue has seen three, because the cancelled one
    // prints nothing. The states below account for all three.
    const std::vector<Job> jobs = WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u) << Log();
    EXPECT_EQ(jobs[0].bytes, "one");
    EXPECT_EQ(jobs[1].bytes, "two");
    EXPECT_EQ(JobStates(), (std::vector<ipp_jstate_t>{IPP_JSTATE_COMPLETED, IPP_JSTATE_CANCELED,
                                                      IPP_JSTATE_COMPLETED}));
}

TEST_F(PrinterQueue, OpenAndCloseWithoutBytesLeavesNoJobWaiting) {
    KVPrinterHandle* handle = Port_OpenPrn("q");
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    Port_Close(handle);
    // Opening already starts a job, so even an unused handle leaves one behind, which the close
    // must cancel.
    EXPECT_EQ(JobStates(), std::vector<ipp_jstate_t>{IPP_JSTATE_CANCELED});
}

TEST_F(PrinterQueue, ListsQueuesAndRefusesUnknownOrRejectingOnes) {
    char16_t buffer[64];
    unsigned int required = 0;
    EXPECT_EQ(Port_EnumPrn(buffer, sizeof buffer, &required), 1);
    // The length of 3 makes the comparison include both closing zeros, which a plain literal
    // comparison would miss.
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"q\0\0", 3));
    // Sizes are in bytes: q and its zero take 4, and the zero that ends the list takes 2, so 6.
    EXPECT_EQ(required, 2u * 2 + 2);

    EXPECT_EQ(Port_OpenPrn("no-such-queue"), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Unknown printer queue: no-such-queue");

    // The queue still exists but takes no more jobs, so the open fails at starting the job, with
    // another message than for an unknown name.
    ASSERT_EQ(Run({"cupsreject", "q"}), 0);
    EXPECT_EQ(Port_OpenPrn("q"), nullptr);
    EXPECT_EQ(std::string(Port_GetLastErrorText()).rfind("Cannot start a job on q: ", 0), 0u)
        << Port_GetLastErrorText();
}

TEST_F(PrinterQueue, ReadIsMinusOne) {
    KVPrinterHandle* handle = Port_OpenPrn("q");
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    unsigned char buffer[4];
    EXPECT_EQ(Port_Read(handle, buffer, 4, 0), -1);
    Port_Close(handle);
}

class FilePort : public testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/kvsdk-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/commands.bin";
        // The unnamed stream closes at the end of this statement, so the old text is on disk
        // before a test opens the file.
        std::ofstream(path_) << "old";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Contents() const {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string dir_;
    std::string path_;
};

TEST_F(FilePort, OpenEmptiesAndOpenAppendKeeps) {
    KVPrinterHandle* handle = Port_OpenFile(path_.c_str());
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    EXPECT_EQ(Write(handle, std::string("\x1b@\x00", 3)), 3);
    EXPECT_EQ(Write(handle, ""), 0);
    unsigned char buffer[4];
    EXPECT_EQ(Port_Read(handle, buffer, 4, 0), -1);
    Port_Close(handle);
    // Exactly the three new bytes: the old text is gone, and the empty write changed nothing.
    EXPECT_EQ(Contents(), std::string("\x1b@\x00", 3));

    // Used directly because appending is tested on the port class, which takes a UTF-16 path.
    KVFileIO port;
    const std::u16string widePath(path_.begin(), path_.end());  // the path is ASCII
    ASSERT_TRUE(port.OpenAppend(widePath.c_str()));
    EXPECT_EQ(port.Write(reinterpret_cast<const unsigned char*>("more"), 4, 0), 4);
    port.Close();
    EXPECT_EQ(Contents(), std::string("\x1b@\x00more", 7));
}

TEST_F(FilePort, UnwritablePathSaysWhy) {
    const std::string missing = dir_ + "/no/such/dir/out.bin";
    EXPECT_EQ(Port_OpenFile(missing.c_str()), nullptr);
    EXPECT_EQ(Port_GetLastErrorText(), "No such file or directory: " + missing);
    // The directory exists but cannot be opened for writing, which gives a different reason from a
    // missing path.
    EXPECT_EQ(Port_OpenFile(dir_.c_str()), nullptr);
    EXPECT_EQ(Port_GetLastErrorText(), "Is a directory: " + dir_);
}

}  // namespace
