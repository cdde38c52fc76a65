/*
 * Drives attCommand against a FakeTerminal that replays queued answers and records what was put on
 * the line. A test queues the terminal's reply, runs one command, then compares the result code,
 * the recorded traffic and the buffer, which carries data both in and out. The answer has to be
 * queued before the call. The cases cover plain, guarded, paced and verified writes as well as
 * reads whose blocks are converted, and how these differ between the command variants.
 */
#include "terminal_link/commands.h"
#include "terminal_link/wire.h"
#include "tests/terminal_link/support/fake_terminal.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace testfile_terminal_link_att_cmd_test {

using namespace tarnix;
using namespace tarnix::testing;

namespace {

// Attendance records carry month and day but no year, so the expected years depend on this date.
const LocalDate kJune2008{2008, 6, 1};

// A terminal acknowledges with the command plus 0x11: command 0x03 is answered by 0x14.
Bytes ack(std::uint8_t command)
{
    return bytes({command + 0x11});
}

// The frame of a write: 3A FA LEN CMD data SUM XOR.
Bytes writeFrame(std::uint8_t command, const Bytes& data)
{
    Bytes checked{command};
    for (auto b : data)
        checked.push_back(b);
    // The length byte counts the command as well as the data, so three data bytes give 4.
    Bytes out{0x3A, 0xFA, static_cast<std::uint8_t>(data.size() + 1)};
    for (auto b : checked)
        out.push_back(b);
    // Both check bytes cover the command and data only, leaving out 3A FA and the length.
    out.push_back(checkSum8(checked));
    out.push_back(checkXor8(checked));
    return out;
}

// The address goes out as a mark byte and the frame as space bytes, so a comparison also catches a
// byte sent with the wrong marking.
std::vector<LineByte> addressed(std::uint8_t address, const Bytes& frame)
{
    std::vector<LineByte> out{mark(address)};
    for (const auto& b : spaceBytes(frame))
        out.push_back(b);
    return out;
}

// gtest builds a new fixture for each test, so the buffer starts zeroed and the terminal has no
// traffic. Within one test, data keeps its contents from one call to the next.
struct Command : ::testing::Test {
    FakeTerminal terminal;
    std::array<std::uint8_t, 4000> data{};
    std::int16_t length = 0;

    // Loads sent into the front of data and sets length to match. The command then replaces both,
    // which is why returned() must be read after the call.
    int run(CommandVariant variant, std::uint8_t command, const Bytes& sent = {})
    {
        std::copy(sent.begin(), sent.end(), data.begin());
        length = static_cast<std::int16_t>(sent.size());
        // The span is cut to the variant's own buffer size, so size limits apply as they would for
        // a real caller.
        return attCommand(terminal, variant, 9, command, length,
                          std::span<std::uint8_t>(data).first(receiveBufferSize(variant)), kJune2008);
    }
    Bytes returned() const { return Bytes(data.begin(), data.begin() + length); }
};

} // namespace

// Decimal 45 becomes 0x45 in the caller's own buffer, so sending the same buffer again would start
// from converted bytes. Only the single acknowledge byte is read back.
TEST_F(Command, WriteConvertsToBcdInPlaceAndEndsAtTheAcknowledge)
{
    terminal.answer(ack(0x03));
    ASSERT_EQ(run(CommandVariant::Bcd, 0x03, bytes({45, 7, 99})), 1);
    EXPECT_EQ(terminal.line(), addressed(9, writeFrame(0x03, bytes({0x45, 0x07, 0x99}))));
    EXPECT_EQ(returned(), bytes({0x45, 0x07, 0x99}));
    EXPECT_EQ(terminal.readsAsked(), std::vector<std::size_t>{1});
}

// 100 does not fit in two BCD digits. The 12 ahead of it is still 12 rather than 0x12, so a
// refused block is left unconverted.
TEST_F(Command, BcdWriteRefusesBytesAbove99)
{
    EXPECT_EQ(run(CommandVariant::Binary, 0x06, bytes({12, 100})), 0);
    EXPECT_TRUE(terminal.line().empty());
    EXPECT_EQ(data[0], 12);
}

