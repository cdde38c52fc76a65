/*
 * Rewrites the parameter markers of SQL texts: named ones to "?", "?" to "$1", "$2" and so on, or
 * "?" to the value itself as an SQLite literal. Every scan skips quoted stretches through
 * closingQuote, so a marker character inside a literal or identifier is copied untouched.
 * numbered() starts from the output of positionalize(), and withSqliteLiterals() expects text
 * already in "?" form.
 */
#include "database/sqltext.h"

#include <limits>

namespace SqlText {

// Letters of any script count, so a parameter name may be Chinese.
static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The index of the quote that closes the literal or identifier opened at
// start (doubled quotes stand for one), or the end of the text.
static int closingQuote(const QString &sql, int start)
{
    const QChar quote = sql.at(start);
    const int n = int(sql.size());
    int i = start + 1;
    while (i < n) {
        if (sql.at(i) == quote) {
            // In 'it''s' the quotes at 3 and 4 are skipped as a pair and the one at 6 closes.
            // Without a closing quote the result is the text's size, and the callers' mid() stops
            // at the end.
            if (i + 1 < n && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            break;
        }
        ++i;
    }
    return i;
}

QString positionalize(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // copy a quoted literal or identifier as it stands
            const int start = i;
            i = closingQuote(sql, start);
            out += sql.mid(start, i - start + 1);
            continue;
        }
        // Must come before the name test: in "x::text" the second colon follows a character that
        // is no name character and would otherwise start a marker "text".
        if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            out += QStringLiteral("::");  // PostgreSQL cast
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && isNameChar(sql.at(i + 1))
            && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            // One entry per marker, repeats included: "a=:id OR b=:id" gives id twice, matching
            // the two "?" in order. A "?" already in the text adds no name.
            if (names)
                names->append(sql.mid(i + 1, j - i - 1));
            out += u'?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString numbered(const QString &sql)
{
    // Both marker styles end up numbered by position: "a=:x AND b=?" becomes "a=$1 AND b=$2", and
    // a repeated name gets a new number each time.
    const QString text = positionalize(sql);
    QString out;
    out.reserve(text.size() + 16);
    const int n = int(text.size());
    int marker = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const int start = i;
            i = closingQuote(text, start);
            out += text.mid(start, i - start + 1);
        } else if (c == u'?') {
            out += u'$' + QString::number(++marker);
        } else {
            out += c;
        }
    }
    return out;
}

// The literal SQLite reads as the value, or a null string when the value
// stays bound.
static QString sqliteLiteral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 n = v.toLongLong();
        if (n == std::numeric_limits<qint64>::min())
            return QString();  // its digits alone overflow into a real
        // in brackets: "a-?" must not become the comment "a--1"
        return n < 0 ? u'(' + QString::number(n) + u')' : QString::number(n);
    }
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(v.constData());
        if (text->isNull())
            return QString();  // Qt binds a null text as NULL
        QString out;
        out.reserve(text->size() + 2);
        // An empty text gives two quotes, which is not a null string, so it is still written as a
        // literal.
        out += u'\'';
        for (const QChar c : *text) {
            out += c;
            if (c == u'\'')
                out += c;
        }
        out += u'\'';
        return out;
    }
    default:
        return QString();
    }
}

static qsizetype markerCount(const QString &positional)
{
    qsizetype count = 0;
    const int n = int(positional.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = positional.at(i);
        if (c == u'\'' || c == u'"')
            i = closingQuote(positional, i);
        else if (c == u'?')
            ++count;
    }
    return count;
}

QString withSqliteLiterals(const QString &positional, const QVariantList &values, QVariantList *bound)
{
    // The replacing loop takes one value per marker without a bounds check, so the counts must
    // agree first, and markerCount() must skip the same stretches as that loop. On a mismatch the
    // text stays unchanged and every value stays bound.
    if (markerCount(positional) != values.size()) {
        *bound = values;
        return positional;
    }
    QString out;
    out.reserve(positional.size() + values.size() * 8);
    // Cleared before the values are read, so bound must not be the same list as values.
    bound->clear();
    qsizetype next = 0;
    const int n = int(positional.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = positional.at(i);
        if (c == u'\'' || c == u'"') {
            const int start = i;
            i = closingQuote(positional, start);
            out += QStringView(positional).mid(start, i - start + 1);
        } else if (c == u'?') {
            const QVariant &v = values.at(next++);
            const QString literal = sqliteLiteral(v);
            if (literal.isNull()) {
                // The marker stays and its value joins bound, keeping both in step: "a=? AND b=?"
                // with 5 and 1.5 gives "a=5 AND b=?" and binds 1.5 alone.
                out += c;
                *bound << v;
            } else {
                out += literal;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace SqlText
