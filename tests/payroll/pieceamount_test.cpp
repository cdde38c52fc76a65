// The amount of a piece-work row, without a database.

#include "kernel/decimal.h"
#include "payroll/pieceworkstore.h"

#include <gtest/gtest.h>

namespace testfile_payroll_pieceamount_test {

// qty × price rounded half away from zero to cents, exactly: binary floating
// point would give 0.30000000000000004 for 3 × 0.1 and 0.87 for 7 × 0.125.
TEST(PieceWorkAmount, IsTheExactProductRoundedToCents)
{
    struct Case {
        const char *qty, *price, *amount;
    };
    const Case cases[] = {
        {"3", "0.1", "0.30"},         {"120", "0.035", "4.20"},        {"7", "0.125", "0.88"},
        {"10", "5", "50.00"},         {"1.5", "0.3333", "0.50"},       {"0.001", "4.9999", "0.00"},
        {"0.003", "1.6667", "0.01"},  {"999999.999", "9999.9999", "9999999890.00"},
        {"", "0.5", "0.00"},          {"2.005", "1", "2.01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price);
        const Decimal amount = PieceWorkStore::amountOf(PieceWorkStore::quantityOf(QString::fromLatin1(c.qty)),
                                                        PieceWorkStore::priceOf(QString::fromLatin1(c.price)));
        EXPECT_EQ(amount.toString(2), QString::fromLatin1(c.amount));
    }
}

}  // namespace testfile_payroll_pieceamount_test
