#include "database/columnops.h"

#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/schema.h"
#include "kernel/decimal.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace ColumnOps {

namespace {

QString tableSql(Database &db, const QString &table)
{
    Dialect::checkedIdentifier(table);
    return Dialect::quoteIdent(db.kind() == DbKind::PostgreSQL ? table.toLower() : table);
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::MaxScale)
        throw DbError(QStringLiteral("小数位数不正确: %1").arg(scale));
}

}  // namespace

int ColumnInfo::decimalScale() const
{
    static const QRegularExpression re(QStringLiteral("^\\s*(numeric_text|numeric|decimal)\\s*(\\(\\s*\\d+\\s*(,\\s*(\\d+)\\s*)?\\))?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(type);
    if (!m.hasMatch())
        return -1;
    return m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
}

QList<ColumnInfo> columnInfo(Database &db, const QString &table)
{
    QList<ColumnInfo> out;
    if (db.kind() == DbKind::SQLite) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(tableSql(db, table)));
        while (q.next())
            out << ColumnInfo{q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toInt() != 0,
                              q.value(4).toString().trimmed()};
    } else {
        Dialect::checkedIdentifier(table);
        QSqlQuery q = db.exec(QStringLiteral(
                                  "select a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                                  "pg_get_expr(d.adbin, d.adrelid) "
                                  "from pg_attribute a "
                                  "join pg_class c on c.oid = a.attrelid "
                                  "join pg_namespace n on n.oid = c.relnamespace "
                                  "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                                  "where n.nspname = current_schema() and c.relname = ? "
                                  "and a.attnum > 0 and not a.attisdropped order by a.attnum"),
                              {table.toLower()});
        while (q.next())
            out << ColumnInfo{q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toBool(),
                              q.value(3).toString().trimmed()};
    }
    return out;
}

std::optional<ColumnInfo> findColumn(Database &db, const QString &table, const QString &column)
{
    for (const ColumnInfo &c : columnInfo(db, table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

bool isPayColumnCode(const QString &code)
{
    if (code.isEmpty() || code.toUtf8().size() > 63)
        return false;
    const qsizetype tilde = code.indexOf(u'~');
    const QString base = tilde < 0 ? code : code.left(tilde);
    if (!Dialect::isSafeIdentifier(base))
        return false;
    if (tilde < 0)
        return true;
    const QString digits = code.mid(tilde + 1);
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString checkedPayColumnCode(const QString &code)
{
    if (!isPayColumnCode(code))
        throw DbError(QStringLiteral("非法的字段名: %1").arg(code));
    return code;
}

QString payColumnSql(Database &db, const QString &code)
{
    checkedPayColumnCode(code);
    return Dialect::quoteIdent(db.kind() == DbKind::PostgreSQL ? code.toLower() : code);
}

void addDecimalColumn(Database &db, const QString &table, const QString &code, int scale)
{
    checkScale(scale);
    const ColumnDef c = Col::notNull(Col::decimal(code, 18, scale, 0));
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 DEFAULT 0 NOT NULL")
                .arg(tableSql(db, table), payColumnSql(db, code), Schema::columnTypeSql(c, db.kind())));
}

void renameColumn(Database &db, const QString &table, const QString &oldCode, const QString &newCode)
{
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(tableSql(db, table), payColumnSql(db, oldCode), payColumnSql(db, newCode)));
}

void setDecimalScale(Database &db, const QString &table, const QString &code, int scale)
{
    checkScale(scale);
    const QString col = payColumnSql(db, code);
    if (db.kind() == DbKind::PostgreSQL) {
        db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE NUMERIC(18,%3) USING round(%2,%3)")
                    .arg(tableSql(db, table), col)
                    .arg(scale));
        return;
    }
    // SQLite's round() works in binary floating point: every value is read as
    // its exact text, rounded here and written back where it changes.
    const QString t = tableSql(db, table);
    QSqlQuery q = db.query(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL").arg(col, t));
    QList<std::pair<qint64, QString>> changes;
    while (q.next()) {
        const QString stored = q.value(1).toString();
        const std::optional<Decimal> d = Decimal::parse(stored.trimmed());
        if (!d)
            throw DbError(QStringLiteral("%1.%2 的值不是数值: %3").arg(table, code, stored));
        const QString text = d->rounded(scale).withScale(scale).toString();
        if (text != stored)
            changes.append({q.value(0).toLongLong(), text});
    }
    q.finish();
    for (const auto &[rowid, text] : changes)
        db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(t, col), {text, rowid});
}

void dropColumn(Database &db, const QString &table, const QString &code)
{
    db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tableSql(db, table), payColumnSql(db, code)));
}

}  // namespace ColumnOps
