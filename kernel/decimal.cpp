#include "kernel/decimal.h"

#include <QLocale>
#include <cstring>

namespace {

using Wide = __int128;

// 38 digits: the widest value kept without loss.
constexpr Wide kLimit = Wide(10000000000000000000ULL) * Wide(10000000000000000000ULL) / 100;

Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Wide checked(Wide v)
{
    if (v >= kLimit || v <= -kLimit)
        throw DecimalOverflow();
    return v;
}

Wide mul(Wide a, Wide b)
{
    // Zero leaves early, as the limit is divided by bb below.
    if (a == 0 || b == 0)
        return 0;
    const Wide aa = a < 0 ? -a : a;
    const Wide bb = b < 0 ? -b : b;
    // Dividing the limit first finds an oversized product without computing it; signed __int128
    // overflow is undefined.
    if (aa > kLimit / bb)
        throw DecimalOverflow();
    return checked(a * b);
}

// units at scale s brought to scale t >= s
Wide rescaled(Wide units, int s, int t)
{
    return mul(units, pow10(t - s));
}

// Divides rounding half away from zero.
Wide divRound(Wide n, Wide d)
{
    // Works on magnitudes so that both signs round alike: 25 / 10 has remainder 5, twice that
    // reaches 10, giving 3, and -25 / 10 gives -3.
    const bool negative = (n < 0) != (d < 0);
    const Wide an = n < 0 ? -n : n;
    const Wide ad = d < 0 ? -d : d;
    Wide q = an / ad;
    if ((an % ad) * 2 >= ad)
        ++q;
    return negative ? -q : q;
}

QString wideText(Wide v)
{
    // The loop below writes no digit for zero.
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    Wide a = negative ? -v : v;
    char buf[48];
    int i = sizeof buf;
    while (a > 0) {
        buf[--i] = char('0' + int(a % 10));
        a /= 10;
    }
    if (negative)
        buf[--i] = '-';
    return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

}  // namespace

Decimal Decimal::make(Wide units, int scale)
{
    Decimal d;
    d.m_units = checked(units);
    d.m_scale = scale;
    return d;
}

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    if (scale < 0 || scale > MaxScale)
        throw std::invalid_argument("decimal scale out of range");
    return make(units, scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    Wide units = 0;
    int digits = 0, scale = 0, significant = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        // Leading zeros are not counted, so a padded text is not refused for its length.
        if (units != 0 || c != u'0')
            ++significant;
        if (significant > 37)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        if (point)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            expNegative = text[i++] == u'-';
        int exponent = 0, expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            ++expDigits;
            if (exponent > 60)
                return std::nullopt;
        }
        if (expDigits == 0)
            return std::nullopt;
        // The exponent only moves the point: "1.5e3" has units 15 and scale 1 - 3 = -2, which
        // becomes 1500 at scale 0 below.
        scale += expNegative ? exponent : -exponent;
    }
    // Leftover characters, such as a second point or a unit, refuse the whole text.
    if (i != n)
        return std::nullopt;
    try {
        if (scale < 0) {
            units = mul(units, pow10(-scale));
            scale = 0;
        }
        // Trailing zeros past the largest scale carry no digits.
        while (scale > MaxScale && units % 10 == 0) {
            units /= 10;
            --scale;
        }
        if (scale > MaxScale)
            return std::nullopt;
        return make(negative ? -units : units, scale);
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return Decimal(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        // Goes through Wide because a value above the qint64 maximum would turn negative there.
        return make(Wide(value.toULongLong()), 0);
    case QMetaType::Bool:
        return Decimal(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double: 0.1 is 0.1.
        return parse(QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    default:
        break;
    }
    // The id of Decimal is given at run time, so it cannot be a case label.
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    return parse(value.toString());
}

Decimal Decimal::fromVariantOrZero(const QVariant &value)
{
    return fromVariant(value).value_or(Decimal());
}

QString Decimal::toString() const
{
    QString s = wideText(m_units < 0 ? -m_units : m_units);
    if (m_scale > 0) {
        // Pads to one digit before the point: -50 at scale 2 is "50", becomes "050", then "0.50",
        // and the sign goes on last.
        if (s.size() <= m_scale)
            s = QString(m_scale - s.size() + 1, u'0') + s;
        s.insert(s.size() - m_scale, u'.');
    }
    return m_units < 0 ? u'-' + s : s;
}

QString Decimal::toString(int scale) const
{
    // rounded never adds zeros and withScale never cuts digits, so both are needed for exactly
    // scale decimals.
    return rounded(scale).withScale(scale).toString();
}

double Decimal::toDouble() const
{
    // Reading the text rounds to binary once; dividing the units by a power of ten could round
    // twice.
    return toString().toDouble();
}

Decimal Decimal::rounded(int scale) const
{
    if (scale >= m_scale)
        return *this;
    return make(divRound(m_units, pow10(m_scale - scale)), scale);
}

bool Decimal::fitsColumn(int precision, int scale) const
{
    // Rounding comes first because it can add a digit: 999.995 at scale 2 is 1000.00 and does not
    // fit NUMERIC(5, 2).
    const Decimal r = rounded(scale);
    const Wide whole = (r.m_units < 0 ? -r.m_units : r.m_units) / pow10(r.m_scale);
    // The first test keeps pow10 from being asked for a power beyond __int128.
    return precision - scale >= 38 || whole < pow10(precision - scale);
}

Decimal Decimal::truncated(int scale) const
{
    if (scale >= m_scale)
        return *this;
    // Integer division drops the fraction towards zero, so -12.39 cut to one decimal is -12.3.
    return make(m_units / pow10(m_scale - scale), scale);
}

Decimal Decimal::withScale(int scale) const
{
    if (scale <= m_scale)
        return *this;
    if (scale > MaxScale)
        throw std::invalid_argument("decimal scale out of range");
    return make(rescaled(m_units, m_scale, scale), scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // The scale test also ends the loop for zero, whose units stay divisible by 10.
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

Decimal Decimal::dividedBy(const Decimal &divisor, int scale) const
{
    if (divisor.m_units == 0)
        throw std::domain_error("division by zero");
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb - sa) / b; kept at scale + 1
    // and then rounded once.
    const int shift = divisor.m_scale - m_scale + scale;
    Wide n = m_units, d = divisor.m_units;
    // A negative shift scales the divisor, so no digits are cut before rounding: 0.1234 / 2 at
    // scale 2 has shift -2, and 1234 / 200 rounds to 6, or 0.06.
    if (shift >= 0)
        n = mul(n, pow10(shift));
    else
        d = mul(d, pow10(-shift));
    return make(divRound(n, d), scale);
}

Decimal Decimal::operator-() const
{
    return make(-m_units, m_scale);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    // 1.5 + 0.25 is 150 + 25 at scale 2, giving 1.75. Each rescaled term is within the limit, so
    // the sum cannot overflow __int128 before it is checked.
    return make(checked(rescaled(m_units, m_scale, s) + rescaled(o.m_units, o.m_scale, s)), s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + -o;
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 at scale 3. The sum may pass MaxScale until the
    // steps below bring it back.
    const int s = m_scale + o.m_scale;
    Decimal product = make(mul(m_units, o.m_units), s);
    // Keep the scale within range by dropping zeros only: a product that
    // would need more decimals is rounded to the largest scale.
    while (product.m_scale > MaxScale && product.m_units % 10 == 0) {
        product.m_units /= 10;
        --product.m_scale;
    }
    return product.m_scale > MaxScale ? product.rounded(MaxScale) : product;
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    try {
        const Wide x = rescaled(a.m_units, a.m_scale, s);
        const Wide y = rescaled(b.m_units, b.m_scale, s);
        return x < y ? -1 : x > y ? 1 : 0;
    } catch (const DecimalOverflow &) {
        // Only values near the limit with many decimals get here.
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0;
    }
}

namespace {

// The parts of a plain decimal text ("-0012.340"): sign, integer digits
// without leading zeros, fraction digits without trailing zeros. False for
// anything else (exponents included).
struct PlainNumber {
    bool negative = false;
    // The digit pointers lead into the caller's text, which must outlive this struct; the digits
    // have no terminator.
    const char *intDigits = nullptr;
    int intLength = 0;
    const char *fracDigits = nullptr;
    int fracLength = 0;
};

// On false, *p may be partly filled and must not be used.
bool splitPlain(const char *s, int n, PlainNumber *p)
{
    int i = 0;
    while (i < n && s[i] == ' ')
        ++i;
    while (n > i && s[n - 1] == ' ')
        --n;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        p->negative = s[i++] == '-';
    const int intStart = i;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i;
    int intEnd = i;
    int fracStart = i, fracEnd = i;
    if (i < n && s[i] == '.') {
        fracStart = ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        fracEnd = i;
    }
    // One side of the point may be empty, so "5." and ".5" pass while "." does not.
    if (i != n || (intEnd == intStart && fracEnd == fracStart))
        return false;
    int a = intStart;
    while (a < intEnd && s[a] == '0')
        ++a;
    while (fracEnd > fracStart && s[fracEnd - 1] == '0')
        --fracEnd;
    p->intDigits = s + a;
    p->intLength = intEnd - a;
    p->fracDigits = s + fracStart;
    p->fracLength = fracEnd - fracStart;
    if (p->intLength == 0 && p->fracLength == 0)
        p->negative = false;  // -0 is 0
    return true;
}

int compareMagnitude(const PlainNumber &a, const PlainNumber &b)
{
    // Without leading zeros, more integer digits mean a larger number.
    if (a.intLength != b.intLength)
        return a.intLength < b.intLength ? -1 : 1;
    if (int c = std::memcmp(a.intDigits, b.intDigits, size_t(a.intLength)))
        return c < 0 ? -1 : 1;
    const int common = std::min(a.fracLength, b.fracLength);
    if (int c = std::memcmp(a.fracDigits, b.fracDigits, size_t(common)))
        return c < 0 ? -1 : 1;
    // The shared digits are equal and trailing zeros are gone, so the longer fraction is larger:
    // .12 is below .123.
    return a.fracLength == b.fracLength ? 0 : a.fracLength < b.fracLength ? -1 : 1;
}

int compareBytes(const char *a, int an, const char *b, int bn)
{
    const int c = std::memcmp(a, b, size_t(std::min(an, bn)));
    if (c)
        return c < 0 ? -1 : 1;
    return an == bn ? 0 : an < bn ? -1 : 1;
}

}  // namespace

int CompareDecimalTexts(const char *a, int an, const char *b, int bn)
{
    PlainNumber x, y;
    const bool px = splitPlain(a, an, &x);
    const bool py = splitPlain(b, bn, &y);
    if (!px || !py) {
        // Texts with an exponent (a value that went through REAL) are still
        // numbers; anything else sorts after the numbers.
        const auto dx = px ? std::nullopt : Decimal::parse(QString::fromUtf8(a, an));
        const auto dy = py ? std::nullopt : Decimal::parse(QString::fromUtf8(b, bn));
        const bool nx = px || dx.has_value();
        const bool ny = py || dy.has_value();
        if (nx && ny) {
            const Decimal va = dx ? *dx : *Decimal::parse(QString::fromUtf8(a, an));
            const Decimal vb = dy ? *dy : *Decimal::parse(QString::fromUtf8(b, bn));
            return Decimal::compare(va, vb);
        }
        if (nx != ny)
            return nx ? -1 : 1;
        return compareBytes(a, an, b, bn);
    }
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int m = compareMagnitude(x, y);
    // For two negatives the larger magnitude is the smaller number: -2 against -10 gives m = -1
    // and returns 1.
    return x.negative ? -m : m;
}
