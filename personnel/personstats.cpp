/*
 * Counts the live persons of one account by SQL and supplies the captions that go with the counts.
 * rows() runs the text from query() for the grouped statistics and calls a stored procedure for
 * the resignations. total() and query() build on the same condition, so with the same hidden rule
 * they count the same persons. The index must mean the same statistic in names(), labelField(),
 * query() and chartTitle().
 */
#include "personnel/personstats.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"

#include <QSqlQuery>

namespace PersonStats {

QStringList names()
{
    return {QStringLiteral("部门人数统计表"), QStringLiteral("人员地区分布表"), QStringLiteral("性别人数统计表"),
            QStringLiteral("各年度招进人数表"), QStringLiteral("年龄构成表"), QStringLiteral("学历人数统计表"),
            QStringLiteral("本月离职率统计表")};
}

// query() also uses this text as an unquoted column alias, so it must stay a plain identifier.
QString labelField(int index)
{
    switch (index) {
    case Departments: return QStringLiteral("部门");
    case Regions: return QStringLiteral("省份");
    case Sexes: return QStringLiteral("性别");
    case HireYears:
    case BirthYears: return QStringLiteral("年份");
    case Education: return QStringLiteral("学历");
    default: return QString();
    }
}

namespace {

SqlPart liveCondition(PersonScope::Hidden hidden)
{
    return PersonScope::condition(PersonScope::State::Live, hidden);
}

}  // namespace

int total(Database &db, const AcctCode &code, PersonScope::Hidden hidden)
{
    const SqlPart live = liveCondition(hidden);
    return db.scalar(QStringLiteral("select count(*) from %1 where %2")
                         .arg(AccountTables::sharedTable(QStringLiteral("person"), code), live.sql),
                     live.params)
        .toInt();
}

SqlPart query(Database &db, int index, const AcctCode &code, PersonScope::Hidden hidden)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    const SqlPart live = liveCondition(hidden);
    // a grouped count of one expression, labelled, by count then label
    auto grouped = [&](const QString &expr) {
        // expr is written three times and live.sql once, so expr may hold no bound placeholder,
        // while live.params fits as it is. The multi-argument arg() fills all places in one pass
        // and leaves a % inside the inserted texts alone.
        return SqlPart{QStringLiteral("select coalesce(%1,'') as %2, count(*) as %3 from %4 where %5 "
                                      "group by %1 order by count(*), coalesce(%1,'')")
                           .arg(expr, labelField(index), CountField, person, live.sql),
                       live.params};
    };
    auto yearOf = [&](const QString &column) {
        return QStringLiteral("(%1 || '年')").arg(Dialect::yearTextSql(db.kind(), column));
    };
    switch (index) {
    case Departments: return grouped(QStringLiteral("deptment"));
    case Sexes: return grouped(QStringLiteral("sex"));
    case Education: return grouped(QStringLiteral("edu"));
    case HireYears: return grouped(yearOf(QStringLiteral("in_date")));
    case BirthYears: return grouped(yearOf(QStringLiteral("birth")));
    case Regions:
        // Persons are counted per prefix first and named afterwards. Two prefixes missing from
        // province give two rows with an empty label; the prefix as last sort key keeps their
        // order fixed when the counts are equal.
        return {QStringLiteral("select coalesce(province.jg,'') as %1, p.num as %2 from "
                               "(select substr(sfz_no,1,2) as prefix, count(*) as num from %3 where %4 "
                               "group by substr(sfz_no,1,2)) p "
                               "left outer join province on p.prefix=province.pro_no "
                               "order by p.num, coalesce(province.jg,''), coalesce(p.prefix,'')")
                    .arg(labelField(index), CountField, person, live.sql),
                live.params};
    default: return {};
    }
}

RowSet rows(Database &db, int index, const AcctCode &code, const QString &accountName, PersonScope::Hidden hidden)
{
    // Branched off first because query() returns an empty part for this index, which could not be
    // run.
    if (index == Resignations) {
        ProcCommand cmd(db);
        cmd.setCommandText(QStringLiteral("exec At_dimissionRate :filename,:accountname"));
        cmd.setParameters({code.text(), accountName});
        return cmd.openDataSet();
    }
    const SqlPart q = query(db, index, code, hidden);
    QSqlQuery rs = db.query(q.sql, q.params);
    return RowSet::fromQuery(rs);
}

QString chartTitle(int index, int total)
{
    QString prefix;
    switch (index) {
    case Departments: prefix = QStringLiteral("部门人数统计(总人数："); break;
    case Regions: prefix = QStringLiteral("人员地区分布(总人数："); break;
    case Sexes: prefix = QStringLiteral("性别人数统计(总人数："); break;
    case HireYears: return QStringLiteral("各年度招进人数统计");
    case BirthYears: prefix = QStringLiteral("年龄构成(总人数："); break;
    case Education: prefix = QStringLiteral("学历人数统计(总人数："); break;
    default: return QString();
    }
    // The prefixes end inside an open bracket that is closed here: Sexes with 120 gives
    // "性别人数统计(总人数：120)".
    return prefix + QString::number(total) + u')';
}

// Adding base before dividing by twice base rounds half up in whole numbers: 2 left of 3 gives
// (40000 + 3) / 6 = 6667, which is 66.67. The arithmetic is 64-bit so that large counts do not
// overflow, and a base of 0 or less returns 0.00 before the division.
Decimal resignationRate(int left, int atStart, int hired)
{
    const qint64 base = qint64(atStart) + hired;
    if (base <= 0)
        return Decimal::fromUnits(0, 2);
    // hundredths of a percent, half up
    return Decimal::fromUnits((qint64(left) * 10000 * 2 + base) / (base * 2), 2);
}

}  // namespace PersonStats
