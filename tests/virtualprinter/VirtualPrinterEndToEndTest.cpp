// The virtual printer served over loopback TCP and driven through the SDK: codes read back from
// its PNGs by a barcode reader, queries answered, connections that drop, discovery, and the
// program replaying a captured file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "JobFiles.h"
#include "LoopbackAddress.h"
#include "PaperLengthLines.h"
#include "VirtualPrinterServer.h"
#include "VirtualPrinterSupport.h"
#include "lists/KVNetPrinterEnumerator.h"
#include "transports/network/KVUdpClientIO_posix.h"

namespace {

// A virtual printer on 127.0.0.1 (any free ports) writing its jobs into a temporary folder.
class ServedPrinter : public testing::Test {
  protected:
    void SetUp() override {
        VirtualPrinterServer::Options options;
        options.port = 0;
        options.discoveryPort = 0;
        server_ = std::make_unique<VirtualPrinterServer>(&printer_, options);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
    }
    void TearDown() override { server_->Stop(); }

    KVPrinterHandle* Connect() {
        KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", server_->Port(), 3000);
        EXPECT_NE(handle, nullptr);
        return handle;
    }
    // Sends what `calls` print over one connection and waits until the printer has finished it.
    template <typename Calls>
    void PrintOverTcp(Calls calls) {
        const int served = server_->ConnectionsServed();
        KVPrinterHandle* handle = Connect();
        if (handle == nullptr) return;
        calls(handle);
        Port_Close(handle);
        WaitForConnections(served + 1);
    }
    void WaitForConnections(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server_->ConnectionsServed() < count &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(server_->ConnectionsServed(), count);
    }
    std::string JobPng(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "/job-%04d.png", number);
        return folder_.Path() + name;
    }

    TemporaryFolder folder_;
    GlyphFont font_;
    PrinterConditions conditions_;
    JobFiles jobs_{folder_.Path()};
    VirtualPrinter printer_{576, &jobs_, &conditions_, nullptr, &font_};
    std::unique_ptr<VirtualPrinterServer> server_;
};

// A job's PNG without the white border that stands for the paper's edge.
MonoCanvas WithoutBorder(const MonoCanvas& png) {
    const int border = JobFiles::kPaperBorder;
    MonoCanvas paper(png.Width() - 2 * border, png.Height() - 2 * border);
    for (int y = 0; y < paper.Height(); ++y) {
        for (int x = 0; x < paper.Width(); ++x) paper.SetDot(x, y, png.Dot(x + border, y + border));
    }
    return paper;
}

// What ZXingReader reads in a picture: one "Format text" per symbol found.
std::vector<std::string> ReadCodes(const std::string& png) {
    std::vector<std::string> codes;
    FILE* reader = ::popen(("ZXingReader -1 '" + png + "' 2>&1").c_str(), "r");
    if (reader == nullptr) return codes;
    char line[4096];
    while (std::fgets(line, sizeof line, reader)) {
        std::string text(line);
        if (text.rfind(png, 0) != 0) continue;
        text = text.substr(png.size() + 1);
        const size_t quote = text.find('"');
        const size_t last = text.rfind('"');
        if (quote == std::string::npos || last <= quote) continue;
        codes.push_back(text.substr(0, quote - 1) + " " + text.substr(quote + 1, last - quote - 1));
    }
    ::pclose(reader);
    return codes;
}

// The exact bytes of the one symbol in a picture.
std::string ReadCodeBytes(const std::string& png) {
    return OutputOf("ZXingReader -bytes '" + png + "'");
}

// What zbarimg reads in a picture: one "Format:text" per symbol. Unlike ZXingReader it keeps a
// Codabar symbol's start and stop characters.
std::vector<std::string> ReadCodesWithZbar(const std::string& png) {
    std::vector<std::string> codes;
    FILE* reader = ::popen(("zbarimg -q '" + png + "' 2>/dev/null").c_str(), "r");
    if (reader == nullptr) return codes;
    char line[4096];
    while (std::fgets(line, sizeof line, reader)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        codes.push_back(text);
    }
    ::pclose(reader);
    return codes;
}

struct BarcodeCase {
    int type;
    const char* data;
    const char* read;  // as ZXingReader gives it, or zbarimg where it says "Format:text"
};

const BarcodeCase kBarcodes[] = {
    {65, "012345678905", "UPC-A 012345678905"},
    {66, "01234565", "UPC-E 01234565"},
    {67, "5901234123457", "EAN-13 5901234123457"},
    {68, "96385074", "EAN-8 96385074"},
    {69, "CODE39-123", "Code39 CODE39-123"},
    {70, "1234567890", "ITF 1234567890"},
    {71, "A40156B", "Codabar:A40156B"},
    {72, "CODE93TEST", "Code93 CODE93TEST"},
    {73, "No.123456", "Code128 No.123456"},
};

TEST_F(ServedPrinter, EveryBarcodeTypeReadsBackAsItsData) {
    PrintOverTcp([](KVPrinterHandle* handle) {
        Pos_SetAlignment(handle, 1);
        for (const BarcodeCase& barcode : kBarcodes) {
            EXPECT_EQ(Pos_PrintBarcode(handle, barcode.type, barcode.data), 1);
            Pos_FeedAndHalfCutPaper(handle);
        }
    });
    for (size_t i = 0; i < std::size(kBarcodes); ++i) {
        SCOPED_TRACE(kBarcodes[i].data);
        const std::string png = JobPng(int(i) + 1);
        const bool zbar = std::string(kBarcodes[i].read).find(':') != std::string::npos;
        EXPECT_EQ(zbar ? ReadCodesWithZbar(png) : ReadCodes(png),
                  std::vector<std::string>{kBarcodes[i].read});
    }
}

