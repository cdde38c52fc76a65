/*
 * Compares card numbers as text, ignoring outer blanks and, for numbers made only of digits,
 * leading zeros. No conversion to an integer is made, so long numbers cannot overflow.
 */
#include "kernel/cardno.h"

namespace CardNo {

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

QString cardKey(const QString &card)
{
    const QString t = card.trimmed();
    if (!allDigits(t))
        return t;
    qsizetype i = 0;
    // Stopping before the last character keeps "000" as "0".
    while (i < t.size() - 1 && t.at(i) == u'0')
        ++i;
    return t.mid(i);
}

bool sameCard(const QString &read, const QString &stored)
{
    const QString a = read.trimmed();
    const QString b = stored.trimmed();
    // Blank never matches, not even another blank.
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    return allDigits(a) && allDigits(b) && cardKey(a) == cardKey(b);
}

int findCard(const QStringList &cards, const QString &read)
{
    const QString t = read.trimmed();
    if (t.isEmpty())
        return -1;
    // Exact matches go first: reading "12" against "0012", "12" gives index 1, not 0.
    for (int i = 0; i < cards.size(); ++i)
        if (cards.at(i).trimmed() == t)
            return i;
    for (int i = 0; i < cards.size(); ++i)
        if (sameCard(t, cards.at(i)))
            return i;
    return -1;
}

}  // namespace CardNo
