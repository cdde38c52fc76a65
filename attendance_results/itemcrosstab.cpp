#include "attendance_results/itemcrosstab.h"

#include "attendance_results/monthfigures.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/yesno.h"

#include <atomic>

namespace Attendance {

namespace {

const QString kOverDetail = QStringLiteral("overdetail");
const QString kAttDetail = QStringLiteral("attdetail");

// The sum of a figure over the group's rows, 0 without any; decimals (hours,
// 夜补金额) add up exactly on either database.
QString figureSum(DbKind kind, const QString &expr, bool decimal)
{
    if (decimal)
        return QStringLiteral("coalesce(%1,0)").arg(Dialect::exactSum(kind, expr));
    return QStringLiteral("coalesce(sum(%1),0)").arg(expr);
}

// A month column of the person row as it is stored, 0 when empty.
QString monthFigure(const QString &column)
{
    return QStringLiteral("coalesce(p.%1,0)").arg(column);
}

// A decimal daily column as a number for a comparison (SQLite's text
// would compare as text).
QString asNumber(const QString &column)
{
    return QStringLiteral("CAST(coalesce(a.%1,0) AS NUMERIC)").arg(column);
}

// The day's overtime hours of the three kinds. SQLite adds its decimal text
// as binary doubles: the hours have two decimals, so that sum rounded to the
// hundredth is the exact one, handed on as text for the exact sum.
QString overtime(DbKind kind)
{
    const QString sum =
        QStringLiteral("(coalesce(a.over_times,0)+coalesce(a.restover_times,0)+coalesce(a.hover_times,0))");
    return kind == DbKind::SQLite ? QStringLiteral("printf('%.2f',%1)").arg(sum) : sum;
}

// The mark of a daily row: the first that applies.
QString markOfRow()
{
    return QStringLiteral(
               "case when %1>0 or coalesce(a.absent_cs,0)>0 then '旷' "
               "when coalesce(a.UnrQueka,0)<>0 then '缺' "
               "when coalesce(a.late_cs,0)>0 or coalesce(a.late_times,0)>0 then '迟' "
               "when coalesce(a.early_cs,0)>0 or coalesce(a.early_times,0)>0 then '早' "
               "when coalesce(trim(a.leave_type),'')<>'' then substr(trim(a.leave_type),1,1) "
               "when coalesce(a.isholiday,0)<>0 then '节' "
               "when %2=0 and %3=0 then '休' "
               "else '√' end")
        .arg(asNumber(QStringLiteral("absent_days")), asNumber(QStringLiteral("mwork_days")),
             asNumber(QStringLiteral("att_days")));
}

// The term's days by day of the month, earliest first.
QList<QList<QDate>> daysByDayOfMonth(const QDate &from, const QDate &to)
{
    QList<QList<QDate>> days(32);
    if (from.isValid() && to.isValid())
        for (QDate d = from; d <= to; d = d.addDays(1))
            days[d.day()].append(d);
    return days;
}

}  // namespace

const QList<CrossTabItem> &CrossTabItems()
{
    static const QList<CrossTabItem> items = {
        {QStringLiteral("上班小时"), QStringLiteral("teamhours")},
        {QStringLiteral("加班小时"), QStringLiteral("over_times")},
        {QStringLiteral("迟到分钟"), QStringLiteral("late_times")},
        {QStringLiteral("迟到次数"), QStringLiteral("late_cs")},
        {QStringLiteral("早退分钟"), QStringLiteral("early_times")},
        {QStringLiteral("早退次数"), QStringLiteral("early_cs")},
        {QStringLiteral("旷工天数"), QStringLiteral("absent_days")},
        {QStringLiteral("旷工次数"), QStringLiteral("absent_cs")},
        {QStringLiteral("夜补次数"), QStringLiteral("nightfee")},
        {QStringLiteral("夜补金额"), QStringLiteral("nightamt")},
        {QStringLiteral("签卡次数"), QStringLiteral("qk_cs")},
        {QStringLiteral("请假时长"), QStringLiteral("leave_times")},
        {QStringLiteral("请假次数"), QStringLiteral("leave_cs")},
        {QStringLiteral("节日加班"), QStringLiteral("hover_times")},
        {QStringLiteral("休息日加班"), QStringLiteral("restover_times")},
        {QStringLiteral("加班明细"), QStringLiteral("overdetail")},
        {QStringLiteral("考勤明细"), QStringLiteral("attdetail")},
    };
    return items;
}

QStringList CrossTabQuery::extraColumns() const
{
    switch (kind) {
    case CrossTabKind::OverDetail:
        return {QStringLiteral("over_times"), QStringLiteral("restover_times"), QStringLiteral("hover_times")};
    case CrossTabKind::AttDetail:
        return {QStringLiteral("rwork_days"), QStringLiteral("sjts"), QStringLiteral("bjts")};
    case CrossTabKind::Figure:
        break;
    }
    return {};
}

CrossTabQuery BuildCrossTab(DbKind kind, const CrossTabScope &scope, const QString &item)
{
    const QString name = item.trimmed();
    CrossTabQuery out;
    int column = -1;
    if (name.compare(kOverDetail, Qt::CaseInsensitive) == 0) {
        out.kind = CrossTabKind::OverDetail;
        out.decimalValues = true;
    } else if (name.compare(kAttDetail, Qt::CaseInsensitive) == 0) {
        out.kind = CrossTabKind::AttDetail;
    } else {
        column = DailyColumnOf(name);
        if (column < 0)
            throw DbError(QStringLiteral("考勤项目错误: %1").arg(name));
        out.decimalValues = DailyColumns()[column].decimal;
    }
    const QString person = scope.code.sharedTableName(QStringLiteral("person"));
    const QString daily = scope.code.tableName(QStringLiteral("attendrec"));
    if (person.isEmpty() || daily.isEmpty())
        throw DbError(QStringLiteral("帐套代码错误: %1").arg(scope.code.text()));

    // the value of a daily row that the days and the total add up
    QString value;
    if (out.kind == CrossTabKind::Figure)
        value = QStringLiteral("a.") + DailyColumns()[column].name;
    else
        value = overtime(kind);

    SqlPart q;
    q.sql = QStringLiteral("select p.emp_no, p.emp_name, p.dept_no, p.deptment");
    const QList<QList<QDate>> days = daysByDayOfMonth(scope.from, scope.to);
    const QString mark = out.kind == CrossTabKind::AttDetail ? markOfRow() : QString();
    for (int d = 1; d <= 31; ++d) {
        const QList<QDate> &dates = days[d];
        QString expr;
        if (out.kind == CrossTabKind::AttDetail) {
            // two days of one day of the month (a term longer than a
            // month): the earlier day's mark stands
            if (dates.isEmpty()) {
                expr = QStringLiteral("''");
            } else {
                expr = QStringLiteral("coalesce(max(case when a.fdate=? then %1 end),'')").arg(mark);
                q.params << Dialect::dateToDb(kind, dates.first());
            }
        } else if (dates.isEmpty()) {
            expr = QStringLiteral("0");
        } else {
            QStringList markers;
            for (const QDate &date : dates) {
                markers << QStringLiteral("?");
                q.params << Dialect::dateToDb(kind, date);
            }
            expr = figureSum(kind,
                             QStringLiteral("case when a.fdate in (%1) then %2 end").arg(markers.join(u','), value),
                             out.decimalValues);
        }
        q.sql += QStringLiteral(", %1 as v%2").arg(expr).arg(d);
    }
    q.sql += QStringLiteral(", %1 as vtotal").arg(figureSum(kind, value, out.kind != CrossTabKind::Figure || out.decimalValues));

    QStringList groupExtras;
    if (out.kind == CrossTabKind::OverDetail) {
        for (const QString &c : out.extraColumns())
            q.sql += QStringLiteral(", %1 as %2").arg(figureSum(kind, QStringLiteral("a.") + c, true), c);
    } else if (out.kind == CrossTabKind::AttDetail) {
        // the book's own month figures
        const QString twin = scope.code.isBBook() ? QStringLiteral("K") : QString();
        for (const QString &c : out.extraColumns()) {
            q.sql += QStringLiteral(", %1 as %2").arg(monthFigure(c + twin), c);
            groupExtras << QStringLiteral("p.") + c + twin;
        }
    }

    q.sql += QStringLiteral(" from %1 p left join %2 a on a.emp_no=p.emp_no and a.cz=0 and a.fdate>=? and a.fdate<=?")
                 .arg(person, daily);
    q.params << Dialect::dateToDb(kind, scope.from) << Dialect::dateToDb(kind, scope.to);
    q.sql += QStringLiteral(" where p.cz=0 and coalesce(p.uncalatt,?)=?");
    q.params << YesNo::no() << YesNo::no();
    if (scope.hiddenLeftOut)
        q.sql += QStringLiteral(" and coalesce(p.invisible,0)=0");
    q.sql += QStringLiteral(" group by p.issue, p.emp_no, p.emp_name, p.dept_no, p.deptment");
    for (const QString &c : groupExtras)
        q.sql += QStringLiteral(", ") + c;
    out.sql = q;
    return out;
}

CrossTabTable::CrossTabTable(Database &db) : m_db(db)
{
    static std::atomic<int> serial{0};
    m_name = Dialect::checkedIdentifier(QStringLiteral("itemcrosstab_%1").arg(++serial));
}

CrossTabTable::~CrossTabTable()
{
    try {
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_name));
    } catch (...) {
        // the connection's end takes it anyway
    }
}

