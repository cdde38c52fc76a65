/*
 * Builds the SQL that sums the person table's month figures per department, and names the columns
 * it yields. statFigures sets the order for the query and for both name lists, and water and elect
 * follow it in each, so names and selected columns line up. Nothing is run here: the caller gets
 * the text and its parameters as a SqlPart.
 */
#include "attendance_results/deptattendstats.h"

#include "attendance_results/monthfigures.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/yesno.h"

namespace Attendance {

namespace {

// The month figures and the name each sum goes by; the paid-leave sum has
// always been read as yxj_tims.
struct StatFigure {
    QString column;
    QString alias;
};

const QList<StatFigure> &statFigures()
{
    static const QList<StatFigure> list = [] {
        QList<StatFigure> out;
        for (const char *c : {"mwork_days", "rwork_days", "over_times", "late_times", "early_times", "absent_days",
                              "hover_times", "restover_times", "yxj_times", "wxj_times", "leave_times", "teamhours",
                              "nightfee", "late_cs", "early_cs", "absent_cs", "leave_cs", "leave_days", "rteamhours",
                              "rover_times", "qk_cs", "sjts", "bjts"}) {
            const QString name = QString::fromLatin1(c);
            out << StatFigure{name, name == QLatin1String("yxj_times") ? QStringLiteral("yxj_tims") : name};
        }
        return out;
    }();
    return list;
}

bool isDecimal(const QString &column)
{
    for (const FigureColumn &c : MonthColumns())
        if (c.name == column)
            return c.decimal;
    return true;  // water, elect
}

// A sum that stays empty over empty figures; decimals (hours, water and
// electricity charges) add up exactly on either database.
QString sumOf(DbKind kind, const QString &column, bool decimal)
{
    if (decimal)
        return Dialect::exactSum(kind, column);
    return QStringLiteral("sum(%1)").arg(column);
}

}  // namespace

const QStringList &DeptAttendFigures()
{
    static const QStringList names = [] {
        QStringList out;
        for (const StatFigure &f : statFigures())
            out << f.alias;
        out << QStringLiteral("water") << QStringLiteral("elect");
        return out;
    }();
    return names;
}

QStringList DeptAttendDecimalFigures()
{
    QStringList out;
    // The test takes the stored column name while the list gets the alias, because yxj_tims exists
    // only as a name in the result.
    for (const StatFigure &f : statFigures())
        if (isDecimal(f.column))
            out << f.alias;
    out << QStringLiteral("water") << QStringLiteral("elect");
    return out;
}

SqlPart DeptAttendQuery(DbKind kind, const AcctCode &code, bool hiddenLeftOut)
{
    const QString person = code.sharedTableName(QStringLiteral("person"));
    // An empty table name marks an unusable code, which is refused before it gets into any SQL
    // text.
    if (person.isEmpty())
        throw DbError(QStringLiteral("帐套代码错误: %1").arg(code.text()));
    // In a B book late_times is summed from late_timesK but still returned as late_times, so
    // readers need not know the book. isDecimal is asked with the plain name, without the suffix.
    const QString twin = code.isBBook() ? QStringLiteral("K") : QString();
    QStringList sums;
    for (const StatFigure &f : statFigures())
        sums << QStringLiteral("%1 as %2").arg(sumOf(kind, f.column + twin, isDecimal(f.column)), f.alias);
    for (const char *c : {"water", "elect"})
        sums << QStringLiteral("%1 as %2").arg(sumOf(kind, QString::fromLatin1(c), true), QString::fromLatin1(c));

    SqlPart q;
    q.sql = QStringLiteral("select dept_no, deptment, %1 from %2 where cz=0 and coalesce(uncalatt,?)=?")
                .arg(sums.join(QStringLiteral(", ")), person);
    // The first value replaces a null uncalatt and the second is the one compared with, so a
    // person with no entry counts as not exempt.
    q.params << YesNo::no() << YesNo::no();
    if (hiddenLeftOut)
        q.sql += QStringLiteral(" and coalesce(invisible,0)=0");
    // The name is part of the group, so one dept_no stored with two different names gives two
    // rows.
    q.sql += QStringLiteral(" group by dept_no, deptment order by dept_no%1, deptment%1")
                 .arg(Dialect::codePointCollation(kind));
    return q;
}

}  // namespace Attendance
