/*
 * Holds the values of pay formulas and does their arithmetic, conversions, comparisons and pattern
 * matching. A decimal is a 128-bit count of units at a scale, with at most 18 digits before the
 * point; a date is a count of seconds. Arithmetic answers NULL for a NULL operand, converts the
 * others with toNumber or toDateTime, then works on units and scales. Where 128 bits might not do,
 * it uses 256-bit magnitudes with the sign kept apart, and decimalOf checks the range on the way
 * back. Failures are thrown as FormulaRunError.
 */
#include "payroll/formulavalue.h"

#include "kernel/decimal.h"

#include <array>
#include <cstdio>

namespace Payroll {

namespace {

using I128 = __int128;
using U128 = unsigned __int128;
using u64 = quint64;

// Entries run from 10^0 to 10^38, the largest power of ten that fits 128 bits. Range checks index
// it with 18 + scale, so a scale may not exceed 20.
constexpr std::array<U128, 39> makePowers()
{
    std::array<U128, 39> p{};
    p[0] = 1;
    for (int i = 1; i < 39; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<U128, 39> kPow10 = makePowers();

// Negates in unsigned arithmetic because the lowest I128 has no positive counterpart; it gives
// 2^127 here.
U128 magnitude(I128 v)
{
    return v < 0 ? U128(0) - U128(v) : U128(v);
}

// 256-bit unsigned, little-endian words: the intermediate of products and
// quotients.
struct U256 {
    u64 w[4] = {0, 0, 0, 0};

    static U256 from(U128 v)
    {
        U256 r;
        r.w[0] = u64(v);
        r.w[1] = u64(v >> 64);
        return r;
    }
    bool fits128() const { return w[2] == 0 && w[3] == 0; }
    U128 low128() const { return (U128(w[1]) << 64) | w[0]; }
    bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool bit(int i) const { return (w[i / 64] >> (i % 64)) & 1; }
    void setBit(int i) { w[i / 64] |= u64(1) << (i % 64); }
    // Goes from the top word down so each word still sees its lower neighbour unshifted. The top
    // bit falls out, so divmod and divRound save it beforehand.
    void shl1()
    {
        for (int i = 3; i > 0; --i)
            w[i] = (w[i] << 1) | (w[i - 1] >> 63);
        w[0] <<= 1;
    }
};

int cmp(const U256 &a, const U256 &b)
{
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// Expects a >= b, otherwise the result wraps modulo 2^256. divmod relies on that wrap when its
// remainder has lost a top bit.
U256 sub(const U256 &a, const U256 &b)
{
    U256 r;
    u64 borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 d = U128(a.w[i]) - b.w[i] - borrow;
        r.w[i] = u64(d);
        // A negative difference wraps in 128 bits and leaves its upper half non-zero, which
        // signals the borrow.
        borrow = (d >> 64) ? 1 : 0;
    }
    return r;
}

// A carry out of the top word is dropped, so the sum must fit 256 bits.
U256 addU(const U256 &a, const U256 &b)
{
    U256 r;
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 s = U128(a.w[i]) + b.w[i] + carry;
        r.w[i] = u64(s);
        carry = u64(s >> 64);
    }
    return r;
}

// Schoolbook product of 64-bit halves. mid gathers the three parts that land in the second word,
// and its overflow moves into high; the product of two 128-bit numbers cannot exceed 256 bits.
U256 mulFull(U128 a, U128 b)
{
    const u64 a0 = u64(a), a1 = u64(a >> 64), b0 = u64(b), b1 = u64(b >> 64);
    const U128 p00 = U128(a0) * b0, p01 = U128(a0) * b1, p10 = U128(a1) * b0, p11 = U128(a1) * b1;
    const U128 mid = (p00 >> 64) + u64(p01) + u64(p10);
    const U128 high = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    U256 r;
    r.w[0] = u64(p00);
    r.w[1] = u64(mid);
    r.w[2] = u64(high);
    r.w[3] = u64(high >> 64);
    return r;
}

// Multiplies in place by a small factor; the caller keeps the product
// within 256 bits.
void mulSmall(U256 &a, u64 m)
{
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 p = U128(a.w[i]) * m + carry;
        a.w[i] = u64(p);
        carry = u64(p >> 64);
    }
}

// Divides in place and returns the remainder. rem stays below d, so each quotient digit fits one
// 64-bit word.
u64 divSmall(U256 &a, u64 d)
{
    U128 rem = 0;
    for (int i = 3; i >= 0; --i) {
        const U128 cur = (rem << 64) | a.w[i];
        a.w[i] = u64(cur / d);
        rem = cur % d;
    }
    return u64(rem);
}

// Steps by at most 19 because 10^19 is the largest power of ten that fits 64 bits: an exponent of
// 25 is done as 19 and then 6. An exponent of 0 or less changes nothing.
void mulPow10(U256 &a, int e)
{
    while (e > 0) {
        const int step = e > 19 ? 19 : e;
        mulSmall(a, u64(kPow10[step]));
        e -= step;
    }
}

// Long division one bit at a time, with a short way when both numbers fit 128 bits. d must not be
// zero; divideNumbers and remainderNumbers test for that first.
void divmod(const U256 &n, const U256 &d, U256 &q, U256 &r)
{
    if (n.fits128() && d.fits128()) {
        q = U256::from(n.low128() / d.low128());
        r = U256::from(n.low128() % d.low128());
        return;
    }
    q = U256();
    r = U256();
    for (int i = 255; i >= 0; --i) {
        // If the shift pushes out a bit, the true remainder is at least 2^256 and so larger than
        // d; the subtraction is then due whatever cmp says.
        const bool carry = r.w[3] >> 63;
        r.shl1();
        if (n.bit(i))
            r.w[0] |= 1;
        if (carry || cmp(r, d) >= 0) {
            r = sub(r, d);
            q.setBit(i);
        }
    }
}

// The quotient by d rounded half away from zero (magnitudes).
U256 divRound(const U256 &n, const U256 &d)
{
    U256 q, r;
    divmod(n, d, q, r);
    // Compares twice the remainder with d to find a half: 7 / 2 leaves 1, and 2 >= 2 raises 3 to
    // 4.
    U256 twice = r;
    const bool carry = twice.w[3] >> 63;
    twice.shl1();
    if (carry || cmp(twice, d) >= 0)
        q = addU(q, U256::from(1));
    return q;
}

// Drops k decimal digits: rounded half away from zero, or cut.
U256 dropDigits(U256 a, int k, bool truncate)
{
    if (k <= 0)
        return a;
    // A 256-bit number has at most 78 digits and stays below 1.2 * 10^77, so dropping 78 or more
    // leaves zero, even rounded.
    if (k > 77)
        return U256();
    // The first k - 1 digits go unseen, as the last one dropped alone decides the rounding. 12350
    // with k = 2 becomes 1235, then 123 with digit 5, so 124.
    int rest = k - 1;
    while (rest > 0) {
        const int step = rest > 19 ? 19 : rest;
        divSmall(a, u64(kPow10[step]));
        rest -= step;
    }
    const u64 digit = divSmall(a, 10);
    if (!truncate && digit >= 5)
        a = addU(a, U256::from(1));
    return a;
}

// A signed number at some scale, in 256 bits.
struct Big {
    bool negative = false;
    U256 mag;
};

// raise is the number of decimals to add so that two numbers come to the same scale.
Big bigOf(I128 units, int raise)
{
    Big b;
    b.negative = units < 0;
    b.mag = U256::from(magnitude(units));
    mulPow10(b.mag, raise);
    return b;
}

// The DECIMAL of a 256-bit result at scale s, checked against the range.
Value decimalOf(bool negative, const U256 &mag, int scale)
{
    // The bound is at most 10^38, which is below 2^127, so the cast to a signed number that
    // follows cannot overflow.
    if (!mag.fits128() || mag.low128() >= kPow10[18 + scale])
        throw FormulaRunError::outOfRange();
    const I128 m = I128(mag.low128());
    return Value::decimal(negative ? -m : m, scale);
}

// The number is m / 10^s. isInt is kept apart from s == 0 because two INTs follow integer rules,
// such as a truncating quotient, while a decimal of scale 0 does not.
struct Num {
    I128 m;
    int s;
    bool isInt;
};

Num numOf(const Value &v)
{
    return {v.units(), v.scale(), v.type() == ValueType::Int};
}

// U+3000 is the full-width blank of Chinese text.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000);
}

QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

constexpr qint64 kSecondsPerDay = 86400;
const qint64 kFirstDay = QDate(1, 1, 1).toJulianDay();
const qint64 kLastDay = QDate(9999, 12, 31).toJulianDay();
// Day zero when a number becomes a date or a date a number: 1900-01-02 corresponds to 1.
const qint64 kDay1900 = QDate(1900, 1, 1).toJulianDay();

// Rounds the day downwards, so the seconds left over fall within 0 to 86399 for a negative total
// as well.
Value checkedDate(I128 seconds)
{
    const I128 day = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    if (day < kFirstDay || day > kLastDay)
        throw FormulaRunError::outOfRange();
    return Value::dateTime(qint64(day), int(seconds - day * kSecondsPerDay));
}

// A date plus a number of days; a fraction adds time, to the second.
Value addDays(const Value &date, const Value &days)
{
    const Value n = toNumber(days);
    I128 seconds;
    if (n.type() == ValueType::Int) {
        seconds = I128(n.toInt()) * kSecondsPerDay;
    } else {
        // Multiplies the units before dropping the scale, so nothing is lost early: 0.5 is 5 units
        // at scale 1, 5 * 86400 = 432000, and dropping one digit gives 43200 seconds, or 12 hours.
        const Big b = bigOf(n.units(), 0);
        U256 mag = b.mag;
        mulSmall(mag, kSecondsPerDay);
        mag = dropDigits(mag, n.scale(), false);
        // The limit of 2^100 leaves room to add the date's own seconds within 128 bits.
        if (!mag.fits128() || mag.low128() > U128(1) << 100)
            throw FormulaRunError::outOfRange();
        seconds = b.negative ? -I128(mag.low128()) : I128(mag.low128());
    }
    return checkedDate(date.units() + seconds);
}

// Days between two dates as a number: INT when both are whole days apart.
Value daysBetween(const Value &a, const Value &b)
{
    // Twelve hours apart is 43200 seconds. That goes to divide() as a decimal, giving 0.5 where
    // two INTs would give 0.
    const I128 diff = a.units() - b.units();
    if (diff % kSecondsPerDay == 0)
        return Value::integer(qint64(diff / kSecondsPerDay));
    return divide(Value::decimal(diff, 0), Value::integer(kSecondsPerDay));
}

// Accepts ASCII digits alone; full-width and other Unicode digits give -1.
int digitValue(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

}  // namespace

// --- errors ---

FormulaRunError::FormulaRunError(QString reason) : m_reason(std::move(reason)), m_what(m_reason.toUtf8()) {}

FormulaRunError FormulaRunError::divideByZero()
{
    return FormulaRunError(QStringLiteral("除数为零"));
}

FormulaRunError FormulaRunError::outOfRange()
{
    return FormulaRunError(QStringLiteral("数值超出范围"));
}

FormulaRunError FormulaRunError::notNumber(const QString &text)
{
    return FormulaRunError(QStringLiteral("不能把“%1”转换为数值").arg(text));
}

FormulaRunError FormulaRunError::notDate(const QString &text)
{
    return FormulaRunError(QStringLiteral("不能把“%1”转换为日期").arg(text));
}

FormulaRunError FormulaRunError::argumentOutOfRange(const QString &function, int k)
{
    return FormulaRunError(QStringLiteral("函数%1的第%2个参数超出范围").arg(function).arg(k));
}

// --- Value ---

Value Value::integer(qint64 v)
{
    Value r;
    r.m_type = ValueType::Int;
    r.setUnits(v);
    return r;
}

// scale must lie within 0 to 20, as it picks the bound from the table. At scale 2 the largest
// value is 999999999999999999.99.
Value Value::decimal(Int128 units, int scale)
{
    if (magnitude(units) >= kPow10[18 + scale])
        throw FormulaRunError::outOfRange();
    Value r;
    r.m_type = ValueType::Decimal;
    r.m_scale = std::int8_t(scale);
    r.setUnits(units);
    return r;
}

Value Value::text(QString s)
{
    // a formula cannot grow a text without bound (REPLACE, STUFF, + in a loop of items)
    if (s.size() > MaxTextLength)
        throw FormulaRunError(QStringLiteral("文本超过%1个字符").arg(MaxTextLength));
    Value r;
    r.m_type = ValueType::Text;
    r.m_text = std::move(s);
    return r;
}

// Day and time go into one count of seconds, so dates compare and subtract as plain integers.
// seconds should be within 0 to 86399, or julianDay() would give another day.
Value Value::dateTime(qint64 julianDay, int seconds)
{
    Value r;
    r.m_type = ValueType::DateTime;
    r.setUnits(I128(julianDay) * kSecondsPerDay + seconds);
    return r;
}

Value Value::boolean(Truth t)
{
    Value r;
    r.m_type = ValueType::Bool;
    r.m_lo = u64(t);
    return r;
}

// Plain division is enough here because days from year 1 on have positive numbers.
qint64 Value::julianDay() const
{
    return qint64(units() / kSecondsPerDay);
}

int Value::secondsOfDay() const
{
    return int(units() % kSecondsPerDay);
}

// Has three outcomes: a value, nothing for a text that is not a number, and a throw for a number
// out of range. Without a point the result is an INT, with one a decimal whose scale is the count
// of decimals written: "1.50" is 150 units at scale 2. Exponents and thousands separators are not
// accepted.
std::optional<Value> Value::tryParseNumber(QStringView s)
{
    s = trimmedBlanks(s);
    // A blank text counts as zero, not as a failure.
    if (s.isEmpty())
        return Value::integer(0);
    qsizetype i = 0;
    bool negative = false;
    if (s[0] == u'-' || s[0] == u'+') {
        negative = s[0] == u'-';
        ++i;
    }
    U256 mag;
    int digits = 0, significant = 0, scale = 0, dropped = 0;
    bool point = false, roundUp = false;
    for (; i < s.size(); ++i) {
        if (s[i] == u'.' && !point) {
            point = true;
            continue;
        }
        const int d = digitValue(s[i]);
        if (d < 0)
            return std::nullopt;
        ++digits;
        // The 21st decimal alone decides the rounding; later ones are still checked for being
        // digits.
        if (point && scale == MaxScale) {
            // digits past the 20th decimal only round
            if (dropped++ == 0)
                roundUp = d >= 5;
            continue;
        }
        // Leading zeros are not counted, so a long row of them does not make a number too large.
        if (significant > 0 || d != 0)
            ++significant;
        // Past 60 digits mag stops growing, which keeps it within 256 bits. The scan goes on, so a
        // bad character later still gives nothing, not a range error.
        if (significant <= 60) {
            mulSmall(mag, 10);
            mag = addU(mag, U256::from(U128(d)));
        }
        if (point)
            ++scale;
    }
    // Refuses a sign or a point standing alone, while ".5" and "5." pass.
    if (digits == 0)
        return std::nullopt;
    if (significant > 60)
        throw FormulaRunError::outOfRange();
    if (roundUp)
        mag = addU(mag, U256::from(1));
    if (!point) {
        // The negative side reaches one further: "-9223372036854775808" is an INT, while the same
        // digits without the sign are out of range.
        if (!mag.fits128() || mag.low128() > (negative ? U128(1) << 63 : (U128(1) << 63) - 1))
            throw FormulaRunError::outOfRange();
        return Value::integer(negative ? qint64(-I128(mag.low128())) : qint64(mag.low128()));
    }
    return decimalOf(negative, mag, scale);
}

// Goes by way of the text, so the scale follows the decimals written, and a text without a point
// comes back as an INT.
Value Value::fromDecimal(const Decimal &d)
{
    return *tryParseNumber(d.toString());
}

Decimal Value::toDecimal() const
{
    if (m_type == ValueType::Int)
        return Decimal(toInt());
    if (m_type != ValueType::Decimal)
        return Decimal();
    // Decimals beyond what Decimal can hold are rounded half away from zero first.
    const Value v = m_scale > Decimal::MaxScale ? rescaled(*this, Decimal::MaxScale) : *this;
    const I128 m = v.units();
    // fromUnits is given 64 bits of units; larger numbers are handed over as text.
    if (m >= I128(INT64_MIN) && m <= I128(INT64_MAX))
        return Decimal::fromUnits(qint64(m), v.scale());
    return *Decimal::parse(v.toText());
}

QString Value::toText() const
{
    switch (m_type) {
    case ValueType::Int:
        return QString::number(toInt());
    case ValueType::Decimal: {
        U128 a = magnitude(units());
        char buf[64];
        int i = sizeof buf;
        int n = 0;
        // Fills the buffer from its end, lowest digit first, and goes on until scale + 1 digits
        // are out. 5 units at scale 2 write '5', '0', '.', '0', which reads "0.05".
        while (a > 0 || n <= m_scale) {
            if (n == m_scale && n > 0)
                buf[--i] = '.';
            buf[--i] = char('0' + int(a % 10));
            a /= 10;
            ++n;
        }
        if (units() < 0)
            buf[--i] = '-';
        return QString::fromLatin1(buf + i, int(sizeof buf) - i);
    }
    case ValueType::Text:
        return m_text;
    case ValueType::DateTime:
        return dateText(*this);
    case ValueType::Bool:
        return truth() == Truth::True ? QStringLiteral("1") : truth() == Truth::False ? QStringLiteral("0") : QString();
    default:
        return QString();
    }
}

// Stricter than compareValues: 1.0 and 1.00 differ, as do INT 1 and decimal 1, and texts must
// match in case. Two NULLs are the same here, while compareValues gives no answer for them.
bool Value::sameAs(const Value &o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case ValueType::Null:
        return true;
    case ValueType::Text:
        return m_text == o.m_text;
    case ValueType::Decimal:
        return m_scale == o.m_scale && units() == o.units();
    default:
        return units() == o.units();
    }
}