// Byte 24 trades places with a partner that depends on variant and length. Bcd takes the last
// byte, Binary takes byte 25 at both lengths, and Long with 30 bytes takes byte 26. For Bcd with
// 27 bytes, 24 and 26 are exchanged both in the buffer and on the line.
TEST_F(Command, ClockBlockSwapsByte24)
{
    struct Case {
        CommandVariant variant;
        std::size_t length;
        std::size_t partner;
    };
    const Case cases[] = {
        {CommandVariant::Bcd, 26, 25},    {CommandVariant::Bcd, 27, 26},  {CommandVariant::Long, 26, 25},
        {CommandVariant::Long, 30, 26},   {CommandVariant::Binary, 26, 25}, {CommandVariant::Binary, 27, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.variant) << " length " << c.length);
        FakeTerminal fresh;
        fresh.answer(ack(0x04));
        Bytes block(c.length);
        std::iota(block.begin(), block.end(), 0);
        std::array<std::uint8_t, 4000> buffer{};
        std::copy(block.begin(), block.end(), buffer.begin());
        std::int16_t n = static_cast<std::int16_t>(c.length);
        ASSERT_EQ(attCommand(fresh, c.variant, 9, 0x04, n, buffer, kJune2008), 1);
        std::swap(block[24], block[c.partner]);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), block);
        EXPECT_EQ(fresh.line(), addressed(9, writeFrame(0x04, block)));
    }
}

TEST_F(Command, GuardedWritesCheckTheirValuesBeforeSending)
{
    struct Case {
        CommandVariant variant;
        std::uint8_t command;
        Bytes data;
        bool accepted;
    };
    // The data is two 16-bit numbers, low byte first: 60 6D is 0x6D60, or 28000. For 0x05 the low
    // five bits of byte 0 must also be clear; A0 36 is 0x36A0, or 13984, which meets that and
    // stays under the Long limit.
    const Case cases[] = {
        {CommandVariant::Bcd, 0x05, bytes({0x60, 0x6D, 0x00, 0x00}), true},   // 28000, 0
        {CommandVariant::Bcd, 0x05, bytes({0x61, 0x6D, 0x00, 0x00}), false},  // 28001: low bits set too
        {CommandVariant::Bcd, 0x05, bytes({0x00, 0x00, 0x61, 0x6D}), false},  // 0, 28001
        {CommandVariant::Binary, 0x05, bytes({0x40, 0x00, 0x60, 0x6D}), true},
        {CommandVariant::Bcd, 0x05, bytes({0x01, 0x00, 0x00, 0x00}), false},  // low five bits of byte 0
        {CommandVariant::Bcd, 0x05, bytes({0x00, 0x00, 0x00}), false},        // length 3
        {CommandVariant::Long, 0x05, bytes({0xA0, 0x36, 0x00, 0x00}), true},  // 14000
        {CommandVariant::Long, 0x05, bytes({0x00, 0x00, 0xB1, 0x36}), false}, // 14001
        {CommandVariant::Bcd, 0x0F, bytes({0xE0, 0x01, 0xF4, 0x01}), true},   // 480, 500
        {CommandVariant::Long, 0x0F, bytes({0x00, 0x00, 0xF5, 0x01}), false}, // 501
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.command) << " " << int(c.data[0]) << " "
                                          << int(c.data[1]));
        FakeTerminal fresh;
        // The acknowledge is queued for refused cases too, so a 0 there comes from the value check
        // and not from a silent terminal.
        fresh.answer(ack(c.command));
        std::array<std::uint8_t, 4000> buffer{};
        std::copy(c.data.begin(), c.data.end(), buffer.begin());
        std::int16_t n = static_cast<std::int16_t>(c.data.size());
        EXPECT_EQ(attCommand(fresh, c.variant, 9, c.command, n, buffer, kJune2008), c.accepted ? 1 : 0);
        if (c.accepted)
            EXPECT_EQ(fresh.line(), addressed(9, writeFrame(c.command, c.data)));
        else
            EXPECT_TRUE(fresh.line().empty());
    }
}

