// The test databases check the persons' lock themselves (PostgreSQL): a
// unit of work that writes a person's rows without holding the person's
// lock fails, so that a path nobody listed is found by the test that runs
// it. These tests plant such writes and show what the check refuses and
// what it lets pass.

#include "attendance_results/calcrange.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/attendance_results/support/daystorefixture.h"
#include "tests/common/lockcheck.h"
#include "tests/common/secondclerk.h"

#include <functional>

namespace testfile_attendance_results_lockcheck_dbtest {

namespace {

class LockCheckTest : public DayStoreFixture {
protected:
    void SetUp() override
    {
        DayStoreFixture::SetUp();
        if (db().kind() != DbKind::PostgreSQL)
            GTEST_SKIP() << "SQLite: a transaction holds the whole database's write lock";
        addPerson(QStringLiteral("A01"));
        addPerson(QStringLiteral("B02"));
    }

    const AcctCode code{kCode};

    // The database's refusal of the unit of work, empty when it committed.
    QString refusal(const std::function<void(Database &)> &work)
    {
        try {
            Transaction tx(db());
            work(db());
            tx.commit();
        } catch (const DbError &e) {
            return e.reason();
        }
        return QString();
    }

    // a leave of the person's live row, or (cz = 1) of the leaver's
    void writeLeave(Database &db, const QString &empNo, int cz = 0)
    {
        db.exec(QStringLiteral("insert into LeaveRec%1 (emp_no, fromdate, todate, leave_type, cz) "
                               "values (?, ?, ?, '事假', ?)")
                    .arg(kCode),
                {empNo, Dialect::dateTimeToDb(db.kind(), QDateTime(Dec(5), QTime(8, 0))),
                 Dialect::dateTimeToDb(db.kind(), QDateTime(Dec(5), QTime(12, 0))), cz});
    }
};

}  // namespace

// Each kind of a person's rows, written without the lock, is refused; the
// same write under the lock commits.
TEST_F(LockCheckTest, AWriteWithoutThePersonsLockIsRefused)
{
    struct Case {
        const char *what;
        std::function<void(Database &)> write;
    };
    const QString e = QStringLiteral("A01");
    const Case cases[] = {
        {"a leave", [&](Database &db) { writeLeave(db, e); }},
        {"a punch",
         [&](Database &db) {
             db.exec(QStringLiteral("insert into gatherrec%1 (emp_no, att_date, att_time, att_timem, cz) "
                                    "values (?, ?, '08:00', 480, 0)")
                         .arg(kCode),
                     {e, Dialect::dateToDb(db.kind(), Dec(5))});
         }},
        {"a day result",
         [&](Database &db) {
             db.exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved) values (?, ?, 0, 0)")
                         .arg(kCode),
                     {e, Dialect::dateToDb(db.kind(), Dec(5))});
         }},
        {"a day result of the B books",
         [&](Database &db) {
             db.exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved) values (?, ?, 0, 0)")
                         .arg(kCodeB),
                     {e, Dialect::dateToDb(db.kind(), Dec(5))});
         }},
        {"a transfer row",
         [&](Database &db) {
             db.exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days) values (?, 2)").arg(kCode), {e});
         }},
        {"month figures",
         [&](Database &db) {
             db.exec(QStringLiteral("update person%1 set absent_days = 3 where emp_no = ?").arg(kCode), {e});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(refusal(c.write).contains(LockCheck::kRefusal)) << refusal(c.write).toStdString();
        EXPECT_EQ(refusal([&](Database &db) {
                      PersonLock::Take(db, code, {e});
                      c.write(db);
                  }),
                  QString());
    }
}

