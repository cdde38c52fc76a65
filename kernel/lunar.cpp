/*
 * Converts solar dates to lunar ones by counting days through a table with one word per lunar
 * year, and spells the result in Chinese. SolarToLunar packs year, month, day and a leap flag into
 * one integer, with 0 for a date out of range; LunarDateText takes it apart and has LunarNumeral
 * spell the parts.
 */
#include "kernel/lunar.h"

namespace Lunar {

// Month lengths and leap months of the lunar years 1990 .. 2050.
const std::uint32_t LunarYearTable[kYearCount] = {
    0x5F52, 0x0E92, 0x0D26, 0x352E, 0x0A57, 0x8AD6, 0x035A, 0x06D5,   // 1990
    0x5B69, 0x0749, 0x0693, 0x4A9B, 0x052B, 0x0A5B, 0x2AAE, 0x056A,   // 1998
    0x7DD5, 0x0BA4, 0x0B49, 0x5D53, 0x0A95, 0x052D, 0x455D, 0x0AB5,   // 2006
    0x9BAA, 0x05D2, 0x0DA5, 0xEEAA, 0x0D4A, 0x0C95, 0x4A9E, 0x0556,   // 2014
    0x0AB5, 0x2ADA, 0x06D2, 0x6765, 0x0725, 0x064B, 0x5657, 0x0CAB,   // 2022
    0x055A, 0x356E, 0x0B69, 0xBF52, 0x0B52, 0x0B25, 0xED2B, 0x0A4B,   // 2030
    0x04AB, 0x52BB, 0x05AD, 0x0B6A, 0x2DAA, 0x0D92, 0x7EA5, 0x0D25,   // 2038
    0x0A55, 0xDA5D, 0x04B6, 0x05B5, 0x136D2,                          // 2046
};

int dayNumber(const QDate &date)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return int(date.toJulianDay() - base);
}

}  // namespace Lunar

namespace {

const QString kDigits[] = {
    QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
    QStringLiteral("八"), QStringLiteral("九"), QStringLiteral("十"),
};

// The day takes the low 5 bits, the month the 4 from bit 5, the year those from bit 9, and the
// leap flag bit 21, which years below 4096 do not reach. The day is at least 1, so a packed date
// is never 0.
LunarDate pack(int year, int month, int offset, bool leap)
{
    return (year << 9) + (month << 5) + offset + 1 + (leap ? (1 << 21) : 0);
}

}  // namespace

LunarDate SolarToLunar(const QDate &date)
{
    if (!date.isValid())
        return 0;
    int offset = Lunar::dayNumber(date) - Lunar::kFirstDayNumber;
    if (offset < 0 || offset > Lunar::kTableDays)
        return 0;
    for (int i = 0; i < Lunar::kYearCount; ++i) {
        const std::uint32_t word = Lunar::LunarYearTable[i];
        const int year = Lunar::kFirstYear + i;
        // Bits 0 to 11 give months 1 to 12 (set is 30 days, clear 29), and the next four the leap
        // month, 0 for none. 0x5F52 has leap month 5, 29 days in month 1 and 30 in month 2.
        int leapMonth = int((word >> 12) & 0xF);
        int ordinaryLess = 0;  // days the leap month's ordinary twin lacks
        int leapLength = 29;
        // Values above 12 mean a 30-day leap month after a twin one day shorter than its bit says:
        // in 0xEEAA, 14 & 7 is month 6.
        if (leapMonth > 12) {
            leapMonth &= 7;
            ordinaryLess = 1;
            leapLength = 30;
        }
        // This bit lengthens the leap month without shortening its twin.
        if (word & 0x10000)
            leapLength = 30;
        for (int m = 1; m <= 12; ++m) {
            int length = 29 + int((word >> (m - 1)) & 1);
            if (m == leapMonth)
                length -= ordinaryLess;
            if (offset < length)
                return pack(year, m, offset, false);
            offset -= length;
            if (m == leapMonth) {
                if (offset < leapLength)
                    return pack(year, m, offset, true);
                offset -= leapLength;
            }
        }
    }
    return 0;
}

bool IsLunarLeapMonth(LunarDate lunarDate)
{
    return (lunarDate & (1 << 21)) != 0;
}

QString LunarNumeral(int n, int mode)
{
    if (mode == 1) {
        if (n <= 0)
            return QString();
        QString text;
        for (const QChar c : QString::number(n))
            text += kDigits[c.digitValue()];
        return text;
    }
    // 25 becomes 二十五, while 11 is 十一 with no 一 in front.
    if (n > 10) {
        QString text;
        if (n / 10 >= 2)
            text += kDigits[(n / 10) % 10];
        text += kDigits[10];
        if (n % 10 != 0)
            text += kDigits[n % 10];
        return text;
    }
    if (n < 0)
        return QString();
    // From here on n is 0 to 10, the range kDigits covers.
    if (mode == 2)
        return kDigits[n];
    return QStringLiteral("初") + kDigits[n];
}

QString LunarDateText(int mode, const QDate &date)
{
    const LunarDate d = SolarToLunar(date);
    if (d == 0)
        return QStringLiteral("输入越界");
    QString dayText = LunarNumeral(Lunar::day(d), 3);
    dayText.replace(QStringLiteral("二十"), QStringLiteral("廿"));
    const QString monthText = LunarNumeral(Lunar::month(d), 2) + QStringLiteral("月");
    if (mode == 1)
        return LunarNumeral(Lunar::year(d), 1) + QStringLiteral("年") + monthText + dayText;
    if (mode == 2)
        return dayText;
    return monthText + dayText;
}
