/*
 * Builds the SQL that adds up the pay of one pay account, by department code prefix or over all
 * its members. rowsQuery() and totalsQuery() share membersWhere() for who counts and sums() for
 * what is added, which keeps the rows and the totals in agreement. The class returns SQL with its
 * parameters and leaves running it to the caller. Parameters are positional, so they must be
 * appended in the order in which their placeholders stand in the text.
 */
#include "payroll/deptpaysummary.h"

#include "core/accounttables.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "payroll/amounttext.h"

using namespace Qt::StringLiterals;

DeptPaySummary::DeptPaySummary(Database &db, const QString &accountCode) : m_db(db), m_sheet(db, accountCode)
{
    m_deptTable = AccountTables::sharedTable(u"perdet"_s, AccountTables::checked(accountCode));
}

// coalesce turns the sum over no rows, or over NULLs alone, into 0. Each item column keeps its own
// name as alias, because rowsQuery() picks it up again as g.column.
QString DeptPaySummary::sums(const QString &payAccount)
{
    // SQLite keeps decimals as text: exact_sum adds them without binary
    // rounding; PostgreSQL sums NUMERIC exactly
    const QString sum = m_db.kind() == DbKind::SQLite ? u"exact_sum"_s : u"sum"_s;
    QStringList parts{u"count(*) as pers"_s, u"coalesce(%1(salary),0) as salary"_s.arg(sum)};
    for (const PaySheetStore::Item &i : m_sheet.items(payAccount)) {
        const QString column = ColumnOps::payColumnSql(m_db, i.code);
        parts << u"coalesce(%1(%2),0) as %2"_s.arg(sum, column);
    }
    return parts.join(u", "_s);
}

QString DeptPaySummary::membersWhere(const QString &payAccount, PersonScope::Hidden hidden, QVariantList &params) const
{
    // the live members, as the pay sheet lists them
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, hidden);
    // The pay account's placeholder stands before those of the scope condition, so its value is
    // appended first.
    params << payAccount.trimmed();
    params += scope.params;
    return u"(%1=?) and %2"_s.arg(m_sheet.membershipColumn(), scope.sql);
}

// The tree's root 所有部门 has no code: members without a department are no
// members of it, so the empty code names no department.
SqlPart DeptPaySummary::rowsQuery(const QString &payAccount, PersonScope::Hidden hidden, int codeLength)
{
    SqlPart q;
    // The prefix length is the first placeholder in the finished SQL, ahead of those in the where
    // clause, so it is appended before membersWhere() runs. A length below 1 is raised to 1.
    q.params << qMax(1, codeLength);
    const QString where = membersWhere(payAccount, hidden, q.params);
    // Each column brings its own leading comma, so an account without pay items still gives valid
    // SQL.
    const QString itemColumns = [&] {
        QString out;
        for (const PaySheetStore::Item &i : m_sheet.items(payAccount))
            out += u", g."_s + ColumnOps::payColumnSql(m_db, i.code);
        return out;
    }();
    // Members are grouped before the join: with length 3, codes "001" and "001002" both fall into
    // "001", and the join then only looks up the name. The left join keeps a prefix that has no
    // department row, with an empty name.
    q.sql = u"select g.dept_no, coalesce(d.deptment,'') as deptment, g.pers, g.salary%1 from "
            "(select substr(coalesce(trim(dept_no),''),1,cast(? as integer)) as dept_no, %2 "
            "from %3 where %4 group by 1) g "
            "left join %5 d on trim(d.dept_no)=g.dept_no and g.dept_no<>'' "
            "order by g.dept_no%6"_s.arg(itemColumns, sums(payAccount), m_sheet.personTable(), where, m_deptTable,
                                         Dialect::codePointCollation(m_db.kind()));
    return q;
}

SqlPart DeptPaySummary::totalsQuery(const QString &payAccount, PersonScope::Hidden hidden)
{
    SqlPart q;
    const QString where = membersWhere(payAccount, hidden, q.params);
    q.sql = u"select %1 from %2 where %3"_s.arg(sums(payAccount), m_sheet.personTable(), where);
    return q;
}

QString DeptPaySummary::footerText(const Decimal &value, int digits)
{
    // A negative digit count is treated as 0.
    return GroupThousands(value.toString(qMax(0, digits)));
}
