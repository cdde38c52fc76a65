// The attendance reports on a small month: the rows and sums of each report
// for a department (its sub-departments included) and for the company, in
// department, number and date order; 在职 / 离职; the absences that touch
// the range; the B books' month figures from the twins; the pages and the
// PDF read back; the dialogs' messages and rights; the ways in from the
// daily and the month results windows.

#include "attendance_results/attendancereportpages.h"
#include "attendance_results/attendancereports.h"
#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/frmabnormity.h"
#include "attendance_results/windows/frmdailyproc.h"
#include "attendance_results/windows/frmdayreport.h"
#include "attendance_results/windows/frmleavereport.h"
#include "attendance_results/windows/frmmonproc.h"
#include "attendance_results/windows/frmmonreport.h"
#include "core/accounts.h"
#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/personscopepanel.h"
#include "database/dialect.h"
#include "platform/report/reportexport.h"
#include "platform/ui/reportpreview.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/attendance_results/support/closewindows.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/reporttexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

namespace testfile_attendance_results_attendancereports_dbtest {

namespace {

using namespace AttendanceReports;

// These tests check the attendance reports from the stored rows up to the windows that open them.
// SetUp writes persons and day records at offsets from the first day of the account term, and
// ReportStore turns a selection and a date range into a table. AttendanceReportPages lays that
// table out as a document, which is then read back as page texts or as a PDF. The dialog tests
// replace showReport to catch the document instead of previewing it. Expected rows and sums follow
// from the figures in SetUp, so a changed day record there changes the results of several tests.
class AttendanceReportsTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        ResultsDbTest::SetUp();
        // The first six characters are the account without a book suffix. The B books' store is
        // opened with this code plus K, and TearDown goes back to the A books with it.
        code = AccountCode.left(6);
        // The term is written to the global variables too, not just to the fixture, so windows and
        // dialogs built later can work with the same month.
        std::tie(AccountTermFrom, AccountTermTo) = Accounts::termOf(db(), AcctCode(code));
        from = AccountTermFrom;
        // beside 001 张三 (101), 002 李四 (10101), 003 王五 (101, exempt) and
        // R01 赵六 (201, resigned): 006 of 201, a department 10 whose code
        // begins 101's but is not its parent, and a hidden person of 101
        addPerson(QStringLiteral("006"), QStringLiteral("吴九"), QStringLiteral("201"));
        addDept(QStringLiteral("10"), QStringLiteral("办公室"));
        addPerson(QStringLiteral("010"), QStringLiteral("钱十"), QStringLiteral("10"));
        addPerson(QStringLiteral("004"), QStringLiteral("孙隐"), QStringLiteral("101"));
        // The hidden 004 gets no day records, so this flag matters to the month figures alone.
        db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no='004'").arg(TableSuffix));
        db().exec(QStringLiteral("update person%1 set zw_name='组长' where emp_no='001'").arg(TableSuffix));

        // written out of order: the reports put them in order
        addDay(QStringLiteral("006"), 2, {true, 0, QStringLiteral("1")});
        // An abnormal day with no late minutes: it must be listed among the abnormal days, yet
        // adds nothing to their late sum.
        addDay(QStringLiteral("002"), 0, {true, 0, QStringLiteral("2.5")});
        addDay(QStringLiteral("002"), 1, {false, 0, QStringLiteral("1")});
        addDay(QStringLiteral("001"), 2, {false, 0, QStringLiteral("0.5")});
        addDay(QStringLiteral("001"), 0, {false, 0, QStringLiteral("2")});
        addDay(QStringLiteral("001"), 1, {true, 7, QStringLiteral("0")});
        // The figures are large enough to be noticed: if this exempt person slipped in, department
        // 101 would show 16 late minutes instead of 7 and 10 overtime hours instead of 6.
        addDay(QStringLiteral("003"), 1, {true, 9, QStringLiteral("4")});  // exempt
        addDay(QStringLiteral("010"), 1, {true, 3, QStringLiteral("0")});
        addDay(QStringLiteral("R01"), 1, {true, 4, QStringLiteral("3")}, 1);  // resigned
    }
    void TearDown() override
    {
        // The windows are closed while the book mode and table names they were opened with still
        // hold. After that the global book state returns to the A books, so that the next test
        // does not start in the B books.
        CloseTopLevelWindows<TfrmDailyProc, TFrmMonProc>();
        dmsys.BBookMode = 0;
        ApplyBookSuffix(code, false);
        ResultsDbTest::TearDown();
    }

