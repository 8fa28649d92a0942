// Explaining a conversation with a printer: what was sent cut into commands with their meanings
// (text read in the text mode in force), what came back matched to the requests it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeExplainer.h"

namespace {

std::string B(std::initializer_list<int> bytes) {
    std::string text;
    for (int byte : bytes) text += char(byte);
    return text;
}

using Direction = ExplainedItem::Direction;

// Runs bytes through an explainer and keeps every item.
struct Explained {
    ExchangeExplainer explainer;
    std::vector<ExplainedItem> items;

    void Send(const std::string& bytes) {
        explainer.Sent(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                       [this](const ExplainedItem& item) { items.push_back(item); });
    }
    void Receive(const std::string& bytes) {
        explainer.Received(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                           [this](const ExplainedItem& item) { items.push_back(item); });
    }
    void Pause() {
        explainer.ReceivedPause([this](const ExplainedItem& item) { items.push_back(item); });
    }
    // Each item as "mnemonic: meaning".
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const ExplainedItem& item : items)
            lines.push_back(item.mnemonic + ": " + item.meaning);
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST(ExchangeExplainer, TextIsReadInTheTextModeInForce) {
    Explained explained;
    explained.Send("Hi \xC4\xE3\n");                                       // GBK at power-on
    explained.Send(B({0x1B, 0x74, 0x10}) + "\x80\n");                      // single-byte, WPC1252
    explained.Send(B({0x1C, 0x26, 0x1B, 0x39, 0x01}) + "\xE8\xB0\xA2\n");  // UTF-8
    explained.Send(B({0x1B, 0x40}) + "\xC4");  // GBK again, a character split between calls
    explained.Send("\xE3");
    EXPECT_EQ(
        explained.Lines(),
        (Lines{"text: \"Hi 你\"", "LF: line feed", "ESC t: code table: 16 (WPC1252)", "text: \"€\"",
               "LF: line feed", "FS &: double-byte mode on", "ESC 9: double-byte encoding: UTF-8",
               "text: \"谢\"", "LF: line feed", "ESC @: reset", "text: \"\"", "text: \"你\""}));
}

TEST(ExchangeExplainer, ItemsCarryTheirOffsetLengthAndBytes) {
    Explained explained;
    explained.Send(B({0x1B, 0x61, 0x01}) + "Hello" + B({0x1D, 0x56, 0x01}));
    ASSERT_EQ(explained.items.size(), 3u);
    const ExplainedItem& text = explained.items[1];
    EXPECT_EQ(text.direction, Direction::Sent);
    EXPECT_EQ(text.offset, 3u);
    EXPECT_EQ(text.length, 5u);
    EXPECT_EQ(text.bytes, "48 65 6C 6C 6F");
    EXPECT_EQ(explained.items[0].bytes, "1B 61 01");
    EXPECT_EQ(explained.items[0].meaning, "alignment: centre");
    EXPECT_EQ(explained.items[2].offset, 8u);
    EXPECT_EQ(explained.items[2].meaning, "cut: partial");
}

TEST(ExchangeExplainer, CodesAndImagesShowTheirKindSizeAndData) {
    Explained explained;
    const std::string data(1000, 'x');
    explained.Send(B({0x1D, 0x6B, 0x49, 0x09}) + "No.123456");
    explained.Send(std::string(100, 'a'));
    explained.Send(B({0x1D, 0x28, 0x6B, 0xEB, 0x03, 0x31, 0x50, 0x30}) + data);
    explained.Send(B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}));
    explained.Send(B({0x1D, 0x76, 0x30, 0x00, 0x30, 0x00, 0xC8, 0x00}) +
                   std::string(48 * 200, '\xAA'));
    ASSERT_EQ(explained.items.size(), 5u);
    EXPECT_EQ(explained.items[0].meaning, "barcode CODE128 \"No.123456\"");
    // A long text shows its beginning; its length tells the rest.
    const ExplainedItem text = explained.items[1];
    explained.items.erase(explained.items.begin() + 1);
    EXPECT_EQ(text.meaning, "\"" + std::string(64, 'a') + "\"…");
    EXPECT_EQ(text.length, 100u);
    EXPECT_EQ(explained.items[1].meaning, "QR code: store \"" + std::string(64, 'x') + "\"…");
    EXPECT_EQ(explained.items[1].length, 1008u);
    EXPECT_EQ(explained.items[2].meaning, "QR code: print \"" + std::string(64, 'x') + "\"…");
    const ExplainedItem& image = explained.items[3];
    EXPECT_EQ(image.mnemonic, "GS v 0");
    EXPECT_EQ(image.meaning, "raster image 384 × 200 dots");
    EXPECT_EQ(image.length, 9608u);
    EXPECT_EQ(image.bytes, "1D 76 30 00 30 00 C8 00 … (9 608 bytes)");
}

