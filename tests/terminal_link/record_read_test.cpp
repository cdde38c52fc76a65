/*
 * Runs readRecords and readLongRecords against a FakeTerminal, which is scripted with answer()
 * before the call and inspected afterwards through line(), callTrace(), readsAsked() and events().
 * A successful exchange sends the address and command frame, reads the acknowledge, the count and
 * the block with its check bytes, decodes the records, appends text lines if a path was given and,
 * for some commands, confirms with 0x59. The order matters: a confirmation sent before the checks
 * and the file had succeeded would tell the terminal that a failed read went well.
 */
#include "terminal_link/records.h"
#include "tests/terminal_link/support/fake_terminal.h"
#include "tests/terminal_link/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testfile_terminal_link_record_read_test {

using namespace tarnix;
using namespace tarnix::testing;

namespace {

// Later in the year than 03-05, so the sample punches resolve to 2008 and not to 2007.
const LocalDate kJune2008{2008, 6, 1};

// Card 5678, 03-05 07:58:09, no flags.
const Bytes kPunch5678 = bytes({0x78, 0x56, 0x00, 0x00, 0x89, 0x7E, 0xCA, 0x00});

// The time word of a punch, bits as the terminal packs them.
Bytes punch(Bytes card, int month, int day, int hour, int minute, int second, std::uint32_t flagBits = 0)
{
    // Seconds take bits 0 to 5, minutes 6 to 11, hours 12 to 16, the day 17 to 21, the month 22 to
    // 25 and the flags 26 to 31. For 03-05 07:58:09 the parts 0x9, 0xE80, 0x7000, 0xA0000 and
    // 0xC00000 combine to 0x00CA7E89.
    const std::uint32_t word = std::uint32_t(second) | std::uint32_t(minute) << 6 | std::uint32_t(hour) << 12 |
                               std::uint32_t(day) << 17 | std::uint32_t(month) << 22 | flagBits << 26;
    // Low byte first: 0x00CA7E89 follows the card as 89 7E CA 00, the same tail as in kPunch5678.
    for (int i = 0; i < 4; ++i)
        card.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    return card;
}

Bytes join(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// GoogleTest builds a new fixture for each test, so the terminal, the folder and the zeroed
// records carry nothing over. gather is initialised from folder, so folder has to stay declared
// above it.
struct ReadRecordFixture : ::testing::Test {
    FakeTerminal terminal;
    ScratchFolder folder;
    std::string gather = folder.file("Gather.Txt");
    AttRec records[124]{};

    // Uses terminal address 5. A null path asks for the records alone, without a text file.
    int read(std::uint8_t command, const char* path, CardCoding coding = CardCoding::Bcd, LocalDate today = kJune2008)
    {
        return readRecords(terminal, coding, {5, command, path, today}, records);
    }
    // The confirmation has to be the last byte on the line and under space parity. The empty check
    // comes first because back() on an empty vector is undefined.
    bool confirmed() const
    {
        const auto& line = terminal.line();
        return !line.empty() && line.back() == space(0x59);
    }
};

} // namespace

// The frame is 3A FA, a length of 1, the command, then SUM and XOR. Both check bytes cover the
// command alone, hence 90 three times. A count of zero still leads to a third read, for the two
// check bytes of the empty block.
TEST_F(ReadRecordFixture, RequestGoesOutAsAddressUnderMarkThenFrameUnderSpace)
{
    terminal.answer(readAnswer(0x90, 0, {}));
    ASSERT_EQ(read(0x90, nullptr), 0);

    std::vector<LineByte> expected{mark(0x05)};
    for (auto b : bytes({0x3A, 0xFA, 0x01, 0x90, 0x90, 0x90, 0x59}))
        expected.push_back(space(b));
    EXPECT_EQ(terminal.line(), expected);
    // Purge first, 2 ms after the address, one write per frame byte, RTS before the acknowledge is read.
    EXPECT_EQ(terminal.callTrace(), "purge mark W pause space W W W W W W rts R R R W");
    EXPECT_EQ(terminal.pauses(), std::vector<int>{2});
}

TEST_F(ReadRecordFixture, OneRecordDecodesAndAppendsItsLine)
{
    terminal.answer(readAnswer(0x90, 1, kPunch5678));
    // Pins the helper's own output. A1 is the command 0x90 plus 0x11 and 01 is the count. The
    // check bytes cover just the eight record bytes, which add up to 0x29F, kept as 9F, and XOR to
    // 13.
    ASSERT_EQ(readAnswer(0x90, 1, kPunch5678), bytes({0xA1, 0x01, 0x78, 0x56, 0x00, 0x00, 0x89, 0x7E, 0xCA, 0x00, 0x9F, 0x13}));

    ASSERT_EQ(read(0x90, gather.c_str()), 1);

    const AttRec& r = records[0];
    EXPECT_EQ(r.card, 5678);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.day, 5);
    EXPECT_EQ(r.hour, 7);
    EXPECT_EQ(r.minute, 58);
    EXPECT_EQ(r.second, 9);
    EXPECT_EQ(r.year, 2008);
    EXPECT_EQ(r.flag1 + r.flag2 + r.flag3 + r.flag4 + r.flag5 + r.flag6, 0);
    EXPECT_EQ(readText(gather), "000005678,2008,03,05,07,58,09,0,0,0,0,0,0\n");
    // Block and its check bytes are read in one piece.
    EXPECT_EQ(terminal.readsAsked(), (std::vector<std::size_t>{1, 1, 10}));
    EXPECT_TRUE(confirmed());
}

