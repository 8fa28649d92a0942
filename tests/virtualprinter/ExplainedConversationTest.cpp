// A conversation with the virtual printer explained: what the SDK sends, cut into commands with
// their meanings, and what the printer answers, matched to the requests it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeExplainer.h"
#include "VirtualPrinterSupport.h"

namespace {

// Feeds one direction of the exchange to the explainer and returns a "mnemonic: meaning" line for
// each item it reports. The explainer comes in by pointer because it carries state between calls:
// answers can be matched only if the same object was given the requests first.
std::vector<std::string> Explain(ExchangeExplainer* explainer, const std::string& bytes,
                                 bool sent) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it may only be called while this function
    // runs.
    const ExchangeExplainer::Sink sink = [&lines](const ExplainedItem& item) {
        lines.push_back(item.mnemonic + ": " + item.meaning);
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (sent) {
        explainer->Sent(data, bytes.size(), sink);
    } else {
        explainer->Received(data, bytes.size(), sink);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ExplainedConversation, WhatTheSdkSendsReadsAsItsCommandsWithTheirParameters) {
    // One bit per dot: 384 dots make 48 bytes a row, and 24 rows make 1152 bytes, matching the
    // sizes passed to Pos_PrintRasterImage.
    const std::vector<unsigned char> picture(48 * 24, 0xF0);
    const std::string sent = SdkBytes([&picture](KVPrinterHandle* handle) {
        Pos_SetAlignment(handle, 1);
        Pos_PrintText(handle, "Corner shop\r\n");
        Pos_PrintBarcode(handle, 73, "No.123456");
        Pos_PrintQRCode(handle, 4, 1, "https://example.com/r/42");
        Pos_PrintRasterImage(handle, picture.data(), int(picture.size()), 384, 24, 48, 24, 1, 1, 0);
        Pos_FeedAndHalfCutPaper(handle);
    });
    ExchangeExplainer explainer;
    const Lines lines = Explain(&explainer, sent, true);
    const Lines expected = {
        "ESC a: alignment: centre",
        "text: \"Corner shop\"",
        "barcode CODE128 \"No.123456\"",
        "QR code: module 4 dots",
        "QR code: store \"https://example.com/r/42\"",
        "QR code: print \"https://example.com/r/42\"",
        "raster image 384 × 24 dots",
        "cut: partial, feed 0 dots",
    };
    // Each expected line in order, other commands (line ends, settings) between them.
    size_t next = 0;
    // A line moves `next` on by at most one entry, and only when it contains the entry now
    // awaited. `next` therefore reaches the full size only if all the entries turn up in this
    // order; otherwise it stops at the first one not found.
    for (const std::string& line : lines) {
        if (next < expected.size() && line.find(expected[next]) != std::string::npos) ++next;
    }
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_EQ(next, expected.size()) << all;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    // The printer understood the same commands.
    MemoryPrinter printer;
    printer.Render(sent);
    EXPECT_TRUE(printer.printer.FirstProblem().empty());
}

TEST(ExplainedConversation, ThePrintersAnswersReadAsWordsMatchedToTheirRequests) {
    // Explicit lengths keep the zero bytes, at which a plain literal would end. Length fields must
    // match their data: 06 00 counts the six bytes from 30 30 on, whose 07 returns as "job 7", and
    // 0F 00 counts the 15 characters of the identity text.
    const std::string requests = std::string("\x10\x04\x01\x10\x04\x04\x1D\x72\x01", 9) +
                                 std::string("\x1D\x28\x48\x06\x00\x30\x30\x07\x00\x00\x00", 11) +
                                 "\x1D\x49\x01" + "\x1D\x49\x43" +
                                 std::string("\x1F\x28\x49\x0F\x00", 5) + "CORVANTA-ID0042";
    const struct {
        bool paperOut;
        Lines answers;
    } cases[] = {
        {false,
         {"status 1: on line, drawer closed", "status 4: paper present",
          "paper sensor 1: paper present", "print result: printed, job 7", "identity 1: model 20",
          "identity C: model \"Corvanta Virtual Printer\"", "identity check: answered"}},
        {true,
         {"status 1: off line, drawer closed", "status 4: paper out", "paper sensor 1: paper out",
          "print result: not printed, job 7", "identity 1: model 20",
          "identity C: model \"Corvanta Virtual Printer\"", "identity check: answered"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paperOut ? "paper out" : "paper present");
        MemoryPrinter printer;
        // Set before Print, which produces the answers that depend on it.
        printer.conditions.paperOut = c.paperOut;
        printer.Print(requests);
        ExchangeExplainer explainer;
        // The lines are dropped; the call is there so that the explainer knows the requests before
        // it reads the answers.
        Explain(&explainer, requests, true);
        EXPECT_EQ(Explain(&explainer, printer.answers, false), c.answers);
    }
}

}  // namespace