    struct Day {
        bool abnormal;
        int lateMinutes;
        // Kept as text, so a figure such as 2.5 reaches the insert without passing through a
        // double.
        QString overHours;
    };
    // Department and name are copied from the person's own record, so the person must exist before
    // this is called; otherwise the look-ups come back empty and the row is stored with blanks. A
    // cz of 0 marks a live person's row and 1 a resigned person's.
    void addDay(const QString &empNo, int n, const Day &d, int cz = 0)
    {
        const QString dept = db().scalar(QStringLiteral("select dept_no from person%1 where emp_no=?").arg(TableSuffix),
                                         {empNo})
                                 .toString();
        const QString name = db().scalar(QStringLiteral("select emp_name from person%1 where emp_no=?").arg(TableSuffix),
                                         {empNo})
                                 .toString();
        const QString deptName =
            db().scalar(QStringLiteral("select deptment from perdet%1 where dept_no=?").arg(TableSuffix), {dept}).toString();
        const QString exempt = empNo == QLatin1String("003") ? QStringLiteral("是") : QStringLiteral("否");
        const QDate day = from.addDays(n);
        // Day 2 is the one holiday, and the weekday text is 周一 whatever the date is. The page test
        // relies on both when it looks for "*一".
        db().exec(QStringLiteral("insert into attendrec%1 (emp_no, emp_name, dept_no, deptment, fdate, fweek, isholiday, "
                                 "cz, uncalatt, team_no, IsUnr, late_times, over_times, zbhours) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'A1', ?, ?, ?, 8)")
                      .arg(AccountCode),
                  {empNo, name, dept, deptName, Dialect::dateToDb(db().kind(), day), QStringLiteral("周一"), int(n == 2), cz,
                   exempt, int(d.abnormal), d.lateMinutes, d.overHours});
    }
    // Rights are stored per window caption, and the old row for the same caption is removed first,
    // so a test may call this again with other rights. Rows for other captions stay in force. Call
    // it before building the window that is to be tested with these rights.
    void loginAsClerk(const QString &caption, bool exportRows, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk' and menutext=?"), {caption});
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'x', ?, 1, 1, ?, ?)"),
                  {caption, int(exportRows), int(print)});
    }
    // "emp_no day" of each row.
    QStringList days(const Table &t) const
    {
        // Dates are turned back into offsets from the first day of the term, the same numbers that
        // addDay takes: "001 2" is the row written with n = 2. The expected lists therefore hold
        // for whatever month the account is in.
        QStringList out;
        for (int r = 0; r < t.size(); ++r)
            out << t.value(r, QStringLiteral("emp_no")).toString() + u' '
                       + QString::number(from.daysTo(t.value(r, QStringLiteral("fdate")).toDate()));
        return out;
    }
    ReportStore store() { return ReportStore(db(), AccountCode); }
    static Selection department(const QString &code, Status status = Status::Live)
    {
        return {Scope::Department, code, {}, status};
    }
    static Selection company(Status status = Status::Live) { return {Scope::Company, {}, {}, status}; }

    TempConfigFolder config;
    QString code;
    // First day of the account term and the zero point for day offsets, both when rows are written
    // and when they are compared.
    QDate from;
};

// ------------------------------------------------------------------ rows ---

