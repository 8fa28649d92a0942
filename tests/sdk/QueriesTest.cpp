#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "PrinterQueries.h"
#include "kvsdk.h"

namespace {

using std::chrono::steady_clock;

std::string Hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast, a char of 0x80 or above could be negative and print as eight digits.
        // The buffer fits a space, two digits and the closing zero.
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X",
                      static_cast<unsigned char>(bytes[i]));
        text += digits;
    }
    return text;
}

// Takes int values so that bytes above 0x7F and zeros can be listed without casts.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// A network printer on loopback whose answers the test gives by hand while a query runs on
// another thread.
class Queries : public testing::Test {
  protected:
    void SetUp() override {
        // The system completes the connection while the peer is only listening, so opening first
        // and accepting afterwards works on one thread.
        handle = Port_OpenTcp("127.0.0.1", printer.Port(), 2000);
        ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
        ASSERT_TRUE(printer.Accept());
    }
    void TearDown() override { Port_Close(handle); }

    template <typename Query>
    std::future<int> Start(Query query) {
        // The async policy is needed: a deferred query would not start until get(), while the test
        // would already be waiting for its request.
        return std::async(std::launch::async, query);
    }

    LoopbackTcpPeer printer;
    KVPrinterHandle* handle = nullptr;
};

TEST_F(Queries, StatusWord) {
    auto status = Start([&] { return Pos_QueryPrinterStatus(handle, 2000); });
    // Four questions of three bytes each, numbered 1 to 4; each is answered by one byte, and the
    // four bytes make up the returned word.
    EXPECT_EQ(Hex(printer.Receive(12)), "10 04 01 10 04 02 10 04 03 10 04 04");
    printer.Send(Bytes({0x12, 0x12, 0x12, 0x12}));
    EXPECT_EQ(status.get(), 0x12121212);

    status = Start([&] { return Pos_QueryPrinterStatus(handle, 1000); });
    printer.Receive(12);
    // Three valid answers to four questions: the missing one fails the whole query instead of
    // giving a partial word.
    printer.Send(Bytes({0x16, 0x12, 0x12}));
    EXPECT_EQ(status.get(), -1);
}

TEST_F(Queries, BufferEmpty) {
    auto empty = Start([&] { return Pos_QueryPrinterBufferEmpty(handle, 3000); });
    EXPECT_EQ(Hex(printer.Receive(3)), "1D 72 01");
    printer.Send(Bytes({0x00}));
    EXPECT_EQ(empty.get(), 0);

    const auto start = steady_clock::now();
    EXPECT_EQ(Pos_QueryPrinterBufferEmpty(handle, 1000), -4);
    const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    // The silent printer must use up the whole 1000 ms before the query gives up with -4.
    EXPECT_GT(seconds, 1.0);
    // About one request a second while the printer stays silent.
    const std::string requests = printer.Receive(30, 200);
    // Each request is three bytes, so 3 to 12 bytes mean one to four requests, and the remainder
    // check rules out a cut one.
    EXPECT_GE(requests.size(), 3u);
    EXPECT_LE(requests.size(), 3u * 4);
    EXPECT_EQ(requests.size() % 3, 0u);
}

// The seven-byte reply to a print result request: mark 0x22 means printed and 0x33 failed, and the
// sequence names the request being answered.
std::string Echo(int mark, int sequence) {
    return Bytes({0x37, mark, sequence, 0, 0, 0, 0});
}

TEST_F(Queries, PrintResultNumbersEachRequest) {
    // Eleven queries go once past the wrap: the numbers run 1 to 9, then 0 for the tenth and 1
    // again for the eleventh.
    for (int query = 1; query <= 11; ++query) {
        auto result = Start([&] { return Pos_QueryPrintResult(handle, 2000); });
        const std::string request = printer.Receive(11);
        const int sequence = query % 10;
        EXPECT_EQ(Hex(request),
                  Hex(Bytes({0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, sequence, 0, 0, 0})))
            << query;
        printer.Send(Echo(0x22, sequence));
        EXPECT_EQ(result.get(), 0) << query;
    }
}