// The lock of one person covers that person alone; rows moved or removed
// count for the person they belonged to; a number without a live person
// has no lock to take and passes; the check is made when the unit commits.
TEST_F(LockCheckTest, TheLockMustBeTheWrittenPersons)
{
    ASSERT_EQ(refusal([&](Database &db) {
                  PersonLock::Take(db, code, {QStringLiteral("A01")});
                  writeLeave(db, QStringLiteral("A01"));
              }),
              QString());
    EXPECT_TRUE(refusal([&](Database &db) {
                    PersonLock::Take(db, code, {QStringLiteral("B02")});
                    writeLeave(db, QStringLiteral("A01"));
                }).contains(LockCheck::kRefusal));
    EXPECT_TRUE(refusal([&](Database &db) {
                    PersonLock::Take(db, code, {QStringLiteral("B02")});
                    db.exec(QStringLiteral("update LeaveRec%1 set emp_no = 'B02'").arg(kCode));
                }).contains(LockCheck::kRefusal))
        << "a row taken from A01";
    EXPECT_TRUE(refusal([&](Database &db) {
                    db.exec(QStringLiteral("delete from LeaveRec%1").arg(kCode));
                }).contains(LockCheck::kRefusal));
    EXPECT_EQ(refusal([&](Database &db) { writeLeave(db, QStringLiteral("X99")); }), QString());
    // a change of the person's own live row holds its lock, as the person
    // editor's carrying a new name into the registers does; the month
    // figures (refused above) are totalled from days read before
    EXPECT_EQ(refusal([&](Database &db) {
                  db.exec(QStringLiteral("update person%1 set memo = 'x' where emp_no = 'B02'").arg(kCode));
                  writeLeave(db, QStringLiteral("B02"));
              }),
              QString());
    // a lock of a savepoint rolled back is no longer held
    EXPECT_TRUE(refusal([&](Database &db) {
                    {
                        Transaction inner(db);
                        PersonLock::Take(db, code, {QStringLiteral("A01")});
                    }
                    writeLeave(db, QStringLiteral("A01"));
                }).contains(LockCheck::kRefusal));
}

// The computation's read-ahead holds a chunk's persons on a second
// connection while the run writes them: recorded as a partner's lock, the
// write passes while another transaction holds the person, and is refused
// when nobody does.
TEST_F(LockCheckTest, APartnersLockCountsOnlyWhileAnotherTransactionHoldsIt)
{
    const QString e = QStringLiteral("A01");
    EXPECT_TRUE(refusal([&](Database &db) {
                    PersonLock::HeldByPartner(db, code, {e});
                    writeLeave(db, e);
                }).contains(LockCheck::kRefusal));

    Database partner;
    partner.open(t.settings());
    Transaction held(partner);
    PersonLock::Take(partner, code, {e});
    EXPECT_EQ(refusal([&](Database &db) {
                  PersonLock::HeldByPartner(db, code, {e});
                  writeLeave(db, e);
              }),
              QString());
    held.commit();
}

// A leaver of the month has no live row: their days are computed under the
// lock of their last resigned row, which a second clerk's leaver path waits
// for, and which the live persons' lock of the same number never meets.
TEST_F(LockCheckTest, ALeaversLockIsTheirLastResignedRow)
{
    const QString e = QStringLiteral("A01");
    db().exec(QStringLiteral("update person%1 set cz = 1 where emp_no = ?").arg(kCode), {e});

    Database partner;
    partner.open(t.settings());
    Transaction held(partner);
    PersonLock::TakeResigned(partner, code, {e});

    // the partner keeps the row until it commits: not granted, whatever the wait
    db().setLockTimeout(100);
    EXPECT_THROW(
        {
            Transaction tx(db());
            PersonLock::TakeResigned(db(), code, {e});
        },
        DbError);
    {
        Transaction tx(db());
        EXPECT_NO_THROW(PersonLock::Take(db(), code, {e})) << "no live row of the number to wait for";
    }
    held.commit();
    db().setLockTimeout(10000);
    EXPECT_EQ(refusal([&](Database &db) { PersonLock::TakeResigned(db, code, {e}); }), QString());
}

// A leaver of the month and a new hire: 考勤计算 of the company writes the
// leaver's days (cz = 1) under the leaver's own lock, which the check
// accepts, and the new hire's under the new hire's. (The new hire used to
// take the leaver's number A01 in the same month; a number is one person's
// for the month now, and such a database is named by the run instead.)
TEST_F(LockCheckTest, ALeaversDaysBesideANewHirePassTheCheck)
{
    db().exec(QStringLiteral("update person%1 set cz = 1, cz_date = ? where emp_no = 'A01'").arg(kCode),
              {Dialect::dateToDb(db().kind(), Dec(10))});
    addPerson(QStringLiteral("A09"));
    EXPECT_NO_THROW(Attendance::CalcAttendanceRange(
        db(), kCode, {QStringLiteral("A01"), QStringLiteral("A09"), QStringLiteral("B02")}, Dec(1), Dec(31), false));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no = 'A01' and cz = 1").arg(kCode))
                  .toInt(),
              10);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no = 'A09' and cz = 0").arg(kCode))
                  .toInt(),
              31);
}

