// The kind of a returnable-goods row as the clerk leaves its two quantities.

#include "facilities/rawretn.h"

#include <gtest/gtest.h>

namespace testfile_facilities_rawretn_test {

TEST(RawRetnKind, TheFieldLeftDecidesWhenItHoldsAQuantity)
{
    const struct {
        int lent;
        int returned;
        const char *current;
        const char *afterLent;
        const char *afterReturned;
    } cases[] = {
        {2, 0, "I", "O", "O"},
        {0, 2, "O", "I", "I"},
        // both typed: the field just left wins (the save refuses the row)
        {1, 1, "I", "O", "I"},
        // neither: the kind stays as it was
        {0, 0, "I", "I", "I"},
        {0, 0, "O", "O", "O"},
    };
    for (const auto &c : cases) {
        const Decimal lent(c.lent), returned(c.returned);
        const QString current = QString::fromLatin1(c.current);
        EXPECT_EQ(RawRetn::prefixAfterLent(lent, returned, current), QString::fromLatin1(c.afterLent))
            << c.lent << "/" << c.returned;
        EXPECT_EQ(RawRetn::prefixAfterReturned(lent, returned, current), QString::fromLatin1(c.afterReturned))
            << c.lent << "/" << c.returned;
    }
}

}  // namespace testfile_facilities_rawretn_test