// What a symbol prints follows from the commands before it: the data GS ( k stored, the symbol
// GS Z chose for ESC Z; a reset forgets both.
TEST(ExchangeExplainer, SymbolsAreToldWithWhatTheCommandsBeforeThemSet) {
    Explained explained;
    const std::string print = B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
    const std::string escZ = B({0x1B, 0x5A, 0x00, 'M', 0x04, 0x02, 0x00}) + "AB";
    explained.Send(print);
    explained.Send(B({0x1D, 0x28, 0x6B, 0x08, 0x00, 0x31, 0x50, 0x30}) + "Hello" + print);
    explained.Send(escZ + B({0x1D, 0x5A, 0x02}) + escZ);
    explained.Send(B({0x1B, 0x40}) + print);
    EXPECT_EQ(explained.Lines(),
              (Lines{"GS ( k: QR code: print the stored data", "GS ( k: QR code: store \"Hello\"",
                     "GS ( k: QR code: print \"Hello\"",
                     "ESC Z: PDF417, 0 columns, error correction level 77, rows 4 modules high "
                     "\"AB\"",
                     "GS Z: 2D symbol for ESC Z: QR code",
                     "ESC Z: QR code version automatic, level M, module 4 dots \"AB\"",
                     "ESC @: reset", "GS ( k: QR code: print the stored data"}));
}

// However the bytes are cut, the commands are the same, each whole, at the same offsets.
TEST(ExchangeExplainer, CommandsSplitBetweenCallsAreHeldUntilWhole) {
    const std::string stream =
        B({0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11, 0x1D, 0x28, 0x6B, 0x0A, 0x00, 0x31, 0x50, 0x30}) +
        "QR data" + B({0x1D, 0x6B, 0x04}) + "AB12" +
        B({0x00, 0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00}) + std::string(6, '\xFF') +
        B({0x1B, 0x8F, 0x1D, 0x56, 0x41, 0x03});
    Explained whole;
    whole.Send(stream);
    ASSERT_EQ(whole.items.size(), 7u);
    for (size_t piece : {1, 2, 5}) {
        SCOPED_TRACE(piece);
        Explained cut;
        for (size_t at = 0; at < stream.size(); at += piece) cut.Send(stream.substr(at, piece));
        ASSERT_EQ(cut.items.size(), whole.items.size());
        for (size_t i = 0; i < whole.items.size(); ++i) {
            EXPECT_EQ(cut.items[i].offset, whole.items[i].offset);
            EXPECT_EQ(cut.items[i].length, whole.items[i].length);
            EXPECT_EQ(cut.items[i].bytes, whole.items[i].bytes);
            EXPECT_EQ(cut.items[i].meaning, whole.items[i].meaning);
        }
    }
    EXPECT_EQ(whole.Lines()[3], "GS k: barcode CODE39 \"AB12\"");
    EXPECT_EQ(whole.Lines()[5], "unknown: unknown ESC command");
    EXPECT_EQ(whole.Lines()[6], "GS V: cut: full, feed 3 dots");
}

