/*
 * Computes the check bytes of frames and decodes BCD numbers, punch dates and packed time words;
 * only todayLocal depends on anything but its arguments.
 */
#include "terminal_link/wire.h"

#include <ctime>

namespace tarnix {

std::uint8_t checkSum8(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (auto b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

std::uint8_t checkXor8(std::span<const std::uint8_t> bytes)
{
    std::uint8_t x = 0;
    for (auto b : bytes)
        x ^= b;
    return x;
}

std::int64_t fromBcdLowFirst(std::span<const std::uint8_t> bytes)
{
    std::int64_t value = 0;
    // Walks from the last byte, which holds the highest digits: 34 12 gives 12, then 12 * 100 + 34
    // = 1234.
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it)
        value = value * 100 + fromBcd(*it);
    return value;
}

LocalDate todayLocal()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int recordYear(int month, int day, const LocalDate& today)
{
    // On 3 January 2027 a punch of 31 December belongs to 2026, while one dated 3 January stays in
    // 2027.
    if (month > today.month || (month == today.month && day > today.day))
        return today.year - 1;
    return today.year;
}

PunchTime unpackTimeWord(std::uint32_t word)
{
    PunchTime t{};
    t.second = static_cast<std::uint8_t>(word & 0x3F);
    t.minute = static_cast<std::uint8_t>((word >> 6) & 0x3F);
    t.hour = static_cast<std::uint8_t>((word >> 12) & 0x1F);
    t.day = static_cast<std::uint8_t>((word >> 17) & 0x1F);
    t.month = static_cast<std::uint8_t>((word >> 22) & 0x0F);
    // flags[0] takes bit 31 and flags[5] bit 26, just above the month's four bits.
    for (int i = 0; i < 6; ++i)
        t.flags[i] = static_cast<std::uint8_t>((word >> (31 - i)) & 1);
    return t;
}

} // namespace tarnix
