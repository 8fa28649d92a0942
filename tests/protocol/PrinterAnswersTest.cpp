// What printers send back, in words, and the condition a status row shows.
#include <gtest/gtest.h>

#include <array>

#include "PrinterAnswers.h"

namespace {

// One row serves both tables below. `which` has to travel with the byte, because the same byte
// means different things under another number: 0x12 is an open drawer for status 1 and present
// paper for status 4.
struct StatusCase {
    int which;
    uint8_t byte;
    const char* words;
};

TEST(PrinterAnswers, RealTimeStatusBytesInWords) {
    // Each valid byte is 0x12 plus flags. For status 1, 0x04 is drawer closed, 0x08 off line and
    // 0x40 the feed button, so 0x56 = 0x12 + 0x04 + 0x40. In status 4 paper out wins over near
    // end: 0x7E carries both and reads like 0x72. 0x00 lacks the fixed bits and 0x93 adds bits 0
    // and 7, so both are refused, while 5 is refused for its number.
    const StatusCase cases[] = {
        {1, 0x16, "on line, drawer closed"},
        {1, 0x1E, "off line, drawer closed"},
        {1, 0x12, "on line, drawer open"},
        {1, 0x56, "on line, drawer closed, feed button pressed"},
        {2, 0x12, "no off-line cause"},
        {2, 0x36, "cover open, stopped: paper out"},
        {2, 0x52, "error"},
        {3, 0x12, "no error"},
        {3, 0x3A, "cutter error, unrecoverable error"},
        {4, 0x12, "paper present"},
        {4, 0x1E, "paper near end"},
        {4, 0x7E, "paper out"},
        {4, 0x72, "paper out"},
        {1, 0x00, "not a status byte: 00"},
        {4, 0x93, "not a status byte: 93"},
        {5, 0x12, "not a status this system knows: 12"},
    };
    for (const StatusCase& c : cases) {
        // The cast makes a failure print the byte as a number; gtest would otherwise stream it as
        // a character.
        EXPECT_EQ(DescribeRealTimeStatus(c.which, c.byte), c.words)
            << "status " << c.which << " byte " << int(c.byte);
    }
}

TEST(PrinterAnswers, PaperSensorAnswersInWords) {
    // These answers have no fixed bits set, so 0x00 is valid here. 0x0F includes the near-end bits
    // 0x03, yet only the graver "paper out" is named.
    const StatusCase cases[] = {
        {1, 0x00, "paper present"}, {1, 0x03, "paper near end"},
        {1, 0x0F, "paper out"},     {2, 0x01, "drawer closed"},
        {2, 0x00, "drawer open"},   {1, 0x90, "not a paper sensor status: 90"},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(DescribePaperSensorStatus(c.which, c.byte), c.words) << int(c.byte);
    }
}

TEST(PrinterAnswers, AutomaticStatusBlocksAreToldFromOtherAnswers) {
    // The first byte is 0x10 plus flags: 0x04 drawer closed, 0x08 off line, 0x20 cover open, so
    // 0x3C sets all three. The cutter error sits in the second byte and the paper state in the
    // third.
    const uint8_t allWell[] = {0x14, 0x00, 0x00, 0x00};
    const uint8_t paperOut[] = {0x1C, 0x00, 0x0C, 0x00};
    const uint8_t coverOpenCutterError[] = {0x3C, 0x08, 0x00, 0x00};
    EXPECT_TRUE(IsAutomaticStatusBlock(allWell));
    EXPECT_EQ(DescribeAutomaticStatus(allWell),
              "on line, cover closed, drawer closed, paper present, no error");
    EXPECT_EQ(DescribeAutomaticStatus(paperOut),
              "off line, cover closed, drawer closed, paper out, no error");
    EXPECT_EQ(DescribeAutomaticStatus(coverOpenCutterError),
              "off line, cover open, drawer closed, paper present, cutter error");

    // A real-time status byte has bit 1 set; a GS r answer lacks bit 4; later bytes keep 4 and 7
    // clear.
    const uint8_t statusBytes[] = {0x16, 0x12, 0x12, 0x12};
    const uint8_t sensorBytes[] = {0x00, 0x00, 0x00, 0x00};
    const uint8_t highBit[] = {0x14, 0x80, 0x00, 0x00};
    EXPECT_FALSE(IsAutomaticStatusBlock(statusBytes));
    EXPECT_FALSE(IsAutomaticStatusBlock(sensorBytes));
    EXPECT_FALSE(IsAutomaticStatusBlock(highBit));
    EXPECT_EQ(DescribeAutomaticStatus(highBit), "not an automatic status block: 14 80 00 00");
}

TEST(PrinterAnswers, PrintResultAndIdentityAnswers) {
    // The job number is four bytes, lowest first, after the result byte: D2 04 00 00 is 0x04D2 =
    // 1234. The second array puts 01 at both ends, 0x01000001 = 16777217, so a dropped or swapped
    // byte would show.
    const uint8_t printed[] = {0x37, 0x22, 0xD2, 0x04, 0x00, 0x00, 0x00};
    const uint8_t failed[] = {0x37, 0x33, 0x01, 0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(DescribePrintResult(printed, sizeof printed), "printed, job 1234");
    EXPECT_EQ(DescribePrintResult(failed, sizeof failed), "not printed, job 16777217");
    EXPECT_EQ(DescribePrintResult(printed, 3), "not a print result: 37 22 D2");

    const uint8_t type = 0x03;
    const uint8_t model = 0x20;
    // The leading underscore and the closing NUL frame the name and are left out of the words.
    // `sizeof` counts the NUL; cut to three bytes, the answer has no end and is dumped in hex
    // instead.
    const char maker[] = "_Corvanta";  // with its NUL
    EXPECT_EQ(DescribeIdentity(2, &type, 1), "type 03: double-byte characters, cutter");
    EXPECT_EQ(DescribeIdentity(1, &model, 1), "model 20");
    EXPECT_EQ(DescribeIdentity('B', reinterpret_cast<const uint8_t*>(maker), sizeof maker),
              "maker \"Corvanta\"");
    EXPECT_EQ(DescribeIdentity('B', reinterpret_cast<const uint8_t*>(maker), 3),
              "not an identity answer: 5F 43 6F");
}

TEST(PrinterAnswers, ConditionsFromStatusAndAutomaticBlocksAgree) {
    // What a printer with its paper run out says both ways: off line, stopped by the paper end.
    const uint8_t status[] = {0x1E, 0x32, 0x12, 0x7E};
    // The four status bytes above answer statuses 1 to 4 in that order. Both forms must give equal
    // conditions, or a status row would change with the way the printer reported.
    const uint8_t block[] = {0x1C, 0x00, 0x0C, 0x00};
    const PrinterCondition fromStatus = ConditionFromRealTimeStatus(status);
    EXPECT_EQ(fromStatus, ConditionFromAutomaticStatus(block));
    EXPECT_EQ(DescribeCondition(fromStatus),
              "Off line · paper out · cover closed · drawer closed · no error");

    const uint8_t allWell[] = {0x16, 0x12, 0x12, 0x12};
    const PrinterCondition well = ConditionFromRealTimeStatus(allWell);
    EXPECT_NE(well, fromStatus);
    EXPECT_EQ(DescribeCondition(well),
              "On line · paper present · cover closed · drawer closed · no error");

    // Each byte brings its own trouble: 0x12 lacks the drawer-closed bit, 0x16 has the cover bit,
    // 0x3A has error bits and 0x1E is near end.
    const uint8_t trouble[] = {0x12, 0x16, 0x3A, 0x1E};
    const PrinterCondition bad = ConditionFromRealTimeStatus(trouble);
    EXPECT_TRUE(bad.drawerOpen);
    EXPECT_TRUE(bad.coverOpen);
    EXPECT_TRUE(bad.error);
    EXPECT_EQ(bad.paper, PaperLevel::NearEnd);
    // A condition nobody has filled in must not read as a healthy printer.
    EXPECT_EQ(DescribeCondition(PrinterCondition{}), "Not known yet");
}

TEST(PrinterAnswers, AStatusQueryResultIsItsFourBytesLowestFirst) {
    // Pos_QueryPrinterStatus packs the printer status in the lowest byte: here off line with
    // the cover open, the roll near its end.
    const int status = 0x1E12161E;
    const std::array<uint8_t, 4> bytes = StatusQueryBytes(status);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x1E, 0x16, 0x12, 0x1E}));
    const PrinterCondition condition = ConditionFromStatusQuery(status);
    EXPECT_EQ(condition, ConditionFromRealTimeStatus(bytes.data()));
    EXPECT_EQ(DescribeCondition(condition),
              "Off line · paper near end · cover open · drawer closed · no error");
}

}  // namespace
