// The transferred staff's month rows: the store's rules (a live person, by
// the book's hidden rule; names read from their tables; whole counts;
// hundredths), a change and a delete by issue, a colleague's lock, and how
// the rows reach the month figures: a transfer in mid-month through
// 汇总调动考勤 and through the totals run, twice; every add, change and
// delete applying the row's difference to the person's month at once,
// whatever the clerk's total took, also with two clerks at one person; and
// the B books' twins.

#include "attendance_results/monthfigures.h"
#include "attendance_results/monthstore.h"
#include "attendance_results/monthtotals.h"
#include "attendance_results/transferstore.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/common/secondclerk.h"

#include <QSqlQuery>

#include <functional>
#include <map>
#include <tuple>

namespace testfile_attendance_results_transferstore_dbtest {

namespace {

using namespace Attendance;
using Hidden = PersonScope::Hidden;
using Figures = std::map<QString, QString>;

QString shown(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    const auto d = Decimal::fromVariant(v);
    return d ? d->normalized().toString() : v.toString().trimmed();
}

class TransferStoreTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        ResultsDbTest::SetUp();
        code = AccountCode.left(6);
        std::tie(from, to) = MonthTotals(db(), code).term();
        db().exec(QStringLiteral("update attsyssetup set adj_half=0"));
        // a hidden person, live
        addPerson(QStringLiteral("H01"), QStringLiteral("隐名"), QStringLiteral("201"));
        db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no='H01'").arg(TableSuffix));
    }

    static TransferRow row(const QString &empNo, const QString &deptNo, const Figures &figures)
    {
        TransferRow r;
        r.empNo = empNo;
        r.deptNo = deptNo;
        for (const auto &[k, v] : figures)
            r.figures.insert(k, *Decimal::parse(v));
        return r;
    }
    // The stored rows of the book: "emp_no name dept deptment" and the
    // figures given.
    QStringList rows(const QString &book, const QStringList &figures = {})
    {
        QStringList cols{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                         QStringLiteral("deptment")};
        cols << figures;
        QSqlQuery q = db().query(QStringLiteral("select %1 from attendrecChg%2 order by issue").arg(cols.join(u','), book));
        QStringList out;
        while (nextRow(q)) {
            QStringList line;
            for (int i = 0; i < cols.size(); ++i)
                line << (i < 4 ? q.value(i).toString().trimmed() : shown(q.value(i)));
            out << line.join(u' ');
        }
        return out;
    }
    QString month(const QString &column, const QString &emp)
    {
        return shown(db().scalar(QStringLiteral("select %1 from person%2 where emp_no=? and cz=0").arg(column, TableSuffix),
                                 {emp}));
    }
    // "column=value" of every month and year-to-date figure of the person.
    QStringList everyFigure(const QString &emp)
    {
        QStringList out;
        for (const FigureColumn &c : MonthColumns())
            out << c.name + u'=' + month(c.name, emp);
        for (const YearColumn &c : YearColumns())
            out << c.name + u'=' + month(c.name, emp);
        return out;
    }
    // A daily result row of day n of the term (0-based), in the book given.
    void addDay(const QString &book, const QString &emp, int n, const Figures &figures)
    {
        QStringList names{QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("cz"),
                          QStringLiteral("team_no"), QStringLiteral("uncalatt")};
        QVariantList values{emp, Dialect::dateToDb(db().kind(), from.addDays(n)), 0, QString(), QStringLiteral("否")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                          QStringLiteral("?")};
        for (const auto &[k, v] : figures) {
            names << k;
            values << v;
            marks << QStringLiteral("?");
        }
        db().exec(QStringLiteral("insert into attendrec%1 (%2) values (%3)").arg(book, names.join(u','), marks.join(u',')),
                  values);
    }
    // The days in the new department from day `first` on: 20 days of eight
    // hours with half an hour of overtime each, then a half day.
    void newDepartmentDays(const QString &book, const QString &emp, int first)
    {
        for (int i = 0; i < 20; ++i)
            addDay(book, emp, first + i,
                   {{"zbhours", "8"}, {"teamhours", "8"}, {"att_days", "8.5"}, {"over_times", "0.5"},
                    {"rwork_days", "1"}, {"mwork_days", "1"}});
        addDay(book, emp, first + 20,
               {{"zbhours", "4"}, {"teamhours", "4"}, {"att_days", "4"}, {"rwork_days", "0.5"}, {"mwork_days", "1"}});
    }

