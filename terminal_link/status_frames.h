// The short exchanges: the configuration number, the status report a
// terminal sends when addressed, and the card status answer sent back.
#pragma once

#include "terminal_link/transport.h"

#include <cstdint>

namespace tarnix {

// 1 with `value` set, 0 on failure (value untouched).
int readConfigNumber(Transport& transport, std::uint8_t address, std::int32_t& value);

// 1 for a report of kind 1, 2, 5, 14 or 15 (`kind` set; `value` set for
// kinds 1 and 2), else 0. Runs on the short time-outs and restores the
// transport's time-outs on every exit.
int readStatusReport(Transport& transport, std::uint8_t address, std::uint8_t& kind, std::int32_t& value);

// Largest amount that the eight BCD digits of a kind 1 answer can carry.
constexpr std::int32_t kMaxCardAmount = 99999999;

// 1 when the answer of kind 1 or 2 was written; 0 for another kind, an
// amount out of range or a failed write (nothing sent in the first two cases).
int sendCardStatus(Transport& transport, std::uint8_t kind, std::uint8_t a, std::uint8_t b, std::int32_t amount);

} // namespace tarnix
