// The absence and leave register as the clerks' windows use it: every
// addition, change and delete recomputes the days it touches in its own
// transaction, overlaps are refused before anything is written, and a batch
// is all or nothing.

#include "attendance_records/leaverecstore.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "database/dialect.h"
#include "tests/attendance_results/support/daystorefixture.h"
#include "tests/common/secondclerk.h"

namespace testfile_attendance_results_leaveregister_dbtest {

namespace {

const QString P1 = QStringLiteral("P1");
const QString P2 = QStringLiteral("P2");

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(Dec(day), QTime(hour, minute));
}

LeaveRecs::Entry entry(const QDateTime &from, const QDateTime &to, const QString &kind = QStringLiteral("事假"))
{
    return LeaveRecs::Entry{QStringLiteral("200712"), from, to, kind, QStringLiteral("看病")};
}

class LeaveRegister : public DayStoreFixture {
protected:
    int leaveRows(const QString &empNo = QString())
    {
        if (empNo.isEmpty())
            return db().scalar(QStringLiteral("select count(*) from LeaveRec200712 where cz=0")).toInt();
        return db().scalar(QStringLiteral("select count(*) from LeaveRec200712 where (cz=0) and (emp_no=?)"), {empNo})
            .toInt();
    }
    qint64 onlyIssue()
    {
        return db().scalar(QStringLiteral("select max(issue) from LeaveRec200712")).toLongLong();
    }
    QString leaveType(const QString &empNo, int day) { return row(empNo, Dec(day)).value(QStringLiteral("leave_type")); }
};

}  // namespace

// A leave over two nights of the night shift: each night's day shows it,
// and the recompute ran without anyone asking for it.
TEST_F(LeaveRegister, LeaveOverNightShiftsRecomputesEveryDayItTouches)
{
    addPerson(P1, {{QStringLiteral("d4"), QStringLiteral("N")}, {QStringLiteral("d5"), QStringLiteral("N")}});
    LeaveRecStore store(db(), kCode);
    const LeaveRecStore::Added added = store.add({P1}, entry(at(4, 20), at(6, 5)));
    EXPECT_EQ(added.stored, 1);
    EXPECT_TRUE(added.refused.isEmpty());
    for (int day : {4, 5}) {
        const auto r = row(P1, Dec(day));
        EXPECT_EQ(r.value(QStringLiteral("leave_type")), QStringLiteral("事假")) << day;
        EXPECT_EQ(r.value(QStringLiteral("leave_flag")), QStringLiteral("1")) << day;
        EXPECT_NE(r.value(QStringLiteral("sjts")), QStringLiteral("0.00")) << day;
    }
    // the stored row copies the person and takes the paid flag of its kind
    QSqlQuery rows = db().query(
        QStringLiteral("select emp_name,dept_no,deptment,Number,leave_reason,leave_yx from LeaveRec200712"));
    ASSERT_TRUE(nextRow(rows));
    EXPECT_EQ(rows.value(0).toString().trimmed(), QStringLiteral("员工P1"));
    EXPECT_EQ(rows.value(1).toString().trimmed(), QStringLiteral("01"));
    EXPECT_EQ(rows.value(3).toString().trimmed(), QStringLiteral("200712"));
    EXPECT_EQ(rows.value(4).toString().trimmed(), QStringLiteral("看病"));
    EXPECT_EQ(rows.value(5).toInt(), 0);
}

TEST_F(LeaveRegister, OverlapsAreRefusedPerPersonBeforeAnythingIsWritten)
{
    addPerson(P1);
    addPerson(P2);
    LeaveRecStore store(db(), kCode);
    store.add({P1}, entry(at(5, 8), at(5, 12)));

    // P1 overlaps and gets the text; P2 is stored
    const LeaveRecStore::Added added = store.add({P1, P2}, entry(at(5, 11), at(5, 13)));
    EXPECT_EQ(added.refused,
              QStringList{QStringLiteral("P1 员工P1 2007-12-05 11:00:00 至 2007-12-05 13:00:00 存在有交集的记录!")});
    EXPECT_EQ(added.stored, 1);
    EXPECT_EQ(leaveRows(P1), 1);
    EXPECT_EQ(leaveRows(P2), 1);

    // a span that only touches the stored one is no overlap
    EXPECT_EQ(store.add({P1}, entry(at(5, 12), at(5, 13))).stored, 1);
    // the same person twice in one batch is stored once
    const LeaveRecStore::Added twice = store.add({P2, P2}, entry(at(6, 8), at(6, 9)));
    EXPECT_EQ(twice.stored, 1);
    EXPECT_EQ(twice.refused.size(), 1);

    // the checks of the entry come first and store nothing
    try {
        store.add({P1, P2}, entry(at(7, 8), at(7, 8)));
        ADD_FAILURE() << "an empty span was stored";
    } catch (const LeaveRefused &e) {
        EXPECT_EQ(e.refusal.message, QStringLiteral("到日期必须大于从日期!"));
    }
    EXPECT_EQ(leaveRows(), 4);
}