    QString code;
    QDate from, to;
};

TEST_F(TransferStoreTest, ANewRowTakesALivePersonAndTheNamesFromTheirTables)
{
    TransferStore a(db(), code, Hidden::Listed);
    TransferStore b(db(), code + u'K', Hidden::LeftOut);
    TransferStore bShown(db(), code + u'K', Hidden::Listed);

    // the persons offered: live ones; the B books leave the hidden out
    const auto offered = [&](const TransferStore &s) {
        QStringList out;
        QSqlQuery q = db().query(s.pickerSql());
        while (nextRow(q))
            out << q.value(0).toString().trimmed();
        return out;
    };
    EXPECT_EQ(offered(a), (QStringList{"001", "002", "003", "H01"}));
    EXPECT_EQ(offered(b), (QStringList{"001", "002", "003"}));

    struct Case {
        const char *name;
        TransferStore *store;
        TransferRow row;
        QString refused;  // empty: stored
        QString field;
    };
    TransferRow named = row(QStringLiteral(" 002 "), QStringLiteral("101"), {{"rwork_days", "2.555"}, {"late_cs", "2"}});
    named.empName = QStringLiteral("别人");
    named.deptment = QStringLiteral("别的部门");
    const std::vector<Case> cases = {
        {"no person", &a, row(QString(), QString(), {}), "该值不能为空!", "emp_no"},
        {"resigned", &a, row(QStringLiteral("R01"), QString(), {}), "R01 不是在职人员", "emp_no"},
        {"unknown", &a, row(QStringLiteral("NOBODY"), QString(), {}), "NOBODY 不是在职人员", "emp_no"},
        {"hidden in the B books", &b, row(QStringLiteral("H01"), QString(), {}), "H01 不是在职人员", "emp_no"},
        {"an unknown department", &a, row(QStringLiteral("001"), QStringLiteral("999"), {}), "部门编号不存在: 999",
         "dept_no"},
        {"a count in parts", &a, row(QStringLiteral("001"), QString(), {{"late_cs", "1.5"}}), "请输入整数!", "late_cs"},
        {"a count beyond its column", &a, row(QStringLiteral("001"), QString(), {{"qk_cs", "3000000000"}}),
         "数值超出范围!", "qk_cs"},
        {"days beyond their column", &a, row(QStringLiteral("001"), QString(), {{"rwork_days", "1e16"}}),
         "数值超出范围!", "rwork_days"},
        // the names come from the person and department tables; hundredths
        // rounded as amounts are
        {"stored", &a, named, QString(), QString()},
        {"hidden, listed in the A books", &a, row(QStringLiteral("H01"), QString(), {{"nightamt", "-1.5"}}), QString(),
         QString()},
        {"hidden, shown in the B books", &bShown, row(QStringLiteral("H01"), QStringLiteral("201"), {}), QString(),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_GT(c.store->add(c.row), 0);
            EXPECT_TRUE(c.refused.isEmpty());
        } catch (const TransferRefused &r) {
            EXPECT_EQ(r.message, c.refused);
            EXPECT_EQ(r.field, c.field);
        }
    }
    EXPECT_EQ(rows(code, {"rwork_days", "late_cs", "nightamt"}),
              (QStringList{"002 李四 101 生产部 2.56 2 0", "H01 隐名   0 0 -1.5"}));
    EXPECT_EQ(rows(code + u'K'), QStringList{"H01 隐名 201 仓库"});
}

