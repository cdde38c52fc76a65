/*
 * Keeps the piece-work rows of one account. The constructor derives the piece-work and person
 * table names from the account code, and the queries build on these two names. Typed input passes
 * through entryValues, which checks it and computes the amount, before add or edit opens its
 * transaction. Each write then locks the persons concerned before it touches their rows, registers
 * the table change and commits; an exception on the way leaves the commit undone.
 */
#include "payroll/pieceworkstore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kDuplicate = u"同一工号,同一日期,同一工序已经存在!"_s;
// entryValues returns its values in exactly this order, add counts on these being 14 columns, and
// edit splits the text at comma and blank. A new column therefore needs a value there, one more
// placeholder in add and the same separator.
const QString kEntryColumns = u"fdate, job_no, po_no, cust_no, cust_name, prd_no, prd_name, unit, style, "
                              "extra_no, extra_name, qty, price, amount"_s;

// The columns qty, price and amount are NUMERIC(18, scale).
constexpr int kPrecision = 18;

// The digits left for the whole part are the precision less the scale: 15 for a quantity with 3
// decimals, 14 for a price with 4, 16 for an amount with 2.
QString tooLarge(const QString &caption, int scale)
{
    return u"%1超出了数值范围（整数部分最多%2位）!"_s.arg(caption).arg(kPrecision - scale);
}

// A typed number at its column's scale, 0 when empty; refused naming the
// field when it is no number for the column or beyond it.
Decimal typedDecimal(const QString &typed, int scale, const QString &message, const QString &caption,
                     const QString &field)
{
    const Decimal value = TypedPieceNumber(typed, scale, message, field).value_or(Decimal()).withScale(scale);
    if (!value.fitsColumn(kPrecision, scale))
        throw PieceRefused(tooLarge(caption, scale), field);
    return value;
}

}  // namespace

namespace {

// The persons of piece-work rows, locked before their rows are written
// (the person table's suffix is the account's code in the A books); a
// leaver's row under the leaver's lock.
void takePersons(Database &db, const QString &personTable, const QStringList &empNos)
{
    // The first six characters are the word person, so person202401 leaves 202401.
    const AcctCode code = AccountTables::checked(personTable.mid(6));
    PersonLock::Take(db, code, empNos);
    PersonLock::TakeResigned(db, code, empNos);
}

}  // namespace

PieceWorkStore::PieceWorkStore(Database &db, const QString &accountCode) : m_db(db)
{
    const AcctCode code(accountCode.trimmed());
    m_table = code.tableName(u"piecework"_s);
    m_personTable = code.sharedTableName(u"person"_s);
    if (m_table.isEmpty() || m_personTable.isEmpty())
        throw PieceRefused(u"帐套月份不正确: %1"_s.arg(accountCode));
}

Decimal PieceWorkStore::amountOf(const Decimal &qty, const Decimal &price)
{
    // The product is formed first and rounded once: 1.5 × 0.333 = 0.4995 gives 0.50.
    return (qty * price).rounded(2);
}

Decimal PieceWorkStore::quantityOf(const QString &typed)
{
    return typedDecimal(typed, 3, u"计件数量必须是不小于0的数字，最多3位小数!"_s, u"计件数量"_s, u"qty"_s);
}

Decimal PieceWorkStore::priceOf(const QString &typed)
{
    return typedDecimal(typed, 4, u"单价必须是不小于0的数字，最多4位小数!"_s, u"单价"_s, u"price"_s);
}

QString PieceWorkStore::listSql() const
{
    return u"select fdate, emp_no, emp_name, dept_no, deptment, job_no, po_no, prd_no, prd_name, "
           "unit, style, extra_no, extra_name, qty, price, amount, cust_no, cust_name, issue, cz "
           "from %1 order by prd_no, fdate, issue"_s.arg(m_table);
}

RowSet PieceWorkStore::rows()
{
    QSqlQuery q = m_db.query(listSql());
    return RowSet::fromQuery(q);
}

RowSet PieceWorkStore::personRows(const QString &empNo)
{
    QSqlQuery q = m_db.query(u"select fdate, job_no, po_no, prd_no, prd_name, unit, style, extra_no, extra_name, "
                             "qty, price, amount, cust_no, cust_name, issue from %1 "
                             "where emp_no=? and cz=0 order by fdate, job_no, issue"_s.arg(m_table),
                             {empNo});
    return RowSet::fromQuery(q);
}

bool PieceWorkStore::duplicate(const QString &empNo, const QDate &date, const QString &extraNo, qint64 exceptIssue)
{
    // exceptIssue takes the row being edited out of the search, as it would otherwise find itself;
    // add passes -1 because its rows have no number yet.
    return m_db.hasRows(u"select 1 from %1 where emp_no=? and cz=0 and fdate=? and extra_no=? and issue<>?"_s.arg(
                            m_table),
                        {empNo, Dialect::dateToDb(m_db.kind(), date), extraNo.trimmed(), exceptIssue});
}

