/*
 * Turns filter conditions, sort keys and field names into SQL text with "?" marks, and returns the
 * values for those marks beside the text. A condition is checked and converted by its field kind,
 * becomes one term, and the joined terms go as the where text into the count, page, sum and scan
 * statements. These wrap the query as a subquery, so its own parameters are bound first, then
 * those of the where text, then the page limits. Nothing here runs a statement or keeps state
 * between calls.
 */
#include "core/grid/gridsql.h"
#include "database/dialect.h"

#include <QDate>
#include <QLocale>
#include <algorithm>

namespace GridSql {

namespace {

// Alias of the wrapped subquery; many PostgreSQL releases reject a subquery in FROM without one.
const QString kAlias = QStringLiteral("g_");

// An empty condition text must drop the keyword too, since a bare WHERE is a syntax error.
QString where(const QString &w)
{
    return w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w;
}

// PostgreSQL has no LIKE or lower() for numbers and dates, so the field is compared in its text
// form.
QString textOf(const QString &quoted)
{
    return QStringLiteral("CAST(") + quoted + QStringLiteral(" AS TEXT)");
}

// Whole numbers are tried first and bound as integers. "12.50" fails that step and is bound as the
// text "12.50" on PostgreSQL but as the double 12.5 on SQLite. On failure *out stays untouched.
bool parseNumber(const QString &text, QVariant *out, DbKind kind)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) {
        *out = i;
        return true;
    }
    QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    // PostgreSQL reads the text exactly into NUMERIC; SQLite compares REAL.
    *out = kind == DbKind::PostgreSQL ? QVariant(t) : QVariant(QLocale::c().toDouble(t));
    return true;
}

bool parseBool(const QString &text, int *out)
{
    const QString t = text.trimmed().toUpper();
    if (t == u"TRUE" || t == u"1" || t == u"T" || t == u"是" || t == u"Y") {
        *out = 1;
        return true;
    }
    if (t == u"FALSE" || t == u"0" || t == u"F" || t == u"否" || t == u"N") {
        *out = 0;
        return true;
    }
    return false;
}

// The bound value of one comparison, checked against the field kind.
QVariant typedValue(DbKind kind, const QString &text, FieldKind fieldKind, const QString &label)
{
    switch (fieldKind) {
    case FieldKind::Integer:
    case FieldKind::Number: {
        QVariant v;
        if (!parseNumber(text, &v, kind))
            throw FilterValueError(QStringLiteral("%1: 请输入数值!").arg(label));
        return v;
    }
    case FieldKind::Bool: {
        int b = 0;
        if (!parseBool(text, &b))
            throw FilterValueError(QStringLiteral("%1: 请输入 True 或 False!").arg(label));
        return b;
    }
    // Only a range's start brings a DateTime here; exact matches and range ends need the next day
    // and build their own bounds.
    case FieldKind::Date:
    case FieldKind::DateTime: {
        const QDate d = parseFilterDate(text);
        if (!d.isValid())
            throw FilterValueError(QStringLiteral("%1: 日期格式错误!").arg(label));
        return Dialect::dateToDb(kind, d);
    }
    case FieldKind::Text:
    case FieldKind::Blob:
        break;
    }
    return text;
}

Clause likeTerm(DbKind kind, const QString &quoted, const FilterCondition &c)
{
    if (!c.caseSensitive)
        return {QStringLiteral("lower(%1) LIKE lower(?) ESCAPE '\\'").arg(textOf(quoted)),
                {likePattern(c.value, c.match)}};
    // GLOB has no ESCAPE clause, so its pattern comes from globPattern, which escapes with
    // brackets instead.
    if (kind == DbKind::SQLite)  // SQLite's LIKE ignores case
        return {QStringLiteral("%1 GLOB ?").arg(textOf(quoted)), {globPattern(c.value, c.match)}};
    return {QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(textOf(quoted)), {likePattern(c.value, c.match)}};
}

