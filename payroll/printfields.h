#pragma once

// The printed fields of a pay account's pay sheet and payslip (printgzFlds +
// code) kept in step with its pay items: a new item is printed at the end, a
// renamed one keeps its place under the new name, a removed one leaves no
// gap, and two exchanged items exchange their places. Each runs inside the
// caller's transaction.

#include <QString>
#include <QStringList>

class Database;

namespace PrintFields {

// Both print modes: 0 payslip, 1 pay sheet.
inline constexpr int kModes[] = {0, 1};
// The width of a new field, in millimetres.
inline constexpr int kNewFieldWidth = 15;

// At_Insert_printgzflds: the item at the end of each mode that lacks it.
void insertItem(Database &db, const QString &accountCode, const QString &account, const QString &gzname);
// At_Update_printgzflds: the rows of the old name take the new one; a title
// that was the old name follows.
void renameItem(Database &db, const QString &accountCode, const QString &account, const QString &oldName,
                const QString &newName);
// At_ReIndexPrintGzFlds: the item's rows removed, each mode renumbered 1..n.
void removeItem(Database &db, const QString &accountCode, const QString &account, const QString &gzname);
// The two items exchange their places in each mode that prints both.
void exchangeItems(Database &db, const QString &accountCode, const QString &account, const QString &first,
                   const QString &second);

// The names picked in the page setup, appended in their order after the
// mode's last field: width kNewFieldWidth, titled with the name. A name the
// mode already prints (another workstation may have added it meanwhile) is
// left out. All of them or none. Returns how many were appended.
int appendPicked(Database &db, const QString &accountCode, const QString &account, int mode, const QStringList &names);

}  // namespace PrintFields