// Bit 7 of the last card byte is not part of the number in either coding: BCD 78 56 34 81 reads as
// 01345678, and binary 2E 16 00 80 as 0x162E, which is 5678. The text line pads cards to nine
// digits, but the ten digits of 0x7FFFFFFF are written in full.
TEST_F(ReadRecordFixture, FlagsCardHighBitAndBinaryCards)
{
    struct Case {
        const char* what;
        CardCoding coding;
        Bytes card;
        std::uint32_t flagBits;
        const char* line;
    };
    const Case cases[] = {
        {"bit 7 of byte 3 is not a digit", CardCoding::Bcd, bytes({0x78, 0x56, 0x34, 0x81}), 0,
         "001345678,2008,03,05,07,58,09,0,0,0,0,0,0\n"},
        {"flag 1 is bit 31, flag 6 bit 26", CardCoding::Bcd, bytes({0x01, 0, 0, 0}), 0b100001,
         "000000001,2008,03,05,07,58,09,1,0,0,0,0,1\n"},
        {"binary card", CardCoding::Binary, bytes({0x2E, 0x16, 0x00, 0x80}), 0b010000,
         "000005678,2008,03,05,07,58,09,0,1,0,0,0,0\n"},
        {"ten-digit binary card", CardCoding::Binary, bytes({0xFF, 0xFF, 0xFF, 0x7F}), 0,
         "2147483647,2008,03,05,07,58,09,0,0,0,0,0,0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTerminal fresh;
        fresh.answer(readAnswer(0x90, 1, punch(c.card, 3, 5, 7, 58, 9, c.flagBits)));
        // Lines are appended, so each case needs its own file; a shared one would also hold the
        // lines of earlier cases.
        const std::string path = folder.file(std::string(c.what) + ".txt");
        ASSERT_EQ(readRecords(fresh, c.coding, {5, 0x90, path.c_str(), kJune2008}, records), 1);
        EXPECT_EQ(readText(path), c.line);
    }
}

// A punch carries month and day but no year. A date after today's month and day belongs to the
// previous year, and today itself to the current one: with today at 2009-01-02, 01-02 gives 2009
// and 01-03 gives 2008.
TEST_F(ReadRecordFixture, YearIsLastYearForDatesAfterToday)
{
    struct Case {
        int month, day;
        LocalDate today;
        int year;
    };
    // The last case guards against comparing days alone: 02-01 has a smaller day than 01-31 but is
    // still the later date.
    const Case cases[] = {
        {12, 31, {2009, 1, 2}, 2008},
        {1, 2, {2009, 1, 2}, 2009},
        {1, 3, {2009, 1, 2}, 2008},
        {1, 1, {2009, 1, 2}, 2009},
        {2, 1, {2009, 1, 31}, 2008},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.month << "-" << c.day);
        FakeTerminal fresh;
        fresh.answer(readAnswer(0x90, 1, punch(bytes({1, 0, 0, 0}), c.month, c.day, 8, 0, 0)));
        ASSERT_EQ(readRecords(fresh, CardCoding::Bcd, {1, 0x90, nullptr, c.today}, records), 1);
        EXPECT_EQ(records[0].year, c.year);
    }
}

