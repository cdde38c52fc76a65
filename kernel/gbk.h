#pragma once

// Text exchanged with files and fixed-width fields is GBK (code page 936).
// These helpers are the only place that names the codec.

#include <QByteArray>
#include <QString>

// GBK bytes of a text. Characters that GBK cannot hold become '?'.
QByteArray toGbk(const QString &text);

// The first character of the text that GBK cannot hold (a surrogate pair
// for one outside the basic plane), or "" when GBK holds them all.
QString firstCharacterNotInGbk(const QString &text);

// Text of GBK bytes. Invalid sequences become U+FFFD.
QString fromGbk(const QByteArray &bytes);

// Length of the text in GBK bytes (a Chinese character counts 2).
qsizetype gbkLength(const QString &text);

// The bytes in reverse order.
QByteArray reverseBytes(QByteArray bytes);

// The text's GBK bytes in reverse order, decoded back. Exact only for
// single-byte (ASCII) text: reversed double-byte characters are not valid GBK
// in general, so anything that must round-trip (the reversed values of
// KServer.ini) keeps the reversed form as bytes:
//   ini.writeBytes(s, k, reverseBytes(toGbk(text)));
//   fromGbk(reverseBytes(ini.readBytes(s, k, "0")));
QString reverseGbkBytes(const QString &text);
