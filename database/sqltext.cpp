#include "database/sqltext.h"

namespace SqlText {

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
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
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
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

}  // namespace SqlText
