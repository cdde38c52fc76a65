#pragma once

// The account, shifts and person of the person-day tables: account 200712,
// term 2007-12-01..31, holiday 12-21, shifts D2, D1, A, L, N, N2, F, S and
// person P1 (default D2, rest on Sundays and Saturdays).

#include "attendance_results/daycompute.h"

#include <map>
#include <string>

namespace DayFixture {

using namespace Attendance;

QDate Dec(int day);

AccountContext BaselineAccount();
PersonInfo P1();

// Everything of one computed day; the inputs point into it.
struct World {
    AccountContext account = BaselineAccount();
    PersonInfo person = P1();
    DayInputs inputs;

    AttendanceRules &rules() { return account.rules; }
    SystemSettings &settings() { return account.settings; }
    ShiftDef &shift(const char *code) { return account.shifts[ShiftKey(QString::fromUtf8(code))]; }
    void cell(int day, const char *codes) { person.cells[day] = QString::fromUtf8(codes); }
    void leave(int day, const char *from, const char *to, const char *type, bool paid);
    void punchesOf(QDate day, const char *list);
    void flag(QList<DayFlag> &list, int day, const char *flag) { list.append({Dec(day), QString::fromUtf8(flag)}); }
    void nightSteps();  // beyond 22:00 5.00, beyond T02:00 10.00
    DayResult compute(QDate day);
};

// Punches relative to a day: "HH:MM" on the day, "T" in front on the next
// day, "Y" in front on the day before; a suffix "h" hides the punch, "s"
// makes it a sign-card, "q" a sign-card that counts ("calqk").
QList<Punch> ParsePunches(QDate day, const char *list);

// Every output of a row as text: hours and days with two decimals, counts
// and flags as integers.
std::map<std::string, std::string> Fields(const DayResult &r);

// The expected row from a list "key=value; key=value; ...": the keys of
// Fields, plus "x h" (zbhours = teamhours = att_days = x) and "queka".
// Figures not listed follow from those listed as the daily tables read
// (teamhours = zbhours, att_days = worked hours, rwork_days =
// teamhours / 8, h8_cs, absent_cs, the flags, ok and reason); every other
// figure is 0. Only listed texts are compared, except reason.
std::map<std::string, std::string> Expected(const char *list, bool workDay);

}  // namespace DayFixture