// --- conversions ---

Value toNumber(const Value &v)
{
    switch (v.type()) {
    case ValueType::Int:
    case ValueType::Decimal:
    case ValueType::Null:
        return v;
    case ValueType::Text: {
        // Digits beyond the range throw inside tryParseNumber, so they are reported as out of
        // range and not as "not a number".
        if (std::optional<Value> n = Value::tryParseNumber(v.textValue()))
            return *n;
        throw FormulaRunError::notNumber(v.textValue());
    }
    case ValueType::DateTime:
        return daysBetween(v, Value::dateTime(kDay1900));
    case ValueType::Bool:
        return Value::integer(v.truth() == Truth::True ? 1 : 0);
    default:
        return Value();
    }
}

Value toDecimalValue(const Value &v)
{
    const Value n = toNumber(v);
    // A decimal has 18 digits before its point, so an INT of 10^18 or more throws here.
    if (n.type() == ValueType::Int)
        return Value::decimal(n.toInt(), 0);
    return n;
}

namespace {

// 'YYYY-MM-DD', 'YYYY/MM/DD', 'YYYY.MM.DD', 'YYYYMMDD' and ' hh:mm[:ss]'
std::optional<Value> parseDateText(QStringView s)
{
    s = trimmedBlanks(s);
    qsizetype i = 0;
    // Reads up to maxDigits digits from the shared position i, leaves i behind them and tells
    // whether there were at least minDigits.
    auto number = [&](int minDigits, int maxDigits, int &out) {
        int n = 0, v = 0;
        while (i < s.size() && n < maxDigits && digitValue(s[i]) >= 0) {
            v = v * 10 + digitValue(s[i++]);
            ++n;
        }
        out = v;
        return n >= minDigits;
    };
    int y = 0, mo = 0, d = 0;
    qsizetype digits = 0;
    // The count of leading digits picks the form: 8 for the compact one, 4 for a year followed by
    // a separator. Other counts are refused.
    while (digits < s.size() && digitValue(s[digits]) >= 0)
        ++digits;
    if (digits == 8) {
        number(4, 4, y);
        number(2, 2, mo);
        number(2, 2, d);
    } else {
        if (digits != 4 || !number(4, 4, y) || i >= s.size())
            return std::nullopt;
        const QChar sep = s[i];
        if (sep != u'-' && sep != u'/' && sep != u'.')
            return std::nullopt;
        ++i;
        // Both separators must be the same, so "2005-03/15" is refused; month and day may have one
        // digit.
        if (!number(1, 2, mo) || i >= s.size() || s[i] != sep)
            return std::nullopt;
        ++i;
        if (!number(1, 2, d))
            return std::nullopt;
    }
    // QDate turns down days that do not exist, such as 30 February.
    const QDate date(y, mo, d);
    if (!date.isValid() || y < 1)
        return std::nullopt;
    int h = 0, mi = 0, sec = 0;
    // A time must be set off by blanks, so "2005-03-15T08:05" is refused. The hour may have one
    // digit, minutes and seconds need two, and nothing may follow.
    if (i < s.size()) {
        if (!isBlank(s[i]))
            return std::nullopt;
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (!number(1, 2, h) || i >= s.size() || s[i] != u':')
            return std::nullopt;
        ++i;
        if (!number(2, 2, mi))
            return std::nullopt;
        if (i < s.size() && s[i] == u':') {
            ++i;
            if (!number(2, 2, sec))
                return std::nullopt;
        }
        if (i != s.size() || h > 23 || mi > 59 || sec > 59)
            return std::nullopt;
    }
    return Value::dateTime(date, h * 3600 + mi * 60 + sec);
}

}  // namespace

