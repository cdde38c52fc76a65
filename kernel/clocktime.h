#pragma once

// Clock times of shifts and rules are texts "HH:MM", optionally preceded by
// "T" when the time belongs to the following day.

#include <QDateTime>
#include <QString>

#include <stdexcept>

class QRandomGenerator;

// A clock or date-time text that cannot be read. The message is meant for
// the user.
class ClockTimeError : public std::runtime_error
{
public:
    explicit ClockTimeError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Minutes of the day of "[T]HH:MM" (the "T" is dropped). A blank text, or
// one of blanks and ":" only (an empty masked edit), gives 0. Throws
// ClockTimeError when the hours or minutes are not digits.
int TimeToMinutes(const QString &time);

// TimeToMinutes plus 1440 (a time of the following day); a blank text gives 0.
int NextDayMinutes(const QString &time);

// Minutes from start to end, both "[T]HH:MM" with the "T" ignored; an end
// before the start crosses midnight (1440 added). Equal times give 0.
int TimeSpanMinutes(const QString &start, const QString &end);

// "[T]HH:MM" moved by the minutes forwards (add) or backwards, wrapped to
// the day, as "HH:MM".
QString ShiftTime(const QString &time, int minutes, bool add);

// ShiftTime by a random number of minutes from 0 to range - 1 (0 when range
// is not positive). An empty time gives "". Without a generator the
// system-seeded global one is used; tests pass a seeded generator.
QString RandomShiftTime(int range, const QString &time, bool add, QRandomGenerator *random = nullptr);

// The date-time of the text ("yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm")
// plus (add) or minus a random number of minutes from 1 to range (1 when
// range is not positive), as local wall-clock time. Throws ClockTimeError for
// an unreadable text.
QDateTime RandomShiftMinutes(int range, const QString &dateTime, bool add, QRandomGenerator *random = nullptr);