TEST_F(TransferStoreTest, AChangeKeepsThePersonAndADeleteTakesTheRowByIssue)
{
    TransferStore s(db(), code, Hidden::Listed);
    const qint64 first = s.add(row(QStringLiteral("002"), QStringLiteral("101"), {{"rwork_days", "2.5"}}));
    const qint64 second = s.add(row(QStringLiteral("001"), QStringLiteral("201"), {{"late_times", "5"}}));

    std::optional<TransferRow> r = s.read(first);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->empNo, QStringLiteral("002"));
    EXPECT_EQ(r->deptment, QStringLiteral("生产部"));
    EXPECT_EQ(r->figures.value(QStringLiteral("rwork_days")).normalized().toString(), QStringLiteral("2.5"));
    // another person named in the change does not move the row
    r->empNo = QStringLiteral("001");
    r->deptNo = QStringLiteral("10101");
    r->figures[QStringLiteral("rteamhours")] = *Decimal::parse(u"21");
    s.change(*r);
    EXPECT_EQ(rows(code, {"rwork_days", "rteamhours", "late_times"}),
              (QStringList{"002 李四 10101 一车间 2.5 21 0", "001 张三 201 仓库 0 0 5"}));

    // a department since removed stays on its row; another one is refused
    db().exec(QStringLiteral("delete from perdet%1 where dept_no='10101'").arg(TableSuffix));
    r = s.read(first);
    r->figures[QStringLiteral("rwork_days")] = *Decimal::parse(u"3");
    s.change(*r);
    r->deptNo = QStringLiteral("10101X");
    EXPECT_THROW(s.change(*r), TransferRefused);
    EXPECT_EQ(rows(code, {"rwork_days"}), (QStringList{"002 李四 10101 一车间 3", "001 张三 201 仓库 0"}));

    s.remove(second);
    try {
        s.remove(second);
        ADD_FAILURE() << "a deleted row was deleted again";
    } catch (const TransferRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("该记录已被其他用户删除!"));
    }
    TransferRow gone = *r;
    gone.issue = second;
    EXPECT_THROW(s.change(gone), TransferRefused);
    EXPECT_FALSE(s.read(second));
    EXPECT_EQ(rows(code), QStringList{"002 李四 10101 一车间"});
}

TEST_F(TransferStoreTest, AColleaguesLockLeavesTheRowAsItWas)
{
    TransferStore s(db(), code, Hidden::Listed);
    const qint64 issue = s.add(row(QStringLiteral("002"), QStringLiteral("101"), {{"rwork_days", "2.5"}}));
    Database other;
    other.open(t.settings());
    db().setLockTimeout(200);
    TransferRow changed = *s.read(issue);
    changed.figures[QStringLiteral("rwork_days")] = *Decimal::parse(u"4");
    {
        Transaction held(other);
        other.exec(QStringLiteral("update attendrecChg%1 set late_times=1 where issue=?").arg(code), {issue});
        EXPECT_THROW(s.change(changed), DbError);
        EXPECT_THROW(s.remove(issue), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(rows(code, {"rwork_days", "late_times"}), QStringList{"002 李四 101 生产部 2.5 0"});
    s.change(changed);
    EXPECT_EQ(rows(code, {"rwork_days"}), QStringList{"002 李四 101 生产部 4"});
}

// 002 moved from 101 to 10101 on the eleventh: the daily rows from then on
// are in the new department, the days before come as a row of the old
// department's figures (the month case M1 plus the row of M8).
TEST_F(TransferStoreTest, AMidMonthTransferGivesTheMonthItsOldDepartmentsFigures)
{
    newDepartmentDays(code, QStringLiteral("002"), 10);
    TransferStore s(db(), code, Hidden::Listed);
    s.add(row(QStringLiteral("002"), QStringLiteral("101"),
              {{"rwork_days", "2.5"}, {"rteamhours", "20"}, {"rover_times", "3"}, {"late_times", "15"}}));
    s.add(row(QStringLiteral("002"), QStringLiteral("101"),
              {{"late_cs", "1"}, {"early_times", "4"}, {"early_cs", "1"}, {"absent_days", "0.5"}, {"absent_cs", "1"},
               {"nightfee", "2"}, {"nightamt", "12.5"}, {"qk_cs", "1"}, {"leave_times", "4"}, {"leave_cs", "1"},
               {"hover_times", "2"}, {"restover_times", "3"}}));
    db().exec(QStringLiteral("update person%1 set rwork_days=9 where emp_no='001'").arg(TableSuffix));

    const Figures expected = {
        {"rwork_days", "23"},  {"zbhours", "23"},       {"att_days", "23"},    {"rteamhours", "184"},
        {"teamhours", "184"},  {"rover_times", "13"},   {"over_times", "13"},  {"late_times", "15"},
        {"late_cs", "1"},      {"early_times", "4"},    {"early_cs", "1"},     {"absent_days", "0.5"},
        {"absent_cs", "1"},    {"nightfee", "2"},       {"nightamt", "12.5"},  {"qk_cs", "1"},
        {"leave_times", "4"},  {"leave_cs", "1"},       {"hover_times", "2"},  {"restover_times", "3"},
        {"mwork_days", "21"},  {"rwork_days_00", "23"}, {"late_times_00", "15"},
    };
    MonthStore store(db(), code);
    struct Run {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Run> runs = {
        {"汇总调动考勤", [&] { store.totalTransfers(); }},
        {"考勤汇总", [&] { TotalAttendRange(db(), code, {QStringLiteral("002")}, from, to, false); }},
    };
    for (const Run &r : runs) {
        db().exec(QStringLiteral("update person%1 set rwork_days=NULL, late_times=NULL where emp_no='002'").arg(TableSuffix));
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(r.name) + " round " + std::to_string(round));
            r.run();
            for (const auto &[column, value] : expected)
                EXPECT_EQ(month(column, QStringLiteral("002")), value) << qPrintable(column);
        }
    }
    // a person without rows is not reached
    EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("001")), QStringLiteral("9"));

    // Deleting the rows takes them out of the month at once, as a fresh
    // 考勤汇总 of the person would.
    QSqlQuery q = db().query(QStringLiteral("select issue from attendrecChg%1").arg(code));
    QList<qint64> issues;
    while (nextRow(q))
        issues << q.value(0).toLongLong();
    for (qint64 issue : issues)
        s.remove(issue);
    EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QStringLiteral("20.5"));
    EXPECT_EQ(month(QStringLiteral("late_times"), QStringLiteral("002")), QStringLiteral("0"));
    EXPECT_EQ(month(QStringLiteral("rwork_days_00"), QStringLiteral("002")), QStringLiteral("20.5"));
    store.totalTransfers();
    TotalAttendRange(db(), code, {QStringLiteral("002")}, from, to, false);
    EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QStringLiteral("20.5"));
}

