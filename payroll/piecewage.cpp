/*
 * Totals the live piece-work rows of a month into the person table and reads the stored totals for
 * the summary and the report. all() and persons() take the same steps in one transaction: lock the
 * persons, refuse a sum the column cannot hold, update, announce, commit. The check and the update
 * share the expression from sumSql(), so they measure the same thing. Summary and report read the
 * stored column only, so piece work entered later does not show until the calculation runs again.
 */
#include "payroll/piecewage.h"

#include "core/personlock.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/piececodes.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

// Numbers bound per statement: far below either database's limit.
constexpr int kChunk = 500;

// Shared by the calculation and the report, so both refuse a bad month with the same message
// before a table name is built from it.
AcctCode checkedMonth(const QString &month)
{
    const AcctCode code(month.trimmed());
    if (!code.isValid())
        throw PieceRefused(u"月份“%1”不正确：只能是6位数字的年月（如200712），B帐后加K"_s.arg(month.trimmed()));
    return code;
}

// 3 gives "?,?,?". 0 gives an empty text, and "in ()" is an error on PostgreSQL, so callers have
// to keep empty lists away from it.
QString placeholders(qsizetype n)
{
    return QStringList(n, u"?"_s).join(u',');
}

}  // namespace

PieceWageCalc::PieceWageCalc(Database &db, const QString &month, PersonScope::Hidden hidden)
    : m_db(db), m_live(PersonScope::condition(PersonScope::State::Live, hidden))
{
    const AcctCode code = checkedMonth(month);
    m_pieceTable = code.tableName(u"piecework"_s);
    m_personTable = code.sharedTableName(u"person"_s);
    m_perdet = code.sharedTableName(u"perdet"_s);
    // Both books write to the person table named above; the book decides the column, so
    // calculating one leaves the other's figure alone.
    m_column = code.isBBook() ? u"pieceWageK"_s : u"pieceWage"_s;
    m_code = month.trimmed();
}

QString PieceWageCalc::sumSql() const
{
    // SQLite keeps decimals as text, which its own SUM would add as doubles
    const QString sum = m_db.kind() == DbKind::SQLite ? u"exact_sum(w.amount)"_s : u"sum(w.amount)"_s;
    // The outer row is addressed by the table's own name, so a statement using this expression
    // must not give the person table an alias. For a person without live rows the sum is null.
    return u"(select %1 from %2 w where w.emp_no=%3.emp_no and w.cz=0)"_s.arg(sum, m_pieceTable, m_personTable);
}

// coalesce turns the null of a person without piece work into 0, which also overwrites a figure
// from an earlier run. The where clause comes last so that persons() can append its narrowing.
SqlPart PieceWageCalc::update() const
{
    return {u"update %1 set %2=coalesce(%3,0) where %4"_s.arg(m_personTable, m_column, sumSql(), m_live.sql),
            m_live.params};
}

// The narrowing is either empty or begins with " and ", and its parameters follow those of the
// live condition, as in the text. It has to run before the update, in the same transaction.
void PieceWageCalc::refuseSumsBeyondColumn(const QString &narrowing, const QVariantList &params)
{
    // the column is NUMERIC(18,2): PostgreSQL would refuse a larger sum
    // without naming the person, and SQLite would store it
    QSqlQuery q = m_db.query(u"select emp_no, emp_name, %1 from %2 where %3%4 order by emp_no"_s.arg(
                                 sumSql(), m_personTable, m_live.sql, narrowing),
                             m_live.params + params);
    // Sixteen integer digits and two decimals are the most: 9999999999999999.99 passes,
    // 10000000000000000.00 is refused. The order by makes the lowest emp_no the one named.
    while (nextRow(q)) {
        const std::optional<Decimal> sum = Decimal::fromVariant(q.value(2));
        if (sum && !sum->fitsColumn(18, 2))
            throw PieceRefused(u"员工 %1 %2 的计件金额%3超出了数值范围（整数部分最多16位）!"_s.arg(
                q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), sum->toString(2)));
    }
}

int PieceWageCalc::all()
{
    Transaction tx(m_db);
    // the persons' locks before the one statement locks their rows in the
    // table's order: in the one order of every lock of several persons
    QStringList everyone;
    {
        // The inner block ends this query before the locks and the update use the same connection,
        // so no open read is left behind.
        QSqlQuery q = m_db.query(u"select emp_no from %1 where %2"_s.arg(m_personTable, m_live.sql), m_live.params);
        while (nextRow(q))
            everyone << q.value(0).toString();
    }
    PersonLock::Take(m_db, AcctCode(m_code), everyone);
    refuseSumsBeyondColumn(QString(), {});
    // Counts the persons matched by the where clause, including those whose wage is set to 0.
    const int n = m_db.exec(update()).numRowsAffected();
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    tx.commit();
    return n;
}

