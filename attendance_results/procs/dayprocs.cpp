// Procedures of the daily results.

#include "attendance_results/changerecompute.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/leaverdays.h"
#include "attendance_results/procs/attendanceresultsprocs.h"
#include "database/dberror.h"
#include "database/database.h"
#include "database/procedures.h"
#include "database/rowset.h"
#include "kernel/accountcode.h"

namespace {

// exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy
// :fdate is a day number or a date; an unreadable one is an error, a day
// outside the term or a person without a live row changes nothing.
void execCalAtt(ProcContext &ctx)
{
    const QDate day = Attendance::CallDay(ctx.arg(1));
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误: %1").arg(ctx.text(1)));
    Attendance::RecomputePersonDay(ctx.db(), ctx.text(0), day, ctx.text(2), ctx.arg(3).toBool());
}

// exec At_RecalcChanges :filename,:changes,:usefuzzy,:bothbooks,:approvedkept output
// The recompute after a change of person-days' inputs (changerecompute.h).
// :changes lists [emp_no, from, to] entries; :bothbooks also recomputes the
// other book of the account, for a change of person columns both books read
// (default shift, weekly rest). :approvedkept gives the approved days left
// alone. Runs inside the caller's transaction.
void recalcChanges(ProcContext &ctx)
{
    QList<Attendance::ChangedSpan> changes;
    for (const QVariant &entry : ctx.arg(1).toList()) {
        const QVariantList e = entry.toList();
        if (e.size() != 3)
            throw DbError(QStringLiteral("重新计算的人员日期错误"));
        const QDate from = Attendance::CallDay(e.at(1));
        const QDate to = Attendance::CallDay(e.at(2));
        if (!from.isValid() || !to.isValid())
            throw DbError(QStringLiteral("日期错误: %1 - %2").arg(e.at(1).toString(), e.at(2).toString()));
        changes << Attendance::ChangedSpan{e.at(0).toString(), from, to};
    }
    const AcctCode code(ctx.text(0).trimmed());
    QList<AcctCode> books{code};
    if (ctx.arg(3).toBool()) {
        const AcctCode other = code.inBook(code.isBBook() ? Book::A : Book::B);
        // an account whose other book was never made has nothing to recompute there
        if (other.isValid() && ctx.db().tableExists(other.tableName(QStringLiteral("attendrec"))))
            books << other;
    }
    int kept = 0;
    for (const AcctCode &book : books)
        kept += Attendance::RecomputeAfterChange(ctx.db(), book.text(), changes, ctx.arg(2).toBool()).approvedKept;
    ctx.setOutput(QStringLiteral("approvedkept"), kept);
}

// exec At_EditCellTeam :filename,:team_no,:tday,:emp_no
void editCellTeam(ProcContext &ctx)
{
    Attendance::WriteScheduleCell(ctx.db(), ctx.text(0), ctx.text(1), ctx.text(2), ctx.text(3));
}

// exec At_LeaverPunchEnds :filename,:emp_nos
// For the leavers of the month among :emp_nos (a list of numbers), the
// moment their punches stop being theirs (LeaverPunchEnds): one row each,
// emp_no and punch_end, in number order. A number that is no leaver of the
// month has no row. Runs inside the caller's transaction.
void leaverPunchEnds(ProcContext &ctx)
{
    const QHash<QString, QDateTime> ends = Attendance::LeaverPunchEnds(ctx.db(), ctx.text(0), ctx.arg(1).toStringList());
    QStringList numbers = ends.keys();
    numbers.sort();
    RowSet rows({QStringLiteral("emp_no"), QStringLiteral("punch_end")});
    for (const QString &e : numbers)
        rows.addRow({e, ends.value(e)});
    ctx.setRows(rows);
}

}  // namespace

namespace Procs {

void registerDayProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_ExecCalAtt"), 4, execCalAtt);
    r.add(QStringLiteral("At_EditCellTeam"), 4, editCellTeam);
    r.add(QStringLiteral("At_RecalcChanges"), 5, recalcChanges);
    r.add(QStringLiteral("At_LeaverPunchEnds"), 2, leaverPunchEnds);
}

}  // namespace Procs
