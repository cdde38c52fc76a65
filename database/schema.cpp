/*
 * Turns the declared table entries into table names, DDL and a digest. allTables() joins the
 * groups of entries once; the other Schema functions filter that list, trace an actual name back
 * to its entry, or render an entry as SQL. createStatements() builds each column through
 * columnSql(), which draws on columnTypeSql() and defaultSql(), and then appends the indexes. The
 * DbKind passed down selects the spelling where SQLite and PostgreSQL differ. fingerprint() hashes
 * the rendered statements, so rewording the SQL or reordering entries changes the digest too.
 */
#include "database/schema.h"
#include "database/dialect.h"
#include "database/schema_tables.h"
#include "database/sqlfunctions.h"
#include "kernel/accountcode.h"

#include <QCryptographicHash>


// Returns a pointer into the entry's own list, which stays valid only as long as that list is
// unchanged, or nullptr for an unknown name.
const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString TableDef::nameFor(const QString &accountCode) const
{
    switch (scope) {
    case TableScope::Global:
        return base;
    case TableScope::AccountCode:
        return base + accountCode;
    case TableScope::TableSuffix:
        // The suffix leaves out the book's "K", so the codes of both books lead to the same table.
        return base + AcctCode(accountCode).tableSuffix();
    }
    return base;
}

QStringList TableDef::namesInBothBooks(const QString &accountCode) const
{
    const AcctCode code(accountCode);
    // Global and shared tables have a single name, and listing it twice would make a caller handle
    // the same table twice.
    if (scope != TableScope::AccountCode)
        return {nameFor(code.text())};
    return {nameFor(code.inBook(Book::A).text()), nameFor(code.inBook(Book::B).text())};
}

namespace Col {
// The common base of the builders: what a builder does not set keeps ColumnDef's default, such as
// nullable and case-sensitive.
static ColumnDef make(const QString &name, ColType type, int size = 0, int scale = 0, QVariant def = {})
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.scale = scale;
    c.defaultValue = std::move(def);
    return c;
}
ColumnDef integer(const QString &name, QVariant def) { return make(name, ColType::Int, 0, 0, def); }
ColumnDef bigint(const QString &name, QVariant def) { return make(name, ColType::BigInt, 0, 0, def); }
ColumnDef bit(const QString &name, QVariant def) { return make(name, ColType::Bit, 0, 0, def); }
ColumnDef text(const QString &name, int size, QVariant def) { return make(name, ColType::Text, size, 0, def); }
ColumnDef textNoCase(const QString &name, int size, QVariant def)
{
    ColumnDef c = make(name, ColType::Text, size, 0, def);
    c.noCase = true;
    return c;
}
ColumnDef memo(const QString &name) { return make(name, ColType::Memo); }
ColumnDef decimal(const QString &name, int precision, int scale, QVariant def)
{
    // The precision travels in the size field: decimal("x", 12, 2) has size 12 and scale 2, and
    // becomes NUMERIC(12,2) on PostgreSQL.
    return make(name, ColType::Decimal, precision, scale, def);
}
ColumnDef real(const QString &name, QVariant def) { return make(name, ColType::Float, 0, 0, def); }
ColumnDef date(const QString &name) { return make(name, ColType::Date); }
ColumnDef dateTime(const QString &name) { return make(name, ColType::DateTime); }
ColumnDef blob(const QString &name) { return make(name, ColType::Blob); }
ColumnDef identity(const QString &name)
{
    ColumnDef c = make(name, ColType::Identity);
    c.notNull = true;
    return c;
}
// Works on a copy, so it can wrap any other builder, as in notNull(integer("n")).
ColumnDef notNull(ColumnDef c)
{
    c.notNull = true;
    return c;
}
}  // namespace Col

