#pragma once

// Gregorian dates to dates of the Chinese lunar calendar, for the lunar
// years 1990 to 2050 (Gregorian 1990-01-27 .. 2051-02-10), and their texts
// in Chinese numerals. A pure computation over a built-in table.

#include <QDate>
#include <QString>
#include <cstdint>

// A lunar date packed into an integer: bits 0-4 the day (1..30), bits 5-8 the
// month (1..12), bits 9-20 the lunar year, bit 21 set in a leap month. 0 means
// the date lies outside the table.
using LunarDate = int;

namespace Lunar {

inline constexpr int kFirstYear = 1990;
inline constexpr int kYearCount = 61;

// One word per lunar year from 1990 on:
// - bits 0-11: ordinary month m has 30 days when bit (m - 1) is set, else 29;
// - bits 12-15: the leap month L (0 = none), which follows the ordinary month
//   of the same number and has 29 days. A value above 12 means the leap month
//   is (value & 7) with 30 days, and the ordinary month of that number then
//   has one day less than its bit says;
// - bit 16: the leap month has 30 days and the ordinary month keeps the
//   length its bit says. The 16-bit form cannot express such a year (2050,
//   whose leap third month has 30 days).
extern const std::uint32_t LunarYearTable[kYearCount];

// Day number of the table's first day, counted from 1899-12-30.
inline constexpr int kFirstDayNumber = 32900;
// Days in the table's 61 years.
inline constexpr int kTableDays = 22295;

int dayNumber(const QDate &date);

inline int year(LunarDate d) { return (d >> 9) & 0xFFF; }
inline int month(LunarDate d) { return (d >> 5) & 0xF; }
inline int day(LunarDate d) { return d & 0x1F; }

}  // namespace Lunar

// The lunar date of a Gregorian date, or 0 outside the table.
LunarDate SolarToLunar(const QDate &date);
bool IsLunarLeapMonth(LunarDate lunarDate);
// Chinese numeral text: mode 1 a year (digit by digit), 2 a month, 3 a day.
QString LunarNumeral(int n, int mode);
// Mode 1 the full date (year, 年, month, 月, day), 2 the day only, any other
// the month and the day; "输入越界" outside the table.
QString LunarDateText(int mode, const QDate &date);
