// The daily results window 日出勤记录 follows every change another window
// makes to the days it shows: each register's addition, change and delete
// recomputes the person-day, and the open window shows the new figures once
// the event loop is back, without anyone asking it to.

#include "attendance_records/applyjbstore.h"
#include "attendance_records/dayflagstore.h"
#include "attendance_records/diaobanstore.h"
#include "attendance_records/leaverecstore.h"
#include "attendance_records/txrecstore.h"
#include "attendance_results/windows/frmdailyproc.h"
#include "core/changeddays.h"
#include "core/tablechanges.h"
#include "core/grid/gridmodel.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/support/closewindows.h"
#include "tests/attendance_results/support/resultsmonth.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

namespace testfile_attendance_results_dailyfollows_dbtest {

namespace {

// The person most of the registers below write to. The number is text throughout, since its
// leading zeros are part of it.
const QString k002 = QStringLiteral("002");

// The figures of a daily row the comparison looks at, as the grid shows them.
const QStringList kFigures = {QStringLiteral("absent_days"), QStringLiteral("zbhours"),    QStringLiteral("att_days"),
                              QStringLiteral("over_times"),  QStringLiteral("rwork_days"), QStringLiteral("reason"),
                              QStringLiteral("teamhours"),   QStringLiteral("go3r"),
                              QStringLiteral("dn3r"),        QStringLiteral("fall_flag"),   QStringLiteral("out_flag"),   QStringLiteral("rest_flag")};

// Both sides of a comparison, the grid's value and the stored one, pass through here, so a
// difference in how a number is written does not count: 8 and 8.0 both give "8.00". A null gives
// an empty text, which keeps it apart from a stored zero, "0.00".
QString comparable(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (const std::optional<Decimal> d = Decimal::fromVariant(v))
        return d->toString(2);
    return v.toString().trimmed();
}

class DailyFollowsTest : public ResultsMonthDbTest {
protected:
    void SetUp() override
    {
        // Set before the base class's SetUp and removed after its TearDown, so the variable holds
        // for as long as the windows of a test live.
        qputenv("ATTEND_CONFIG_DIR", configDir.path().toLocal8Bit());
        ResultsMonthDbTest::SetUp();
        pinToday(day(15));
        // These settings are stored before a test body constructs its window; depttreemode=0 gives
        // the plain list without the department tree.
        db().exec(QStringLiteral("update attsyssetup set depttreemode=0, leave_unit='小时', enable_jbapply=1"));
    }
    void TearDown() override
    {
        // The windows go first, while the database of the base class is still there for them.
        CloseTopLevelWindows<TfrmDailyProc>();
        ResultsMonthDbTest::TearDown();
        qunsetenv("ATTEND_CONFIG_DIR");
    }

    // The figures of the person-day as the window shows them.
    static QString shown(const TfrmDailyProc &w, const QString &empNo, const QDate &d)
    {
        // A plain scan that stops at the first row with this number and date. Both sides are
        // normalised: the number is trimmed and the date goes through Dialect::dateFromDb, because
        // the database kinds may deliver them differently. A day the list does not hold gives an
        // empty text.
        for (int r = 0; r < w.DailyRecords->rowCount(); ++r) {
            if (w.DailyRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() != empNo
                || Dialect::dateFromDb(w.DailyRecords->value(r, QStringLiteral("fdate"))) != d)
                continue;
            QStringList out;
            // Written as "name=value" in the order of kFigures, the same form stored() builds, so
            // the two texts can be compared whole and a failure names the figure. For 002's absent
            // Tuesday the text starts with "absent_days=8.00".
            for (const QString &f : kFigures)
                out << f + u'=' + comparable(w.DailyRecords->value(r, f));
            return out.join(u' ');
        }
        return {};
    }
    // The figures of the person-day as stored.
    QString stored(const QString &empNo, const QDate &d)
    {
        // The select list is kFigures itself, so q.value(i) below belongs to kFigures[i]; a figure
        // added to the list needs no other change here. cz=0 restricts the read to live rows.
        QSqlQuery q = db().query(QStringLiteral("select %1 from attendrec%2 where emp_no=? and fdate=? and cz=0")
                                     .arg(kFigures.join(u','), kCode),
                                 {empNo, Dialect::dateToDb(db().kind(), d)});
        QStringList out;
        // No row leaves the text empty, just as shown() answers for a day not listed. Two empty
        // texts would compare equal, which is why the test first asserts that the day is there.
        if (nextRow(q))
            for (int i = 0; i < kFigures.size(); ++i)
                out << kFigures[i] + u'=' + comparable(q.value(i));
        return out.join(u' ');
    }
    qint64 lastIssue(const QString &table)
    {
        // The add calls below hand back no key that the test uses, so the new row is taken to be
        // the one with the highest issue. This holds as long as nothing else writes to the table
        // between the add and this read. An empty table gives 0.
        return db().scalar(QStringLiteral("select max(issue) from %1").arg(table)).toLongLong();
    }