TEST_F(AttendanceReportsTest, AbnormalDaysOfLiveCountedPersonsInDepartmentOrder)
{
    const ReportStore s = store();
    const QDate to = from.addDays(5);
    // The late sum is compared as text, so its decimal form is checked as well; "what" names the
    // failing case in the output.
    struct Case {
        const char *what;
        Selection sel;
        QStringList rows;
        QString late;
    };
    // The late sum for the company is 3 of 010 plus 7 of 001, with 0 for 002 and 006, which makes
    // 10. Asking for resigned persons changes nothing, because this report lists live persons
    // whatever the status says. The number " 002 " is found despite its spaces, the chosen persons
    // come back in department order rather than in the order given, and an empty department yields
    // no rows instead of the whole company.
    const QList<Case> cases = {
        // 10101 lies under 101 by its code; 10 does not; 003 is exempt
        {"department", department(QStringLiteral("101")), {"001 1", "002 0"}, "7"},
        {"sub-department", department(QStringLiteral("10101")), {"002 0"}, "0"},
        // by department code: 10, 101, 10101, 201; the resigned R01 never
        {"company", company(), {"010 1", "001 1", "002 0", "006 2"}, "10"},
        {"resigned asked", company(Status::Resigned), {"010 1", "001 1", "002 0", "006 2"}, "10"},
        {"person", {Scope::Person, QStringLiteral(" 002 "), {}, Status::Live}, {"002 0"}, "0"},
        {"exempt person", {Scope::Person, QStringLiteral("003"), {}, Status::Live}, {}, "0"},
        {"chosen", {Scope::Chosen, {}, {QStringLiteral("006"), QStringLiteral("001")}, Status::Live}, {"001 1", "006 2"}, "7"},
        {"no department chosen", department(QString()), {}, "0"},
    };
    for (const Case &c : cases) {
        const Table t = s.abnormalRows(c.sel, from, to);
        EXPECT_EQ(days(t), c.rows) << c.what;
        EXPECT_EQ(t.sum(QStringLiteral("late_times")).toString(), c.late) << c.what;
    }
    // the range holds
    EXPECT_EQ(days(s.abnormalRows(company(), from.addDays(1), from.addDays(1))), (QStringList{"010 1", "001 1"}));
}

TEST_F(AttendanceReportsTest, DayRowsAndSumsByStatusAndScope)
{
    const ReportStore s = store();
    const QDate to = from.addDays(5);
    // Unlike the abnormal report this one also lists normal days, so 001 appears with three days
    // and 002 with two. The exempt 003 is left out here as well.
    const Table dept = s.dayRows(department(QStringLiteral("101")), from, to);
    EXPECT_EQ(days(dept), (QStringList{"001 0", "001 1", "001 2", "002 0", "002 1"}));
    // 2 + 0 + 0.5 for 001 and 2.5 + 1 for 002.
    EXPECT_EQ(dept.sum(QStringLiteral("over_times")).toString(), QStringLiteral("6"));
    // Five rows at the 8 hours that addDay writes into each.
    EXPECT_EQ(dept.sum(QStringLiteral("zbhours")).toString(), QStringLiteral("40"));

    const Table all = s.dayRows(company(), from, to);
    EXPECT_EQ(days(all), (QStringList{"010 1", "001 0", "001 1", "001 2", "002 0", "002 1", "006 2"}));
    // The 6 hours of department 101 and its sub-department, plus 1 for 006 and 0 for 010.
    EXPECT_EQ(all.sum(QStringLiteral("over_times")).toString(), QStringLiteral("7"));

    // 离职人员: the resigned rows only
    const Table resigned = s.dayRows(company(Status::Resigned), from, to);
    EXPECT_EQ(days(resigned), QStringList{"R01 1"});
    // R01 belongs to 201, so the department filter still applies when resigned persons are asked
    // for.
    EXPECT_TRUE(s.dayRows(department(QStringLiteral("101"), Status::Resigned), from, to).isEmpty());
    // The live 001 is chosen too but drops out: status narrows an explicit choice of persons.
    EXPECT_EQ(days(s.dayRows({Scope::Chosen, {}, {QStringLiteral("R01"), QStringLiteral("001")}, Status::Resigned},
                             from, to)),
              QStringList{"R01 1"});

    // a value with a quote is a value
    EXPECT_TRUE(s.dayRows({Scope::Person, QStringLiteral("001' or '1'='1"), {}, Status::Live}, from, to).isEmpty());
}

