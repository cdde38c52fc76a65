// The rest-day swap and the day registers (field work, continuous work,
// rest) as their windows use them: each change recomputes the days it
// touches, checks run before anything is written, and a clerk's Cancel
// stores nothing.

#include "attendance_records/applyjbstore.h"
#include "attendance_records/dayflagstore.h"
#include "attendance_records/diaobanstore.h"
#include "attendance_records/txrecstore.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "tests/attendance_results/support/daystorefixture.h"

namespace testfile_attendance_results_registers_dbtest {

namespace {

const QString P1 = QStringLiteral("P1");
const QString P2 = QStringLiteral("P2");
const QString P3 = QStringLiteral("P3");
const QString kWhole = QStringLiteral("全天");

using RegisterRows::Answer;

// Answers the questions in turn and keeps them.
struct Answers {
    QList<Answer> answers;
    QStringList asked;
    RegisterRows::AskSkip ask()
    {
        return [this](const QString &q) {
            asked << q;
            return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
        };
    }
};

class Registers : public DayStoreFixture {
protected:
    void SetUp() override
    {
        DayStoreFixture::SetUp();
        for (const QString &p : {P1, P2, P3})
            addPerson(p);
    }
    QString figure(const QString &empNo, int day, const char *column)
    {
        return row(empNo, Dec(day)).value(QString::fromLatin1(column));
    }
    int rows(const QString &table)
    {
        return db().scalar(QStringLiteral("select count(*) from ") + table + kCode).toInt();
    }
    qint64 lastIssue(const QString &table)
    {
        return db().scalar(QStringLiteral("select max(issue) from ") + table + kCode).toLongLong();
    }
};

TxRecStore::Swap swapOf(int workDay, int restDay, const QString &flag = kWhole)
{
    return TxRecStore::Swap{Dec(workDay), Dec(restDay), flag};
}

}  // namespace

// Monday 12-03 becomes a rest day and Sunday 12-09 a work day: both days are
// computed again at once.
TEST_F(Registers, SwapRecomputesBothDays)
{
    TxRecStore store(db(), kCode);
    Answers none;
    EXPECT_EQ(store.addForPersons({P1}, swapOf(3, 9), none.ask()).stored, 1);
    EXPECT_EQ(figure(P1, 3, "absent_days"), QStringLiteral("0.00"));
    EXPECT_EQ(figure(P1, 9, "absent_days"), QStringLiteral("8.00"));

    // moved to another pair: the old days change back
    const qint64 issue = lastIssue(QStringLiteral("TxRec"));
    store.change(issue, swapOf(4, 9));
    EXPECT_EQ(figure(P1, 3, "absent_days"), QStringLiteral("8.00"));
    EXPECT_EQ(figure(P1, 4, "absent_days"), QStringLiteral("0.00"));

    // a delete recomputes both of its days
    store.remove({issue});
    EXPECT_EQ(figure(P1, 4, "absent_days"), QStringLiteral("8.00"));
    EXPECT_EQ(figure(P1, 9, "absent_days"), QStringLiteral("0.00"));

    try {
        store.addForPersons({P1}, swapOf(5, 5), none.ask());
        ADD_FAILURE() << "equal days stored";
    } catch (const TxRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("调前出勤日期和调前休息日期不能相同!"));
    }
    EXPECT_EQ(rows(QStringLiteral("TxRec")), 0);
}

// Three persons, the second holding the same swap: Skip stores the others,
// Cancel stores nothing at all (every question comes before any write).
TEST_F(Registers, SwapBatchAsksAboutExistingSwaps)
{
    TxRecStore store(db(), kCode);
    Answers first;
    store.addForPersons({P2}, swapOf(3, 9), first.ask());

    Answers cancel{{Answer::Cancel}, {}};
    const TxRecStore::Added cancelled = store.addForPersons({P1, P2, P3}, swapOf(3, 9), cancel.ask());
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancel.asked, QStringList{QStringLiteral("P2 员工P2 2007-12-03 2007-12-09 全天调休记录已经存在!, 是否跳过?")});
    EXPECT_EQ(rows(QStringLiteral("TxRec")), 1);
    EXPECT_EQ(figure(P1, 3, "absent_days"), QString());

    Answers skip{{Answer::Skip}, {}};
    const TxRecStore::Added added = store.addForPersons({P1, P2, P3}, swapOf(3, 9), skip.ask());
    EXPECT_EQ(added.stored, 2);
    EXPECT_EQ(rows(QStringLiteral("TxRec")), 3);
    EXPECT_EQ(figure(P3, 3, "absent_days"), QStringLiteral("0.00"));

    // the daily window's own addition is refused with the message
    try {
        store.addForPerson(P1, swapOf(3, 9));
        ADD_FAILURE() << "the same swap stored twice";
    } catch (const TxRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("同一工号,同一出勤日期,同一休息日期已经存在!"));
    }
}

