#include "core/personlock.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/namedlock.h"
#include "database/rowread.h"
#include "kernel/cardno.h"

#include <QSqlQuery>

#include <algorithm>

namespace PersonLock {

namespace {

constexpr qsizetype kPersonsPerStatement = 500;

void requireTransaction(Database &db)
{
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("锁定人员必须在事务中进行"));
}

}  // namespace

void Take(Database &db, const AcctCode &code, const QStringList &empNos)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    QStringList numbers;
    for (const QString &e : empNos) {
        const QString n = e.trimmed();
        if (!n.isEmpty())
            numbers << n;
    }
    if (numbers.isEmpty())
        return;
    requireTransaction(db);
    // one order for every caller: the list sorted as "C" sorts it, cut in
    // chunks, each chunk's rows locked in that order too
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    for (qsizetype from = 0; from < numbers.size(); from += kPersonsPerStatement) {
        const QStringList part = numbers.mid(from, kPersonsPerStatement);
        QSqlQuery q = db.query(QStringLiteral("select emp_no from %1 where (cz=0) and emp_no in (%2) "
                                              "order by emp_no collate \"C\" for update")
                                   .arg(table, QStringList(part.size(), QStringLiteral("?")).join(u',')),
                               QVariant(part).toList());
        // every row read is every row locked
        while (nextRow(q)) {
        }
    }
}

void TakeCard(Database &db, const QString &card)
{
    const QString key = CardNo::cardKey(card);
    if (db.kind() != DbKind::PostgreSQL || key.isEmpty())
        return;
    requireTransaction(db);
    NamedLock::lockForTransaction(db, QStringLiteral("card"), key);
}

}  // namespace PersonLock
