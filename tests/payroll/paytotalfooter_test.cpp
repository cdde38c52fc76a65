// The totals under 部门工资汇总's columns: thousands grouped, at the item's
// decimals, rounded half away from zero.

#include "kernel/decimal.h"
#include "payroll/deptpaysummary.h"

#include <gtest/gtest.h>

namespace testfile_payroll_paytotalfooter_test {

TEST(PayTotalFooterText, GroupsThousandsAtTheItemsDecimals)
{
    struct Case {
        const char *value;
        int digits;
        const char *text;
    };
    for (const Case &c : {Case{"0", 0, "0"}, Case{"0", 2, "0.00"}, Case{"999", 0, "999"}, Case{"1000", 0, "1,000"},
                          Case{"1234567.5", 2, "1,234,567.50"}, Case{"-1234567.125", 2, "-1,234,567.13"},
                          Case{"999999.995", 2, "1,000,000.00"}, Case{"-100", 1, "-100.0"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DeptPaySummary::footerText(*Decimal::parse(QString::fromLatin1(c.value)), c.digits),
                  QString::fromLatin1(c.text));
    }
}

}  // namespace testfile_payroll_paytotalfooter_test
