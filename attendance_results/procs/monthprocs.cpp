// Procedures of the month totals.

#include "attendance_results/monthtotals.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/procs/attendanceresultsprocs.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

using Attendance::MonthTotals;

// A day as the callers pass it (see CallDay); anything else is refused.
QDate dayOf(const QVariant &v, const QString &what)
{
    const QDate day = Attendance::CallDay(v);
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误(%1): %2").arg(what, v.toString()));
    return day;
}

bool flagOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t.toInt() != 0;
    }
    return v.toBool();
}

// The person's month is totalled from the days: none of them may change
// under it. Procedures run in a transaction of their own.
void lockPerson(ProcContext &ctx, const QString &empNo)
{
    PersonLock::Take(ctx.db(), AccountTables::checked(ctx.text(0)), {empNo});
}

// exec At_TotalAttend :filename,:fd,:td,:emp_no,:approved
void totalAttend(ProcContext &ctx)
{
    lockPerson(ctx, ctx.text(3));
    MonthTotals(ctx.db(), ctx.text(0))
        .totalAttend(ctx.text(3), dayOf(ctx.arg(1), QStringLiteral("fd")), dayOf(ctx.arg(2), QStringLiteral("td")),
                     flagOf(ctx.arg(4)));
}

// exec At_ExecTotalAttend :filename,:emp_no
void execTotalAttend(ProcContext &ctx)
{
    lockPerson(ctx, ctx.text(1));
    MonthTotals(ctx.db(), ctx.text(0)).execTotalAttend(ctx.text(1));
}

// exec At_TotalWholeYearAtt :filename,:emp_no
void totalWholeYear(ProcContext &ctx)
{
    lockPerson(ctx, ctx.text(1));
    MonthTotals(ctx.db(), ctx.text(0)).totalWholeYear(ctx.text(1));
}

// The account-wide totals write the month figures of every live person:
// all their locks, in number order, before anything is read.
void lockEveryPerson(ProcContext &ctx)
{
    const AcctCode code = AccountTables::checked(ctx.text(0));
    QStringList empNos;
    QSqlQuery q = ctx.db().query(
        QStringLiteral("select emp_no from %1 where cz=0").arg(AccountTables::sharedTable(QStringLiteral("person"), code)));
    while (nextRow(q))
        empNos << q.value(0).toString();
    PersonLock::Take(ctx.db(), code, empNos);
}

// exec At_TotalLeave :filename
void totalLeave(ProcContext &ctx)
{
    lockEveryPerson(ctx);
    MonthTotals(ctx.db(), ctx.text(0)).totalLeave();
}

// exec At_TotalAttChg :filename
void totalTransfers(ProcContext &ctx)
{
    lockEveryPerson(ctx);
    MonthTotals(ctx.db(), ctx.text(0)).totalTransfers();
}

// exec At_ItemTotal :filename,:att_item (rows)
void itemTotal(ProcContext &ctx)
{
    ctx.setRows(MonthTotals(ctx.db(), ctx.text(0)).itemTotal(ctx.text(1)));
}

// exec at_maxmin :filename,:ismax (rows)
void maxMin(ProcContext &ctx)
{
    ctx.setRows(MonthTotals(ctx.db(), ctx.text(0)).maxMin(flagOf(ctx.arg(1))));
}

}  // namespace

namespace Procs {

void registerMonthProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_TotalAttend"), 5, totalAttend);
    r.add(QStringLiteral("At_ExecTotalAttend"), 2, execTotalAttend);
    r.add(QStringLiteral("At_TotalWholeYearAtt"), 2, totalWholeYear);
    r.add(QStringLiteral("At_TotalLeave"), 1, totalLeave);
    r.add(QStringLiteral("At_TotalAttChg"), 1, totalTransfers);
    r.add(QStringLiteral("At_ItemTotal"), 2, itemTotal);
    r.add(QStringLiteral("at_maxmin"), 2, maxMin);
}

}  // namespace Procs