Clause exactTerm(DbKind kind, const QString &quoted, const FilterCondition &c, FieldKind fieldKind)
{
    const QString label = c.label.isEmpty() ? c.field : c.label;
    if (fieldKind == FieldKind::Text) {
        if (c.caseSensitive)
            return {QStringLiteral("%1 = ?").arg(textOf(quoted)), {c.value}};
        return {QStringLiteral("lower(%1) = lower(?)").arg(textOf(quoted)), {c.value}};
    }
    if (fieldKind == FieldKind::DateTime) {
        // a moment matches its whole day
        const QDate d = parseFilterDate(c.value);
        if (!d.isValid())
            throw FilterValueError(QStringLiteral("%1: 日期格式错误!").arg(label));
        // The half-open interval catches every time of day: 2024-3-5 keeps rows from 5 March up
        // to, but not including, 6 March.
        return {QStringLiteral("(%1 >= ? AND %1 < ?)").arg(quoted),
                {Dialect::dateToDb(kind, d), Dialect::dateToDb(kind, d.addDays(1))}};
    }
    return {QStringLiteral("%1 = ?").arg(quoted), {typedValue(kind, c.value, fieldKind, label)}};
}

Clause rangeTerm(DbKind kind, const QString &quoted, const FilterCondition &c, FieldKind fieldKind)
{
    const QString label = c.label.isEmpty() ? c.field : c.label;
    const QString expr = fieldKind == FieldKind::Text ? textOf(quoted) : quoted;
    // Each bound adds its part and its parameter together, start before end, so marks and values
    // stay in step. An empty bound leaves that side open.
    QStringList parts;
    Clause out;
    if (!c.rangeStart.isEmpty()) {
        parts << expr + QStringLiteral(" >= ?");
        out.params << typedValue(kind, c.rangeStart, fieldKind, label);
    }
    if (!c.rangeEnd.isEmpty()) {
        if (fieldKind == FieldKind::DateTime) {
            // the end day is included in full
            const QDate d = parseFilterDate(c.rangeEnd);
            if (!d.isValid())
                throw FilterValueError(QStringLiteral("%1: 日期格式错误!").arg(label));
            parts << expr + QStringLiteral(" < ?");
            out.params << Dialect::dateToDb(kind, d.addDays(1));
        } else {
            parts << expr + QStringLiteral(" <= ?");
            out.params << typedValue(kind, c.rangeEnd, fieldKind, label);
        }
    }
    out.text = parts.size() > 1 ? QStringLiteral("(") + parts.join(QStringLiteral(" AND ")) + u')' : parts.join(QString());
    return out;
}

// An escaped value with the "any text" wildcard where the match wants it.
QString withWildcards(const QString &escaped, MatchType match, QChar anyText)
{
    switch (match) {
    case MatchType::StartsWith:
        return escaped + anyText;
    case MatchType::EndsWith:
        return anyText + escaped;
    case MatchType::Anywhere:
        return anyText + escaped + anyText;
    default:
        return escaped;
    }
}

}  // namespace

QString baseOf(const QString &sql)
{
    // A semicolon left inside the parentheses of the subquery would break the statement. Trimming
    // after each removal uncovers the next one: "select 1 ; ;" becomes "select 1".
    QString s = sql.trimmed();
    while (s.endsWith(u';'))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

QString probe(const QString &base)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the query's own text,
    // as in a LIKE pattern, is not replaced.
    return QStringLiteral("SELECT * FROM (%1) %2 LIMIT 0").arg(base, kAlias);
}

QString count(const QString &base, const QString &w)
{
    return QStringLiteral("SELECT COUNT(*) FROM (%1) %2%3").arg(base, kAlias, where(w));
}

QString page(const QString &base, const QString &w, const QString &order)
{
    // The order text brings its own leading blank and may be empty. Bind the limit before the
    // offset.
    return QStringLiteral("SELECT * FROM (%1) %2%3%4 LIMIT ? OFFSET ?").arg(base, kAlias, where(w), order);
}

QString sums(DbKind kind, const QString &base, const QString &w, const QStringList &fields)
{
    // exact_sum is not built into SQLite, so it must be registered on the connection before this
    // statement runs.
    const QString sum = kind == DbKind::SQLite ? QStringLiteral("exact_sum") : QStringLiteral("SUM");
    QStringList parts;
    for (const QString &f : fields)
        parts << QStringLiteral("COALESCE(%1(%2),0) AS %2").arg(sum, Dialect::quoteIdent(f));
    return QStringLiteral("SELECT %1 FROM (%2) %3%4").arg(parts.join(u','), base, kAlias, where(w));
}

QString scan(const QString &base, const QString &w, const QString &order)
{
    return QStringLiteral("SELECT * FROM (%1) %2%3%4").arg(base, kAlias, where(w), order);
}

