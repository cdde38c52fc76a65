// Two workstations changing one person at the same moment. The first clerk's
// change has written and recomputed but not committed when the second
// clerk's change starts. On PostgreSQL each used to recompute the day from
// what its own transaction saw and then write over the other's result (an
// afternoon 事假 entered beside a forgotten punch left the day as 旷工), and
// both clerks' duplicate checks passed. Now the second waits for the
// person's lock and works from the first's committed rows, as a serial run
// would. On SQLite the second waits for the database's write lock.

#include "attendance_records/applyjbstore.h"
#include "attendance_records/dayflagstore.h"
#include "attendance_records/diaobanstore.h"
#include "attendance_records/leaverecstore.h"
#include "attendance_records/lostcardstore.h"
#include "attendance_records/punchstore.h"
#include "attendance_records/txrecstore.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/dailyapproval.h"
#include "attendance_results/manualpunch.h"
#include "database/database.h"
#include "database/dialect.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personrecord.h"
#include "personnel/transfers.h"
#include "scheduling/holidays.h"
#include "scheduling/shiftstore.h"
#include "tests/attendance_results/support/daystorefixture.h"
#include "tests/common/loginaccount.h"
#include "tests/common/secondclerk.h"

#include <functional>
#include <memory>

namespace testfile_attendance_results_twoclerks_dbtest {

namespace {

using Change = std::function<void(Database &, const QString &empNo)>;

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(Dec(day), QTime(hour, minute));
}

void addLeave(Database &db, const QString &empNo, const QDateTime &from, const QDateTime &to)
{
    LeaveRecStore(db, DayStoreFixture::kCode)
        .add({empNo}, LeaveRecs::Entry{QString(), from, to, QStringLiteral("事假"), QString()});
}

// a forgotten punch typed in the punch list's editor
void typedPunch(Database &db, const QString &empNo, int day, const QString &time)
{
    PunchStore::PunchEdit edit;
    edit.empNo = empNo;
    edit.day = Dec(day);
    edit.time = time;
    edit.reason = QStringLiteral("忘记打卡");
    PunchStore(db, DayStoreFixture::kCode).savePunch(edit, false);
}

// 改签卡 from the daily results window's row of the day
void signCardOfDay(Database &db, const QString &empNo, int day, const QString &time)
{
    ManualPunchStore(db, DayStoreFixture::kCode)
        .add(ManualPunchStore::Punch{empNo, Dec(day), Dec(day), time, QStringLiteral("忘记打卡")}, false);
}

template <class Refused>
QString refusalOf(const std::function<void()> &change)
{
    try {
        change();
    } catch (const Refused &r) {
        return r.message;
    }
    return QString();
}

class TwoClerks : public DayStoreFixture {
protected:
    // The first clerk's change written but not committed, the second's
    // started on another connection; then the first commits.
    void meet(const Change &first, const std::function<void(Database &)> &second, const QString &empNo)
    {
        Database one;
        one.open(t.settings());
        Transaction held(one);
        first(one, empNo);
        SecondClerk clerk(t.settings(), second);
        EXPECT_TRUE(clerk.waitsForLock(db())) << "the second clerk did not wait for the first";
        held.commit();
        clerk.finish();
        EXPECT_EQ(clerk.failure(), QString());
    }
};

}  // namespace

