/*
 * Keeps an account's reward and penalty rows together with their per-person totals. The
 * constructor derives the table names from the account code, and the other methods build their SQL
 * on them. Adding, changing and removing share one path: open a transaction, find the person, take
 * the person's locks, write the row, rerun the totals, commit, then announce both tables. The
 * locks come before the write so that the row and its totals change as one step. The remaining
 * methods only read, for the list, its filter, the entry choices and the stored totals.
 */
#include "personnel/personjfa.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

// A null becomes an empty text and blanks around a value are dropped, so callers can test
// isEmpty() without looking for null first.
QString jfaText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// Members are initialised in the order the class declares them, so m_code has to stay declared
// before the three table names built from it. AccountTables::checked runs first, and a code it
// refuses throws before a table name is made.
PersonJfaStore::PersonJfaStore(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_table(AccountTables::bookTable(QStringLiteral("personjfa"), m_code)),
      m_totalTable(AccountTables::bookTable(QStringLiteral("jfatotal"), m_code)),
      m_personTable(AccountTables::sharedTable(QStringLiteral("person"), m_code))
{
}

// The table name is put into the text because SQL cannot bind identifiers; there are no values to
// bind, hence the empty parameter list.
SqlPart PersonJfaStore::listQuery() const
{
    return {QStringLiteral("select * from %1 where (cz=0) order by emp_no").arg(m_table), {}};
}

QStringList PersonJfaStore::listKey()
{
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

// Gives zero, one or two conditions. With number " 12 " and a blank name the result is a single
// condition, emp_no containing "12".
QList<FilterCondition> PersonJfaStore::quickFilter(const QString &empNo, const QString &empName)
{
    QList<FilterCondition> out;
    auto contains = [&out](const QString &field, const QString &label, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        FilterCondition c;
        c.field = field;
        c.label = label;
        c.match = MatchType::Anywhere;
        c.value = text.trimmed();
        out << c;
    };
    contains(QStringLiteral("emp_no"), QStringLiteral("员工工号"), empNo);
    contains(QStringLiteral("emp_name"), QStringLiteral("员工姓名"), empName);
    return out;
}

// A style other than 奖励, an empty one included, reads Punish. Two statements are needed because
// the name column differs between the tables.
QList<PersonJfaStore::Kind> PersonJfaStore::kinds(const QString &style) const
{
    const bool reward = style.trimmed() == Reward;
    const QString sql = reward ? QStringLiteral("select fcode, BonusType from Bonus order by fcode")
                               : QStringLiteral("select fcode, PunishType from Punish order by fcode");
    QList<Kind> out;
    QSqlQuery q = m_db.query(sql);
    while (nextRow(q))
        out << Kind{jfaText(q.value(0)), jfaText(q.value(1))};
    return out;
}

// An empty optional means no matching person; a person whose name is null still gives an engaged
// optional holding an empty text. Callers have to tell the two apart.
std::optional<QString> PersonJfaStore::personName(const QString &empNo, PersonScope::Hidden hidden) const
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    // Parameters are positional: the number belongs to the first marker, and those of the scope
    // condition follow because its text comes second.
    QVariantList params{empNo.trimmed()};
    params += live.params;
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_name from %1 where (emp_no=?) and %2").arg(m_personTable, live.sql), params);
    if (!nextRow(q))
        return std::nullopt;
    return jfaText(q.value(0));
}

namespace {

// A person's rewards and their totals are written under the person's lock,
// a leaver's under the leaver's; several persons in the one order.
void takePersons(Database &db, const AcctCode &code, const QStringList &empNos)
{
    // Live persons' locks are taken before leavers' ones. All three writing methods go through
    // here, so they keep the same order and do not wait on each other crosswise.
    PersonLock::Take(db, code, empNos);
    PersonLock::TakeResigned(db, code, empNos);
}

}  // namespace

void PersonJfaStore::add(const QStringList &empNos, const JfaEntry &entry)
{
    // Refused before the transaction opens, so no lock is held while the message is shown.
    if (empNos.isEmpty())
        throw JfaRefused(QStringLiteral("请选择人员!"));
    Transaction tx(m_db);
    takePersons(m_db, m_code, empNos);
    for (const QString &raw : empNos) {
        const QString empNo = raw.trimmed();
        // the person as now filed; a number without a live person keeps
        // its row with empty values
        QString name, deptNo, dept;
        // Read after the locks are taken, so the name and department copied into the new row
        // belong to the person as it stands in this transaction.
        QSqlQuery q = m_db.query(
            QStringLiteral("select emp_name, dept_no, deptment from %1 where (emp_no=?) and (cz=0)").arg(m_personTable),
            {empNo});
        if (nextRow(q)) {
            name = jfaText(q.value(0));
            deptNo = jfaText(q.value(1));
            dept = jfaText(q.value(2));
        }
        // Ends the select before the same connection writes; an open cursor can hold read locks or
        // block the insert on some databases.
        q.finish();
        // Eleven columns but ten bound values, since cz is the literal 0 between reason and
        // jfadate. A column added here needs its marker and its value at the same position.
        m_db.exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, jfastyle, amount, reason, cz, "
                                 "jfadate, jfatype, Number) values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)")
                      .arg(m_table),
                  {empNo, name, deptNo, dept, entry.style, entry.amount, entry.reason,
                   Dialect::dateToDb(m_db.kind(), entry.date), entry.kind, entry.number});
        // Runs after the insert so the new row is counted. A number given twice gets two rows, and
        // the second run covers both.
        runTotal(empNo);
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_totalTable});
}