// Each row added, changed or deleted leaves every month and year-to-date
// figure of the person as a fresh 考勤汇总 over the term gives it; other
// persons are not touched.
TEST_F(TransferStoreTest, EachChangeOfARowLeavesTheMonthAsAFreshTotalGivesIt)
{
    newDepartmentDays(code, QStringLiteral("002"), 10);
    TotalAttendRange(db(), code, {QStringLiteral("002")}, from, to, false);
    db().exec(QStringLiteral("update person%1 set rwork_days=9 where emp_no='001'").arg(TableSuffix));
    const auto figures = [&] { return everyFigure(QStringLiteral("002")); };
    // what the figures read after the step, then after a fresh totals run
    const auto expectFresh = [&](const char *step, const QString &workDays) {
        SCOPED_TRACE(step);
        EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), workDays);
        const QStringList after = figures();
        TotalAttendRange(db(), code, {QStringLiteral("002")}, from, to, false);
        EXPECT_EQ(after, figures());
    };
    ASSERT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QStringLiteral("20.5"));

    TransferStore s(db(), code, Hidden::Listed);
    const qint64 issue = s.add(row(QStringLiteral("002"), QStringLiteral("101"),
                                   {{"rwork_days", "2"}, {"rteamhours", "16"}, {"late_times", "12"}, {"nightamt", "7.5"}}));
    expectFresh("added", QStringLiteral("22.5"));
    TransferRow changed = *s.read(issue);
    changed.figures[QStringLiteral("rwork_days")] = *Decimal::parse(u"0.5");
    changed.figures[QStringLiteral("late_times")] = *Decimal::parse(u"3");
    s.change(changed);
    expectFresh("changed", QStringLiteral("21"));
    s.remove(issue);
    expectFresh("deleted", QStringLiteral("20.5"));
    EXPECT_EQ(month(QStringLiteral("late_times"), QStringLiteral("002")), QStringLiteral("0"));
    EXPECT_EQ(month(QStringLiteral("nightamt"), QStringLiteral("002")), QStringLiteral("0"));
    EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("001")), QStringLiteral("9"));
}

