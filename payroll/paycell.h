#pragma once

// A value typed into a cell of the pay sheet, stored together with the
// computation of its person's row: both commit or neither does. A value
// its column holds but that makes a computed item (应发工资) overflow leaves
// the row as it was, with the computation's message.

#include "core/personscope.h"
#include "payroll/paypersons.h"

#include <QDateTime>
#include <QString>

class Database;

namespace Payroll {

struct PayCellPost {
    QString payAccount;
    qint64 issue = 0;     // the person row
    QString empNo;
    QString code;         // the input item's column
    QString text;         // as typed
    bool compute = true;  // false: the value alone is written
    // 离职人员: the row is computed when its person is a leaver of the month;
    // an earlier leaver's value alone is written
    PayPersons persons = PayPersons::Live;
};

struct PayCellResult {
    bool ok = false;
    QString message;  // the refusal or the failure when not ok
};

PayCellResult PostPayCell(Database &db, const QString &accountCode, PersonScope::Hidden hidden, const QDateTime &now,
                          const PayCellPost &post);

}  // namespace Payroll