TEST_F(Queries, PrintResultReplies) {
    // The printer's replies, for the sequence number the request carries; `probe` makes the
    // printer wait for the real-time status request a query sends a silent printer first.
    const struct {
        const char* name;
        std::function<std::string(int)> replies;
        bool probe;
        int result;
        const char* printed;
        const char* notPrinted;
    } cases[] = {
        {"printed", [](int n) { return Echo(0x22, n); }, false, 0, "Ticket Result: 37 22 0", ""},
        {"failed", [](int n) { return Echo(0x33, n); }, false, -103, "Ticket Result: 37 33 0", ""},
        {"other job first", [](int n) { return Echo(0x22, n + 2) + Echo(0x22, n); }, false, 0,
         "dwRecvIndex:", ""},
        {"off-line, asked", [](int) { return Bytes({0x1A}); }, true, -102,
         "Printer RT Status: 1A\r\n", ""},
        {"status asked, then result", [](int n) { return Bytes({0x12}) + Echo(0x22, n); }, true, 0,
         "Printer RT Status: 12\r\n", ""},
        // A status byte is an answer only to a status request: unasked, it says nothing.
        {"off-line byte nobody asked for", [](int n) { return Bytes({0x1A}) + Echo(0x22, n); },
         false, 0, "Ticket Result: 37 22 0", "Printer RT Status"},
        {"dropped byte", [](int n) { return Bytes({0x18}) + Echo(0x22, n); }, false, 0,
         "Ticket Result: 37 22 0", "Printer RT Status: 18"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        auto result = Start([&] { return Pos_QueryPrintResult(handle, 2000); });
        const std::string request = printer.Receive(11);
        ASSERT_EQ(request.size(), 11u) << c.name;
        if (c.probe) EXPECT_EQ(Hex(printer.Receive(3)), "10 04 01") << c.name;
        printer.Send(c.replies(request[7]));
        EXPECT_EQ(result.get(), c.result) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.name << ": " << printed;
        if (*c.notPrinted != 0) {
            EXPECT_EQ(printed.find(c.notPrinted), std::string::npos) << c.name << ": " << printed;
        }
    }
}

// Bytes a printer sends that no status request asked for never make a print result "off line",
// however much they look like status bytes.
TEST_F(Queries, NoiseBeforeAReplyIsNeverTakenForStatus) {
    std::mt19937 random(40);
    std::uniform_int_distribution<int> length(1, 8);
    std::uniform_int_distribution<int> value(0, 255);
    int wrong = 0;
    testing::internal::CaptureStdout();
    for (int round = 0; round < 200; ++round) {
        std::string noise;
        for (int i = length(random); i > 0; --i) {
            const int byte = value(random);
            if (byte != 0x37) noise += static_cast<char>(byte);  // not a reply's mark
        }
        auto result = Start([&] { return Pos_QueryPrintResult(handle, 5000); });
        const std::string request = printer.Receive(11);
        ASSERT_EQ(request.size(), 11u);
        printer.Send(noise + Echo(0x22, request[7]));
        if (result.get() != 0) ++wrong;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong, 0) << "of 200 rounds";
}

// A query that gave up leaves the answers its requests are still owed; they come, late or never,
// and the next query on the handle must not take them for its own answer.
TEST_F(Queries, AnswersOwedToAQueryThatGaveUpAreSetAside) {
    const auto printResultGivesUp = [&] {
        auto result = Start([&] { return Pos_QueryPrintResult(handle, 1000); });
        printer.Receive(11);
        // Asked for its status before the deadline; the answer comes too late or never.
        EXPECT_EQ(Hex(printer.Receive(3)), "10 04 01");
        EXPECT_EQ(result.get(), KV_ERROR_TIMEOUT);
    };
    const auto statusGivesUp = [&] {
        auto status = Start([&] { return Pos_QueryPrinterStatus(handle, 1000); });
        printer.Receive(12);
        EXPECT_EQ(status.get(), KV_ERROR_PORT);
    };
    const auto status = [&] { return Pos_QueryPrinterStatus(handle, 3000); };
    const auto bufferEmpty = [&] { return Pos_QueryPrinterBufferEmpty(handle, 5000); };
    enum When { kBeforeTheRequest, kBeforeTheAnswer, kNever };
    const struct {
        const char* name;
        std::function<void()> giveUp;
        std::string late;
        When when;
        std::function<int()> next;
        size_t requestLength;
        std::string answer;
        int expected;
    } cases[] = {
        {"probe answered before the status answer", printResultGivesUp, Bytes({0x16}),
         kBeforeTheAnswer, status, 12, Bytes({0x16, 0x12, 0x12, 0x12}), 0x12121216},
        {"probe answered before the next request", printResultGivesUp, Bytes({0x16}),
         kBeforeTheRequest, status, 12, Bytes({0x16, 0x12, 0x12, 0x12}), 0x12121216},
        {"probe never answered", printResultGivesUp, "", kNever, status, 12,
         Bytes({0x16, 0x12, 0x12, 0x12}), 0x12121216},
        {"probe answered before the buffer answer", printResultGivesUp, Bytes({0x16}),
         kBeforeTheAnswer, bufferEmpty, 3, Bytes({0x00}), 0},
        {"status answered after the status query gave up", statusGivesUp,
         Bytes({0x1E, 0x16, 0x12, 0x12}), kBeforeTheAnswer, status, 12,
         Bytes({0x16, 0x12, 0x12, 0x12}), 0x12121216},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.giveUp();
        if (c.when == kBeforeTheRequest) {
            printer.Send(c.late);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        auto result = Start(c.next);
        EXPECT_EQ(printer.Receive(c.requestLength).size(), c.requestLength);
        printer.Send((c.when == kBeforeTheAnswer ? c.late : std::string()) + c.answer);
        EXPECT_EQ(result.get(), c.expected);
    }
}

TEST_F(Queries, PrintResultAsksASilentPrinterForItsStatus) {
    auto result = Start([&] { return Pos_QueryPrintResult(handle, 1000); });
    printer.Receive(11);
    // With no reply to the first request, the query asks for the plain status before it gives up.
    // That stays unanswered too, so the result is the timeout.
    EXPECT_EQ(Hex(printer.Receive(3, 3000)), "10 04 01");
    EXPECT_EQ(result.get(), -4);
}

TEST_F(Queries, PortClosingDuringTheWait) {
    testing::internal::CaptureStdout();
    auto result = Start([&] { return Pos_QueryPrintResult(handle, 5000); });
    printer.Receive(11);
    printer.HangUp();
    // A lost connection gives -1, which tells it apart from the -4 of a printer that is connected
    // but silent.
    EXPECT_EQ(result.get(), -1);
    testing::internal::GetCapturedStdout();
}

TEST_F(Queries, IdentityCheck) {
    for (bool honest : {true, false}) {
        auto result = Start([&] { return Pos_CheckPrinter(handle, 2000); });
        const std::string request = printer.Receive(20);
        ASSERT_EQ(request.size(), 20u);
        // The first 16 bytes are fixed, 5 of header and 11 of text; the last four vary and are
        // what the answer is computed from. The header needs its explicit length because it ends
        // in a zero byte.
        EXPECT_EQ(request.substr(0, 16), std::string("\x1f\x28\x49\x0f\x00", 5) + "CORVANTA-ID");
        unsigned char answer[6];
        IdentityAnswer(reinterpret_cast<const unsigned char*>(request.data()) + 16, answer);
        // Flipping a single bit of the last byte must be enough to fail the check.
        if (!honest) answer[5] ^= 1;
        printer.Send("ID" + std::string(reinterpret_cast<char*>(answer), 6));
        EXPECT_EQ(result.get(), honest ? 0 : -104);
    }
    // The loop above takes its answers from IdentityAnswer itself, so a change in that function
    // could go unnoticed there. This fixed input and output pins the calculation.
    const unsigned char digits[4] = {'1', '2', '3', '4'};
    unsigned char answer[6];
    IdentityAnswer(digits, answer);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(answer), 6)), "38 37 36 35 0C E6");
}