// Pairs of changes of one person-day: whatever order they meet in, the day
// stored afterwards is the day computed afresh from both.
TEST_F(TwoClerks, ChangesOfOneDayEndAsASerialRunWould)
{
    const struct {
        const char *name;
        QStringList punches;  // the person's punches of 12-05 before
        Change first;
        Change second;
        QList<int> days;      // the days both changes reach
    } cases[] = {
        {"afternoon leave, then the forgotten noon punch", {QStringLiteral("07:55")},
         [](Database &db, const QString &e) { addLeave(db, e, at(5, 13, 30), at(5, 17, 30)); },
         [](Database &db, const QString &e) { typedPunch(db, e, 5, QStringLiteral("12:02")); }, {5}},
        {"the forgotten noon punch, then afternoon leave", {QStringLiteral("07:55")},
         [](Database &db, const QString &e) { typedPunch(db, e, 5, QStringLiteral("12:02")); },
         [](Database &db, const QString &e) { addLeave(db, e, at(5, 13, 30), at(5, 17, 30)); }, {5}},
        {"a shift swap to a rest day beside continuous work",
         {QStringLiteral("07:55"), QStringLiteral("12:01"), QStringLiteral("13:25"), QStringLiteral("19:35")},
         [](Database &db, const QString &e) {
             DiaoBanStore(db, DayStoreFixture::kCode)
                 .addForPerson(e, DiaoBanStore::Swap{ShiftSwaps::kOneDay, Dec(5), QDate(), QStringLiteral("休息日")});
         },
         [](Database &db, const QString &e) {
             DayFlagStore(db, DayStoreFixture::kCode, DayFlags::ContinuousWork())
                 .addForPerson(e, Dec(5), Dec(5), QStringLiteral("全天"));
         },
         {5}},
        {"a rest-day swap beside field work",
         {QStringLiteral("07:55")},
         [](Database &db, const QString &e) {
             TxRecStore(db, DayStoreFixture::kCode)
                 .addForPerson(e, TxRecStore::Swap{Dec(5), Dec(8), QStringLiteral("全天")});
         },
         [](Database &db, const QString &e) {
             DayFlagStore(db, DayStoreFixture::kCode, DayFlags::FieldWork())
                 .addForPerson(e, Dec(8), Dec(8), QStringLiteral("全天"));
         },
         {5, 8}},
        {"a rest-day swap, then 改签卡 on the new work day", {},
         [](Database &db, const QString &e) {
             TxRecStore(db, DayStoreFixture::kCode)
                 .addForPerson(e, TxRecStore::Swap{Dec(5), Dec(8), QStringLiteral("全天")});
         },
         [](Database &db, const QString &e) { signCardOfDay(db, e, 8, QStringLiteral("07:58")); }, {5, 8}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString empNo = QStringLiteral("T%1").arg(++n);
        addPerson(empNo);
        punches(empNo, Dec(5), c.punches);
        if (c.days.contains(8))
            punches(empNo, Dec(8), {QStringLiteral("12:01"), QStringLiteral("13:25"), QStringLiteral("17:35")});
        for (int day : c.days)
            calc(empNo, Dec(day));
        meet(c.first, [&](Database &db) { c.second(db, empNo); }, empNo);
        for (int day : c.days) {
            const QHash<QString, QString> stored = row(empNo, Dec(day));
            ASSERT_FALSE(stored.isEmpty());
            calc(empNo, Dec(day));
            EXPECT_EQ(row(empNo, Dec(day)), stored) << "day " << day;
        }
    }
}

// The registers where two clerks add the same row, or change a row onto the
// one the other has just added: one row is stored, the second clerk gets
// the register's own refusal (an overtime application replaces the one of
// its day, as the register does).
TEST_F(TwoClerks, RegistersStoreOneRowWhenTwoClerksMeet)
{
    const QString code = kCode;
    using Second = std::function<QString(Database &, const QString &empNo, qint64 issue)>;
    const auto txAdd = [code](Database &db, const QString &e, int work, int rest) {
        TxRecStore(db, code).addForPerson(e, TxRecStore::Swap{Dec(work), Dec(rest), QStringLiteral("全天")});
    };
    const auto shiftAdd = [code](Database &db, const QString &e, int day) {
        DiaoBanStore(db, code).addForPerson(e, DiaoBanStore::Swap{ShiftSwaps::kOneDay, Dec(day), QDate(),
                                                                  QStringLiteral("休息日")});
    };
    const auto flagAdd = [code](const DayFlagKind &kind, Database &db, const QString &e, const QString &flag) {
        DayFlagStore(db, code, kind).addForPerson(e, Dec(5), Dec(5), flag);
    };
    const auto applyAdd = [code](Database &db, const QString &e, int day) {
        return ApplyJbStore(db, code).apply({e}, Dec(day), Dec(day), QStringLiteral("18:00"), QStringLiteral("20:00"),
                                            false);
    };
    struct Case {
        QString name;
        QString table;
        Change before;  // a row the second clerk changes; committed ahead
        Change first;
        Second second;
        QString refusal;
    };
    QList<Case> cases;
    cases << Case{QStringLiteral("调休 added twice"), QStringLiteral("TxRec"), {},
                  [=](Database &db, const QString &e) { txAdd(db, e, 5, 8); },
                  [=](Database &db, const QString &e, qint64) {
                      return refusalOf<TxRefused>([&] { txAdd(db, e, 5, 8); });
                  },
                  TxRecs::kExists};
    cases << Case{QStringLiteral("调休 changed onto the other's"), QStringLiteral("TxRec"),
                  [=](Database &db, const QString &e) { txAdd(db, e, 4, 9); },
                  [=](Database &db, const QString &e) { txAdd(db, e, 5, 8); },
                  [=](Database &db, const QString &, qint64 issue) {
                      return refusalOf<TxRefused>([&] {
                          TxRecStore(db, code).change(issue, TxRecStore::Swap{Dec(5), Dec(8), QStringLiteral("全天")});
                      });
                  },
                  TxRecs::kExists};
    cases << Case{QStringLiteral("调班 added twice"), QStringLiteral("DiaoBanRec"), {},
                  [=](Database &db, const QString &e) { shiftAdd(db, e, 5); },
                  [=](Database &db, const QString &e, qint64) {
                      return refusalOf<ShiftSwapRefused>([&] { shiftAdd(db, e, 5); });
                  },
                  ShiftSwaps::kExistsDaily};
    cases << Case{QStringLiteral("调班 changed onto the other's"), QStringLiteral("DiaoBanRec"),
                  [=](Database &db, const QString &e) { shiftAdd(db, e, 4); },
                  [=](Database &db, const QString &e) { shiftAdd(db, e, 5); },
                  [=](Database &db, const QString &, qint64 issue) {
                      return refusalOf<ShiftSwapRefused>([&] {
                          DiaoBanStore(db, code).change(issue, DiaoBanStore::Swap{ShiftSwaps::kOneDay, Dec(5), QDate(),
                                                                                  QStringLiteral("休息日")});
                      });
                  },
                  ShiftSwaps::kExistsEdit};
    for (const DayFlagKind *kind : {&DayFlags::FieldWork(), &DayFlags::ContinuousWork(), &DayFlags::Rest()}) {
        const QString whole = kind->flags.first();
        const QString part = kind->flags.last();
        cases << Case{kind->thing + QStringLiteral(" added twice"), kind->base, {},
                      [=](Database &db, const QString &e) { flagAdd(*kind, db, e, whole); },
                      [=](Database &db, const QString &e, qint64) {
                          return refusalOf<DayFlagRefused>([&] { flagAdd(*kind, db, e, whole); });
                      },
                      kind->existsText()};
        cases << Case{kind->thing + QStringLiteral(" changed onto the other's"), kind->base,
                      [=](Database &db, const QString &e) { flagAdd(*kind, db, e, part); },
                      [=](Database &db, const QString &e) { flagAdd(*kind, db, e, whole); },
                      [=](Database &db, const QString &, qint64 issue) {
                          return refusalOf<DayFlagRefused>([&] { DayFlagStore(db, code, *kind).changeFlag(issue, whole); });
                      },
                      kind->existsText()};
    }
    cases << Case{QStringLiteral("加班申请 applied twice"), QStringLiteral("ApplyJb"), {},
                  [=](Database &db, const QString &e) { applyAdd(db, e, 5); },
                  [=](Database &db, const QString &e, qint64) {
                      // the register keeps one application a day: the later replaces the earlier
                      const ApplyJbStore::Applied a = applyAdd(db, e, 5);
                      return a.replaced.size() == 1 ? QString() : QStringLiteral("nothing replaced");
                  },
                  QString()};
    cases << Case{QStringLiteral("加班申请 changed onto the other's"), QStringLiteral("ApplyJb"),
                  [=](Database &db, const QString &e) { applyAdd(db, e, 6); },
                  [=](Database &db, const QString &e) { applyAdd(db, e, 5); },
                  [=](Database &db, const QString &, qint64 issue) {
                      return refusalOf<ApplyJbRefused>([&] {
                          ApplyJbStore(db, code).change(issue, ApplyJbStore::Span{Dec(5), QStringLiteral("18:00"), Dec(5),
                                                                                  QStringLiteral("20:00")});
                      });
                  },
                  QStringLiteral("该员工这一天已有加班申请!")};

    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString empNo = QStringLiteral("R%1").arg(++n);
        addPerson(empNo);
        const QString table = c.table + kCode;
        qint64 issue = 0;
        if (c.before) {
            c.before(db(), empNo);
            issue = db().scalar(QStringLiteral("select max(issue) from %1 where emp_no=?").arg(table), {empNo}).toLongLong();
        }
        QString refusal = QStringLiteral("(not run)");
        meet(c.first, [&](Database &db) { refusal = c.second(db, empNo, issue); }, empNo);
        EXPECT_EQ(refusal, c.refusal);
        // the row the first clerk added, and the one changed left as it was
        const int expected = c.before ? 2 : 1;
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where (emp_no=?) and (cz=0)").arg(table), {empNo})
                      .toInt(),
                  expected);
    }
}

