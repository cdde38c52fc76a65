/*
 * Records advances and repayments and keeps the balances that follow from them. A movement is
 * first checked by PrePayEntry::checked; PrePayStore then writes it and, before it commits, calls
 * recompute for the person, so movement and balances change together or not at all. PrePayBalances
 * holds the arithmetic: a running balance on the movement rows, and a single amount owed on the
 * person row of one account. Its sums are taken per person over the movements of all accounts.
 */
#include "payroll/prepaystore.h"

#include "core/accounts.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

const QString kPrePayTable = u"PersonPrePay"_s;

// "in" and "out" are words of SQL
QString inColumn()
{
    return Dialect::quoteIdent(u"in"_s);
}

QString outColumn()
{
    return Dialect::quoteIdent(u"out"_s);
}

// A whole number from 1 to 10000, else nothing.
std::optional<int> wholeAmount(const QString &text)
{
    // Five digits let 10000 through and cannot overflow toInt; signs, decimal points and empty
    // text fail here. 00012 counts as 12, while 99999 matches and is turned away by the range.
    static const QRegularExpression digits(u"^\\d{1,5}$"_s);
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int v = t.toInt();
    if (v < 1 || v > 10000)
        return std::nullopt;
    return v;
}

}  // namespace

PrePayEntry PrePayEntry::checked(const QString &style, const QString &inText, const QString &outText,
                                 const QDate &date, const QString &reason)
{
    // Both amounts start at 0 and just the text of the chosen direction is read: an advance with
    // 500 typed as in and anything as out gives in 500, out 0.
    PrePayEntry e;
    e.style = style;
    e.date = date;
    if (style == kAdvance) {
        const std::optional<int> v = wholeAmount(inText);
        if (!v)
            throw PrePayRefused{u"借支金额必须是1到10000之间的整数"_s};
        e.in = *v;
        e.reason = reason.trimmed();
    } else if (style == kRepayment) {
        const std::optional<int> v = wholeAmount(outText);
        if (!v)
            throw PrePayRefused{u"还款金额必须是1到10000之间的整数"_s};
        e.out = *v;
    } else {
        throw PrePayRefused{u"请选择方向!"_s};
    }
    if (!date.isValid())
        throw PrePayRefused{u"请输入正确的日期!"_s};
    return e;
}

namespace PrePayBalances {

// Reads the movements in order and carries the sum along: in 500, out 200, in 100 store 500.00,
// 300.00 and 400.00. A movement added with an earlier date shifts the balances after it, which is
// why all live rows are rewritten.
void recalcRunning(Database &db, const QString &empNo)
{
    QSqlQuery q = db.query(u"select issue, %1, %2 from %3 where emp_no=? and cz=0 order by %4, issue"_s.arg(
                               inColumn(), outColumn(), kPrePayTable, Dialect::quoteIdent(u"date"_s)),
                           {empNo});
    QList<std::pair<qint64, Decimal>> rows;
    Decimal running;
    while (nextRow(q)) {
        running += Decimal::fromVariantOrZero(q.value(1)) - Decimal::fromVariantOrZero(q.value(2));
        rows.append({q.value(0).toLongLong(), running});
    }
    // The new balances are collected in rows first, so the query is closed before the same table
    // is updated.
    q.finish();
    const QString update = u"update %1 set bal=? where issue=?"_s.arg(kPrePayTable);
    for (const auto &row : rows)
        db.exec(update, {row.second.toString(2), row.first});
}

Decimal owedUpTo(Database &db, const QString &empNo, const QDate &lastDay)
{
    // A sum over no rows is NULL; coalesce makes it 0, so a person without movements owes 0.
    QSqlQuery q = db.query(u"select coalesce(sum(%1),0), coalesce(sum(%2),0) from %3 where emp_no=? and cz=0 and %4<=?"_s
                               .arg(inColumn(), outColumn(), kPrePayTable, Dialect::quoteIdent(u"date"_s)),
                           {empNo, Dialect::dateToDb(db.kind(), lastDay)});
    if (!nextRow(q))
        return Decimal();
    return Decimal::fromVariantOrZero(q.value(0)) - Decimal::fromVariantOrZero(q.value(1));
}

void writeOwed(Database &db, const AcctCode &code, const QString &empNo)
{
    const QString person = code.sharedTableName(u"person"_s);
    if (!db.tableExists(person))
        throw DbError(u"帐套%1不存在"_s.arg(code.text()));
    // the person's lock before the advances are summed
    PersonLock::Take(db, code, {empNo});
    // Movements after the account's last day are left out. With a term ending on 31 January, 500
    // advanced on 10 January and 200 repaid on 3 February, 500 is written here although the
    // running balance ends at 300.
    const QDate lastDay = Accounts::termOf(db, code).second;
    db.exec(u"update %1 set PrePayBalance=? where emp_no=? and cz=0"_s.arg(person),
            {owedUpTo(db, empNo, lastDay).toString(2), empNo});
}

}  // namespace PrePayBalances

