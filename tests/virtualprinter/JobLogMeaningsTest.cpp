// The job log and the trace say what a command means in the same words: both take them from the
// command set's rows. The log line names the command, so the words of its name are not said
// twice; numbers stay where they are the data; what the printer made of a command follows.
#include <gtest/gtest.h>

#include <string>

#include "ExchangeExplainer.h"
#include "VirtualPrinterSupport.h"

namespace {

std::string B(std::initializer_list<int> bytes) {
    std::string text;
    for (int byte : bytes) text += char(byte);
    return text;
}

// The log line of the command at `offset`, from its name on: "ESC a alignment: centre".
std::string LoggedAt(const MemoryPrinter& printer, size_t offset) {
    const std::string prefix = std::to_string(offset) + " ";
    for (const std::string& line : printer.jobs.log) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string entry = line.substr(prefix.size());
        if (entry.compare(0, 1, " ") == 0) continue;  // a note
        // The bytes column ends at the first double space; the name follows the padding.
        return entry.substr(entry.find_first_not_of(' ', entry.find("  ")));
    }
    return "";
}

// What the trace says the sent command at `offset` means.
std::string ExplainedAt(const std::string& sent, size_t offset) {
    ExchangeExplainer explainer;
    std::string meaning;
    explainer.Sent(reinterpret_cast<const uint8_t*>(sent.data()), sent.size(),
                   [&](const ExplainedItem& item) {
                       if (item.offset == offset) meaning = item.meaning;
                   });
    return meaning;
}

TEST(JobLogMeanings, TheLogSaysWhatTheTraceSaysInWords) {
    // The words both say; the trace puts its label before them ("alignment: "), the log the
    // command's name, and after them what the printer made of the command.
    const struct {
        std::string before;  // what the command's meaning depends on
        std::string command;
        const char* name;
        const char* label;
        const char* words;
        const char* outcome;
    } cases[] = {
        {"", B({0x1B, 0x61, 0x01}), "ESC a alignment", "alignment: ", "centre", ""},
        {"", B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x04}), "GS ( k 2D code", "",
         "QR code: module 4 dots", ""},
        {"", B({0x1D, 0x48, 0x02}), "GS H barcode text position", "barcode text: ", "below", ""},
        {"", B({0x1D, 0x56, 0x42, 0x00}), "GS V cut", "cut: ", "partial, feed 0 dots", ""},
        {"", B({0x1D, 0x6B, 0x00}) + "12345678901" + B({0x00}), "GS k barcode", "barcode ",
         "UPC-A \"12345678901\"", ""},
        {"", B({0x1B, 0x70, 0x00, 0x32, 0x64}), "ESC p drawer kick",
         "drawer kick: ", "pin 2, on 100 ms, off 200 ms", ""},
        {"", B({0x1D, 0x21, 0x11}), "GS ! character size", "size: ", "width ×2, height ×2", ""},
        {"", B({0x1B, 0x74, 0x10}), "ESC t code table", "code table: ", "16 (WPC1252)",
         "now WPC1252 single-byte text"},
        {"", B({0x10, 0x04, 0x01}), "DLE EOT real-time status request",
         "real-time status request: ", "printer", "answered 16"},
        {"", B({0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF}), "GS v 0 raster image",
         "raster image ", "8 × 2 dots", ""},
        // ESC Z prints the symbol GS Z chose; GS ( k prints the data stored before.
        {B({0x1D, 0x5A, 0x02}), B({0x1B, 0x5A, 0x00, 'M', 0x04, 0x03, 0x00}) + "abc",
         "ESC Z 2D symbol", "", "QR code version automatic, level M, module 4 dots \"abc\"", ""},
        {B({0x1D, 0x28, 0x6B, 0x06, 0x00, 0x31, 0x50, 0x30}) + "abc",
         B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}), "GS ( k 2D code", "",
         "QR code: print \"abc\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPrinter printer;
        printer.Print(c.before + c.command);
        printer.printer.EndOfStream();
        const std::string outcome = *c.outcome != '\0' ? std::string("; ") + c.outcome : "";
        EXPECT_EQ(LoggedAt(printer, c.before.size()),
                  std::string(c.name) + ": " + c.words + outcome);
        EXPECT_EQ(ExplainedAt(c.before + c.command, c.before.size()),
                  std::string(c.label) + c.words);
    }
}

}  // namespace
