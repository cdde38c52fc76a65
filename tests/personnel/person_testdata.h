#pragma once

// Persons for the person list and editor tests: one insert per person with
// only the columns a test cares about; the rest take the table's defaults.

#include "database/database.h"
#include "database/dialect.h"
#include "personnel/personrecord.h"

#include <QDate>
#include <QVariantMap>

inline qint64 addPerson(Database &db, const QString &empNo, const QString &name, QVariantMap values = {})
{
    values.insert(QStringLiteral("emp_no"), empNo);
    values.insert(QStringLiteral("emp_name"), name);
    QStringList cols, marks;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        params << (it.value().typeId() == QMetaType::QDate ? Dialect::dateToDb(db.kind(), it.value().toDate())
                                                             : it.value());
    }
    const QString table = PersonRecord::tableName();
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')), params);
    return db.scalar(QStringLiteral("select max(issue) from %1 where emp_no=?").arg(table), {empNo}).toLongLong();
}

inline QVariant personValue(Database &db, qint64 issue, const QString &column)
{
    return db.scalar(QStringLiteral("select %1 from %2 where issue=?").arg(column, PersonRecord::tableName()), {issue});
}
