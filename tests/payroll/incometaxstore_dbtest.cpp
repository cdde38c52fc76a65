// The income tax brackets in the table incometax: saved and read back
// exactly, renumbered, replaced as a whole, and a faulty set refused with
// nothing written.

#include "database/database.h"
#include "payroll/incometaxstore.h"
#include "tests/payroll/support/taxbrackets.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_payroll_incometaxstore_dbtest {

using namespace Qt::StringLiterals;

namespace {

// A row as text, "no:from-to ratio/sukou", with the texts the store hands back.
QString rowText(const TaxBracket &b)
{
    return u"%1:%2-%3 %4/%5"_s.arg(b.itemNo)
        .arg(b.from.toString(), b.to ? b.to->toString() : u"NULL"_s, b.ratio.toString(), b.sukou.toString());
}

QStringList rowTexts(const QList<TaxBracket> &rows)
{
    QStringList out;
    for (const TaxBracket &b : rows)
        out << rowText(b);
    return out;
}

class IncomeTaxStoreTest : public ::testing::Test {
protected:
    QString refusal(const QList<TaxBracket> &rows)
    {
        try {
            IncomeTaxStore(t.db()).save(rows);
        } catch (const TaxBracketsRefused &r) {
            return r.message;
        }
        return QString();
    }
    int rowCount() { return t.db().scalar(u"SELECT COUNT(*) FROM incometax"_s).toInt(); }

    TestDatabase t;
};

TEST_F(IncomeTaxStoreTest, SavedBracketsReadBackExactlyAndInOrder)
{
    IncomeTaxStore store(t.db());
    // item numbers as an editor may leave them; the list's order counts
    store.save({
        bracket(7, "0", "500", "5", "0"),
        bracket(3, "500", "1234567890123.45", "12.3456", "25.05"),
        bracket(9, "1234567890123.45", nullptr, "99.9999", "9876543210.99"),
    });
    EXPECT_EQ(rowTexts(IncomeTaxStore(t.db()).load()), (QStringList{
                                                          u"1:0.00-500.00 5.0000/0.00"_s,
                                                          u"2:500.00-1234567890123.45 12.3456/25.05"_s,
                                                          u"3:1234567890123.45-NULL 99.9999/9876543210.99"_s,
                                                      }));
    // the open end is a real NULL, found as such by SQL
    EXPECT_EQ(t.db().scalar(u"SELECT item_no FROM incometax WHERE sto IS NULL"_s).toInt(), 3);
    // and the stored amounts compare as numbers in SQL, not as texts
    EXPECT_EQ(t.db().scalar(u"SELECT item_no FROM incometax WHERE sfrom <= ? AND sto > ?"_s,
                            {dec("999.99").toSqlValue(), dec("999.99").toSqlValue()})
                  .toInt(),
              2);
}

TEST_F(IncomeTaxStoreTest, SavedSetReplacesTheTableAndComputesTheSameTax)
{
    IncomeTaxStore store(t.db());
    store.save({
        bracket(1, "0", "500", "5", "0"),
        bracket(2, "500", "2000", "10", "25"),
        bracket(3, "2000", "5000", "15", "125"),
        bracket(4, "5000", "20000", "20", "375"),
        bracket(5, "20000", nullptr, "25", "1375"),
    });
    store.save({
        bracket(1, "0", "500", "5", "0"),
        bracket(2, "500", nullptr, "10", "25"),
    });
    EXPECT_EQ(rowCount(), 2);
    const IncomeTaxResult r = IncomeTaxRule(1600, store.load()).compute(dec("1610.10"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.tax->rounded(2).toString(), u"0.51"_s);
    const IncomeTaxResult high = IncomeTaxRule(1600, store.load()).compute(dec("30000.00"));
    ASSERT_TRUE(high.ok());
    EXPECT_EQ(high.bracket, 2);
}

TEST_F(IncomeTaxStoreTest, FaultySetIsRefusedWithNothingWritten)
{
    IncomeTaxStore store(t.db());
    const QList<TaxBracket> good = {
        bracket(1, "0", "500", "5", "0"),
        bracket(2, "500", nullptr, "10", "25"),
    };
    store.save(good);
    const QStringList before = rowTexts(store.load());

    struct Case {
        const char *what;
        QList<TaxBracket> rows;
        const char *message;
    } cases[] = {
        {"empty", {}, "个人所得税税率表是空的!"},
        {"gap", {bracket(1, "0", "500", "5", "0"), bracket(2, "600", nullptr, "10", "25")},
         "税率表第2级的起始额(600.00)应等于第1级的结束额(500.00)"},
        {"open end before the last row",
         {bracket(1, "0", nullptr, "5", "0"), bracket(2, "500", nullptr, "10", "25")},
         "只有最后一级的结束额可以为空"},
        {"negative deduction", {bracket(1, "0", nullptr, "5", "-1")}, "税率表第1级的税率或速算扣除数不正确"},
        // checked as it would be stored: 500.004 becomes 500.00 and then ends
        // where it starts
        {"end equal to start once rounded",
         {bracket(1, "0", "500", "5", "0"), bracket(2, "500", "500.004", "10", "25"),
          bracket(3, "500.00", nullptr, "10", "25")},
         "税率表第2级的结束额必须大于起始额"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.rows), QString::fromUtf8(c.message));
        EXPECT_EQ(rowTexts(store.load()), before);
    }
}

}  // namespace

}  // namespace testfile_payroll_incometaxstore_dbtest
