// Job files are safe to read whatever bytes a job sent: every JSON line is valid UTF-8 and JSON
// with typed fields, the text file holds no control byte, a command cut short is named, and
// offsets count from the start of each stream.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "JobFiles.h"
#include "VirtualPrinterSupport.h"

namespace {

// Whether iconv takes the text as UTF-8 from end to end.
bool ValidUtf8(const std::string& text) {
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    std::string in = text;
    std::string out(text.size() * 4 + 4, '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const bool converted =
        iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(converter);
    return converted;
}

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// A job that sends what breaks careless logs: terminal escapes inside a QR code and a barcode,
// bytes 0x80-0xFF in code data, DEL and C1 controls in text, quotes, and a raster command the
// stream ends in the middle of.
// A byte string literal whole, zero bytes and all.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

const std::string kHostileJob = Bytes(
    "\"Hi\" \x7F there\n"
    "\x1B\x39\x01"
    "C1:\xC2\x9B"
    "31m and bad \xFF\xFE UTF-8\n"
    "\x1D(k\x03\x00"
    "1C\x03"
    "\x1D(k\x1B\x00"
    "1P0\x1B]0;owned\x07\x80\xFF title \x1B[2J\x7F"
    "\x1D(k\x03\x00"
    "1Q0"
    "\x1Dk\x49\x06{B\x1B\x7F\xC8x"
    "\x1Dv0\x00\x10\x00\x10\x00\xFF");

TEST(JobFilesSafety, AHostileJobsFilesAreValidUtf8JsonAndPlainText) {
    TemporaryFolder folder;
    GlyphFont font;
    PrinterConditions conditions;
    JobFiles jobs(folder.Path());
    jobs.SetLogFormat(JobFiles::LogFormat::JsonLines);
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    const auto send = [&](const std::string& bytes) {
        printer.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        printer.EndOfStream();
    };
    send(kHostileJob);
    send("second stream\n");

    const std::string log = FileText(folder.Path() + "/job-0001.jsonl");
    ASSERT_FALSE(log.empty());
    std::istringstream lines(log);
    bool sawText = false, sawQr = false, sawCutShort = false;
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(ValidUtf8(line));
        const Json json(cJSON_ParseWithOpts(line.c_str(), nullptr, true));
        ASSERT_NE(json, nullptr);
        EXPECT_TRUE(cJSON_IsNumber(cJSON_GetObjectItem(json.get(), "offset")));
        const cJSON* name = cJSON_GetObjectItem(json.get(), "name");
        const cJSON* text = cJSON_GetObjectItem(json.get(), "text");
        if (cJSON_IsString(name) && std::string(name->valuestring) == "text" &&
            std::string(text->valuestring).rfind("\"Hi\"", 0) == 0) {
            // The text as printed: no quotes added, DEL kept as the character it is.
            EXPECT_STREQ(text->valuestring, "\"Hi\" \x7F there");
            sawText = true;
        }
        if (cJSON_IsString(name) && std::string(name->valuestring) == "GS ( k 2D code" &&
            cJSON_GetObjectItem(json.get(), "hex") != nullptr) {
            EXPECT_EQ(std::string(cJSON_GetObjectItem(json.get(), "hex")->valuestring).substr(0, 8),
                      "1B 5D 30");
            sawQr = true;
        }
        if (cJSON_IsString(name) && std::string(name->valuestring) ==
                                        "GS v 0 raster image, cut short by the end of the stream") {
            EXPECT_EQ(cJSON_GetObjectItem(json.get(), "offset")->valuedouble,
                      double(kHostileJob.size() - 9));
            sawCutShort = true;
        }
    }
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawQr);
    EXPECT_TRUE(sawCutShort);

    const std::string printed = FileText(folder.Path() + "/job-0001.txt");
    ASSERT_FALSE(printed.empty());
    EXPECT_TRUE(ValidUtf8(printed));
    for (const char c : printed) {
        EXPECT_TRUE(c == '\n' || (uint8_t(c) >= 0x20 && c != 0x7F)) << int(uint8_t(c));
    }
    EXPECT_EQ(printed.find("\xC2\x9B"), std::string::npos);  // nor C1 controls
    EXPECT_NE(printed.find("\\x1B]0;owned\\x07"), std::string::npos) << printed;

    // The second stream's first command is at its own offset 0.
    const std::string second = FileText(folder.Path() + "/job-0002.jsonl");
    EXPECT_EQ(second.rfind("{\"offset\":0,", 0), 0u) << second;
}

// A run of identical lines is written once with a count whose offsets are numbers in the JSON
// lines and in the text log's own base (hexadecimal) in the text log.
TEST(JobFilesSafety, TheRepeatCountGivesItsOffsetInTheLogsBase) {
    for (const auto format : {JobFiles::LogFormat::JsonLines, JobFiles::LogFormat::Text}) {
        TemporaryFolder folder;
        GlyphFont font;
        PrinterConditions conditions;
        JobFiles jobs(folder.Path());
        jobs.SetLogFormat(format);
        VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
        const std::string bytes = "x" + std::string(40, '\n');
        printer.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        printer.EndOfStream();
        const bool json = format == JobFiles::LogFormat::JsonLines;
        const std::string log =
            FileText(folder.Path() + (json ? "/job-0001.jsonl" : "/job-0001.log"));
        if (json) {
            EXPECT_NE(log.find("the last at offset 40\",\"repeats\":39,\"lastOffset\":40}"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_NE(log.find("the last at offset 00000028"), std::string::npos) << log;
        }
    }
}

}  // namespace
