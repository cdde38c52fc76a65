/*
 * Applies the fixed-point reader and writer to hours with two decimals, with stricter limits for
 * typed text than for stored values.
 */
#include "kernel/hours.h"

#include "kernel/fixedpoint.h"

#include <QVariant>

namespace {

constexpr int kPlaces = kStoredHoursPlaces;
constexpr int kTypedWholeDigits = 9;
constexpr int kStoredWholeDigits = kStoredHoursWholeDigits;

}  // namespace

Hundredths HoursOfMinutes(int minutes)
{
    // hundredths = minutes * 100 / 60, half away from zero
    const qint64 scaled = qint64(minutes) * 100;
    // Adding half the divisor before dividing rounds: 50 minutes give (10000 + 60) / 120 = 83.
    // Negatives are mirrored because integer division truncates towards zero.
    return scaled >= 0 ? (scaled * 2 + 60) / 120 : -((-scaled * 2 + 60) / 120);
}

QString HoursText(Hundredths hours)
{
    return FixedText(hours, kPlaces);
}

std::optional<Hundredths> ParseHours(const QString &text)
{
    return ParseFixed(text, kPlaces, kTypedWholeDigits, ExtraDigits::Refuse);
}

std::optional<Hundredths> StoredHours(const QVariant &value)
{
    const std::optional<QString> text = DecimalTextOf(value);
    if (!text)
        return std::nullopt;
    return ParseFixed(*text, kPlaces, kStoredWholeDigits, ExtraDigits::Round);
}
