// The person-day computation alone, without the database: a month of
// person-days from inputs as a range run hands them in (each person's rows
// of the whole month), for a few typical kinds of person.
//
//   bench_daycompute [persons]

#include "attendance_results/daycompute.h"
#include "tests/attendance_results/support/daycompute_fixture.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

using namespace DayFixture;

namespace {

// One measured case: setup runs once on a fresh World, before the punches are entered, and what
// labels the printed line.
struct Kind {
    const char *what;
    void (*setup)(World &);
    const char *punches;   // every day of the month
};

// Changes nothing: the schedule World starts with already serves as the day shift.
void dayShift(World &) {}
void nightShift(World &w)
{
    for (int d = 1; d <= 31; ++d)
        w.cell(d, "N");
}
// The schedule cells stay as they are; the three codes are the candidates. The punches equal those
// of the night shift case, so the two figures can be compared.
void fuzzyShifts(World &w)
{
    w.inputs.useFuzzy = true;
    w.inputs.fuzzyCodes = {QStringLiteral("D2"), QStringLiteral("N"), QStringLiteral("D1")};
}
// Leave falls on days 1, 4, ... 31 and field work on 2, 7, ... 27, so days 7 and 22 carry both.
void withRegistrations(World &w)
{
    for (int d = 1; d <= 31; d += 3)
        w.leave(d, "08:00", "12:00", "事假", false);
    for (int d = 2; d <= 31; d += 5)
        w.flag(w.inputs.outFlags, d, "上午");
}

const Kind kKinds[] = {
    {"two-period day shift, 4 punches", dayShift, "07:55 12:02 13:25 17:35"},
    {"... with period 3, 6 punches", dayShift, "07:55 12:02 13:25 17:35 17:58 21:04"},
    {"night shift across midnight", nightShift, "19:55 T05:04"},
    {"fuzzy of three shifts", fuzzyShifts, "19:55 T05:04"},
    {"leave and field work", withRegistrations, "07:55 12:02 13:25 17:35"},
};

}  // namespace

int main(int argc, char **argv)
{
    // Text that is not a number converts to 0 and, like a negative count, is raised to 1.
    const int persons = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    std::printf("person-days of December 2007, %d persons each\n", persons);
    for (const Kind &k : kKinds) {
        World w;
        k.setup(w);
        for (int d = 1; d <= 31; ++d)
            w.punchesOf(Dec(d), k.punches);
        // These pointers refer to members of the same World, which must therefore stay in place
        // while the inputs are used.
        w.inputs.account = &w.account;
        w.inputs.person = &w.person;
        QElapsedTimer timer;
        timer.start();
        // Summing and printing a result keeps the compiler from dropping the calls as unused; the
        // sum should repeat between runs with equal arguments.
        qint64 checksum = 0;
        // Persons are repetitions over the same inputs: only the day changes, and each call gets
        // the whole month's rows.
        for (int p = 0; p < persons; ++p) {
            for (int d = 1; d <= 31; ++d) {
                w.inputs.day = Dec(d);
                const DayResult r = ComputeDay(w.inputs);
                checksum += r.attDays;
            }
        }
        // With 2,000 persons there are 62,000 person-days; 0.31 s would print as 200,000 per
        // second and 5 us each.
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double days = double(persons) * 31;
        std::printf("  %-34s %9.0f person-days/s  %6.2f us each  (checksum %lld)\n", k.what, days / seconds,
                    seconds / days * 1e6, static_cast<long long>(checksum));
    }
    return 0;
}