PrePayStore::PrePayStore(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_accountCode(accountCode), m_hidden(hidden)
{
}

SqlPart PrePayStore::listQuery()
{
    return SqlPart{u"select * from %1 where cz=0 order by emp_no, %2, issue"_s.arg(kPrePayTable, Dialect::quoteIdent(u"date"_s)),
                   {}};
}

QStringList PrePayStore::reasons()
{
    QStringList out;
    QSqlQuery q = m_db.query(u"select reason from prepay order by reason"_s);
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

void PrePayStore::recompute(const QString &empNo)
{
    // Has to follow the insert, update or delete, inside the caller's transaction, so that the
    // balances take in the change.
    executeProcedure(m_db, u"exec At_CalBalofPrePay :filename,:emp_no"_s, {m_accountCode, empNo});
    executeProcedure(m_db, u"exec At_TotalPrePay :filename,:emp_no"_s, {m_accountCode, empNo});
}

void PrePayStore::add(const QStringList &empNos, const PrePayEntry &entry)
{
    const AcctCode code(m_accountCode);
    const QString person = code.sharedTableName(u"person"_s);
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    struct Found {
        QString empNo, name, deptNo, dept;
    };
    Transaction tx(m_db);
    // the persons' locks in the one order before their rows are read
    PersonLock::Take(m_db, code, empNos);
    QList<Found> found;
    QStringList missing;
    for (const QString &raw : empNos) {
        const QString empNo = raw.trimmed();
        QSqlQuery q = m_db.query(u"select emp_name, dept_no, deptment from %1 where emp_no=? and %2"_s.arg(person, live.sql),
                                 QVariantList{empNo} + live.params);
        if (nextRow(q))
            found.append(Found{empNo, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        else
            missing << empNo;
    }
    // Raised after the whole list is read, so the message names everyone concerned, and before the
    // first insert.
    if (!missing.isEmpty())
        throw PrePayRefused{u"以下员工不在职，不能登记借支："_s + missing.join(u'，')};

    const QString insert = u"insert into %1 (emp_no, emp_name, dept_no, deptment, style, %2, %3, %4, reason, accname, cz) "
                           u"values (?,?,?,?,?,?,?,?,?,?,0)"_s.arg(kPrePayTable, inColumn(), outColumn(),
                                                                   Dialect::quoteIdent(u"date"_s));
    // Name and department are copied from the person row as it stands now. An empty reason is
    // stored as NULL.
    for (const Found &f : found) {
        m_db.exec(insert, {f.empNo, f.name, f.deptNo, f.dept, entry.style, entry.in, entry.out,
                           Dialect::dateToDb(m_db.kind(), entry.date),
                           entry.reason.isEmpty() ? QVariant() : QVariant(entry.reason), m_accountCode});
        recompute(f.empNo);
    }
    tx.commit();
}

QString PrePayStore::empNoOf(qint64 issue)
{
    QSqlQuery q = m_db.query(u"select emp_no from %1 where issue=?"_s.arg(kPrePayTable), {issue});
    if (!nextRow(q))
        throw DbError(u"该记录已被删除"_s);
    return q.value(0).toString().trimmed();
}

void PrePayStore::edit(qint64 issue, const PrePayEntry &entry)
{
    Transaction tx(m_db);
    const QString empNo = empNoOf(issue);
    // Both amounts are written, so a change from advance to repayment also clears the old amount.
    // cz=0 makes the row live, and accname is left as it was.
    m_db.exec(u"update %1 set style=?, %2=?, %3=?, reason=?, cz=0, %4=? where issue=?"_s.arg(
                  kPrePayTable, inColumn(), outColumn(), Dialect::quoteIdent(u"date"_s)),
              {entry.style, entry.in, entry.out, entry.reason.isEmpty() ? QVariant() : QVariant(entry.reason),
               Dialect::dateToDb(m_db.kind(), entry.date), issue});
    recompute(empNo);
    tx.commit();
}

void PrePayStore::remove(qint64 issue)
{
    Transaction tx(m_db);
    // Read before the delete, as the number cannot be found through the row afterwards.
    const QString empNo = empNoOf(issue);
    m_db.exec(u"delete from %1 where issue=?"_s.arg(kPrePayTable), {issue});
    recompute(empNo);
    tx.commit();
}

}  // namespace Payroll