// A printer that answers every byte of every request with the same bytes, none of which can be a
// status byte: bit 7, clear in every status and paper sensor status byte, is set in each. (Lone
// bytes that happen to have the fixed bits cannot be told from an answer.)
class GarbagePrinter {
  public:
    explicit GarbagePrinter(LoopbackTcpPeer& peer)
        : answering_([this, &peer] {
              while (!stop_) {
                  // The wait is limited to 50 ms so that the loop looks at the stop flag regularly
                  // and the destructor does not hang.
                  if (!peer.Receive(1, 50).empty()) peer.Send(kGarbage);
              }
          }) {}
    ~GarbagePrinter() {
        stop_ = true;
        answering_.join();
    }

  private:
    const std::string kGarbage = Bytes({0xE2, 0xF3, 0xC8, 0x85, 0x9C, 0xA1, 0xB3, 0xF0});
    std::atomic<bool> stop_{false};
    // Declared last on purpose: members are initialised in order, and the thread uses the text and
    // the flag as soon as it starts.
    std::thread answering_;
};

TEST_F(Queries, GarbageAnswersAreNeverTakenForSuccess) {
    // Being local, it is stopped and joined before TearDown closes the handle and before the peer
    // is destroyed.
    GarbagePrinter garbage(printer);
    const struct {
        const char* query;
        std::function<int()> ask;
        int expected;
    } cases[] = {
        {"status", [&] { return Pos_QueryPrinterStatus(handle, 1000); }, KV_ERROR_READ},
        {"buffer empty", [&] { return Pos_QueryPrinterBufferEmpty(handle, 1000); }, KV_ERROR_READ},
        // Bytes that are neither a reply nor a status byte are dropped: no answer ever came.
        {"print result", [&] { return Pos_QueryPrintResult(handle, 1000); }, KV_ERROR_TIMEOUT},
        {"identity", [&] { return Pos_CheckPrinter(handle, 1000); }, KV_ERROR_UNKNOWN_PRINTER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Repeated on one connection, so a later query may also meet garbage left over from an
        // earlier one.
        for (int round = 0; round < 3; ++round) EXPECT_EQ(c.ask(), c.expected);
    }
}

// Status bytes lacking a fixed bit (bit 0 or 7 set) are garbage too, however many are right.
TEST_F(Queries, StatusBytesNeedEveryFixedBit) {
    // Each answer has one bad byte, in a different place each time: 0x13 has bit 0 set, 0x92 has
    // bit 7 set, 0x02 lacks bit 4 and 0x10 lacks bit 1.
    for (const std::string& answer :
         {Bytes({0x12, 0x12, 0x12, 0x13}), Bytes({0x92, 0x12, 0x12, 0x12}),
          Bytes({0x12, 0x02, 0x12, 0x12}), Bytes({0x12, 0x12, 0x10, 0x12})}) {
        auto status = Start([&] { return Pos_QueryPrinterStatus(handle, 2000); });
        printer.Receive(12);
        printer.Send(answer);
        EXPECT_EQ(status.get(), KV_ERROR_READ) << Hex(answer);
    }
}

// The identity check after a query that gave up: the late answer before its reply is set aside.
TEST_F(Queries, IdentityCheckSetsAsideALateStatusAnswer) {
    auto result = Start([&] { return Pos_QueryPrintResult(handle, 1000); });
    printer.Receive(11);
    EXPECT_EQ(Hex(printer.Receive(3)), "10 04 01");
    EXPECT_EQ(result.get(), KV_ERROR_TIMEOUT);

    result = Start([&] { return Pos_CheckPrinter(handle, 3000); });
    const std::string request = printer.Receive(20);
    ASSERT_EQ(request.size(), 20u);
    unsigned char answer[6];
    IdentityAnswer(reinterpret_cast<const unsigned char*>(request.data()) + 16, answer);
    printer.Send(Bytes({0x16}) + "ID" + std::string(reinterpret_cast<char*>(answer), 6));
    EXPECT_EQ(result.get(), 0);
}

// Text as a picture goes out in run-length rows to a printer the identity check proved ours
// (they take that form), and in standard raster bands again once a check failed.
TEST_F(Queries, TextPicturesAreCompressedOnlyForAPrinterProvedOurs) {
    for (bool honest : {true, false}) {
        auto result = Start([&] { return Pos_CheckPrinter(handle, 2000); });
        const std::string request = printer.Receive(20);
        ASSERT_EQ(request.size(), 20u);
        unsigned char answer[6];
        IdentityAnswer(reinterpret_cast<const unsigned char*>(request.data()) + 16, answer);
        if (!honest) answer[5] ^= 1;
        printer.Send("ID" + std::string(reinterpret_cast<char*>(answer), 6));
        ASSERT_EQ(result.get(), honest ? 0 : -104);
        ASSERT_EQ(Pos_PrintTextAsImage(handle, "Total 25.50", nullptr, 24, 576, 0), 1);
        EXPECT_EQ(Hex(printer.Receive(3)), honest ? "1F 28 50" : "1D 76 30");
        printer.Receive(1 << 20, 200);
    }
}

// Every answer has its fixed bits, so the status word is never negative, never a failure code.
TEST_F(Queries, AnyTrueStatusWordIsPositive) {
    auto status = Start([&] { return Pos_QueryPrinterStatus(handle, 2000); });
    printer.Receive(12);
    // 0x7E is the largest valid status byte, with every bit set except 0 and 7. Bit 7 of the top
    // byte is the sign bit of the word, so even this one stays positive.
    printer.Send(Bytes({0x7E, 0x7E, 0x7E, 0x7E}));
    EXPECT_EQ(status.get(), 0x7E7E7E7E);
}

TEST(QueriesWithoutHandle, AllFailWithMinusOne) {
    EXPECT_EQ(Pos_QueryPrinterStatus(nullptr, 100), -1);
    EXPECT_EQ(Pos_QueryPrinterBufferEmpty(nullptr, 100), -1);
    EXPECT_EQ(Pos_QueryPrintResult(nullptr, 100), -1);
    EXPECT_EQ(Pos_CheckPrinter(nullptr, 100), -1);
    KVPrinterHandle* memory = Port_OpenMemory(64);  // never readable
    // The handle is valid and its 64 bytes have room for the requests of 12 and 3 bytes, so the
    // failure comes from reading.
    EXPECT_EQ(Pos_QueryPrinterStatus(memory, 100), -1);
    EXPECT_EQ(Pos_QueryPrinterBufferEmpty(memory, 100), -1);
    Port_Close(memory);
}

}  // namespace
