#include "payroll/paypersons.h"

#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

QDate payMonthFirstDay(Database &db, const QString &accountCode)
{
    const AcctCode code(accountCode);
    QSqlQuery q = db.query(u"select termfrom from attaccount where accname=?"_s, {code.tableSuffix() + u"月份帐套"_s});
    if (nextRow(q)) {
        const QDate from = Dialect::dateFromDb(q.value(0));
        if (from.isValid())
            return from;
    }
    return QDate(code.year(), code.month(), 1);
}

SqlPart payPersonsCondition(Database &db, const QString &accountCode, PayPersons who, PersonScope::Hidden hidden)
{
    if (who == PayPersons::Live)
        return PersonScope::condition(PersonScope::State::Live, hidden);
    const SqlPart resigned = PersonScope::condition(PersonScope::State::Resigned, hidden);
    return SqlPart{u"(%1 and cz_date>=?)"_s.arg(resigned.sql),
                   resigned.params + QVariantList{Dialect::dateToDb(db.kind(), payMonthFirstDay(db, accountCode))}};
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

}  // namespace Payroll