TEST_F(ServedPrinter, QrCodesInEveryFormAndPdf417ReadBackAsTheirData) {
    PrintOverTcp([](KVPrinterHandle* handle) {
        Pos_SetAlignment(handle, 1);
        EXPECT_EQ(Pos_PrintQRCode(handle, 4, 2, "QR, standard form"), 1);
        Pos_FeedAndHalfCutPaper(handle);
        EXPECT_EQ(Pos_PrintQRCodeByVersion(handle, 5, 3, u"二维码 by version ¥"), 1);
        Pos_FeedAndHalfCutPaper(handle);
        EXPECT_EQ(Pos_PrintDoubleQRCode(handle, 4, 20, 0, 2, "left code", 320, 0, 4, "right code"),
                  1);
        Pos_FeedAndHalfCutPaper(handle);
        EXPECT_EQ(Pos_PrintPDF417Code(handle, 0, 0, 3, 3, 2, 0, "PDF417 data 0123456789"), 1);
        Pos_FeedAndHalfCutPaper(handle);
    });
    EXPECT_EQ(ReadCodeBytes(JobPng(1)), "QR, standard form");
    EXPECT_EQ(ReadCodeBytes(JobPng(2)), "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81 by version \xC2\xA5");
    std::vector<std::string> both = ReadCodes(JobPng(3));
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<std::string>{"QRCode left code", "QRCode right code"}));
    EXPECT_EQ(ReadCodeBytes(JobPng(4)), "PDF417 data 0123456789");
}

// A byte string literal whole, zero bytes and all.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// What other encoders send with GS k: Code 128 in set C, UPC-E from its UPC-A form, the GS1 types
// and Code 128 with automatic sets, and a truncated PDF417; each as raw bytes, read back.
TEST_F(ServedPrinter, OtherEncodersBarcodesReadBackAsTheirData) {
    const struct {
        std::string bytes;
        const char* read;
    } cases[] = {
        {std::string("\x1Dk\x49\x06{C\x0C\x22\x38\x4E", 10), "Code128 12345678"},
        {"\x1Dk\x42\x0B"
         "01210000036",
         "UPC-E 01203611"},
        {"\x1Dk\x4A\x12(01)09501101020917", "Code128 0109501101020917"},
        {"\x1Dk\x4B\x0D"
         "0950110153000",
         "DataBar 09501101530003"},
        {"\x1Dk\x4E\x1E(01)98898765432106(3202)012345",
         "DataBarExpanded (01)98898765432106(3202)012345"},
        {"\x1Dk\x4F\x0A"
         "AB12345678",
         "Code128 AB12345678"},
        {Bytes("\x1D(k\x03\x00"
               "0F\x01\x1D(k\x10\x00"
               "0P0Truncated 417\x1D(k\x03\x00"
               "0Q0"),
         "PDF417 Truncated 417"},
    };
    PrintOverTcp([&](KVPrinterHandle* handle) {
        const std::string settings = "\x1Dh\x50\x1Dw\x02";
        for (const auto& c : cases) {
            const std::string job = settings + c.bytes + Bytes("\n\x1DV\x00");
            Port_Write(handle, reinterpret_cast<const unsigned char*>(job.data()), int(job.size()),
                       3000);
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].read);
        EXPECT_EQ(ReadCodes(JobPng(int(i) + 1)), std::vector<std::string>{cases[i].read});
    }
}

// The symbology identifier ZXingReader reads in a picture ("]C1" for GS1-128).
std::string ReadIdentifier(const std::string& png) {
    std::string identifier;
    FILE* reader = ::popen(("ZXingReader '" + png + "' 2>&1").c_str(), "r");
    if (reader == nullptr) return identifier;
    char line[4096];
    while (std::fgets(line, sizeof line, reader)) {
        std::istringstream words(line);
        std::string key, value;
        if (words >> key >> value && key == "Identifier:") identifier = value;
    }
    ::pclose(reader);
    return identifier;
}

// A GS k command of the types that count their data in one byte.
std::string CountedBarcode(char type, const std::string& data) {
    return std::string("\x1Dk") + type + char(data.size()) + data;
}