TEST_F(AttendanceReportsTest, MonthFiguresByDepartmentWithTheZeroOptionAndTheHiddenRule)
{
    const QString t = QStringLiteral("person") + TableSuffix;
    // zero figures everywhere first, then 001 and 002 with figures; 006 has
    // all tested figures 0 but one null
    db().exec(QStringLiteral("update %1 set rwork_days=0, rteamhours=0, rover_times=0, late_times=0, late_cs=0, "
                             "early_times=0, early_cs=0, absent_days=0, absent_cs=0, nightfee=0, nightamt=0, qk_cs=0, "
                             "leave_times=0, leave_cs=0, sjts=0, bjts=0, hover_times=0, restover_times=0, over_times=0")
                  .arg(t));
    // With 2.25 for 002 below, these 12.5 hours give the 14.75 expected as the department's sum.
    db().exec(QStringLiteral("update %1 set over_times=12.5, rover_times=12.5, zbhours=22 where emp_no='001'").arg(t));
    db().exec(QStringLiteral("update %1 set late_times=15, over_times=2.25 where emp_no='002'").arg(t));
    // A null must count as zero: 006 has nothing else to show, so the zero option has to drop it.
    db().exec(QStringLiteral("update %1 set nightamt=null where emp_no='006'").arg(t));

    const ReportStore s = store();
    const auto persons = [](const Table &rows) { return rows.column(QStringLiteral("emp_no")); };
    // 004 is hidden: listed in the A books' rule, left out in the B books'
    const Table listed = s.monthRows(department(QStringLiteral("101")), false, PersonScope::Hidden::Listed);
    // 004 stands before 002 because department 101 sorts before 10101; the number decides within a
    // department.
    EXPECT_EQ(persons(listed), (QStringList{"001", "004", "002"}));
    EXPECT_EQ(listed.sum(QStringLiteral("over_times")).toString(), QStringLiteral("14.75"));
    const Table leftOut = s.monthRows(department(QStringLiteral("101")), false, PersonScope::Hidden::LeftOut);
    EXPECT_EQ(persons(leftOut), (QStringList{"001", "002"}));
    EXPECT_EQ(leftOut.value(0, QStringLiteral("zw_name")).toString(), QStringLiteral("组长"));

    // 考勤项目值全为零不打印: 004, 006 and 010 have nothing (006 a null)
    EXPECT_EQ(persons(s.monthRows(company(), true, PersonScope::Hidden::Listed)), (QStringList{"001", "002"}));
    // Without the zero option 010 and 006 come back although their figures are zero or null. 004
    // stays away because hidden persons are left out here, not because of its figures.
    EXPECT_EQ(persons(s.monthRows(company(), false, PersonScope::Hidden::LeftOut)),
              (QStringList{"010", "001", "002", "006"}));
    // R01 has zero figures as well and is still listed, since the zero option is off.
    EXPECT_EQ(persons(s.monthRows(company(Status::Resigned), false, PersonScope::Hidden::LeftOut)), QStringList{"R01"});
}

TEST_F(AttendanceReportsTest, TheBBooksMonthReportReadsTheTwins)
{
    const QString t = QStringLiteral("person") + TableSuffix;
    // The plain columns and their K twins get different values, so reading the wrong set shows at
    // once: 12.5 instead of 3, or 5 instead of 0.
    db().exec(QStringLiteral("update %1 set over_times=12.5, over_timesK=3, late_times=5, late_timesK=0, "
                             "rover_times=12.5, rover_timesK=0 where emp_no='001'")
                  .arg(t));
    // The K at the end of the code is what makes the store read the twin columns. They come back
    // under the plain names, so the pages need not know which books they print.
    const ReportStore b(db(), code + u'K');
    const Table rows = b.monthRows({Scope::Person, QStringLiteral("001"), {}, Status::Live}, false,
                                   PersonScope::Hidden::LeftOut);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("over_times")).value<Decimal>().toString(), QStringLiteral("3"));
    EXPECT_EQ(rows.value(0, QStringLiteral("late_times")).value<Decimal>().toString(), QStringLiteral("0"));
    // the B books' zero test reads the twins too
    db().exec(QStringLiteral("update %1 set rwork_daysK=0, rteamhoursK=0, rover_timesK=0, late_timesK=0, late_csK=0, "
                             "early_timesK=0, early_csK=0, absent_daysK=0, absent_csK=0, nightfeeK=0, nightamtK=0, "
                             "qk_csK=0, leave_timesK=0, leave_csK=0, sjtsK=0, bjtsK=0, hover_timesK=0, "
                             "restover_timesK=0 where emp_no='001'")
                  .arg(t));
    // over_timesK still holds 3 from the first update, and the person is dropped all the same:
    // over_times is not one of the figures the zero test looks at.
    EXPECT_TRUE(b.monthRows({Scope::Person, QStringLiteral("001"), {}, Status::Live}, true, PersonScope::Hidden::LeftOut)
                    .isEmpty());
}

