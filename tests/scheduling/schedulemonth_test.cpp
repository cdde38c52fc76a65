// The schedule editor's month sheet and the edits of its buttons.

#include "scheduling/schedulemonth.h"

#include <gtest/gtest.h>

namespace testfile_scheduling_schedulemonth_test {

using namespace Schedule;

namespace {

QStringList visibleDays(const MonthSheet &sheet)
{
    QStringList out;
    for (int k = 1; k <= kSheetCells; ++k)
        out << (sheet.cells[k].day ? sheet.cells[k].dayText : QStringLiteral("-"));
    return out;
}

}  // namespace

TEST(ScheduleSheet, MonthsStartingOnSundayAndOnSaturday)
{
    struct Case {
        int year, month;
        int firstCell, lastCell;
    };
    const Case cases[] = {
        {2026, 2, 1, 28},   // February of a common year from a Sunday: exactly four weeks
        {2026, 8, 7, 37},   // 31 days from a Saturday
        {2020, 2, 7, 35},   // leap February from a Saturday
        {2025, 3, 7, 37},   // March 2025 starts on a Saturday too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.year).arg(c.month).toStdString());
        const MonthSheet sheet = BuildMonthSheet(c.year, c.month);
        EXPECT_EQ(sheet.firstCell, c.firstCell);
        EXPECT_EQ(sheet.cellOfDay(1), c.firstCell);
        EXPECT_EQ(sheet.cellOfDay(sheet.days), c.lastCell);
        EXPECT_EQ(sheet.cellOfDay(sheet.days + 1), 0);
        const QStringList cells = visibleDays(sheet);
        for (int k = 1; k <= kSheetCells; ++k) {
            const bool shown = k >= c.firstCell && k <= c.lastCell;
            EXPECT_EQ(cells.at(k - 1) != QStringLiteral("-"), shown) << "cell " << k;
            if (shown)
                EXPECT_EQ(sheet.cells[k].day, k - c.firstCell + 1);
        }
    }
}

TEST(ScheduleSheet, WeekendsAndNotes)
{
    const MonthSheet aug = BuildMonthSheet(2026, 8);
    // columns 1 and 7 are Sunday and Saturday
    EXPECT_TRUE(aug.cells[7].weekend);   // Saturday 1st
    EXPECT_TRUE(aug.cells[8].weekend);   // Sunday 2nd
    EXPECT_FALSE(aug.cells[9].weekend);  // Monday 3rd
    // a solar festival names the day instead of its lunar day
    EXPECT_EQ(aug.cells[7].note, QStringLiteral("建军节"));
    EXPECT_EQ(aug.cells[7].dayText, QStringLiteral("1"));

    // Mid-Autumn 2026 falls on 25 September (八月十五)
    EXPECT_EQ(DayNote(QDate(2026, 9, 25)), QStringLiteral("中秋节"));
    // the first day of a lunar month, and the twentieth
    EXPECT_EQ(DayNote(QDate(2026, 9, 11)), QStringLiteral("初一"));
    EXPECT_EQ(DayNote(QDate(2026, 9, 30)), QStringLiteral("廿"));
    // outside the lunar table there is no note
    EXPECT_EQ(DayNote(QDate(1980, 6, 2)), QString());

    EXPECT_EQ(BuildMonthSheet(2026, 13).days, 0);
}

TEST(ScheduleSheet, ColumnNamesAndTitles)
{
    EXPECT_EQ(DayColumn(1, false), QStringLiteral("d1"));
    EXPECT_EQ(DayColumn(31, true), QStringLiteral("d31K"));
    EXPECT_EQ(DayColumnTitle(QDate(2026, 2, 1)), QStringLiteral("1号~(周日)"));
    EXPECT_EQ(DayColumnTitle(QDate(2026, 2, 28)), QStringLiteral("28号~(周六)"));
    EXPECT_EQ(DayColumnTitle(QDate(2026, 12, 16)), QStringLiteral("16号~(周三)"));
}

TEST(ScheduleSheet, ShiftCodeParts)
{
    struct Case {
        const char *text;
        QStringList parts;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {" A01 ", {"A01"}},
        {"A,B", {"A", "B"}},
        {"A , B", {"A", "B"}},
        {"A,B,C", {"A", "B,C"}},  // split at the first comma only
        {"A,", {"A", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShiftCodeParts(QString::fromUtf8(c.text)), c.parts) << c.text;
}

TEST(ScheduleSheet, FillAndReplaceOverDayRanges)
{
    QStringList feb(28);
    FillDays(feb, 5, 3, QStringLiteral("A01"));
    EXPECT_EQ(feb, QStringList(28));  // a reversed range changes nothing
    FillDays(feb, 1, 31, QStringLiteral("A01"));
    EXPECT_EQ(feb, QStringList(28, QStringLiteral("A01")));  // days the month lacks are passed over

    QStringList month(31, QStringLiteral("A01"));
    month[14] = QStringLiteral(" A01 ");
    month[15] = QStringLiteral("A01,N1");
    ReplaceDays(month, 10, 20, QStringLiteral("A01"), QStringLiteral("B02"));
    for (int d = 1; d <= 31; ++d) {
        QString expected = (d >= 10 && d <= 20) ? QStringLiteral("B02") : QStringLiteral("A01");
        if (d == 16)
            expected = QStringLiteral("A01,N1");  // the whole cell must match
        EXPECT_EQ(month.at(d - 1), expected) << "day " << d;
    }
}

TEST(ScheduleSheet, ChangedDays)
{
    const QStringList before = {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("C")};
    const QStringList after = {QStringLiteral(" A "), QStringLiteral("A"), QString(), QStringLiteral("C"),
                               QStringLiteral("D")};
    EXPECT_EQ(ChangedDays(before, after), (QList<int>{2, 3, 5}));
    EXPECT_TRUE(ChangedDays(before, before).isEmpty());
}

}  // namespace testfile_scheduling_schedulemonth_test
