#pragma once

// The person row a procedure acts on. Numbers are reused (a resigned
// person's number may be given to someone else), so a caller that knows the
// row passes its issue; a call with the number alone means the live holder
// of the number, or the number's only row.

#include <QString>
#include <QVariant>

class Database;
class ProcContext;

namespace Procs {

// The issue argument at position i, invalid when the caller left it out or
// passed null.
QVariant issueArgument(const ProcContext &ctx, int i);

// Where a call with the number alone looks: the live row first, or the
// resigned rows only (a caller that edits a resigned person).
enum class Among { LiveFirst, Resigned };

// The row of the person table: the given issue, which must hold the number
// (DbError otherwise); without it the live row of the number, else the only
// resigned row of the number. Several resigned rows cannot be told apart:
// DbError. No such row: an invalid value.
QVariant meantPersonRow(Database &db, const QString &personTable, const QString &empNo, const QVariant &issue,
                        Among among = Among::LiveFirst);

}  // namespace Procs
