// Lunar calendar: dates across the table with their texts, leap months,
// both ends of the range, the numerals, and a day-by-day walk of the table.

#include "kernel/lunar.h"

#include <QMap>
#include <gtest/gtest.h>

namespace testfile_core_lunar_test {

namespace {

// Checks the conversion from solar to lunar dates, first against fixed dates and then day by day
// for consistency. SolarToLunar gives one packed integer, which Lunar::year, Lunar::month,
// Lunar::day and IsLunarLeapMonth take apart, while LunarDateText writes the date in Chinese
// straight from the QDate. The fixed cases pin values and texts where mistakes are likely, at the
// ends of the table and around leap months, and the walk shows that no day in between is skipped
// or repeated. The helper here turns the ISO dates of the test tables into QDate.
QDate d(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

struct DateCase {
    const char *date;
    int year, month, day;
    // The one field that tells a leap month from its ordinary twin, since the three texts carry no
    // leap mark.
    bool leap;
    const char *full;    // mode 1
    const char *dayOnly; // mode 2
    const char *monthDay;  // mode 3
};

// The year is the lunar one, so days before the Spring Festival still belong to the year before:
// 2024-02-09 is in 2023. In these texts day 20 is 廿 alone and 21 is 廿一.
const DateCase kDates[] = {
    // first day of the table
    {"1990-01-27", 1990, 1, 1, false, "一九九零年一月初一", "初一", "一月初一"},
    {"1990-02-05", 1990, 1, 10, false, "一九九零年一月初十", "初十", "一月初十"},
    {"1990-02-15", 1990, 1, 20, false, "一九九零年一月廿", "廿", "一月廿"},
    {"1990-02-16", 1990, 1, 21, false, "一九九零年一月廿一", "廿一", "一月廿一"},
    // the leap fifth month of 1990 reads like the fifth month
    {"1990-06-23", 1990, 5, 1, true, "一九九零年五月初一", "初一", "五月初一"},
    {"1990-07-22", 1990, 6, 1, false, "一九九零年六月初一", "初一", "六月初一"},
    {"1991-01-15", 1990, 11, 30, false, "一九九零年十一月三十", "三十", "十一月三十"},
    // Spring Festivals
    {"2000-02-05", 2000, 1, 1, false, "二零零零年一月初一", "初一", "一月初一"},
    {"2020-01-25", 2020, 1, 1, false, "二零二零年一月初一", "初一", "一月初一"},
    {"2023-01-22", 2023, 1, 1, false, "二零二三年一月初一", "初一", "一月初一"},
    {"2024-02-10", 2024, 1, 1, false, "二零二四年一月初一", "初一", "一月初一"},
    {"2025-01-29", 2025, 1, 1, false, "二零二五年一月初一", "初一", "一月初一"},
    {"2026-02-17", 2026, 1, 1, false, "二零二六年一月初一", "初一", "一月初一"},
    // new moons close to midnight
    {"2027-02-06", 2027, 1, 1, false, "二零二七年一月初一", "初一", "一月初一"},
    {"2030-02-03", 2030, 1, 1, false, "二零三零年一月初一", "初一", "一月初一"},
    // New Year's Eve: the twelfth month with 30 days, and with 29
    {"2024-02-09", 2023, 12, 30, false, "二零二三年十二月三十", "三十", "十二月三十"},
    {"2025-01-28", 2024, 12, 29, false, "二零二四年十二月廿九", "廿九", "十二月廿九"},
    // leap second month of 2023
    {"2023-03-21", 2023, 2, 30, false, "二零二三年二月三十", "三十", "二月三十"},
    {"2023-03-22", 2023, 2, 1, true, "二零二三年二月初一", "初一", "二月初一"},
    {"2023-04-19", 2023, 2, 29, true, "二零二三年二月廿九", "廿九", "二月廿九"},
    {"2023-04-20", 2023, 3, 1, false, "二零二三年三月初一", "初一", "三月初一"},
    // leap sixth month of 2025
    {"2025-07-24", 2025, 6, 30, false, "二零二五年六月三十", "三十", "六月三十"},
    {"2025-07-25", 2025, 6, 1, true, "二零二五年六月初一", "初一", "六月初一"},
    {"2025-08-22", 2025, 6, 29, true, "二零二五年六月廿九", "廿九", "六月廿九"},
    {"2025-08-23", 2025, 7, 1, false, "二零二五年七月初一", "初一", "七月初一"},
    // leap sixth month of 2017 with 30 days
    {"2017-07-23", 2017, 6, 1, true, "二零一七年六月初一", "初一", "六月初一"},
    {"2017-08-21", 2017, 6, 30, true, "二零一七年六月三十", "三十", "六月三十"},
    {"2017-08-22", 2017, 7, 1, false, "二零一七年七月初一", "初一", "七月初一"},
    {"2020-05-23", 2020, 4, 1, true, "二零二零年四月初一", "初一", "四月初一"},
    // leap eleventh month of 2033
    {"2033-12-22", 2033, 11, 1, true, "二零三三年十一月初一", "初一", "十一月初一"},
    {"2034-01-20", 2033, 12, 1, false, "二零三三年十二月初一", "初一", "十二月初一"},
    // festivals of 2024
    {"2024-03-10", 2024, 2, 1, false, "二零二四年二月初一", "初一", "二月初一"},
    {"2024-06-10", 2024, 5, 5, false, "二零二四年五月初五", "初五", "五月初五"},
    {"2024-09-17", 2024, 8, 15, false, "二零二四年八月十五", "十五", "八月十五"},
    // 2050: a leap third month of 30 days after an ordinary one of 29
    {"2050-01-23", 2050, 1, 1, false, "二零五零年一月初一", "初一", "一月初一"},
    {"2050-04-20", 2050, 3, 29, false, "二零五零年三月廿九", "廿九", "三月廿九"},
    {"2050-04-21", 2050, 3, 1, true, "二零五零年三月初一", "初一", "三月初一"},
    {"2050-05-20", 2050, 3, 30, true, "二零五零年三月三十", "三十", "三月三十"},
    {"2050-05-21", 2050, 4, 1, false, "二零五零年四月初一", "初一", "四月初一"},
    // last day of the table
    {"2051-02-10", 2050, 12, 29, false, "二零五零年十二月廿九", "廿九", "十二月廿九"},
};

TEST(Lunar, DatesAndTheirTexts)
{
    for (const DateCase &c : kDates) {
        SCOPED_TRACE(c.date);
        const LunarDate l = SolarToLunar(d(c.date));
        // 0 means "not in the table". Taking it apart would only add misleading failures, so the
        // test stops here.
        ASSERT_NE(l, 0);
        EXPECT_EQ(Lunar::year(l), c.year);
        EXPECT_EQ(Lunar::month(l), c.month);
        EXPECT_EQ(Lunar::day(l), c.day);
        EXPECT_EQ(IsLunarLeapMonth(l), c.leap);
        // The day fills the low 5 bits, the month the next 4, and the year starts at bit 9. For
        // 2023-03-22 that is 2023 * 512 + 2 * 32 + 1 = 1035841. Years from 2048 on reach bit 20,
        // so the leap flag sits above them at bit 21 and is masked off before comparing.
        EXPECT_EQ(l & ~(1 << 21), (c.year << 9) + (c.month << 5) + c.day);
        EXPECT_EQ(LunarDateText(1, d(c.date)), QString::fromUtf8(c.full));
        EXPECT_EQ(LunarDateText(2, d(c.date)), QString::fromUtf8(c.dayOnly));
        EXPECT_EQ(LunarDateText(3, d(c.date)), QString::fromUtf8(c.monthDay));
        // A mode outside 1 to 3 gives the same text as mode 3.
        EXPECT_EQ(LunarDateText(7, d(c.date)), QString::fromUtf8(c.monthDay));
    }
}

TEST(Lunar, OutsideTheTable)
{
    // The first and third dates lie one day outside either end, where an error of one in the range
    // check would show.
    for (const char *date : {"1990-01-26", "1900-01-01", "2051-02-11", "2051-02-12", "2100-06-01"}) {
        SCOPED_TRACE(date);
        EXPECT_EQ(SolarToLunar(d(date)), 0);
        for (int mode : {1, 2, 3})
            EXPECT_EQ(LunarDateText(mode, d(date)), QStringLiteral("输入越界"));
    }
    // An invalid QDate gives 0 as well, so callers cannot tell it from a date out of range.
    EXPECT_EQ(SolarToLunar(QDate()), 0);
}

TEST(Lunar, Numerals)
{
    struct Case {
        int n, mode;
        const char *text;
    };
    // Mode 1 spells a number digit by digit, and 0 gives an empty text. Modes 2 and 3 count in
    // tens and differ up to 10, where mode 3 puts 初 in front. Mode 3 writes 20 as 二十, unlike the 廿
    // of the date texts.
    const Case cases[] = {
        {1990, 1, "一九九零"}, {2050, 1, "二零五零"}, {0, 1, ""},
        {1, 2, "一"}, {10, 2, "十"}, {11, 2, "十一"}, {12, 2, "十二"},
        {1, 3, "初一"}, {10, 3, "初十"}, {11, 3, "十一"}, {20, 3, "二十"}, {21, 3, "二十一"},
        {29, 3, "二十九"}, {30, 3, "三十"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LunarNumeral(c.n, c.mode), QString::fromUtf8(c.text)) << c.n << " mode " << c.mode;
}

TEST(Lunar, TheYearTableKeepsTheKnownWords)
{
    const QMap<int, std::uint32_t> known = {
        {1990, 0x5F52}, {1991, 0x0E92}, {2017, 0xEEAA}, {2020, 0x4A9E}, {2047, 0xDA5D},
    };
    // The table is indexed by the distance from kFirstYear, not by the year itself. The year is
    // printed if a word differs.
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        EXPECT_EQ(Lunar::LunarYearTable[it.key() - Lunar::kFirstYear], it.value()) << it.key();
}

// Walks every day of the table: days count up within a month of 29 or 30
// days, months follow each other (a leap month after its ordinary twin), the
// years begin on the Spring Festivals and hold the known leap months.
TEST(Lunar, EveryDayOfTheTable)
{
    // One date for each lunar year from 1990 to 2050, 61 in all.
    const char *springFestivals[] = {
        "1990-01-27", "1991-02-15", "1992-02-04", "1993-01-23", "1994-02-10", "1995-01-31", "1996-02-19",
        "1997-02-07", "1998-01-28", "1999-02-16", "2000-02-05", "2001-01-24", "2002-02-12", "2003-02-01",
        "2004-01-22", "2005-02-09", "2006-01-29", "2007-02-18", "2008-02-07", "2009-01-26", "2010-02-14",
        "2011-02-03", "2012-01-23", "2013-02-10", "2014-01-31", "2015-02-19", "2016-02-08", "2017-01-28",
        "2018-02-16", "2019-02-05", "2020-01-25", "2021-02-12", "2022-02-01", "2023-01-22", "2024-02-10",
        "2025-01-29", "2026-02-17", "2027-02-06", "2028-01-26", "2029-02-13", "2030-02-03", "2031-01-23",
        "2032-02-11", "2033-01-31", "2034-02-19", "2035-02-08", "2036-01-28", "2037-02-15", "2038-02-04",
        "2039-01-24", "2040-02-12", "2041-02-01", "2042-01-22", "2043-02-10", "2044-01-30", "2045-02-17",
        "2046-02-06", "2047-01-26", "2048-02-14", "2049-02-02", "2050-01-23",
    };
    // Lunar year to the number of its leap month, which is the number of the ordinary month it
    // repeats. Years without one are left out.
    const QMap<int, int> leapMonths = {
        {1990, 5}, {1993, 3}, {1995, 8}, {1998, 5}, {2001, 4}, {2004, 2}, {2006, 7}, {2009, 5},
        {2012, 4}, {2014, 9}, {2017, 6}, {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5}, {2031, 3},
        {2033, 11}, {2036, 6}, {2039, 5}, {2042, 2}, {2044, 7}, {2047, 5}, {2050, 3},
    };
    const QDate first = d("1990-01-27");
    const QDate last = d("2051-02-10");
    // daysTo does not count the first day, so one is added: 22294 + 1 = 22295 days.
    EXPECT_EQ(first.daysTo(last) + 1, Lunar::kTableDays);
    EXPECT_EQ(Lunar::dayNumber(first), Lunar::kFirstDayNumber);

    QMap<int, QDate> newYears;
    QMap<int, int> leapFound;
    LunarDate prev = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const LunarDate l = SolarToLunar(day);
        ASSERT_NE(l, 0) << day.toString(Qt::ISODate).toStdString();
        // The leap flag is tested too, because a leap first month would otherwise overwrite the
        // year's first day.
        if (Lunar::day(l) == 1 && Lunar::month(l) == 1 && !IsLunarLeapMonth(l))
            newYears.insert(Lunar::year(l), day);
        // Inserted again on each day of the leap month; the key is the year, so one entry remains.
        if (IsLunarLeapMonth(l))
            leapFound.insert(Lunar::year(l), Lunar::month(l));
        if (prev != 0) {
            // The leap flag has to be part of this. 2023-03-21 is day 30 of month 2 and 2023-03-22
            // is day 1 of leap month 2: by year and number alone they would count as one month,
            // and day 31 would be expected.
            const bool sameMonth = Lunar::year(l) == Lunar::year(prev) && Lunar::month(l) == Lunar::month(prev)
                                   && IsLunarLeapMonth(l) == IsLunarLeapMonth(prev);
            if (sameMonth) {
                ASSERT_EQ(Lunar::day(l), Lunar::day(prev) + 1) << day.toString(Qt::ISODate).toStdString();
            } else {
                ASSERT_EQ(Lunar::day(l), 1) << day.toString(Qt::ISODate).toStdString();
                ASSERT_TRUE(Lunar::day(prev) == 29 || Lunar::day(prev) == 30);
                // A leap month keeps the number before it, and the month after it goes up by one
                // as usual. Over the end of 2033 the months run 11, leap 11, 12, 1, and the year
                // is expected to go up only at the 1.
                if (IsLunarLeapMonth(l))
                    ASSERT_EQ(Lunar::month(l), Lunar::month(prev));
                else if (Lunar::month(l) == 1)
                    ASSERT_EQ(Lunar::year(l), Lunar::year(prev) + 1);
                else
                    ASSERT_EQ(Lunar::month(l), Lunar::month(prev) + 1);
            }
        }
        prev = l;
    }
    // The loop below looks up only the listed years, so this count is what catches an additional
    // year in the walk.
    ASSERT_EQ(newYears.size(), int(std::size(springFestivals)));
    // The solar year of a Spring Festival serves as the lunar key, which works because the
    // festival falls in January or February of the year it opens.
    for (const char *date : springFestivals)
        EXPECT_EQ(newYears.value(d(date).year()), d(date)) << date;
    // Comparing whole maps fails on a missing leap month and on an additional one alike.
    EXPECT_EQ(leapFound, leapMonths);
}

}  // namespace

}  // namespace testfile_core_lunar_test
