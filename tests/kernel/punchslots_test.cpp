// How a day reads a shift's punches: the periods along the shift, the
// slot windows of a two-period shift with overtime, and the cut between a
// night and the next day's shift.

#include "kernel/punchslots.h"

#include <gtest/gtest.h>
#include <QString>

namespace testfile_kernel_punchslots_test {

using namespace PunchSlots;

namespace {

struct Texts {
    QString go[3], dn[3], rgo[3], rdn[3];
    bool twoPeriods = false, haveOt = false;
    ShiftTexts view() const
    {
        ShiftTexts t;
        for (int k = 0; k < 3; ++k) {
            t.go[k] = go[k];
            t.dn[k] = dn[k];
            t.rgo[k] = rgo[k];
            t.rdn[k] = rdn[k];
        }
        t.twoPeriods = twoPeriods;
        t.haveOt = haveOt;
        return t;
    }
};

// The shift D2: 08:00-12:00, 13:30-17:30, overtime 18:00-21:00, windows
// from 06:00 to 13:00, 12:30 to 19:00, 17:45 to 23:59.
Texts D2()
{
    Texts t;
    t.go[0] = "08:00", t.dn[0] = "12:00", t.go[1] = "13:30", t.dn[1] = "17:30", t.go[2] = "18:00", t.dn[2] = "21:00";
    t.rgo[0] = "06:00", t.rdn[0] = "13:00", t.rgo[1] = "12:30", t.rdn[1] = "19:00", t.rgo[2] = "17:45",
    t.rdn[2] = "23:59";
    t.twoPeriods = t.haveOt = true;
    return t;
}

TEST(PunchSlots, PeriodsReadAlongTheShift)
{
    // a night written without "T" ends on the next day, its blank windows
    // two hours before the start and four after the end
    Texts night;
    night.go[0] = "20:00", night.dn[0] = "04:00";
    night.go[1] = "05:00", night.dn[1] = "06:00";  // period 2 not in use: it moves nothing
    Periods p = ReadPeriods(night.view());
    EXPECT_EQ(p.regularCount, 1);
    EXPECT_EQ(p.p[0].dn, 1680);
    EXPECT_EQ(p.p[0].rgo, 1080);
    EXPECT_EQ(p.p[0].rdn, 1920);
    EXPECT_FALSE(p.p[1].used);

    // an open overtime is read up to its window from the start; automatic
    // overtime carries the last end's window as far as the overtime's
    Texts open = D2();
    open.dn[2] = "";
    open.rdn[2] = "T02:20";
    p = ReadPeriods(open.view());
    EXPECT_TRUE(p.p[2].openEnd);
    EXPECT_EQ(p.p[2].dn, 1080);
    EXPECT_EQ(p.p[2].rdn, 1580);
    EXPECT_EQ(DayShiftOf(p).lastEnd, 1080);

    Texts automatic = D2();
    automatic.go[2] = automatic.dn[2] = "";
    automatic.rdn[2] = "22:00";
    p = ReadPeriods(automatic.view());
    EXPECT_TRUE(p.autoOvertime);
    EXPECT_FALSE(p.p[2].used);
    EXPECT_EQ(p.p[1].rdn, 1320);
}

TEST(PunchSlots, SlotWindowsMeetHalfwayWhereTheyOverlap)
{
    const Periods p = ReadPeriods(D2().view());
    Group groups[3];
    for (int k = 0; k < 3; ++k)
        groups[k] = {p.p[k].go, p.p[k].dn, p.p[k].go, p.p[k].dn, p.p[k].rgo, p.p[k].rdn};
    Range w[6];
    SlotWindows(groups, 3, w);
    const int expected[6][2] = {{360, 600}, {600, 765}, {765, 930}, {930, 1065}, {1065, 1170}, {1170, 1440}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(w[s].from, expected[s][0]) << s;
        EXPECT_EQ(w[s].to, expected[s][1]) << s;
    }
}

TEST(PunchSlots, NeighbouringDaysAreCutHalfway)
{
    // the night 20:00-T05:00 (window to T08:00) before D2 (window from
    // 06:00): they part at 06:30 of the day after the night
    Texts night;
    night.go[0] = "20:00", night.dn[0] = "T05:00", night.rgo[0] = "18:00", night.rdn[0] = "T08:00";
    const DayShift n = DayShiftOf(ReadPeriods(night.view()));
    const DayShift d = DayShiftOf(ReadPeriods(D2().view()));
    EXPECT_EQ(OuterWindow(d, &n, nullptr).from, 390);
    EXPECT_EQ(OuterWindow(n, nullptr, &d).to, 1440 + 390);
    // a day without a shift starts where the night's window ends
    EXPECT_EQ(OuterWindow(DayShift(), &n, nullptr).from, 481);
    // windows that do not reach each other cut nothing
    EXPECT_EQ(OuterWindow(d, &d, &d).from, 360);
    EXPECT_EQ(OuterWindow(d, &d, &d).to, 1440);
}

}  // namespace

}  // namespace testfile_kernel_punchslots_test