// 考勤计算 and a clerk's 事假 for the whole of 12-05 meet: the clerk saves while
// the run computes the chunk of that person, or the clerk has written the
// leave and not committed when the run reaches the chunk. The run computes
// a chunk only once it holds its persons' lock, so the clerk waits for the
// chunk, or the chunk for the clerk, and the stored day is the day computed
// afresh from the leave; the person is in the run's first chunk, or in the
// second, which PostgreSQL computes on a second connection. (On PostgreSQL
// the run used to write the day it had read before the clerk's save: 旷工
// 8.00 stayed until the next run.)
TEST_F(TwoClerks, TheMonthRunNeverWritesADayOlderThanAClerksLeave)
{
    QStringList persons;
    {
        Transaction tx(db());
        for (int i = 0; i < 600; ++i) {
            persons << QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0'));
            addPerson(persons.last());
        }
        tx.commit();
    }
    const auto run = [&persons](Database &db) {
        Attendance::CalcAttendanceRange(db, kCode, persons, Dec(3), Dec(7), false);
    };
    for (const QString &target : {persons.at(1), persons.at(550)}) {
        SCOPED_TRACE(target.toStdString());
        const auto fullDayLeave = [target](Database &db) { addLeave(db, target, at(5, 8), at(5, 17, 30)); };
        const auto storedIsFresh = [&] {
            const QHash<QString, QString> stored = row(target, Dec(5));
            ASSERT_FALSE(stored.isEmpty());
            EXPECT_EQ(stored.value(QStringLiteral("absent_days")), QStringLiteral("0.00"));
            calc(target, Dec(5));
            EXPECT_EQ(row(target, Dec(5)), stored);
        };
        {
            SCOPED_TRACE("the clerk saves while the run computes the person's chunk");
            Database watcher;
            watcher.open(t.settings());
            std::unique_ptr<SecondClerk> clerk;
            Attendance::CalcAttendanceRange(db(), kCode, persons, Dec(3), Dec(7), false,
                                            [&](const Attendance::RangeProgress &step) {
                                                if (clerk || step.empNo != target)
                                                    return;
                                                clerk = std::make_unique<SecondClerk>(t.settings(), fullDayLeave);
                                                EXPECT_TRUE(clerk->waitsForLock(watcher))
                                                    << "the clerk did not wait for the chunk";
                                            });
            ASSERT_TRUE(clerk);
            clerk->finish();
            EXPECT_EQ(clerk->failure(), QString());
            storedIsFresh();
        }

        db().exec(QStringLiteral("delete from LeaveRec%1").arg(kCode));
        calc(target, Dec(5));
        ASSERT_EQ(row(target, Dec(5)).value(QStringLiteral("absent_days")), QStringLiteral("8.00"));
        {
            SCOPED_TRACE("the run reaches the chunk while the clerk's leave is not committed");
            meet([&](Database &db, const QString &) { fullDayLeave(db); }, run, target);
            storedIsFresh();
        }
        db().exec(QStringLiteral("delete from LeaveRec%1").arg(kCode));
    }
}

