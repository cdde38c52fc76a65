// Schema entries of shifts and calendars: the shift table of each account,
// schedule templates, work calendars, holidays and fuzzy-shift candidates.

#include "database/schema_tables.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// "[T]HH:MM" clock texts; empty when unused, never NULL.
ColumnDef clock(const QString &name)
{
    return Col::text(name, 6, u""_s);
}

// Hours are exact decimals of two places: minutes / 60 rounded to the
// hundredth still gives the minutes back exactly.
ColumnDef hours(const QString &name)
{
    return Col::decimal(name, 18, 2, 0);
}

// One row per shift of the account; the B books keep their own set. The
// attendance computation reads the texts and hours; the minutes, rests and
// night flag are derived by the editor for the windows that show them.
TableDef team()
{
    TableDef t;
    t.base = u"team"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    QList<ColumnDef> &c = t.columns;
    // codes compare without regard to case, as the computation looks them up
    c << Col::notNull(Col::textNoCase(u"team_no"_s, 3))
      << Col::text(u"team_name"_s, 20)
      << Col::bit(u"special"_s, 0)
      << Col::bit(u"team_type"_s, 1);
    for (int k = 1; k <= 3; ++k)
        c << clock(u"go%1"_s.arg(k)) << clock(u"dn%1"_s.arg(k));
    for (int k = 1; k <= 3; ++k)
        c << clock(u"Rgo%1"_s.arg(k)) << clock(u"Rdn%1"_s.arg(k));
    c << Col::integer(u"breaktimes_1"_s, 0)
      << Col::integer(u"breaktimes_2"_s, 0)
      << clock(u"break_1"_s)
      << clock(u"break_2"_s)
      << Col::integer(u"noon"_s, 0)
      << Col::integer(u"afternoon"_s, 0)
      << Col::bit(u"noonfloat"_s, 0)
      << Col::bit(u"fCalLateEly"_s, 0)
      << Col::bit(u"fLongFix"_s, 0)
      << hours(u"teamhours_1"_s)
      << hours(u"teamovertimes_1"_s)
      << hours(u"teamhours_2"_s)
      << hours(u"teamovertimes_2"_s)
      << hours(u"teamhours"_s)
      << hours(u"teamovertimes"_s)
      << hours(u"teamday"_s)
      << hours(u"teamday_1"_s)
      << hours(u"teamday_2"_s)
      << Col::bit(u"haveot"_s, 1)
      << Col::bit(u"cal_late"_s, 0)
      << Col::bit(u"cal_early"_s, 0)
      << hours(u"fixovertimes"_s)
      << Col::bit(u"nighteam"_s, 0)
      << Col::integer(u"nums"_s, 1);
    for (const char16_t *m : {u"go1m", u"dn1m", u"go2m", u"dn2m", u"go3m", u"dn3m"})
        c << Col::integer(QString::fromUtf16(m), 0);
    c << Col::integer(u"rest_times_am"_s, 0)
      << Col::integer(u"rest_times_pm"_s, 0);
    t.primaryKey = {u"team_no"_s};
    return t;
}

// The holidays of the account, one row per day.
TableDef holiday()
{
    TableDef t;
    t.base = u"holiday"_s;
    t.scope = TableScope::AccountCode;
    t.columns = {
        Col::notNull(Col::date(u"holiday_date"_s)),
        Col::text(u"holiday_name"_s, 20),
    };
    t.indexes = {{{u"holiday_date"_s}, false}};
    return t;
}

// Fuzzy-shift candidates: the shifts a person's day may be matched against
// besides the scheduled one.
TableDef perTeam()
{
    TableDef t;
    t.base = u"PerTeam"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::textNoCase(u"team_no"_s, 3),
        Col::text(u"team_name"_s, 20),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    t.indexes = {{{u"emp_no"_s}, false}};
    return t;
}

// Schedule templates: a named month of day texts, loaded by day number.
TableDef teamTable()
{
    TableDef t;
    t.base = u"teamtable"_s;
    QList<ColumnDef> &c = t.columns;
    c << Col::notNull(Col::text(u"teamname"_s, 10))
      << Col::date(u"modified"_s);
    for (int d = 1; d <= 31; ++d)
        c << Col::text(u"d%1"_s.arg(d), 7);
    t.primaryKey = {u"teamname"_s};
    return t;
}

// Work calendars: a named plan of one year, a day text per month and day of
// a leap year (F0101 .. F1231, F0229 included). Persons point at one by
// rlyear and rlname.
TableDef calendar()
{
    TableDef t;
    t.base = u"calendar"_s;
    QList<ColumnDef> &c = t.columns;
    c << Col::notNull(Col::text(u"RlName"_s, 20))
      << Col::notNull(Col::integer(u"RlYear"_s));
    const QDate leapYear(2000, 1, 1);
    for (QDate d = leapYear; d.year() == leapYear.year(); d = d.addDays(1))
        c << Col::text(d.toString(u"'F'MMdd"_s), 7);
    t.indexes = {{{u"RlName"_s, u"RlYear"_s}, true}};
    return t;
}

}  // namespace

namespace SchemaTables {

// What a new account takes over from the newest earlier one:
//
//   team     CopyRows    every shift of the same book, as it stood
//   PerTeam  CopyRows    the fuzzy-shift candidates of each person
//   holiday  StartEmpty  the holidays are the month's own
//
// teamtable and calendar are global: every account and book shares them.
QList<TableDef> scheduling()
{
    return {
        team(),
        holiday(),
        perTeam(),
        teamTable(),
        calendar(),
    };
}

}  // namespace SchemaTables
