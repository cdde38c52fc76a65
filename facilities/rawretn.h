#pragma once

// The register of returnable goods ("rawretn"): articles lent to employees,
// each known by its identification code, and their returns. A lending is an
// issue out of stock (fout, kind "O"), a return a receipt (fin, kind "I").
// Every row has one goods movement in "raw" marked with the row's issue in
// retn_iss, made by SP_AutoInsertToRaw; the row, its movement and the item's
// balance change together in one transaction. A row whose movement has gone
// to the purged history cannot be changed or removed any more: the stock it
// moved is settled in the opening balance.

#include "database/sqlpart.h"
#include "facilities/rawkind.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A register change that the input or the rows do not allow: the system's
// message for the user. Nothing has been written when it is thrown.
class RawRetnRefused {
public:
    explicit RawRetnRefused(QString text) : message(std::move(text)) {}
    QString message;
};

struct RawRetnRow {
    qint64 issue = 0;  // 0 for a row not saved yet
    QDate fdate;
    QString prefix;  // "O" lent, "I" returned
    QString empNo, empName, deptNo, deptment;
    QString stNo, stcode, ststyle, unit, styleNo, style;
    QString barcode;
    Decimal fin;   // returned (归还)
    Decimal fout;  // lent (领用)
    QString memo;
};

namespace RawRetn {

// a lending is an issue, its return a receipt
inline const QString kLent = RawKind::kIssue;
inline const QString kReturned = RawKind::kReceipt;

// The kind after the clerk leaves 领用 (lent) or 归还 (returned): the field
// just left decides when it holds a quantity, else the other one; neither
// keeps the kind as it was.
QString prefixAfterLent(const Decimal &lent, const Decimal &returned, const QString &current);
QString prefixAfterReturned(const Decimal &lent, const Decimal &returned, const QString &current);

// The first refusal of the row as typed, in the dialog's order, or empty.
QString refusal(const RawRetnRow &row);

// The register's rows (every column), the whole register or one branch of
// its tree: a person (by name) or a person's item (name and code).
SqlPart listQuery();
SqlPart personQuery(const QString &empName);
SqlPart itemQuery(const QString &empName, const QString &stcode, const QString &barcode);

// One person's rows (by emp_no) and what the person still holds: lent minus
// returned per item and code, exact, an item fully returned included with 0
// (columns st_no, stcode, barcode, qty, unit).
SqlPart rowsOfPerson(const QString &empNo);
SqlPart outstandingOfPerson(Database &db, const QString &empNo);

struct Outstanding {
    QString stNo, stcode, barcode, unit;
    Decimal qty;
};
QList<Outstanding> outstanding(Database &db, const QString &empNo);

// SP_AutoInsertToRaw: the goods movement of the register row (replacing one
// it had), the item's balances recomputed. Throws DbError when the row or
// its item is missing.
void makeMovement(Database &db, qint64 issue);

}  // namespace RawRetn

class RawRetnStore {
public:
    explicit RawRetnStore(Database &db);

    std::optional<RawRetnRow> row(qint64 issue);

    // The tree: the names of the register's persons, and a person's items
    // as (name, code).
    QStringList personNames();
    QList<std::pair<QString, QString>> itemsOf(const QString &empName);

    // Saves the row with its movement; the kind follows the quantities and
    // the item's name, unit and category come from the item master. Returns
    // the row's issue. Refusals (RawRetnRefused): the dialog's checks, an
    // item not in the master, a row gone or whose movement was purged.
    // A database failure throws DbError; nothing is written either way.
    qint64 save(const RawRetnRow &row);
    // Removes the row and its movement.
    void remove(qint64 issue);

    // The issue of the row's movement in "raw"; 0 when there is none.
    qint64 movementOf(qint64 issue);

private:
    // Refuses a row whose movement was purged.
    void checkNotPurged(qint64 issue, const QString &message);
    // Holds the item `stNo` and the item of the movement made for register
    // row `issue` (none for 0), so that two clerks moving the same item's
    // stock go one after the other; the latter is read again under the
    // locks, as the movement window may have moved it, and returned (empty
    // when the row has no movement).
    QString lockWithMovedItem(const QString &stNo, qint64 issue);
    void recomputeBalance(const QString &stNo);

    Database &m_db;
};
