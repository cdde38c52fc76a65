/*
 * Changes the shift of one person's day and builds the titles that show a shift's hours. A change
 * writes the result row and the schedule cell and then recomputes the day, in one transaction
 * under the person's lock, so the three agree when it commits. The titles come from the shift
 * record alone and leave the hours blank when there is none.
 */
#include "scheduling/dayshift.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "scheduling/shiftstore.h"

#include <QStringList>

namespace {

QString hoursOf(const std::optional<ShiftRecord> &shift, Hundredths ShiftRecord::*field)
{
    return shift ? PlainHoursText((*shift).*field) : QString();
}

// k is the period's index from 0. A shift with 4 hours of work and 0.5 of overtime there shows
// "计上班4小时,加班0.5小时".
QString periodTitle(const QString &period, const std::optional<ShiftRecord> &shift, int k)
{
    const QString hours = shift ? PlainHoursText(shift->periodHours[k]) : QString();
    const QString overtime = shift ? PlainHoursText(shift->periodOvertime[k]) : QString();
    return period + QStringLiteral("：(计上班") + hours + QStringLiteral("小时") + QStringLiteral(",加班") + overtime
           + QStringLiteral("小时)");
}

}  // namespace

QString PlainHoursText(Hundredths hours)
{
    QString text = HoursText(hours);
    // Zeros are cut only behind a decimal point: "7.50" becomes "7.5" and "8.00" becomes "8",
    // while a text "10" without a point keeps its zero.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString FirstPeriodTitle(const std::optional<ShiftRecord> &shift)
{
    return periodTitle(QStringLiteral("第一时段"), shift, 0);
}

QString SecondPeriodTitle(const std::optional<ShiftRecord> &shift)
{
    return periodTitle(QStringLiteral("第二时段"), shift, 1);
}

QString OvertimeTitle(const std::optional<ShiftRecord> &shift)
{
    return QStringLiteral("第三时段：(固定加班") + hoursOf(shift, &ShiftRecord::fixedOvertime) + QStringLiteral("小时)");
}

DayShiftStore::DayShiftStore(Database &db, const QString &accountCode)
    : m_db(db)
{
    const AcctCode code = AccountTables::checked(accountCode);
    m_accountCode = code.text();
    m_shiftTable = AccountTables::bookTable(QStringLiteral("team"), code);
    m_resultTable = AccountTables::bookTable(QStringLiteral("attendrec"), code);
}

std::optional<ShiftRecord> DayShiftStore::shift(const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    return ShiftStore(m_db, m_accountCode).find(code);
}

// Refusals are thrown before the first write. The account's month is checked ahead of the lock,
// the approval after it, so the approval is read while the person is held.
void DayShiftStore::change(const QString &empNo, const QDate &day, const QString &code, bool useFuzzy)
{
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误"));
    const AcctCode account(m_accountCode);
    // the schedule holds a cell for each day of the account's month only:
    // any other date would write the column of another day
    if (day.year() != account.year() || day.month() != account.month())
        throw DayShiftRefused{DayShiftText::OutsideMonth};
    const QString teamNo = code.trimmed();
    Transaction tx(m_db);
    // the person first, as every change of the person's days takes it: the
    // day's row and the schedule cell are written under it
    PersonLock::Take(m_db, account, {empNo});
    // an approved row keeps its figures, so it cannot follow a new shift
    if (m_db.hasRows(QStringLiteral("select emp_no from %1 where emp_no=? and fdate=? and cz=0 and approved=1 limit 1")
                         .arg(m_resultTable),
                     {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day)}))
        throw DayShiftRefused{DayShiftText::Approved};
    // The code is compared in upper case, so one typed in lower case finds its name. A code
    // without a shift gets an empty name.
    const QString teamName =
        m_db.scalar(QStringLiteral("select team_name from %1 where upper(team_no)=?").arg(m_shiftTable), {teamNo.toUpper()})
            .toString()
            .trimmed();
    m_db.exec(QStringLiteral("update %1 set team_no=?, team_name=? where emp_no=? and fdate=?").arg(m_resultTable),
              {teamNo, teamName, empNo, Dialect::dateToDb(m_db.kind(), day)});
    // The cell is addressed by the day of the month alone ("7" for March 7), which is why the date
    // had to lie in the account's month.
    executeProcedure(m_db, QStringLiteral("exec At_EditCellTeam :filename,:team_no,:tday,:emp_no"),
                     {m_accountCode, teamNo, QString::number(day.day()), empNo});
    // Must follow both writes, since the recomputation is to see the new shift, and precede the
    // commit, so that a failure in it does not leave the shift changed with old figures.
    m_approvedKept = ChangedDays::Recompute(m_db, account, QList<ChangedDays::PersonDay>{{empNo.trimmed(), day}}, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(
        m_db, {m_resultTable, AccountTables::sharedTable(QStringLiteral("person"), account)});
}
