#pragma once

// The reader's files for the card tests: "wz.txt" built from its nine fields
// (each padded with blanks to its width, UTF-16 little-endian without a
// byte-order mark) and an "ICINIT.INI" in GBK.

#include "kernel/gbk.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

inline QByteArray wzText(const QStringList &fields)
{
    static const int widths[] = {15, 1, 2, 8, 35, 18, 15, 16, 35};
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i)
        text += i < 9 ? fields.at(i).leftJustified(widths[i], u' ', true) : fields.at(i);
    QByteArray out;
    for (QChar c : std::as_const(text)) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// A card of a man born on 5 March 1987 in Guangdong, without newest address.
inline QStringList sampleCard()
{
    return {QStringLiteral("张三"),
            QStringLiteral("1"),
            QStringLiteral("01"),
            QStringLiteral("19870305"),
            QStringLiteral("广东省深圳市南山区科技园路1号"),
            QStringLiteral("440305198703051234"),
            QStringLiteral("深圳市公安局南山分局"),
            QStringLiteral("2015060120350601"),
            QString()};
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool writeNationFile(const QString &path)
{
    return writeBytes(path, toGbk(QStringLiteral("[PEOPLE]\r\n01=汉\r\n02=蒙古\r\n03=回\r\n")));
}
