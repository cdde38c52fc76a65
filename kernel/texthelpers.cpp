/*
 * Small independent helpers for texts: they split forms such as "name[code]", pad and shorten,
 * find the table in an SQL statement, and count or pick separated items. The padding functions
 * measure width with gbkLength(), whereas CutForMessage() counts UTF-16 units. Surrogate pairs are
 * not split when a text is shortened or a fill is repeated.
 */
#include "kernel/texthelpers.h"

#include "kernel/gbk.h"

#include <QStringList>

namespace {

QString codeAfter(const QString &text, QChar open)
{
    if (text.isEmpty())
        return QString();
    // Without the opening mark this is the whole text minus its last
    // character, as the callers have always had.
    const qsizetype start = text.indexOf(open) + 1;
    // The last character is dropped as the closing mark, without a look at what it is. "Sales[12]"
    // has 9 characters and start = 6, so 2 remain: "12".
    const qsizetype length = text.size() - 1 - start;
    return length > 0 ? text.mid(start, length) : QString();
}

QString nameBefore(const QString &text, QChar open)
{
    const qsizetype pos = text.indexOf(open);
    return pos < 0 ? QString() : text.left(pos);
}

// These characters join a word, so TableNameOfSql() does not take the "from" in "x_from" or
// "from#1" for the keyword.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

} // namespace

QString BracketCode(const QString &text) { return codeAfter(text, u'['); }
QString BracketName(const QString &text) { return nameBefore(text, u'['); }
QString ParenCode(const QString &text) { return codeAfter(text, u'('); }
QString ParenName(const QString &text) { return nameBefore(text, u'('); }

// Expects the brackets to be the outermost characters: it checks only that both occur, then cuts
// one character from each end.
QString StripBrackets(const QString &text)
{
    // "[" and "]" are two characters, so the text is at least two long here.
    if (text.contains(u'[') && text.contains(u']'))
        return text.mid(1, text.size() - 2);
    return text;
}

QString PadRight(const QString &text, int width)
{
    const qsizetype missing = width - gbkLength(text);
    if (missing <= 0)
        return text;
    return text + QString(missing, u' ');
}

QString CutForMessage(QStringView text, int chars)
{
    if (text.size() <= chars)
        return text.toString();
    // a surrogate pair stays whole
    qsizetype end = chars;
    // With chars = 3 and a pair at units 2 and 3, two units are kept. The ellipsis is added on top
    // of the limit.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end).toString() + QStringLiteral("…");
}

QString PadText(const QString &text, int left, const QString &fill, int width)
{
    qsizetype missing = width - gbkLength(text);
    if (missing <= 0 || fill.isEmpty())
        return text;
    QString padding;
    // The fill starts over at its end, so "ab" is laid down as a, b, a and so on until the width
    // is reached.
    for (qsizetype i = 0; missing > 0; i = (i + 1) % fill.size()) {
        // Surrogate pairs stay together.
        const qsizetype charLength = (fill[i].isHighSurrogate() && i + 1 < fill.size()) ? 2 : 1;
        const QString piece = fill.mid(i, charLength);
        const qsizetype bytes = gbkLength(piece);
        // A character wider than the remaining gap ends the padding, so the result may fall short
        // of the width but does not exceed it.
        if (bytes > missing)
            break;
        padding += piece;
        missing -= bytes;
        // Steps over the second half of a pair; the loop's own step then reaches the next
        // character.
        i += charLength - 1;
    }
    // Only 1 puts the padding in front; any other value puts it behind.
    return left == 1 ? padding + text : text + padding;
}

QString TableNameOfSql(const QString &sql)
{
    // The word FROM, not "from" inside a longer name such as "fromdate".
    qsizetype from = -1;
    for (qsizetype pos = sql.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive); pos >= 0;
         pos = sql.indexOf(QLatin1String("FROM"), pos + 1, Qt::CaseInsensitive)) {
        const bool startsWord = pos == 0 || !isIdentifierChar(sql[pos - 1]);
        const bool endsWord = pos + 4 >= sql.size() || !isIdentifierChar(sql[pos + 4]);
        if (startsWord && endsWord) {
            from = pos;
            break;
        }
    }
    if (from < 0)
        return QString();
    // Skips the four letters of FROM. When nothing follows them, start and end meet at the end of
    // the text and the result is empty.
    qsizetype start = from + 4;
    while (start < sql.size() && sql[start].isSpace())
        ++start;
    qsizetype end = start;
    // A comma ends the name, so "from a, b" gives only "A".
    while (end < sql.size() && !sql[end].isSpace() && sql[end] != u',' && sql[end] != u';' && sql[end] != u')')
        ++end;
    return sql.mid(start, end - start).trimmed().toUpper();
}

int CountOccurrences(const QString &separator, const QString &text)
{
    if (separator.isEmpty())
        return 0;
    int count = 0;
    // Goes on behind each match, so overlapping ones are not counted: "aa" occurs twice in "aaaa",
    // not three times.
    for (qsizetype pos = text.indexOf(separator); pos >= 0; pos = text.indexOf(separator, pos + separator.size()))
        ++count;
    return count;
}

QString NthCommaItem(int n, const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Empty items are kept, so the list has at least one entry and first() and last() are valid.
    const QStringList items = text.split(u',');
    if (n < 0)
        return items.first();
    // Counts from 0 and stays within the list: for "a,b,c", 1 gives "b", 7 gives "c" and -1 gives
    // "a".
    return n < items.size() ? items[n] : items.last();
}