SqlPart CrossTabTable::fill(const CrossTabQuery &query)
{
    const bool pg = m_db.kind() == DbKind::PostgreSQL;
    const QString text = pg ? QStringLiteral("VARCHAR(100)") : QStringLiteral("TEXT");
    // decimals keep every digit here too: exact text on SQLite
    const QString decimal = Dialect::decimalType(m_db.kind(), 18, 2);
    const QString whole = QStringLiteral("BIGINT");
    QStringList columns;
    for (const char *c : {"emp_no", "emp_name", "dept_no", "deptment"})
        columns << QString::fromLatin1(c) + u' ' + text;
    const bool marks = query.kind == CrossTabKind::AttDetail;
    const QString dayType = marks ? text : query.decimalValues ? decimal : whole;
    for (int d = 1; d <= 31; ++d)
        columns << QStringLiteral("v%1 %2").arg(d).arg(dayType);
    columns << QStringLiteral("vtotal ") + (marks || query.decimalValues ? decimal : whole);
    for (const QString &c : query.extraColumns())
        columns << c + u' ' + decimal;

    // a scratch table of this connection: no transaction, which on SQLite
    // would wait for the write lock a clerk's run holds
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_name));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(m_name, columns.join(u',')));
    m_db.exec(QStringLiteral("INSERT INTO %1 %2").arg(m_name, query.sql.sql), query.sql.params);
    return SqlPart{QStringLiteral("select * from %1").arg(m_name), {}};
}

int DaysOfAccountMonth(const AcctCode &code)
{
    const QDate first(code.year(), code.month(), 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

QString WeekdayLetter(const AcctCode &code, int day)
{
    if (day < 1 || day > DaysOfAccountMonth(code))
        return QString();
    static const QString letters = QStringLiteral("日一二三四五六");
    // Qt counts Monday 1 .. Sunday 7
    return QString(letters.at(QDate(code.year(), code.month(), day).dayOfWeek() % 7));
}

}  // namespace Attendance