// Replaces the entry's fields only: number, name and department stay as they were filed when the
// row was added. Setting cz to 0 keeps or makes the row a live one.
void PersonJfaStore::change(qint64 issue, const JfaEntry &entry)
{
    Transaction tx(m_db);
    // The lock goes by employee number while the caller knows only the issue, so the number is
    // looked up first.
    const QString empNo = empNoOf(issue);
    takePersons(m_db, m_code, {empNo});
    m_db.exec(QStringLiteral("update %1 set jfastyle=?, amount=?, reason=?, jfadate=?, jfatype=?, Number=?, cz=0 "
                             "where issue=?")
                  .arg(m_table),
              {entry.style, entry.amount, entry.reason, Dialect::dateToDb(m_db.kind(), entry.date), entry.kind,
               entry.number, issue});
    runTotal(empNo);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_totalTable});
}

void PersonJfaStore::remove(qint64 issue)
{
    Transaction tx(m_db);
    // Has to be read before the delete; afterwards nothing links the issue to the person whose
    // totals must be recomputed.
    const QString empNo = empNoOf(issue);
    takePersons(m_db, m_code, {empNo});
    m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_table), {issue});
    runTotal(empNo);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_totalTable});
}

PersonJfaStore::Totals PersonJfaStore::totals(const QString &empNo) const
{
    Totals t;
    QSqlQuery q = m_db.query(
        QStringLiteral("select jl_count, jl_amount, cf_count, cf_amount from %1 where emp_no=?").arg(m_totalTable),
        {empNo.trimmed()});
    // The struct is filled by position, so the select's column order must match the member order:
    // jl_ columns are rewards, cf_ columns penalties. Without a row the zeros of the default
    // members remain.
    if (nextRow(q))
        t = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    return t;
}

QString PersonJfaStore::empNoOf(qint64 issue) const
{
    return jfaText(m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_table), {issue}));
}

void PersonJfaStore::runTotal(const QString &empNo)
{
    // An issue without a row, or a row with a blank number, ends up here as an empty text, and
    // there is no person to total.
    if (empNo.isEmpty())
        return;
    executeProcedure(m_db, QStringLiteral("exec At_TotalJfa :filename,:emp_no"), {m_code.text(), empNo});
}
