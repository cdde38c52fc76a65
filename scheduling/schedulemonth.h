#pragma once

// The account month as the schedule editor shows it: a sheet of 6 x 7 day
// cells, Sunday first, each with its day number and a festival or lunar day
// note; and the edits the editor's buttons make to the month's day texts.
// Pure rules over dates and texts.
//
// Day texts are kept in a list in day order: index 0 is day 1. A list may be
// shorter or longer than the month; the rules touch only days it holds.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Schedule {

inline constexpr int kSheetCells = 42;
// A day cell holds one code or two codes joined by ",": at most 7 characters.
inline constexpr int kMaxCellChars = 7;

struct SheetCell {
    int day = 0;         // 0: the cell is hidden (before day 1, after the last day)
    QString dayText;     // the day number without leading zero
    QString note;        // festival or lunar day name
    bool weekend = false;  // Saturday or Sunday: the day number is drawn red
};

struct MonthSheet {
    QDate first;          // day 1 of the month; invalid for an impossible month
    int firstCell = 0;    // the cell of day 1 (1 = Sunday .. 7 = Saturday)
    int days = 0;         // days of the month
    std::array<SheetCell, kSheetCells + 1> cells{};  // [1..42]; [0] unused

    // The cell showing the day, 0 when the month has no such day.
    int cellOfDay(int day) const;
};

// The sheet of a calendar month. An impossible month gives an empty sheet
// (every cell hidden).
MonthSheet BuildMonthSheet(int year, int month);

// The note under a day: the solar festival of the date, else the lunar
// festival of its lunar month and day, else the lunar day name ("初一",
// "廿", ...); "" outside the lunar table.
QString DayNote(const QDate &date);

// The grid title of a day column: the day number, "号~(周", the weekday
// character (日一二三四五六) and ")"; "~" breaks the title in two lines.
QString DayColumnTitle(const QDate &date);

// The person column of a day: d<n> in the A books, d<n>K in the B books.
QString DayColumn(int day, bool bBook);

// The codes of a ShiftCodeList: the trimmed text split at its first ","
// (one part, or the parts before and after that comma, each trimmed). An
// empty text gives no part.
QStringList ShiftCodeParts(const QString &text);

// 复制班次: days from..to (both included, 1-based) receive the text.
// A range whose start lies after its end changes nothing.
void FillDays(QStringList &days, int from, int to, const QString &text);

// 替换班次: days from..to whose trimmed text equals find receive replacement.
void ReplaceDays(QStringList &days, int from, int to, const QString &find, const QString &replacement);

// The days (1-based, ascending) whose trimmed texts differ between two
// lists; a day one list lacks reads as empty.
QList<int> ChangedDays(const QStringList &before, const QStringList &after);

}  // namespace Schedule
