#pragma once

// Pinyin initials of Chinese characters, from a table compiled into the
// program: every ideograph of GBK (GB2312's two levels included) and the rest
// of the CJK Unified Ideographs block. The database's fun_getPY and At_Getpy
// give the same letters, and the person finders can match initials without a
// round trip to the database.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace Pinyin {

// The upper-case initial of a Chinese character, or 0 for any other code
// point (and for the few ideographs without a known reading).
char initialOf(char32_t codePoint);

// The text with each Chinese character replaced by its initial; every other
// character (Latin letters, digits, symbols, unknown ideographs) is kept as
// it is.
QString initials(const QString &text);

// The initial of a GB2312 level-1 character given as its two GBK bytes, by
// the code ranges of GB2312's pinyin order; 0 for any other code.
char level1InitialOfGbk(unsigned char high, unsigned char low);

// The table as the database builds its own copy from it.
struct Table {
    char32_t blockFirst;
    QByteArray blockLetters;  // one letter per code point from blockFirst; '?' none
    QList<QPair<char32_t, char>> extras;
};
Table table();

}  // namespace Pinyin