// A leave meets a daily approval of its day that has written but not
// committed: the approved day is kept, as it is after any approval, and the
// clerk is told so. (On PostgreSQL the approved days were read before the
// write waited for the approval: the day was kept, the clerk told 0.)
TEST_F(TwoClerks, ALeaveAgainstAJustCommittedApprovalReportsTheDayKept)
{
    const QString e = QStringLiteral("A1");
    addPerson(e);
    for (int day : {4, 5, 6})
        calc(e, Dec(day));
    int kept = -1;
    meet(
        [](Database &db, const QString &empNo) {
            ApprovalScope scope;
            scope.kind = ApprovalScope::Kind::Person;
            scope.empNo = empNo;
            scope.from = scope.to = Dec(5);
            ASSERT_EQ(DailyApproval(db, kCode).setApproved(scope, true), 1);
        },
        [&](Database &db) { kept = LeaveRecStore(db, kCode).add({e}, LeaveRecs::Entry{QString(), at(5, 8), at(5, 17, 30), QStringLiteral("事假"), QString()}).approvedKept; },
        e);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(row(e, Dec(5)).value(QStringLiteral("approved")), QStringLiteral("1"));
    EXPECT_EQ(row(e, Dec(5)).value(QStringLiteral("absent_days")), QStringLiteral("8.00"));
}

