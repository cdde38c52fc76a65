#pragma once

// Changes of many persons' schedules at once: one shift replaced by another
// over a date range and a group of persons (班次替换, At_TeamScheReplace), and
// the B-book month copied from the persons' work calendars (同步日历表,
// At_CopyTeamScheFromCalendar). Each runs in one transaction that also
// recomputes the results of the person-days it changed.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Schedule {

// The persons a replacement takes, as values: never an SQL condition.
struct ReplaceScope {
    enum class Kind {
        Person,      // 员工工号: the rows of that emp_no
        Department,  // 部门名称: live persons of exactly that dept_no (not its sub-departments)
        Company,     // 全公司: every person row
        Persons,     // 多选: live persons of the listed numbers
    };
    Kind kind = Kind::Company;
    QStringList values;  // the emp_no, the department code, or the numbers

    // The procedure's :scope keyword ("emp", "dept", "all", "list") and back.
    QString keyword() const;
    static std::optional<Kind> kindOf(const QString &keyword);
};

struct ReplaceRequest {
    QDate from;
    QDate to;
    QString oldCode;  // one shift code
    QString newCode;  // a ShiftCodeList
    ReplaceScope scope;
};

// The replacement dialog's checks in their order, before anything runs:
// from and to inside the account term ("日期不能超出帐套日期!"), from not
// after to ("到日期不能小於从日期!"), the old code ("原班次不能为空!") and the
// new one ("替换班次不能为空!") given, the new one made of shift codes
// ("没有这样的班次!"), the two different ("替换班次和原班次不能相同!").
struct ReplaceFailure {
    enum class Field { From, To, OldCode, NewCode };
    QString message;
    Field field;
};
std::optional<ReplaceFailure> CheckReplaceRequest(Database &db, const QString &accountCode, const ReplaceRequest &r,
                                                  const QDate &termFrom, const QDate &termTo);

// What a change of many schedules did.
struct ScheduleChangeOutcome {
    int changed = 0;       // person-days whose cell changed
    int approvedKept = 0;  // approved days the recompute left alone
    // the calendar copy: persons left as they were because their calendar
    // is not one of the account's year ("emp_no emp_name rlyear rlname")
    QStringList otherYear;
};

// In the day columns of the dates from..to that lie in the account's month,
// every code of a cell equal to the old code (without case) becomes the new
// one; other codes of the cell stay. A cell that would then hold more than
// two codes refuses the whole replacement (DbError).
ScheduleChangeOutcome ReplaceShiftInSchedules(Database &db, const QString &accountCode, const ReplaceRequest &r,
                                              bool useFuzzy);

// For every person row of the book's month (live, with a work calendar of
// the account's year assigned by rlyear and rlname that exists, and not
// locked by TeamScheLock), each day of the month takes the calendar's day
// text (F<mm><dd>; empty when the calendar leaves it empty). A person whose
// calendar is of another year is listed and keeps the month: its days are
// another year's. month is the account's month (1..12).
ScheduleChangeOutcome CopySchedulesFromCalendars(Database &db, const QString &accountCode, int month, bool useFuzzy);

}  // namespace Schedule
