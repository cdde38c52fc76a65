/*
 * Checks how card-issue records are read from a terminal, decoded and written out as text lines.
 * Each test queues a reply on a FakeTerminal, calls the short or long reader, and compares the
 * result with the decoded records and, where a path is given, the file. A result of zero or more
 * is the number of records; negative results tell a refused command or failed block check (-1), a
 * bad record check (-2) and a failed file write (-4) apart.
 */
#include "terminal_link/records.h"
#include "terminal_link/wire.h"
#include "tests/terminal_link/support/fake_terminal.h"
#include "tests/terminal_link/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testfile_terminal_link_issue_record_test {

using namespace tarnix;
using namespace tarnix::testing;

namespace {

// Appends the record's own check byte: the sum of the bytes before it.
Bytes withCheck(Bytes record)
{
    record.push_back(checkSum8(record));
    return record;
}

Bytes join(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

const LocalDate kToday{2010, 5, 5};

} // namespace

TEST(IssueRecordRead, DecodesCardsOfBothCodingsAndWritesLines)
{
    struct Case {
        CardCoding coding;
        Bytes record;
        int card;
        int value;
        const char* line;
    };
    // Digit pairs come lowest first. In Bcd, 78 56 34 92 loses the top bit of its last byte and
    // reads 12345678. Binary holds each pair as a plain number, so 12, 34, 56, 7 reads 07563412.
    // The value is BCD in both codings. Lines pad the card to eight digits and the value to six.
    const Case cases[] = {
        {CardCoding::Bcd, withCheck(bytes({0x78, 0x56, 0x34, 0x92, 0x56, 0x34, 0x12})), 12345678, 123456,
         "12345678,123456\n"},
        {CardCoding::Binary, withCheck(bytes({12, 34, 56, 7, 0x00, 0x05, 0x00})), 7563412, 500, "07563412,000500\n"},
        {CardCoding::Binary, withCheck(bytes({1, 0, 0, 0x80 | 2, 0x01, 0x00, 0x00})), 2000001, 1, "02000001,000001\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FakeTerminal terminal;
        ScratchFolder folder;
        const std::string path = folder.file("issue.txt");
        terminal.answer(readAnswer(0x92, 8, c.record));
        IssueRec records[31]{};
        ASSERT_EQ(readIssueRecords(terminal, c.coding, {7, 0x92, path.c_str(), kToday}, records), 1);
        EXPECT_EQ(records[0].card, c.card);
        EXPECT_EQ(records[0].value, c.value);
        EXPECT_EQ(readText(path), c.line);
        // Card-issue reads are never confirmed.
        EXPECT_EQ(terminal.line().back(), space(0x92));
    }
}

// The good first record stays in the array, yet its count is not returned and no file is created.
// Callers cannot tell from -2 how many entries were filled.
TEST(IssueRecordRead, BadCheckByteAfterGoodRecordsReturnsMinusTwo)
{
    FakeTerminal terminal;
    ScratchFolder folder;
    const std::string path = folder.file("issue.txt");
    Bytes bad = withCheck(bytes({0x22, 0x22, 0, 0, 0x01, 0, 0}));
    bad[7] ^= 0x01;
    const Bytes block = join(withCheck(bytes({0x11, 0x11, 0, 0, 0x01, 0, 0})), bad);
    terminal.answer(readAnswer(0x93, 16, block));
    IssueRec records[31]{};
    EXPECT_EQ(readIssueRecords(terminal, CardCoding::Bcd, {7, 0x93, path.c_str(), kToday}, records), -2);
    EXPECT_EQ(records[0].card, 1111);
    EXPECT_EQ(records[1].card, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Eleven bytes hold one 8-byte record and three spare ones. The null path means that no file is
// asked for.
TEST(IssueRecordRead, RemainderOfTheBlockIsIgnoredButChecked)
{
    const Bytes block = join(withCheck(bytes({0x01, 0, 0, 0, 0x99, 0, 0})), bytes({0xAB, 0xCD, 0xEF}));
    FakeTerminal terminal;
    terminal.answer(readAnswer(0x92, 11, block));
    IssueRec records[31]{};
    EXPECT_EQ(readIssueRecords(terminal, CardCoding::Bcd, {7, 0x92, nullptr, kToday}, records), 1);
    EXPECT_EQ(records[0].value, 99);

    // The answer begins with the reply byte and the length, so index 2 + 9 is block byte 9, the
    // spare 0xCD. It is changed after the answer is built, so the check bytes no longer match.
    Bytes corrupt = readAnswer(0x92, 11, block);
    corrupt[2 + 9] ^= 0xFF; // a spare byte changed: the block check fails
    FakeTerminal second;
    second.answer(corrupt);
    EXPECT_EQ(readIssueRecords(second, CardCoding::Bcd, {7, 0x92, nullptr, kToday}, records), -1);
}

// The refusal comes before any traffic, which the empty event list shows.
TEST(IssueRecordRead, OnlyIssueCommandsAreAccepted)
{
    for (int command : {0x8C, 0x90, 0x91, 0x94}) {
        FakeTerminal terminal;
        IssueRec records[31]{};
        EXPECT_EQ(readIssueRecords(terminal, CardCoding::Bcd, {7, std::uint8_t(command), nullptr, kToday}, records), -1);
        EXPECT_TRUE(terminal.events().empty());
    }
}

// With no records the unwritable path does not matter and the result is 0. With two good records
// it gives -4, so the count is lost although the read itself worked.
TEST(IssueRecordRead, EmptyReplyAndUnwritableFile)
{
    FakeTerminal empty;
    empty.answer(readAnswer(0x92, 0, {}));
    IssueRec records[31]{};
    EXPECT_EQ(readIssueRecords(empty, CardCoding::Bcd, {7, 0x92, "/nonexistent-folder/x.txt", kToday}, records), 0);

    FakeTerminal two;
    two.answer(readAnswer(0x92, 16, join(withCheck(bytes({1, 0, 0, 0, 1, 0, 0})), withCheck(bytes({2, 0, 0, 0, 2, 0, 0})))));
    EXPECT_EQ(readIssueRecords(two, CardCoding::Bcd, {7, 0x92, "/nonexistent-folder/x.txt", kToday}, records), -4);
}

// A long record has six card bytes, three value bytes, six more bytes and the check byte. The card
// pairs 12 90 78 56 34 12, lowest first, read 123456789012, which is too large for 32 bits but
// exact in a double.
TEST(LongIssueRecordRead, DecodesTwelveDigitCards)
{
    FakeTerminal terminal;
    ScratchFolder folder;
    const std::string path = folder.file("issue.txt");
    Bytes record = bytes({0x12, 0x90, 0x78, 0x56, 0x34, 0x12, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0});
    record = withCheck(record);
    terminal.answer(readAnswer(0x92, 16, record));
    LIssueRec records[15]{};
    ASSERT_EQ(readLongIssueRecords(terminal, {7, 0x92, path.c_str(), kToday}, records), 1);
    EXPECT_DOUBLE_EQ(records[0].card, 123456789012.0);
    EXPECT_EQ(records[0].value, 123456);
    EXPECT_EQ(readText(path), "123456789012,123456\n");

    record[15] ^= 1;
    FakeTerminal bad;
    bad.answer(readAnswer(0x92, 16, record));
    EXPECT_EQ(readLongIssueRecords(bad, {7, 0x92, nullptr, kToday}, records), -2);
}

}  // namespace testfile_terminal_link_issue_record_test
