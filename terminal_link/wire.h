// Check bytes, packed BCD and the date rules of the terminal records.
#pragma once

#include <cstdint>
#include <span>

namespace tarnix {

// 8-bit sum, carries dropped.
std::uint8_t checkSum8(std::span<const std::uint8_t> bytes);
// 8-bit exclusive-or.
std::uint8_t checkXor8(std::span<const std::uint8_t> bytes);

// One packed BCD byte (high nibble tens) as a number 0-99.
inline int fromBcd(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
// A number 0-99 as one packed BCD byte.
inline std::uint8_t toBcd(int v) { return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10)); }

// A multi-byte BCD number, lowest digit pair first.
std::int64_t fromBcdLowFirst(std::span<const std::uint8_t> bytes);

inline std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

struct LocalDate {
    int year;
    int month;
    int day;
};

LocalDate todayLocal();

// Terminals do not store the year: a record dated after today is last year's.
int recordYear(int month, int day, const LocalDate& today);

// The 32-bit time word of a punch.
struct PunchTime {
    std::uint8_t second, minute, hour, day, month;
    std::uint8_t flags[6]; // bit 31 down to bit 26
};

PunchTime unpackTimeWord(std::uint32_t word);

} // namespace tarnix