// GS1-128 and DataBar Expanded data in the spellings encoders use print one symbol, which reads
// as GS1 data; FNC1 ends a field of variable length and "{(" "{*" are the characters themselves.
TEST_F(ServedPrinter, Gs1DataInEverySpellingPrintsTheSameGs1Symbol) {
    const std::string spellings[] = {"0109501101530003", "01 09501101530003", "(01)09501101530003",
                                     "(01)0950110153000*"};
    const std::string fields = "(01)09501101530003(10)A{(B{1(21)X{*Z";
    std::vector<std::string> jobs;
    for (const std::string& data : spellings) jobs.push_back(CountedBarcode('\x4A', data));
    for (int i = 0; i < 3; ++i) jobs.push_back(CountedBarcode('\x4E', spellings[i]));
    jobs.push_back(CountedBarcode('\x4A', fields));
    PrintOverTcp([&](KVPrinterHandle* handle) {
        for (const std::string& bytes : jobs) {
            const std::string job =
                "\x1B\x61\x01\x1Dh\x50\x1Dw\x02" + bytes + std::string("\x1DV\x00", 3);
            Port_Write(handle, reinterpret_cast<const unsigned char*>(job.data()), int(job.size()),
                       3000);
        }
    });
    const MonoCanvas gs1128 = ReadPng(JobPng(1)), dataBar = ReadPng(JobPng(5));
    for (int job = 1; job <= 7; ++job) {
        SCOPED_TRACE(jobs[size_t(job) - 1]);
        EXPECT_TRUE(SameDots(ReadPng(JobPng(job)), job <= 4 ? gs1128 : dataBar));
        if (job <= 4) {
            EXPECT_EQ(ReadCodeBytes(JobPng(job)), "0109501101530003");
            EXPECT_EQ(ReadIdentifier(JobPng(job)), "]C1");
        } else {
            EXPECT_EQ(ReadCodesWithZbar(JobPng(job)),
                      std::vector<std::string>{"DataBar-Exp:0109501101530003"});
        }
    }
    EXPECT_EQ(ReadCodeBytes(JobPng(8)),
              "010950110153000310A(B\x1D"
              "21X*Z");
    EXPECT_EQ(ReadIdentifier(JobPng(8)), "]C1");
}

// The two-command QR form: GS Z chooses the QR code, ESC Z prints it with its version, level and
// module size; it reads back as its data.
TEST_F(ServedPrinter, TheTwoCommandQrFormReadsBackAsItsData) {
    const std::string data = "Two-command QR, 0123456789";
    PrintOverTcp([&](KVPrinterHandle* handle) {
        const std::string job = std::string("\x1B\x61\x01\x1DZ\x02\x1BZ\x00M\x05", 11) +
                                char(data.size()) + '\0' + data + std::string("\x1DV\x00", 3);
        Port_Write(handle, reinterpret_cast<const unsigned char*>(job.data()), int(job.size()),
                   3000);
    });
    EXPECT_EQ(ReadCodeBytes(JobPng(1)), data);
}

// The lines of every text file of the jobs in the folder, without their surrounding blanks.
std::set<std::string> PrintedLines(const std::string& folder) {
    std::set<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream text(entry.path());
        for (std::string line; std::getline(text, line);) {
            const size_t first = line.find_first_not_of(' ');
            const size_t last = line.find_last_not_of(' ');
            if (first != std::string::npos) lines.insert(line.substr(first, last - first + 1));
        }
    }
    return lines;
}

// The first job's paper holds the picture "WIDTH HEIGHT ROWS" (rows in hexadecimal, a whole
// number of bytes each, the leftmost dot the highest bit) at its top left.
void ExpectPictureAtTopLeft(const std::string& folder, const std::string& picture) {
    std::istringstream fields(picture);
    int width = 0, height = 0;
    std::string rows;
    fields >> width >> height >> rows;
    const MonoCanvas paper = WithoutBorder(ReadPng(folder + "/job-0001.png"));
    const int hexPerRow = (width + 7) / 8 * 2;
    ASSERT_EQ(rows.size(), size_t(hexPerRow * height));
    for (int y = 0; y < height; ++y) {
        const unsigned long bits =
            std::stoul(rows.substr(size_t(y * hexPerRow), hexPerRow), nullptr, 16);
        for (int x = 0; x < width; ++x) {
            const bool black = (bits >> (hexPerRow * 4 - 1 - x)) & 1;
            EXPECT_EQ(paper.Dot(x, y), black) << "dot " << x << ", " << y;
        }
    }
}

// Streams three independent encoders from npm made for our own cases (scripts/encoder-streams.sh
// writes them, with what each must print): every command understood, every expected line in the
// printed text, every code read back from the pictures.
TEST(EncoderStreams, EveryStreamPrintsItsLinesAndCodesWithEveryCommandUnderstood) {
    const std::string folder = KV_ENCODER_STREAMS;
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        if (entry.path().extension() == ".expect") names.push_back(entry.path().stem());
    }
    ASSERT_FALSE(names.empty()) << "no streams in " << folder
                                << ": run bash scripts/encoder-streams.sh first";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TemporaryFolder out;
        GlyphFont font;
        PrinterConditions conditions;
        JobFiles jobs(out.Path());
        VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
        std::ifstream stream(folder + "/" + name + ".bin", std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(stream), {});
        printer.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        printer.EndOfStream();
        EXPECT_EQ(printer.FirstProblem(), "");

        const std::set<std::string> printed = PrintedLines(out.Path());
        std::vector<std::string> expectedCodes, foundCodes;
        std::ifstream expect(folder + "/" + name + ".expect");
        for (std::string line; std::getline(expect, line);) {
            if (line.rfind("line: ", 0) == 0) {
                EXPECT_EQ(printed.count(line.substr(6)), 1u) << line;
            }
            if (line.rfind("code: ", 0) == 0) expectedCodes.push_back(line.substr(6));
            if (line.rfind("picture: ", 0) == 0) ExpectPictureAtTopLeft(out.Path(), line.substr(9));
        }
        for (int job = 1; job <= jobs.JobsWritten(); ++job) {
            char png[32];
            std::snprintf(png, sizeof png, "/job-%04d.png", job);
            for (const std::string& code : ReadCodes(out.Path() + png)) {
                if (code.rfind("None", 0) != 0) foundCodes.push_back(code);
            }
        }
        std::sort(expectedCodes.begin(), expectedCodes.end());
        std::sort(foundCodes.begin(), foundCodes.end());
        EXPECT_EQ(foundCodes, expectedCodes);
    }
}