QString orderBy(const QList<SortKey> &keys, const QStringList &uniqueKey, int fieldCount)
{
    QStringList parts;
    // Nulls rank as the smallest value in both directions. It is spelled out because PostgreSQL by
    // default ranks them as the largest.
    for (const SortKey &k : keys)
        parts << Dialect::quoteIdent(k.field)
                     + (k.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
    if (uniqueKey.isEmpty()) {
        // positions, not names: a joined query may repeat a column's name
        for (int i = 1; i <= fieldCount; ++i)
            parts << QString::number(i);
    }
    // A key field that is already sorted by is not repeated: sorting by issue descending with the
    // unique key emp_no, issue orders by issue descending, then emp_no.
    for (const QString &field : uniqueKey) {
        const bool sorted = std::any_of(keys.begin(), keys.end(), [&](const SortKey &k) {
            return k.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!sorted)
            parts << Dialect::quoteIdent(field);
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

Clause conditionTerm(DbKind kind, const FilterCondition &c, FieldKind fieldKind)
{
    if (c.isEmpty())
        return {};
    const QString quoted = Dialect::quoteIdent(c.field);
    Clause term;
    switch (c.match) {
    case MatchType::StartsWith:
    case MatchType::Anywhere:
    case MatchType::EndsWith:
        // A flag is matched by value, because a typed "True" would never be found in the text of a
        // stored 0 or 1.
        if (fieldKind == FieldKind::Bool)
            term = exactTerm(kind, quoted, c, fieldKind);
        else
            term = likeTerm(kind, quoted, c);
        break;
    case MatchType::Exact:
        term = exactTerm(kind, quoted, c, fieldKind);
        break;
    case MatchType::Range:
        term = rangeTerm(kind, quoted, c, fieldKind);
        break;
    case MatchType::None:
        return {};
    }
    // Plain NOT would keep null as null and so drop those rows.
    if (c.nonMatching)  // rows where the field is null count as not matching
        term.text = QStringLiteral("(%1) IS NOT TRUE").arg(term.text);
    return term;
}

// Kinds pair with conditions by position, and a missing kind counts as Text. Empty terms are
// skipped, so the result may be empty, which means no filter.
Clause conditionsWhere(DbKind kind, const QList<FilterCondition> &conditions, const QList<FieldKind> &kinds)
{
    Clause out;
    QStringList terms;
    for (int i = 0; i < conditions.size(); ++i) {
        const Clause t = conditionTerm(kind, conditions.at(i), kinds.value(i, FieldKind::Text));
        if (t.text.isEmpty())
            continue;
        terms << t.text;
        out.params << t.params;
    }
    out.text = terms.join(QStringLiteral(" AND "));
    return out;
}

Clause keySetTerm(const QString &field, const QStringList &values)
{
    // PostgreSQL rejects an empty IN list, and leaving the term out would show every row instead
    // of none.
    if (values.isEmpty())
        return {QStringLiteral("1=0"), {}};
    QStringList marks;
    Clause out;
    for (const QString &v : values) {
        marks << QStringLiteral("?");
        out.params << v;
    }
    out.text = QStringLiteral("%1 IN (%2)").arg(Dialect::quoteIdent(field), marks.join(u','));
    return out;
}

QString likePattern(const QString &value, MatchType match)
{
    QString escaped;
    escaped.reserve(value.size() + 4);
    for (const QChar ch : value) {
        // The backslash is escaped as well, since it is the escape character itself. "5%" with
        // StartsWith gives "5\%%".
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            escaped += u'\\';
        escaped += ch;
    }
    return withWildcards(escaped, match, u'%');
}

QString globPattern(const QString &value, MatchType match)
{
    QString escaped;
    for (const QChar ch : value) {
        // A wildcard in brackets stands for itself: "a*b" with Anywhere gives "*a[*]b*".
        if (ch == u'*' || ch == u'?' || ch == u'[')
            escaped += u'[' + QString(ch) + u']';
        else
            escaped += ch;
    }
    return withWildcards(escaped, match, u'*');
}

QString personsMatching(const QString &table, const QString &w)
{
    // Grouping returns each emp_no once, however many of its rows match.
    return QStringLiteral("select emp_no from %1%2 group by emp_no order by emp_no").arg(table, where(w));
}

QDate parseFilterDate(const QString &text)
{
    const QString t = text.trimmed();
    // The first format that fits wins, so "3/5/2024" is read as 5 March. Text that fits none gives
    // an invalid date, which callers must check.
    for (const char *format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "M/d/yyyy", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // a date-time typed in full: its day
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

}  // namespace GridSql