TEST_F(AttendanceReportsTest, AbsencesThatTouchTheRangeAreListedOnceEach)
{
    // 002 is put in department 10101 and everyone else in 101, the resigned R01 included. The
    // order expected below rests on these codes.
    const auto add = [this](const QString &empNo, const QDateTime &start, const QDateTime &end, int cz) {
        db().exec(QStringLiteral("insert into leaverec%1 (emp_no, emp_name, dept_no, deptment, fromdate, todate, "
                                 "leave_type, leave_yx, leave_reason, cz) values (?, ?, ?, ?, ?, ?, '事假', 1, '家事', ?)")
                      .arg(AccountCode),
                  {empNo, empNo + QStringLiteral("名"), empNo == QLatin1String("002") ? QStringLiteral("10101")
                                                                                     : QStringLiteral("101"),
                   QStringLiteral("生产部"), Dialect::dateTimeToDb(db().kind(), start),
                   Dialect::dateTimeToDb(db().kind(), end), cz});
    };
    // The range runs from day 5 to day 9 of the term, both days included.
    const QDate fd = from.addDays(5), td = from.addDays(9);
    const auto at = [](const QDate &d, int hour) { return QDateTime(d, QTime(hour, 0)); };
    // the absence running over both ends of the range is listed
    add(QStringLiteral("001"), at(from, 8), at(from.addDays(20), 17), 0);
    add(QStringLiteral("002"), at(fd.addDays(1), 8), at(fd.addDays(1), 17), 0);
    add(QStringLiteral("001"), at(td, 13), at(td.addDays(2), 17), 0);         // starts on the last day
    // Ending at 9 o'clock on the first day is enough to touch the range.
    add(QStringLiteral("002"), at(fd.addDays(-3), 8), at(fd, 9), 0);           // ends on the first day
    // It starts at the same hour as the absence above, so both would read alike in the list. If
    // this one were wrongly included, that entry would appear twice and the comparison would fail.
    add(QStringLiteral("002"), at(fd.addDays(-3), 8), at(fd.addDays(-1), 17), 0);  // before
    add(QStringLiteral("001"), at(td.addDays(1), 8), at(td.addDays(1), 17), 0);    // after
    add(QStringLiteral("R01"), at(fd, 8), at(fd, 17), 1);                      // resigned

    const ReportStore s = store();
    const auto listed = [](const Table &t) {
        QStringList out;
        for (int r = 0; r < t.size(); ++r)
            out << t.value(r, QStringLiteral("emp_no")).toString() + u' '
                       + t.value(r, QStringLiteral("fromdate")).toDateTime().toString(QStringLiteral("MMdd-hh"));
        return out;
    };
    const auto text = [](const QDateTime &d) { return d.toString(QStringLiteral("MMdd-hh")); };
    const Table live = s.absenceRows(fd, td, false);
    // Department 101 comes before 10101, and a person's absences follow by their start. The order
    // of insertion plays no part.
    EXPECT_EQ(listed(live), (QStringList{u"001 "_qs + text(at(from, 8)), u"001 "_qs + text(at(td, 13)),
                                         u"002 "_qs + text(at(fd.addDays(-3), 8)), u"002 "_qs + text(at(fd.addDays(1), 8))}));
    EXPECT_TRUE(live.value(0, QStringLiteral("leave_yx")).toBool());
    // The third argument adds the resigned persons to the live ones rather than replacing them:
    // four live absences and the one of R01.
    EXPECT_EQ(s.absenceRows(fd, td, true).size(), 5);
    EXPECT_EQ(s.absenceRows(fd, td, true).column(QStringLiteral("emp_no")).count(QStringLiteral("R01")), 1);
}

// ----------------------------------------------------------------- pages ---

