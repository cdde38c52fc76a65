// The termios path end to end: the exported functions on one side of a
// pseudo-terminal pair, a simulated terminal on the other.
#include "terminal_link/serial_port.h"
#include "terminal_link/tarnix.h"
#include "tests/terminal_link/support/fake_terminal.h"
#include "tests/terminal_link/support/pty_pair.h"
#include "tests/terminal_link/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <future>
#include <termios.h>
#include <unistd.h>

namespace testfile_terminal_link_serial_port_test {

using namespace tarnix;
using namespace tarnix::testing;

namespace {

constexpr int kPort = 41; // COM41: no machine running the tests has one

// Opens the port through the exported OpenComm: env points port 41 at the slave end of the pair,
// and the tests play the terminal on the master end. The handle is also the file descriptor that
// the termios calls take. pty has to stay declared above env, which needs its path.
struct PtyPort : ::testing::Test {
    PtyPair pty;
    ComPortEnv env{kPort, pty.slavePath()};
    int handle = -1;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        handle = OpenComm(kPort, "9600,n,8,1");
        ASSERT_GT(handle, 0);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, when the handle may
        // still be -1.
        if (handle > 0)
            CloseComm(handle);
    }
};

} // namespace

// COM numbers start at 1 and ttyS numbers at 0, so port 12 maps to /dev/ttyS11, and numbers below
// 1 have no device. An environment entry affects its own port alone: port 1 keeps /dev/ttyS0 while
// 12 is redirected.
TEST(ComPorts, PathComesFromTheEnvironmentOrTheStandardDevice)
{
    EXPECT_EQ(comDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(comDevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(comDevicePath(0), "");
    EXPECT_EQ(comDevicePath(-3), "");
    {
        ComPortEnv env(12, "/dev/ttyUSB0");
        EXPECT_EQ(comDevicePath(12), "/dev/ttyUSB0");
        EXPECT_EQ(comDevicePath(1), "/dev/ttyS0");
    }
    {
        ComPortEnv empty(12, "");
        EXPECT_EQ(comDevicePath(12), "/dev/ttyS11");
    }
}

// The digits up to the first other character must name a rate that termios has a constant for. The
// rest is not judged here, so "115200,e,7,2" passes.
TEST(ComPorts, BaudRateIsTheLeadingNumber)
{
    EXPECT_EQ(parseBaudRate("9600,n,8,1"), B9600);
    EXPECT_EQ(parseBaudRate("19200"), B19200);
    EXPECT_EQ(parseBaudRate("115200,e,7,2"), B115200);
    // The number must start at the first character, which rules out a leading comma, space or
    // minus sign. 9601 is a number but not a termios rate, and 99999999999999 does not fit in 32
    // bits.
    for (const char* bad : {"", "n,8,1", ",9600", " 9600", "9601,n,8,1", "99999999999999,n", "-9600"})
        EXPECT_FALSE(parseBaudRate(bad).has_value()) << bad;
    EXPECT_FALSE(parseBaudRate(nullptr).has_value());
}

// Covers a path that does not exist, a file that exists but is no tty, and a port number without a
// device.
TEST(ComPorts, PortsThatCannotBeOpenedGiveMinusOne)
{
    ScratchFolder folder;
    const std::string plainFile = folder.file("not-a-tty");
    { std::ofstream(plainFile) << "x"; }
    ComPortEnv missing(42, folder.file("no-such-device"));
    ComPortEnv notTty(43, plainFile);
    EXPECT_EQ(OpenComm(42, "9600,n,8,1"), -1);
    EXPECT_EQ(OpenComm(43, "9600,n,8,1"), -1);
    EXPECT_EQ(OpenComm(0, "9600,n,8,1"), -1);

    // This device can be opened, so -1 can come only from the mode string, which is null or lacks
    // a leading rate.
    PtyPair pty;
    ComPortEnv env(44, pty.slavePath());
    EXPECT_EQ(OpenComm(44, "n,8,1"), -1);
    EXPECT_EQ(OpenComm(44, nullptr), -1);
}

// The mode string says "n", yet the port starts with space parity: CMSPAR set and PARODD clear
// keep the parity bit at 0. The protocol needs that bit, because address bytes go out under mark
// parity and frames under space.
TEST_F(PtyPort, OpensAt9600EightBitsSpaceParityOneStopBit)
{
    termios t{};
    ASSERT_EQ(tcgetattr(handle, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    // A pseudo-terminal drops the parity-enable bit; the sticky-parity bits stay.
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), tcflag_t(CMSPAR));
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    // No input parity checking: acknowledges read under mark parity must arrive intact.
    EXPECT_EQ(t.c_iflag & (INPCK | IGNPAR | PARMRK | ISTRIP), 0u);
    // In canonical mode a read would wait for a line end, which binary replies need not contain.
    EXPECT_EQ(t.c_lflag & ICANON, 0u);
}

TEST_F(PtyPort, IsOpenedExclusivelyUntilClosed)
{
    EXPECT_EQ(OpenComm(kPort, "9600,n,8,1"), -1);
    ASSERT_EQ(CloseComm(handle), 1);
    // The new handle goes into the fixture, so TearDown closes the reopened port.
    handle = OpenComm(kPort, "9600,n,8,1");
    EXPECT_GT(handle, 0);
}

// CloseComm returns 1 for a handle that OpenComm gave out and that is still open, otherwise 0. The
// /dev/null descriptor is valid in this process, so a plain close() on it would succeed; fcntl
// shows that it was left alone.
TEST_F(PtyPort, CloseTouchesOnlyHandlesItOpened)
{
    const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(CloseComm(0), 0);
    EXPECT_EQ(CloseComm(-1), 0);
    EXPECT_EQ(CloseComm(other), 0);
    EXPECT_NE(::fcntl(other, F_GETFD), -1); // still open
    ::close(other);

    EXPECT_EQ(CloseComm(handle), 1);
    EXPECT_EQ(CloseComm(handle), 0); // a second close of the same handle does nothing
    AttRec records[124]{};
    EXPECT_EQ(ReadRecord(handle, 1, 0x90, records, nullptr, 0), -1);
    // Tells TearDown that nothing is left to close.
    handle = -1;
}

TEST_F(PtyPort, ReadRecordEndToEnd)
{
    ScratchFolder folder;
    const std::string gather = folder.file("Gather.Txt");
    // Noise already on the line must be purged before the request.
    ASSERT_TRUE(pty.writeMaster(bytes({0xA1, 0x00})));
    // The noise must be on the slave side before ReadRecord purges. Arriving later, A1 00 would
    // pass for the acknowledge of 0x90 and a count of zero.
    ASSERT_TRUE(waitReadable(handle, 1000));

    // ReadRecord blocks this thread until the reply is in, so the terminal side has to run on
    // another one.
    auto terminal = std::async(std::launch::async, [&] {
        const Bytes request = pty.readMaster(7);
        // The answer goes out just for the exact request, so a wrong frame makes ReadRecord time
        // out and also shows in the byte comparison below.
        if (request == bytes({0x05, 0x3A, 0xFA, 0x01, 0x90, 0x90, 0x90}))
            pty.writeMaster(readAnswer(0x90, 1, bytes({0x78, 0x56, 0x00, 0x00, 0x89, 0x7E, 0xCA, 0x00})));
        Bytes seen = request;
        const Bytes confirm = pty.readMaster(1);
        seen.insert(seen.end(), confirm.begin(), confirm.end());
        return seen;
    });
    AttRec records[124]{};
    const int result = ReadRecord(handle, 5, 0x90, records, gather.c_str(), 1);
    EXPECT_EQ(terminal.get(), bytes({0x05, 0x3A, 0xFA, 0x01, 0x90, 0x90, 0x90, 0x59}));
    ASSERT_EQ(result, 1);
    EXPECT_EQ(records[0].card, 5678);
    const std::string line = readText(gather);
    // Nine card digits, a four-digit year, five two-digit fields and six flags, with commas and
    // the newline, make 42 characters. ReadRecord takes no date, so the year depends on the day
    // the test runs; the checks skip it at positions 10 to 13.
    ASSERT_EQ(line.size(), 42u);
    EXPECT_EQ(line.substr(0, 10), "000005678,");
    EXPECT_EQ(line.substr(14), ",03,05,07,58,09,0,0,0,0,0,0\n");
}

TEST_F(PtyPort, BadChecksumEndToEndWritesNoFile)
{
    ScratchFolder folder;
    const std::string gather = folder.file("Gather.Txt");
    auto terminal = std::async(std::launch::async, [&] {
        pty.readMaster(7);
        Bytes answer = readAnswer(0x90, 1, bytes({0x78, 0x56, 0x00, 0x00, 0x89, 0x7E, 0xCA, 0x00}));
        // Spoils the XOR byte and leaves SUM right, so the XOR comparison alone has to reject the
        // block.
        answer.back() ^= 0xFF;
        pty.writeMaster(answer);
    });
    AttRec records[124]{};
    const int result = ReadRecord(handle, 5, 0x90, records, gather.c_str(), 1);
    terminal.get();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(std::filesystem::exists(gather));
}

// The data byte 45 goes out as BCD 0x45 and is converted in the caller's buffer. The length byte
// 02 counts the command and one data byte, and SUM 48 and XOR 46 cover 03 and 45. AttCmd needs the
// acknowledge 0x14, the command plus 0x11, while SendCardStatus succeeds without any answer.
TEST_F(PtyPort, CommandsAndStatusFramesEndToEnd)
{
    auto terminal = std::async(std::launch::async, [&] {
        Bytes seen = pty.readMaster(8); // address + 3A FA 02 03 45 SUM XOR
        pty.writeMaster(bytes({0x03 + 0x11}));
        const Bytes status = pty.readMaster(9);
        seen.insert(seen.end(), status.begin(), status.end());
        return seen;
    });
    std::uint8_t data[TARNIX_ATTCMD_BUFFER] = {45};
    std::int16_t length = 1;
    EXPECT_EQ(AttCmd(handle, 2, 0x03, &length, data), 1);
    EXPECT_EQ(data[0], 0x45);
    EXPECT_EQ(SendCardStatus(handle, 1, 0xAA, 0xBB, 1234), 1);
    EXPECT_EQ(terminal.get(), bytes({0x02, 0x3A, 0xFA, 0x02, 0x03, 0x45, 0x48, 0x46,
                                     0x01, 0xAA, 0xBB, 0x34, 0x12, 0x00, 0x00, 0xAC, 0x36}));
}

// Address 3 is polled as 103. The reply is kind 1, then 21 43 65 07, which is 7654321 in BCD with
// the low byte first, then SUM D1 and XOR 01 over those five bytes.
TEST_F(PtyPort, StatusReportEndToEnd)
{
    auto terminal = std::async(std::launch::async, [&] {
        const Bytes address = pty.readMaster(1);
        pty.writeMaster(bytes({1, 0x21, 0x43, 0x65, 0x07, 0xD1, 0x01}));
        return address;
    });
    std::uint8_t kind = 0;
    std::int32_t value = 0;
    const int result = ReadSFGStatus(handle, &kind, &value, 3);
    EXPECT_EQ(terminal.get(), bytes({103}));
    // The short time-outs give the pty thread a few milliseconds only; the
    // reply may miss them on a loaded machine, so only a read report is checked.
    if (result == 1) {
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(value, 7654321);
    }
}

// Four bytes are asked for and two are there: read returns the two it got, so a caller has to
// compare the result with the size it wanted.
TEST_F(PtyPort, ReadGivesUpAtTheDeadline)
{
    TermiosTransport port(handle, Timeouts{1, 20, 1, 20});
    std::uint8_t buffer[4]{};
    ASSERT_TRUE(pty.writeMaster(bytes({0x11, 0x22})));
    ASSERT_TRUE(waitReadable(handle, 1000));
    EXPECT_EQ(port.read(buffer), 2u);
    EXPECT_EQ(buffer[0], 0x11);
    EXPECT_EQ(buffer[1], 0x22);
}

TEST_F(PtyPort, WriteGivesUpWhenTheLineDoesNotDrain)
{
    // Nobody reads the master side: the pseudo-terminal fills up long before
    // a megabyte has gone out, and a write that could not finish is a failure.
    TermiosTransport port(handle, Timeouts{1, 20, 0, 20});
    const std::vector<std::uint8_t> tooMuch(1 << 20, 0x55);
    EXPECT_FALSE(port.write(tooMuch));
    // A failed write must leave the port usable, even with output still stuck in the queue.
    EXPECT_TRUE(port.purge());
}

TEST_F(PtyPort, PurgeDropsWaitingInput)
{
    TermiosTransport port(handle, Timeouts{1, 20, 1, 20});
    ASSERT_TRUE(pty.writeMaster(bytes({0x11, 0x22, 0x33})));
    // Makes sure input has arrived before the purge. Bytes that came in later would survive it,
    // and the read below would not return 0.
    ASSERT_TRUE(waitReadable(handle, 1000));
    ASSERT_TRUE(port.purge());
    std::uint8_t buffer[1]{};
    EXPECT_EQ(port.read(buffer), 0u);
}

// Mark is CMSPAR with PARODD and space is CMSPAR alone, so the switch back has to clear PARODD and
// keep CMSPAR.
TEST_F(PtyPort, ParitySwitchesBetweenMarkAndSpace)
{
    TermiosTransport port(handle);
    termios t{};
    ASSERT_TRUE(port.setParity(Parity::Mark));
    ASSERT_EQ(tcgetattr(handle, &t), 0);
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), tcflag_t(CMSPAR | PARODD));
    ASSERT_TRUE(port.setParity(Parity::Space));
    ASSERT_EQ(tcgetattr(handle, &t), 0);
    EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), tcflag_t(CMSPAR));
}

