/*
 * Reads a table's column definitions and adds, renames, retypes or drops columns on SQLite and
 * PostgreSQL. Names are checked and quoted by tableSql() and payColumnSql() before they enter an
 * ALTER TABLE. PostgreSQL converts stored values inside the ALTER itself, while on SQLite they are
 * read row by row, converted here and written back. No function opens a transaction, so a caller
 * that needs several statements undone together must hold one. newPersonColumnCode() only proposes
 * a free code; adding the column is a separate call.
 */
#include "database/columnops.h"

#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/schema.h"
#include "kernel/decimal.h"
#include "kernel/pinyin.h"
#include "kernel/texthelpers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace ColumnOps {

namespace {

// PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so the name is
// lowered before quoting. SQLite ignores case in names, and there the spelling is kept.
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

// Returns -1 for a type that is not decimal and 0 for one without a scale: "numeric(18,2)" gives
// 2, "numeric(10)" gives 0.
int ColumnInfo::decimalScale() const
{
    // numeric_text must stand before numeric: the bracket part is optional, so "numeric" alone
    // would match the start of "numeric_text(18,2)" and the scale would come out as 0.
    static const QRegularExpression re(QStringLiteral("^\\s*(numeric_text|numeric|decimal)\\s*(\\(\\s*\\d+\\s*(,\\s*(\\d+)\\s*)?\\))?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(type);
    if (!m.hasMatch())
        return -1;
    return m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
}

namespace {

// Gives the columns in table order, with the default's SQL text when asked for. A table that does
// not exist gives an empty list on both databases, not an error.
QList<ColumnInfo> readColumns(Database &db, const QString &table, bool withDefaults)
{
    QList<ColumnInfo> out;
    if (db.kind() == DbKind::SQLite) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(tableSql(db, table)));
        while (nextRow(q))
            out << ColumnInfo{q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toInt() != 0,
                              withDefaults ? q.value(4).toString().trimmed() : QString()};
    } else {
        Dialect::checkedIdentifier(table);
        // System columns have an attnum below 1, and dropped columns stay in pg_attribute, so both
        // are filtered out. The left join keeps columns that have no default.
        QSqlQuery q = db.exec(QStringLiteral(
                                  "select a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, %1 "
                                  "from pg_attribute a "
                                  "join pg_class c on c.oid = a.attrelid "
                                  "join pg_namespace n on n.oid = c.relnamespace %2"
                                  "where n.nspname = current_schema() and c.relname = ? "
                                  "and a.attnum > 0 and not a.attisdropped order by a.attnum")
                                  .arg(withDefaults ? QStringLiteral("pg_get_expr(d.adbin, d.adrelid)") : QStringLiteral("NULL"),
                                       withDefaults ? QStringLiteral("left join pg_attrdef d on d.adrelid = a.attrelid "
                                                                     "and d.adnum = a.attnum ")
                                                    : QString()),
                              {table.toLower()});
        while (nextRow(q))
            out << ColumnInfo{q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toBool(),
                              q.value(3).toString().trimmed()};
    }
    return out;
}

}  // namespace

QList<ColumnInfo> columnInfo(Database &db, const QString &table)
{
    return readColumns(db, table, true);
}

QList<ColumnInfo> columnTypes(Database &db, const QString &table)
{
    return readColumns(db, table, false);
}

// Compares without case, since PostgreSQL reports the lowered name. An absent table also gives
// nullopt.
std::optional<ColumnInfo> findColumn(Database &db, const QString &table, const QString &column)
{
    for (const ColumnInfo &c : columnInfo(db, table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

// Accepts a plain identifier, optionally followed by a tilde and digits, the form
// newPersonColumnCode() makes: "JJ" and "JJ~2" pass, "JJ~" and "JJ~1~2" do not. The limit of 63
// counts UTF-8 bytes, as PostgreSQL does for names, so 21 Chinese characters just fit.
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
    // Compared with '0' to '9' directly because QChar::isDigit() also accepts the digits of other
    // scripts.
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

// The quotes are required, not cosmetic: a tilde cannot stand in an unquoted name.
QString payColumnSql(Database &db, const QString &code)
{
    checkedPayColumnCode(code);
    return Dialect::quoteIdent(db.kind() == DbKind::PostgreSQL ? code.toLower() : code);
}

// DEFAULT 0 gives the existing rows a value; SQLite refuses to add a NOT NULL column without a
// default that is not null.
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
        // A value with more than 18 - scale whole digits makes the statement fail, and then the
        // table stays unchanged.
        db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE NUMERIC(18,%3) USING round(%2,%3)")
                    .arg(tableSql(db, table), col)
                    .arg(scale));
        return;
    }
    // SQLite's round() works in binary floating point: every value is read as
    // its exact text, rounded here and written back where it changes.
    const QString t = tableSql(db, table);
    QSqlQuery q = db.query(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL").arg(col, t));
    // Changes are collected first and written after the read query is finished, so the table is
    // not updated under an open cursor. A value that is not a number therefore throws before any
    // row has been written.
    QList<std::pair<qint64, QString>> changes;
    while (nextRow(q)) {
        const QString stored = q.value(1).toString();
        const std::optional<Decimal> d = Decimal::parse(stored.trimmed());
        if (!d)
            throw DbError(QStringLiteral("%1.%2 的值不是数值: %3").arg(table, code, stored));
        const QString text = d->rounded(scale).withScale(scale).toString();
        // Compared as text, so a value is also rewritten when only its notation differs from the
        // new scale's.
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


namespace {

// The value of a user column converted to the column's new type as SQLite
// will hold it; DbError when it cannot be, the way a cast refuses.
QVariant convertedValue(const QVariant &v, const ColumnDef &c, const QString &where)
{
    // NULL stays NULL for every type. Blank text also becomes NULL below, except for Text and
    // Memo, which keep it.
    if (v.isNull())
        return QVariant();
    const QString raw = v.toString();
    const QString blank = raw.trimmed();
    auto refuse = [&](const QString &why) { return DbError(QStringLiteral("%1: %2 (%3)").arg(why, raw, where)); };
    switch (c.type) {
    case ColType::Text:
    case ColType::Memo: {
        if (c.type == ColType::Memo || c.size <= 0 || raw.size() <= c.size)
            return raw;
        // only blanks past the length may be cut
        if (!raw.mid(c.size).trimmed().isEmpty())
            throw refuse(QStringLiteral("值超过字段长度 %1").arg(c.size));
        return raw.left(c.size);
    }
    case ColType::Decimal: {
        if (blank.isEmpty())
            return QVariant();
        const std::optional<Decimal> d = Decimal::parse(blank);
        if (!d)
            throw refuse(QStringLiteral("不是数值"));
        const QString text = d->rounded(c.scale).withScale(c.scale).toString();
        // Counts the whole digits after rounding, without sign and leading zeros. For (4,2),
        // 99.996 rounds to 100.00, whose three digits exceed 4 - 2 = 2, so it is refused. A lone 0
        // counts as no digit, which lets 0.50 fit into (2,2).
        QString whole = text.section(u'.', 0, 0);
        if (whole.startsWith(u'-') || whole.startsWith(u'+'))
            whole.remove(0, 1);
        while (whole.size() > 1 && whole.startsWith(u'0'))
            whole.remove(0, 1);
        if (whole == QStringLiteral("0"))
            whole.clear();
        if (whole.size() > c.size - c.scale)
            throw refuse(QStringLiteral("数值超出精度 (%1,%2)").arg(c.size).arg(c.scale));
        return text;
    }
    case ColType::Date:
    case ColType::DateTime: {
        if (blank.isEmpty())
            return QVariant();
        const QDateTime dt = Dialect::dateTimeFromDb(blank);
        if (!dt.isValid())
            throw refuse(QStringLiteral("不是日期"));
        // Both types are parsed alike; a Date then drops the time of day.
        return c.type == ColType::Date ? Dialect::dateToDb(DbKind::SQLite, dt.date())
                                       : Dialect::dateTimeToDb(DbKind::SQLite, dt);
    }
    case ColType::Bit:
    case ColType::Int:
    case ColType::BigInt: {
        if (blank.isEmpty())
            return QVariant();
        bool ok = false;
        // Only whole numbers pass: "12.0" is refused, not shortened to 12.
        const qint64 n = blank.toLongLong(&ok);
        if (!ok)
            throw refuse(QStringLiteral("不是整数"));
        return n;
    }
    default:
        return v;
    }
}

// Runs before any SQL is built. A scale equal to the size is allowed and leaves no whole digits;
// types other than Decimal and Text need only a valid name.
void checkUserColumn(const ColumnDef &c)
{
    checkedPayColumnCode(c.name);
    if (c.type == ColType::Decimal && (c.size < 1 || c.scale < 0 || c.scale > c.size))
        throw DbError(QStringLiteral("数值型字段的长度或小数位数不正确: (%1,%2)").arg(c.size).arg(c.scale));
    if (c.type == ColType::Text && c.size < 1)
        throw DbError(QStringLiteral("字符型字段的长度不正确: %1").arg(c.size));
}

}  // namespace

// Unlike addDecimalColumn(), it writes no DEFAULT or NOT NULL, so existing rows read NULL in the
// new column.
void addColumn(Database &db, const QString &table, const ColumnDef &c)
{
    checkUserColumn(c);
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                .arg(tableSql(db, table), payColumnSql(db, c.name), Schema::columnTypeSql(c, db.kind())));
}

void changeColumnType(Database &db, const QString &table, const ColumnDef &c)
{
    checkUserColumn(c);
    const QString t = tableSql(db, table);
    const QString col = payColumnSql(db, c.name);
    const QString type = Schema::columnTypeSql(c, db.kind());
    if (db.kind() == DbKind::PostgreSQL) {
        // text in between gives every pair of types one cast, as the
        // original's conversions do; blank text has no value in other types
        const bool toText = c.type == ColType::Text || c.type == ColType::Memo;
        // Trimming and NULLIF turn blank text into NULL, as convertedValue() does for SQLite;
        // without them, casting '' to a number or date would fail. Text targets keep their blanks.
        const QString source = toText ? QStringLiteral("CAST(%1 AS TEXT)").arg(col)
                                      : QStringLiteral("NULLIF(btrim(CAST(%1 AS TEXT)),'')").arg(col);
        // the cast would cut a longer text without a word: refused as on SQLite
        if (c.type == ColType::Text && c.size > 0
            && db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE char_length(rtrim(CAST(%2 AS TEXT)))>? LIMIT 1").arg(t, col),
                          {c.size}))
            throw DbError(QStringLiteral("值超过字段长度 %1 (%2.%3)").arg(c.size).arg(table, c.name));
        db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING CAST(%4 AS %3)").arg(t, col, type, source));
        return;
    }
    // SQLite can read an unknown quoted name as a text literal, so without this check the query
    // below could return the column's name as every row's value.
    if (!findColumn(db, table, c.name))
        throw DbError(QStringLiteral("字段不存在: %1.%2").arg(table, c.name));
    // the values first, so nothing changes when one of them refuses
    QList<std::pair<qint64, QVariant>> values;
    // Rows holding NULL need no conversion: the new column starts as NULL.
    QSqlQuery q = db.query(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL").arg(col, t));
    while (nextRow(q))
        values.append({q.value(0).toLongLong(), convertedValue(q.value(1), c, table + u'.' + c.name)});
    q.finish();
    const QString tmp = Dialect::quoteIdent(QStringLiteral("retype_tmp"));
    // SQLite cannot change a column's type in place, so a second column is filled and takes over
    // the name. The column thereby moves to the end of the table's order.
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t, tmp, type));
    for (const auto &[rowid, value] : values)
        db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(t, tmp), {value, rowid});
    // The old column has to go first, because its name must be free for the rename.
    db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, col));
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(t, tmp, col));
}

