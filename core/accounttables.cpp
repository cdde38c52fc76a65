/*
 * Turns a base name and an account code into a table name, throwing DbError instead of returning a
 * doubtful one. The code is tested first, then the name built from it, where an empty result means
 * it was refused.
 */
#include "core/accounttables.h"
#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/schema.h"

namespace AccountTables {

namespace {

void requireValid(const AcctCode &code, const QString &given)
{
    if (!code.isValid())
        throw DbError(QStringLiteral("帐套代码错误: %1").arg(given));
}

QString requireName(const QString &name, const QString &wanted)
{
    if (name.isEmpty())
        throw DbError(QStringLiteral("非法的表名或字段名: %1").arg(wanted));
    return name;
}

}  // namespace

AcctCode current()
{
    return AcctCode(AccountCode);
}

// The error quotes the code as given, blanks included.
AcctCode checked(const QString &code)
{
    const AcctCode c(code.trimmed());
    requireValid(c, code);
    return c;
}

QString bookTable(const QString &base, const AcctCode &code)
{
    requireValid(code, code.text());
    return requireName(code.tableName(base), base + code.text());
}

QString sharedTable(const QString &base, const AcctCode &code)
{
    requireValid(code, code.text());
    return requireName(code.sharedTableName(base), base + code.tableSuffix());
}

QString accountTable(const QString &base, const AcctCode &code)
{
    // A match also replaces the caller's spelling with the schema's. Global tables are passed
    // over, so their names end up at bookTable like unknown ones: base x with 202612K gives
    // x202612K.
    for (const TableDef &t : Schema::allTables())
        if (t.scope != TableScope::Global && t.base.compare(base.trimmed(), Qt::CaseInsensitive) == 0)
            return t.scope == TableScope::TableSuffix ? sharedTable(t.base, code) : bookTable(t.base, code);
    return bookTable(base.trimmed(), code);
}

}  // namespace AccountTables
