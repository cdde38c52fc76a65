#include "attendance_results/monthstore.h"

#include "core/accounttables.h"
#include "database/database.h"

// First cut: the shape of the store; the queries follow.

MonthStore::MonthStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_dailyTable = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
}

QString MonthStore::departmentTable() const
{
    return AccountTables::sharedTable(QStringLiteral("perdet"), m_code);
}

QStringList MonthStore::figureFields()
{
    return {};
}

SqlPart MonthStore::listQuery(Scope, const QString &, PersonScope::Hidden) const
{
    return {QStringLiteral("select * from %1 where (cz=0)").arg(m_personTable), {}};
}

SqlPart MonthStore::departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden) const
{
    return {QStringLiteral("select emp_no,emp_name,dept_no from %1 where (cz=0) and (dept_no=?) order by emp_no")
                .arg(m_personTable),
            {deptNo}};
}

SqlPart MonthStore::dailyRowsQuery(const QString &empNo) const
{
    return {QStringLiteral("select * from %1 where (emp_no=?) and (cz=0) order by fdate").arg(m_dailyTable), {empNo}};
}

void MonthStore::totalLeave()
{
}

void MonthStore::totalTransfers()
{
}
