#pragma once

// The tables of an attendance account under their actual names: the names
// AcctCode (kernel/accountcode.h) gives them, checked before they enter SQL
// text. Without a code the login's account is meant: AccountCode of
// core/loginstate.h, in the book it is in.

#include "kernel/accountcode.h"

#include <QString>

namespace AccountTables {

// The login's account in its current book.
AcctCode current();
// A code a caller hands in (a procedure's :filename, a store's argument),
// blanks around it ignored. Throws DbError "帐套代码错误: <code>" when it is
// not a code.
AcctCode checked(const QString &code);

// base + code: the table of the code's book ("payitems202612K").
// base + table suffix: the table both books share ("person202612").
// Both throw DbError when the code is not valid ("帐套代码错误") or the name
// is not a safe SQL name ("非法的表名或字段名").
QString bookTable(const QString &base, const AcctCode &code = current());
QString sharedTable(const QString &base, const AcctCode &code = current());
// base + the code as the schema names the table: the table suffix for a
// table both books share, the account code otherwise (a base the schema
// does not declare included). The base is matched without case.
QString accountTable(const QString &base, const AcctCode &code = current());

}  // namespace AccountTables
