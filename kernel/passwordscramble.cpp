/*
 * Shifts each byte by an amount depending on its index and the total length, and undoes it; the
 * text forms use GBK for the plain side and Latin-1 for the scrambled side.
 */
#include "kernel/passwordscramble.h"

#include "kernel/gbk.h"

QByteArray ScramblePassword(const QByteArray &plain)
{
    const qsizetype n = plain.size();
    QByteArray result(n, Qt::Uninitialized);
    // "AB" has n = 2: 65 + 4 gives 69 and 66 + 6 gives 72, so the result is "EH".
    for (qsizetype i = 0; i < n; ++i)
        result[i] = char((quint8(plain[i]) + n + 2 * i + 2) & 0xFF);
    return result;
}

QByteArray UnscramblePassword(const QByteArray &scrambled)
{
    const qsizetype n = scrambled.size();
    QByteArray result(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        result[i] = char((quint8(scrambled[i]) - 2 * i - n - 2) & 0xFF);
    return result;
}

QString ScramblePassword(const QString &plain)
{
    return QString::fromLatin1(ScramblePassword(toGbk(plain)));
}

QString UnscramblePassword(const QString &scrambled)
{
    return fromGbk(UnscramblePassword(scrambled.toLatin1()));
}
