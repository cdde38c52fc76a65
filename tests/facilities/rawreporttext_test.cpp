// How the stock reports print their quantities.

#include "facilities/rawreports.h"
#include "kernel/decimal.h"

#include <gtest/gtest.h>

namespace testfile_facilities_rawreporttext_test {

TEST(RawReportText, QuantitiesPrintWithSeparatorsAndDecimals)
{
    // Halves round away from zero: -1234567.125 becomes -1,234,567.13, where rounding to even
    // would give .12. The sign takes no part in the grouping.
    const struct {
        const char *value;
        const char *text;
    } cases[] = {{"0", "0.00"},         {"4.99", "4.99"},     {"1234.5", "1,234.50"}, {"-1234567.125", "-1,234,567.13"},
                 {"999", "999.00"},     {"100000", "100,000.00"}, {"-5", "-5.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(RawReports::quantityText(QString::fromUtf8(c.value)), QString::fromUtf8(c.text)) << c.value;
    // A decimal inside the variant goes the same way as text.
    EXPECT_EQ(RawReports::quantityText(QVariant::fromValue(*Decimal::parse(u"12.345"))), QStringLiteral("12.35"));
    // Null and non-numeric values print as nothing, not as 0.00, so they stay distinct from a real
    // zero.
    EXPECT_EQ(RawReports::quantityText(QVariant()), QString());
    EXPECT_EQ(RawReports::quantityText(QStringLiteral("abc")), QString());
}

}  // namespace testfile_facilities_rawreporttext_test
