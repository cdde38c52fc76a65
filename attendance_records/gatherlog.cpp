/*
 * Supplies the collection log's list query with an icon index per entry, gives the same index for
 * a single style text, and empties the log.
 */
#include "attendance_records/gatherlog.h"

#include "core/tablechanges.h"
#include "database/database.h"

#include <QSqlQuery>

namespace GatherLog {

namespace {
const QString kTable = QStringLiteral("gathermessage");
}

QString listSql()
{
    // The case expression must keep the same numbers as ImageIndexOfStyle, or list and single
    // lookups would disagree.
    return QStringLiteral("select g.*, case when trim(g.style)='错误' then 0 when trim(g.style)='警告' then 1 "
                          "else 2 end as imageindex from gathermessage g");
}

int ImageIndexOfStyle(const QString &style)
{
    const QString s = style.trimmed();
    if (s == QStringLiteral("错误"))
        return 0;
    if (s == QStringLiteral("警告"))
        return 1;
    return 2;
}

int deleteAll(Database &db)
{
    Transaction tx(db);
    const int removed = db.exec(QStringLiteral("delete from gathermessage")).numRowsAffected();
    tx.commit();
    // Announced after the commit, so a viewer that reloads finds the table already emptied.
    TableChanges::announceAfterCommit(db, {kTable});
    return removed;
}

}  // namespace GatherLog
