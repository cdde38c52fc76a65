#pragma once

// Every table of a database with its rows, as text, for comparing a database
// with itself at another time: the table names (lower-cased) and each
// table's rows sorted, so that storage order does not count.

#include "database/database.h"
#include "database/rowread.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

using DbSnapshot = QMap<QString, QStringList>;

inline DbSnapshot TakeSnapshot(Database &db)
{
    DbSnapshot out;
    for (const QString &table : db.tablesLike(QStringLiteral("%"))) {
        if (table.startsWith(QStringLiteral("sqlite_")))
            continue;
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("select * from %1").arg(table));
        while (nextRow(q)) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            rows << values.join(QChar(0x1f));
        }
        rows.sort();
        out.insert(table.toLower(), rows);
    }
    return out;
}

// The first difference, for a readable failure; empty when equal.
inline QString SnapshotDifference(const DbSnapshot &want, const DbSnapshot &got)
{
    if (want.keys() != got.keys()) {
        QStringList missing, extra;
        for (const QString &k : want.keys())
            if (!got.contains(k))
                missing << k;
        for (const QString &k : got.keys())
            if (!want.contains(k))
                extra << k;
        return QStringLiteral("tables missing: %1; tables extra: %2").arg(missing.join(u','), extra.join(u','));
    }
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (got.value(it.key()) != it.value())
            return QStringLiteral("rows differ in %1: want %2 rows, got %3")
                .arg(it.key())
                .arg(it.value().size())
                .arg(got.value(it.key()).size());
    }
    return {};
}