// Two persons over three days, one field-work day existing: Skip stores
// five rows and the five days show the field work; All skips silently.
TEST_F(Registers, FieldWorkRangeStoresEachDateAndRecomputesIt)
{
    DayFlagStore store(db(), kCode, DayFlags::FieldWork());
    store.addForPerson(P1, Dec(4), Dec(4), kWhole);

    Answers skip{{Answer::Skip}, {}};
    const DayFlagStore::Added added = store.addForPersons({P1, P2}, Dec(3), Dec(5), kWhole, skip.ask());
    EXPECT_EQ(added.stored, 5);
    EXPECT_EQ(skip.asked, QStringList{QStringLiteral("P1 员工P1 2007-12-04 全天外勤记录已经存在!, 是否跳过?")});
    for (const QString &p : {P1, P2})
        for (int day : {3, 4, 5})
            EXPECT_EQ(figure(p, day, "out_flag"), kWhole) << p.toStdString() << day;

    Answers all{{Answer::SkipAll}, {}};
    EXPECT_EQ(store.addForPersons({P1, P2}, Dec(3), Dec(6), kWhole, all.ask()).stored, 2);
    EXPECT_EQ(all.asked.size(), 1);

    // a from-date after the to-date
    EXPECT_THROW(store.addForPersons({P3}, Dec(6), Dec(5), kWhole, all.ask()), DayFlagRefused);

    // deleting a row recomputes its date
    const qint64 issue = lastIssue(QStringLiteral("OutRec"));
    store.remove({issue});
    EXPECT_EQ(figure(P2, 6, "out_flag"), QString());
}

// Continuous work does not ask: a range meeting an existing row is refused
// whole. The older rule stored the dates before it and then stopped; every check now runs before
// any write, so nothing of the range is kept.
TEST_F(Registers, ContinuousWorkRefusesARangeWithAnExistingDay)
{
    DayFlagStore store(db(), kCode, DayFlags::ContinuousWork());
    store.addForPerson(P1, Dec(4), Dec(4), kWhole);
    Answers none;
    try {
        store.addForPersons({P1}, Dec(3), Dec(5), kWhole, none.ask());
        ADD_FAILURE() << "stored over an existing day";
    } catch (const DayFlagRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("同一工号,同一日期,同一直落时间已经存在!"));
    }
    EXPECT_TRUE(none.asked.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("FallRec")), 1);

    // a flag the date has already is refused; keeping its own flag stores it
    const qint64 whole = lastIssue(QStringLiteral("FallRec"));
    store.addForPerson(P1, Dec(4), Dec(4), QStringLiteral("中午"));
    EXPECT_THROW(store.changeFlag(whole, QStringLiteral("中午")), DayFlagRefused);
    EXPECT_NO_THROW(store.changeFlag(whole, kWhole));
}

// Rest from the list may not cover a holiday (12-21 is one); the daily
// window's addition may.
TEST_F(Registers, RestFromTheListRefusesHolidays)
{
    DayFlagStore store(db(), kCode, DayFlags::Rest());
    Answers none;
    try {
        store.addForPersons({P1}, Dec(20), Dec(22), kWhole, none.ask());
        ADD_FAILURE() << "rest stored on a holiday";
    } catch (const DayFlagRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("日期段中有日期定义为节日，不能登记休息!"));
    }
    EXPECT_EQ(rows(QStringLiteral("RestRec")), 0);
    EXPECT_EQ(store.addForPerson(P1, Dec(20), Dec(22), kWhole).stored, 3);

    // the recompute runs for rest as for the other registers
    store.addForPerson(P2, Dec(5), Dec(5), kWhole);
    EXPECT_EQ(figure(P2, 5, "absent_days"), QStringLiteral("0.00"));
}

// Another workstation holds P2's person row: nothing of the batch is
// stored.
TEST_F(Registers, BatchIsAllOrNothingWhenAnotherConnectionHoldsAPerson)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update person200712 set emp_name=emp_name where emp_no=?"), {P2});
    db().setLockTimeout(300);
    DayFlagStore store(db(), kCode, DayFlags::FieldWork());
    Answers none;
    EXPECT_THROW(store.addForPersons({P1, P2}, Dec(3), Dec(4), kWhole, none.ask()), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(rows(QStringLiteral("OutRec")), 0);
}