// A row added or changed moves the month by the row's difference, so the
// month stays as the clerk totalled it: after a 考勤汇总 of approved days
// only, or of the 1st to the 10th, the figures are what a fresh total of
// the same choice gives with the row (not the whole term re-totalled).
TEST_F(TransferStoreTest, ARowKeepsTheClerksOwnChoiceOfTotal)
{
    newDepartmentDays(code, QStringLiteral("002"), 0);
    db().exec(QStringLiteral("update attendrec%1 set approved=1 where emp_no='002' and fdate<?").arg(code),
              {Dialect::dateToDb(db().kind(), from.addDays(10))});
    const auto figures = [&] { return everyFigure(QStringLiteral("002")); };
    struct Step {
        const char *what;
        QDate to;
        bool approvedOnly;
        const char *totalled;  // 上班天数 of the clerk's total, rows included
        const char *rowDays;
        const char *workDays;
    };
    TransferStore s(db(), code, Hidden::Listed);
    qint64 issue = 0;
    for (const Step &step : {Step{"added after an approved-only total", to, true, "10", "2", "12"},
                             Step{"changed after a 1st-10th total", from.addDays(9), false, "12", "3", "13"}}) {
        SCOPED_TRACE(step.what);
        TotalAttendRange(db(), code, {QStringLiteral("002")}, from, step.to, step.approvedOnly);
        ASSERT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QString::fromUtf8(step.totalled));
        const TransferRow r = row(QStringLiteral("002"), QStringLiteral("101"),
                                  {{"rwork_days", step.rowDays}, {"rteamhours", "16"}, {"late_times", "5"}});
        if (issue == 0) {
            issue = s.add(r);
        } else {
            TransferRow changed = r;
            changed.issue = issue;
            s.change(changed);
        }
        EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QString::fromUtf8(step.workDays));
        const QStringList after = figures();
        TotalAttendRange(db(), code, {QStringLiteral("002")}, from, step.to, step.approvedOnly);
        EXPECT_EQ(after, figures());
    }
}

// Two clerks add a row for one person at the same time. The first has
// written and applied its row but not committed. Without the person's lock
// the second applied its row to the figures without the first's and wrote
// them over the first's on PostgreSQL; now the second waits for the first
// and the month holds both rows. On SQLite the second waits for the write
// lock.
TEST_F(TransferStoreTest, TwoClerksAddingRowsForOnePersonTotalBoth)
{
    newDepartmentDays(code, QStringLiteral("002"), 10);
    TotalAttendRange(db(), code, {QStringLiteral("002")}, from, to, false);
    Database first;
    first.open(t.settings());
    Transaction held(first);
    TransferStore(first, code, Hidden::Listed)
        .add(row(QStringLiteral("002"), QStringLiteral("101"), {{"rwork_days", "2"}, {"late_times", "5"}}));

    SecondClerk second(t.settings(), [&](Database &other) {
        TransferStore(other, code, Hidden::Listed)
            .add(row(QStringLiteral("002"), QStringLiteral("101"), {{"rwork_days", "1"}, {"late_times", "7"}}));
    });
    EXPECT_TRUE(second.waitsForLock(db())) << "the second clerk did not wait for the first";
    held.commit();
    second.finish();
    const QString failure = second.failure();

    EXPECT_EQ(failure, QString());
    EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QStringLiteral("23.5"));
    EXPECT_EQ(month(QStringLiteral("late_times"), QStringLiteral("002")), QStringLiteral("12"));
}

