// 日出勤记录维护's save on a computed month: the corrections, the counts
// and flags that follow them, the approval that keeps them from the next
// recompute, the person's month totals, and the refusals that write nothing.

#include "attendance_results/dailyhandedit.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/attendance_results/support/resultsmonth.h"

namespace testfile_attendance_results_dailyhandedit_dbtest {

namespace {

class DailyHandEditTest : public ResultsMonthDbTest {
protected:
    DailyHandRow read(const QString &empNo, int d)
    {
        DailyHandEdit store(db(), kCode);
        const std::optional<DailyHandRow> r = store.read(empNo, day(d));
        EXPECT_TRUE(r.has_value());
        return r.value_or(DailyHandRow());
    }
};

// 001 was 10 minutes late on 12-15. The clerk forgives it: the count, the
// flags and ok follow, the row is approved and the month knows it. A
// recompute keeps the correction while the row stays approved.
TEST_F(DailyHandEditTest, ACorrectionIsApprovedTotalledAndSurvivesARecomputeOnlyWhileApproved)
{
    totalMonth(QStringLiteral("001"));
    ASSERT_EQ(personValue(QStringLiteral("001"), QStringLiteral("late_times")), QStringLiteral("10"));
    DailyHandRow r = read(QStringLiteral("001"), 15);
    EXPECT_EQ(r.times[0], QStringLiteral("08:10"));
    EXPECT_TRUE(r.isUnr);
    r.figures[QStringLiteral("late_times")] = Decimal();
    r.figures[QStringLiteral("zbhours")] = std::nullopt;  // cleared: stored as 0
    r.isUnr = false;
    r.reason = QStringLiteral("堵车");
    DailyHandEdit(db(), kCode).save(r);

    QHash<QString, QString> stored = row(QStringLiteral("001"), day(15));
    EXPECT_EQ(stored.value(QStringLiteral("late_times")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("late_cs")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("zbhours")).toDouble(), 0.0);
    EXPECT_EQ(stored.value(QStringLiteral("unrlate")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("isunr")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("ok")), QStringLiteral("1"));
    EXPECT_EQ(stored.value(QStringLiteral("approved")), QStringLiteral("1"));
    EXPECT_EQ(stored.value(QStringLiteral("reason")), QStringLiteral("堵车"));
    EXPECT_EQ(personValue(QStringLiteral("001"), QStringLiteral("late_times")), QStringLiteral("0"));

    calc(QStringLiteral("001"), day(15));
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("late_times")), QStringLiteral("0"));
    // approved, the day takes no further hand edit either
    r.reason = QStringLiteral("再改");
    try {
        DailyHandEdit(db(), kCode).save(r);
        ADD_FAILURE() << "an approved day edited";
    } catch (const DailyHandRefused &e) {
        EXPECT_EQ(e.message, DailyHand::kApproved);
    }
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("reason")), QStringLiteral("堵车"));
    db().exec(QStringLiteral("update attendrec%1 set approved=0 where emp_no='001'").arg(kCode));
    calc(QStringLiteral("001"), day(15));
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("late_times")), QStringLiteral("10"));
}

// Minutes or hours set to 0 take their count along; an abnormal row stays
// abnormal until the clerk clears the box.
TEST_F(DailyHandEditTest, CountsFollowTheirFiguresDownToNothing)
{
    DailyHandRow early = read(QStringLiteral("002"), 14);
    early.figures[QStringLiteral("early_times")] = Decimal();
    DailyHandEdit(db(), kCode).save(early);
    QHash<QString, QString> stored = row(QStringLiteral("002"), day(14));
    EXPECT_EQ(stored.value(QStringLiteral("early_cs")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("unrearly")), QStringLiteral("1"));
    EXPECT_EQ(stored.value(QStringLiteral("ok")), QStringLiteral("0"));

    DailyHandRow absent = read(QStringLiteral("002"), 15);
    absent.figures[QStringLiteral("absent_days")] = Decimal();
    absent.times[0] = QStringLiteral("T00:30");  // a time of the next day
    DailyHandEdit(db(), kCode).save(absent);
    stored = row(QStringLiteral("002"), day(15));
    EXPECT_EQ(stored.value(QStringLiteral("absent_cs")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("go1r")), QStringLiteral("T00:30"));
}

