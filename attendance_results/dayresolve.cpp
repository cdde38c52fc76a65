/*
 * Works out what one day is for one person: work, rest, holiday or nothing, which halves rest, and
 * which shifts its punches may belong to. ResolveDay builds a Resolver over the day's inputs,
 * which turns schedule cells, pair swaps, weekly rest and the default shift into candidate shifts,
 * also for the days before and after. It then ranks single-day swaps, holidays, rest-day swaps,
 * rest flags and the weekday rule to choose the class. Nothing is stored or queried; shifts are
 * passed on as pointers into the account's shift table, so the account must outlive the result and
 * keep that table unchanged.
 */
#include "attendance_results/dayresolve.h"

namespace Attendance {

namespace {

const QString kSwapPair = QStringLiteral("两班对调");
const QString kSwapSingle = QStringLiteral("单日调班");

// hasShift can be true with codes empty: the cell named a shift, but its code is unknown. That
// still counts as assigned and keeps the default shift out.
struct Assignment {
    bool hasShift = false;
    bool fromCell = false;
    QVarLengthArray<const ShiftDef *, 2> codes;
};

class Resolver
{
public:
    explicit Resolver(const DayInputs &in)
        : m_in(in)
        , m_account(*in.account)
        , m_person(*in.person)
    {
    }

    const ShiftDef *shift(const QString &code) const
    {
        // Codes are mostly stored as they are keyed: look up without a copy first.
        auto direct = m_account.shifts.constFind(code);
        if (direct != m_account.shifts.constEnd())
            return &direct.value();
        return shift(QStringView(code));
    }

    // Looks up the ShiftKey form of the text, for codes that do not match as stored; an empty key
    // names no shift.
    const ShiftDef *shift(QStringView code) const
    {
        const QString key = ShiftKey(code.toString());
        if (key.isEmpty())
            return nullptr;
        auto it = m_account.shifts.constFind(key);
        return it == m_account.shifts.constEnd() ? nullptr : &it.value();
    }

    // The cell, weekly rest or default shift of a date, without swaps.
    Assignment base(const QDate &x) const
    {
        Assignment a;
        // The cells cover the account's month only. In a December account, 1 January as the next
        // day skips them and goes by weekly rest and default shift.
        if (x.year() == m_account.year && x.month() == m_account.month) {
            const QString &text = m_person.cells[x.day()];
            const QStringView cell = QStringView(text).trimmed();
            // A single code without spaces or comma, the common case, is looked up from the stored
            // string without a copy.
            if (!cell.isEmpty() && cell.size() == text.size() && !cell.contains(u',')) {
                a.hasShift = a.fromCell = true;
                if (const ShiftDef *s = shift(text))
                    a.codes.append(s);
                return a;
            }
            if (!cell.isEmpty()) {
                a.hasShift = true;
                a.fromCell = true;
                const qsizetype comma = cell.indexOf(u',');
                // Unknown codes are dropped.
                if (const ShiftDef *s = shift(comma < 0 ? cell : cell.left(comma)))
                    a.codes.append(s);
                // "A,B" yields both shifts in that order; "A,A" yields one, since both lookups
                // return the same pointer.
                if (comma >= 0) {
                    if (const ShiftDef *s = shift(cell.mid(comma + 1)); s && (a.codes.isEmpty() || a.codes[0] != s))
                        a.codes.append(s);
                }
                return a;
            }
        }
        // Qt numbers Sunday 7, so the remainder makes it index 0. An empty cell on a weekly rest
        // day gives no shift, not even the default.
        if (m_person.weekRest[x.dayOfWeek() % 7])
            return a;
        if (const ShiftDef *s = shift(m_person.defaultShift)) {
            a.hasShift = true;
            a.codes.append(s);
        }
        return a;
    }

