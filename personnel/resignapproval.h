#pragma once

// 离职审核: the live persons who applied to resign (sqlz 是), what each still
// holds of the company (goods issued and not returned, advances not repaid)
// and the two confirmations the resignation commands wait for:
// raw_Approved (goods returned) and prepay_Approved (advances settled).
// Works on "person" + TableSuffix; throws DbError on a database failure.

#include "core/grid/gridcolumn.h"
#include "database/sqlpart.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace ResignApproval {

// The persons waiting, hidden ones by the login's rule, ordered by listKey().
SqlPart listQuery();
QStringList listKey();  // emp_no, issue
QList<GridColumn> columns();

// One item of the person's goods register: issued minus returned, an item
// fully returned included (quantity 0).
struct Goods {
    QString stNo;
    QString stCode;
    QString barcode;
    QString qty;
    QString unit;
};
// The rows of the register's own query (fields st_no, stcode, barcode, qty,
// unit; see PersonHooks::goodsNotReturned); none for an empty query.
QList<Goods> goodsNotReturned(Database &db, const SqlPart &query);
QList<GridColumn> goodsColumns();

// The advances minus the repayments of the person's live movements, exact;
// empty when the person has none or the register is missing.
QString amountOwed(Database &db, const QString &empNo);

// Writes both flags ("是" when set, else "否") on every row given, in one
// transaction: a failure leaves every row as it was.
void approve(Database &db, const QList<qint64> &issues, bool goodsReturned, bool advancesSettled);

}  // namespace ResignApproval