Value toDateTime(const Value &v)
{
    switch (v.type()) {
    case ValueType::DateTime:
    case ValueType::Null:
        return v;
    case ValueType::Text: {
        if (std::optional<Value> d = parseDateText(v.textValue()))
            return *d;
        throw FormulaRunError::notDate(v.textValue());
    }
    case ValueType::Int:
    case ValueType::Decimal:
        // A number counts days from 1900-01-01: 1.5 becomes 1900-01-02 12:00:00.
        return addDays(Value::dateTime(kDay1900), v);
    default:
        return Value();
    }
}

Value toTextValue(const Value &v)
{
    if (v.isNull() || v.isText())
        return v;
    return Value::text(v.toText());
}

QString dateText(const Value &d, int style)
{
    const QDate date = d.date();
    char buf[32];
    const char *pattern = "%04d-%02d-%02d";
    // 112 gives "20050315", which also reads as a number. Styles without a case, such as 23 and
    // -1, keep the dashed pattern.
    switch (style) {
    case 112: pattern = "%04d%02d%02d"; break;
    case 111: pattern = "%04d/%02d/%02d"; break;
    case 102: pattern = "%04d.%02d.%02d"; break;
    default: break;
    }
    int n = std::snprintf(buf, sizeof buf, pattern, date.year(), date.month(), date.day());
    const int secs = d.secondsOfDay();
    // only the plain conversion shows the time; every style gives the date alone
    const bool withTime = secs != 0 && style == -1;
    if (withTime)
        n += std::snprintf(buf + n, sizeof buf - n, " %02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
    return QString::fromLatin1(buf, n);
}

// --- arithmetic ---

namespace {

Value addNumbers(const Num &a, const Num &b, bool minus)
{
    // Two INTs stay an INT, and an overflow is an error instead of a move to decimal.
    if (a.isInt && b.isInt) {
        qint64 r;
        const bool overflow = minus ? __builtin_sub_overflow(qint64(a.m), qint64(b.m), &r)
                                    : __builtin_add_overflow(qint64(a.m), qint64(b.m), &r);
        if (overflow)
            throw FormulaRunError::outOfRange();
        return Value::integer(r);
    }
    // Both sides are brought to the larger scale: 1.5 + 0.25 becomes 150 + 25 = 175 units at scale
    // 2.
    const int s = std::max(a.s, b.s);
    I128 x, y, r;
    if (!__builtin_mul_overflow(a.m, I128(kPow10[s - a.s]), &x) && !__builtin_mul_overflow(b.m, I128(kPow10[s - b.s]), &y)
        && !(minus ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r))) {
        if (magnitude(r) >= kPow10[18 + s])
            throw FormulaRunError::outOfRange();
        return Value::decimal(r, s);
    }
    // an INT beyond 10^18 next to many decimals: in 256 bits
    Big p = bigOf(a.m, s - a.s), q = bigOf(b.m, s - b.s);
    if (minus)
        q.negative = !q.negative;
    // Equal signs add the magnitudes. Otherwise the smaller is taken from the larger, whose sign
    // the result takes, because sub needs its first operand to be the larger.
    if (p.negative == q.negative)
        return decimalOf(p.negative, addU(p.mag, q.mag), s);
    if (cmp(p.mag, q.mag) >= 0)
        return decimalOf(p.negative, sub(p.mag, q.mag), s);
    return decimalOf(q.negative, sub(q.mag, p.mag), s);
}

Value multiplyNumbers(const Num &a, const Num &b)
{
    if (a.isInt && b.isInt) {
        qint64 r;
        if (__builtin_mul_overflow(qint64(a.m), qint64(b.m), &r))
            throw FormulaRunError::outOfRange();
        return Value::integer(r);
    }
    const bool negative = (a.m < 0) != (b.m < 0);
    U256 p = mulFull(magnitude(a.m), magnitude(b.m));
    int s = a.s + b.s;
    // Scales add up in a product, so 12 and 12 decimals make 24, and the last 4 are rounded away.
    // The range is checked after that, once the digits are gone.
    if (s > Value::MaxScale) {
        p = dropDigits(p, s - Value::MaxScale, false);
        s = Value::MaxScale;
    }
    return decimalOf(negative, p, s);
}

Value divideNumbers(const Num &a, const Num &b)
{
    if (b.m == 0)
        throw FormulaRunError::divideByZero();
    if (a.isInt && b.isInt) {
        // The one INT quotient that does not fit: 2^63 is past the largest INT, and the division
        // would be undefined in C++.
        if (qint64(a.m) == INT64_MIN && qint64(b.m) == -1)
            throw FormulaRunError::outOfRange();
        return Value::integer(qint64(a.m) / qint64(b.m));
    }
    const bool negative = (a.m < 0) != (b.m < 0);
    // a.m * 10^(20 - a.s + b.s) / b.m at scale 20
    U256 n = U256::from(magnitude(a.m));
    // a.m is below 10^(18 + a.s), or below 10^19 for an INT, so the raised number stays under
    // 10^59 and fits. For 1.0 / 3 it is 10 * 10^19 = 10^20, giving twenty 3s after the point.
    mulPow10(n, Value::MaxScale - a.s + b.s);
    const U256 q = divRound(n, U256::from(magnitude(b.m)));
    return decimalOf(negative, q, Value::MaxScale);
}

Value remainderNumbers(const Num &a, const Num &b)
{
    if (b.m == 0)
        throw FormulaRunError::divideByZero();
    if (a.isInt && b.isInt) {
        // Answered directly because INT64_MIN % -1 is undefined in C++, though the remainder is 0.
        if (qint64(b.m) == -1)
            return Value::integer(0);
        return Value::integer(qint64(a.m) % qint64(b.m));
    }
    // The remainder takes the dividend's sign: -7.5 by 2 is 75 by 20 at scale 1, which leaves 15,
    // so -1.5.
    const int s = std::max(a.s, b.s);
    const Big p = bigOf(a.m, s - a.s), q = bigOf(b.m, s - b.s);
    U256 quot, rem;
    divmod(p.mag, q.mag, quot, rem);
    return decimalOf(p.negative, rem, s);
}

}  // namespace