TEST_F(AttendanceReportsTest, PagesGroupByDepartmentAndByPerson)
{
    const ReportStore s = store();
    // The month in the heading is handed in by the caller and not read from the rows, so it need
    // not match the dates in the table.
    const AttendanceReportPages::Month month{2026, 12};
    const Report::Document abnormal = AttendanceReportPages::Layout(
        AttendanceReportPages::Abnormal(s.abnormalRows(company(), from, from.addDays(5)), month));
    // a page per department: 办公室, 生产部 (001), 一车间 (002), 仓库 (006)
    ASSERT_EQ(abnormal.pageCount(), 4);
    const QStringList first = ReportPageTexts(abnormal, 0);
    EXPECT_TRUE(first.contains(AttendanceReportPages::AbnormalTitle));
    EXPECT_TRUE(first.contains(u"所属年月: 2026 年 12 月"_qs));
    EXPECT_TRUE(first.contains(u"部门:"_qs));
    EXPECT_TRUE(first.contains(u"钱十"_qs));
    EXPECT_TRUE(first.contains(u"10 办公室"_qs));
    EXPECT_TRUE(ReportPageTexts(abnormal, 1).contains(u"张三"_qs));
    // 李四 belongs to the sub-department 10101, which gets a page of its own instead of being
    // printed under 101.
    EXPECT_FALSE(ReportPageTexts(abnormal, 1).contains(u"李四"_qs));

    // the day report: a page per person with the person's sums; day 2 is a holiday
    const Table rows = s.dayRows(department(QStringLiteral("101")), from, from.addDays(5));
    // The day records written by addDay carry no position. It comes from this separate look-up on
    // the person table, which is how 组长 gets into the heading.
    const Report::Document day = AttendanceReportPages::Layout(
        AttendanceReportPages::Day(rows, s.positions(Status::Live, PersonScope::Hidden::LeftOut), month));
    // Department 101 with its sub-department has two persons with day rows, 001 and 002, hence two
    // pages for five rows.
    ASSERT_EQ(day.pageCount(), 2);
    const QStringList zhang = ReportPageTexts(day, 0);
    EXPECT_TRUE(zhang.contains(u"工号: 001    姓名: 张三    部门: 生产部    职务: 组长"_qs)) << zhang.join(u'|').toStdString();
    // Day 2 of 001: the stored 周一 is shortened to 一, and the star marks the holiday.
    EXPECT_TRUE(zhang.contains(u"*一"_qs));
    EXPECT_TRUE(zhang.contains(u"2.5"_qs));  // 张三's overtime
    // 2.5 + 1 from the two days of 002.
    EXPECT_TRUE(ReportPageTexts(day, 1).contains(u"3.5"_qs));  // 李四's

    // the month report numbers its lines through the departments
    const Table figures = s.monthRows(company(), false, PersonScope::Hidden::LeftOut);
    const Report::Document monthDoc = AttendanceReportPages::Layout(AttendanceReportPages::MonthFigures(figures, month));
    const QStringList last = ReportPageTexts(monthDoc, monthDoc.pageCount() - 1);
    // Four persons are listed, 010, 001, 002 and 006, so the last line carries a 4. Numbering that
    // restarted in each department would give 006 a 1.
    EXPECT_TRUE(last.contains(QString::number(figures.size()))) << last.join(u'|').toStdString();
    EXPECT_TRUE(last.join(u'|').contains(u"部门编号: 201"_qs)) << last.join(u'|').toStdString();
}

TEST_F(AttendanceReportsTest, ThePdfEmbedsACjkFontAndReadsBack)
{
    const ReportStore s = store();
    const Report::Document doc = AttendanceReportPages::Layout(
        AttendanceReportPages::Abnormal(s.abnormalRows(department(QStringLiteral("101")), from, from.addDays(5)),
                                        {2026, 12}));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"异常报表.pdf"_qs);
    QString error;
    ASSERT_TRUE(Report::exportPdf(doc, path, &error)) << error.toStdString();
    // The font and text checks run the command line tools pdffonts and pdftotext, so both must be
    // installed where the tests run. In the pdffonts listing the first yes after the encoding
    // tells that the font is embedded.
    const QString fonts = ToolOutput(u"pdffonts"_qs, {path});
    // a composite font over Identity-H, embedded: the CJK text's
    EXPECT_TRUE(fonts.contains(QRegularExpression(u"CID.*Identity-H\\s+yes"_qs))) << fonts.toStdString();
    // The final "-" makes pdftotext write to standard output, where the text is picked up.
    const QString text = ToolOutput(u"pdftotext"_qs, {u"-layout"_qs, path, u"-"_qs});
    EXPECT_TRUE(text.contains(u"员工出勤异常报表"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"张三"_qs) && text.contains(u"李四"_qs)) << text.toStdString();
}

