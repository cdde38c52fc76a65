/*
 * Lays out an account month for display and edits its day texts. BuildMonthSheet gives each day a
 * cell and takes its note from DayNote; MonthSheet::cellOfDay repeats the same placement rule, so
 * the two must change together. FillDays and ReplaceDays both run through forDays, which clips
 * their range to the list.
 */
#include "scheduling/schedulemonth.h"

#include "kernel/festival.h"
#include "kernel/lunar.h"

namespace Schedule {

int MonthSheet::cellOfDay(int day) const
{
    if (day < 1 || day > days)
        return 0;
    return firstCell + day - 1;
}

MonthSheet BuildMonthSheet(int year, int month)
{
    // An impossible month such as 13 leaves days at 0, so cellOfDay then answers 0 for every day.
    MonthSheet sheet;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return sheet;
    sheet.first = first;
    sheet.days = first.daysInMonth();
    // Qt numbers Monday 1 .. Sunday 7; the sheet starts its weeks on Sunday
    sheet.firstCell = first.dayOfWeek() % 7 + 1;
    for (int day = 1; day <= sheet.days; ++day) {
        const int k = sheet.firstCell + day - 1;
        // The latest start is cell 7, so a month of 31 days ends at cell 37; the test keeps the
        // index inside the array.
        if (k > kSheetCells)
            break;
        const QDate date = first.addDays(day - 1);
        SheetCell &cell = sheet.cells[k];
        cell.day = day;
        cell.dayText = QString::number(day);
        cell.note = DayNote(date);
        cell.weekend = date.dayOfWeek() >= 6;
    }
    return sheet;
}

QString DayNote(const QDate &date)
{
    const QString solar = SolarFestival(date);
    if (!solar.isEmpty())
        return solar;
    // Tested after the solar festival, so a date outside the lunar table can still show one.
    if (SolarToLunar(date) == 0)
        return QString();
    const QString lunar = LunarFestival(LunarDateText(3, date));
    if (!lunar.isEmpty())
        return lunar;
    return LunarDateText(2, date);
}

QString DayColumnTitle(const QDate &date)
{
    static const QString weekdays = QStringLiteral("日一二三四五六");
    return QStringLiteral("%1号~(周%2)").arg(date.day()).arg(weekdays.at(date.dayOfWeek() % 7));
}

QString DayColumn(int day, bool bBook)
{
    return (bBook ? QStringLiteral("d%1K") : QStringLiteral("d%1")).arg(day);
}

QStringList ShiftCodeParts(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const qsizetype comma = t.indexOf(u',');
    if (comma < 0)
        return {t};
    // Only the first comma splits: "A,B,C" gives "A" and "B,C", and "A," gives "A" and an empty
    // part.
    return {t.left(comma).trimmed(), t.mid(comma + 1).trimmed()};
}

namespace {

// The list's indexes of days from..to that it holds; none when from > to.
template <class Fn>
void forDays(QStringList &days, int from, int to, Fn fn)
{
    // With 30 texts, a range of 0..40 touches days 1..30.
    const int first = qMax(from, 1);
    const int last = qMin(to, int(days.size()));
    for (int d = first; d <= last; ++d)
        fn(days[d - 1]);
}

}  // namespace

void FillDays(QStringList &days, int from, int to, const QString &text)
{
    forDays(days, from, to, [&](QString &day) { day = text; });
}

void ReplaceDays(QStringList &days, int from, int to, const QString &find, const QString &replacement)
{
    forDays(days, from, to, [&](QString &day) {
        // Both sides are trimmed, so a blank find matches the blank days.
        if (day.trimmed() == find.trimmed())
            day = replacement;
    });
}

QList<int> ChangedDays(const QStringList &before, const QStringList &after)
{
    QList<int> changed;
    const int n = int(qMax(before.size(), after.size()));
    for (int i = 0; i < n; ++i) {
        // value() gives an empty text past the end, so an extra day that is blank does not count
        // as changed.
        if (before.value(i).trimmed() != after.value(i).trimmed())
            changed << i + 1;
    }
    return changed;
}

}  // namespace Schedule
