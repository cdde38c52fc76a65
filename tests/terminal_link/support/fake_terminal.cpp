/*
 * Plays the terminal's end of the link in memory. Parity changes, accepted writes, reads, purges,
 * RTS raises and pauses go into one ordered event list, which writes, readsAsked, pauses and
 * callTrace filter, while line_ keeps the sent bytes with their parity. A queued answer stays out
 * of reach until raiseRts moves it into received_, which read drains and purge empties, so a test
 * queues its answers before the call that needs them.
 */
#include "tests/terminal_link/support/fake_terminal.h"

#include "terminal_link/wire.h"

#include <algorithm>
#include <cstdint>

namespace tarnix::testing {

Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

LineByte mark(std::uint8_t value)
{
    return {value, Parity::Mark};
}

LineByte space(std::uint8_t value)
{
    return {value, Parity::Space};
}

std::vector<LineByte> spaceBytes(const Bytes& values)
{
    std::vector<LineByte> out;
    for (auto v : values)
        out.push_back(space(v));
    return out;
}

Bytes readAnswer(std::uint8_t command, std::uint8_t count, const Bytes& block)
{
    // The sum is cut to one byte: command 0x31 is acknowledged with 0x42, and 0xF0 wraps to 0x01.
    Bytes out{static_cast<std::uint8_t>(command + 0x11), count};
    for (auto b : block)
        out.push_back(b);
    // Both checks cover the block alone. count is sent as given, so it may differ from the block's
    // size.
    out.push_back(checkSum8(block));
    out.push_back(checkXor8(block));
    return out;
}

std::vector<Bytes> FakeTerminal::writes() const
{
    std::vector<Bytes> out;
    for (const auto& e : events_)
        if (e.call == Call::Write)
            out.push_back(e.written);
    return out;
}

std::vector<std::size_t> FakeTerminal::readsAsked() const
{
    std::vector<std::size_t> out;
    for (const auto& e : events_)
        if (e.call == Call::Read)
            out.push_back(e.asked);
    return out;
}

std::vector<int> FakeTerminal::pauses() const
{
    std::vector<int> out;
    for (const auto& e : events_)
        if (e.call == Call::Pause)
            out.push_back(e.ms);
    return out;
}

std::string FakeTerminal::callTrace() const
{
    std::string out;
    for (const auto& e : events_) {
        if (!out.empty())
            out += ' ';
        switch (e.call) {
        case Call::Parity:
            // A Parity event carries no pause: setParity stores 1 in ms for mark and 0 for space.
            out += e.ms ? "mark" : "space";
            break;
        case Call::Write:
            out += 'W';
            break;
        case Call::Read:
            out += 'R';
            break;
        case Call::Purge:
            out += "purge";
            break;
        case Call::Rts:
            out += "rts";
            break;
        case Call::Pause:
            out += "pause";
            break;
        }
    }
    return out;
}

bool FakeTerminal::setParity(Parity parity)
{
    parity_ = parity;
    events_.push_back({Call::Parity, {}, 0, timeouts_, parity == Parity::Mark ? 1 : 0});
    return true;
}

bool FakeTerminal::write(std::span<const std::uint8_t> data)
{
    // Refused writes are counted too, but leave no event and no bytes on the line. With
    // failWritesFrom(1) the first write compares 0 with 1 and passes, the second fails.
    if (writeCount_++ >= failWritesFrom_)
        return false;
    events_.push_back({Call::Write, Bytes(data.begin(), data.end()), 0, timeouts_, 0});
    for (auto b : data)
        line_.push_back({b, parity_});
    return true;
}

std::size_t FakeTerminal::read(std::span<std::uint8_t> into)
{
    events_.push_back({Call::Read, {}, into.size(), timeouts_, 0});
    // Never waits: with 3 bytes received and 5 asked for it returns 3, and 0 stands for a silent
    // line.
    const std::size_t n = std::min(into.size(), received_.size());
    for (std::size_t i = 0; i < n; ++i) {
        into[i] = received_.front();
        received_.pop_front();
    }
    return n;
}

bool FakeTerminal::purge()
{
    events_.push_back({Call::Purge, {}, 0, timeouts_, 0});
    // Only bytes that have already arrived are dropped; answers still queued wait for their RTS
    // raise.
    received_.clear();
    return true;
}

void FakeTerminal::raiseRts()
{
    events_.push_back({Call::Rts, {}, 0, timeouts_, 0});
    if (answers_.empty())
        return;
    // Copied because pop_front destroys the queued element.
    const Bytes next = answers_.front();
    answers_.pop_front();
    received_.insert(received_.end(), next.begin(), next.end());
}

void FakeTerminal::pause(int ms)
{
    events_.push_back({Call::Pause, {}, 0, timeouts_, ms});
}

} // namespace tarnix::testing
