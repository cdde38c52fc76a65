/*
 * Keeps the numbers of marked employees in a table per book, with one row for each number. Both
 * writers pass their list through distinctNumbers and then inChunks, so a statement binds only
 * trimmed, non-empty, unique numbers and no more than kChunk of them. The statements of one call
 * run one after another, so only the caller's transaction makes them a single change.
 */
#include "core/figuresbehind.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>
#include <functional>

using namespace Qt::StringLiterals;

namespace FiguresBehind {

namespace {

// Numbers bound per statement.
constexpr qsizetype kChunk = 500;

QString tableOf(const AcctCode &code)
{
    return AccountTables::bookTable(u"figuresbehind"_s, code);
}

QStringList distinctNumbers(const QStringList &empNos)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &e : empNos) {
        const QString n = e.trimmed();
        if (!n.isEmpty() && !seen.contains(n)) {
            seen.insert(n);
            out << n;
        }
    }
    return out;
}

void inChunks(const QStringList &numbers, const std::function<void(const QString &marks, const QVariantList &)> &work)
{
    // An empty list runs no statement at all; 1200 numbers give chunks of 500, 500 and 200.
    for (qsizetype at = 0; at < numbers.size(); at += kChunk) {
        const QStringList part = numbers.mid(at, kChunk);
        QVariantList values;
        for (const QString &n : part)
            values << n;
        // Three numbers give the marks "?,?,?", one for each bound value.
        work(QStringList(part.size(), u"?"_s).join(u','), values);
    }
}

}  // namespace

void mark(Database &db, const AcctCode &code, const QStringList &empNos)
{
    const QString table = tableOf(code);
    // Deleting before inserting leaves one row however often a number is marked. The list must be
    // distinct, as a number standing twice in it would be inserted twice.
    inChunks(distinctNumbers(empNos), [&](const QString &marks, const QVariantList &values) {
        db.exec(u"delete from %1 where emp_no in (%2)"_s.arg(table, marks), values);
        db.exec(u"insert into %1 (emp_no) values %2"_s.arg(table, QStringList(values.size(), u"(?)"_s).join(u',')),
                values);
    });
}

void clear(Database &db, const AcctCode &code, const QStringList &empNos)
{
    const QString table = tableOf(code);
    inChunks(distinctNumbers(empNos), [&](const QString &marks, const QVariantList &values) {
        db.exec(u"delete from %1 where emp_no in (%2)"_s.arg(table, marks), values);
    });
}

QSet<QString> marked(Database &db, const AcctCode &code)
{
    QSet<QString> out;
    QSqlQuery q = db.query(u"select emp_no from %1"_s.arg(tableOf(code)));
    while (nextRow(q))
        out.insert(q.value(0).toString().trimmed());
    return out;
}

}  // namespace FiguresBehind