// 批量修改 and a leave batch over the same six persons queue behind a third
// clerk who holds one of them. The persons' rows were made in the reverse
// of their numbers, so a batch locking rows in row order meets the leave
// batch's number order crosswise. Both take the persons' lock in number
// order first: both finish, one after the other. (On PostgreSQL the database
// found a deadlock and rolled one clerk's batch back.)
TEST_F(TwoClerks, BatchEditAndALeaveBatchBehindAThirdClerkBothFinish)
{
    // 批量修改 works in the login's account; the test's own is put back
    const LoginAccount login(kCode);
    QStringList persons;
    for (int i = 6; i >= 1; --i)
        persons.prepend(QStringLiteral("B0%1").arg(i));
    for (int i = persons.size() - 1; i >= 0; --i)
        addPerson(persons.at(i));
    QVariantList issues;
    for (const QString &e : persons)
        issues << db().scalar(QStringLiteral("select issue from person%1 where emp_no=?").arg(kCode), {e});

    Database third;
    third.open(t.settings());
    Transaction held(third);
    third.exec(QStringLiteral("update person%1 set memo='第三位' where emp_no=?").arg(kCode), {persons.at(2)});
    BatchEdit::Input memo;
    memo.text = QStringLiteral("批量");
    SecondClerk batch(t.settings(), [&](Database &db) {
        BatchEdit::apply(db, PersonRecord::tableName(), QStringLiteral("issue"), issues, QStringLiteral("memo"), memo);
    });
    EXPECT_TRUE(batch.waitsForLock(db()));
    SecondClerk leaves(t.settings(), [&](Database &db) {
        LeaveRecStore(db, kCode).add(persons, LeaveRecs::Entry{QString(), at(5, 8), at(5, 17, 30), QStringLiteral("事假"), QString()});
    });
    EXPECT_TRUE(leaves.waitsForLock(db(), 2));
    held.commit();
    batch.finish();
    leaves.finish();
    EXPECT_EQ(batch.failure(), QString());
    EXPECT_EQ(leaves.failure(), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from person%1 where memo='批量'").arg(kCode)).toInt(), 6);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from LeaveRec%1 where cz=0").arg(kCode)).toInt(), 6);
}

