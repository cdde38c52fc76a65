/*
 * Builds SQL fragments and converts bound values for whichever database the caller's DbKind names.
 * Text and parameters come from separate calls, so both must be given the same kind. The readers
 * dateFromDb and dateTimeFromDb take no kind: they go by the type the driver put in the variant.
 * No state is kept here.
 */
#include "database/dialect.h"
#include "database/dberror.h"
#include "kernel/sqlname.h"

#include <QRegularExpression>

namespace Dialect {

bool isSafeIdentifier(const QString &name)
{
    return IsSafeSqlName(name);
}

QString checkedIdentifier(const QString &name)
{
    if (!isSafeIdentifier(name))
        throw DbError(QStringLiteral("非法的表名或字段名: %1").arg(name));
    return name;
}

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString quoteLiteral(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QVariant dateToDb(DbKind kind, const QDate &d)
{
    // An invalid date is stored as null, and the readers turn null back into an invalid date.
    if (!d.isValid())
        return QVariant();
    if (kind == DbKind::SQLite)
        return d.toString(Qt::ISODate);
    return d;
}

QVariant dateTimeToDb(DbKind kind, const QDateTime &dt)
{
    if (!dt.isValid())
        return QVariant();
    // Fixed width and zero padding make these texts sort in time order. Fractions of a second are
    // dropped.
    if (kind == DbKind::SQLite)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt;
}

QDate dateFromDb(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // Ten characters cover yyyy-MM-dd, so a text with a time after it still gives its date; text
    // in another form gives an invalid date.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

QDateTime dateTimeFromDb(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    // "2024-03-05T08:30:15.250" becomes "2024-03-05 08:30:15": the T is replaced and the cut at 19
    // drops the fraction. A bare date fails this format and is read as midnight below.
    s.replace(u'T', u' ');
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    return dt;
}

QString tableExistsSql(DbKind kind)
{
    if (kind == DbKind::SQLite)
        return QStringLiteral("select name from sqlite_master where type='table' and lower(name)=lower(?)");
    return QStringLiteral("select table_name from information_schema.tables "
                          "where table_schema=current_schema() and table_name=?");
}

QVariant tableNameParam(DbKind kind, const QString &table)
{
    // information_schema and pg_indexes are compared exactly, so the name must already be
    // lower-case there; the SQLite queries fold both sides themselves.
    return kind == DbKind::PostgreSQL ? table.toLower() : table;
}

QString tablesLikeSql(DbKind kind)
{
    if (kind == DbKind::SQLite)
        return QStringLiteral("select name from sqlite_master where type='table' and name like ? order by name");
    return QStringLiteral("select table_name from information_schema.tables "
                          "where table_schema=current_schema() and table_name like ? order by table_name");
}

QString indexNamesSql(DbKind kind)
{
    if (kind == DbKind::SQLite)
        return QStringLiteral("select name from sqlite_master where type='index' and lower(tbl_name)=lower(?)");
    return QStringLiteral("select indexname from pg_indexes where schemaname=current_schema() and tablename=?");
}

QString serverNowSql(DbKind kind)
{
    if (kind == DbKind::SQLite)
        return QStringLiteral("select strftime('%Y-%m-%d %H:%M:%f','now','localtime')");
    return QStringLiteral("select localtimestamp");
}

QString yearTextSql(DbKind kind, const QString &column)
{
    // SQLite keeps dates as ISO text
    if (kind == DbKind::SQLite)
        return QStringLiteral("substr(%1,1,4)").arg(column);
    return QStringLiteral("to_char(%1,'YYYY')").arg(column);
}

QString codePointCollation(DbKind kind)
{
    // The leading space lets callers append the result straight to a column name.
    return kind == DbKind::PostgreSQL ? QStringLiteral(" COLLATE \"C\"") : QString();
}

QString exactSum(DbKind kind, const QString &expr)
{
    if (kind == DbKind::PostgreSQL)
        return QStringLiteral("sum(%1)").arg(expr);
    // The connection must have exact_sum and the DECIMAL collation registered, or SQLite refuses
    // the statement.
    return QStringLiteral("(CAST(exact_sum(%1) AS TEXT) COLLATE DECIMAL)").arg(expr);
}

QString decimalType(DbKind kind, int size, int scale)
{
    if (kind == DbKind::PostgreSQL)
        return QStringLiteral("NUMERIC(%1,%2)").arg(size).arg(scale);
    return QStringLiteral("NUMERIC_TEXT(%1,%2) COLLATE DECIMAL").arg(size).arg(scale);
}

SqlPart prefixTerm(DbKind kind, const QString &column, const QString &prefix)
{
    SqlPart term{QStringLiteral("(substr(%1,1,?)=?)").arg(column), {int(prefix.size()), prefix}};
    // the texts beginning with the prefix lie from it up to (not including)
    // the prefix with its last character one code point higher
    QList<uint> next = prefix.toUcs4();
    // Without a usable next character the prefix compare stands alone: an empty prefix has no last
    // character, 0x10FFFF is the highest code point, and a step from 0xD7FF would land among the
    // surrogates, which are not characters.
    if (next.isEmpty() || next.last() >= 0x10FFFF || (next.last() >= 0xD7FF && next.last() < 0xE000))
        return term;
    ++next.last();
    const QString collated = column + codePointCollation(kind);
    // The outer brackets are taken off and put back around the whole. For prefix "1001" the range
    // runs from "1001" up to "1002", and the bound values stand in the order of the marks: 4,
    // "1001", "1001", "1002".
    term.sql = QStringLiteral("(%1 and %2>=? and %2<?)").arg(term.sql.mid(1, term.sql.size() - 2), collated);
    term.params << prefix << QString::fromUcs4(reinterpret_cast<const char32_t *>(next.constData()), next.size());
    return term;
}

}  // namespace Dialect
