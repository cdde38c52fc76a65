/*
 * Records what leavers' files paid for each stint and gives the figures back so that later pay can
 * subtract them. Figures travel as a hash in memory and as sorted "column=value" lines in one text
 * column. The constructor derives the table names and the kind of book from the account code, and
 * the reading methods share one query. Recording takes the person rows' locks before it replaces
 * any stint.
 */
#include "payroll/leavepaid.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/columnops.h"
#include "database/catalogue_person.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

// The residents' charges of the days lived and the piece wage: totals over
// days like the month figures (the rent rate and the advances are not).
const QStringList kChargeColumns{u"hotwater"_s, u"coolwater"_s, u"water"_s, u"elect"_s, u"roomrent"_s,
                                 u"dormin_days"_s};

// Sorting makes the text independent of hash order: water 3 and elect 1.5 always give "elect=1.5"
// before "water=3".
QString figuresText(const QHash<QString, Decimal> &figures)
{
    QStringList keys = figures.keys();
    keys.sort();
    QStringList lines;
    for (const QString &k : keys)
        lines << k + u'=' + figures.value(k).toString();
    return lines.join(u'\n');
}

// Reverses figuresText, lower-casing the keys. Lines without a key before "=" are skipped, but a
// key with an unusable value throws, so a damaged figure is not taken as nothing paid.
QHash<QString, Decimal> figuresOf(const QString &text)
{
    QHash<QString, Decimal> out;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        std::optional<Decimal> value;
        // An overflow leaves value empty and so ends in the same DbError as text that is no
        // number.
        try {
            value = Decimal::parse(line.mid(eq + 1).trimmed());
        } catch (const DecimalOverflow &) {
        }
        if (!value)
            throw DbError(u"已代发记录的数值无效: "_s + line);
        out.insert(line.left(eq).trimmed().toLower(), *value);
    }
    return out;
}

}  // namespace

LeavePaid::LeavePaid(Database &db, const QString &accountCode) : m_db(db)
{
    const AcctCode code(accountCode);
    m_table = code.tableName(u"leavepaid"_s);
    m_personTable = code.sharedTableName(u"person"_s);
    if (m_table.isEmpty() || m_personTable.isEmpty())
        throw DbError(u"帐套代码无效: "_s + accountCode);
    m_bBook = code.isBBook();
}

QStringList LeavePaid::dayFigureColumns()
{
    // The catalogue and the charge list are fixed, while the actual table may lack some of their
    // columns. Names are compared in lower case on both sides.
    QSet<QString> present;
    for (const ColumnOps::ColumnInfo &c : ColumnOps::columnTypes(m_db, m_personTable))
        present.insert(c.name.toLower());
    QStringList wanted;
    // In a B book the suffix is added before lower-casing, so a field "Abc" is looked up as
    // "abck". The charge columns have no such twin here.
    for (const PersonCatalogue::Entry &e : PersonCatalogue::fixedColumns())
        if (e.tag == u"ATTEND")
            wanted << (m_bBook ? e.field + u'K' : e.field).toLower();
    for (const QString &c : kChargeColumns)
        wanted << c;
    wanted << (m_bBook ? u"piecewagek"_s : u"piecewage"_s);
    QStringList out;
    for (const QString &c : wanted)
        if (present.contains(c))
            out << c;
    return out;
}

// The where text is placed directly after the table name, so it must be empty or begin with a
// space; its values are bound separately. Ordering by id within an issue gives the stints of a row
// in the order they were inserted.
QList<PaidStint> LeavePaid::read(const QString &where, const QVariantList &values)
{
    QList<PaidStint> out;
    QSqlQuery q = m_db.query(u"select issue, emp_no, emp_name, accname, stintfrom, stintto, amount, amountitem, "
                             u"filename, paidat, figures from %1%2 order by issue, id"_s.arg(m_table, where),
                             values);
    while (nextRow(q)) {
        PaidStint p;
        p.issue = q.value(0).toLongLong();
        p.empNo = q.value(1).toString().trimmed();
        p.empName = q.value(2).toString().trimmed();
        p.payAccount = q.value(3).toString().trimmed();
        p.from = Dialect::dateFromDb(q.value(4));
        p.to = Dialect::dateFromDb(q.value(5));
        p.amount = Decimal::fromVariantOrZero(q.value(6));
        p.amountItem = q.value(7).toString().trimmed();
        p.fileName = q.value(8).toString();
        p.paidAt = Dialect::dateTimeFromDb(q.value(9));
        p.figures = figuresOf(q.value(10).toString());
        out << p;
    }
    return out;
}

QHash<qint64, QList<PaidStint>> LeavePaid::byRow()
{
    QHash<qint64, QList<PaidStint>> out;
    for (const PaidStint &p : read(QString(), {}))
        out[p.issue] << p;
    return out;
}

QList<PaidStint> LeavePaid::ofRow(qint64 issue)
{
    return read(u" where issue=?"_s, {issue});
}

// With stints ending on the 10th (water 3) and the 20th (water 2), an end on the 20th gives water
// 3, while an invalid date gives 5.
QHash<QString, Decimal> LeavePaid::paidBefore(const QList<PaidStint> &paid, const QDate &stintEnd)
{
    QHash<QString, Decimal> out;
    for (const PaidStint &p : paid) {
        if (stintEnd.isValid() && p.to == stintEnd)
            continue;  // the stint being paid: its own earlier record is replaced
        for (auto it = p.figures.cbegin(); it != p.figures.cend(); ++it)
            out[it.key()] += it.value();
    }
    return out;
}

void LeavePaid::record(const QList<PaidStint> &stints)
{
    // the leavers' locks (their rows are written here), in the one order
    QList<qint64> issues;
    for (const PaidStint &p : stints)
        issues << p.issue;
    // (the person table's suffix is the account's code in the A books); in
    // the caller's transaction, the bank file's
    Transaction tx(m_db);
    // mid(6) drops the six letters of "person" from the table name. The locks are taken before the
    // first delete, for all rows at once.
    PersonLock::TakeRows(m_db, AccountTables::checked(m_personTable.mid(6)), issues);
    for (const PaidStint &p : stints) {
        // Row and last day identify a stint. Deleting first lets a rewritten file replace the old
        // record, where an insert alone would count the same days twice.
        m_db.exec(u"delete from %1 where issue=? and stintto=?"_s.arg(m_table),
                  {p.issue, Dialect::dateToDb(m_db.kind(), p.to)});
        m_db.exec(u"insert into %1 (issue, emp_no, emp_name, accname, stintfrom, stintto, amountitem, amount, "
                  u"figures, paidat, filename) values (?,?,?,?,?,?,?,?,?,?,?)"_s.arg(m_table),
                  {p.issue, p.empNo, p.empName, p.payAccount, Dialect::dateToDb(m_db.kind(), p.from),
                   Dialect::dateToDb(m_db.kind(), p.to), p.amountItem, p.amount.toSqlValue(), figuresText(p.figures),
                   Dialect::dateTimeToDb(m_db.kind(), p.paidAt), p.fileName});
    }
    tx.commit();
}

QString LeavePaid::paidText(const QList<PaidStint> &paid)
{
    QStringList parts;
    for (const PaidStint &p : paid)
        parts << u"已由离职人员代发文件支付 %1至%2 %3"_s.arg(p.from.toString(u"yyyy-MM-dd"_s),
                                                        p.to.toString(u"yyyy-MM-dd"_s), p.amount.toString(2));
    return parts.join(u"；"_s);
}

}  // namespace Payroll
