// 超长加班 on a computed day: the hours join the day's overtime at once,
// a second entry changes the one row, and refused or blocked entries store
// nothing.

#include "attendance_results/extralongot.h"
#include "database/dberror.h"
#include "tests/attendance_results/support/resultsmonth.h"

namespace testfile_attendance_results_extralongot_dbtest {

namespace {

class ExtraLongOtTest : public ResultsMonthDbTest {
protected:
    ExtraLongOtStore::PersonDay zhang14() const
    {
        return {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"), QStringLiteral("生产部"), day(14)};
    }
    int rows()
    {
        return db().scalar(QStringLiteral("select count(*) from ExLongOtRec%1").arg(kCode)).toInt();
    }
};

TEST_F(ExtraLongOtTest, HoursJoinTheDaysOvertimeAndASecondEntryChangesTheRow)
{
    ExtraLongOtStore store(db(), kCode);
    EXPECT_TRUE(store.hours(QStringLiteral("001"), day(14)).isZero());
    store.save(zhang14(), QStringLiteral("3.5"), false);
    EXPECT_EQ(row(QStringLiteral("001"), day(14)).value(QStringLiteral("over_times")).toDouble(), 3.5);
    store.save(zhang14(), QStringLiteral(" 1 "), false);
    EXPECT_EQ(row(QStringLiteral("001"), day(14)).value(QStringLiteral("over_times")).toDouble(), 1.0);
    EXPECT_EQ(store.hours(QStringLiteral("001"), day(14)).toString(2), QStringLiteral("1.00"));
    EXPECT_EQ(rows(), 1);
}

TEST_F(ExtraLongOtTest, HoursThatAreNoNumberFromZeroToADayAreRefused)
{
    ExtraLongOtStore store(db(), kCode);
    for (const char *bad : {"abc", "", "-1", "24.5"}) {
        try {
            store.save(zhang14(), QString::fromLatin1(bad), false);
            ADD_FAILURE() << bad << ": stored";
        } catch (const ExtraLongOtRefused &e) {
            EXPECT_EQ(e.message, ExtraLongOtStore::kNotANumber);
        }
    }
    EXPECT_EQ(rows(), 0);
}

// Another workstation holds the day's result row: the recompute cannot
// write it, so the hours are not stored either.
TEST_F(ExtraLongOtTest, NothingIsStoredWhileAnotherConnectionHoldsTheDay)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update attendrec%1 set reason=reason where emp_no='001'").arg(kCode));
    db().setLockTimeout(300);
    EXPECT_THROW(ExtraLongOtStore(db(), kCode).save(zhang14(), QStringLiteral("2"), false), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(rows(), 0);
}

}  // namespace

}  // namespace testfile_attendance_results_extralongot_dbtest
