#pragma once

// The pay account of the pay import benchmarks: the account 200712 in both
// books, the pay account 工人 with its one input item 奖金 (two decimals),
// and `members` members numbered 000001 on, whose 考勤登记号 is their
// number without the zeros.

#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/procedures.h"
#include "payroll/payimport.h"
#include "payroll/payitemstore.h"

#include <QDate>
#include <QString>

namespace PayAccountSetup {

inline const QString kAccount = QStringLiteral("工人");
inline const QString kCode = QStringLiteral("200712");

inline void setUp(Database &db, int members)
{
    const QDate first(2007, 12, 1);
    {
        Transaction tx(db);
        for (const QString &code : {kCode, QString(kCode + u'K')})
            executeProcedure(db, QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"),
                             {code, kCode + QStringLiteral("月份帐套"), first, first.addMonths(1).addDays(-1), 1});
        tx.commit();
    }
    PayItemStore store(db, kCode);
    store.addAccount(kAccount);
    PayItemRecord bonus;
    bonus.accname = kAccount;
    bonus.gzname = QStringLiteral("奖金");
    bonus.prmode = QStringLiteral("录入项");
    bonus.digit = 2;
    store.saveItem(bonus, QString());
    Transaction tx(db);
    BatchInsert insert(db, QStringLiteral("person") + kCode,
                       {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("accname"), QStringLiteral("finger_no")});
    for (int m = 1; m <= members; ++m)
        insert.add({QStringLiteral("%1").arg(m, 6, 10, QChar(u'0')), QStringLiteral("员工%1").arg(m), kAccount, QString::number(m)});
    insert.finish();
    tx.commit();
}

// The import of the pay account by 工号, the headers 工号 and 奖金 mapped.
inline Payroll::PayImportRequest byNumber(Payroll::PayImport &import)
{
    Payroll::PayImportRequest request;
    request.payAccount = kAccount;
    request.match = Payroll::ImportMatch::EmpNo;
    request.map = import.columnMap(kAccount, request.match);
    Payroll::PayImport::mapHeaders(request.map, {QStringLiteral("工号"), QStringLiteral("奖金")});
    request.map[0].header = QStringLiteral("工号");
    return request;
}

}  // namespace PayAccountSetup