TEST_F(ServedPrinter, TheLabelBarcodeReadsBack) {
    PrintOverTcp([](KVPrinterHandle* handle) {
        Label_PageBegin(handle, 0, 0, 576, 200, 0);
        Label_DrawBarcode(handle, 40, 40, 8, 80, 2, 0, "LABEL-42");
        Label_PageEnd(handle);
        Label_PagePrint(handle, 1);
    });
    EXPECT_EQ(ReadCodes(JobPng(1)), std::vector<std::string>{"Code128 LABEL-42"});
}

// ---- Queries -------------------------------------------------------------------------------

struct QueryCase {
    const char* condition;
    std::atomic<bool> PrinterConditions::*set;
    int status, printResult;
};

TEST_F(ServedPrinter, EveryQueryGetsEachAnswerTheConditionsCall) {
    const QueryCase cases[] = {
        {"ready", nullptr, 0x12121216, 0},
        {"paper out", &PrinterConditions::paperOut, 0x7E12321E, KV_ERROR_PRINT_FAILED},
        {"cover open", &PrinterConditions::coverOpen, 0x1212161E, KV_ERROR_PRINTER_OFFLINE},
        {"off line", &PrinterConditions::offline, 0x1212121E, KV_ERROR_PRINTER_OFFLINE},
        {"jobs fail", &PrinterConditions::failJobs, 0x12125216, KV_ERROR_PRINT_FAILED},
    };
    for (const QueryCase& query : cases) {
        SCOPED_TRACE(query.condition);
        if (query.set) (conditions_.*query.set) = true;
        PrintOverTcp([&](KVPrinterHandle* handle) {
            Pos_PrintText(handle, "ticket\n");
            Pos_FullCutPaper(handle);
            EXPECT_EQ(Pos_QueryPrinterStatus(handle, 3000), query.status);
            EXPECT_EQ(Pos_QueryPrinterBufferEmpty(handle, 3000), 0);
            EXPECT_EQ(Pos_QueryPrintResult(handle, 3000), query.printResult);
            EXPECT_EQ(Pos_CheckPrinter(handle, 3000), 0);
        });
        if (query.set) (conditions_.*query.set) = false;
    }
}