// The procedure the editor asks: another row of the person, not the edited
// one, that shares time.
TEST_F(LeaveRegister, OverlapProcedureLeavesTheEditedRowOut)
{
    addPerson(P1);
    LeaveRecStore store(db(), kCode);
    store.add({P1}, entry(at(5, 8), at(5, 12)));
    const qint64 issue = onlyIssue();
    ProcCommand cmd(db());
    cmd.setCommandText(
        QStringLiteral("EXEC At_ChkExistsLeaveJJ :filename,:emp_no,:fromdate,:todate,:issue,:havejj output"));
    const struct {
        QDateTime from;
        QDateTime to;
        qint64 issue;
        bool overlaps;
    } cases[] = {
        {at(5, 11), at(5, 13), 0, true},
        {at(5, 11), at(5, 13), issue, false},
        {at(5, 12), at(5, 13), 0, false},
        {at(5, 7), at(5, 8), 0, false},
        {at(4, 0), at(6, 0), 0, true},
    };
    for (const auto &c : cases) {
        cmd.setParameters({kCode, P1, c.from, c.to, c.issue});
        cmd.execute();
        EXPECT_EQ(cmd.output(QStringLiteral("havejj")).toBool(), c.overlaps)
            << c.from.toString().toStdString() << " " << c.issue;
    }
}

// A change recomputes the days of the new span and those only the old one
// covered; a change of the reason alone skips the check and still
// recomputes.
TEST_F(LeaveRegister, ChangesRecomputeTheOldAndTheNewSpan)
{
    addPerson(P1);
    LeaveRecStore store(db(), kCode);
    store.add({P1}, entry(at(5, 0), at(7, 0).addSecs(-60)));
    const qint64 issue = onlyIssue();
    EXPECT_EQ(leaveType(P1, 6), QStringLiteral("事假"));

    store.change(issue, entry(at(4, 8), at(4, 17), QStringLiteral("年假")));
    EXPECT_EQ(leaveType(P1, 4), QStringLiteral("年假"));
    EXPECT_EQ(leaveType(P1, 5), QString());
    EXPECT_EQ(leaveType(P1, 6), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("select leave_yx from LeaveRec200712")).toInt(), 1);

    // only the reason: the day is computed again (an approved-free day
    // keeps its figures)
    db().exec(QStringLiteral("update attendrec200712 set leave_type='x' where emp_no=?"), {P1});
    LeaveRecs::Entry reason = entry(at(4, 8), at(4, 17), QStringLiteral("年假"));
    reason.reason = QStringLiteral("探亲");
    store.change(issue, reason);
    EXPECT_EQ(leaveType(P1, 4), QStringLiteral("年假"));

    // a change into another row's span is refused and changes nothing
    store.add({P1}, entry(at(10, 8), at(10, 12)));
    EXPECT_THROW(store.change(issue, entry(at(10, 9), at(10, 10))), LeaveRefused);
    EXPECT_EQ(leaveType(P1, 4), QStringLiteral("年假"));

    // a row another clerk deleted
    store.remove({issue});
    EXPECT_EQ(leaveType(P1, 4), QString());
    EXPECT_THROW(store.change(issue, entry(at(4, 8), at(4, 17))), LeaveRefused);
}

