#pragma once

// Work calendars (table "calendar", global to every account and book): the
// calendar rows, their day texts F0101 .. F1231 (F0229 included), the spans
// of the calendar editor's fill, replace and clear dialogs, the persons'
// assignment to a calendar (rlyear, rlname of the person table) and the
// planned times of a person-day that At_GetTimeFromCalendar hands back.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

class Database;

// A calendar is named by its name and year.
struct CalendarKey {
    QString name;
    int year = 0;
    bool operator==(const CalendarKey &) const = default;
};

// A change the input does not allow: the message to show.
class CalendarRefused {
public:
    explicit CalendarRefused(QString text) : message(std::move(text)) {}
    QString message;
};

namespace CalendarText {
inline const QString Duplicate = QStringLiteral("同一日历名称,同一日历年份已经存在!");
inline const QString NoSuchShift = QStringLiteral("没有这样的班次!");
inline const QString EmptyShift = QStringLiteral("班次不能为空!");
inline const QString NoRows = QStringLiteral("没有记录可操作!");
// A span of the fill, replace and clear dialogs lies inside the calendar's
// own year: a span over the turn of the year would write days of the wrong
// year into the row.
QString SpanOutsideYear(int year);
}  // namespace CalendarText

// The planned times of a person-day: go1, dn1, go2, dn2, go3, dn3 as the
// day computation reads the shifts' times, along the shift ("HH:MM", "T" in
// front for the next day, so an end "04:00" after "20:00" is "T04:00"), ""
// where none; the periods the shift uses only (period 2 of a two-period
// shift); the last two only when the day has overtime.
// Each time comes with the edge of its valid punch window as its shift
// places it (kernel/clocktime.h: PunchWindowFrom, PunchWindowUntil), in
// minutes of the day: where a start punch counts from, where an end punch
// counts until (that minute included).
struct CalendarDayTimes {
    std::array<QString, 6> times;
    std::array<std::optional<int>, 6> windows;
    bool haveOvertime = false;
};

class CalendarStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the shift
    // table the day codes are checked against and the person table; an
    // unusable code throws DbError.
    CalendarStore(Database &db, const QString &accountCode);

    QString shiftTable() const { return m_shiftTable; }
    QString personTable() const { return m_personTable; }

    // "F" + month + day, two digits each; "" for a day no leap year has.
    static QString dayColumn(int month, int day);
    // Days of the month in the calendar's year (February: 29 in a leap year).
    static int daysInMonth(int year, int month);

    // ---- calendar rows
    QList<CalendarKey> list();  // by name, then year
    bool exists(const CalendarKey &key);
    // A new calendar when stored is empty, else the header of the stored one.
    // The pair (name, year) is looked up only when it differs from the
    // stored pair; a pair another calendar has is refused with
    // CalendarText::Duplicate. The name is kept as entered (at most 20
    // characters). Throws CalendarRefused, or DbError.
    void saveHeader(const CalendarKey &edited, const std::optional<CalendarKey> &stored = std::nullopt);
    // Deleting a calendar leaves the persons' rlyear and rlname as they are.
    void remove(const CalendarKey &key);

    // ---- day texts
    // The texts of a month's days in the calendar's year, day 1 first; NULL
    // reads as "". Empty when the calendar does not exist.
    QStringList monthTexts(const CalendarKey &key, int month);
    QString dayText(const CalendarKey &key, int month, int day);
    // CheckCalendarShiftCodes: "" or one code or two codes joined by the
    // first comma, each part as typed (not trimmed) a shift of the account.
    // The failure message, or nullopt when the text passes.
    std::optional<QString> checkShiftCodes(const QString &text);
    // A cell left by the user: nothing happens unless the user changed it
    // (its trimmed text differs from the text loaded into it), so merely
    // passing through a cell never overwrites what another workstation wrote
    // meanwhile. A changed cell is checked and written, trimmed. Returns
    // whether it was written. Throws CalendarRefused, or DbError.
    bool saveCell(const CalendarKey &key, int month, int day, const QString &loaded, const QString &text);
    // Writes the day at once, without a check (the shift picker's codes).
    void writeCell(const CalendarKey &key, int month, int day, const QString &text);

    // ---- spans (both dates included; none when from lies after to). The
    // dates must lie in the calendar's year. Each runs in one transaction and
    // returns the days changed. Throw CalendarRefused, or DbError.
    // 复制班次: every day gets the text (required, checked).
    int fillSpan(const CalendarKey &key, const QDate &from, const QDate &to, const QString &text);
    // 班次替换: days whose text equals find (NULL counts as "") get replacement.
    int replaceSpan(const CalendarKey &key, const QDate &from, const QDate &to, const QString &find,
                    const QString &replacement);
    // 班次清空: every day becomes "".
    int clearSpan(const CalendarKey &key, const QDate &from, const QDate &to);

    // ---- assignment of persons
    // The calendar years, newest first, and the names of one year.
    QList<int> years();
    QStringList names(int year);
    QList<CalendarKey> calendarsOfYear(int year);
    // The lists of the assignment window: the persons of a calendar (resigned
    // ones too) and the live persons without one (either column NULL); in
    // the B books hidden persons are left out unless the settings show them.
    struct Query {
        QString sql;
        QVariantList params;
    };
    Query assignedQuery(const CalendarKey &key, bool leaveHiddenOut) const;
    Query unassignedQuery(bool leaveHiddenOut) const;
    // F2设置: the live persons of these numbers get the calendar. One
    // transaction: all of them or none. Returns the rows changed.
    int assignPersons(const QStringList &empNos, const CalendarKey &key);
    // Rows named by their issue (the person table's row number): the rows
    // get the calendar, or lose it (rlyear and rlname NULL). One transaction
    // each. Return the rows changed.
    int assignRows(const QList<qint64> &issues, const CalendarKey &key);
    int removeRows(const QList<qint64> &issues);

private:
    void checkSpan(const CalendarKey &key, const QDate &from, const QDate &to);
    QList<QDate> spanDays(const QDate &from, const QDate &to);
    int writeDays(const CalendarKey &key, const QList<QDate> &days, const QString &text,
                  const std::optional<QString> &onlyWhere);
    void requireDay(const CalendarKey &key, int month, int day, QString *column);
    void announce();

    Database &m_db;
    QString m_accountCode;
    QString m_shiftTable;
    QString m_personTable;
};

// At_GetTimeFromCalendar: the planned times of a person's day from the
// calendar assigned to the person (rlyear, rlname) and the shifts of the
// account. One code: its go1..dn2, and go3/dn3 when it has overtime. Two
// codes: the regular periods of both shifts in order (the first two of them
// fill go1..dn2), and the overtime of the later shift that has one. No
// calendar, no such calendar or an empty day: no times. month and day are
// the calendar's (1..12, 1..31); an impossible day throws DbError.
CalendarDayTimes CalendarTimesOfDay(Database &db, const QString &accountCode, const QString &empNo, int month,
                                    int day);
// The same for every day from..to of each person (one entry per day, in
// order; by trimmed emp_no), every calendar and shift read once:
// At_GetCalendarTimesOfDays.
QHash<QString, QList<CalendarDayTimes>> CalendarTimesOfDays(Database &db, const QString &accountCode,
                                                            const QStringList &empNos, const QDate &from,
                                                            const QDate &to);