    // The other date of the "两班对调" naming x (highest issue), when it lies
    // in the account term.
    std::optional<QDate> pairedDate(const QDate &x) const
    {
        const ShiftSwap *best = nullptr;
        for (const ShiftSwap &s : m_in.shiftSwaps) {
            if (s.type.trimmed() != kSwapPair || (s.from != x && s.to != x))
                continue;
            // On equal issues the first row met stays.
            if (!best || s.issue > best->issue)
                best = &s;
        }
        if (!best)
            return std::nullopt;
        const QDate other = best->from == x ? best->to : best->from;
        // The highest issue decides alone: if its other date is outside the term, no lower one is
        // tried and the day keeps its own shift.
        if (!other.isValid() || other < m_account.termFrom || other > m_account.termTo)
            return std::nullopt;
        return other;
    }

    const ShiftSwap *singleSwap(const QDate &x) const
    {
        const ShiftSwap *best = nullptr;
        for (const ShiftSwap &s : m_in.shiftSwaps) {
            if (s.type.trimmed() == kSwapSingle && s.from == x && (!best || s.issue > best->issue))
                best = &s;
        }
        return best;
    }

    // With the 3rd and 10th paired, the 3rd takes the base of the 10th and the reverse. Going
    // through base rather than assignment keeps swaps from chaining. swapped is set even if the
    // other date has no shift, which ResolveDay reads as rest.
    Assignment assignment(const QDate &x, bool *swapped = nullptr) const
    {
        const std::optional<QDate> other = pairedDate(x);
        if (swapped)
            *swapped = other.has_value();
        return base(other ? *other : x);
    }

    // B, then the fuzzy candidates.
    void candidates(const Assignment &a, QVarLengthArray<const ShiftDef *, 4> &out) const
    {
        if (a.hasShift) {
            out.append(a.codes.constData(), a.codes.size());
        } else if (const ShiftDef *s = shift(m_person.defaultShift)) {
            out.append(s);
        }
        if (!m_in.useFuzzy)
            return;
        for (const QString &code : m_in.fuzzyCodes) {
            const ShiftDef *s = shift(code);
            // Comparing pointers keeps a fuzzy code that is already assigned from being listed
            // twice.
            if (s && !out.contains(s))
                out.append(s);
        }
    }