// A 两班对调 across two weeks: Monday 12-03 takes Sunday 12-16's rest and
// 12-16 the Monday's work; both days are computed again at once.
TEST_F(Registers, ShiftSwapOfTwoDaysSwapsTheirDayClasses)
{
    DiaoBanStore store(db(), kCode);
    Answers none;
    const DiaoBanStore::Swap two{ShiftSwaps::kTwoDays, Dec(3), Dec(16), QString()};
    EXPECT_EQ(store.addForPersons({P1}, two, none.ask()).stored, 1);
    EXPECT_EQ(figure(P1, 3, "absent_days"), QStringLiteral("0.00"));
    EXPECT_EQ(figure(P1, 16, "absent_days"), QStringLiteral("8.00"));

    Answers skip{{Answer::Skip}, {}};
    EXPECT_EQ(store.addForPersons({P1, P2}, two, skip.ask()).stored, 1);
    EXPECT_EQ(skip.asked, QStringList{QStringLiteral("P1 员工P1 2007-12-03 调班记录已经存在!, 是否跳过?")});
    try {
        store.addForPerson(P2, two);
        ADD_FAILURE() << "the same swap stored twice";
    } catch (const ShiftSwapRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("相同记录已经存在!"));
    }
    try {
        store.addForPerson(P3, DiaoBanStore::Swap{ShiftSwaps::kTwoDays, Dec(3), Dec(3), QString()});
        ADD_FAILURE() << "a swap of a day with itself stored";
    } catch (const ShiftSwapRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("调班日期和对调日期不能相同!"));
    }

    // a delete gives both days back their own class
    store.remove({lastIssue(QStringLiteral("DiaoBanRec"))});
    EXPECT_EQ(figure(P2, 3, "absent_days"), QStringLiteral("8.00"));
    EXPECT_EQ(figure(P2, 16, "absent_days"), QStringLiteral("0.00"));
}

// A 单日调班 stores no other day; changing its type recomputes the day.
TEST_F(Registers, ShiftSwapOfOneDayTakesItsType)
{
    DiaoBanStore store(db(), kCode);
    try {
        store.addForPerson(P1, DiaoBanStore::Swap{ShiftSwaps::kOneDay, Dec(5), Dec(6), QString()});
        ADD_FAILURE() << "a one-day swap without a type stored";
    } catch (const ShiftSwapRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("选择了单日调班，则调后类型不能为空,!"));
    }
    store.addForPerson(P1, DiaoBanStore::Swap{ShiftSwaps::kOneDay, Dec(5), Dec(6), QStringLiteral("休息日")});
    EXPECT_TRUE(db().scalar(QStringLiteral("select todate from DiaoBanRec200712")).isNull());
    EXPECT_EQ(figure(P1, 5, "absent_days"), QStringLiteral("0.00"));

    const qint64 issue = lastIssue(QStringLiteral("DiaoBanRec"));
    store.change(issue, DiaoBanStore::Swap{QString(), Dec(5), QDate(), QStringLiteral("非休息日")});
    EXPECT_EQ(figure(P1, 5, "absent_days"), QStringLiteral("8.00"));
}

// An application past midnight is computed at once; a second one for the
// day replaces the first and says so.
TEST_F(Registers, OvertimeApplicationPastMidnightRecomputesItsDay)
{
    // P1's own row takes the shift (a second live row of P1 would be two
    // persons of one number, computed for neither)
    setPerson(P1, QStringLiteral("d3"), QStringLiteral("D1"));
    setSetting(QStringLiteral("enable_jbapply"), 1);
    punches(P1, Dec(3), {"07:55", "17:02", "21:55", "T02:05"});
    ApplyJbStore store(db(), kCode);
    const ApplyJbStore::Applied first = store.apply({P1}, Dec(3), Dec(3), QStringLiteral("22:00"), QStringLiteral("02:00"), true);
    EXPECT_EQ(first.stored, 1);
    EXPECT_TRUE(first.replaced.isEmpty());
    EXPECT_EQ(figure(P1, 3, "over_times"), QStringLiteral("4.00"));

    const ApplyJbStore::Applied again = store.apply({P1}, Dec(3), Dec(3), QStringLiteral("22:00"), QStringLiteral("01:00"), true);
    EXPECT_EQ(again.replaced, QStringList{QStringLiteral("P1 员工P1 2007-12-03 22:00-T02:00")});
    EXPECT_EQ(rows(QStringLiteral("ApplyJb")), 1);
    EXPECT_EQ(figure(P1, 3, "over_times"), QStringLiteral("3.00"));

    // a delete takes the overtime away again
    store.remove({lastIssue(QStringLiteral("ApplyJb"))});
    EXPECT_EQ(figure(P1, 3, "over_times"), QStringLiteral("0.00"));
}