// The order of the tests sets the meaning of "+". Two texts, or a date and a text, are joined; a
// date and a number add days; a text and a number are added, so '5' + 3 is 8.
Value add(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return Value();
    if (a.isNumber() && b.isNumber())
        return addNumbers(numOf(a), numOf(b), false);
    if (a.isText() && b.isText())
        return Value::text(a.textValue() + b.textValue());
    if (a.isDateTime() && b.isText())
        return Value::text(dateText(a) + b.textValue());
    if (a.isText() && b.isDateTime())
        return Value::text(a.textValue() + dateText(b));
    if (a.isDateTime())
        return addDays(a, b);
    if (b.isDateTime())
        return addDays(b, a);
    const Value x = toNumber(a), y = toNumber(b);
    return addNumbers(numOf(x), numOf(y), false);
}

Value subtract(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return Value();
    if (a.isNumber() && b.isNumber())
        return addNumbers(numOf(a), numOf(b), true);
    if (a.isDateTime()) {
        // A text next to a date is read as a date here, unlike in add, where it is joined.
        if (b.isText() || b.isDateTime())
            return daysBetween(a, toDateTime(b));
        return addDays(a, negate(toNumber(b)));
    }
    if (b.isDateTime() && a.isText())
        return daysBetween(toDateTime(a), b);
    const Value x = toNumber(a), y = toNumber(b);
    return addNumbers(numOf(x), numOf(y), true);
}

