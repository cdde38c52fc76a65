#pragma once

// Hours held exactly as hundredths of an hour (7.5 h = 750), as the shift
// table keeps them and attendance and payroll count them: never through
// binary floating point.

#include <QString>
#include <QtGlobal>

#include <optional>

class QVariant;

using Hundredths = qint64;

// Minutes as hours, rounded half away from zero to the hundredth (50
// minutes are 0.83 h, 1 minute 0.02 h). Every minute count comes back
// exactly: minutes = round(hundredths * 60 / 100).
Hundredths HoursOfMinutes(int minutes);

// "8.50": two decimals, as the grid and the editor show hours.
QString HoursText(Hundredths hours);

// Typed hours: "8", "8.5", "8.50", "8.", "-1.25" with at most nine digits
// before the point; nullopt for anything else, a third decimal included.
std::optional<Hundredths> ParseHours(const QString &text);

// Hours as the database gives them back from a NUMERIC(18,2) column: the
// exact text, an integer, or SQLite's binary REAL read by its decimal text;
// a further decimal is rounded half away from zero. nullopt for NULL and
// for anything that is not such a number.
std::optional<Hundredths> StoredHours(const QVariant &value);
// Its reading rule for readers of raw fields (ParseFixed with these and
// ExtraDigits::Round).
constexpr int kStoredHoursPlaces = 2;
constexpr int kStoredHoursWholeDigits = 16;  // NUMERIC(18,2)
