/*
 * Finds the live persons holding a number or card and takes the lock that guards giving it to
 * someone. A caller locks the value inside its transaction, then looks for holders, then writes.
 * Both functions trim the text first, so the lock and the search agree on the value.
 */
#include "core/liveholders.h"

#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/namedlock.h"
#include "database/rowread.h"
#include "kernel/cardno.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

namespace LiveHolders {

namespace {

// The column name also serves as the lock's name in lock(), so changing it would change which
// callers wait for each other.
QString column(Value value)
{
    switch (value) {
    case Value::EmpNo:
        return QStringLiteral("emp_no");
    case Value::FingerNo:
        return QStringLiteral("finger_no");
    case Value::Card:
        break;
    }
    return QStringLiteral("card_no");
}

}  // namespace

void lock(Database &db, Value value, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    if (value == Value::Card) {
        PersonLock::TakeCard(db, t);
        return;
    }
    if (db.kind() != DbKind::PostgreSQL)
        return;
    // The lock lasts as long as the transaction; outside one it would protect nothing, hence the
    // error.
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("锁定人员必须在事务中进行"));
    NamedLock::lockForTransaction(db, column(value), t);
}

QList<Holder> find(Database &db, const QString &personTable, Value value, const QString &text)
{
    QList<Holder> out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    const QString col = column(value);
    QString match = QStringLiteral("(rtrim(%1)=?)").arg(col);
    QVariantList params{t};
    if (value == Value::Card) {
        // the candidates: the card as given, and the cards that are the same
        // number without their leading zeros; the card rule decides below
        QString stripped = t;
        // "0900" becomes "900", and "000" becomes an empty string, which matches the stored cards
        // made up of zeros only.
        while (stripped.startsWith(u'0'))
            stripped.remove(0, 1);
        match = QStringLiteral("(trim(card_no)=? or ltrim(trim(card_no),'0')=?)");
        params << stripped;
    }
    // The table name becomes part of the statement text, while the value is bound as a parameter.
    // params must hold one entry for each question mark in match: one for the numbers, two for a
    // card.
    QSqlQuery q = db.query(QStringLiteral("select issue,emp_no,emp_name,%1,uncalatt from %2 where (cz=0) and %3 "
                                          "order by emp_no,issue")
                               .arg(col, personTable, match),
                           params);
    while (nextRow(q)) {
        Holder h{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                 q.value(3).toString().trimmed(),
                 q.value(4).isNull() ? YesNo::no() : q.value(4).toString().trimmed()};
        // The SQL may return more cards than the rule accepts, so each candidate is compared again
        // here.
        if (value == Value::Card && !CardNo::sameCard(t, h.held))
            continue;
        out << h;
    }
    return out;
}

}  // namespace LiveHolders
