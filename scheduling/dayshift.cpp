#include "scheduling/dayshift.h"

#include "core/accounttables.h"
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

void DayShiftStore::change(const QString &empNo, const QDate &day, const QString &code, bool useFuzzy)
{
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误"));
    const QString teamNo = code.trimmed();
    Transaction tx(m_db);
    const QString teamName =
        m_db.scalar(QStringLiteral("select team_name from %1 where upper(team_no)=?").arg(m_shiftTable), {teamNo.toUpper()})
            .toString()
            .trimmed();
    m_db.exec(QStringLiteral("update %1 set team_no=?, team_name=? where emp_no=? and fdate=?").arg(m_resultTable),
              {teamNo, teamName, empNo, Dialect::dateToDb(m_db.kind(), day)});
    executeProcedure(m_db, QStringLiteral("exec At_EditCellTeam :filename,:team_no,:tday,:emp_no"),
                     {m_accountCode, teamNo, QString::number(day.day()), empNo});
    // the day after reads this day's shift; the day before may own punches of this one
    executeProcedure(m_db, QStringLiteral("exec At_CalAttPersons :filename,:fd,:td,:emp_nos,:usefuzzy"),
                     {m_accountCode, day.addDays(-1), day.addDays(1), QStringList{empNo}, useFuzzy});
    tx.commit();
    TableChanges::announceAfterCommit(
        m_db, {m_resultTable, AccountTables::sharedTable(QStringLiteral("person"), AcctCode(m_accountCode))});
}