// Command 0x01 expects 0x12 but receives 0x13, the acknowledge of 0x02. The second terminal has no
// answer queued, and both cases end in 0.
TEST_F(Command, WrongOrMissingAcknowledgeFails)
{
    terminal.answer(ack(0x02));
    EXPECT_EQ(run(CommandVariant::Bcd, 0x01, bytes({1, 2})), 0);
    FakeTerminal silent;
    std::int16_t n = 0;
    EXPECT_EQ(attCommand(silent, CommandVariant::Bcd, 9, 0x8A, n, data, kJune2008), 0);
}

// 255 data bytes plus the command make 256, one more than the length byte can hold. The negative
// length and 4001 are likewise refused before anything is sent.
TEST_F(Command, LengthsThatDoNotFitAreRefused)
{
    for (int n : {-1, 255, 4001}) {
        SCOPED_TRACE(n);
        FakeTerminal fresh;
        fresh.answer(ack(0x01));
        std::int16_t len = static_cast<std::int16_t>(n);
        EXPECT_EQ(attCommand(fresh, CommandVariant::Bcd, 9, 0x01, len, data, kJune2008), 0);
        EXPECT_TRUE(fresh.line().empty());
    }
}

// The block goes out unconverted even for Bcd; its values run up to 200, beyond what two BCD
// digits hold.
TEST_F(Command, LongWriteHasFixedLengthAndPausesEvery16Bytes)
{
    terminal.answer(ack(0x2C));
    Bytes block(200);
    std::iota(block.begin(), block.end(), 1);
    ASSERT_EQ(run(CommandVariant::Bcd, 0x2C, block), 1);

    Bytes frame = writeFrame(0x2C, block);
    // 200 data bytes plus the command are 201, or 0xC9.
    frame[2] = 0xC9;
    EXPECT_EQ(terminal.line(), addressed(9, frame));
    const auto writes = terminal.writes();
    // One write for the address, one for the four header bytes, then 200 data bytes and 2 check
    // bytes singly.
    ASSERT_EQ(writes.size(), 1u + 1u + 202u);
    EXPECT_EQ(writes[1], bytes({0x3A, 0xFA, 0xC9, 0x2C}));
    // 202 paced bytes: a pause after every 16th, after the 2 ms address pause.
    std::vector<int> expected{2};
    // 202 / 16 gives 12 pauses; the last 10 bytes are followed by none.
    expected.insert(expected.end(), 202 / 16, 100);
    EXPECT_EQ(terminal.pauses(), expected);
}

// The two bytes passed in are not sent, and the length changes from 2 to the reply's 3. Sum and
// XOR over a lone command byte both equal that byte.
TEST_F(Command, ReadSendsTheBareRequestWhateverTheLength)
{
    terminal.answer(readAnswer(0x81, 3, bytes({1, 2, 3})));
    ASSERT_EQ(run(CommandVariant::Bcd, 0x81, bytes({0x55, 0x66})), 1);
    EXPECT_EQ(terminal.line(), addressed(9, bytes({0x3A, 0xFA, 0x01, 0x81, 0x81, 0x81})));
    EXPECT_EQ(returned(), bytes({1, 2, 3}));
}

// Success with no data leaves the caller's length at 3, so a result of 1 alone does not prove that
// new bytes arrived.
TEST_F(Command, EmptyReplyKeepsTheLength)
{
    terminal.answer(readAnswer(0x81, 0, {}));
    EXPECT_EQ(run(CommandVariant::Bcd, 0x81, bytes({7, 7, 7})), 1);
    EXPECT_EQ(length, 3);
}