QVariantList PieceWorkStore::entryValues(const PieceWorkEntry &e) const
{
    if (!e.date.isValid())
        throw PieceRefused(u"请输入正确的日期!"_s, u"fdate"_s);
    const Decimal qty = quantityOf(e.qty);
    const Decimal price = priceOf(e.price);
    // the amount's column holds less than the product of the two can reach
    std::optional<Decimal> amount;
    // A quantity of up to 15 whole digits times a price of up to 14 can reach 29, while the amount
    // has room for 16. An overflow leaves amount empty, so both cases end in the same refusal.
    try {
        amount = amountOf(qty, price);
    } catch (const DecimalOverflow &) {
    }
    if (!amount || !amount->fitsColumn(kPrecision, 2))
        throw PieceRefused(tooLarge(u"金额（计件数量×单价）"_s, 2), u"qty"_s);
    return {Dialect::dateToDb(m_db.kind(), e.date),
            e.jobNo.trimmed(),
            e.poNo.trimmed(),
            e.custNo.trimmed(),
            e.custName.trimmed(),
            e.prdNo.trimmed(),
            e.prdName.trimmed(),
            e.unit.trimmed(),
            e.style.trimmed(),
            e.extraNo.trimmed(),
            e.extraName.trimmed(),
            qty.toSqlValue(),
            price.toSqlValue(),
            amount->toSqlValue()};
}

QList<qint64> PieceWorkStore::add(const QStringList &picked, const PieceWorkEntry &entry)
{
    QStringList empNos;
    QSet<QString> seen;
    for (const QString &p : picked) {
        const QString e = p.trimmed();
        // Keeps the order of first appearance and drops blanks and repeats: "A1", " A1", "B2"
        // becomes A1, B2.
        if (!e.isEmpty() && !seen.contains(e)) {
            seen.insert(e);
            empNos << e;
        }
    }
    if (empNos.isEmpty())
        throw PieceRefused(u"请选择人员!"_s);
    const QVariantList values = entryValues(entry);

    Transaction tx(m_db);
    // the persons' locks in the one order before they are read
    takePersons(m_db, m_personTable, empNos);
    struct Person {
        QString empNo;
        QVariant name, deptNo, deptment;
    };
    QList<Person> persons;
    QStringList missing;
    for (const QString &e : empNos) {
        QSqlQuery q = m_db.query(
            u"select emp_name, dept_no, deptment from %1 where emp_no=? and cz=0"_s.arg(m_personTable), {e});
        if (!nextRow(q)) {
            // Gathered rather than thrown at once, so the message names every missing person.
            missing << e;
            continue;
        }
        persons << Person{e, q.value(0), q.value(1), q.value(2)};
    }
    if (!missing.isEmpty())
        throw PieceRefused(u"以下员工不在职或不存在：%1"_s.arg(missing.join(u"、"_s)));
    // A loop of its own, so that the first insert comes after the last person has passed. It runs
    // under the locks taken above.
    for (const Person &p : persons)
        if (duplicate(p.empNo, entry.date, entry.extraNo, -1))
            throw PieceRefused(kDuplicate + u"\n%1 %2"_s.arg(p.empNo, p.name.toString().trimmed()), u"extra_no"_s);

    const QString sql = u"insert into %1 (emp_no, emp_name, dept_no, deptment, %2, cz) "
                        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"_s.arg(m_table, kEntryColumns);
    QList<qint64> issues;
    // Four person values and the 14 of the entry fill the 18 placeholders; cz is the literal 0.
    for (const Person &p : persons)
        issues << m_db.insertReturningKey(sql, QVariantList{p.empNo, p.name, p.deptNo, p.deptment} + values,
                                          u"issue"_s);
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
    return issues;
}

void PieceWorkStore::edit(qint64 issue, const PieceWorkEntry &entry)
{
    const QVariantList values = entryValues(entry);
    Transaction tx(m_db);
    // The row is read here just to learn whose lock to take. It is read again below, under the
    // lock, since it may have changed or gone in between.
    takePersons(m_db, m_personTable,
                {m_db.scalar(u"select emp_no from %1 where issue=?"_s.arg(m_table), {issue}).toString().trimmed()});
    QSqlQuery q = m_db.query(u"select emp_no, fdate, extra_no, cz from %1 where issue=?"_s.arg(m_table), {issue});
    if (!nextRow(q))
        throw PieceRefused(u"该记录已被其他用户删除!"_s);
    const QString empNo = q.value(0).toString().trimmed();
    const QDate storedDate = Dialect::dateFromDb(q.value(1));
    const QString storedExtra = q.value(2).toString().trimmed();
    const bool live = q.value(3).toInt() == 0;
    q.finish();
    // A change of quantity or price alone skips the search, and a row that is not live may share
    // its day and process with a live one.
    if (live && (storedDate != entry.date || storedExtra != entry.extraNo.trimmed())
        && duplicate(empNo, entry.date, entry.extraNo, issue))
        throw PieceRefused(kDuplicate, u"extra_no"_s);
    QStringList sets;
    // Gives fdate=?, job_no=? and so on to amount=?, with issue bound last for the where. The
    // person's columns and cz are not in the list and keep their values.
    for (const QString &c : kEntryColumns.split(u", "_s))
        sets << c + u"=?"_s;
    m_db.exec(u"update %1 set %2 where issue=?"_s.arg(m_table, sets.join(u',')), values + QVariantList{issue});
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
}

void PieceWorkStore::remove(qint64 issue)
{
    Transaction tx(m_db);
    // The person has to be looked up while the row still exists.
    takePersons(m_db, m_personTable,
                {m_db.scalar(u"select emp_no from %1 where issue=?"_s.arg(m_table), {issue}).toString().trimmed()});
    m_db.exec(u"delete from %1 where issue=?"_s.arg(m_table), {issue});
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
}