// --------------------------------------------------------------- dialogs ---

TEST_F(AttendanceReportsTest, DialogsCheckTheirInputAndShowTheReport)
{
    Tfrmdayreport day;
    QList<Report::Document> shown;
    // This takes the place of the preview, which would otherwise have to be closed by hand. It
    // must be set before OK is clicked, and the captured list has to outlive the dialog's use of
    // it.
    day.showReport = [&shown](const Report::Document &doc) { shown << doc; };
    day.show();
    day.dtFrom->setDate(from.addDays(3));
    day.dtTo->setDate(from.addDays(2));
    day.btnOkClick();
    EXPECT_EQ(messages.last(), u"到日期不能小於从日期!"_qs);
    EXPECT_TRUE(shown.isEmpty());

    day.dtFrom->setDate(from);
    day.dtTo->setDate(from.addDays(5));
    // Nobody has been chosen yet, so the dialog must stop with its own message and not fall back
    // to some other scope.
    day.Scope->rbmulti->setChecked(true);
    day.btnOkClick();
    EXPECT_EQ(messages.last(), u"请选择人员!"_qs);

    day.Scope->rbemp->setChecked(true);
    // R01 exists, but the dialog still asks for live persons, so the query finds nothing and no
    // empty report is shown. Switching to resigned persons with the same number then finds the
    // record.
    day.Scope->edtemp_no->setText(u"R01"_qs);
    day.btnOkClick();
    EXPECT_EQ(messages.last(), u"没有符合条件的记录!"_qs);
    EXPECT_TRUE(shown.isEmpty());
    day.rbResigned->setChecked(true);
    day.btnOkClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(ReportPageTexts(shown[0], 0).join(u'|').contains(u"赵六"_qs));

    // the department scope takes the sub-department's persons
    day.rbLive->setChecked(true);
    day.Scope->rbdept->setChecked(true);
    day.Scope->selectDepartment(u"101"_qs);
    day.btnOkClick();
    ASSERT_EQ(shown.size(), 2);
    // One page each for 001 and 002; the second is included through the sub-department.
    EXPECT_EQ(shown[1].pageCount(), 2);

    TFrmLeaveReport leave;
    leave.showReport = [&shown](const Report::Document &doc) { shown << doc; };
    // This test has added no absences, so the message comes and the number of documents shown
    // stays at 2.
    leave.btnOkClick();
    EXPECT_EQ(messages.last(), u"没有符合条件的记录!"_qs);
    EXPECT_EQ(shown.size(), 2);

    TFrmMonReport month;
    month.showReport = [&shown](const Report::Document &doc) { shown << doc; };
    month.Scope->rball->setChecked(true);
    month.btnOkClick();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(ReportPageTexts(shown[2], 0).contains(AttendanceReportPages::MonthTitle));
}

TEST_F(AttendanceReportsTest, ResignedPersonsSwitchTheNumberLookUp)
{
    Tfrmdayreport day;
    day.show();
    day.Scope->edtemp_no->setText(u"R01"_qs);
    // With live persons selected, R01 is unknown to the look-up: the name stays empty and a
    // message says so.
    runGuarded([&day] { day.Scope->checkEmployee(); });
    EXPECT_EQ(day.Scope->edtemp_name->text(), QString());
    EXPECT_EQ(messages.last(), u"没有这个员工工号!"_qs);

    day.rbResigned->setChecked(true);
    // The recorder still holds the earlier message, so the count is compared. An unchanged count
    // shows that the second look-up succeeded silently.
    const qsizetype before = messages.texts().size();
    runGuarded([&day] { day.Scope->checkEmployee(); });
    EXPECT_EQ(day.Scope->edtemp_name->text(), u"赵六"_qs);
    EXPECT_EQ(messages.texts().size(), before);
}