// 考勤汇总 of the person is pressed while a clerk's new transfer row, and
// then the delete of it, has written the month but not committed. The run
// takes the person's lock before it reads the daily and transfer rows: it
// waits, and totals with what the clerk committed, so the month is what a
// fresh total gives. (On PostgreSQL the run read the rows without waiting,
// waited only to write, and put 上班天数 20.5 over the 22.5 due, and 22.5
// over 20.5 after the delete.)
TEST_F(TransferStoreTest, ARowChangedAsTheMonthIsTotalledEndsAsAFreshTotal)
{
    const QString p002 = QStringLiteral("002");
    newDepartmentDays(code, p002, 10);
    TotalAttendRange(db(), code, {p002}, from, to, false);
    ASSERT_EQ(month(QStringLiteral("rwork_days"), p002), QStringLiteral("20.5"));
    const auto meetTotals = [&](const std::function<void(TransferStore &)> &change, const QString &workDays) {
        {
            Database one;
            one.open(t.settings());
            Transaction held(one);
            TransferStore store(one, code, Hidden::Listed);
            change(store);
            SecondClerk totals(t.settings(),
                               [&](Database &other) { TotalAttendRange(other, code, {p002}, from, to, false); });
            EXPECT_TRUE(totals.waitsForLock(db())) << "考勤汇总 did not wait for the clerk";
            held.commit();
            totals.finish();
            EXPECT_EQ(totals.failure(), QString());
        }
        EXPECT_EQ(month(QStringLiteral("rwork_days"), p002), workDays);
        const QStringList after = everyFigure(p002);
        TotalAttendRange(db(), code, {p002}, from, to, false);
        EXPECT_EQ(after, everyFigure(p002));
    };
    qint64 issue = 0;
    {
        SCOPED_TRACE("a row added");
        meetTotals([&](TransferStore &s) { issue = s.add(row(p002, QStringLiteral("101"), {{"rwork_days", "2"}, {"late_times", "5"}})); },
                   QStringLiteral("22.5"));
    }
    {
        SCOPED_TRACE("the row deleted");
        meetTotals([&](TransferStore &s) { s.remove(issue); }, QStringLiteral("20.5"));
    }
}

// M11: the B books' rows and runs write the "K" twins only.
TEST_F(TransferStoreTest, TheBBooksTotalTheirOwnRowsIntoTheTwinsOnly)
{
    const QString bBook = code + u'K';
    db().exec(QStringLiteral("update person%1 set rwork_days=7, rteamhours=56, late_times=3, rwork_days_00=7 "
                             "where emp_no='002'")
                  .arg(TableSuffix));
    TransferStore(db(), code, Hidden::Listed)
        .add(row(QStringLiteral("002"), QStringLiteral("101"), {{"rwork_days", "10"}, {"late_times", "100"}}));
    for (int n : {10, 11})
        addDay(bBook, QStringLiteral("002"), n,
               {{"zbhours", "8"}, {"teamhours", "8"}, {"att_days", "8"}, {"rwork_days", "1"}, {"mwork_days", "1"}});
    TransferStore(db(), bBook, Hidden::LeftOut)
        .add(row(QStringLiteral("002"), QStringLiteral("101"),
                 {{"rwork_days", "1.5"}, {"rteamhours", "12"}, {"late_times", "6"}}));

    MonthStore(db(), bBook).totalTransfers();
    const Figures twins = {{"rwork_daysK", "3.5"}, {"zbhoursK", "3.5"}, {"rteamhoursK", "28"}, {"teamhoursK", "28"},
                           {"late_timesK", "6"},   {"rwork_days_00K", "3.5"}};
    for (const auto &[column, value] : twins)
        EXPECT_EQ(month(column, QStringLiteral("002")), value) << qPrintable(column);
    // the A books' row was added to the plain columns when it was added
    for (const auto &[column, value] : Figures{{"rwork_days", "17"}, {"rteamhours", "56"}, {"late_times", "103"},
                                               {"rwork_days_00", "17"}})
        EXPECT_EQ(month(column, QStringLiteral("002")), value) << qPrintable(column);

    // and the A books' run leaves the twins
    MonthStore(db(), code).totalTransfers();
    EXPECT_EQ(month(QStringLiteral("rwork_days"), QStringLiteral("002")), QStringLiteral("10"));
    EXPECT_EQ(month(QStringLiteral("late_times"), QStringLiteral("002")), QStringLiteral("100"));
    for (const auto &[column, value] : twins)
        EXPECT_EQ(month(column, QStringLiteral("002")), value) << qPrintable(column);
}

}  // namespace

}  // namespace testfile_attendance_results_transferstore_dbtest
