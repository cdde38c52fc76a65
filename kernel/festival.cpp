/*
 * Finds festival names by exact month-day text, solar dates as "MM-dd" and lunar ones as Chinese
 * text. SolarFestival first asks QingmingDate for the one entry that depends on the year; its
 * other dates are fixed. A day without a match gives an empty name.
 */
#include "kernel/festival.h"

#include <array>
#include <utility>

QString SolarFestival(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const QString monthDay = date.toString(QStringLiteral("MM-dd"));
    const QString qingming = QingmingDate(date);
    // Built on each call, as the Qingming entry holds the day computed for this year.
    const std::array<std::pair<QString, QString>, 17> table{{
        {QStringLiteral("01-01"), QStringLiteral("元旦")},
        {QStringLiteral("02-14"), QStringLiteral("情人节")},
        {QStringLiteral("03-08"), QStringLiteral("妇女节")},
        {QStringLiteral("03-13"), QStringLiteral("植树节")},
        {QStringLiteral("04-01"), QStringLiteral("愚人节")},
        {qingming, QStringLiteral("清明节")},
        {QStringLiteral("05-01"), QStringLiteral("劳动节")},
        {QStringLiteral("05-04"), QStringLiteral("青年节")},
        {QStringLiteral("05-13"), QStringLiteral("母亲节")},
        {QStringLiteral("06-01"), QStringLiteral("儿童节")},
        {QStringLiteral("06-17"), QStringLiteral("父亲节")},
        {QStringLiteral("07-01"), QStringLiteral("党生日")},
        {QStringLiteral("08-01"), QStringLiteral("建军节")},
        {QStringLiteral("09-10"), QStringLiteral("教师节")},
        {QStringLiteral("10-01"), QStringLiteral("国庆节")},
        {QStringLiteral("11-01"), QStringLiteral("万圣节")},
        {QStringLiteral("12-25"), QStringLiteral("圣诞节")},
    }};
    // Checked top to bottom; the last match wins.
    QString name;
    for (const auto &[day, festival] : table) {
        if (day == monthDay)
            name = festival;
    }
    return name;
}

QString LunarFestival(const QString &lunarMonthDay)
{
    // The calendars write lunar days 20-29 with 廿, so 小年 is known in both spellings.
    static const std::array<std::pair<const char16_t *, const char16_t *>, 9> table{{
        {u"一月初一", u"春节"},
        {u"一月十五", u"元宵节"},
        {u"二月初二", u"龙抬头"},
        {u"五月初五", u"端午节"},
        {u"七月初七", u"七夕"},
        {u"八月十五", u"中秋节"},
        {u"九月初九", u"重阳节"},
        {u"十二月二十三", u"小年"},
        {u"十二月廿三", u"小年"},
    }};
    for (const auto &[day, festival] : table) {
        // The whole text must match, so 正月初一 does not find 春节; only 一月初一 does.
        if (lunarMonthDay == QStringView(day))
            return QString::fromUtf16(festival);
    }
    return QString();
}

QString QingmingDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const int year = date.year();
    // The second % keeps y within 0 to 99 for negative years too.
    const int y = ((year % 100) + 100) % 100;
    // day = trunc(y * 0.2422 + c) - trunc(y / 4), c = 5.59 up to 2000, else
    // 4.81; in ten-thousandths so that no rounding of doubles creeps in.
    const int c = year <= 2000 ? 55900 : 48100;
    // For 2008, y is 8: (19376 + 48100) / 10000 is 6, less 8 / 4 = 2 gives day 4.
    const int day = (y * 2422 + c) / 10000 - y / 4;
    // The day has one digit for every y, so the fixed zero makes it match the "MM-dd" form
    // SolarFestival compares with.
    return QStringLiteral("04-0") + QString::number(day);
}