// A command larger than what is held to explain it passes as one item, its length counted.
TEST(ExchangeExplainer, ACommandLargerThanItsHoldPassesAsOneItem) {
    Explained explained;
    const int rows = 2000;  // 48 bytes a row: 96 000 bytes of image
    explained.Send(B({0x1D, 0x76, 0x30, 0x00, 0x30, 0x00, rows & 0xFF, rows >> 8}));
    for (int row = 0; row < rows; ++row) explained.Send(std::string(48, '\x0F'));
    explained.Send("A");
    ASSERT_EQ(explained.items.size(), 2u);
    EXPECT_EQ(explained.items[0].meaning, "raster image 384 × 2000 dots");
    EXPECT_EQ(explained.items[0].length, 8u + 48 * rows);
    EXPECT_EQ(explained.items[1].offset, 8u + 48 * rows);
    EXPECT_EQ(explained.items[1].meaning, "\"A\"");
}

TEST(ExchangeExplainer, AnswersAreMatchedToTheRequestsTheyAnswer) {
    Explained explained;
    explained.Send(B({0x10, 0x04, 0x01, 0x10, 0x04, 0x04}));
    explained.Send(B({0x1D, 0x72, 0x01}));
    explained.Send(B({0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, 0xD2, 0x04, 0x00, 0x00}));
    explained.Send(B({0x1D, 0x49, 0x01, 0x1D, 0x49, 0x42}));
    explained.items.clear();
    explained.Receive(B({0x16, 0x7E, 0x0F, 0x37}));
    explained.Receive(B({0x22, 0xD2, 0x04, 0x00, 0x00, 0x00, 0x20}) + "_Corv");
    explained.Receive(B({'a', 'n', 't', 'a', 0x00}));
    EXPECT_EQ(explained.Lines(),
              (Lines{"status 1: on line, drawer closed", "status 4: paper out",
                     "paper sensor 1: paper out", "print result: printed, job 1234",
                     "identity 1: model 20", "identity B: maker \"Corvanta\""}));
    ASSERT_EQ(explained.items.size(), 6u);
    EXPECT_EQ(explained.items[3].direction, Direction::Received);
    EXPECT_EQ(explained.items[3].offset, 3u);
    EXPECT_EQ(explained.items[3].length, 7u);
    EXPECT_EQ(explained.items[5].offset, 11u);
}

