#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>
#include <stdexcept>

// An exact decimal number for money, hours and days: an integer count of
// units of 10^-scale. Sums, differences and products are exact; a quotient
// or a rounding names the scale it keeps. A result beyond 38 digits throws
// DecimalOverflow rather than losing digits.
//
// The scale a value carries is part of its text ("12.50" stays "12.50"), as
// NUMERIC(p, s) columns keep theirs; comparisons ignore it ("12.5" equals
// "12.50").
class DecimalOverflow : public std::overflow_error {
public:
    DecimalOverflow() : std::overflow_error("decimal overflow") {}
};

class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(int value) : m_units(value) {}
    constexpr Decimal(qint64 value) : m_units(value) {}
    // units * 10^-scale: Decimal::fromUnits(1250, 2) is 12.50.
    static Decimal fromUnits(qint64 units, int scale);

    // "-1234.50", "+.5", "7", "1.5e3"; blanks around are ignored. Nothing
    // when the text is not a number or has more than MaxScale decimals
    // after its exponent is applied.
    static std::optional<Decimal> parse(QStringView text);
    // A value as the database or a widget hands it over: text, integer or
    // Decimal exactly; a double through its shortest round-trip text. Nothing
    // for null, empty or non-numeric values.
    static std::optional<Decimal> fromVariant(const QVariant &value);
    // fromVariant, or zero.
    static Decimal fromVariantOrZero(const QVariant &value);

    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units < 0 ? -1 : m_units > 0 ? 1 : 0; }

    // The text with the value's own scale: "-0.50", "12", "1234567890123456.78".
    QString toString() const;
    // Rounded to the scale first (half away from zero).
    QString toString(int scale) const;
    // The value as a bound parameter: its text, which both databases take
    // for NUMERIC without passing through binary floating point.
    QVariant toSqlValue() const { return toString(); }
    // Only for places that need a binary number (a spreadsheet cell, a chart).
    double toDouble() const;

    // Half away from zero, the way amounts are rounded for pay sheets.
    Decimal rounded(int scale) const;
    // Whether the value, rounded to the scale, fits a NUMERIC(precision,
    // scale) column: at most precision - scale digits before the point.
    // PostgreSQL refuses a larger one and SQLite would store it, so every
    // amount is checked before it is written.
    bool fitsColumn(int precision, int scale) const;
    // Cut after the scale's last digit (towards zero).
    Decimal truncated(int scale) const;
    // The same value written with at least this scale (adds zeros only).
    Decimal withScale(int scale) const;
    // The same value without trailing zeros in its fraction ("12.50" -> "12.5").
    Decimal normalized() const;
    // The quotient rounded half away from zero to the scale; throws
    // std::domain_error on division by zero.
    Decimal dividedBy(const Decimal &divisor, int scale) const;

    Decimal operator-() const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }

    bool operator==(const Decimal &o) const { return compare(*this, o) == 0; }
    std::strong_ordering operator<=>(const Decimal &o) const { return compare(*this, o) <=> 0; }

    static int compare(const Decimal &a, const Decimal &b);

private:
    using Wide = __int128;
    static Decimal make(Wide units, int scale);

    Wide m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)

// Compares two decimal texts by value without building Decimals, for the
// SQLite collation of decimal columns. Texts that are not numbers sort
// after all numbers, among themselves by their bytes.
int CompareDecimalTexts(const char *a, int aLength, const char *b, int bLength);
