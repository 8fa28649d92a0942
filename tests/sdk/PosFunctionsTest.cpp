/*
 * Pins the exact bytes that the Pos_ functions send and the results they return. One table pairs
 * each call with its expected hex text, and the first three tests run the whole table against a
 * working port, null and closed handles, and a port that reports itself closed. The remaining
 * tests replace the port with a scripted one where they need short or failed writes, and check
 * what the callback hears, which settings are remembered, and that unconvertible text is not sent
 * in part. The fixture supplies the handle, the recorded bytes and the scripted port.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CallbackLog.h"
#include "HandleFixture.h"

namespace {

// The handle is a parameter of the call and not captured, so one entry can be run on a good, null
// or closed handle alike.
struct CommandCase {
    const char* name;
    std::function<int(KVPrinterHandle*)> call;
    // Upper-case hex pairs separated by single spaces, compared as text with Written(). Numbers of
    // two bytes go out low byte first, so 0x1234 reads 34 12 and 500, which is 0x01F4, reads F4
    // 01.
    const char* bytes;
};

// Start and end of three line segments, paired by index: 0 to 50, 100 to 200, and 300 to 0x1234.
// The count goes out as one byte, and that byte also decides how many pairs are read: 257 is
// 0x101, so it becomes 1 and only the pair 0 to 50 is sent. Were all 257 used, the call would read
// far past these arrays.
const int kStarts[] = {0, 100, 300};
const int kEnds[] = {50, 200, 0x1234};

// Many entries pin how a value is reduced to its field. Plain byte fields keep the low byte: 300
// is 0x12C and gives 2C. Text scale puts width in the high half and height in the low half, three
// bits each, so 8 and 9 give 01. Beep divides milliseconds by 100 and drops the rest: 250 gives 2.
// Heat sends dots / 8 - 1 and then times / 10: 80, 800, 20 give 09 50 02, and 0 dots wraps to FF.
// Black mark positions send a sign byte and then the size: -300 gives 01 2C 01.
const CommandCase kCommands[] = {
    {"ResetPrinter", [](auto h) { return Pos_ResetPrinter(h); }, "1B 40"},
    {"PrintSelfTestPage", [](auto h) { return Pos_PrintSelfTestPage(h); }, "12 54"},
    {"SetMultiByteMode", [](auto h) { return Pos_SetMultiByteMode(h); }, "1C 26"},
    {"SetMultiByteEncoding UTF-8", [](auto h) { return Pos_SetMultiByteEncoding(h, 1); },
     "1B 39 01"},
    {"FeedLine 3", [](auto h) { return Pos_FeedLine(h, 3); }, "1B 64 03"},
    {"FeedLine 300 keeps the low byte", [](auto h) { return Pos_FeedLine(h, 300); }, "1B 64 2C"},
    {"FeedLine -1", [](auto h) { return Pos_FeedLine(h, -1); }, "1B 64 FF"},
    {"FeedDot 255", [](auto h) { return Pos_FeedDot(h, 255); }, "1B 4A FF"},
    {"FullCutPaper", [](auto h) { return Pos_FullCutPaper(h); }, "1B 69"},
    {"HalfCutPaper", [](auto h) { return Pos_HalfCutPaper(h); }, "1B 6D"},
    {"FeedAndHalfCutPaper", [](auto h) { return Pos_FeedAndHalfCutPaper(h); }, "1D 56 42 00"},
    {"FullCutBlackMarkPaper", [](auto h) { return Pos_FullCutBlackMarkPaper(h); }, "1D 56 00"},
    {"HalfCutBlackMarkPaper", [](auto h) { return Pos_HalfCutBlackMarkPaper(h); }, "1D 56 01"},
    {"SetAlignment centre", [](auto h) { return Pos_SetAlignment(h, 1); }, "1B 61 01"},
    {"SetLeftMargin 0x1234", [](auto h) { return Pos_SetLeftMargin(h, 0x1234); }, "1D 4C 34 12"},
    {"SetLeftMargin 70000 keeps 16 bits", [](auto h) { return Pos_SetLeftMargin(h, 70000); },
     "1D 4C 70 11"},
    {"SetHorizontalAbsolutePrintPosition 48",
     [](auto h) { return Pos_SetHorizontalAbsolutePrintPosition(h, 48); }, "1B 24 30 00"},
    {"SetTextLineHeight 32", [](auto h) { return Pos_SetTextLineHeight(h, 32); }, "1B 33 20"},
    {"SetMotionUnit", [](auto h) { return Pos_SetMotionUnit(h, 180, 360); }, "1D 50 B4 68"},
    {"SetTextScale 0 0", [](auto h) { return Pos_SetTextScale(h, 0, 0); }, "1D 21 00"},
    {"SetTextScale 1 1", [](auto h) { return Pos_SetTextScale(h, 1, 1); }, "1D 21 11"},
    {"SetTextScale 7 2", [](auto h) { return Pos_SetTextScale(h, 7, 2); }, "1D 21 72"},
    {"SetTextScale 8 9", [](auto h) { return Pos_SetTextScale(h, 8, 9); }, "1D 21 01"},
    {"SetTextBold", [](auto h) { return Pos_SetTextBold(h, 1); }, "1B 45 01"},
    {"SetTextUnderline 2", [](auto h) { return Pos_SetTextUnderline(h, 2); }, "1B 2D 02 1C 2D 02"},
    {"SetAsciiTextCharRightSpacing", [](auto h) { return Pos_SetAsciiTextCharRightSpacing(h, 4); },
     "1B 20 04"},
    {"SetKanjiTextCharSpacing", [](auto h) { return Pos_SetKanjiTextCharSpacing(h, 2, 3); },
     "1C 53 02 03"},
    {"KickOutDrawer", [](auto h) { return Pos_KickOutDrawer(h, 1, 30, 255); }, "1B 70 01 1E FF"},
    {"Beep 3 x 300 ms", [](auto h) { return Pos_Beep(h, 3, 300); }, "1B 42 03 03"},
    {"Beep 250 ms truncates", [](auto h) { return Pos_Beep(h, 3, 250); }, "1B 42 03 02"},
    {"Beep 50 ms is 0 units", [](auto h) { return Pos_Beep(h, 3, 50); }, "1B 42 03 00"},
    {"SetPrintDensity", [](auto h) { return Pos_SetPrintDensity(h, 6); }, "1F 28 73 01 00 06"},
    {"SetPrintSpeed 300", [](auto h) { return Pos_SetPrintSpeed(h, 300); }, "1F 28 73 02 00 2C 01"},
    {"SetPrintHeatPara 80 800 20", [](auto h) { return Pos_SetPrintHeatPara(h, 80, 800, 20); },
     "1B 37 09 50 02"},
    {"SetPrintHeatPara 0 dots", [](auto h) { return Pos_SetPrintHeatPara(h, 0, 0, 0); },
     "1B 37 FF 00 00"},
    {"SetPrintHeatPara 2550 us", [](auto h) { return Pos_SetPrintHeatPara(h, 8, 2550, 9); },
     "1B 37 00 FF 00"},
    {"EnableBlackMarkMode", [](auto h) { return Pos_EnableBlackMarkMode(h); },
     "1F 1B 1F 80 04 05 06 44"},
    {"DisableBlackMarkMode", [](auto h) { return Pos_DisableBlackMarkMode(h); },
     "1F 1B 1F 80 04 05 06 66"},
    {"SetBlackMarkFindLength 500", [](auto h) { return Pos_SetBlackMarkFindLength(h, 500); },
     "1F 1B 1F 81 04 05 06 F4 01"},
    {"FindBlackMark", [](auto h) { return Pos_FindBlackMark(h); }, "1D 0C"},
    {"BlackMark print position -80",
     [](auto h) { return Pos_SetBlackMarkPaperPrintPosition(h, -80); },
     "1D 28 46 04 00 01 01 50 00"},
    {"BlackMark print position 80",
     [](auto h) { return Pos_SetBlackMarkPaperPrintPosition(h, 80); },
     "1D 28 46 04 00 01 00 50 00"},
    {"BlackMark print position 0", [](auto h) { return Pos_SetBlackMarkPaperPrintPosition(h, 0); },
     "1D 28 46 04 00 01 00 00 00"},
    {"BlackMark cut position -300",
     [](auto h) { return Pos_SetBlackMarkPaperCutPosition(h, -300); },
     "1D 28 46 04 00 02 01 2C 01"},
    {"BlackMark cut position 300", [](auto h) { return Pos_SetBlackMarkPaperCutPosition(h, 300); },
     "1D 28 46 04 00 02 00 2C 01"},
    {"PrintHorizontalLine twice", [](auto h) { return Pos_PrintHorizontalLine(h, 10, 300, 2); },
     "1D 27 01 0A 00 2C 01 1D 27 01 0A 00 2C 01"},
    {"PrintHorizontalLineSegments 3",
     [](auto h) { return Pos_PrintHorizontalLineSegments(h, 3, kStarts, kEnds); },
     "1D 27 03 00 00 32 00 64 00 C8 00 2C 01 34 12"},
    {"PrintHorizontalLineSegments 0",
     [](auto h) { return Pos_PrintHorizontalLineSegments(h, 0, nullptr, nullptr); }, "1D 27 00"},
    {"PrintHorizontalLineSegments 257 reads one",
     [](auto h) { return Pos_PrintHorizontalLineSegments(h, 257, kStarts, kEnds); },
     "1D 27 01 00 00 32 00"},
    {"PrintNVImage 2", [](auto h) { return Pos_PrintNVImage(h, 2); }, "1C 70 02 00"},
    {"PrintText", [](auto h) { return Pos_PrintText(h, "Total\t9.90\r\n"); },
     "54 6F 74 61 6C 09 39 2E 39 30 0D 0A"},
    {"PrintTextInUTF8", [](auto h) { return Pos_PrintTextInUTF8(h, u"\u00a523.50\r\n"); },
     "C2 A5 32 33 2E 35 30 0D 0A"},
    {"PrintTextInUTF8 outside the BMP",
     [](auto h) { return Pos_PrintTextInUTF8(h, u"\U0001F600"); }, "F0 9F 98 80"},
    {"PrintTextInGBK", [](auto h) { return Pos_PrintTextInGBK(h, u"\u6253\u5370\u6d4b\u8bd5 A"); },
     "B4 F2 D3 A1 B2 E2 CA D4 20 41"},
};

class PosCommands : public HandleFixture {};

TEST_F(PosCommands, EachCommandWritesItsBytes) {
    for (const CommandCase& c : kCommands) {
        // Drops what the previous command wrote, so that Written() holds this entry's bytes alone.
        Clear();
        EXPECT_EQ(c.call(handle), 1) << c.name;
        EXPECT_EQ(Written(), c.bytes) << c.name;
    }
}

TEST_F(PosCommands, EveryCommandFailsOnABadHandle) {
    // Closed before the loop, so each entry meets a pointer that once was a valid handle, besides
    // null.
    KVPrinterHandle* closed = Port_OpenMemory(64);
    Port_Close(closed);
    for (const CommandCase& c : kCommands) {
        EXPECT_EQ(c.call(nullptr), 0) << c.name;
        EXPECT_EQ(c.call(closed), 0) << c.name;
    }
}

TEST_F(PosCommands, ClosedPortGetsNoWriteAttempt) {
    UseScriptedPort();
    // The handle itself is still valid here; only its port says it is not open. Zero write calls
    // over the whole table shows that each command asks the port before it writes.
    scripted.opened = false;
    for (const CommandCase& c : kCommands) EXPECT_EQ(c.call(handle), 0) << c.name;
    EXPECT_EQ(scripted.writeCalls, 0);
}

// Differs from the table's segment entry with count 0, which succeeds and sends 1D 27 00 even with
// null arrays. Here a count of 0 or less fails for the repeated line, and null arrays fail once
// the count is positive.
TEST_F(PosCommands, HorizontalLineWithoutCountWritesNothing) {
    EXPECT_EQ(Pos_PrintHorizontalLine(handle, 0, 100, 0), 0);
    EXPECT_EQ(Pos_PrintHorizontalLine(handle, 0, 100, -3), 0);
    EXPECT_EQ(Pos_PrintHorizontalLineSegments(handle, 2, nullptr, nullptr), 0);
    EXPECT_EQ(Written(), "");
}

TEST_F(PosCommands, ShortWriteFailsAfterReportingWhatWentOut) {
    UseScriptedPort();
    CallbackLog log;
    scripted.SetWriteCallback(CallbackLog::Record, &log);
    // Feeding 3 lines is the three bytes 1B 64 03. The port takes 2 of them, so the callback gets
    // 1B 64, the command returns 0, and the single write call shows that the last byte is not
    // tried again.
    scripted.QueueWriteResult(2);
    EXPECT_EQ(Pos_FeedLine(handle, 3), 0);
    EXPECT_EQ(Hex(log.bytes), "1B 64");
    EXPECT_EQ(scripted.writeCalls, 1);

    // A failed write sends no bytes, so the callback count stays at 1 while the attempts rise to
    // 2.
    scripted.QueueWriteResult(-1);
    EXPECT_EQ(Pos_FeedLine(handle, 3), 0);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(scripted.writeCalls, 2);
}

// Underline is sent as two commands of three bytes each, 1B 2D n and then 1C 2D n, in separate
// writes. The order of the queued results therefore decides which of the two fails.
TEST_F(PosCommands, UnderlineResultIsTheSecondWrite) {
    UseScriptedPort();
    scripted.QueueWriteResult(3);
    scripted.QueueWriteResult(-1);
    EXPECT_EQ(Pos_SetTextUnderline(handle, 1), 0);
    EXPECT_EQ(Hex(scripted.written), "1B 2D 01");

    // With the first write failing, the second is still made and its success alone gives 1. Four
    // write calls in all, two for each call, confirm that neither failure stops the pair early.
    scripted.QueueWriteResult(-1);
    scripted.QueueWriteResult(3);
    EXPECT_EQ(Pos_SetTextUnderline(handle, 1), 1);
    EXPECT_EQ(scripted.writeCalls, 4);
}

// The text settings the setters below remember, in their order.
std::string TextSettings(const KVPrintSettings& s) {
    // Joining the six values lets one comparison cover them all, and a mismatch prints the full
    // set.
    return std::to_string(s.textWidthMultiple) + " " + std::to_string(s.textHeightMultiple) + " " +
           std::to_string(s.lineHeight) + " " + std::to_string(s.asciiCharRightSpacing) + " " +
           std::to_string(s.kanjiCharLeftSpacing) + " " + std::to_string(s.kanjiCharRightSpacing);
}

TEST_F(PosCommands, SettersRememberOnlyCompleteWrites) {
    // A copy taken before any setter runs, so the next checks pin some of the values that a new
    // handle starts with.
    const KVPrintSettings settings = HandleObject(handle).Settings();
    EXPECT_EQ(settings.lineHeight, 32);
    EXPECT_EQ(settings.asciiCharWidth, 12);
    EXPECT_EQ(settings.kanjiCharHeight, 24);
    EXPECT_EQ(settings.barcodeHeight, 60);

    // Run on the fixture's normal port, where the writes complete, to give the settings values
    // other than their starting ones. The failed setters further down must leave exactly these in
    // place.
    ASSERT_EQ(Pos_SetTextScale(handle, 1, 2), 1);
    ASSERT_EQ(Pos_SetTextLineHeight(handle, 40), 1);
    ASSERT_EQ(Pos_SetAsciiTextCharRightSpacing(handle, 2), 1);
    ASSERT_EQ(Pos_SetKanjiTextCharSpacing(handle, 3, 4), 1);
    EXPECT_EQ(TextSettings(HandleObject(handle).Settings()), "1 2 40 2 3 4");

    UseScriptedPort();
    // One short result for each of the four setters below. Each command is 3 or 4 bytes long, so
    // one byte written counts as failure and the new value must not be stored.
    for (int i = 0; i < 4; ++i) scripted.QueueWriteResult(1);
    EXPECT_EQ(Pos_SetTextScale(handle, 3, 3), 0);
    EXPECT_EQ(Pos_SetTextLineHeight(handle, 50), 0);
    EXPECT_EQ(Pos_SetAsciiTextCharRightSpacing(handle, 9), 0);
    EXPECT_EQ(Pos_SetKanjiTextCharSpacing(handle, 9, 9), 0);
    EXPECT_EQ(TextSettings(HandleObject(handle).Settings()), "1 2 40 2 3 4");

    // The printer sees only three bits of each multiple, and so does the layout.
    EXPECT_EQ(Pos_SetTextScale(handle, 8, 9), 1);
    // The low three bits of 8 are 0 and those of 9 are 1. The queued short results are used up by
    // now, so this write completed and its values are remembered.
    EXPECT_EQ(HandleObject(handle).Settings().textWidthMultiple, 0);
    EXPECT_EQ(HandleObject(handle).Settings().textHeightMultiple, 1);
}

TEST_F(PosCommands, TextThatCannotBeConvertedWritesNothing) {
    UseScriptedPort();
    // A failed conversion reports itself on standard output, so that is captured to compare the
    // messages below.
    testing::internal::CaptureStdout();
    // The first three characters could be converted, but the last has no GBK code. No write at all
    // shows that the whole text is converted before sending starts.
    EXPECT_EQ(Pos_PrintTextInGBK(handle, u"ok \U0001F600"), 0);
    // A low surrogate with no high one before it is not valid UTF-16. It is spelled out as a
    // number, with its own closing zero, because a character escape in a literal may not name a
    // surrogate.
    const char16_t unpaired[] = {u'a', 0xDC00, 0};
    EXPECT_EQ(Pos_PrintTextInUTF8(handle, unpaired), 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(scripted.writeCalls, 0);
    // 84 is the Linux number for an illegal byte sequence, so this expected text holds on that
    // platform.
    EXPECT_EQ(output,
              "iconv failed to convert str from UTF-16LE to GBK. errno 84\r\n"
              "iconv failed to convert str from UTF-16LE to UTF-8. errno 84\r\n");
}

TEST_F(PosCommands, UnknownHandleConvertsNothing) {
    KVPrinterHandle* closed = Port_OpenMemory(64);
    Port_Close(closed);
    testing::internal::CaptureStdout();
    // The text is one that GBK cannot hold, so trying to convert it would print a message. Empty
    // output proves that the handle is checked first.
    EXPECT_EQ(Pos_PrintTextInGBK(closed, u"\U0001F600"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PosCommands, EmptyTextIsAZeroLengthWriteWithoutCallback) {
    UseScriptedPort();
    CallbackLog log;
    scripted.SetWriteCallback(CallbackLog::Record, &log);
    // Empty text still reaches the port as a write of zero bytes and counts as success, but the
    // callback stays silent because nothing went out. Null text, further down, is a failure
    // instead.
    EXPECT_EQ(Pos_PrintText(handle, ""), 1);
    EXPECT_EQ(Pos_PrintTextInUTF8(handle, u""), 1);
    EXPECT_EQ(scripted.writeCalls, 2);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(Pos_PrintText(handle, nullptr), 0);
    EXPECT_EQ(Pos_PrintTextInGBK(handle, nullptr), 0);
}

}  // namespace
