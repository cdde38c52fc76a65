// The day a dialog proposes: today inside the account's term, the term's last
// day outside it.

#include "core/termday.h"

#include <gtest/gtest.h>

namespace testfile_core_termday_test {

TEST(TermDay, TodayInsideTheTermElseItsLastDay)
{
    const QDate from(2026, 11, 1), to(2026, 11, 30);
    struct Case {
        const char *what;
        QDate today, from, to, proposed;
    };
    for (const Case &c : {
             Case{"inside", QDate(2026, 11, 15), from, to, QDate(2026, 11, 15)},
             Case{"first day", from, from, to, from},
             Case{"last day", to, from, to, to},
             Case{"closing November in December", QDate(2026, 12, 3), from, to, to},
             Case{"a year later", QDate(2027, 11, 15), from, to, to},
             Case{"before the term", QDate(2026, 10, 31), from, to, to},
             // a term that does not end on a month's last day (21st to 20th)
             Case{"shifted term", QDate(2026, 11, 21), QDate(2026, 10, 21), QDate(2026, 11, 20), QDate(2026, 11, 20)},
             Case{"no account", QDate(2026, 12, 3), QDate(), QDate(), QDate(2026, 12, 3)},
         })
        EXPECT_EQ(DayInTerm(c.today, c.from, c.to), c.proposed) << c.what;
}

}  // namespace testfile_core_termday_test