Value multiply(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return Value();
    const Value x = toNumber(a), y = toNumber(b);
    return multiplyNumbers(numOf(x), numOf(y));
}

// NULL is tested before zero, so NULL / 0 is NULL and not an error. Two INTs truncate, 7 / 2 = 3,
// while '7.0' / 2 is a decimal 3.5.
Value divide(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return Value();
    const Value x = toNumber(a), y = toNumber(b);
    return divideNumbers(numOf(x), numOf(y));
}

Value remainder(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return Value();
    const Value x = toNumber(a), y = toNumber(b);
    return remainderNumbers(numOf(x), numOf(y));
}

Value negate(const Value &a)
{
    if (a.isNull())
        return a;
    const Value x = toNumber(a);
    if (x.type() == ValueType::Int) {
        // The lowest INT has no positive counterpart.
        if (x.toInt() == INT64_MIN)
            throw FormulaRunError::outOfRange();
        return Value::integer(-x.toInt());
    }
    return Value::decimal(-x.units(), x.scale());
}

// len is the number of decimals to keep and may be negative. 1234.56 to -2 drops 4 of the digits
// 123456, leaving 12, then multiplies by 100 for 1200. A len at or above the present scale returns
// the number as it is, without adding zeros.
Value roundNumber(const Value &n, int len, bool truncate)
{
    if (n.isNull())
        return n;
    const Value x = toNumber(n);
    const int s = x.type() == ValueType::Int ? 0 : x.scale();
    if (len >= s)
        return x;
    // drop k digits, then write the result at scale max(len, 0)
    const int k = s - len;
    const int target = std::max(len, 0);
    const I128 m = x.units();
    U256 mag = k > 77 ? U256() : dropDigits(U256::from(magnitude(m)), k, truncate);
    // Beyond 40 places the magnitude has already been rounded to zero, so the cap does not change
    // the result.
    if (len < 0)
        mulPow10(mag, std::min(-len, 40));
    if (x.type() == ValueType::Int) {
        // Rounding up can leave the INT range: 9223372036854775807 to -1 would be
        // 9223372036854775810.
        if (!mag.fits128() || mag.low128() > U128(INT64_MAX))
            throw FormulaRunError::outOfRange();
        const qint64 v = qint64(mag.low128());
        return Value::integer(m < 0 ? -v : v);
    }
    return decimalOf(m < 0, mag, target);
}

