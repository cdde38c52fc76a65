// Procedures of the monthly schedules.

#include "core/dmsys.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "scheduling/procs/schedulingprocs.h"
#include "scheduling/schedulerecompute.h"
#include "scheduling/schedulereplace.h"

#include <QDate>

namespace {

QDate dateArg(const ProcContext &ctx, int i)
{
    const QVariant v = ctx.arg(i);
    const QDate d = v.typeId() == QMetaType::QDate       ? v.toDate()
                    : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                                                         : QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    if (!d.isValid())
        throw DbError(QStringLiteral("日期错误: %1").arg(v.toString()));
    return d;
}

// execute At_TeamScheReplace :filename,:fd,:td,:oldteam_no,:newteam_no,:scope,:persons[,:approvedkept output]
// The persons come as values: :scope is "emp", "dept", "all" or "list" and
// :persons the emp_no, the department code or the numbers (a list, or one
// text with the numbers joined by ",").
void teamScheReplace(ProcContext &ctx)
{
    Schedule::ReplaceRequest r;
    r.from = dateArg(ctx, 1);
    r.to = dateArg(ctx, 2);
    r.oldCode = ctx.text(3);
    r.newCode = ctx.text(4);
    const std::optional<Schedule::ReplaceScope::Kind> kind = Schedule::ReplaceScope::kindOf(ctx.text(5));
    if (!kind)
        throw DbError(QStringLiteral("人员范围错误: %1").arg(ctx.text(5)));
    r.scope.kind = *kind;
    const QVariant persons = ctx.arg(6);
    r.scope.values = persons.typeId() == QMetaType::QStringList ? persons.toStringList()
                                                                : persons.toString().split(u',', Qt::SkipEmptyParts);
    if (r.scope.kind != Schedule::ReplaceScope::Kind::Company && r.scope.values.isEmpty())
        throw DbError(QStringLiteral("请选择人员!"));
    const Schedule::ScheduleChangeOutcome outcome =
        Schedule::ReplaceShiftInSchedules(ctx.db(), ctx.text(0), r, ReadUseFuzzySetting(ctx.db()));
    if (ctx.count() > 7)
        ctx.setOutput(QStringLiteral("approvedkept"), outcome.approvedKept);
}

// exec At_CopyTeamScheFromCalendar :filename,:mon[,:approvedkept output]
// Returns the rows of the persons left alone because their calendar is of
// another year (emp_no, emp_name, rlyear, rlname).
void copyTeamScheFromCalendar(ProcContext &ctx)
{
    bool ok = false;
    const int month = ctx.text(1).trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("月份错误: %1").arg(ctx.text(1)));
    const Schedule::ScheduleChangeOutcome outcome =
        Schedule::CopySchedulesFromCalendars(ctx.db(), ctx.text(0), month, ReadUseFuzzySetting(ctx.db()));
    if (ctx.count() > 2)
        ctx.setOutput(QStringLiteral("approvedkept"), outcome.approvedKept);
    RowSet rows({QStringLiteral("line")});
    for (const QString &line : outcome.otherYear)
        rows.addRow({line});
    ctx.setRows(rows);
}

}  // namespace

namespace Procs {

void registerScheduleProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_TeamScheReplace"), 7, 8, teamScheReplace);
    r.add(QStringLiteral("At_CopyTeamScheFromCalendar"), 2, 3, copyTeamScheFromCalendar);
}

}  // namespace Procs