// A clerk saves a shift's new times (D1 ends at 16:00, no longer 17:00) or
// a holiday, and the save's recompute of the persons it reaches has written
// but not committed when 考勤计算 is pressed, or a forgotten punch is typed.
// Each reads the shifts and the calendar only once it holds its persons, so
// it computes with what the save committed: every stored day is the day
// computed afresh. The persons of the shift are in the run's first chunk
// and in its second, read ahead on another connection. (The run used to
// read the shifts and holidays once at its start and wrote every work day
// again with 旷工 8.00 where the shift now gives 7.00, or the new holiday as
// a work day; the typed punch's recompute likewise.)
TEST_F(TwoClerks, AShiftOrAHolidaySavedAsTheRunIsPressedIsComputedByTheRun)
{
    QStringList persons;
    {
        Transaction tx(db());
        for (int i = 0; i < 600; ++i) {
            persons << QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0'));
            addPerson(persons.last(), {}, i == 1 || i == 550 ? QStringLiteral("D1") : QStringLiteral("D2"));
        }
        tx.commit();
    }
    const QStringList ofShift{persons.at(1), persons.at(550)};
    const auto run = [&persons](Database &db) {
        Attendance::CalcAttendanceRange(db, kCode, persons, Dec(3), Dec(7), false);
    };
    const auto shiftEndsAt = [](const QString &end) {
        return [end](Database &db, const QString &) {
            ShiftStore store(db, kCode);
            ShiftRecord s = *store.find(QStringLiteral("D1"));
            s.ends[0] = end;
            ApplyFirstPeriodHours(s);
            store.save(s, QStringLiteral("D1"));
        };
    };
    const auto storedIsFresh = [&](const QString &empNo, int day) {
        const QHash<QString, QString> stored = row(empNo, Dec(day));
        EXPECT_FALSE(stored.isEmpty());
        calc(empNo, Dec(day));
        EXPECT_EQ(row(empNo, Dec(day)), stored) << empNo.toStdString() << " day " << day;
        return stored.value(QStringLiteral("absent_days"));
    };

    {
        SCOPED_TRACE("the shift's new times");
        meet(shiftEndsAt(QStringLiteral("16:00")), run, persons.first());
        for (const QString &e : ofShift)
            for (int day = 3; day <= 7; ++day)
                EXPECT_EQ(storedIsFresh(e, day), QStringLiteral("7.00"));
    }
    {
        SCOPED_TRACE("a punch typed while the shift is saved");
        punch(ofShift.first(), Dec(4), QStringLiteral("07:55"));
        meet(shiftEndsAt(QStringLiteral("15:00")),
             [&](Database &db) { typedPunch(db, ofShift.first(), 4, QStringLiteral("15:02")); }, persons.first());
        EXPECT_EQ(storedIsFresh(ofShift.first(), 4), QStringLiteral("0.00"));
    }
    {
        SCOPED_TRACE("a holiday on 12-06");
        meet([](Database &db, const QString &) { HolidayStore(db, kCode).add(Dec(6), Dec(6), QStringLiteral("停电"), false); },
             run, persons.first());
        const QVariant day = Dialect::dateToDb(db().kind(), Dec(6));
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where fdate=?").arg(kCode), {day}).toInt(),
                  600);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where fdate=? and absent_days<>0").arg(kCode),
                              {day})
                      .toInt(),
                  0);
        for (const QString &e : {persons.at(0), persons.at(550), persons.at(599)})
            storedIsFresh(e, 6);
    }
}

