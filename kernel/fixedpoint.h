#pragma once

// Exact decimals held as integers scaled by a power of ten: 7.50 with two
// places is 750. Texts are read digit by digit, never through binary
// floating point.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

class QVariant;

// What a text may carry beyond the places kept.
enum class ExtraDigits {
    Refuse,  // nothing: "1.50" with one place is unreadable
    Zeros,   // zeros only: "1.50" is 15 tenths, "1.55" is unreadable
    Round,   // rounded half away from zero: "1.55" is 16 tenths, "-1.55" -16
};

// "[-]digits[.[digits]]" with blanks around, as the value times 10^places.
// nullopt for any other text (no "+", no exponent, ASCII digits only), for
// more than wholeDigits digits before the point, or for digits after the
// places that `extra` does not allow. wholeDigits + places is at most 18.
std::optional<qint64> ParseFixed(const QString &text, int places, int wholeDigits, ExtraDigits extra);
// The same over UTF-8 bytes as a database hands them out.
std::optional<qint64> ParseFixed(QByteArrayView utf8, int places, int wholeDigits, ExtraDigits extra);

// The scaled value with exactly `places` decimals: (750, 2) is "7.50",
// (-5, 1) "-0.5", (12, 0) "12".
QString FixedText(qint64 value, int places);

// The decimal text of a number as the database gives it back: a text as it
// is (PostgreSQL's NUMERIC read exactly; the reader judges it), an integer
// in full, and a binary REAL (SQLite keeps NUMERIC so) as the shortest text
// that reads back as the same binary value, which is the decimal that was
// stored. nullopt for NULL, infinity, NaN and values of other types.
std::optional<QString> DecimalTextOf(const QVariant &value);