// A job sent while the printer cannot print waits, with the ones behind it, and prints once the
// condition is cleared, as on a printer.
TEST_F(ServedPrinter, JobsWaitWhileThePrinterCannotPrintAndPrintWhenItCan) {
    for (std::atomic<bool> PrinterConditions::*condition :
         {&PrinterConditions::paperOut, &PrinterConditions::coverOpen,
          &PrinterConditions::offline}) {
        TemporaryFolder folder;
        JobFiles jobs(folder.Path());
        VirtualPrinter printer(576, &jobs, &conditions_, nullptr, &font_);
        conditions_.*condition = true;
        const std::string two = "first\n" + Bytes("\x1DV\x00") + "second\n" + Bytes("\x1DV\x00");
        printer.Feed(reinterpret_cast<const uint8_t*>(two.data()), two.size());
        EXPECT_TRUE(printer.HasHeldJobs());
        EXPECT_EQ(jobs.JobsWritten(), 0);
        printer.ReleaseHeldJobs();
        EXPECT_EQ(jobs.JobsWritten(), 0);  // still stopped
        conditions_.*condition = false;
        printer.ReleaseHeldJobs();
        EXPECT_EQ(jobs.JobsWritten(), 2);
        std::ifstream second(folder.Path() + "/job-0002.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "second\n");
        // Each held job's log, which said it was held, says when it printed.
        for (const int job : {1, 2}) {
            std::ifstream log(folder.Path() + "/job-000" + std::to_string(job) + ".log");
            const std::string logged(std::istreambuf_iterator<char>(log), {});
            EXPECT_NE(logged.find("held job " + std::to_string(job) + " printed"),
                      std::string::npos)
                << logged;
        }
    }
    // Over the network the server prints them by itself once the condition clears.
    conditions_.paperOut = true;
    PrintOverTcp([](KVPrinterHandle* handle) {
        Pos_PrintText(handle, "held\n");
        Pos_FullCutPaper(handle);
    });
    EXPECT_NE(::access(JobPng(1).c_str(), F_OK), 0);
    conditions_.paperOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::access(JobPng(1).c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(::access(JobPng(1).c_str(), F_OK), 0);
}

std::string JobFile(const std::string& folder, int job, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "/job-%04d.%s", job, extension);
    return folder + name;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Sends the bytes over a new connection, asks for the print result and the status and returns
// them after the printer has finished the connection.
std::pair<int, int> SendAndAsk(KVPrinterHandle* handle, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const int written =
            Port_Write(handle, reinterpret_cast<const unsigned char*>(bytes.data()) + sent,
                       int(std::min<size_t>(bytes.size() - sent, 1 << 16)), 20000);
        if (written <= 0) {
            ADD_FAILURE() << "write failed: " << written;
            break;
        }
        sent += size_t(written);
    }
    // Generous: the printer renders what is still on its way before it answers.
    const int result = Pos_QueryPrintResult(handle, 60000);
    return {result, Pos_QueryPrinterStatus(handle, 60000)};
}

// While paper is out, held jobs keep their pictures packed and take no more memory than the
// printer's limit; a job that does not fit beside them is dropped (and those after it), its log
// and the print-result query saying so, and the trouble told once. The held ones print once the
// paper is back, each picture as it would have printed at once, and later jobs are held again.
TEST(HeldJobs, StayWithinTheirMemoryAndThoseBeyondAreDroppedSayingSo) {
    TemporaryFolder folder;
    GlyphFont font;
    PrinterConditions conditions;
    JobFiles jobs(folder.Path());
    std::vector<std::string> told;
    jobs.SetTrouble([&told](const std::string& reason) { told.push_back(reason); });
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    constexpr uint64_t kLimit = 4 << 20;  // two full-length jobs, packed, and a little more
    printer.SetHeldJobsLimit(kLimit);
    VirtualPrinterServer::Options options;
    options.port = 0;
    options.answerDiscovery = false;
    VirtualPrinterServer server(&printer, options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const auto served = [&server](int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server.ConnectionsServed() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return server.ConnectionsServed() >= count;
    };

    conditions.paperOut = true;
    const std::string small = Bytes("\x1B@") + "small\n" + Bytes("\x1DV\x01");
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", server.Port(), 3000);
    ASSERT_NE(handle, nullptr);
    const auto [heldResult, heldStatus] = SendAndAsk(handle, small + PaperLengthLines(6));
    Port_Close(handle);
    ASSERT_TRUE(served(1));
    EXPECT_EQ(heldResult, KV_ERROR_PRINT_FAILED);
    EXPECT_EQ(heldStatus, 0x7E12321E);  // paper out
    EXPECT_GT(printer.HeldJobsBytes(), 2 * 72u * VirtualPrinter::kMaxJobRows);
    EXPECT_LE(printer.HeldJobsBytes(), kLimit);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "HELD JOBS FULL: the jobs held while paper out fill the 4 MiB of memory kept for "
              "them; from now on jobs are dropped, not printed, until the printer can print "
              "again");
    EXPECT_EQ(jobs.JobsWritten(), 0);

    conditions.paperOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Exists(JobFile(folder.Path(), 3, "png")) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The held jobs print in their order: the small one and the first two long ones; from the
    // one that did not fit on, every job of the stream was dropped, its log saying why.
    handle = Port_OpenTcp("127.0.0.1", server.Port(), 3000);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Pos_QueryPrintResult(handle, 60000), KV_ERROR_PRINT_FAILED);  // the last, dropped
    Port_Close(handle);
    ASSERT_TRUE(served(2));
    EXPECT_EQ(jobs.JobsWritten(), 3);
    EXPECT_EQ(printer.HeldJobsBytes(), 0u);
    int job = 1;
    for (; job <= 3; ++job) {
        SCOPED_TRACE(job);
        EXPECT_TRUE(Exists(JobFile(folder.Path(), job, "png")));
        EXPECT_NE(FileText(JobFile(folder.Path(), job, "log"))
                      .find("held job " + std::to_string(job) + " printed"),
                  std::string::npos);
    }
    EXPECT_EQ(FileText(JobFile(folder.Path(), 2, "txt")).rfind("LINE 00000 abc", 0), 0u);
    const std::string dropped =
        "dropped, never prints: the jobs held while paper out fill the 4 MiB of memory kept for "
        "them";
    for (; Exists(JobFile(folder.Path(), job, "log")); ++job) {
        SCOPED_TRACE(job);
        EXPECT_FALSE(Exists(JobFile(folder.Path(), job, "png")));
        EXPECT_NE(FileText(JobFile(folder.Path(), job, "log")).find(dropped), std::string::npos);
    }
    EXPECT_EQ(job, 9);  // six full-length jobs and the rest of the lines after the small one
    EXPECT_NE(FileText(JobFile(folder.Path(), 8, "log"))
                  .find("answered failed (not printed: the jobs held while paper out fill"),
              std::string::npos);
    MemoryPrinter unheld, unheldLong;
    EXPECT_TRUE(
        SameDots(WithoutBorder(ReadPng(JobFile(folder.Path(), 1, "png"))), unheld.Render(small)));
    EXPECT_TRUE(SameDots(WithoutBorder(ReadPng(JobFile(folder.Path(), 2, "png"))),
                         unheldLong.Render(PaperLengthLines(1, 0))));

    // The printer could print again, so the next stop holds jobs again.
    conditions.paperOut = true;
    handle = Port_OpenTcp("127.0.0.1", server.Port(), 3000);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SendAndAsk(handle, small).first, KV_ERROR_PRINT_FAILED);
    Port_Close(handle);
    ASSERT_TRUE(served(3));
    EXPECT_NE(FileText(JobFile(folder.Path(), 9, "log")).find("held: paper out"),
              std::string::npos);
    EXPECT_TRUE(printer.HasHeldJobs());
    conditions.paperOut = false;
    server.Stop();
    printer.ReleaseHeldJobs();
    EXPECT_TRUE(Exists(JobFile(folder.Path(), 9, "png")));
}

// ---- Queries in the job logs ---------------------------------------------------------------

// The job files in the printer's folder that end in `extension`.
int FilesEndingIn(const std::string& folder, const std::string& extension) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            ++count;
        }
    }
    return count;
}

