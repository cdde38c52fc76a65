/*
 * Lists an account's persons with their accumulated leave days, has the database procedure refresh
 * those totals, and fetches one person's leave history. The totals are not calculated here:
 * personsQuery shows what the last run of totalLeave left in the person table. The tables and the
 * procedure calls all derive from the one account code checked in the constructor.
 */
#include "attendance_records/leavesummary.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/procedures.h"

namespace {

const QString kTotalLeave = QStringLiteral("exec At_TotalLeave :filename");
const QString kViewHistLeave = QStringLiteral("exec At_ViewHistLeave :filename,:emp_no");

}  // namespace

LeaveSummaryStore::LeaveSummaryStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_leaveTable = AccountTables::bookTable(QStringLiteral("LeaveRec"), m_code);
}

QStringList LeaveSummaryStore::totalFields()
{
    return {QStringLiteral("sjts_00"), QStringLiteral("bjts_00"), QStringLiteral("gsjts_00"),
            QStringLiteral("cjts_00"), QStringLiteral("hjts_00"), QStringLiteral("njts_00"),
            QStringLiteral("qtjts_00"), QStringLiteral("SumQjts_00")};
}

SqlPart LeaveSummaryStore::personsQuery(PersonScope::Hidden hidden) const
{
    // In a B book each total is selected from its twin under the plain name, for example sjts_00K
    // AS sjts_00, so the reader of the query needs no case for the book.
    QStringList columns = {QStringLiteral("issue"),   QStringLiteral("emp_no"), QStringLiteral("emp_name"),
                           QStringLiteral("dept_no"), QStringLiteral("deptment"), QStringLiteral("cz"),
                           QStringLiteral("invisible")};
    // the B books' totals are the twins: one set of fields in either book
    for (const QString &f : totalFields())
        columns << (isBBook() ? QStringLiteral("%1K AS %1").arg(f) : f);
    const SqlPart scope = PersonScope::condition(PersonScope::State::All, hidden);
    // The scope's parameters travel with the text and must be bound along with it.
    return {QStringLiteral("select %1 from %2 where %3 order by emp_no").arg(columns.join(u','), m_personTable, scope.sql),
            scope.params};
}

void LeaveSummaryStore::totalLeave()
{
    Transaction tx(m_db);
    executeProcedure(m_db, kTotalLeave, {m_code.text()});
    tx.commit();
    // Comes after the commit, so whoever reloads the person table on this news reads the new
    // totals.
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}

RowSet LeaveSummaryStore::history(const QString &empNo)
{
    ProcCommand cmd(m_db);
    cmd.setCommandText(kViewHistLeave);
    // The order follows the markers in the command text: :filename, then :emp_no.
    cmd.setParameters({m_code.text(), empNo.trimmed()});
    return cmd.openDataSet();
}
