// A simulated terminal behind the Transport interface: it records every byte
// with the parity it went out under, every call in order, and hands out the
// scripted answers one per RTS raise (the moment the line turns round).
#pragma once

#include "terminal_link/transport.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tarnix::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::initializer_list<int> values);

struct LineByte {
    std::uint8_t value;
    Parity parity;
    friend bool operator==(const LineByte&, const LineByte&) = default;
};

LineByte mark(std::uint8_t value);
LineByte space(std::uint8_t value);
std::vector<LineByte> spaceBytes(const Bytes& values);

// Acknowledge, count, block, SUM and XOR of the block: a read command's full answer.
Bytes readAnswer(std::uint8_t command, std::uint8_t count, const Bytes& block);

class FakeTerminal : public Transport {
public:
    enum class Call { Parity, Write, Read, Purge, Rts, Pause };
    struct Event {
        Call call;
        Bytes written;          // Write
        std::size_t asked = 0;  // Read
        Timeouts timeouts{};    // Read, Write: the time-outs in force
        int ms = 0;             // Pause
    };

    // Queues an answer that arrives when the library next raises RTS.
    void answer(const Bytes& reply) { answers_.push_back(reply); }
    // Bytes already waiting on the line (noise a purge must drop).
    void arrive(const Bytes& noise) { received_.insert(received_.end(), noise.begin(), noise.end()); }
    // Makes every write from the n-th on (counted from 0) fail.
    void failWritesFrom(std::size_t n) { failWritesFrom_ = n; }

    const std::vector<LineByte>& line() const { return line_; }
    const std::vector<Event>& events() const { return events_; }
    std::vector<Bytes> writes() const;
    std::vector<std::size_t> readsAsked() const;
    std::vector<int> pauses() const;
    std::string callTrace() const; // e.g. "purge mark W W space R"

    bool setParity(Parity parity) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::span<std::uint8_t> into) override;
    bool purge() override;
    void raiseRts() override;
    Timeouts timeouts() const override { return timeouts_; }
    void setTimeouts(const Timeouts& timeouts) override { timeouts_ = timeouts; }
    void pause(int ms) override;

private:
    Parity parity_ = Parity::Space;
    Timeouts timeouts_{};
    std::deque<Bytes> answers_;
    std::deque<std::uint8_t> received_;
    std::vector<LineByte> line_;
    std::vector<Event> events_;
    std::size_t writeCount_ = 0;
    std::size_t failWritesFrom_ = SIZE_MAX;
};

} // namespace tarnix::testing