// Batches that meet behind a third clerk who holds one of their persons:
// each takes its persons' locks in number order before anything else, so
// the second waits for the first, and both finish. 人事调动 is picked as the
// picker sorts ("a010" before "B013"), the locks go by the numbers ("B013"
// first); a back-dated lost-card replacement gives the person the later
// replacement's card, which the person editor gives the person at the same
// time. (On PostgreSQL the transfer, and the replacement, used to take
// their second lock after the person's, crosswise with the other batch: the
// database found a deadlock and rolled one clerk's batch back.)
TEST_F(TwoClerks, BatchesQueuedBehindAThirdClerkBothFinish)
{
    // the person editor saves in the login's account; the test's own is put back
    const LoginAccount login(kCode);
    const auto leaves = [](const QStringList &persons) {
        return [persons](Database &db) {
            LeaveRecStore(db, kCode).add(persons, LeaveRecs::Entry{QString(), at(5, 8), at(5, 17, 30),
                                                                   QStringLiteral("事假"), QString()});
        };
    };
    const auto cardOf = [this](const QString &empNo) {
        return db().scalar(QStringLiteral("select card_no from person%1 where emp_no=? and cz=0").arg(kCode), {empNo})
            .toString()
            .trimmed();
    };
    struct Case {
        const char *name;
        QStringList persons;  // the third clerk holds the first
        std::function<void()> before;
        std::function<void(Database &)> first;
        std::function<void(Database &)> second;
        std::function<void()> after;
    };
    const QList<Case> cases = {
        {"考勤计算, then the company's approval of the week",
         {QStringLiteral("Q3"), QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q4")},
         [this] {
             for (const QString &e : {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4")})
                 for (int day = 3; day <= 7; ++day)
                     calc(e, Dec(day));
         },
         [](Database &db) {
             Attendance::CalcAttendanceRange(db, kCode, {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"),
                                                         QStringLiteral("Q4")},
                                             Dec(3), Dec(7), false);
         },
         [](Database &db) {
             ApprovalScope scope;
             scope.kind = ApprovalScope::Kind::Company;
             scope.from = Dec(3);
             scope.to = Dec(7);
             DailyApproval(db, kCode).setApproved(scope, true);
         },
         [this] {
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where approved=1").arg(kCode)).toInt(),
                       20);
         }},
        {"人事调动 of mixed-case numbers, then a leave batch",
         {QStringLiteral("a010"), QStringLiteral("B013")},
         {},
         [](Database &db) {
             Transfers::Request r;
             r.empNos = {QStringLiteral("a010"), QStringLiteral("B013")};
             r.deptNo = QStringLiteral("02");
             r.deptment = QStringLiteral("仓库");
             r.keepZw = r.keepGz = r.keepNo = true;
             r.date = Dec(10);
             Transfers::Store(db, kCode).transfer(r);
         },
         leaves({QStringLiteral("a010"), QStringLiteral("B013")}),
         [this] {
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from person%1 where dept_no='02'").arg(kCode)).toInt(), 2);
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from LeaveRec%1 where cz=0").arg(kCode)).toInt(), 2);
         }},
        {"a back-dated lost card, then the editor giving the later card",
         {QStringLiteral("L1")},
         [this] {
             LostCardStore(db(), kCode).add(QStringLiteral("L1"), QStringLiteral("X20"), Dec(20));
             // a clerk's hand put the old card back since
             setPerson(QStringLiteral("L1"), QStringLiteral("card_no"), QStringLiteral("C1"));
         },
         [](Database &db) { LostCardStore(db, kCode).add(QStringLiteral("L1"), QStringLiteral("Y10"), Dec(10)); },
         [](Database &db) {
             const qint64 issue =
                 db.scalar(QStringLiteral("select issue from person%1 where emp_no='L1' and cz=0").arg(kCode)).toLongLong();
             const QVariantMap original = PersonEditor::readPerson(db, issue);
             QVariantMap edited = original;
             edited.insert(QStringLiteral("card_no"), QStringLiteral("X20"));
             PersonEditor::save(db, edited, original, false, Dec(10));
         },
         [&] {
             EXPECT_EQ(cardOf(QStringLiteral("L1")), QStringLiteral("X20"));
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from addupcard%1 where cz=0").arg(kCode)).toInt(), 2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &e : c.persons)
            addPerson(e);
        if (c.before)
            c.before();
        Database third;
        third.open(t.settings());
        Transaction held(third);
        third.exec(QStringLiteral("update person%1 set memo='第三位' where emp_no=?").arg(kCode), {c.persons.first()});
        SecondClerk first(t.settings(), c.first);
        EXPECT_TRUE(first.waitsForLock(db()));
        SecondClerk second(t.settings(), c.second);
        EXPECT_TRUE(second.waitsForLock(db(), 2));
        held.commit();
        first.finish();
        second.finish();
        EXPECT_EQ(first.failure(), QString());
        EXPECT_EQ(second.failure(), QString());
        c.after();
    }
}

}  // namespace testfile_attendance_results_twoclerks_dbtest
