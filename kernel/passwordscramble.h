#pragma once

// The reversible byte scramble that older databases and files hold login
// passwords in. New passwords are stored as hashes (passwordhash.h); this is
// kept to read and compare the old values.
//
// Byte i of the scrambled form is (byte i + n + 2i + 2) mod 256, n being the
// length in bytes, over the password's GBK bytes.

#include <QByteArray>
#include <QString>

QByteArray ScramblePassword(const QByteArray &plain);
QByteArray UnscramblePassword(const QByteArray &scrambled);

// The scrambled bytes are in general not valid GBK, so their text form maps
// every byte to the character of the same code (Latin-1): a lossless, one
// character per byte form that a text column holds and that converts back
// exactly. (A scrambled byte 0 becomes U+0000, which a PostgreSQL text
// column refuses; such values only exist as bytes, use the QByteArray forms.)
QString ScramblePassword(const QString &plain);
QString UnscramblePassword(const QString &scrambled);