int PieceWageCalc::persons(const QStringList &empNos)
{
    // Trimmed, without blanks or repeats: "001", " 001 " and "" leave one entry. A number repeated
    // in two chunks would be updated twice and counted twice.
    QStringList list;
    for (const QString &e : empNos)
        if (!e.trimmed().isEmpty() && !list.contains(e.trimmed()))
            list << e.trimmed();
    // One transaction spans all the chunks, so a refusal in a later one keeps the earlier ones
    // from being committed. The locks are likewise taken for the whole list before the first
    // chunk.
    Transaction tx(m_db);
    PersonLock::Take(m_db, AcctCode(m_code), list);
    int n = 0;
    // 1200 numbers run as 500, 500 and 200. An empty list skips the loop and returns 0.
    for (qsizetype i = 0; i < list.size(); i += kChunk) {
        const QStringList part = list.mid(i, kChunk);
        const QString narrowing = u" and emp_no in (%1)"_s.arg(placeholders(part.size()));
        QVariantList numbers;
        for (const QString &e : part)
            numbers << e;
        refuseSumsBeyondColumn(narrowing, numbers);
        SqlPart u = update();
        // Text and parameters are extended together, both at the end, because binding goes by
        // position.
        u.sql += narrowing;
        u.params += numbers;
        n += m_db.exec(u).numRowsAffected();
    }
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    tx.commit();
    return n;
}

SqlPart PieceWageCalc::summaryQuery() const
{
    // The B books' column is read under the name pieceWage too, so whoever shows the rows needs
    // one name for both books.
    return {u"select emp_no, emp_name, dept_no, deptment, zw_name, gz_name, %1 as pieceWage "
            "from %2 where %3 order by emp_no"_s.arg(m_column, m_personTable, m_live.sql),
            m_live.params};
}

RowSet PieceWageCalc::summaryRows()
{
    const SqlPart q0 = summaryQuery();
    QSqlQuery q = m_db.query(q0.sql, q0.params);
    return RowSet::fromQuery(q);
}

QStringList PieceWageCalc::departmentEntries()
{
    QSqlQuery q = m_db.query(u"select dept_no, deptment from %1 where parent<>0 order by dept_no"_s.arg(m_perdet));
    QStringList out;
    // Padding never shortens: "12" becomes "12", three blanks, the separating blank and the name,
    // while a code longer than five characters stays whole and moves the name to the right.
    while (nextRow(q))
        out << q.value(0).toString().trimmed().leftJustified(5, u' ') + u' ' + q.value(1).toString().trimmed();
    return out;
}

QStringList PieceWageCalc::department(const QString &deptCode)
{
    // A prefix takes in the departments below: "01" finds persons of "01" and of "0102". The
    // hidden rule applies through m_live, as it does in the calculation.
    const SqlPart prefix = Dialect::prefixTerm(m_db.kind(), u"dept_no"_s, deptCode.trimmed());
    QSqlQuery q = m_db.query(u"select emp_no from %1 where %2 and %3 order by emp_no"_s.arg(m_personTable, m_live.sql,
                                                                                             prefix.sql),
                             m_live.params + prefix.params);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

std::optional<QString> PieceWageCalc::personName(const QString &empNo, bool activeOnly)
{
    // A number can have more than one row; ordering by cz puts a live row (cz=0) ahead of those
    // with a higher cz. The hidden rule is not applied here. Nothing returned means no row,
    // whereas a person with a blank name gives an empty text.
    QSqlQuery q = m_db.query(u"select emp_name from %1 where emp_no=?%2 order by cz"_s.arg(
                                 m_personTable, activeOnly ? u" and cz=0"_s : QString()),
                             {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

RowSet PieceWageReportRows(Database &db, const QString &month, const PieceWageReportScope &scope,
                           PersonScope::Hidden hidden)
{
    const AcctCode code = checkedMonth(month);
    const QString column = code.isBBook() ? u"pieceWageK"_s : u"pieceWage"_s;
    // includeResigned has no effect on a picked list, which is held to live persons whatever the
    // flag says.
    const SqlPart status = PersonScope::condition(
        scope.includeResigned && scope.kind != PieceWageReportScope::Kind::Picked ? PersonScope::State::All
                                                                                  : PersonScope::State::Live,
        hidden);
    QString where = status.sql;
    // Starts with the parameters of the status condition; each case below adds its clause and its
    // values together, so that the order of the ? marks is kept.
    QVariantList values = status.params;
    switch (scope.kind) {
    case PieceWageReportScope::Kind::Person:
        where += u" and emp_no=?"_s;
        values << scope.empNo.trimmed();
        break;
    case PieceWageReportScope::Kind::Department: {
        const SqlPart prefix = Dialect::prefixTerm(db.kind(), u"dept_no"_s, scope.deptCode.trimmed());
        where += u" and "_s + prefix.sql;
        values += prefix.params;
        break;
    }
    case PieceWageReportScope::Kind::Company:
        break;
    case PieceWageReportScope::Kind::Picked: {
        // resigned persons are never picked; an empty pick finds nobody
        QStringList picked;
        // Repeated numbers may stay in the list, since "in" returns a person's row once however
        // often the number occurs.
        for (const QString &e : scope.picked)
            if (!e.trimmed().isEmpty())
                picked << e.trimmed();
        // The empty result carries the same column names, in the same order, as the query below,
        // so a caller finds its columns either way.
        if (picked.isEmpty())
            return RowSet(QStringList{u"emp_no"_s, u"emp_name"_s, u"dept_no"_s, u"deptment"_s, u"zw_name"_s,
                                      u"gz_name"_s, u"pieceWage"_s});
        where += u" and emp_no in (%1)"_s.arg(placeholders(picked.size()));
        for (const QString &e : picked)
            values << e;
        break;
    }
    }
    QSqlQuery q = db.query(u"select emp_no, emp_name, dept_no, deptment, zw_name, gz_name, %1 as pieceWage "
                           "from %2 where %3 order by dept_no, emp_no"_s.arg(column, code.sharedTableName(u"person"_s),
                                                                              where),
                           values);
    return RowSet::fromQuery(q);
}

}  // namespace Payroll
