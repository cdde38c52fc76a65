/*
 * Switches the month approval of a set of persons on or off. The book decides which column holds
 * the flag, and PersonFlagUpdate does the writing, under the hidden-person rule given at
 * construction.
 */
#include "attendance_results/monthapproval.h"

#include "core/accounttables.h"

MonthApproval::MonthApproval(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_code(AccountTables::checked(accountCode)), m_hidden(hidden)
{
    // the table name is checked here, before anything is asked of it
    AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QString MonthApproval::flagColumn() const
{
    return m_code.isBBook() ? QStringLiteral("approvedK") : QStringLiteral("approved");
}

int MonthApproval::setApproved(const MonthApprovalScope &scope, bool approved)
{
    return PersonFlagUpdate(m_db, m_code, flagColumn(), m_hidden).set(scope, approved);
}