QString newPersonColumnCode(Database &db, const QString &catalogueTable, const QString &personTable,
                            const QString &caption, const QString &prefix)
{
    // any other character cannot stand in a column name
    QString base;
    // Keeps ASCII letters, digits and underscores, plus Chinese characters from two Unicode
    // blocks.
    for (QChar c : Pinyin::initials(caption.trimmed()).toUpper()) {
        const ushort u = c.unicode();
        if ((u < 128 && (c.isLetterOrNumber() || c == u'_')) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0x3400 && u <= 0x4DBF))
            base += c;
    }
    // A name may not start with a digit: with prefix "X", "3A" becomes "X3A".
    if (base.isEmpty() || base.at(0).isDigit())
        base.prepend(prefix);
    // Cutting to 50 bytes leaves 13 of the 63 for the tilde and number. It drops whole characters,
    // so 17 Chinese characters (51 bytes) become 16 (48 bytes).
    while (base.toUtf8().size() > 50)
        base.chop(1);

    QSet<QString> taken;
    QSqlQuery q = db.query(QStringLiteral("select tbfield from %1 where tbname=?").arg(catalogueTable),
                           {QStringLiteral("PERSON")});
    while (nextRow(q))
        taken.insert(StripBrackets(q.value(0).toString().trimmed()).trimmed().toUpper());
    q.finish();
    // The table is read as well as the catalogue, since a column may exist without being
    // registered. Both sides are upper-cased because the databases do not tell such names apart by
    // case.
    for (const ColumnInfo &c : columnInfo(db, personTable))
        taken.insert(c.name.toUpper());
    QString code = base;
    // With "JJ" and "JJ~1" taken, the loop stops at "JJ~2". Nothing is reserved, so a second call
    // before the column is added or registered returns the same code.
    for (int n = 1; taken.contains(code.toUpper()); ++n)
        code = base + u'~' + QString::number(n);
    // Checked once more because the prefix comes from the caller and did not pass through the
    // filter above.
    return checkedPayColumnCode(code);
}

}  // namespace ColumnOps