namespace Schema {

const QList<TableDef> &allTables()
{
    // Built on the first call and constant afterwards, so pointers to entries, as
    // findByActualName() returns them, hold for the rest of the run. The order of the groups
    // counts: it decides which entry findByActualName() tries first, and it enters the
    // fingerprint.
    static const QList<TableDef> tables = [] {
        QList<TableDef> t;
        t += SchemaTables::core();
        t += SchemaTables::personnel();
        t += SchemaTables::appraisal();
        t += SchemaTables::reports();
        t += SchemaTables::payroll();
        t += SchemaTables::pieceWork();
        t += SchemaTables::scheduling();
        t += SchemaTables::attendanceRecords();
        t += SchemaTables::attendanceResults();
        t += SchemaTables::facilities();
        return t;
    }();
    return tables;
}

QList<TableDef> globalTables()
{
    QList<TableDef> out;
    for (const TableDef &t : allTables())
        if (t.scope == TableScope::Global)
            out << t;
    return out;
}

QList<TableDef> accountTables()
{
    QList<TableDef> out;
    // Takes both per-account scopes, those with a table per book and those shared by the books.
    for (const TableDef &t : allTables())
        if (t.scope != TableScope::Global)
            out << t;
    return out;
}

const TableDef *findByActualName(const QString &tableName, QString *accountCode)
{
    for (const TableDef &t : allTables()) {
        if (t.scope == TableScope::Global) {
            if (t.base.compare(tableName, Qt::CaseInsensitive) == 0)
                return &t;
            continue;
        }
        // A matching prefix is not enough, since one base name may begin with another. The rest
        // must also be a valid account code, or the search goes on with the next entry.
        if (!tableName.startsWith(t.base, Qt::CaseInsensitive))
            continue;
        QString text = tableName.mid(t.base.size());
        // PostgreSQL gives the names folded to lower case
        if (text.endsWith(u'k'))
            text[text.size() - 1] = u'K';
        const AcctCode code(text);
        if (!code.isValid())
            continue;
        // A table shared by both books has no name with "K", so such a name cannot belong to this
        // entry.
        if (t.scope == TableScope::TableSuffix && code.isBBook())
            continue;
        // Written only on a per-account match; for a global table or an unknown name the caller's
        // string keeps its old value.
        if (accountCode)
            *accountCode = code.text();
        return &t;
    }
    return nullptr;
}

QString columnTypeSql(const ColumnDef &c, DbKind kind)
{
    const bool pg = kind == DbKind::PostgreSQL;
    switch (c.type) {
    case ColType::Int:
        return QStringLiteral("INTEGER");
    case ColType::BigInt:
        return QStringLiteral("BIGINT");
    case ColType::Bit:
        return QStringLiteral("SMALLINT");
    case ColType::Text:
        // CITEXT takes no length, so the declared size appears only in the SQLite type.
        if (c.noCase)
            return pg ? QStringLiteral("CITEXT") : QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.size);
        return QStringLiteral("VARCHAR(%1)").arg(c.size);
    case ColType::Memo:
        return QStringLiteral("TEXT");
    case ColType::Decimal:
        // SQLite keeps NUMERIC as a binary REAL, which loses digits past the
        // fifteenth: its decimal columns hold the exact text instead (the
        // type name gives text affinity), ordered by value by the DECIMAL
        // collation that every connection registers.
        if (!pg)
            return QStringLiteral("NUMERIC_TEXT(%1,%2) COLLATE DECIMAL").arg(c.size).arg(c.scale);
        return QStringLiteral("NUMERIC(%1,%2)").arg(c.size).arg(c.scale);
    case ColType::Float:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColType::Date:
        return QStringLiteral("DATE");
    case ColType::DateTime:
        return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    case ColType::Blob:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // The type text already contains PRIMARY KEY, so an entry with an identity column must leave
    // primaryKey empty; a table cannot have two. BY DEFAULT lets an INSERT supply its own number,
    // as seed rows that include identity columns need.
    case ColType::Identity:
        return pg ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return QStringLiteral("TEXT");
}

QString defaultSql(const ColumnDef &c)
{
    // An empty result means no default, and columnSql() then leaves out the DEFAULT clause.
    if (c.defaultValue.isNull() || !c.defaultValue.isValid())
        return QString();
    // Numbers are written bare and all other types as quoted literals, so an integer default of 0
    // becomes 0 and a text default becomes a string.
    switch (c.type) {
    case ColType::Int:
    case ColType::BigInt:
    case ColType::Bit:
    case ColType::Decimal:
    case ColType::Float:
        return c.defaultValue.toString();
    default:
        return Dialect::quoteLiteral(c.defaultValue.toString());
    }
}

static QString ddlName(const QString &name, DbKind kind)
{
    // PostgreSQL folds unquoted names to lower case; the system's SQL texts
    // write names unquoted, so tables and columns are created folded.
    return Dialect::quoteIdent(kind == DbKind::PostgreSQL ? name.toLower() : name);
}

QString columnSql(const ColumnDef &c, DbKind kind)
{
    // An integer column n with default 0 and notNull becomes its quoted name followed by INTEGER
    // DEFAULT 0 NOT NULL.
    QString s = ddlName(c.name, kind) + u' ' + columnTypeSql(c, kind);
    const QString def = defaultSql(c);
    if (!def.isEmpty())
        s += QStringLiteral(" DEFAULT ") + def;
    // An identity column is already a primary key and needs no separate NOT NULL.
    if (c.notNull && c.type != ColType::Identity)
        s += QStringLiteral(" NOT NULL");
    return s;
}

QStringList createStatements(const TableDef &t, const QString &actualName, DbKind kind)
{
    Dialect::checkedIdentifier(actualName);
    QStringList parts;
    for (const ColumnDef &c : t.columns)
        parts << columnSql(c, kind);
    if (!t.primaryKey.isEmpty()) {
        QStringList pk;
        for (const QString &k : t.primaryKey)
            pk << ddlName(k, kind);
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(u','));
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(ddlName(actualName, kind), parts.join(QStringLiteral(",\n  ")));
    // Must come before the indexes are added, while out.last() is still the CREATE TABLE
    // statement. SQLite has no such clause.
    if (kind == DbKind::PostgreSQL && t.fillFactor > 0)
        out.last() += QStringLiteral(" WITH (fillfactor=%1)").arg(t.fillFactor);
    out += indexStatements(t, actualName, kind);
    return out;
}

QStringList indexNames(const TableDef &t, const QString &actualName)
{
    QStringList out;
    int n = 0;
    for (const IndexDef &ix : t.indexes) {
        // Counts named indexes too, so the number is the position in the entry: an unnamed index
        // after a named one on table t is ix_t_2. Inserting an index earlier in the list therefore
        // changes the generated names behind it.
        ++n;
        out << (ix.name.isEmpty() ? QStringLiteral("ix_%1_%2").arg(actualName).arg(n) : ix.name.arg(actualName));
    }
    return out;
}

QStringList indexStatements(const TableDef &t, const QString &actualName, DbKind kind)
{
    QStringList out;
    const QStringList names = indexNames(t, actualName);
    for (qsizetype i = 0; i < t.indexes.size(); ++i) {
        const IndexDef &ix = t.indexes.at(i);
        const QString &name = names.at(i);
        QStringList cols;
        // The code point collation, when asked for, is attached to each column of the index.
        for (const QString &k : ix.columns)
            cols << ddlName(k, kind) + (ix.codePointOrder ? Dialect::codePointCollation(kind) : QString());
        QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ddlName(name, kind),
                               ddlName(actualName, kind), cols.join(u','));
        // Appended after the arg() call, so a percent sign in the condition is not taken for a
        // placeholder.
        if (!ix.where.isEmpty())
            sql += QStringLiteral(" WHERE ") + ix.where;
        out << sql;
    }
    return out;
}