// A query sent after a job ended asks about that job: it is logged with it, after the note that
// the job ended, and not at the top of the next job's log. Status polls alone make no job.
TEST_F(ServedPrinter, AQueryAfterAJobIsLoggedWithThatJob) {
    const auto poll = [](KVPrinterHandle* handle) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Pos_QueryPrinterStatus(handle, 3000), 0x12121216);
    };
    // Before any job a connection of status queries alone leaves no files at all.
    PrintOverTcp(poll);
    EXPECT_EQ(FilesEndingIn(folder_.Path(), ""), 0);

    PrintOverTcp([](KVPrinterHandle* handle) {
        for (const char* text : {"first\n", "second\n"}) {
            Pos_PrintText(handle, text);
            Pos_FullCutPaper(handle);
            EXPECT_EQ(Pos_QueryPrintResult(handle, 3000), 0);
        }
    });
    PrintOverTcp(poll);
    EXPECT_EQ(FilesEndingIn(folder_.Path(), ".png"), 2);

    const std::string first = FileText(folder_.Path() + "/job-0001.log");
    const std::string second = FileText(folder_.Path() + "/job-0002.log");
    const std::string answered = "print-result request: ";
    for (const std::string* log : {&first, &second}) {
        const size_t ended = log->find("-> job ends: cut");
        ASSERT_NE(ended, std::string::npos) << *log;
        const size_t query = log->find(answered, ended);
        EXPECT_NE(query, std::string::npos) << *log;
        EXPECT_NE(log->find("answered printed", query), std::string::npos) << *log;
    }
    // The second job's log begins with its own commands, and only it holds the later polls.
    EXPECT_EQ(second.substr(0, second.find('\n')).find(answered), std::string::npos) << second;
    EXPECT_EQ(first.find("real-time status request"), std::string::npos) << first;
    EXPECT_NE(second.find("real-time status request", second.find(answered)), std::string::npos)
        << second;
}

// ---- Automatic status ----------------------------------------------------------------------

// One step of a connection with automatic status: a condition switched, bytes sent after it,
// and everything the printer must send back for them. Where no block may come, a real-time
// status request is sent: the printer looks at its conditions before the bytes it receives, so
// a block that was due would come ahead of the answer.
struct AutomaticStep {
    const char* what;
    std::atomic<bool> PrinterConditions::*condition;
    bool set;
    std::string sent;
    std::string expected;
};

void Send(KVPrinterHandle* handle, const std::string& bytes) {
    if (bytes.empty()) return;
    EXPECT_EQ(Port_Write(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                         int(bytes.size()), 3000),
              int(bytes.size()));
}

std::string Receive(KVPrinterHandle* handle, size_t count) {
    std::string received(count, '\0');
    size_t got = 0;
    for (int tries = 0; got < count && tries < 10; ++tries) {
        const int n = Port_Read(handle, reinterpret_cast<unsigned char*>(&received[got]),
                                int(count - got), 3000);
        if (n < 0) break;
        got += size_t(n);
    }
    received.resize(got);
    return received;
}

TEST_F(ServedPrinter, AutomaticStatusTellsEachChosenChangeUntilTurnedOff) {
    using P = PrinterConditions;
    const std::string ready = Bytes("\x14\x00\x00\x00");
    const std::string paperStatus = Bytes("\x10\x04\x04");
    const AutomaticStep steps[] = {
        {"turned on", nullptr, false, Bytes("\x1D\x61\x0F"), ready},
        {"paper out", &P::paperOut, true, "", Bytes("\x1C\x00\x0F\x00")},
        {"paper back", &P::paperOut, false, "", ready},
        {"cover open", &P::coverOpen, true, "", Bytes("\x3C\x00\x00\x00")},
        {"cover closed", &P::coverOpen, false, "", ready},
        {"a reset", nullptr, false, Bytes("\x1B\x40") + paperStatus, Bytes("\x12")},
        {"off line after the reset", &P::offline, true, "", Bytes("\x1C\x00\x00\x00")},
        {"on line", &P::offline, false, "", ready},
        {"jobs failing change no block", &P::failJobs, true, paperStatus, Bytes("\x12")},
        {"jobs succeeding", &P::failJobs, false, paperStatus, Bytes("\x12")},
        {"paper only", nullptr, false, Bytes("\x1D\x61\x08"), ready},
        {"cover not chosen", &P::coverOpen, true, paperStatus, Bytes("\x12")},
        {"paper out with the cover open", &P::paperOut, true, "", Bytes("\x3C\x00\x0F\x00")},
        {"turned off", nullptr, false, Bytes("\x1D\x61\x00") + paperStatus, Bytes("\x7E")},
        {"paper back unheard", &P::paperOut, false, paperStatus, Bytes("\x12")},
        {"cover closed unheard", &P::coverOpen, false, paperStatus, Bytes("\x12")},
    };
    KVPrinterHandle* handle = Connect();
    ASSERT_NE(handle, nullptr);
    for (const AutomaticStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.condition) conditions_.*step.condition = step.set;
        Send(handle, step.sent);
        EXPECT_EQ(Receive(handle, step.expected.size()), step.expected);
    }
    Send(handle, Bytes("\x1D\x61\x0F"));
    EXPECT_EQ(Receive(handle, 4), ready);
    const int served = server_->ConnectionsServed();
    Port_Close(handle);
    WaitForConnections(served + 1);

    // The next connection has not asked for it.
    handle = Connect();
    ASSERT_NE(handle, nullptr);
    conditions_.paperOut = true;
    Send(handle, paperStatus);
    EXPECT_EQ(Receive(handle, 1), "\x7E");
    conditions_.paperOut = false;
    Port_Close(handle);
}

