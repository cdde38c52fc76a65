// Generic terminal commands: any command byte with a data block, converting
// the blocks of the known commands between packed BCD and binary.
#pragma once

#include "terminal_link/transport.h"
#include "terminal_link/wire.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnix {

enum class CommandVariant {
    Bcd,    // terminals with packed-BCD cards (AttCmd)
    Binary, // terminals with binary cards (AttCmd1)
    Long,   // terminals with 16-byte records (LAttCmd)
};

// The largest reply block plus its two check bytes that a variant accepts.
std::size_t receiveBufferSize(CommandVariant variant);

// Sends `command` with the first `length` bytes of `data` to the terminal at
// `address`. A read returns the converted reply in `data` and its size in
// `length`; `data.size()` is the caller's capacity, and a reply that would
// not fit is refused before it is read. Returns 1 on success, 0 on failure,
// -2 when a card-issue record's own check byte is wrong.
int attCommand(Transport& transport, CommandVariant variant, std::uint8_t address, std::uint8_t command,
               std::int16_t& length, std::span<std::uint8_t> data, const LocalDate& today);

} // namespace tarnix
