/*
 * Builds one list of filter terms and renders it in two ways. Each term carries its SQL, its bound
 * values and its readable form together, so a change to a criterion is made in one place for both
 * condition() and text(). The day range and the ok term are added unconditionally, so the
 * condition is never empty.
 */
#include "attendance_results/quickfilter.h"

#include "database/dialect.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace {

// One term: its SQL with markers, and its reading with the values.
struct Term {
    QString sql;
    QVariantList params;
    QString text;
};

QString quoted(const QString &s)
{
    return u'\'' + s + u'\'';
}

QString number(double v)
{
    // Two decimals are always printed first, so only zeros after the point can go: 8.00 becomes 8,
    // 7.50 becomes 7.5 and 10.00 stays 10. The bound value is not rounded.
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QList<Term> terms(const QuickFilterInput &in, DbKind kind)
{
    QList<Term> out;
    out.append({QStringLiteral("(fdate between ? and ?)"),
                {Dialect::dateToDb(kind, in.from), Dialect::dateToDb(kind, in.to)},
                QStringLiteral("(fdate between '%1' and '%2')")
                    .arg(in.from.toString(Qt::ISODate), in.to.toString(Qt::ISODate))});
    const QString deptFrom = in.deptFrom.trimmed(), deptTo = in.deptTo.trimmed();
    // Both ends are required. The two-argument arg() fills both places in one pass, so a %1 typed
    // inside a code is not replaced.
    if (!deptFrom.isEmpty() && !deptTo.isEmpty())
        out.append({QStringLiteral("(dept_no between ? and ?)"), {deptFrom, deptTo},
                    QStringLiteral("(dept_no between %1 and %2)").arg(quoted(deptFrom), quoted(deptTo))});
    const QString empFrom = in.empFrom.trimmed(), empTo = in.empTo.trimmed();
    if (!empFrom.isEmpty() && !empTo.isEmpty())
        out.append({QStringLiteral("(emp_no between ? and ?)"), {empFrom, empTo},
                    QStringLiteral("(emp_no between %1 and %2)").arg(quoted(empFrom), quoted(empTo))});
    const QString name = in.empName.trimmed();
    if (!name.isEmpty())
        out.append({QStringLiteral("(emp_name=?)"), {name}, QStringLiteral("(emp_name=%1)").arg(quoted(name))});
    const QString team = in.teamNo.trimmed();
    if (!team.isEmpty())
        out.append({QStringLiteral("(team_no=?)"), {team}, QStringLiteral("(team_no=%1)").arg(quoted(team))});
    // Minutes are widened to double to share the list with the hours; lateMinutes 5 reads as
    // (late_times>=5).
    const QList<QPair<const char *, double>> least = {
        {"late_times", in.lateMinutes},     {"early_times", in.earlyMinutes}, {"absent_days", in.absentHours},
        {"leave_times", in.leaveHours},     {"over_times", in.overtimeHours}, {"teamhours", in.workHours},
    };
    for (const auto &[column, value] : least) {
        if (value <= 0)
            continue;
        const QString c = QString::fromLatin1(column);
        out.append({QStringLiteral("(%1>=?)").arg(c), {value}, QStringLiteral("(%1>=%2)").arg(c, number(value))});
    }
    const int ok = in.abnormal ? 0 : 1;
    out.append({QStringLiteral("(ok=?)"), {ok}, QStringLiteral("(ok=%1)").arg(ok)});
    return out;
}

}  // namespace

namespace QuickFilter {

SqlPart condition(const QuickFilterInput &in, DbKind kind)
{
    QStringList sql;
    SqlPart out;
    for (const Term &t : terms(in, kind)) {
        sql << t.sql;
        // Values are appended in term order, which must match the order of the markers in the
        // joined SQL.
        out.params += t.params;
    }
    out.sql = u'(' + sql.join(QStringLiteral(" and ")) + u')';
    return out;
}

QString text(const QuickFilterInput &in)
{
    QStringList parts;
    // The database kind affects only the bound dates, which are not used here, so any kind gives
    // the same text.
    for (const Term &t : terms(in, DbKind::SQLite))
        parts << t.text;
    return parts.join(QStringLiteral(" and "));
}

}  // namespace QuickFilter
