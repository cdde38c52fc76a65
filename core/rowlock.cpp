/*
 * Appends the locking clause to a select after a pattern check has refused selects that name a
 * person table, such as person202612.
 */
#include "core/rowlock.h"

#include "database/database.h"
#include "database/dberror.h"

#include <QRegularExpression>

namespace RowLock {

QString forUpdate(const Database &db, const QString &select)
{
    // the person tables of every account, shared by both books
    static const QRegularExpression personTable(QStringLiteral("\\bperson[0-9]{6}\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Checked before the kind of database, so such a select fails on SQLite too.
    if (personTable.match(select).hasMatch())
        throw DbError(QStringLiteral("人员须按工号顺序锁定 (PersonLock): %1").arg(select));
    return db.kind() == DbKind::PostgreSQL ? select + QStringLiteral(" for update") : select;
}

}  // namespace RowLock