QStringList postgresPreamble()
{
    // The extension comes first, so the citext type exists for everything that follows; IF NOT
    // EXISTS lets the statement run again.
    QStringList out{QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")};
    out += SqlFunctions::postgresDefinitions();
    return out;
}

QString fingerprint()
{
    // The SQLite DDL stands for the columns, keys and indexes; both
    // databases' DDL come from the same entries.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The newline closes each text, so that "ab" then "c" does not hash like "a" then "bc".
    auto add = [&hash](const QString &text) { hash.addData(text.toUtf8().append('\n')); };
    for (const TableDef &t : allTables()) {
        // The scope is added by itself because the statements below use the bare base name and
        // would not show a change of it.
        add(QString::number(int(t.scope)));
        for (const QString &stmt : createStatements(t, t.base, DbKind::SQLite))
            add(stmt);
        for (const SeedRow &row : t.seeds) {
            QStringList values;
            // NULL gets a marker of its own, so that changing a seed value between NULL and empty
            // text alters the digest.
            for (const QVariant &v : row.values)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            add(values.join(u'\t'));
        }
        add(t.seedFile.fileName);
    }
    // The table statements above are SQLite's, so PostgreSQL's functions have to be added here to
    // count.
    for (const QString &stmt : postgresPreamble())
        add(stmt);
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace Schema
