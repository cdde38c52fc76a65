/*
 * Turns the choice between live persons and the leavers of the month into an SQL condition and
 * into person locks. The leavers' rows come from the employment scope through leaverRows, on which
 * both the single-row test and the condition rest. lockPayRows reads the employee numbers first
 * and hands them to lockPayPersons, which picks the live or the resigned lock.
 */
#include "payroll/paypersons.h"

#include "core/employment.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

QList<qint64> leaverRows(Database &db, const QString &accountCode)
{
    QList<qint64> out;
    for (const Employment::Person &p : Employment::Scope::ofAccount(db, AcctCode(accountCode)).leavers())
        out << p.issue;
    return out;
}

bool isLeaverOfTheMonth(Database &db, const QString &accountCode, qint64 issue)
{
    return leaverRows(db, accountCode).contains(issue);
}

SqlPart payPersonsCondition(Database &db, const QString &accountCode, PayPersons who, PersonScope::Hidden hidden)
{
    if (who == PayPersons::Live)
        return PersonScope::condition(PersonScope::State::Live, hidden);
    // the leavers of the month are the employment scope's: their rows by
    // identity, a new hire holding a leaver's number is not one of them
    const SqlPart resigned = PersonScope::condition(PersonScope::State::Resigned, hidden);
    const QList<qint64> rows = leaverRows(db, accountCode);
    // An empty "in ()" is not standard SQL, so no leavers means a condition that is false for any
    // row. The resigned part stays in the text, so its values must still be bound.
    if (rows.isEmpty())
        return SqlPart{u"(%1 and 1=0)"_s.arg(resigned.sql), resigned.params};
    QVariantList params = resigned.params;
    // The row values follow the resigned condition's own, in the order of the marks: rows 7 and 9
    // give "issue in (?,?)" with 7, 9 last.
    for (qint64 issue : rows)
        params << issue;
    return SqlPart{u"(%1 and issue in (%2))"_s.arg(resigned.sql, QStringList(rows.size(), u"?"_s).join(u',')),
                   params};
}

QString leaverPayMarkColumn(const QString &accountCode)
{
    return AcctCode(accountCode).book() == Book::B ? u"leavepaycalcK"_s : u"leavepaycalc"_s;
}

void lockPayPersons(Database &db, const QString &accountCode, PayPersons who, const QStringList &empNos)
{
    if (who == PayPersons::Live)
        PersonLock::Take(db, AcctCode(accountCode), empNos);
    else
        PersonLock::TakeResigned(db, AcctCode(accountCode), empNos);
}

QSet<QString> lockPayRows(Database &db, const QString &accountCode, PayPersons who, const QString &fromWhere,
                          const QVariantList &params, const QSet<QString> &picked)
{
    QStringList chosen;
    QSqlQuery q = db.query(u"select emp_no"_s + fromWhere, params);
    while (nextRow(q)) {
        // Compared trimmed, so picked must hold the numbers without padding.
        const QString empNo = q.value(0).toString().trimmed();
        if (picked.isEmpty() || picked.contains(empNo))
            chosen << empNo;
    }
    q.finish();
    lockPayPersons(db, accountCode, who, chosen);
    return QSet<QString>(chosen.begin(), chosen.end());
}

}  // namespace Payroll