TEST_F(Command, AttendanceReadsConvertToSixteenByteRecords)
{
    // Card 5678 at 03-05 07:58:09 with flag 1 set.
    const Bytes wire = bytes({0x78, 0x56, 0x00, 0x80, 0x89, 0x7E, 0xCA, 0x80});
    struct Case {
        CommandVariant variant;
        Bytes card;
        bool pauses;
    };
    // Bcd turns the card's digit pairs into decimal values, while Binary keeps them as received.
    // The top bit of the fourth card byte is cleared in both.
    const Case cases[] = {
        {CommandVariant::Bcd, bytes({78, 56, 0, 0}), true},
        {CommandVariant::Binary, bytes({0x78, 0x56, 0x00, 0x00}), false},
    };
    for (const auto& c : cases) {
        FakeTerminal fresh;
        Bytes block = wire;
        block.insert(block.end(), wire.begin(), wire.end());
        // The count here is in records: 2 stands for 16 bytes on the wire and 32 in the buffer.
        fresh.answer(readAnswer(0x90, 2, block));
        std::array<std::uint8_t, 4000> buffer{};
        std::int16_t n = 0;
        ASSERT_EQ(attCommand(fresh, c.variant, 9, 0x90, n, std::span(buffer).first(receiveBufferSize(c.variant)),
                             kJune2008),
                  1);
        ASSERT_EQ(n, 32);
        // The last four wire bytes, low byte first, are 0x80CA7E89. From the bottom up they hold 6
        // bits of seconds (9), 6 of minutes (58), 5 of hours (7), 5 of day (5) and 4 of month (3).
        // The year 8 is added from the reference date, then come the flag and padding.
        Bytes record = c.card;
        for (int b : {9, 58, 7, 5, 3, 8, 1, 0, 0, 0, 0, 0})
            record.push_back(static_cast<std::uint8_t>(b));
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 16), record);
        EXPECT_EQ(Bytes(buffer.begin() + 16, buffer.begin() + 32), record);
        // 0x59 confirms the block and is the last byte sent; the Bcd variant then pauses for 200.
        EXPECT_EQ(fresh.line().back(), space(0x59));
        EXPECT_EQ(fresh.pauses().back() == 200, c.pauses);
    }
}

// The count is in bytes here. Inserting the year after the month moves 01 to 04 one place on, and
// the final 05 drops out. This read is not confirmed.
TEST_F(Command, LongAttendanceReadConvertsEveryField)
{
    const Bytes wire = bytes({0x12, 0x90, 0x78, 0x56, 0x34, 0x12, 0x09, 0x58, 0x07, 0x31, 0x12, 0x01, 0x02, 0x03, 0x04, 0x05});
    terminal.answer(readAnswer(0x8D, 16, wire));
    ASSERT_EQ(run(CommandVariant::Long, 0x8D), 1);
    // 12-31 lies after June 1st: last year.
    EXPECT_EQ(returned(), bytes({12, 90, 78, 56, 34, 12, 9, 58, 7, 31, 12, 7, 1, 2, 3, 4}));
    EXPECT_NE(terminal.line().back(), space(0x59));
}

TEST_F(Command, AttendanceBlockTooShortForItsRecordFails)
{
    terminal.answer(readAnswer(0x8E, 5, bytes({1, 2, 3, 4, 5})));
    EXPECT_EQ(run(CommandVariant::Bcd, 0x8E), 0);
}

// The check byte is summed over the bytes as received, including the top bit in 0x92, and is
// returned unchanged. It therefore cannot be verified again on the converted record.
TEST_F(Command, IssueReadsVerifyEachRecordsCheckByte)
{
    Bytes record = bytes({0x78, 0x56, 0x34, 0x92, 0x56, 0x34, 0x12});
    record.push_back(checkSum8(record));
    terminal.answer(readAnswer(0x92, 8, record));
    ASSERT_EQ(run(CommandVariant::Bcd, 0x92), 1);
    EXPECT_EQ(returned(), bytes({78, 56, 34, 12, 56, 34, 12, record[7]}));

    FakeTerminal binary;
    binary.answer(readAnswer(0x92, 8, record));
    std::array<std::uint8_t, 1000> small{};
    std::int16_t n = 0;
    ASSERT_EQ(attCommand(binary, CommandVariant::Binary, 9, 0x92, n, small, kJune2008), 1);
    EXPECT_EQ(Bytes(small.begin(), small.begin() + n), bytes({0x78, 0x56, 0x34, 0x12, 56, 34, 12, record[7]}));

    // Altered before the answer is built, so only the record's own check fails and the result is
    // -2 instead of 0.
    record[7] ^= 1;
    FakeTerminal bad;
    bad.answer(readAnswer(0x93, 8, record));
    std::int16_t m = 0;
    EXPECT_EQ(attCommand(bad, CommandVariant::Bcd, 9, 0x93, m, data, kJune2008), -2);
}