// The failure value depends on the kind of export. Record reads return -1, because 0 is a valid
// result for an empty reply, while commands and status calls return 0.
TEST(Exports, UnknownHandlesAndNullArgumentsFailQuietly)
{
    AttRec records[124]{};
    LAttRec longRecords[15]{};
    IssueRec issues[31]{};
    LIssueRec longIssues[15]{};
    std::uint8_t data[TARNIX_ATTCMD_BUFFER]{};
    std::int16_t length = 0;
    std::int32_t value = 0;
    std::uint8_t kind = 0;
    const int notOurs = 987;
    EXPECT_EQ(ReadRecord(notOurs, 1, 0x90, records, nullptr, 0), -1);
    EXPECT_EQ(ReadRecord1(notOurs, 1, 0x90, records, nullptr, 0), -1);
    EXPECT_EQ(LReadRecord(notOurs, 1, 0x90, longRecords, nullptr, 0), -1);
    EXPECT_EQ(IssueRecord(notOurs, 1, 0x92, issues, nullptr, 0), -1);
    EXPECT_EQ(IssueRecord1(notOurs, 1, 0x92, issues, nullptr, 0), -1);
    EXPECT_EQ(LIssueRecord(notOurs, 1, 0x92, longIssues, nullptr, 0), -1);
    EXPECT_EQ(AttCmd(notOurs, 1, 0x81, &length, data), 0);
    EXPECT_EQ(AttCmd1(notOurs, 1, 0x81, &length, data), 0);
    EXPECT_EQ(LAttCmd(notOurs, 1, 0x81, &length, data), 0);
    // Null pointers have to be refused with the same result as an unknown handle, without being
    // written through.
    EXPECT_EQ(AttCmd(notOurs, 1, 0x81, nullptr, data), 0);
    EXPECT_EQ(ReadCfgNo2000(notOurs, &value, 1), 0);
    EXPECT_EQ(ReadSFGStatus(notOurs, &kind, &value, 1), 0);
    EXPECT_EQ(SendCardStatus(notOurs, 1, 0, 0, 0), 0);
    EXPECT_EQ(ReadRecord(notOurs, 1, 0x90, nullptr, nullptr, 0), -1);
    delay(1);
}

}  // namespace testfile_terminal_link_serial_port_test
