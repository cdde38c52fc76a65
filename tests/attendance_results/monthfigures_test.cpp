// The pure rules of the month figures: day fractions summed exactly and
// rounded once, the half-day adjustment, the leave kinds.

#include "attendance_results/monthfigures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace testfile_attendance_results_monthfigures_test {

namespace {

using namespace Attendance;

// Feeds tables of hand-worked cases to the month's calculation rules and compares exact integers,
// so no database is needed. Day figures and hours are held in hundredths: 100 is one day, 800 is
// eight hours. Each test walks its table through one rule, and the case name or leave type is
// printed on a failure to tell which row broke.
TEST(MonthFigures, DayFractionsRoundOnceHalfAwayFromZero)
{
    struct Case {
        const char *name;
        std::vector<std::pair<qint64, Hundredths>> parts;   // (hours, day standard) in hundredths
        bool capped;
        Hundredths expected;
    };
    // The three thirds show why rounding waits for the end: rounded one by one they would give 33
    // + 33 + 33 = 99. An eighth is 12.5 hundredths, which goes to 13, and its negative to -13.
    const std::vector<Case> cases = {
        {"three thirds make a day", {{100, 300}, {100, 300}, {100, 300}}, false, 100},
        {"a third alone", {{100, 300}}, false, 33},
        {"an eighth rounds up", {{100, 800}}, false, 13},
        {"a negative eighth rounds away from zero", {{-100, 800}}, false, -13},
        {"two standards on one common base", {{100, 300}, {100, 600}}, false, 50},
        {"a long day counts one", {{900, 800}, {400, 800}}, true, 150},
        {"uncapped it counts more", {{900, 800}}, false, 113},
        {"nothing", {}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DayFractionSum sum;
        for (const auto &[hours, std] : c.parts) {
            // The cap holds for each part, not for the sum: 900/800 counts as 1, 400/800 adds 0.5,
            // giving 150. Uncapped, 900/800 is 1.125 and rounds to 113.
            if (c.capped)
                sum.addCapped(hours, std);
            else
                sum.add(hours, std);
        }
        EXPECT_EQ(sum.rounded(), c.expected);
    }
}

TEST(MonthFigures, HalfDaysMadeUpFromWeekdayOvertime)
{
    struct Case {
        const char *name;
        Hundredths raw, overtime;
        bool on;
        int cd;
        int halves;
    };
    // The result is the smaller of whole halves missing and whole four-hour blocks of overtime.
    // With 2050 against 22 days, 150 are missing, three halves; overtime of 1000 holds two blocks,
    // so 2. At 2151 only 49 are missing, so none.
    const std::vector<Case> cases = {
        {"three missing, two available", 2050, 1000, true, 22, 2},
        {"three missing, five available", 2050, 2000, true, 22, 3},
        {"required days reached", 2050, 1000, true, 20, 0},
        {"exactly the required days", 2200, 1000, true, 22, 0},
        {"a lateness fraction is no half day", 2198, 800, true, 22, 0},
        {"exactly one half missing", 2150, 800, true, 22, 1},
        {"just under one half missing", 2151, 800, true, 22, 0},
        {"less than four hours of overtime", 2000, 399, true, 22, 0},
        {"negative overtime", 2000, -400, true, 22, 0},
        {"switched off", 2050, 1000, false, 22, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AdjustHalfDays(c.raw, c.overtime, MonthRules{c.on, c.cd}), c.halves);
    }
}

TEST(MonthFigures, LeaveKindsByTheTypesFirstCharacter)
{
    // Blanks before the type are skipped, and a type with no column of its own, or an empty one,
    // falls to MQtjts.
    const std::vector<std::pair<QString, int>> cases = {
        {QStringLiteral("工伤假"), MGsjts}, {QStringLiteral("产假"), MCjts},     {QStringLiteral("婚假"), MHjts},
        {QStringLiteral(" 年假"), MNjts},   {QStringLiteral("丧假"), MQtjts},    {QStringLiteral("有薪放假"), MQtjts},
        {QStringLiteral("其他假"), MQtjts}, {QStringLiteral("事假"), MQtjts},    {QString(), MQtjts},
    };
    for (const auto &[type, column] : cases)
        EXPECT_EQ(LeaveKindColumn(type), column) << qPrintable(type);
}

TEST(MonthFigures, DayStandardFromTheShiftElseEightHours)
{
    // Shift codes match whatever their case and outer blanks. A standard of zero cannot divide
    // hours, so it gives 800 just as an unknown code does.
    DayStandards s;
    s.add(QStringLiteral("D2 "), 800);
    s.add(QStringLiteral("h"), 400);
    s.add(QStringLiteral("Z"), 0);
    EXPECT_EQ(s.of(QStringLiteral("d2")), 800);
    EXPECT_EQ(s.of(QStringLiteral(" H")), 400);
    EXPECT_EQ(s.of(QStringLiteral("Z")), 800);
    EXPECT_EQ(s.of(QString()), 800);
    EXPECT_EQ(s.of(QStringLiteral("none")), 800);
}

}  // namespace

}  // namespace testfile_attendance_results_monthfigures_test