// Unlike roundNumber this also widens, so the result has exactly the scale asked for when that is
// 0 or more: 1.5 at scale 3 becomes 1500 units. An INT is made a decimal first.
Value rescaled(const Value &n, int scale)
{
    const Value x = toDecimalValue(n);
    if (x.isNull())
        return x;
    if (scale >= x.scale()) {
        U256 mag = U256::from(magnitude(x.units()));
        mulPow10(mag, scale - x.scale());
        return decimalOf(x.units() < 0, mag, scale);
    }
    const Value r = roundNumber(x, scale);
    return r;
}

// --- comparisons ---

char32_t foldChar(char32_t c)
{
    // Width is folded before case, so a full-width 'Ａ' becomes 'A' and then 'a'. Letters outside
    // ASCII keep their case.
    if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0;
    else if (c == 0x3000)
        c = u' ';
    if (c >= u'A' && c <= u'Z')
        c += 32;
    return c;
}

// Trailing blanks, full-width ones included, do not count, so "AB " equals "ab"; leading blanks
// do. When one text begins the other, the shorter comes first.
int compareTexts(QStringView a, QStringView b)
{
    qsizetype na = a.size(), nb = b.size();
    while (na > 0 && foldChar(a[na - 1].unicode()) == u' ')
        --na;
    while (nb > 0 && foldChar(b[nb - 1].unicode()) == u' ')
        --nb;
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t x = foldChar(a[i].unicode()), y = foldChar(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return na < nb ? -1 : na > nb ? 1 : 0;
}

namespace {

int compareNumbers(const Value &a, const Value &b)
{
    const I128 x = a.units(), y = b.units();
    const int sa = a.type() == ValueType::Int ? 0 : a.scale();
    const int sb = b.type() == ValueType::Int ? 0 : b.scale();
    if (sa == sb)
        return x < y ? -1 : x > y ? 1 : 0;
    const int s = std::max(sa, sb);
    I128 px, py;
    if (!__builtin_mul_overflow(x, I128(kPow10[s - sa]), &px) && !__builtin_mul_overflow(y, I128(kPow10[s - sb]), &py))
        return px < py ? -1 : px > py ? 1 : 0;
    // Reached when raising to the common scale overflows 128 bits. Magnitudes are compared there,
    // so the answer is turned round for two negative numbers.
    const Big p = bigOf(x, s - sa), q = bigOf(y, s - sb);
    if (p.negative != q.negative)
        return p.negative ? -1 : 1;
    const int c = cmp(p.mag, q.mag);
    return p.negative ? -c : c;
}

}  // namespace

// A NULL on either side gives no answer. Next to a date the other side is read as a date,
// otherwise a mixed pair is compared as numbers; a text that cannot be converted throws.
std::optional<int> compareValues(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b);
    if (a.isText() && b.isText())
        return compareTexts(a.textValue(), b.textValue());
    if (a.isDateTime() || b.isDateTime()) {
        const Value x = toDateTime(a), y = toDateTime(b);
        return x.units() < y.units() ? -1 : x.units() > y.units() ? 1 : 0;
    }
    return compareNumbers(toNumber(a), toNumber(b));
}

