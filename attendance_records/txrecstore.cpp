/*
 * Adds, changes and deletes rest-day swaps in one account's table and recomputes the days they
 * touch. Additions and changes first check the swap's own values, then open a transaction, look
 * for the same swap, write, recompute and commit. Both ways of adding end in write, which relies
 * on its caller's transaction. A refusal or database error leaves before the commit, so the rows
 * and the recomputed days stand or fall together.
 */
#include "attendance_records/txrecstore.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"

#include <QSqlQuery>

namespace TxRecs {

// These exact texts are what check accepts and what the Tx_flag column stores, so rewording one
// would stop stored rows from matching.
const QStringList &Flags()
{
    static const QStringList flags{QStringLiteral("全天"), QStringLiteral("上午"), QStringLiteral("下午")};
    return flags;
}

}  // namespace TxRecs

namespace {

// Two spans of one day each, not one span from a to b: a swap of 5 and 20 March recomputes two
// days, not sixteen.
QList<ChangedDays::Span> bothDays(const QString &empNo, const QDate &a, const QDate &b)
{
    return {ChangedDays::Span{empNo, a, a}, ChangedDays::Span{empNo, b, b}};
}

}  // namespace

TxRecStore::TxRecStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("TxRec"), m_code);
}

void TxRecStore::check(const Swap &swap)
{
    // The two days may come in either order; only equal or invalid ones are refused.
    if (!swap.workDay.isValid() || !swap.restDay.isValid() || swap.workDay == swap.restDay)
        throw TxRefused(TxRecs::kSameDays);
    if (!TxRecs::Flags().contains(swap.flag))
        throw TxRefused(QStringLiteral("请选择休息时间!"));
}

// Only a row with cz=0 and the same two days and flag counts. The same days with another flag, or
// with the two days exchanged, are a different swap.
bool TxRecStore::exists(const QString &empNo, const Swap &swap)
{
    const DbKind kind = m_db.kind();
    return m_db.hasRows(
        QStringLiteral("select emp_no from %1 where (emp_no=?) and (cz=0) and (cq_date=?) and (xx_date=?) and (Tx_flag=?)")
            .arg(m_table),
        {empNo, Dialect::dateToDb(kind, swap.workDay), Dialect::dateToDb(kind, swap.restDay), swap.flag});
}

TxRecStore::Added TxRecStore::addForPersons(const QStringList &empNos, const Swap &swap,
                                            const RegisterRows::AskSkip &ask)
{
    check(swap);
    if (empNos.isEmpty())
        throw TxRefused(QStringLiteral("请选择人员!"));
    Transaction tx(m_db);
    const auto persons = RegisterRows::BatchPersons(
        m_db, m_code, empNos, [&](const RegisterRows::Person &p) { return exists(p.empNo, swap); },
        [&](const RegisterRows::Person &p) {
            return p.empNo + u' ' + p.name + u' ' + swap.workDay.toString(QStringLiteral("yyyy-MM-dd")) + u' '
                   + swap.restDay.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + swap.flag
                   + QStringLiteral("调休记录已经存在!, 是否跳过?");
        },
        ask);
    // No list means the batch was cancelled: the transaction ends without a commit and the result
    // says so through its second member.
    if (!persons)
        return Added{0, true, 0};
    const Added added = write(*persons, swap);
    tx.commit();
    return added;
}

TxRecStore::Added TxRecStore::addForPerson(const QString &empNo, const Swap &swap)
{
    check(swap);
    Transaction tx(m_db);
    // The person is locked before the search for the same swap, so the answer still holds when the
    // row is inserted.
    const std::optional<RegisterRows::Person> p = RegisterRows::LockLivePerson(m_db, m_code, empNo);
    if (!p)
        throw TxRefused(QStringLiteral("%1 不是在职人员").arg(empNo.trimmed()));
    if (exists(p->empNo, swap))
        throw TxRefused(TxRecs::kExists);
    const Added added = write({*p}, swap);
    tx.commit();
    return added;
}

// Needs an open transaction. All rows go in first and a single recompute follows, so it sees every
// swap of the batch; three persons make six spans.
TxRecStore::Added TxRecStore::write(const QList<RegisterRows::Person> &persons, const Swap &swap)
{
    const DbKind kind = m_db.kind();
    QList<ChangedDays::Span> days;
    for (const RegisterRows::Person &p : persons) {
        RegisterRows::InsertRow(m_db, m_table, p,
                                {QStringLiteral("cq_date"), QStringLiteral("xx_date"), QStringLiteral("Tx_flag"),
                                 QStringLiteral("cz")},
                                {Dialect::dateToDb(kind, swap.workDay), Dialect::dateToDb(kind, swap.restDay), swap.flag, 0});
        days += bothDays(p.empNo, swap.workDay, swap.restDay);
    }
    Added added;
    added.stored = int(persons.size());
    added.approvedKept = RegisterRows::Recompute(m_db, m_code, days);
    return added;
}

int TxRecStore::change(qint64 issue, const Swap &swap)
{
    check(swap);
    Transaction tx(m_db);
    QSqlQuery q;
    if (!RegisterRows::ReadLiveRow(m_db, m_table, QStringLiteral("emp_no,cq_date,xx_date,Tx_flag"), issue, q))
        throw TxRefused(RegisterRows::kRowGone);
    const QString empNo = q.value(0).toString().trimmed();
    const Swap old{Dialect::dateFromDb(q.value(1)), Dialect::dateFromDb(q.value(2)), q.value(3).toString().trimmed()};
    // An unchanged swap would find its own row in exists and be refused, so the search is skipped
    // for it.
    const bool same = old.workDay == swap.workDay && old.restDay == swap.restDay && old.flag == swap.flag;
    // another clerk's swap for the person, committed or not, is in sight
    RegisterRows::LockLivePerson(m_db, m_code, empNo);
    if (!same && exists(empNo, swap))
        throw TxRefused(TxRecs::kExists);
    const DbKind kind = m_db.kind();
    m_db.exec(QStringLiteral("update %1 set cq_date=?,xx_date=?,Tx_flag=? where issue=?").arg(m_table),
              {Dialect::dateToDb(kind, swap.workDay), Dialect::dateToDb(kind, swap.restDay), swap.flag, issue});
    // the days the old swap named change back as well
    const int kept = RegisterRows::Recompute(m_db, m_code,
                                             bothDays(empNo, old.workDay, old.restDay)
                                                 + bothDays(empNo, swap.workDay, swap.restDay));
    tx.commit();
    return kept;
}

int TxRecStore::remove(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    // The function runs on the rows being deleted and keeps their days, which could not be read
    // afterwards. Its value indexes follow the order of the column list.
    const QList<ChangedDays::Span> days =
        RegisterRows::DeleteRows(m_db, m_table, QStringLiteral("emp_no,cq_date,xx_date"), issues, [](const QSqlQuery &q) {
            return bothDays(q.value(0).toString().trimmed(), Dialect::dateFromDb(q.value(1)),
                            Dialect::dateFromDb(q.value(2)));
        });
    const int kept = RegisterRows::Recompute(m_db, m_code, days);
    tx.commit();
    return kept;
}
