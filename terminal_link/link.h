// Framing on top of a Transport: address bytes, long frames, acknowledges,
// counted reply blocks and the short address polls.
#pragma once

#include "terminal_link/transport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnix {

constexpr std::uint8_t kFrameStart1 = 0x3A;
constexpr std::uint8_t kFrameStart2 = 0xFA;
constexpr std::uint8_t kConfirm = 0x59; // "Y": the terminal may drop the records it sent

inline std::uint8_t acknowledgeOf(std::uint8_t code) { return static_cast<std::uint8_t>(code + 0x11); }

class Link {
public:
    explicit Link(Transport& transport) : t_(transport) {}

    Transport& transport() { return t_; }

    // Purges the line, sends the address byte under mark parity and returns to
    // space parity for the frame that follows.
    bool sendAddress(std::uint8_t address);
    // One write per byte.
    bool writeEach(std::span<const std::uint8_t> bytes);
    bool writeByte(std::uint8_t b) { return t_.write(std::span<const std::uint8_t>(&b, 1)); }
    // Raises RTS and reads one byte, which must be `expected`.
    bool expectByte(std::uint8_t expected);
    bool readExact(std::span<std::uint8_t> into) { return t_.read(into) == into.size(); }
    // Address byte, then 3A FA 01 CMD CMD CMD, then the acknowledge.
    bool requestRead(std::uint8_t address, std::uint8_t command);
    std::optional<std::uint8_t> readCount();
    // Reads length bytes of block and its SUM and XOR in one read into the
    // front of buffer; false on a short read, a bad check byte, or when the
    // buffer is too small (then nothing is read).
    bool readCheckedBlock(std::size_t length, std::span<std::uint8_t> buffer);

    // Purge, address under mark parity, RTS, expect address + 0x11.
    bool pollAddress(std::uint8_t address);
    // pollAddress, then the short frame 3A CMD CMD CMD under space parity and its acknowledge.
    bool sendAddressCommand(std::uint8_t command, std::uint8_t address);

private:
    Transport& t_;
};

} // namespace tarnix
