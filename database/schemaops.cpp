/*
 * Turns schema entries into SQL for SQLite or PostgreSQL and runs it, except that fillStatement
 * and deriveStatement hand the text back for the caller to run. Table and column names go into the
 * text after an identifier check, while row values are bound as parameters. Rows arrive either one
 * at a time through insertRow, which converts them with toDbValue, or in bulk inside the database
 * through copyRows. Nothing here opens a transaction, so a caller whose steps must succeed or fail
 * together brings its own, as SchemaUpgrade::run does.
 */
#include "database/schemaops.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QSqlQuery>

namespace SchemaOps {

static QString sqlName(Database &db, const QString &name)
{
    // Called for its check alone, since a name cannot be bound as a parameter. PostgreSQL compares
    // quoted names by case, so PrintReportFlds becomes printreportflds there; SQLite ignores case
    // and keeps the spelling.
    Dialect::checkedIdentifier(name);
    return Dialect::quoteIdent(db.kind() == DbKind::PostgreSQL ? name.toLower() : name);
}

void createTable(Database &db, const TableDef &t, const QString &actualName)
{
    for (const QString &stmt : Schema::createStatements(t, actualName, db.kind()))
        db.exec(stmt);
}

void dropTableIfExists(Database &db, const QString &actualName)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlName(db, actualName)));
}

void addColumn(Database &db, const QString &actualName, const ColumnDef &c)
{
    ColumnDef added = c;
    // A table upgraded this way accepts NULL where a newly created one refuses it, so readers of
    // such a column must cope with both.
    if (added.notNull && Schema::defaultSql(added).isEmpty())
        added.notNull = false;
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(sqlName(db, actualName), Schema::columnSql(added, db.kind())));
}

QString fillStatement(const QString &actualName, const ColumnDef &c)
{
    if (c.filledBy.isEmpty())
        return {};
    // %1 in the expression: the table's account suffix, for a per-account
    // table whose value comes from another table of the same account
    QString expression = c.filledBy;
    // Only an expression with the marker goes through arg(), which warns when there is nothing to
    // replace. The suffix is what follows the base name: for base PerTeam, everything after the
    // first 7 characters.
    if (expression.contains(QLatin1String("%1"))) {
        const TableDef *t = Schema::findByActualName(actualName);
        expression = expression.arg(t ? actualName.mid(t->base.size()) : QString());
    }
    return QStringLiteral("update %1 set %2=%3")
        .arg(Dialect::checkedIdentifier(actualName), Dialect::quoteIdent(c.name.toLower()), expression);
}

QString deriveStatement(const TableDef &t, const QString &actualName, const QString &tableSuffix)
{
    if (t.deriveSelect.isEmpty())
        return {};
    // deriveColumns must stand in the order in which deriveSelect yields its values, as the insert
    // matches them by position.
    QStringList columns;
    for (const QString &c : t.deriveColumns)
        columns << Dialect::quoteIdent(c.toLower());
    // The two halves are filled in separately because their markers differ: %2 is the column list
    // in the first and the account suffix in the second.
    return QStringLiteral("insert into %1 (%2) ").arg(Dialect::checkedIdentifier(actualName), columns.join(u','))
           + t.deriveSelect.arg(Dialect::checkedIdentifier(actualName), tableSuffix);
}

void analyzeIfNeverAnalyzed(Database &db, const QString &actualName, const QStringList &columns)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    // reltuples is -1 until the first ANALYZE or VACUUM
    const QString table = sqlName(db, actualName);
    // to_regclass reads its argument as an identifier, so the quoted name is right here. For an
    // unknown table it gives null, no row matches, and the function ends without an error.
    const QVariant tuples = db.scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)"), {table});
    if (!tuples.isValid() || tuples.toDouble() >= 0)
        return;
    QStringList names;
    for (const QString &c : columns)
        names << sqlName(db, c);
    db.exec(QStringLiteral("ANALYZE %1%2").arg(table, names.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(names.join(u','))));
}

QStringList tableColumns(Database &db, const QString &actualName)
{
    QStringList out;
    if (db.kind() == DbKind::SQLite) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(db, actualName)));
        while (nextRow(q))
            out << q.value(1).toString().toLower();
    } else {
        // Here the table name is a bound value compared with the catalogue's text, so it is
        // lower-cased but not quoted.
        QSqlQuery q = db.exec(QStringLiteral("select column_name from information_schema.columns "
                                             "where table_schema=current_schema() and table_name=? "
                                             "order by ordinal_position"),
                              {actualName.toLower()});
        while (nextRow(q))
            out << q.value(0).toString().toLower();
    }
    return out;
}

void resetIdentity(Database &db, const TableDef &t, const QString &actualName)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    for (const ColumnDef &c : t.columns) {
        if (c.type != ColType::Identity)
            continue;
        const QString table = sqlName(db, actualName);
        const QString col = sqlName(db, c.name);
        // With false as the last argument, the next key is exactly the value set: a highest key of
        // 41 gives 42, and an empty table gives 1.
        db.exec(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), coalesce((select max(%1) from %2), 0) + 1, false)")
                    .arg(col, table),
                {actualName.toLower(), c.name.toLower()});
    }
}

void copyRows(Database &db, const TableDef &t, const QString &from, const QString &to)
{
    // A column the source lacks is left out of both lists, so the target fills it with its own
    // default instead of the copy failing.
    const QStringList have = tableColumns(db, from);
    QStringList cols;
    for (const ColumnDef &c : t.columns)
        if (have.contains(c.name.toLower()))
            cols << sqlName(db, c.name);
    if (cols.isEmpty())
        return;
    const QString list = cols.join(u',');
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(sqlName(db, to), list, sqlName(db, from)));
    resetIdentity(db, t, to);
}

QVariant toDbValue(Database &db, const ColumnDef &c, const QVariant &v)
{
    // Tested first, because toBool() would turn a missing bit into 0 instead of leaving it NULL.
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (c.type) {
    case ColType::Date:
        return Dialect::dateToDb(db.kind(), Dialect::dateFromDb(v));
    case ColType::DateTime:
        return Dialect::dateTimeToDb(db.kind(), Dialect::dateTimeFromDb(v));
    case ColType::Bit:
        return v.toBool() ? 1 : 0;
    case ColType::Decimal:
        // exact: decimals travel as text and the database converts them
        return v.toString();
    default:
        return v;
    }
}

void insertRow(Database &db, const TableDef &t, const QString &actualName, const QVariantList &values)
{
    // Catches a missing or surplus value, but not two values in the wrong order.
    if (values.size() != t.columns.size())
        throw DbError(QStringLiteral("%1: 行的值个数不符").arg(actualName));
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < t.columns.size(); ++i) {
        const ColumnDef &c = t.columns.at(i);
        // Without a value the database assigns the key. A given key is stored as it is, and the
        // caller then has to run resetIdentity, as addSeedRows does.
        if (c.type == ColType::Identity && values.at(i).isNull())
            continue;
        cols << sqlName(db, c.name);
        marks << QStringLiteral("?");
        params << toDbValue(db, c, values.at(i));
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlName(db, actualName), cols.join(u','), marks.join(u',')), params);
}

void insertStartRows(Database &db, const TableDef &t, const QString &actualName)
{
    if (t.seeds.isEmpty() || db.hasRows(QStringLiteral("select 1 from %1 limit 1").arg(sqlName(db, actualName))))
        return;
    for (const SeedRow &row : t.seeds)
        insertRow(db, t, actualName, row.values);
}

}  // namespace SchemaOps