// ---- Connections ---------------------------------------------------------------------------

TEST_F(ServedPrinter, AConnectionDroppedInsideACommandLeavesThePrinterReady) {
    const int raw = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(server_->Port());
    ASSERT_EQ(::connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A raster band announcing 72 x 100 bytes, and only 500 of them.
    std::string partial("\x1D\x76\x30\x00\x48\x00\x64\x00", 8);
    partial.append(500, '\xFF');
    ASSERT_EQ(::send(raw, partial.data(), partial.size(), MSG_NOSIGNAL), ssize_t(partial.size()));
    ::close(raw);
    WaitForConnections(1);

    const auto receipt = [](KVPrinterHandle* handle) {
        Pos_PrintText(handle, "after the drop\n");
        Pos_FullCutPaper(handle);
    };
    PrintOverTcp(receipt);
    MemoryPrinter fresh;
    const MonoCanvas expected = fresh.Render(SdkBytes(receipt));
    const MonoCanvas printed = ReadPng(JobPng(1));
    ASSERT_FALSE(printed.Empty());
    EXPECT_TRUE(SameDots(WithoutBorder(printed), expected));
    EXPECT_FALSE(::access(JobPng(2).c_str(), F_OK) == 0);
}

struct Found {
    std::vector<std::string> names;
    static void Record(const char*, const char*, const char*, const char* name, void* user) {
        static_cast<Found*>(user)->names.push_back(name);
    }
};

TEST_F(ServedPrinter, TheNetworkSearchFindsItByName) {
    KVUdpClientIO_posix udp;
    KVNetPrinterEnumerator enumerator(nullptr, &udp);
    Found found;
    volatile int cancel = 0;
    enumerator.DiscoverFrom("127.0.0.1", 0, "127.0.0.1", server_->DiscoveryPort(), 1500, &cancel,
                            Found::Record, &found);
    ASSERT_FALSE(found.names.empty());
    EXPECT_EQ(found.names[0], "Corvanta Virtual Printer");
}

// ---- Where jobs begin and end ---------------------------------------------------------------

// A pause ends a job that has ink, keeping a line not yet ended for the next job; queries,
// settings, feeds and blank lines never make a job of their own, not even at a cut or at the
// end of the stream.
TEST(JobBoundaries, InkBeginsAJobAndAPauseEndsIt) {
    MemoryPrinter printer;
    printer.Print(
        "\x1B@\x10\x04\x01\x1B"
        "a\x01");  // settings and a status query
    printer.printer.EndJobAfterPause();
    printer.Print("Hello");
    printer.printer.EndJobAfterPause();
    EXPECT_TRUE(printer.jobs.pages.empty());
    printer.Print(" world\nsecond line\n");
    printer.printer.EndJobAfterPause();
    ASSERT_EQ(printer.jobs.texts, std::vector<std::string>{"Hello world\nsecond line\n"});
    printer.Print("    \n\x1BJ\x80\x1DV\x01\x10\x04\x01");  // blank paper, a cut, a query
    printer.printer.EndJobAfterPause();
    printer.Print("\x1BJ\x80");
    printer.printer.EndOfStream();
    EXPECT_EQ(printer.jobs.pages.size(), 1u);
    EXPECT_EQ(printer.answers, "\x16\x16");
    printer.Print("next\x1DV\x01");
    ASSERT_EQ(printer.jobs.texts.size(), 2u);
    EXPECT_EQ(printer.jobs.texts[1], "next\n");
}

// ---- The program ---------------------------------------------------------------------------

#if defined(KV_VIRTUAL_PRINTER_PROGRAM)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_SANITIZED 1
#endif

// Runs the program with `arguments` (standard error into the file `errors`) and returns its peak
// resident memory in kilobytes; -1 when it did not exit with status 0.
long PeakKilobytesOfRun(std::vector<std::string> arguments, const std::string& errors) {
    arguments.insert(arguments.begin(), KV_VIRTUAL_PRINTER_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int stderrFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (stderrFile < 0 || ::dup2(stderrFile, 2) < 0) ::_exit(126);
        ::execv(KV_VIRTUAL_PRINTER_PROGRAM, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

TEST(VirtualPrinterProgram, ReplaysA100MegabyteCaptureInBoundedMemory) {
#if defined(KV_SANITIZED)
    GTEST_SKIP() << "memory figures mean nothing under a sanitizer";
#endif
    TemporaryFolder folder;
    const std::string capture = folder.Path() + "/capture.prn";
    std::vector<unsigned char> picture(576 * 4096);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i * 7);
    KVPrinterHandle* file = Port_OpenFile(capture.c_str());
    ASSERT_NE(file, nullptr);
    int receipts = 0;
    for (long written = 0; written < 100L << 20; ++receipts) {
        Pos_PrintText(file, "Receipt line with some text on it\n");
        Pos_PrintRasterImage(file, picture.data(), picture.size(), 576, 4096, 576, 24, 3, 0, 0);
        Pos_FeedAndHalfCutPaper(file);
        written += 34 + 72 * 4096 + 8 * 171 + 4;
    }
    Port_Close(file);

    const long peak = PeakKilobytesOfRun(
        {"--replay", capture, "--out", folder.Path() + "/jobs", "--headless"}, "/dev/null");
    ASSERT_GE(peak, 0) << "the run failed";
    EXPECT_LT(peak, 96 * 1024) << "kilobytes at most";
    char last[32];
    std::snprintf(last, sizeof last, "/jobs/job-%04d.png", receipts);
    EXPECT_EQ(::access((folder.Path() + last).c_str(), F_OK), 0);
}

// A client that sends a long stream to a printer whose paper is out cannot make it take more
// memory than the held jobs' limit (--max-output when smaller) and one job in progress: the
// jobs beyond it are dropped, said once on standard error and in their logs.
TEST(VirtualPrinterProgram, HoldsALongStreamWhilePaperIsOutInBoundedMemory) {
#if defined(KV_SANITIZED)
    GTEST_SKIP() << "memory figures mean nothing under a sanitizer";
#endif
    TemporaryFolder folder;
    const std::string capture = folder.Path() + "/capture.prn";
    {
        std::ofstream file(capture, std::ios::binary);
        file << PaperLengthLines(30);  // 30 full-length jobs: 345 MB as whole pictures
    }
    const std::string out = folder.Path() + "/jobs";
    const std::string errors = folder.Path() + "/errors";
    const long peak = PeakKilobytesOfRun(
        {"--replay", capture, "--out", out, "--headless", "--paper-out", "--max-output", "10M"},
        errors);
    ASSERT_GE(peak, 0) << "the run failed: " << FileText(errors);
    EXPECT_LT(peak, 96 * 1024) << "kilobytes at most";
    const std::string said = FileText(errors);
    const std::string full =
        "HELD JOBS FULL: the jobs held while paper out fill the 10 MiB of memory kept for them";
    EXPECT_NE(said.find(full), std::string::npos) << said;
    EXPECT_EQ(said.find(full), said.rfind(full)) << said;
    // The first jobs were held until the end, the rest dropped as they came.
    EXPECT_NE(FileText(JobFile(out, 1, "log"))
                  .find("dropped: the printer closed with paper out never cleared"),
              std::string::npos);
    const std::string last = FileText(JobFile(out, 31, "log"));
    EXPECT_NE(last.find("dropped, never prints: the jobs held while paper out fill the 10 MiB"),
              std::string::npos)
        << last.substr(last.size() - std::min<size_t>(last.size(), 400));
    EXPECT_FALSE(Exists(JobFile(out, 1, "png")));
}

// What a developer's pipeline runs: streams from standard input and from a file in one run, the
// job text to assert on, the log as JSON lines, and --strict failing on a command not understood.
TEST(VirtualPrinterProgram, ReplaysStreamsForAPipelineAndIsStrictWhenAsked) {
    TemporaryFolder folder;
    const std::string second = folder.Path() + "/second.prn";
    std::FILE* file = std::fopen(second.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("second stream\n\x1DV\x01", file);
    std::fclose(file);
    const std::string out = folder.Path() + "/jobs";
    const auto run = [&](const std::string& input, const std::string& options) {
        const std::string command = "printf '" + input +
                                    "' | '" KV_VIRTUAL_PRINTER_PROGRAM "' --headless --out '" +
                                    out + "' --replay - --replay '" + second + "' " + options +
                                    " > /dev/null 2> '" + folder.Path() + "/errors'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("TOTAL 12.50\\n\\035V\\001", "--strict --log-format jsonl"), 0);
    std::ifstream text(out + "/job-0001.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), "TOTAL 12.50\n");
    std::ifstream secondText(out + "/job-0002.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secondText), {}), "second stream\n");
    std::ifstream json(out + "/job-0001.jsonl");
    std::string first;
    std::getline(json, first);
    EXPECT_EQ(first, R"({"offset":0,"bytes":"54 4F 54 41 4C 20 31 32 2E 35 30",)"
                     R"("name":"text","parameters":"","text":"TOTAL 12.50"})");
    // Each stream's offsets count from its own start.
    std::ifstream secondJson(out + "/job-0002.jsonl");
    std::getline(secondJson, first);
    EXPECT_EQ(first.rfind(R"({"offset":0,)", 0), 0u) << first;

    EXPECT_EQ(run("ok\\n\\033\\217after\\n", "--strict"), 3);
    std::ifstream errors(folder.Path() + "/errors");
    const std::string said(std::istreambuf_iterator<char>(errors), {});
    EXPECT_NE(said.find("offset 3: 1B 8F (unknown ESC command, skipped)"), std::string::npos)
        << said;
    EXPECT_EQ(run("ok\\n\\033\\217after\\n", ""), 0);  // without --strict it only logs

    // A condition given on the command line is never cleared: the job is dropped, its log says so.
    const std::string dropped = folder.Path() + "/dropped";
    const std::string command = "printf 'lost\\n' | '" KV_VIRTUAL_PRINTER_PROGRAM
                                "' --headless --paper-out --replay - --out '" +
                                dropped + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(::access((dropped + "/job-0001.png").c_str(), F_OK), 0);
    std::ifstream log(dropped + "/job-0001.log");
    const std::string logged(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(logged.find("held: paper out"), std::string::npos) << logged;
    EXPECT_NE(logged.find("dropped: the printer closed with paper out never cleared"),
              std::string::npos)
        << logged;
}
#endif

}  // namespace