TEST_F(AttendanceReportsTest, WithoutThePrintRightNothingPrints)
{
    // May export but not print. The dialog opened without a caption is governed by the row for
    // 考勤日报.
    loginAsClerk(u"考勤日报"_qs, true, false);
    Tfrmdayreport day;
    int shown = 0;
    day.showReport = [&shown](const Report::Document &) { ++shown; };
    EXPECT_FALSE(day.btnOk->isEnabled());
    day.Scope->rball->setChecked(true);
    // Called directly, past the disabled button, to show that the handler checks the right itself.
    day.btnOkClick();
    EXPECT_EQ(shown, 0);

    // the same dialog opened by a window prints with that window's rights
    loginAsClerk(u"日出勤记录"_qs, false, true);
    // The caption handed in decides which rights apply. The row denying print for 考勤日报 is still in
    // the table, yet this dialog may print because 日出勤记录 allows it.
    Tfrmdayreport fromWindow(nullptr, u"日出勤记录"_qs);
    fromWindow.showReport = [&shown](const Report::Document &) { ++shown; };
    EXPECT_TRUE(fromWindow.btnOk->isEnabled());
    fromWindow.Scope->rball->setChecked(true);
    fromWindow.btnOkClick();
    EXPECT_EQ(shown, 1);

    // the preview prints with the print right and exports only with the
    // export right
    Report::Document doc;
    // The document is kept this time, because the preview below is built from it by hand.
    fromWindow.showReport = [&doc](const Report::Document &d) { doc = d; };
    fromWindow.btnOkClick();
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &) {});
    // Print and export are set separately: the clerk's row for this window has print 1 and export
    // 0, and the two actions must follow it.
    fromWindow.applyRights(preview);
    EXPECT_TRUE(preview.actPrint->isEnabled());
    EXPECT_FALSE(preview.actExport->isEnabled());
}

// ------------------------------------------------------------- ways in ---

TEST_F(AttendanceReportsTest, TheDailyWindowsReportMenuOpensTheFourDialogs)
{
    TfrmDailyProc w;
    w.show();
    ASSERT_TRUE(w.btnReports->isEnabled());
    QStringList opened;
    // Triggering an entry opens a modal dialog, and the name of its class is collected. The list
    // therefore checks the order of the menu as well as its targets.
    for (QAction *a : w.ReportMenu->actions())
        opened << modalOpenedBy([a] { a->trigger(); });
    EXPECT_EQ(opened, (QStringList{u"Tfrmdayreport"_qs, u"TFrmMonReport"_qs, u"TFrmLeaveReport"_qs, u"TFrmAbnormity"_qs}));

    // without the window's print right the menu and its entries stay off
    loginAsClerk(u"日出勤记录"_qs, true, false);
    // A new window is built after the change of user, so it takes its rights from the clerk's row
    // and not from the earlier login.
    TfrmDailyProc clerk;
    clerk.show();
    EXPECT_FALSE(clerk.btnReports->isEnabled());
    // The entries are triggered one by one, since a disabled menu button alone would not prove
    // that they are off. An empty name means that no dialog opened.
    for (QAction *a : clerk.ReportMenu->actions())
        EXPECT_EQ(modalOpenedBy([a] { a->trigger(); }), QString()) << a->text().toStdString();
}

TEST_F(AttendanceReportsTest, TheMonthWindowsF8OpensTheMonthReportOnItsCurrentPerson)
{
    TFrmMonProc w;
    w.show();
    // Qt fires a window's shortcuts only while that window is active, so it is activated before
    // the key is sent.
    QApplication::setActiveWindow(&w);
    ASSERT_GT(w.PersonRecords->rowCount(), 0);
    w.DBGrid1->setCurrentRow(0);
    // The grid's number is trimmed before the comparison, so padding in the stored value does not
    // count as a difference.
    const QString current = w.PersonRecords->value(0, u"emp_no"_qs).toString().trimmed();
    QString prefilled;
    // This has to be set up before F8 is sent: the modal dialog holds up the key click until it is
    // closed, and the reject here is what closes it.
    whenModal<TFrmMonReport>([&prefilled](TFrmMonReport *d) {
        prefilled = d->Scope->edtemp_no->text();
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(prefilled, current);

    // the main menu's three reports
    RegisterAttendanceResultsOpeners();
    for (const char *item : {"N68", "N88", "L2"})
        EXPECT_TRUE(MenuCommands::has(QString::fromLatin1(item))) << item;
}

}  // namespace

}  // namespace testfile_attendance_results_attendancereports_dbtest
