/*
 * Checks readConfigNumber, readStatusReport and sendCardStatus against a FakeTerminal scripted
 * with the replies. The configuration number takes two steps: the address is polled, and the short
 * frame follows only after the right answer. A status report sends one address byte and reads a
 * kind, which for kinds 1 and 2 is followed by a value and check bytes. A card status is a single
 * frame that needs no answer. The last two run on shorter time-outs and must put the port's own
 * back, also after a failed write.
 */
#include "terminal_link/status_frames.h"
#include "terminal_link/wire.h"
#include "tests/terminal_link/support/fake_terminal.h"

#include <gtest/gtest.h>

namespace testfile_terminal_link_status_frames_test {

using namespace tarnix;
using namespace tarnix::testing;

namespace {

// r0 r1 value(4) S X with the check bytes over r1 to r4.
Bytes configReply(std::uint8_t r1, const Bytes& value)
{
    Bytes out{0x00, r1};
    out.insert(out.end(), value.begin(), value.end());
    // The check bytes stop before the fourth value byte, whereas in statusReport they cover the
    // kind and the whole value.
    const Bytes checked{r1, value[0], value[1], value[2]};
    out.push_back(checkSum8(checked));
    out.push_back(checkXor8(checked));
    return out;
}

Bytes statusReport(std::uint8_t kind, const Bytes& d)
{
    Bytes out{kind};
    out.insert(out.end(), d.begin(), d.end());
    const Bytes checked = out;
    out.push_back(checkSum8(checked));
    out.push_back(checkXor8(checked));
    return out;
}

Bytes join(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

const Timeouts kShort{1, 5, 3, 5};

} // namespace

// Both acknowledges are the byte sent plus 0x11: 07 gives 18 and 56 gives 67. The value is binary
// with the low byte first, and bit 7 of its last byte is dropped, so 78 56 34 92 becomes
// 0x12345678. An r1 of 0x80 is accepted here, while 0x01 is refused in the next test.
TEST(ConfigNumber, PollsTheAddressThenSendsTheShortFrame)
{
    FakeTerminal terminal;
    terminal.answer(bytes({0x07 + 0x11}));
    terminal.answer(join(bytes({0x67}), configReply(0x80, bytes({0x78, 0x56, 0x34, 0x92}))));
    std::int32_t value = -1;
    ASSERT_EQ(readConfigNumber(terminal, 7, value), 1);
    EXPECT_EQ(value, 0x12345678);
    const std::vector<LineByte> expected{mark(0x07), space(0x3A), space(0x56), space(0x56), space(0x56)};
    EXPECT_EQ(terminal.line(), expected);
    // The short frame goes out in one write, unlike the record request with its one write per
    // byte.
    EXPECT_EQ(terminal.writes()[1], bytes({0x3A, 0x56, 0x56, 0x56}));
    EXPECT_EQ(terminal.callTrace(), "purge mark W rts R space purge W rts R R");
}

TEST(ConfigNumber, FailuresLeaveTheValueAlone)
{
    Bytes badSum = configReply(0x00, bytes({1, 2, 3, 4}));
    // Index 6 is SUM and index 7 is XOR, after r0, r1 and four value bytes.
    badSum[6] ^= 1;
    Bytes badXor = configReply(0x00, bytes({1, 2, 3, 4}));
    badXor[7] ^= 1;
    Bytes shortReply = configReply(0x00, bytes({1, 2, 3, 4}));
    shortReply.pop_back();
    struct Case {
        const char* what;
        Bytes poll;
        Bytes reply;
    };
    const Case cases[] = {
        {"r1 of 0x01", bytes({0x18}), join(bytes({0x67}), configReply(0x01, bytes({1, 2, 3, 4})))},
        {"bad SUM", bytes({0x18}), join(bytes({0x67}), badSum)},
        {"bad XOR", bytes({0x18}), join(bytes({0x67}), badXor)},
        {"seven bytes", bytes({0x18}), join(bytes({0x67}), shortReply)},
        {"wrong acknowledge", bytes({0x18}), join(bytes({0x68}), configReply(0x00, bytes({1, 2, 3, 4})))},
        {"wrong poll answer", bytes({0x19}), {}},
        {"silent terminal", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTerminal terminal;
        if (!c.poll.empty())
            terminal.answer(c.poll);
        if (!c.reply.empty())
            terminal.answer(c.reply);
        // A recognisable start value: the caller's variable may change only once the whole reply
        // has passed its checks.
        std::int32_t value = 42;
        EXPECT_EQ(readConfigNumber(terminal, 7, value), 0);
        EXPECT_EQ(value, 42);
    }
}

// The right poll answer would be 0x18. After any other byte the address stays the only thing sent.
TEST(ConfigNumber, NoShortFrameAfterAFailedPoll)
{
    FakeTerminal terminal;
    terminal.answer(bytes({0x00}));
    std::int32_t value = 0;
    EXPECT_EQ(readConfigNumber(terminal, 7, value), 0);
    EXPECT_EQ(terminal.line(), std::vector<LineByte>{mark(0x07)});
}

// Kind 1 carries BCD and kind 2 binary, both with the low byte first and bit 7 of the last byte
// ignored. Kinds 5, 14 and 15 are complete after one byte and leave the value alone. When kind 1
// or 2 is cut short or fails its check, the kind has already been stored although the result is 0,
// so callers must go by the result.
TEST(StatusReport, KindsAndTheirValues)
{
    struct Case {
        const char* what;
        Bytes answer;
        int result;
        int kind;
        std::int32_t value;
    };
    const Case cases[] = {
        {"kind 1 in BCD", statusReport(1, bytes({0x21, 0x43, 0x65, 0x07})), 1, 1, 7654321},
        {"kind 1, bit 7 of d4", statusReport(1, bytes({0x21, 0x43, 0x65, 0x87})), 1, 1, 7654321},
        {"kind 2 in binary", statusReport(2, bytes({0x78, 0x56, 0x34, 0x92})), 1, 2, 0x12345678},
        {"kind 5", bytes({5}), 1, 5, -1},
        {"kind 14", bytes({14}), 1, 14, -1},
        {"kind 15", bytes({15}), 1, 15, -1},
        {"unknown kind", bytes({3, 0, 0, 0, 0, 0, 0}), 0, 0, -1},
        {"silence", {}, 0, 0, -1},
        {"kind 1 cut short", bytes({1, 0x21, 0x43}), 0, 1, -1},
        {"kind 2 bad check", join(bytes({2, 1, 2, 3, 4}), bytes({0, 0})), 0, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTerminal terminal;
        if (!c.answer.empty())
            terminal.answer(c.answer);
        std::uint8_t kind = 0;
        std::int32_t value = -1;
        EXPECT_EQ(readStatusReport(terminal, 3, kind, value), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(value, c.value);
        // Address + 100 under mark parity, 1 ms, then RTS and the reads, all on the short time-outs.
        EXPECT_EQ(terminal.line(), std::vector<LineByte>{mark(103)});
        EXPECT_EQ(terminal.pauses(), std::vector<int>{1});
        for (const auto& e : terminal.events()) {
            if (e.call == FakeTerminal::Call::Read || e.call == FakeTerminal::Call::Write) {
                EXPECT_EQ(e.timeouts, kShort);
            }
        }
        EXPECT_EQ(terminal.timeouts(), Timeouts{});
    }
}

// 200 + 100 = 300 does not fit in a byte and goes out as 300 - 256 = 44.
TEST(StatusReport, AddressWrapsAndOwnTimeoutsComeBack)
{
    FakeTerminal terminal;
    const Timeouts own{7, 700, 9, 900};
    terminal.setTimeouts(own);
    terminal.answer(bytes({5}));
    std::uint8_t kind = 0;
    std::int32_t value = 0;
    EXPECT_EQ(readStatusReport(terminal, 200, kind, value), 1);
    EXPECT_EQ(terminal.line(), std::vector<LineByte>{mark(44)});
    // Three of the four time-outs are replaced by 1, 5 and 5; the third keeps the port's own 9.
    // With the default port it is 3, as in kShort.
    EXPECT_EQ(terminal.events().back().timeouts, (Timeouts{1, 5, 9, 5}));
    EXPECT_EQ(terminal.timeouts(), own);
}

// The first write fails, so the function leaves early and still has to restore the time-outs.
TEST(StatusReport, TimeoutsComeBackWhenTheWriteFails)
{
    FakeTerminal terminal;
    terminal.failWritesFrom(0);
    std::uint8_t kind = 0;
    std::int32_t value = 0;
    EXPECT_EQ(readStatusReport(terminal, 1, kind, value), 0);
    EXPECT_EQ(terminal.timeouts(), Timeouts{});
}

// Kind 1 sends the amount as eight BCD digits, low byte first, so 1234 becomes 34 12 00 00. Kind 2
// leaves out both the second data byte and the amount: its frame is 02 AA with SUM AC and XOR A8,
// and an amount too large for kind 1 does no harm.
TEST(CardStatus, FramesOfBothKinds)
{
    struct Case {
        std::uint8_t kind;
        std::int32_t amount;
        Bytes frame;
    };
    const Case cases[] = {
        {1, 1234, bytes({0x01, 0xAA, 0xBB, 0x34, 0x12, 0x00, 0x00, 0xAC, 0x36})},
        {1, 99999999, bytes({0x01, 0xAA, 0xBB, 0x99, 0x99, 0x99, 0x99, 0xCA, 0x10})},
        {1, 0, bytes({0x01, 0xAA, 0xBB, 0x00, 0x00, 0x00, 0x00, 0x66, 0x10})},
        {2, 100000000, bytes({0x02, 0xAA, 0xAC, 0xA8})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        FakeTerminal terminal;
        ASSERT_EQ(sendCardStatus(terminal, c.kind, 0xAA, 0xBB, c.amount), 1);
        ASSERT_EQ(terminal.writes().size(), 1u);
        EXPECT_EQ(terminal.writes()[0], c.frame);
        // All bytes go out under space parity, with no address byte under mark parity before them.
        EXPECT_EQ(terminal.line(), spaceBytes(c.frame));
        EXPECT_EQ(terminal.events().back().timeouts, kShort);
        EXPECT_EQ(terminal.timeouts(), Timeouts{});
    }
}

// Kinds other than 1 and 2 are refused, and for kind 1 also amounts below 0 or above 99999999, the
// largest that eight digits hold. The check comes before the port is touched, so no event is
// recorded.
TEST(CardStatus, RefusedWithoutSendingAnything)
{
    struct Case {
        std::uint8_t kind;
        std::int32_t amount;
    };
    for (const Case c : {Case{0, 1}, Case{3, 1}, Case{1, 100000000}, Case{1, -1}}) {
        FakeTerminal terminal;
        EXPECT_EQ(sendCardStatus(terminal, c.kind, 1, 2, c.amount), 0);
        EXPECT_TRUE(terminal.events().empty());
    }
    // Here the arguments are valid and the write itself fails: the result is 0 again, and the
    // time-outs have to be restored.
    FakeTerminal failing;
    failing.failWritesFrom(0);
    EXPECT_EQ(sendCardStatus(failing, 2, 1, 2, 0), 0);
    EXPECT_EQ(failing.timeouts(), Timeouts{});
}

}  // namespace testfile_terminal_link_status_frames_test