    // The first candidate, so a fuzzy code can be primary when neither the assignment nor the
    // default gives a shift.
    const ShiftDef *primary(const QDate &x) const
    {
        QVarLengthArray<const ShiftDef *, 4> c;
        candidates(assignment(x), c);
        return c.isEmpty() ? nullptr : c[0];
    }

private:
    const DayInputs &m_in;
    const AccountContext &m_account;
    const PersonInfo &m_person;
};

// Leave and fall flags name the half days alike but for the first half's word.
int halfDayBits(const QString &flag, QStringView firstHalf)
{
    const QStringView f = QStringView(flag).trimmed();
    if (f == firstHalf)
        return kFirstHalf;
    if (f == u"下午")
        return kSecondHalf;
    if (f == u"全天")
        return kWholeDay;
    return 0;
}

QString halfDayText(int bits, const QString &firstHalf)
{
    switch (bits) {
    case kFirstHalf: return firstHalf;
    case kSecondHalf: return QStringLiteral("下午");
    case kWholeDay: return QStringLiteral("全天");
    default: return QString();
    }
}

}  // namespace

int HalfBits(const QString &flag)
{
    return halfDayBits(flag, u"上午");
}

// Here the first half is "中午"; "上午" yields 0, as does any unknown word.
int FallBits(const QString &flag)
{
    return halfDayBits(flag, u"中午");
}

QString HalfText(int bits)
{
    return halfDayText(bits, QStringLiteral("上午"));
}

QString FallText(int bits)
{
    return halfDayText(bits, QStringLiteral("中午"));
}

DayResolution ResolveDay(const DayInputs &in)
{
    const Resolver r(in);
    const AccountContext &account = *in.account;
    const PersonInfo &person = *in.person;
    const QDate d = in.day;
    DayResolution out;

    // Several rows of a day add up: a "上午" row and a "下午" row make the whole day, and the text
    // built from the bits then reads "全天".
    for (const DayFlag &f : in.outFlags)
        if (f.date == d)
            out.outBits |= HalfBits(f.flag);
    for (const DayFlag &f : in.fallFlags)
        if (f.date == d)
            out.fallBits |= FallBits(f.flag);
    for (const DayFlag &f : in.restFlags)
        if (f.date == d)
            out.restBits |= HalfBits(f.flag);
    out.outFlag = HalfText(out.outBits);
    out.fallFlag = FallText(out.fallBits);
    out.restFlag = HalfText(out.restBits);

    int cqBits = 0, xxBits = 0;
    bool xx = false;
    for (const RestDaySwap &t : in.restDaySwaps) {
        // A swap without a half names the whole day.
        const int bits = t.flag.trimmed().isEmpty() ? kWholeDay : HalfBits(t.flag);
        if (t.cqDate == d)
            cqBits |= bits;
        if (t.xxDate == d) {
            xxBits |= bits;
            // Kept apart from xxBits, because a flag with an unknown word gives no bits yet still
            // makes the day a work day.
            xx = true;
        }
    }

    bool swapped = false;
    const Assignment a = r.assignment(d, &swapped);
    r.candidates(a, out.candidates);
    out.previousPrimary = r.primary(d.addDays(-1));
    out.nextPrimary = r.primary(d.addDays(1));
    const ShiftSwap *single = r.singleSwap(d);
    // A swap that brings no shift names none: the default only reads punches.
    out.namedShift = a.fromCell || (swapped && a.hasShift);

    // Stints, when there are any, decide alone; rzDate counts only without them, and an invalid
    // one excludes no day. Flags, candidates and neighbours are already filled in for a day that
    // ends as Nothing.
    const bool employed = person.stints.isEmpty() ? !(person.rzDate.isValid() && d < person.rzDate)
                                                  : Employment::Covers(person.stints, d);
    if (!employed) {
        out.dayClass = DayClass::Nothing;
        return out;
    }
    const int dow = d.dayOfWeek() % 7;  // 0 = Sunday
    bool byWeekday = false;
    // The first match wins, so the order is the rule: a single-day swap overrides even a holiday,
    // and a whole-day cqDate overrides an xxDate on the same day.
    if (single) {
        const QString w = single->dbweek.trimmed();
        out.dayClass = w == u"节日" ? DayClass::Holiday : w == u"休息日" ? DayClass::Rest : DayClass::Work;
    } else if (account.holidays.contains(d)) {
        out.dayClass = DayClass::Holiday;
    } else if (cqBits == kWholeDay) {
        out.dayClass = DayClass::Rest;
    } else if (xx) {
        out.dayClass = DayClass::Work;
        // An xxDate for the first half only leaves the second half at rest.
        if (xxBits != kWholeDay && xxBits != 0)
            out.restHalves |= kWholeDay & ~xxBits;
    } else if (out.restBits == kWholeDay) {
        out.dayClass = DayClass::Rest;
    } else if (swapped) {
        // A pair swap is settled before the weekday rule, so a shift swapped onto a Sunday is
        // worked.
        out.dayClass = a.hasShift ? DayClass::Work : DayClass::Rest;
    } else if (!a.hasShift) {
        out.dayClass = DayClass::Rest;
    } else if (dow == 0 || (dow == 6 && account.settings.weekRule == 0)) {
        // Sunday rests even with a shift in its cell. Saturday rests whole under weekRule 0, loses
        // its second half under 1, and is a full work day otherwise.
        out.dayClass = DayClass::Rest;
    } else {
        out.dayClass = DayClass::Work;
        // Marks work reached by the weekday rule alone, so that a Saturday worked through a swap
        // keeps its second half.
        byWeekday = true;
    }
    if (out.dayClass != DayClass::Work)
        return out;
    // A whole-day mark that gets this far was outranked above and is ignored; only half days still
    // take time off the work day.
    if (cqBits != kWholeDay)
        out.restHalves |= cqBits;
    if (out.restBits != kWholeDay)
        out.restHalves |= out.restBits;
    if (byWeekday && dow == 6 && account.settings.weekRule == 1)
        out.restHalves |= kSecondHalf;
    // Rest in both halves, or nothing to run: a rest day.
    if (out.restHalves == kWholeDay || out.candidates.isEmpty()) {
        out.dayClass = DayClass::Rest;
        // Cleared so that rest halves accompany work days only. A first half from cqDate plus a
        // second half from a rest flag ends here as a plain rest day.
        out.restHalves = 0;
    }
    return out;
}

}  // namespace Attendance