// A real-time request is answered at once, ahead of a request still waiting for the printer.
TEST(ExchangeExplainer, ARealTimeAnswerMayOvertakeAnEarlierRequest) {
    Explained explained;
    explained.Send(B({0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, 0x01, 0x00, 0x00, 0x00}));
    explained.Send(B({0x10, 0x04, 0x02}));
    explained.items.clear();
    explained.Receive(B({0x36, 0x37, 0x33, 0x01, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(explained.Lines(), (Lines{"status 2: cover open, stopped: paper out",
                                        "print result: not printed, job 1"}));
}

TEST(ExchangeExplainer, AutomaticStatusBlocksAreToldApartFromAnswers) {
    Explained explained;
    explained.Send(B({0x1D, 0x61, 0x0F}));
    explained.Send(B({0x10, 0x04, 0x01}));
    explained.items.clear();
    explained.Receive(B({0x14, 0x00}));
    explained.Receive(B({0x0C, 0x00, 0x16}));
    EXPECT_EQ(explained.Lines(),
              (Lines{"automatic status: on line, cover closed, drawer closed, paper out, no error",
                     "status 1: on line, drawer closed"}));
}

// The blocks the automatic status sink hears of are the items read as blocks, with their bytes:
// an identity text with "PAGE" in it answers its request, and is no block.
TEST(ExchangeExplainer, TheAutomaticStatusSinkHearsOfTheBlocksReadAsBlocks) {
    Explained explained;
    std::vector<std::string> blocks;
    explained.explainer.SetAutomaticStatusSink([&](const uint8_t* block) {
        blocks.emplace_back(reinterpret_cast<const char*>(block), 4);
    });
    explained.Send(B({0x1D, 0x61, 0x0F}));
    explained.Receive(B({0x14, 0x00, 0x00, 0x00}));
    explained.Send(B({0x1D, 0x49, 0x42}));
    explained.Receive(std::string("_PAGE PRINTERS\0", 15) + B({0x1C, 0x00}));
    explained.Receive(B({0x0C, 0x00}));
    Lines answers;
    for (const ExplainedItem& item : explained.items) {
        if (item.direction == Direction::Received) answers.push_back(item.mnemonic);
    }
    EXPECT_EQ(answers, (Lines{"automatic status", "identity B", "automatic status"}));
    EXPECT_EQ(blocks,
              (std::vector<std::string>{B({0x14, 0x00, 0x00, 0x00}), B({0x1C, 0x00, 0x0C, 0x00})}));
}

TEST(ExchangeExplainer, BytesThatAnswerNoRequestSaySo) {
    Explained explained;
    explained.Receive("OK\r\n");
    explained.Receive(B({0x12}));
    explained.Send(B({0x10, 0x04, 0x01}));
    explained.Receive(B({0x80, 0x16}));
    // Text whose bytes have the fixed bits of status answers ("r", "ping") is no answer.
    explained.Receive("ping from the printer\r\n");
    EXPECT_EQ(explained.Lines(),
              (Lines{"unknown: unknown bytes", "status: a status byte whose request was not seen",
                     "DLE EOT: real-time status request: printer", "unknown: unknown bytes",
                     "status 1: on line, drawer closed", "unknown: unknown bytes"}));
    EXPECT_EQ(explained.items[0].length, 4u);
    EXPECT_EQ(explained.items[0].bytes, "4F 4B 0D 0A");
    EXPECT_EQ(explained.items[3].offset, 5u);
    EXPECT_EQ(explained.items[5].length, 23u);
}

// Before any GS a is seen, a block received alone is taken for one (the printer may have had
// them on before the explaining began); after GS a 0, none is.
TEST(ExchangeExplainer, AutomaticStatusBlocksFollowTheLastGsA) {
    const std::string block("\x14\x00\x00\x00", 4);
    Explained notSeen;
    notSeen.Receive(block);
    notSeen.Receive("x" + block);
    EXPECT_EQ(notSeen.Lines(), (Lines{"automatic status: on line, cover closed, drawer closed, "
                                      "paper present, no error",
                                      "unknown: unknown bytes"}));
    Explained off;
    off.Send(B({0x1D, 0x61, 0x00}));
    off.items.clear();
    off.Receive(block);
    EXPECT_EQ(off.Lines(), (Lines{"unknown: unknown bytes"}));
}

// An answer cut short, or the start of what could be a status block, is held for its next bytes;
// when the printer falls silent instead, the bytes are still shown.
TEST(ExchangeExplainer, BytesHeldForAnAnswerAreShownWhenThePrinterFallsSilent) {
    Explained explained;
    explained.Send(B({0x1D, 0x61, 0x0F}));
    explained.items.clear();
    explained.Receive(B({0x14, 0x00}));
    explained.Pause();
    explained.Send(B({0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, 0x01, 0x00, 0x00, 0x00}));
    explained.Receive(B({0x37, 0x22, 0x01}));
    EXPECT_EQ(explained.Lines(),
              (Lines{"unknown: unknown bytes", "GS ( H: print-result request, job 1"}));
    explained.Pause();
    ASSERT_EQ(explained.items.size(), 3u);
    EXPECT_EQ(explained.items[0].bytes, "14 00");
    EXPECT_EQ(explained.items[2].bytes, "37 22 01");
    EXPECT_EQ(explained.items[2].offset, 2u);
    explained.Pause();
    EXPECT_EQ(explained.items.size(), 3u);  // nothing held, nothing more
}

TEST(ExchangeExplainer, ResetStartsANewConnection) {
    Explained explained;
    explained.Send(B({0x1B, 0x74, 0x10, 0x10, 0x04, 0x01, 0x1D}));  // a command left incomplete
    explained.explainer.Reset();
    explained.items.clear();
    explained.Send("\xC4\xE3");
    explained.Receive(B({0x16}));
    EXPECT_EQ(explained.Lines(),
              (Lines{"text: \"你\"", "status: a status byte whose request was not seen"}));
    EXPECT_EQ(explained.items[0].offset, 0u);
    EXPECT_EQ(explained.items[1].offset, 0u);
}

}  // namespace
