// The byte-level port the protocol runs on: a real termios port, or a
// simulated terminal in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnix {

// Mark: ninth bit set (address bytes). Space: ninth bit clear (frame bytes).
enum class Parity { Mark, Space };

// A read of n bytes gives up after readPerByteMs * n + readConstantMs; a
// write of n bytes after writePerByteMs * n + writeConstantMs.
struct Timeouts {
    int readPerByteMs = 3;
    int readConstantMs = 3000;
    int writePerByteMs = 3;
    int writeConstantMs = 3000;

    friend bool operator==(const Timeouts&, const Timeouts&) = default;
};

// The time-outs of the status exchanges: the terminal answers at once or not at all.
inline Timeouts shortTimeouts(const Timeouts& current)
{
    return Timeouts{1, 5, current.writePerByteMs, 5};
}

class Transport {
public:
    virtual ~Transport() = default;

    // Switches the parity of the following bytes; bytes already written go
    // out with the old parity first.
    virtual bool setParity(Parity parity) = 0;
    // Writes the bytes in one write; false unless all went out in time.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Reads up to into.size() bytes before the read deadline; returns how many arrived.
    virtual std::size_t read(std::span<std::uint8_t> into) = 0;
    // Discards what was received and not read, then what was not yet sent.
    virtual bool purge() = 0;
    // Asserts RTS, so a half-duplex line turns round for the reply.
    virtual void raiseRts() = 0;
    virtual Timeouts timeouts() const = 0;
    virtual void setTimeouts(const Timeouts& timeouts) = 0;
    virtual void pause(int ms) = 0;
};

// Restores the transport's time-outs when the scope ends, whichever way it ends.
class TimeoutScope {
public:
    TimeoutScope(Transport& transport, const Timeouts& during)
        : transport_(transport), saved_(transport.timeouts())
    {
        transport_.setTimeouts(during);
    }
    ~TimeoutScope() { transport_.setTimeouts(saved_); }
    TimeoutScope(const TimeoutScope&) = delete;
    TimeoutScope& operator=(const TimeoutScope&) = delete;

    const Timeouts& saved() const { return saved_; }

private:
    Transport& transport_;
    Timeouts saved_;
};

} // namespace tarnix