// Another workstation holds P2's person row: nothing of the batch is
// stored, P1's row and recompute included.
TEST_F(LeaveRegister, BatchIsAllOrNothingWhenAnotherConnectionHoldsAPerson)
{
    addPerson(P1);
    addPerson(P2);
    {
        Database other;
        other.open(t.settings());
        Transaction held(other);
        other.exec(QStringLiteral("update person200712 set emp_name=emp_name where emp_no=?"), {P2});
        db().setLockTimeout(300);
        LeaveRecStore store(db(), kCode);
        EXPECT_THROW(store.add({P1, P2}, entry(at(5, 8), at(5, 12))), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(leaveRows(), 0);
    EXPECT_EQ(rowCount(P1, kCode), 0);
}

// Two workstations add overlapping leave for one person at the same time.
// The first has checked and written but not committed; the second checks
// meanwhile. Reading the person "for share" let the second pass its check
// (the first's row is not visible yet) and both spans were stored on
// PostgreSQL. The second now waits for the first to commit, sees its row
// and is refused. On SQLite the second waits for the write lock.
TEST_F(LeaveRegister, TwoClerksAddingOverlappingLeaveForOnePersonStoreOnlyTheFirst)
{
    addPerson(P1);
    Database first;
    first.open(t.settings());
    Transaction held(first);
    EXPECT_EQ(LeaveRecStore(first, kCode).add({P1}, entry(at(5, 8), at(5, 12))).stored, 1);

    std::optional<LeaveRecStore::Added> second;
    SecondClerk clerk(t.settings(), [&](Database &other) {
        second = LeaveRecStore(other, kCode).add({P1}, entry(at(5, 10), at(5, 14)));
    });
    // the second clerk is under way before the first commits
    EXPECT_TRUE(clerk.waitsForLock(db())) << "the second clerk did not wait for the first";
    held.commit();
    clerk.finish();
    const QString failure = clerk.failure();

    EXPECT_EQ(failure, QString());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->stored, 0);
    EXPECT_EQ(second->refused,
              QStringList{QStringLiteral("P1 员工P1 2007-12-05 10:00:00 至 2007-12-05 14:00:00 存在有交集的记录!")});
    EXPECT_EQ(leaveRows(P1), 1);
}

TEST_F(LeaveRegister, LeaveUnitBlocksAdditionsWhenBlank)
{
    LeaveRecStore store(db(), kCode);
    EXPECT_FALSE(store.leaveUnit().isEmpty());
    db().exec(QStringLiteral("update attsyssetup set leave_unit='  '"));
    EXPECT_TRUE(store.leaveUnit().isEmpty());
}

// The history lists the person's leave of the year account by account, each
// account's rows with the person's total there.
TEST_F(LeaveRegister, HistoryListsTheYearsAccounts)
{
    executeProcedure(db(), QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"),
                     {QStringLiteral("200711"), QStringLiteral("200711月份帐套"), QDate(2007, 11, 1), QDate(2007, 11, 30), 1});
    const auto stored = [&](const QDateTime &from, const QDateTime &to, const QString &kind) {
        db().exec(QStringLiteral("insert into LeaveRec200711 (emp_no,emp_name,fromdate,todate,leave_type,leave_yx) "
                                 "values (?,?,?,?,?,0)"),
                  {P1, QStringLiteral("员工P1"), Dialect::dateTimeToDb(db().kind(), from),
                   Dialect::dateTimeToDb(db().kind(), to), kind});
    };
    stored(QDateTime(QDate(2007, 11, 6), QTime(0, 0)), QDateTime(QDate(2007, 11, 7), QTime(0, 0)), QStringLiteral("年假"));
    stored(QDateTime(QDate(2007, 11, 5), QTime(8, 0)), QDateTime(QDate(2007, 11, 5), QTime(12, 0)), QStringLiteral("事假"));
    addPerson(P1);
    addPerson(P2);
    LeaveRecStore store(db(), kCode);
    store.add({P1}, entry(at(5, 8), at(5, 17, 30)));

    ProcCommand cmd(db());
    cmd.setCommandText(QStringLiteral("exec At_ViewHistLeave :filename,:emp_no"));
    cmd.setParameters({kCode, P1});
    const RowSet rows = cmd.openDataSet();
    ASSERT_EQ(rows.rowCount(), 3);
    const auto cell = [&](int r, const char *column) { return rows.value(r, QString::fromLatin1(column)).toString(); };
    EXPECT_EQ(cell(0, "accname"), QStringLiteral("200711月份帐套"));
    EXPECT_EQ(cell(0, "leave_type"), QStringLiteral("事假"));
    EXPECT_EQ(cell(0, "go1"), QStringLiteral("08:00"));
    EXPECT_EQ(cell(0, "dn1"), QStringLiteral("12:00"));
    EXPECT_EQ(cell(0, "leave_long"), QStringLiteral("4.00"));
    EXPECT_EQ(cell(0, "leave_flag").toInt(), 0);
    EXPECT_EQ(cell(1, "leave_flag").toInt(), 1);
    EXPECT_EQ(cell(1, "leave_long"), QStringLiteral("24.00"));
    EXPECT_EQ(cell(1, "ThisMonTot"), QStringLiteral("28.00"));
    EXPECT_EQ(cell(2, "accname"), QStringLiteral("200712月份帐套"));
    EXPECT_EQ(cell(2, "leave_long"), QStringLiteral("9.50"));
    EXPECT_EQ(cell(2, "ThisMonTot"), QStringLiteral("9.50"));
    EXPECT_EQ(cell(2, "leave_reason"), QStringLiteral("看病"));

    cmd.setParameters({kCode, P2});
    EXPECT_EQ(cmd.openDataSet().rowCount(), 0);
}

}  // namespace testfile_attendance_results_leaveregister_dbtest