namespace {

// One pattern element at p against c; len gets the element's length.
bool elementMatches(QStringView pat, qsizetype p, char32_t c, qsizetype &len)
{
    // c must already be folded, as likeMatch does; the pattern's characters are folded here. p
    // must lie inside the pattern.
    const char32_t pc = pat[p].unicode();
    if (pc == u'_') {
        len = 1;
        return true;
    }
    if (pc == u'[') {
        qsizetype close = p + 1;
        if (close < pat.size() && pat[close] == u'^')
            ++close;
        if (close < pat.size() && pat[close] == u']')
            ++close;  // a ']' first in the set is a member
        while (close < pat.size() && pat[close] != u']')
            ++close;
        if (close < pat.size()) {
            len = close - p + 1;
            qsizetype i = p + 1;
            bool negated = false;
            if (pat[i] == u'^') {
                negated = true;
                ++i;
            }
            bool in = false;
            while (i < close) {
                const char32_t lo = foldChar(pat[i].unicode());
                // A range needs a character on both sides within the set, so in "[a-]" the '-' is
                // a plain member.
                if (i + 2 < close && pat[i + 1] == u'-') {
                    const char32_t hi = foldChar(pat[i + 2].unicode());
                    in = in || (c >= lo && c <= hi);
                    i += 3;
                } else {
                    in = in || c == lo;
                    ++i;
                }
            }
            return in != negated;
        }
        // an unclosed '[' is itself
    }
    len = 1;
    return foldChar(pc) == c;
}

}  // namespace