TEST_F(Registers, OvertimeBatchCoversEachDateAndChecksTheTimes)
{
    ApplyJbStore store(db(), kCode);
    // three persons over a week, past midnight: 21 applications
    store.apply({P1, P2, P3}, Dec(3), Dec(9), QStringLiteral("20:00"), QStringLiteral("01:00"), true);
    EXPECT_EQ(rows(QStringLiteral("ApplyJb")), 21);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ApplyJb200712 where date_dn3=date_go3")).toInt(), 0);
    // a last date before the first sends the first alone
    db().exec(QStringLiteral("delete from ApplyJb200712"));
    store.apply({P1, P2}, Dec(10), Dec(9), QStringLiteral("18:00"), QStringLiteral("20:00"), false);
    EXPECT_EQ(rows(QStringLiteral("ApplyJb")), 2);

    const struct {
        const char *go;
        const char *dn;
        bool nextDay;
        const char *field;
    } refused[] = {
        {"1800", "20:00", false, "go3"},
        {"18:00", "25:00", false, "dn3"},
        {"18:00", "17:00", false, "dn3"},
        {"18:00", "18:00", false, "dn3"},
        {"", "20:00", false, "go3"},
    };
    for (const auto &c : refused) {
        try {
            store.apply({P3}, Dec(12), Dec(12), QString::fromLatin1(c.go), QString::fromLatin1(c.dn), c.nextDay);
            ADD_FAILURE() << c.go << "-" << c.dn << " stored";
        } catch (const ApplyJbRefused &e) {
            EXPECT_EQ(e.field, QString::fromLatin1(c.field)) << c.go << "-" << c.dn;
        }
    }
    EXPECT_EQ(rows(QStringLiteral("ApplyJb")), 2);

    // the procedure refuses what the batch refuses
    EXPECT_THROW(executeProcedure(db(), QStringLiteral("At_ApplyJb :filename,:emp_no,:date_go3,:go3,:date_dn3,:dn3"),
                                  {kCode, P3, Dec(12), QStringLiteral("18:00"), Dec(12), QStringLiteral("17:00")}),
                 DbError);
    executeProcedure(db(), QStringLiteral("At_ApplyJb :filename,:emp_no,:date_go3,:go3,:date_dn3,:dn3"),
                     {kCode, P3, Dec(12), QStringLiteral("18:00"), Dec(12), QStringLiteral("19:00")});
    EXPECT_EQ(rows(QStringLiteral("ApplyJb")), 3);
}

TEST_F(Registers, OvertimeReportSelectsByBoundValues)
{
    ApplyJbStore store(db(), kCode);
    store.apply({P1, P2, P3}, Dec(3), Dec(4), QStringLiteral("18:00"), QStringLiteral("20:00"), false);
    const auto empNos = [&](ApplyJbStore::Select s, const QStringList &values) {
        const SqlPart q = store.reportQuery(s, values, Dec(3), Dec(3));
        QSqlQuery rows = db().query(q.sql, q.params);
        QStringList out;
        while (nextRow(rows))
            out << rows.value(QStringLiteral("emp_no")).toString().trimmed();
        return out;
    };
    EXPECT_EQ(empNos(ApplyJbStore::Select::Everyone, {}), (QStringList{P1, P2, P3}));
    EXPECT_EQ(empNos(ApplyJbStore::Select::Person, {P2}), QStringList{P2});
    EXPECT_EQ(empNos(ApplyJbStore::Select::Chosen, {P3, P1}), (QStringList{P1, P3}));
    EXPECT_TRUE(empNos(ApplyJbStore::Select::Chosen, {}).isEmpty());
    // a department's code exactly, not as a prefix; a quote is a plain value
    EXPECT_EQ(empNos(ApplyJbStore::Select::Department, {QStringLiteral("0")}), QStringList());
    EXPECT_EQ(empNos(ApplyJbStore::Select::Department, {QStringLiteral("01")}).size(), 3);
    EXPECT_TRUE(empNos(ApplyJbStore::Select::Person, {QStringLiteral("P1' or '1'='1")}).isEmpty());
}

}  // namespace testfile_attendance_results_registers_dbtest