TEST_F(DailyHandEditTest, ABadTimeOrAVanishedRowWritesNothing)
{
    DailyHandRow r = read(QStringLiteral("001"), 15);
    r.figures[QStringLiteral("late_times")] = Decimal();
    for (const char *bad : {"25:00", "8:1", "abc"}) {
        r.times[1] = QString::fromLatin1(bad);
        try {
            DailyHandEdit(db(), kCode).save(r);
            ADD_FAILURE() << bad << ": stored";
        } catch (const DailyHandRefused &e) {
            EXPECT_EQ(e.message, DailyHand::kBadTime);
        }
    }
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("late_times")), QStringLiteral("10"));

    r.times[1] = QStringLiteral("12:02");
    db().exec(QStringLiteral("delete from attendrec%1 where emp_no='001' and fdate=?").arg(kCode),
              {Dialect::dateToDb(db().kind(), day(15))});
    try {
        DailyHandEdit(db(), kCode).save(r);
        ADD_FAILURE() << "a deleted row saved";
    } catch (const DailyHandRefused &e) {
        EXPECT_EQ(e.message, DailyHand::kRowGone);
    }
}

// Minutes and counts are whole numbers: 5.5 late minutes used to be stored
// on SQLite and refused with the database's own error on PostgreSQL. Hours
// take two decimals. A refused figure writes nothing, approval included.
TEST_F(DailyHandEditTest, MinutesAndCountsTakeWholeNumbersOnly)
{
    struct Case {
        const char *column;
        const char *value;
        QString message;
    };
    const QList<Case> cases = {
        {"late_times", "5.5", QStringLiteral("迟到分钟: 请输入整数!")},
        {"early_times", "0.1", QStringLiteral("早退分钟: 请输入整数!")},
        {"qk_cs", "1.5", QStringLiteral("签卡次数: 请输入整数!")},
        {"nightfee", "2.25", QStringLiteral("夜补次数: 请输入整数!")},
        {"att_days", "7.125", QStringLiteral("出勤工时: 最多只能输入两位小数!")},
    };
    for (const Case &c : cases) {
        DailyHandRow r = read(QStringLiteral("001"), 15);
        r.figures[QString::fromLatin1(c.column)] = Decimal::parse(QString::fromLatin1(c.value));
        try {
            DailyHandEdit(db(), kCode).save(r);
            ADD_FAILURE() << c.column << " " << c.value << ": stored";
        } catch (const DailyHandRefused &e) {
            EXPECT_EQ(e.message, c.message) << c.column;
        }
    }
    const QHash<QString, QString> stored = row(QStringLiteral("001"), day(15));
    EXPECT_EQ(stored.value(QStringLiteral("late_times")), QStringLiteral("10"));
    EXPECT_EQ(stored.value(QStringLiteral("approved")), QStringLiteral("0"));

    // a whole number written with a zero fraction is whole
    DailyHandRow r = read(QStringLiteral("001"), 15);
    r.figures[QStringLiteral("late_times")] = Decimal::parse(QStringLiteral("5.0"));
    r.figures[QStringLiteral("att_days")] = Decimal::parse(QStringLiteral("7.5"));
    DailyHandEdit(db(), kCode).save(r);
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("late_times")), QStringLiteral("5"));
}

// Another workstation holds the person's row: the month totals cannot be
// written, so the correction is not stored either.
TEST_F(DailyHandEditTest, NothingIsStoredWhileAnotherConnectionHoldsThePerson)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update person%1 set emp_name=emp_name where emp_no='001'").arg(kCode));
    db().setLockTimeout(300);
    DailyHandRow r = read(QStringLiteral("001"), 15);
    r.figures[QStringLiteral("late_times")] = Decimal();
    EXPECT_THROW(DailyHandEdit(db(), kCode).save(r), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("late_times")), QStringLiteral("10"));
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("approved")), QStringLiteral("0"));
}

}  // namespace

}  // namespace testfile_attendance_results_dailyhandedit_dbtest