// The whole text must match. On a mismatch it returns to the latest '%' and lets it take one more
// character; earlier ones need no retry. In "abcbd" against "a%bd" the '%' first takes nothing,
// fails at 'c', then grows to "bc" and matches.
bool likeMatch(QStringView text, QStringView pat)
{
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == u'%') {
            starP = ++p;
            starT = t;
            continue;
        }
        qsizetype len = 1;
        if (p < pat.size() && elementMatches(pat, p, foldChar(text[t].unicode()), len)) {
            p += len;
            ++t;
            continue;
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    // A '%' left at the end matches nothing at all.
    while (p < pat.size() && pat[p] == u'%')
        ++p;
    return p == pat.size();
}

int patternIndex(QStringView pattern, QStringView text)
{
    qsizetype lead = 0;
    while (lead < pattern.size() && pattern[lead] == u'%')
        ++lead;
    // Without a leading '%' the pattern is tied to the start, so the answer is 1 or 0.
    if (lead == 0)
        return likeMatch(text, pattern) ? 1 : 0;
    const QStringView rest = pattern.mid(lead);
    // Tries the rest of the pattern at each position and returns the first, counted from 1: "%bc%"
    // in "abcd" gives 2.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (likeMatch(text.mid(i), rest))
            return int(i + 1);
    return text.isEmpty() && rest.isEmpty() ? 1 : 0;
}

// Counts from 0 and gives -1 for no match or an empty needle. A negative from starts at 0, and the
// loop condition keeps the needle within hay.
qsizetype findFolded(QStringView hay, QStringView needle, qsizetype from)
{
    if (needle.isEmpty())
        return -1;
    for (qsizetype i = std::max<qsizetype>(from, 0); i + needle.size() <= hay.size(); ++i) {
        qsizetype j = 0;
        while (j < needle.size() && foldChar(hay[i + j].unicode()) == foldChar(needle[j].unicode()))
            ++j;
        if (j == needle.size())
            return i;
    }
    return -1;
}

}  // namespace Payroll
