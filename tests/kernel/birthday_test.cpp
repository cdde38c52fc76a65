#include "kernel/birthday.h"

#include <gtest/gtest.h>

namespace testfile_kernel_birthday_test {

// The next birthday from a day: this year's while it has not passed, today
// included; 29 February falls on 28 February in common years.
TEST(NextBirthday, Cases)
{
    struct Case {
        QDate birth, today, next;
    } cases[] = {
        {{1990, 3, 5}, {2027, 3, 5}, {2027, 3, 5}},     // today
        {{1990, 3, 5}, {2027, 3, 6}, {2028, 3, 5}},     // passed yesterday: next year
        {{1990, 1, 2}, {2026, 12, 30}, {2027, 1, 2}},   // over the new year
        {{1992, 2, 29}, {2027, 2, 1}, {2027, 2, 28}},   // common year
        {{1992, 2, 29}, {2027, 3, 1}, {2028, 2, 29}},   // next year is a leap year
        {{1992, 2, 29}, {2028, 2, 28}, {2028, 2, 29}},  // leap year: its own day
        {{1992, 2, 29}, {2099, 12, 31}, {2100, 2, 28}}, // 2100 is no leap year
        {{1992, 2, 28}, {2028, 2, 28}, {2028, 2, 28}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBirthday(c.birth, c.today), c.next) << c.birth.toString(Qt::ISODate).toStdString() << " from "
                                                          << c.today.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(NextBirthday(QDate(), QDate(2027, 1, 1)).isValid());
}

}  // namespace testfile_kernel_birthday_test
