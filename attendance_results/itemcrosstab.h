#pragma once

// 考勤项目统计: one daily figure of the account as a cross-tab, one row per
// counted person, one column per day of the month (v1..v31) and the total
// (vtotal). Two entries are not one figure: 加班明细 (the three overtimes
// added, each also summed beside) and 考勤明细 (a mark per day, the overtime
// total, and the month's worked, personal-leave and sick-leave days of the
// book). The whole cross-tab is one grouped query over the daily rows, so a
// grid can page it and the database does the summing.

#include "database/dbkind.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

namespace Attendance {

// An entry of the item list: the caption the clerk picks, the code it runs.
struct CrossTabItem {
    QString caption;
    QString code;
};
// The seventeen entries, in the list's order.
const QList<CrossTabItem> &CrossTabItems();

enum class CrossTabKind { Figure, OverDetail, AttDetail };

struct CrossTabQuery {
    CrossTabKind kind = CrossTabKind::Figure;
    // The day values and the total are hours, days or amounts (two
    // decimals); else minutes or counts. The marks of 考勤明细 are texts;
    // its total and extra columns are hours and days.
    bool decimalValues = false;
    // emp_no, emp_name, dept_no, deptment, v1..v31, vtotal and the kind's
    // extra columns (over_times, restover_times, hover_times / rwork_days,
    // sjts, bjts), one row per person, in no particular order.
    SqlPart sql;
    // The extra columns' names.
    QStringList extraColumns() const;
};

struct CrossTabScope {
    AcctCode code;      // the account and book
    QDate from, to;     // the account term
    bool hiddenLeftOut = false;  // the B books' hidden persons are left out
};

// The query of an item code (any case). Throws DbError "考勤项目错误" for a
// code that is neither a daily figure nor one of the two detail entries.
CrossTabQuery BuildCrossTab(DbKind kind, const CrossTabScope &scope, const QString &item);

// The cross-tab's rows held in a temporary table of the connection, so that
// a grid pages through them without summing the month again for every page.
// Dropped with the object.
class CrossTabTable {
public:
    explicit CrossTabTable(Database &db);
    ~CrossTabTable();
    CrossTabTable(const CrossTabTable &) = delete;
    CrossTabTable &operator=(const CrossTabTable &) = delete;

    const QString &name() const { return m_name; }
    // The rows of the query in the table, in place of those before; returns
    // the query of the table's rows. Throws DbError.
    SqlPart fill(const CrossTabQuery &query);

private:
    Database &m_db;
    QString m_name;
};

// The days of the month of the account code (28 to 31).
int DaysOfAccountMonth(const AcctCode &code);
// The weekday letter of day d of the code's month ("日" for a Sunday ...),
// "" when the month has no such day.
QString WeekdayLetter(const AcctCode &code, int day);

}  // namespace Attendance