// A leaver's rows need the leaver's lock as a live person's need theirs, in
// every table keyed by person (a charge of the canteen as much as a day's
// result): written without it, the unit is refused; under TakeResigned it
// commits. The lock of a live namesake does not hold the leaver's rows when
// the number has no live row, as Take then locks nothing.
TEST_F(LockCheckTest, ALeaversRowsWithoutTheLeaversLockAreRefused)
{
    const QString e = QStringLiteral("A01");
    db().exec(QStringLiteral("update person%1 set cz = 1, cz_date = ? where emp_no = ?").arg(kCode),
              {Dialect::dateToDb(db().kind(), Dec(10)), e});
    struct Case {
        const char *what;
        std::function<void(Database &)> write;
    };
    const Case cases[] = {
        {"a leave", [&](Database &db) { writeLeave(db, e); }},
        {"a day result of the leaver",
         [&](Database &db) {
             db.exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved) values (?, ?, 1, 0)")
                         .arg(kCode),
                     {e, Dialect::dateToDb(db.kind(), Dec(5))});
         }},
        {"a canteen charge",
         [&](Database &db) {
             db.exec(QStringLiteral("insert into StCharge%1 (emp_no, days) values (?, 3)").arg(kCode), {e});
         }},
        {"the leaver's month figures",
         [&](Database &db) {
             db.exec(QStringLiteral("update person%1 set absent_days = 3 where emp_no = ?").arg(kCode), {e});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bare = refusal(c.write);
        EXPECT_TRUE(bare.contains(LockCheck::kRefusal)) << bare.toStdString();
        const QString underLive = refusal([&](Database &db) {
            PersonLock::Take(db, code, {e});
            c.write(db);
        });
        EXPECT_TRUE(underLive.contains(LockCheck::kRefusal)) << underLive.toStdString();
        EXPECT_EQ(refusal([&](Database &db) {
                      PersonLock::TakeResigned(db, code, {e});
                      c.write(db);
                  }),
                  QString());
    }
}

// A leaver and the new hire given his number are two persons: the leaver's
// rows (cz = 1) and month figures need the leaver's lock, and neither the
// new hire's lock nor a change of the new hire's own row holds them; the new
// hire's rows need his, and the leaver's lock does not hold them.
TEST_F(LockCheckTest, ANewHiresLockDoesNotHoldTheLeaversRows)
{
    const QString e = QStringLiteral("A01");
    db().exec(QStringLiteral("update person%1 set cz = 1, cz_date = ? where emp_no = ?").arg(kCode),
              {Dialect::dateToDb(db().kind(), Dec(10)), e});
    addPerson(e);
    struct Case {
        const char *what;
        bool leavers;
        std::function<void(Database &)> write;
    };
    const Case cases[] = {
        {"the leaver's leave", true, [&](Database &db) { writeLeave(db, e, 1); }},
        {"the leaver's day result", true,
         [&](Database &db) {
             db.exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved) values (?, ?, 1, 0)")
                         .arg(kCode),
                     {e, Dialect::dateToDb(db.kind(), Dec(5))});
         }},
        {"the leaver's month figures", true,
         [&](Database &db) {
             db.exec(QStringLiteral("update person%1 set absent_days = coalesce(absent_days, 0) + 1 "
                                    "where emp_no = ? and cz = 1")
                         .arg(kCode),
                     {e});
         }},
        {"the new hire's leave", false, [&](Database &db) { writeLeave(db, e); }},
        {"the new hire's month figures", false,
         [&](Database &db) {
             db.exec(QStringLiteral("update person%1 set absent_days = coalesce(absent_days, 0) + 1 "
                                    "where emp_no = ? and cz = 0")
                         .arg(kCode),
                     {e});
         }},
    };
    const std::function<void(Database &)> newHires = [&](Database &db) { PersonLock::Take(db, code, {e}); };
    const std::function<void(Database &)> leavers = [&](Database &db) { PersonLock::TakeResigned(db, code, {e}); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto under = [&](const std::function<void(Database &)> &lock) {
            return refusal([&](Database &db) {
                lock(db);
                c.write(db);
            });
        };
        const QString wrong = under(c.leavers ? newHires : leavers);
        EXPECT_TRUE(wrong.contains(LockCheck::kRefusal)) << wrong.toStdString();
        EXPECT_EQ(under(c.leavers ? leavers : newHires), QString());
        if (c.leavers) {
            const QString besideOwnChange = under([&](Database &db) {
                db.exec(QStringLiteral("update person%1 set memo = 'x' where emp_no = ? and cz = 0").arg(kCode), {e});
            });
            EXPECT_TRUE(besideOwnChange.contains(LockCheck::kRefusal)) << besideOwnChange.toStdString();
        }
    }
}

}  // namespace testfile_attendance_results_lockcheck_dbtest
