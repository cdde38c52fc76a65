#include "attendance_results/dailystore.h"

#include "core/accounttables.h"
#include "database/database.h"

// First cut: the shape of the store; the queries follow.

DailyStore::DailyStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
    m_punchTable = AccountTables::bookTable(QStringLiteral("gatherrec"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QString DailyStore::departmentTable() const
{
    return AccountTables::sharedTable(QStringLiteral("perdet"), m_code);
}

bool DailyStore::treeMode() const
{
    return false;
}

SqlPart DailyStore::listQuery(Scope, const QString &, const DailyFilter &) const
{
    return {QStringLiteral("select * from %1 where (cz=0)").arg(m_table), {}};
}

SqlPart DailyStore::filterCondition(const DailyFilter &)
{
    return {QStringLiteral("(1=1)"), {}};
}

SqlPart DailyStore::departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden) const
{
    return {QStringLiteral("select emp_no,emp_name,dept_no from %1 where (cz=0) and (dept_no=?) order by emp_no")
                .arg(m_personTable),
            {deptNo}};
}

QString DailyStore::quickFindSql(PersonScope::Hidden) const
{
    return QStringLiteral("SELECT EMP_NO,EMP_NAME FROM %1 where (cz=0)").arg(m_personTable);
}

std::optional<DailyStore::PersonPlace> DailyStore::personPlace(const QString &) const
{
    return std::nullopt;
}

SqlPart DailyStore::punchPanelQuery(const QString &empNo, const QDate &) const
{
    return {QStringLiteral("select * from %1 where (emp_no=?) and (1=0)").arg(m_punchTable), {empNo}};
}

SqlPart DailyStore::leaveQuery(const QString &empNo, const QDate &) const
{
    return {QStringLiteral("select * from %1 where (emp_no=?) and (1=0)")
                .arg(AccountTables::bookTable(QStringLiteral("leaverec"), m_code)),
            {empNo}};
}

DailyStore::DayDetail DailyStore::readDetail(const QString &, const QDate &) const
{
    return {};
}

void DailyStore::recalcRow(const QString &, const QDate &, bool)
{
}
