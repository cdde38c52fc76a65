#include "attendance_results/monthapproval.h"

#include "attendance_results/dailyapproval.h"
#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"

#include <QSqlQuery>

namespace {

// "(emp_no in (?,?,...))" over the numbers given.
SqlPart numbersTerm(const QStringList &empNos)
{
    SqlPart term;
    QStringList marks;
    for (const QString &e : empNos) {
        marks << QStringLiteral("?");
        term.params << e;
    }
    term.sql = QStringLiteral("(emp_no in (%1))").arg(marks.join(u','));
    return term;
}

// The numbers without blanks around them, blank ones and repeats left out.
QStringList cleanNumbers(const QStringList &empNos)
{
    QStringList out;
    for (const QString &e : empNos) {
        const QString no = e.trimmed();
        if (!no.isEmpty() && !out.contains(no))
            out << no;
    }
    return out;
}

}  // namespace

MonthApproval::MonthApproval(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_code(AccountTables::checked(accountCode)), m_hidden(hidden)
{
    m_table = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QString MonthApproval::flagColumn() const
{
    return m_code.isBBook() ? QStringLiteral("approvedK") : QStringLiteral("approved");
}

int MonthApproval::update(const SqlPart &where, bool approved)
{
    // live persons the book shows, whatever the scope: a resigned row keeps
    // the flag it was closed with
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    const SqlPart statement = SqlPart{QStringLiteral("update %1 set %2=? where ").arg(m_table, flagColumn()),
                                      {int(approved)}}
                              + live + SqlPart{QStringLiteral(" and "), {}} + where;
    return m_db.exec(statement).numRowsAffected();
}

int MonthApproval::setApproved(const MonthApprovalScope &scope, bool approved)
{
    using Kind = MonthApprovalScope::Kind;
    const QString empNo = scope.empNo.trimmed();
    const QString dept = scope.deptCode.trimmed();
    const QStringList empNos = cleanNumbers(scope.empNos);
    if (scope.kind == Kind::Person && empNo.isEmpty())
        throw MonthApprovalRefused(DailyApprovals::kNoEmpNo);
    // an empty code would be the prefix of every department
    if ((scope.kind == Kind::Department && dept.isEmpty()) || (scope.kind == Kind::Persons && empNos.isEmpty()))
        throw MonthApprovalRefused(DailyApprovals::kNoPersons);

    int written = 0;
    Transaction tx(m_db);
    switch (scope.kind) {
    case Kind::Person:
        written = update({QStringLiteral("(emp_no=?)"), {empNo}}, approved);
        break;
    case Kind::Department:
        written = update(Dialect::prefixTerm(m_db.kind(), QStringLiteral("dept_no"), dept), approved);
        break;
    case Kind::Company:
        written = update({QStringLiteral("(1=1)"), {}}, approved);
        break;
    case Kind::Persons:
        for (qsizetype i = 0; i < empNos.size(); i += kChunk)
            written += update(numbersTerm(empNos.mid(i, kChunk)), approved);
        break;
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return written;
}
