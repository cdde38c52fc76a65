/*
 * Converts between decimal text and integers scaled by a power of ten. Both ParseFixed overloads
 * trim their input and hand it to one template that works on UTF-16 units or on bytes, so the same
 * rules hold for either. DecimalTextOf brings a QVariant to text that ParseFixed can then judge,
 * and FixedText goes the other way. No state is kept between calls.
 */
#include "kernel/fixedpoint.h"

#include <QLocale>
#include <QVariant>

#include <cmath>

namespace {

bool isDigitUnit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t unitOf(QChar c)
{
    return c.unicode();
}

// Goes through uchar so that, where char is signed, a byte from 0x80 up is not sign-extended into
// a 0xFFxx unit.
char16_t unitOf(char c)
{
    return uchar(c);
}

// ParseFixed over trimmed characters of either width.
template <class Text>
std::optional<qint64> parseTrimmedFixed(Text t, int places, int wholeDigits, ExtraDigits extra)
{
    // At most 18 digits are gathered, so value stays below 10^18 and neither the multiplications
    // nor the round-up can overflow qint64.
    Q_ASSERT(places >= 0 && wholeDigits >= 1 && wholeDigits + places <= 18);
    qsizetype i = 0;
    const bool negative = t.size() > 0 && unitOf(t[0]) == u'-';
    if (negative)
        ++i;

    qint64 value = 0;
    const qsizetype wholeFrom = i;
    while (i < t.size() && isDigitUnit(unitOf(t[i])))
        value = value * 10 + (unitOf(t[i++]) - '0');
    const qsizetype whole = i - wholeFrom;
    // Leading zeros count towards wholeDigits, and a text such as ".5" is refused.
    if (whole == 0 || whole > wholeDigits)
        return std::nullopt;

    int kept = 0;
    bool roundUp = false;
    if (i < t.size() && unitOf(t[i]) == u'.') {
        ++i;
        for (; i < t.size() && isDigitUnit(unitOf(t[i])); ++i) {
            const int digit = unitOf(t[i]) - '0';
            if (kept < places) {
                value = value * 10 + digit;
                ++kept;
                continue;
            }
            if (extra == ExtraDigits::Refuse || (extra == ExtraDigits::Zeros && digit != 0))
                return std::nullopt;
            // half away from zero: the first digit dropped decides
            if (extra == ExtraDigits::Round && kept == places) {
                // kept goes one past places, so later digits can no longer change the rounding:
                // 1.549 with one place gathers 15, drops the 4 and stays 15.
                roundUp = digit >= 5;
                ++kept;
            }
        }
    }
    if (i != t.size())
        return std::nullopt;
    // Pads missing places: "7.5" with two places goes from 75 to 750.
    for (; kept < places; ++kept)
        value *= 10;
    if (roundUp)
        ++value;
    return negative ? -value : value;
}

}  // namespace

std::optional<qint64> ParseFixed(const QString &text, int places, int wholeDigits, ExtraDigits extra)
{
    return parseTrimmedFixed(QStringView(text).trimmed(), places, wholeDigits, extra);
}

std::optional<qint64> ParseFixed(QByteArrayView utf8, int places, int wholeDigits, ExtraDigits extra)
{
    for (const char c : utf8) {
        // beyond ASCII, the blanks trimmed are Unicode's
        if (uchar(c) >= 0x80)
            return ParseFixed(QString::fromUtf8(utf8), places, wholeDigits, extra);
    }
    return parseTrimmedFixed(utf8.trimmed(), places, wholeDigits, extra);
}

QString FixedText(qint64 value, int places)
{
    Q_ASSERT(places >= 0 && places <= 18);
    // unsigned, so that the smallest qint64 has a magnitude too
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // One digit more than places keeps a zero before the point: 5 with one place is padded to "05"
    // and becomes "0.5".
    QString digits = QString::number(magnitude).rightJustified(places + 1, u'0');
    if (places > 0)
        digits.insert(digits.size() - places, u'.');
    return value < 0 ? u'-' + digits : digits;
}

std::optional<QString> DecimalTextOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // 'f': never an exponent, which the readers do not take
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return std::nullopt;
    }
}