TEST_F(Command, BcdBlocksAreReturnedInBinary)
{
    terminal.answer(readAnswer(0x86, 3, bytes({0x45, 0x09, 0x99})));
    ASSERT_EQ(run(CommandVariant::Long, 0x86), 1);
    EXPECT_EQ(returned(), bytes({45, 9, 99}));
}

// The written block must come back unchanged for the call to succeed.
TEST_F(Command, VerifiedWriteComparesTheReadBack)
{
    const Bytes block = bytes({1, 2, 3, 4});
    terminal.answer(readAnswer(0x91, 4, block));
    ASSERT_EQ(run(CommandVariant::Bcd, 0x91, block), 1);
    EXPECT_EQ(terminal.line(), addressed(9, writeFrame(0x91, block)));
    EXPECT_EQ(length, 4);

    FakeTerminal differs;
    differs.answer(readAnswer(0x91, 4, bytes({1, 2, 3, 5})));
    std::int16_t n = 4;
    // data still holds 1, 2, 3, 4 from the first run, so only the last byte differs.
    EXPECT_EQ(attCommand(differs, CommandVariant::Bcd, 9, 0x91, n, data, kJune2008), 0);
}

// A read exchanges the same pair as a Bcd write of 27 bytes, so writing and reading back restores
// the caller's order.
TEST_F(Command, ClockReadIsSwappedBack)
{
    Bytes block(27);
    std::iota(block.begin(), block.end(), 0);
    terminal.answer(readAnswer(0x84, 27, block));
    ASSERT_EQ(run(CommandVariant::Bcd, 0x84), 1);
    std::swap(block[24], block[26]);
    EXPECT_EQ(returned(), block);
}

// 0xAD counts records of 8 bytes and returns them untouched. 0xAE counts bytes and clears the top
// bit of the fourth, turning 0xFF into 0x7F.
TEST_F(Command, RecordListCommandsOfAttCmd)
{
    Bytes records(16, 0xFF);
    terminal.answer(readAnswer(0xAD, 2, records));
    ASSERT_EQ(run(CommandVariant::Bcd, 0xAD), 1);
    EXPECT_EQ(returned(), records);

    FakeTerminal one;
    one.answer(readAnswer(0xAE, 8, Bytes(8, 0xFF)));
    std::int16_t n = 0;
    ASSERT_EQ(attCommand(one, CommandVariant::Bcd, 9, 0xAE, n, data, kJune2008), 1);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + n), bytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}));

    // AttCmd1 knows no record lists: the count is a byte count.
    FakeTerminal binary;
    binary.answer(readAnswer(0xAD, 2, bytes({0xFF, 0xFF})));
    std::array<std::uint8_t, 1000> small{};
    std::int16_t m = 0;
    ASSERT_EQ(attCommand(binary, CommandVariant::Binary, 9, 0xAD, m, small, kJune2008), 1);
    EXPECT_EQ(m, 2);
}

// Only the reply byte and the count are read before the refusal.
TEST_F(Command, ReplyThatWouldNotFitIsRefusedUnread)
{
    // 0xAC with 250 records would be 4000 bytes plus the check bytes.
    terminal.answer(bytes({0xBD, 250}));
    EXPECT_EQ(run(CommandVariant::Bcd, 0xAC), 0);
    EXPECT_EQ(terminal.readsAsked(), (std::vector<std::size_t>{1, 1}));

    // 63 records of 16 output bytes exceed AttCmd1's 1000-byte buffer.
    FakeTerminal binary;
    binary.answer(bytes({0xA1, 63}));
    std::array<std::uint8_t, 1000> small{};
    std::int16_t n = 0;
    // The 63 records take 504 bytes on the wire but 1008 once converted, so the limit applies to
    // the converted size. The refused block is not confirmed.
    EXPECT_EQ(attCommand(binary, CommandVariant::Binary, 9, 0x90, n, small, kJune2008), 0);
    EXPECT_EQ(binary.readsAsked(), (std::vector<std::size_t>{1, 1}));
    EXPECT_NE(binary.line().back(), space(0x59));
}

}  // namespace testfile_terminal_link_att_cmd_test
