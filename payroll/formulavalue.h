#pragma once

// The values a pay formula computes with, and the exact arithmetic,
// conversions and comparisons on them. Numbers never pass through binary
// floating point: a DECIMAL is a signed 128-bit count of 10^-scale units,
// products and quotients go through 256 bits so that only a result out of
// range fails. Numeric paths allocate nothing.

#include "payroll/formulaast.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <exception>
#include <optional>

class Decimal;

namespace Payroll {

// A run error of a formula; reason() is the text the run's message shows
// after the person and the item.
class FormulaRunError : public std::exception {
public:
    explicit FormulaRunError(QString reason);
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.constData(); }

    static FormulaRunError divideByZero();                     // "除数为零"
    static FormulaRunError outOfRange();                       // "数值超出范围"
    static FormulaRunError notNumber(const QString &text);     // "不能把“{text}”转换为数值"
    static FormulaRunError notDate(const QString &text);       // "不能把“{text}”转换为日期"
    static FormulaRunError argumentOutOfRange(const QString &function, int k);

private:
    QString m_reason;
    QByteArray m_what;
};

// Three-valued truth of conditions.
enum class Truth : std::uint8_t { False, True, Unknown };

inline Truth operator!(Truth t)
{
    return t == Truth::Unknown ? Truth::Unknown : t == Truth::True ? Truth::False : Truth::True;
}

class Value {
public:
    using Int128 = __int128;
    static constexpr int MaxScale = 20;
    static constexpr qsizetype MaxTextLength = 8000;  // characters of a text value; more is a run error

    Value() = default;  // NULL

    static Value integer(qint64 v);
    // units * 10^-scale; throws "数值超出范围" when |v| >= 10^18.
    static Value decimal(Int128 units, int scale);
    static Value text(QString s);
    static Value dateTime(qint64 julianDay, int seconds = 0);
    static Value dateTime(const QDate &date, int seconds = 0) { return dateTime(date.toJulianDay(), seconds); }
    static Value boolean(Truth t);

    ValueType type() const { return m_type; }
    bool isNull() const { return m_type == ValueType::Null; }
    bool isNumber() const { return m_type == ValueType::Int || m_type == ValueType::Decimal; }
    bool isText() const { return m_type == ValueType::Text; }
    bool isDateTime() const { return m_type == ValueType::DateTime; }

    // INT: the value; DECIMAL: its units; DATETIME: seconds from the epoch of
    // Julian days.
    Int128 units() const { return (Int128(m_hi) << 64) | Int128(m_lo); }
    int scale() const { return m_scale; }
    qint64 toInt() const { return qint64(m_lo); }
    const QString &textValue() const { return m_text; }
    qint64 julianDay() const;
    int secondsOfDay() const;
    QDate date() const { return QDate::fromJulianDay(julianDay()); }
    Truth truth() const { return Truth(m_lo); }

    // A number as the database keeps it: "-12.50", "7"; blanks around are
    // ignored. Nothing for any other text.
    static std::optional<Value> tryParseNumber(QStringView s);
    static Value fromDecimal(const Decimal &d);
    // A number (INT or DECIMAL) as a kernel Decimal; the scale above 18 is
    // rounded off.
    Decimal toDecimal() const;

    // The text of a value as formulas see it: a number with exactly its
    // scale's decimals and never "-0"; a date 'YYYY-MM-DD' with
    // ' hh:mm:ss' when the time is not midnight; NULL gives an empty text.
    QString toText() const;

    // The same value and type; numbers compare by value, texts exactly.
    bool sameAs(const Value &o) const;

private:
    void setUnits(Int128 v)
    {
        m_lo = quint64(v);
        m_hi = qint64(v >> 64);
    }

    ValueType m_type = ValueType::Null;
    std::int8_t m_scale = 0;
    quint64 m_lo = 0;
    qint64 m_hi = 0;
    QString m_text;
};

// --- conversions ---

// TEXT becomes a number (trimmed, optional sign, digits with at most one
// point; blank text is 0); numbers stay; NULL stays NULL.
Value toNumber(const Value &v);
// A number as DECIMAL (an INT at scale 0).
Value toDecimalValue(const Value &v);
// TEXT becomes a date ('YYYY-MM-DD', 'YYYY/MM/DD', 'YYYY.MM.DD',
// 'YYYYMMDD', optionally ' hh:mm[:ss]'); a number counts days from
// 1900-01-01; NULL stays NULL.
Value toDateTime(const Value &v);
// Any value as TEXT (NULL stays NULL).
Value toTextValue(const Value &v);
// The date text of CONVERT(varchar, d, style).
QString dateText(const Value &d, int style = -1);

// --- arithmetic; a NULL operand gives NULL ---

Value add(const Value &a, const Value &b);       // numbers, concatenation, date + days
Value subtract(const Value &a, const Value &b);  // numbers, date - days
Value multiply(const Value &a, const Value &b);
Value divide(const Value &a, const Value &b);
Value remainder(const Value &a, const Value &b);
Value negate(const Value &a);

// Half away from zero at len decimals (len may be negative), or cut when
// truncate; the scale becomes min(scale, len), 0 for len < 0.
Value roundNumber(const Value &n, int len, bool truncate = false);
// The value brought to exactly this scale (rounded half away from zero).
Value rescaled(const Value &n, int scale);

// --- comparisons ---

// Order of two values with the conversions of comparisons; nothing when
// either is NULL.
std::optional<int> compareValues(const Value &a, const Value &b);
// Text order: trailing blanks ignored, ASCII letters without case,
// full-width ASCII as half-width.
int compareTexts(QStringView a, QStringView b);
// The character as texts are compared.
char32_t foldChar(char32_t c);
// LIKE with %, _, [abc], [a-c], [^...], characters folded.
bool likeMatch(QStringView text, QStringView pattern);
// 1-based place of the first match of the pattern as PATINDEX reads it,
// 0 when none.
int patternIndex(QStringView pattern, QStringView text);
// 0-based place of needle in hay at or after from, folded; -1 when absent.
qsizetype findFolded(QStringView hay, QStringView needle, qsizetype from = 0);

}  // namespace Payroll
