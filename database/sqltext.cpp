#include "database/sqltext.h"

namespace SqlText {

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

}  // namespace SqlText
