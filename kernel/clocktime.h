#pragma once

// Clock times of shifts and rules are texts "HH:MM", optionally preceded by
// "T" when the time belongs to the following day. A shift's times count in
// minutes after midnight of the shift's own day: "08:00" is 480, "T02:00"
// is 1560.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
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

// ---- the times of a shift, read strictly ----

// Empty, or made of blanks and ":" only (an empty masked edit).
bool IsBlankClock(const QString &text);

// Blank, or "HH:MM" (after an optional "T", blanks around) that is a time
// of day, 00:00 to 23:59.
bool IsValidClockText(const QString &text);

// A blank text becomes "" so that an empty edit never stores " :  "; any
// other text is trimmed.
QString NormalizedClock(const QString &text);

// Minutes after midnight of the shift day: "HH:MM" is 0 to 1439, "THH:MM"
// 1440 to 2879. nullopt for a blank text or one that IsValidClockText
// refuses.
std::optional<int> ShiftDayMinutes(QStringView text);

// The clock text of minutes after midnight of the shift day: "HH:MM" from
// 0 to 1439, "THH:MM" from 1440 to 2879, "" outside (no text names them).
QString ShiftDayClock(int minutes);

// The times of a shift in the order it meets them (go1, dn1, go2, dn2, go3,
// dn3) as minutes that increase along the shift: a time takes 1440 more
// when it carries "T", and again while it is earlier than the time before
// it. Blank or unreadable times give 0 and do not count as "the time
// before".
QList<int> MinutesAlongShift(const QStringList &times);

// The valid punch window of a shift period ("打卡有效从 … 开始", "打卡有效到
// … 截止"), in minutes of the shift day, as the day computation places it:
// it opens at the latest minute at or before the start (start minutes)
// that reads the text's clock time and closes at the earliest one at or
// after the end that reads its text (that minute included); the "T" of a
// text is ignored. A blank text opens the window 120 minutes before the
// start or closes it 240 after the end.
constexpr int kDefaultPunchWindowBefore = 120;
constexpr int kDefaultPunchWindowAfter = 240;
int PunchWindowFrom(QStringView text, int start);
int PunchWindowUntil(QStringView text, int end);

// ---- the times of rules and punches, read leniently ----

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
