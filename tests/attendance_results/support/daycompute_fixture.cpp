/*
 * Builds the in-memory account, shifts and person for tests of the day computation, and turns
 * computed and expected results into maps of texts that can be compared key by key. A test adjusts
 * a World, adds punches and leaves as short strings and calls compute, which hands the World's own
 * account and person to ComputeDay. Fields renders the result, while Expected parses a short list
 * and derives the figures left out of it. Both format hours through HoursText, so equal figures
 * give equal strings. Hours are integers in hundredths, clock times are minutes from midnight.
 */
#include "tests/attendance_results/support/daycompute_fixture.h"

#include "kernel/hours.h"

#include <QStringList>

namespace DayFixture {

namespace {

// Reads by position, so the hour needs two digits: "08:30" gives 8 * 60 + 30 = 510, while "8:30"
// would read as 0. A prefix such as T has to be off before the call.
int clock(const QString &t)
{
    return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

// The windows of the first two periods overlap from 12:30 to 13:00, so a punch at noon break can
// fall into both. Each period lasts four hours, giving 400 + 400 = 800; the third pair is not part
// of that sum.
ShiftDef twoPeriodDay()
{
    ShiftDef s;
    s.code = QStringLiteral("D2");
    s.name = QStringLiteral("白班");
    s.twoPeriods = true;
    s.haveOt = true;
    s.go[0] = QStringLiteral("08:00"), s.dn[0] = QStringLiteral("12:00");
    s.go[1] = QStringLiteral("13:30"), s.dn[1] = QStringLiteral("17:30");
    s.go[2] = QStringLiteral("18:00"), s.dn[2] = QStringLiteral("21:00");
    s.rgo[0] = QStringLiteral("06:00"), s.rdn[0] = QStringLiteral("13:00");
    s.rgo[1] = QStringLiteral("12:30"), s.rdn[1] = QStringLiteral("19:00");
    s.rgo[2] = QStringLiteral("17:45"), s.rdn[2] = QStringLiteral("23:59");
    s.periodHours[0] = s.periodHours[1] = 400;
    s.hours = 800;
    s.noon = 30;
    return s;
}

// From 08:00 to 17:00 is nine hours; less the 60 minute break that leaves 800 hundredths.
ShiftDef onePeriodDay()
{
    ShiftDef s;
    s.code = QStringLiteral("D1");
    s.name = QStringLiteral("长白班");
    s.go[0] = QStringLiteral("08:00"), s.dn[0] = QStringLiteral("17:00");
    s.breakMinutes[0] = 60;
    s.breakEnd[0] = QStringLiteral("13:00");
    s.rgo[0] = QStringLiteral("06:00"), s.rdn[0] = QStringLiteral("20:00");
    s.periodHours[0] = 800;
    s.hours = 800;
    return s;
}

}  // namespace

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

// Returned by value, so each World owns its copy and may change rules or shifts without touching
// another test. Fields not set here keep the defaults of their types.
AccountContext BaselineAccount()
{
    AccountContext a;
    a.filename = QStringLiteral("200712");
    a.year = 2007;
    a.month = 12;
    a.termFrom = Dec(1);
    a.termTo = Dec(31);
    a.holidays.insert(Dec(21));
    a.rules.minSpace = 3;
    a.rules.lateGrace = 5;
    a.rules.earlyGrace = 5;

    ShiftDef d2 = twoPeriodDay();
    ShiftDef d1 = onePeriodDay();
    ShiftDef automatic = d1;
    automatic.code = QStringLiteral("A");
    automatic.haveOt = true;
    automatic.rdn[2] = QStringLiteral("23:00");
    // From 08:00 to 18:30 is 10.5 hours, less a 30 minute break 10: the 800 copied from D1 plus
    // 200 of overtime.
    ShiftDef longDay = d1;
    longDay.code = QStringLiteral("L");
    longDay.dn[0] = QStringLiteral("18:30");
    longDay.breakMinutes[0] = 30;
    longDay.breakEnd[0] = QStringLiteral("12:30");
    longDay.rdn[0] = QStringLiteral("21:00");
    longDay.periodOvertime[0] = 200;
    longDay.overtime = 200;
    // A leading T puts a time on the next day, so 20:00 to T05:00 is nine hours, less the break
    // 800.
    ShiftDef night;
    night.code = QStringLiteral("N");
    night.go[0] = QStringLiteral("20:00"), night.dn[0] = QStringLiteral("T05:00");
    night.breakMinutes[0] = 60;
    night.breakEnd[0] = QStringLiteral("T01:00");
    night.rgo[0] = QStringLiteral("18:00"), night.rdn[0] = QStringLiteral("T08:00");
    night.periodHours[0] = 800;
    night.hours = 800;
    // The windows meet at T00:15 and T00:16 without sharing a minute, unlike those of D2.
    ShiftDef night2;
    night2.code = QStringLiteral("N2");
    night2.twoPeriods = true;
    night2.go[0] = QStringLiteral("20:00"), night2.dn[0] = QStringLiteral("T00:00");
    night2.go[1] = QStringLiteral("T00:30"), night2.dn[1] = QStringLiteral("T04:30");
    night2.rgo[0] = QStringLiteral("18:00"), night2.rdn[0] = QStringLiteral("T00:15");
    night2.rgo[1] = QStringLiteral("T00:16"), night2.rdn[1] = QStringLiteral("T07:00");
    night2.periodHours[0] = night2.periodHours[1] = 400;
    night2.hours = 800;
    ShiftDef fixed = d2;
    fixed.code = QStringLiteral("F");
    fixed.fixOvertime = 200;
    // Has no clock times at all; its hours and overtime are given outright.
    ShiftDef special;
    special.code = QStringLiteral("S");
    special.special = true;
    special.nums = 4;
    special.hours = 800;
    special.overtime = 200;
    // World::shift looks entries up through the same ShiftKey. A code used twice would keep just
    // the later shift.
    for (const ShiftDef &s : {d2, d1, automatic, longDay, night, night2, fixed, special})
        a.shifts.insert(ShiftKey(s.code), s);
    return a;
}

PersonInfo P1()
{
    PersonInfo p;
    p.empNo = QStringLiteral("P1");
    p.empName = QStringLiteral("张三");
    p.deptNo = QStringLiteral("01");
    p.deptment = QStringLiteral("生产部");
    p.uncalatt = QStringLiteral("否");
    p.defaultShift = QStringLiteral("D2");
    p.weekRest[0] = p.weekRest[6] = true;
    return p;
}

// Tokens are split at spaces and returned in the order written; punchesOf does the sorting. For
// day 3, "T07:30q" becomes minute 450 of day 4, with both signCard and countsAsSignCard set.
QList<Punch> ParsePunches(QDate day, const char *list)
{
    QList<Punch> out;
    for (QString token : QString::fromUtf8(list).split(u' ', Qt::SkipEmptyParts)) {
        Punch p;
        p.date = day;
        if (token.startsWith(u'T')) {
            p.date = day.addDays(1);
            token.remove(0, 1);
        } else if (token.startsWith(u'Y')) {
            p.date = day.addDays(-1);
            token.remove(0, 1);
        }
        // The marks start at position 5 only because the day prefix is already removed. Letters
        // other than h, s and q are ignored.
        for (QChar mark : token.mid(5)) {
            if (mark == u'h')
                p.hidden = true;
            if (mark == u's' || mark == u'q')
                p.signCard = true;
            if (mark == u'q')
                p.countsAsSignCard = true;
        }
        p.minute = clock(token.left(5));
        out.append(p);
    }
    return out;
}

// Covers a span within one day, as both dates are the same; a leave over midnight takes two calls.
void World::leave(int day, const char *from, const char *to, const char *type, bool paid)
{
    LeaveSpan l;
    l.fromDate = l.toDate = Dec(day);
    l.fromMinute = clock(QString::fromLatin1(from));
    l.toMinute = clock(QString::fromLatin1(to));
    l.type = QString::fromUtf8(type);
    l.paid = paid;
    inputs.leaves.append(l);
}

// May be called for several days in any order: the whole list is sorted again by date and minute.
// The stable sort keeps punches of the same minute in the order they were added.
void World::punchesOf(QDate day, const char *list)
{
    inputs.punches += ParsePunches(day, list);
    std::stable_sort(inputs.punches.begin(), inputs.punches.end(), [](const Punch &a, const Punch &b) {
        return a.date != b.date ? a.date < b.date : a.minute < b.minute;
    });
}

void World::nightSteps()
{
    account.rules.nightFee = true;
    account.nightSteps = {{QStringLiteral("22:00"), 500, false}, {QStringLiteral("02:00"), 1000, true}};
}

// The pointers are set on each call, so a copied World computes from its own account and person
// and not from those of its source.
DayResult World::compute(QDate day)
{
    inputs.account = &account;
    inputs.person = &person;
    inputs.day = day;
    return ComputeDay(inputs);
}

namespace {

// Together the two lists name the numeric keys of Fields and decide how Expected formats them and
// which zero it fills in, "0.00" or "0". A new numeric output has to join the list that matches
// its formatting in Fields.
const char *const kHourFields[] = {"zbhours", "teamhours", "att_days", "over_times", "restover_times",
                                   "hover_times", "absent_days", "bjts", "sjts", "yxj_times", "wxj_times",
                                   "leave_times", "nightamt", "mwork_days", "rwork_days"};
const char *const kCountFields[] = {"late_times", "late_cs", "early_times", "early_cs", "absent_cs", "qk_cs",
                                    "leave_cs", "leave_flag", "nightfee", "h8_cs", "isholiday", "IsUnr",
                                    "UnrLate", "UnrEarly", "UnrAbsent", "UnrQueka", "ok", "write"};

std::string text(const QString &s)
{
    return s.toStdString();
}

std::string hours(Hundredths h)
{
    return HoursText(h).toStdString();
}

bool isHourField(const std::string &key)
{
    for (const char *f : kHourFields)
        if (key == f)
            return true;
    return false;
}

// Throws when the key is absent, so the figure must be in the map before it is read; a text that
// does not parse gives -1, which fails the "> 0" tests.
Hundredths hoursOf(const std::map<std::string, std::string> &m, const char *key)
{
    return ParseHours(QString::fromStdString(m.at(key))).value_or(-1);
}

int intOf(const std::map<std::string, std::string> &m, const char *key)
{
    return std::stoi(m.at(key));
}

}  // namespace

// The keys are spelled exactly as tests write them in the lists for Expected; flags that are bool
// come out as "1" or "0".
std::map<std::string, std::string> Fields(const DayResult &r)
{
    static const char *const slotNames[] = {"go1r", "dn1r", "go2r", "dn2r", "go3r", "dn3r"};
    std::map<std::string, std::string> f;
    f["write"] = std::to_string(r.write);
    f["emp_no"] = text(r.empNo);
    f["uncalatt"] = text(r.uncalatt);
    f["fdate"] = text(r.fdate.toString(Qt::ISODate));
    f["fweek"] = text(r.fweek);
    f["isholiday"] = std::to_string(r.isHoliday);
    f["team_no"] = text(r.teamNo);
    for (int i = 0; i < 6; ++i)
        f[slotNames[i]] = text(r.slotTexts[i]);
    f["gathers"] = text(r.gathers);
    f["QiankaList"] = text(r.qiankaList);
    f["LateList"] = text(r.lateList);
    f["EarlyList"] = text(r.earlyList);
    f["zbhours"] = hours(r.zbhours);
    f["teamhours"] = hours(r.teamhours);
    f["att_days"] = hours(r.attDays);
    f["over_times"] = hours(r.overTimes);
    f["restover_times"] = hours(r.restoverTimes);
    f["hover_times"] = hours(r.hoverTimes);
    f["late_times"] = std::to_string(r.lateTimes);
    f["late_cs"] = std::to_string(r.lateCs);
    f["early_times"] = std::to_string(r.earlyTimes);
    f["early_cs"] = std::to_string(r.earlyCs);
    f["absent_days"] = hours(r.absentDays);
    f["absent_cs"] = std::to_string(r.absentCs);
    f["qk_cs"] = std::to_string(r.qkCs);
    f["bjts"] = hours(r.bjts);
    f["sjts"] = hours(r.sjts);
    f["yxj_times"] = hours(r.yxjTimes);
    f["wxj_times"] = hours(r.wxjTimes);
    f["leave_times"] = hours(r.leaveTimes);
    f["leave_type"] = text(r.leaveType);
    f["leave_flag"] = std::to_string(r.leaveFlag);
    f["leave_cs"] = std::to_string(r.leaveCs);
    f["nightfee"] = std::to_string(r.nightFee);
    f["nightamt"] = hours(r.nightAmt);
    f["h8_cs"] = std::to_string(r.h8Cs);
    f["mwork_days"] = hours(r.mworkDays);
    f["rwork_days"] = hours(r.rworkDays);
    f["fall_flag"] = text(r.fallFlag);
    f["rest_flag"] = text(r.restFlag);
    f["out_flag"] = text(r.outFlag);
    f["IsUnr"] = std::to_string(r.isUnr);
    f["UnrLate"] = std::to_string(r.unrLate);
    f["UnrEarly"] = std::to_string(r.unrEarly);
    f["UnrAbsent"] = std::to_string(r.unrAbsent);
    f["UnrQueka"] = std::to_string(r.unrQueka);
    f["QuekaMemo"] = text(r.quekaMemo);
    f["ok"] = std::to_string(r.ok);
    f["reason"] = text(r.reason);
    return f;
}

// Works in two stages: given holds just what the test listed, e the full row. A listed figure wins
// over a derived one, and later figures are derived from the listed value.
std::map<std::string, std::string> Expected(const char *list, bool workDay)
{
    std::map<std::string, std::string> given;
    for (const QString &item : QString::fromUtf8(list).split(u';', Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        if (t.isEmpty())
            continue;
        if (t == u"queka") {
            given["UnrQueka"] = "1";
            continue;
        }
        // "8 h" becomes "8.00" under three keys. Items with an equals sign are excluded, so a text
        // value ending in h is not taken for hours. A later item such as "att_days=10" overrides
        // the shorthand.
        if (t.endsWith(u'h') && !t.contains(u'=')) {
            const std::string h = hours(*ParseHours(t.chopped(1).trimmed()));
            given["zbhours"] = h;
            given["teamhours"] = h;
            given["att_days"] = h;
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        std::string key = text(t.left(eq).trimmed());
        std::string value = text(t.mid(eq + 1).trimmed());
        // Normalises the figure, so "8" and "8.00" in a list both match the text Fields produces.
        if (isHourField(key))
            value = hours(*ParseHours(QString::fromStdString(value)));
        given[key] = value;
    }

    std::map<std::string, std::string> e = given;
    // emplace leaves existing keys alone, so the zeros go only to figures that were not listed.
    for (const char *f : kHourFields)
        e.emplace(f, "0.00");
    for (const char *f : kCountFields)
        e.emplace(f, "0");
    // The zeros just filled in would block the emplace calls below, so the derived figures are
    // taken out first.
    e.erase("teamhours");
    e.erase("att_days");
    e.erase("rwork_days");
    e.erase("mwork_days");
    e.erase("h8_cs");
    e.erase("absent_cs");
    e.emplace("teamhours", e.at("zbhours"));
    e.emplace("att_days", hours(hoursOf(e, "zbhours") + hoursOf(e, "over_times") + hoursOf(e, "restover_times")
                                + hoursOf(e, "hover_times")));
    // Listed values return before the remaining figures are computed from them. A teamhours of
    // 7.50 gives (750 * 200 + 800) / 1600 = 94, so rwork_days is 0.94, rounded to the nearest
    // hundredth.
    for (const char *f : {"teamhours", "att_days", "rwork_days", "mwork_days", "h8_cs", "absent_cs"})
        if (given.count(f))
            e[f] = given.at(f);
    // rwork_days = teamhours / 8, at most 1.
    e.emplace("rwork_days", hours(std::min<Hundredths>(100, (hoursOf(e, "teamhours") * 100 * 2 + 800) / 1600)));
    e.emplace("mwork_days", workDay ? "1.00" : "0.00");
    e.emplace("h8_cs", hoursOf(e, "att_days") >= 800 ? "1" : "0");
    e.emplace("absent_cs", hoursOf(e, "absent_days") > 0 ? "1" : "0");

    // Assigns instead of using emplace, because these flags already hold a zero from the fill
    // above.
    auto derive = [&](const char *flag, bool value) {
        if (!given.count(flag))
            e[flag] = value ? "1" : "0";
    };
    derive("UnrLate", intOf(e, "late_cs") > 0);
    derive("UnrEarly", intOf(e, "early_cs") > 0);
    derive("UnrAbsent", hoursOf(e, "absent_days") > 0);
    // Reads the flags after derivation, so a listed "UnrLate=0" also keeps lateness out of IsUnr
    // and ok.
    const bool unr = intOf(e, "UnrLate") || intOf(e, "UnrEarly") || intOf(e, "UnrAbsent") || intOf(e, "UnrQueka");
    derive("IsUnr", unr);
    derive("ok", !unr);
    e.emplace("QuekaMemo", intOf(e, "UnrQueka") ? "缺卡" : "");
    // The parts stand in a fixed order, late, early, absent, missing punch, joined by single
    // spaces. A row with none of them gets an empty reason.
    if (!given.count("reason")) {
        QStringList parts;
        if (intOf(e, "late_cs"))
            parts << QStringLiteral("迟到%1分").arg(intOf(e, "late_times"));
        if (intOf(e, "early_cs"))
            parts << QStringLiteral("早退%1分").arg(intOf(e, "early_times"));
        if (hoursOf(e, "absent_days") > 0) {
            QString h = HoursText(hoursOf(e, "absent_days"));
            // Trims "4.50" to "4.5" and "10.00" to "10": the loop stops at the point, so zeros of
            // the whole number stay.
            while (h.endsWith(u'0'))
                h.chop(1);
            if (h.endsWith(u'.'))
                h.chop(1);
            parts << QStringLiteral("旷工%1小时").arg(h);
        }
        if (intOf(e, "UnrQueka"))
            parts << QStringLiteral("缺卡");
        e["reason"] = text(parts.join(u' '));
    }
    // The fill above set write to 0, so the usual 1 has to be assigned here.
    if (!given.count("write"))
        e["write"] = "1";
    return e;
}

}  // namespace DayFixture
