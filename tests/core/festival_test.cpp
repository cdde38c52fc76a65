/*
 * Checks two holiday lookups against fixed tables: one takes a Gregorian date, the other the text
 * of a lunar day, and both answer with a caption, or an empty string on ordinary days and empty
 * input. A third function works out the month and day of 清明节 for a year.
 */
#include "kernel/festival.h"

#include <gtest/gtest.h>

namespace testfile_core_festival_test {

TEST(FestivalTest, QingmingDate)
{
    // Just the year of the argument counts: July 2008 and December 2025 both give 04-04, and 1999
    // gives 04-05.
    EXPECT_EQ(QingmingDate(QDate(2008, 7, 1)), QStringLiteral("04-04"));
    EXPECT_EQ(QingmingDate(QDate(2024, 1, 1)), QStringLiteral("04-04"));
    EXPECT_EQ(QingmingDate(QDate(2025, 12, 31)), QStringLiteral("04-04"));
    EXPECT_EQ(QingmingDate(QDate(1999, 4, 5)), QStringLiteral("04-05"));
    EXPECT_EQ(QingmingDate(QDate()), QString());
}

TEST(FestivalTest, SolarFestivals)
{
    // The two 1999 rows tie 清明节 to the computed day: 5 April has it, 4 April has none.
    const struct
    {
        QDate date;
        const char *name;
    } cases[] = {
        {QDate(2024, 1, 1), "元旦"},      {QDate(2024, 3, 13), "植树节"},
        {QDate(2024, 4, 1), "愚人节"},    {QDate(2024, 4, 4), "清明节"},
        {QDate(1999, 4, 5), "清明节"},    {QDate(1999, 4, 4), ""},
        {QDate(2024, 5, 13), "母亲节"},   {QDate(2024, 6, 17), "父亲节"},
        {QDate(2024, 7, 1), "党生日"},    {QDate(2024, 12, 25), "圣诞节"},
        {QDate(2024, 12, 24), ""},        {QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SolarFestival(c.date), QString::fromUtf8(c.name)) << c.date.toString().toStdString();
}

TEST(FestivalTest, LunarFestivals)
{
    // 小年 is found under both spellings of the 23rd, but 廿三 in the eleventh month finds nothing, so
    // the month must match too.
    const struct
    {
        const char *day;
        const char *name;
    } cases[] = {
        {"一月初一", "春节"},     {"一月十五", "元宵节"},   {"二月初二", "龙抬头"},
        {"五月初五", "端午节"},   {"七月初七", "七夕"},     {"八月十五", "中秋节"},
        {"九月初九", "重阳节"},   {"十二月二十三", "小年"}, {"十二月廿三", "小年"},
        {"十一月廿三", ""},       {"一月初二", ""},         {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LunarFestival(QString::fromUtf8(c.day)), QString::fromUtf8(c.name)) << c.day;
}

}  // namespace testfile_core_festival_test