// A count of zero is a success: the result is 0 and the read is confirmed, but the file is not
// even created.
TEST_F(ReadRecordFixture, EmptyReplyWritesNoFile)
{
    terminal.answer(readAnswer(0x90, 0, {}));
    EXPECT_EQ(read(0x90, gather.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(gather));
    EXPECT_TRUE(confirmed());
}

// 125 records would need 125 * 8 + 2 = 1002 bytes. The refusal has to follow directly on the count
// byte, so just the two one-byte reads are seen.
TEST_F(ReadRecordFixture, CountAbove124FailsWithoutReadingTheBlock)
{
    terminal.answer(bytes({0xA1, 125}));
    EXPECT_EQ(read(0x90, gather.c_str()), -1);
    EXPECT_EQ(terminal.readsAsked(), (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(confirmed());
    EXPECT_FALSE(std::filesystem::exists(gather));
}

TEST_F(ReadRecordFixture, ProtocolFailuresReturnMinusOneAndWriteNothing)
{
    Bytes badSum = readAnswer(0x90, 1, kPunch5678);
    // Index 10 is SUM and index 11 is XOR, after the acknowledge, the count and eight record
    // bytes. Spoiling one at a time shows that both are compared.
    badSum[10] ^= 1;
    Bytes badXor = readAnswer(0x90, 1, kPunch5678);
    badXor[11] ^= 1;
    Bytes shortBlock = readAnswer(0x90, 1, kPunch5678);
    shortBlock.pop_back();
    Bytes wrongAck = readAnswer(0x90, 1, kPunch5678);
    wrongAck[0] = 0xA0;
    struct Case {
        const char* what;
        std::vector<Bytes> answers;
    };
    const Case cases[] = {
        {"silence until the time-out", {}},
        {"wrong acknowledge", {wrongAck}},
        {"no count byte", {bytes({0xA1})}},
        {"bad SUM", {badSum}},
        {"bad XOR", {badXor}},
        {"block cut short", {shortBlock}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTerminal fresh;
        for (const auto& a : c.answers)
            fresh.answer(a);
        // The cases can share a path because none of them may create the file.
        const std::string path = folder.file("g.txt");
        const int result = readRecords(fresh, CardCoding::Bcd, {5, 0x90, path.c_str(), kJune2008}, records);
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(std::filesystem::exists(path));
        // back() is valid even for the silent case, since the request goes out before the first
        // read.
        EXPECT_NE(fresh.line().back(), space(0x59));
    }
}

// With no answer the call gives up after the one-byte read of the acknowledge. That read runs
// under the default time-outs, so readRecords sets none of its own.
TEST_F(ReadRecordFixture, ReadsTimeOutThroughThePortTimeouts)
{
    const int result = read(0x90, nullptr);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(terminal.readsAsked(), std::vector<std::size_t>{1});
    EXPECT_EQ(terminal.events().back().timeouts, Timeouts{});
}

// 0x8B and 0x94 lie next to accepted commands and 0x91 is a gap between them. The command is
// checked before the port is touched, so not even a purge is recorded.
TEST_F(ReadRecordFixture, UnknownCommandSendsNothing)
{
    for (int command : {0x00, 0x8B, 0x91, 0x94, 0xFF}) {
        FakeTerminal fresh;
        EXPECT_EQ(readRecords(fresh, CardCoding::Bcd, {5, std::uint8_t(command), nullptr, kJune2008}, records), -1);
        EXPECT_TRUE(fresh.events().empty());
    }
}

// For 0x90 the count byte gives records, for these commands it gives bytes: 17 / 8 is 2 records.
TEST_F(ReadRecordFixture, OtherCommandsCountBytesAndOnly8CIsConfirmed)
{
    // 17 bytes: two records and one byte left over, which still counts in the check bytes.
    const Bytes block = join(join(kPunch5678, punch(bytes({0x34, 0x12, 0, 0}), 3, 5, 7, 58, 9)), bytes({0xEE}));
    for (int command : {0x8C, 0x8D, 0x8E, 0x8F, 0x92, 0x93}) {
        SCOPED_TRACE(command);
        FakeTerminal fresh;
        fresh.answer(readAnswer(std::uint8_t(command), 17, block));
        EXPECT_EQ(readRecords(fresh, CardCoding::Bcd, {5, std::uint8_t(command), nullptr, kJune2008}, records), 2);
        EXPECT_EQ(records[1].card, 1234);
        // Without the confirmation, the last byte sent is the frame's XOR, which here equals the
        // command.
        EXPECT_EQ(fresh.line().back() == space(0x59), command == 0x8C);
    }
}

// The result -3 sets a file error apart from the -1 of a failed exchange. The block was checked
// and decoded before the file was opened, so the array is filled although the result is negative.
TEST_F(ReadRecordFixture, FileThatCannotBeOpenedLeavesTerminalUnconfirmed)
{
    terminal.answer(readAnswer(0x90, 1, kPunch5678));
    const std::string path = folder.file("missing-folder/Gather.Txt");
    EXPECT_EQ(read(0x90, path.c_str()), -3);
    EXPECT_EQ(records[0].card, 5678);
    EXPECT_FALSE(confirmed());
}

TEST_F(ReadRecordFixture, SuccessiveReadsAppend)
{
    {
        // The inner scope closes the stream, so its text is in the file before the first read
        // appends to it.
        std::ofstream existing(gather);
        existing << "kept\n";
    }
    terminal.answer(readAnswer(0x90, 1, kPunch5678));
    ASSERT_EQ(read(0x90, gather.c_str()), 1);
    terminal.answer(readAnswer(0x90, 1, kPunch5678));
    ASSERT_EQ(read(0x90, gather.c_str()), 1);
    EXPECT_EQ(readText(gather), "kept\n"
                                "000005678,2008,03,05,07,58,09,0,0,0,0,0,0\n"
                                "000005678,2008,03,05,07,58,09,0,0,0,0,0,0\n");
}

// Without the purge, the 0x00 would be taken for the acknowledge and the read would fail.
TEST_F(ReadRecordFixture, StaleInputIsPurgedBeforeTheRequest)
{
    terminal.arrive(bytes({0x00, 0xA1, 0x05}));
    terminal.answer(readAnswer(0x90, 1, kPunch5678));
    EXPECT_EQ(read(0x90, nullptr), 1);
    EXPECT_EQ(records[0].card, 5678);
}

// The count is also held against the length of the caller's array. Two records fit the receive
// buffer, but storing the second would run past the end of this one.
TEST_F(ReadRecordFixture, ReplyLargerThanTheCallersArrayIsRefused)
{
    terminal.answer(readAnswer(0x90, 2, join(kPunch5678, kPunch5678)));
    AttRec two[1]{};
    EXPECT_EQ(readRecords(terminal, CardCoding::Bcd, {5, 0x90, nullptr, kJune2008}, two), -1);
    EXPECT_EQ(terminal.readsAsked(), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(two[0].card, 0);
}

// A long record is 16 bytes: six BCD card bytes, low byte first, then second, minute, hour, day
// and month in BCD, then five values. The text line stops at the fourth value, so the fifth is
// checked in the struct. Twelve digits exceed 32 bits, but a double holds them exactly.
TEST(LongRecordRead, DecodesBcdRecordsAndWritesFourValues)
{
    FakeTerminal terminal;
    ScratchFolder folder;
    const std::string path = folder.file("Gather.Txt");
    // Card 123456789012, 07:58:09 on 03-05, values 1 to 5.
    const Bytes wire = bytes({0x12, 0x90, 0x78, 0x56, 0x34, 0x12, 0x09, 0x58, 0x07, 0x05, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05});
    terminal.answer(readAnswer(0x90, 1, wire));
    LAttRec records[15]{};
    ASSERT_EQ(readLongRecords(terminal, {3, 0x90, path.c_str(), kJune2008}, records), 1);
    EXPECT_DOUBLE_EQ(records[0].card, 123456789012.0);
    EXPECT_EQ(records[0].value5, 5);
    EXPECT_EQ(records[0].year, 2008);
    EXPECT_EQ(readText(path), "123456789012,2008,03,05,07,58,09,1,2,3,4\n");
    EXPECT_EQ(terminal.line().back(), space(0x59));
}

TEST(LongRecordRead, CountBytesForOtherCommands)
{
    FakeTerminal terminal;
    Bytes block(33, 0x11); // two 16-byte records and a spare byte
    terminal.answer(readAnswer(0x8D, 33, block));
    LAttRec records[15]{};
    // 33 / 16 gives 2 records, and six BCD bytes of 0x11 read as twelve ones.
    EXPECT_EQ(readLongRecords(terminal, {3, 0x8D, nullptr, kJune2008}, records), 2);
    EXPECT_DOUBLE_EQ(records[1].card, 111111111111.0);
}

// Both sizes reach their limit at the same count. Short records need 124 * 8 + 2 = 994 of 1000
// bytes, long ones 124 * 16 + 2 = 1986 of 2000; one more record makes that 1002 and 2002.
TEST(RecordReadBuffer, EachRecordSizeHasItsOwnReceiveBuffer)
{
    // Arrays larger than the exports pass: only the receive buffer (1000 bytes
    // for 8-byte records, 2000 for 16-byte ones, each with two check bytes)
    // limits the block then.
    struct Case {
        const char* what;
        bool longRecords;
        int count;
        int result;
    };
    const Case cases[] = {
        {"124 short records fit", false, 124, 124},
        {"125 short records do not", false, 125, -1},
        {"124 long records fit", true, 124, 124},
        {"125 long records do not", true, 125, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t wireSize = c.longRecords ? 16 : 8;
        const Bytes block(static_cast<std::size_t>(c.count) * wireSize, 0x01);
        FakeTerminal terminal;
        terminal.answer(readAnswer(0x90, static_cast<std::uint8_t>(c.count), block));
        const RecordRequest request{5, 0x90, nullptr, kJune2008};
        std::vector<AttRec> shortRecords(200);
        std::vector<LAttRec> longRecords(200);
        const int result = c.longRecords ? readLongRecords(terminal, request, longRecords)
                                         : readRecords(terminal, CardCoding::Bcd, request, shortRecords);
        EXPECT_EQ(result, c.result);
        if (c.result < 0) {
            // Refused before the block is read, and not confirmed.
            EXPECT_EQ(terminal.readsAsked(), (std::vector<std::size_t>{1, 1}));
            EXPECT_NE(terminal.line().back(), space(0x59));
        } else {
            EXPECT_EQ(terminal.line().back(), space(0x59));
        }
    }
}

}  // namespace testfile_terminal_link_record_read_test