    QTemporaryDir configDir;
};

// One register: its table, the person-day and what its windows do to it.
struct Register {
    const char *name;
    QString table;
    QString empNo;
    QDate day;
    // The three calls run in this order on one and the same row: change and remove receive the
    // issue that was looked up after add.
    std::function<void(Database &)> add;
    std::function<void(Database &, qint64 issue)> change;
    std::function<void(Database &, qint64 issue)> remove;
};

}  // namespace

TEST_F(DailyFollowsTest, EachRegistersAdditionChangeAndDeleteShowInTheOpenWindow)
{
    const QDate tuesday = day(15);  // 002 has no punch: absent 8 hours
    // Builds the entry of a register that stores one flag per day. The inner lambdas keep kind by
    // reference, so the object passed in has to outlive the list of registers; the number and the
    // date are copied.
    const auto dayFlags = [&](const char *name, const DayFlagKind &kind, const QString &empNo, const QDate &d) {
        const QString table = kind.base + kCode;
        return Register{
            name, table, empNo, d,
            [&kind, empNo, d](Database &db) {
                // The addition stores the kind's first flag and the change its second. A kind used
                // here therefore needs at least two flags, and they must give the day different
                // figures, or the change step stops the test.
                DayFlagStore(db, kCode, kind).addForPerson(empNo, d, d, kind.flags.first());
            },
            [&kind](Database &db, qint64 issue) { DayFlagStore(db, kCode, kind).changeFlag(issue, kind.flags.at(1)); },
            [&kind](Database &db, qint64 issue) { DayFlagStore(db, kCode, kind).remove({issue}); }};
    };
    // Leave from 08:00 to 17:30 for the addition; the change shortens it to end at 12:00. Both
    // entries are captured by reference in the list below and so must stay declared ahead of it.
    const LeaveRecs::Entry wholeDay{QString(), QDateTime(tuesday, QTime(8, 0)), QDateTime(tuesday, QTime(17, 30)),
                                    QStringLiteral("事假"), QString()};
    LeaveRecs::Entry morning = wholeDay;
    morning.to = QDateTime(tuesday, QTime(12, 0));
    const QList<Register> registers = {
        {"缺勤登记", QStringLiteral("LeaveRec") + kCode, k002, tuesday,
         [&](Database &db) { LeaveRecStore(db, kCode).add({k002}, wholeDay); },
         [&](Database &db, qint64 issue) { LeaveRecStore(db, kCode).change(issue, morning); },
         [](Database &db, qint64 issue) { LeaveRecStore(db, kCode).remove({issue}); }},
        {"调休登记", QStringLiteral("TxRec") + kCode, k002, tuesday,
         [&](Database &db) {
             // Tuesday is swapped with the 19th for the whole day, and the change cuts this to the
             // morning, so part of the absence has to come back.
             TxRecStore(db, kCode).addForPerson(k002, TxRecStore::Swap{tuesday, day(19), QStringLiteral("全天")});
         },
         [&](Database &db, qint64 issue) {
             TxRecStore(db, kCode).change(issue, TxRecStore::Swap{tuesday, day(19), QStringLiteral("上午")});
         },
         [](Database &db, qint64 issue) { TxRecStore(db, kCode).remove({issue}); }},
        dayFlags("外勤登记", DayFlags::FieldWork(), k002, tuesday),
        // work through the break shows on a day with punches: 001's Monday
        dayFlags("直落登记", DayFlags::ContinuousWork(), QStringLiteral("001"), day(14)),
        dayFlags("休息登记", DayFlags::Rest(), k002, tuesday),
        // a third span shows on a day with punches after work: 0_4's Monday
        {"加班申请登记", QStringLiteral("ApplyJb") + kCode, QStringLiteral("0_4"), day(14),
         [&](Database &db) {
             ApplyJbStore(db, kCode).apply({QStringLiteral("0_4")}, day(14), day(14), QStringLiteral("18:00"),
                                           QStringLiteral("20:00"), false);
         },
         [&](Database &db, qint64 issue) {
             ApplyJbStore(db, kCode).change(
                 issue, ApplyJbStore::Span{day(14), QStringLiteral("18:00"), day(14), QStringLiteral("19:00")});
         },
         [](Database &db, qint64 issue) { ApplyJbStore(db, kCode).remove({issue}); }},
        {"调班登记", QStringLiteral("DiaoBanRec") + kCode, k002, tuesday,
         [&](Database &db) {
             DiaoBanStore(db, kCode).addForPerson(
                 k002, DiaoBanStore::Swap{QStringLiteral("单日调班"), tuesday, QDate(), QStringLiteral("休息日")});
         },
         [&](Database &db, qint64 issue) {
             DiaoBanStore(db, kCode).change(
                 issue, DiaoBanStore::Swap{QStringLiteral("单日调班"), tuesday, QDate(), QStringLiteral("节日")});
         },
         [](Database &db, qint64 issue) { DiaoBanStore(db, kCode).remove({issue}); }},
    };

    // Punches at 17:58 and 20:05 enclose the span 18:00 to 20:00 applied for above, so the
    // addition has worked time to count and shortening it to 19:00 shows as a different figure.
    // The day is computed here, before the window loads it.
    punch(QStringLiteral("0_4"), day(14), QStringLiteral("17:58"));
    punch(QStringLiteral("0_4"), day(14), QStringLiteral("20:05"));
    calc(QStringLiteral("0_4"), day(14));

    TfrmDailyProc w;
    w.show();
    for (const Register &r : registers) {
        SCOPED_TRACE(r.name);
        const QString first = shown(w, r.empNo, r.day);
        ASSERT_FALSE(first.isEmpty());
        // The starting point: window and table agree before anything is written, so a later
        // difference comes from a step.
        ASSERT_EQ(first.toStdString(), stored(r.empNo, r.day).toStdString());
        qint64 issue = 0;
        // The steps share issue by reference: the add step sets it and the other two use it, so
        // their order cannot be changed.
        const QList<std::pair<const char *, std::function<void()>>> steps = {
            {"add", [&] {
                 r.add(db());
                 issue = lastIssue(r.table);
             }},
            {"change", [&] { r.change(db(), issue); }},
            {"delete", [&] { r.remove(db(), issue); }},
        };
        for (const auto &[what, step] : steps) {
            SCOPED_TRACE(what);
            const QString before = shown(w, r.empNo, r.day);
            step();
            // the step changed what the day shows: the window has to follow
            const QString now = stored(r.empNo, r.day);
            // Guards the check that follows. If a step left the stored figures alone, a window
            // that did not follow would still match them and the test would pass for nothing.
            ASSERT_NE(now.toStdString(), before.toStdString());
            // The one thing that gives the window a chance to reload; the test deliberately does
            // not call its refresh.
            QCoreApplication::processEvents();
            EXPECT_EQ(shown(w, r.empNo, r.day).toStdString(), now.toStdString());
        }
        // the delete gives the day back as it was
        EXPECT_EQ(shown(w, r.empNo, r.day).toStdString(), first.toStdString());
    }
}

// The recompute tells the windows only what was committed, once the change
// is: a change that rolls back tells nobody, and a change that recomputes
// several times makes one refresh of a window.
TEST_F(DailyFollowsTest, TheRecomputeAnnouncesAfterTheCommitAndNeverAfterARollback)
{
    QObject window;
    QStringList heard;
    int refreshes = 0;
    DeferredRefresh deferred(&window, [&] { ++refreshes; });
    // Subscribed in capitals while the announcement arrives in small letters, so the match has to
    // ignore case. The callback sees the name as it was announced, which is what the comparison
    // with heard below expects.
    TableChanges::subscribe(&window, {QStringLiteral("ATTENDREC") + kCode}, [&](const QStringList &tables) {
        // Depth 0 means the outermost transaction has ended: a window that reads now sees the
        // committed rows.
        EXPECT_EQ(db().transactionDepth(), 0);
        heard << tables;
        deferred.request();
    });
    const AcctCode code(kCode);
    const QList<ChangedDays::PersonDay> days{{k002, day(15)}};
    {
        Transaction tx(db());
        ChangedDays::Recompute(db(), code, days, false);
        tx.rollback();
    }
    // Run the event loop before looking, so that an announcement or a refresh merely postponed
    // would also be noticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u' ').toStdString();
    EXPECT_EQ(refreshes, 0);

    {
        Transaction tx(db());
        ChangedDays::Recompute(db(), code, days, false);
        // Two recomputes in one transaction: the commit must bring two announcements, while the
        // refresh they both request must run once.
        ChangedDays::Recompute(db(), code, QList<ChangedDays::PersonDay>{{k002, day(14)}}, false);
        EXPECT_TRUE(heard.isEmpty());
        tx.commit();
    }
    // Checked before the event loop runs: the announcements are delivered by the commit itself,
    // and the refresh waits for processEvents.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("attendrec") + kCode, QStringLiteral("attendrec") + kCode}));
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);

    // a change of a column both books read tells both books' windows
    EXPECT_EQ(ChangedDays::ResultTables(code, ChangedDays::Books::Both),
              (QStringList{QStringLiteral("attendrec") + kCode, QStringLiteral("attendrec") + kCodeB}));
}

}  // namespace testfile_attendance_results_dailyfollows_dbtest
