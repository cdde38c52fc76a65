// The punch report: the persons of each scope, the day lines that
// At_QryGather_web appends, the temporary report table, the printed report
// with and without a page per person, and the dialog 员工刷卡报表列印.

#include "attendance_records/punchreport.h"
#include "attendance_records/windows/frmqrygather.h"
#include "core/accounttables.h"
#include "core/ui/personscopepanel.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/daynumber.h"
#include "platform/report/reportexport.h"
#include "platform/ui/reportpreview.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/common/reporttexts.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace testfile_attendance_records_punchreport_dbtest {

using PunchReport::DayLine;
using PunchReport::Request;
using PunchReport::Scope;

namespace {

// Drives the punch report from the choice of persons to the printed page, on a database seeded
// with six persons and a few punches in and around December 2026. The numbers found by Persons go
// to Collect, which runs At_QryGather_web once for each into a temporary table and gives back day
// lines; Layout turns those lines into pages. The dialog tests take the same road through clicks,
// with the finished document caught instead of previewed. CurrentPersonContext and the procedure
// registry are shared by the whole program, so the fixture clears the first and each spy lives
// only as long as its scope.
const QDate kFrom(2026, 12, 1);
// Both ends belong to the range: 003's only punch is on 12-31 and must be found, while 11-30 and
// 2027-01-01 stay out.
const QDate kTo(2026, 12, 31);

// The expected persons, texts and counts in the tests below all follow from the punches seeded
// here, so a punch added to SetUp changes several of them at once.
class PunchReportTest : public ProgramDbTest {
protected:
    // The login has to come before the inserts, as the table names are built from TableSuffix and
    // AccountCode, and before the account code is read for the report calls.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        code = AccountTables::current();
        // The dialog fills itself from this global, so a person left by another test would appear
        // in its fields.
        CurrentPersonContext = {};

        addDept(u"101"_qs, u"生产部"_qs);
        // The code begins with 101, so a search by prefix would draw 002 into department 101; the
        // scope test tells the two apart.
        addDept(u"10101"_qs, u"一车间"_qs);
        addDept(u"201"_qs, u"仓库"_qs);
        addPerson(u"001"_qs, u"张三"_qs, u"101"_qs, u"生产部"_qs, u"5678"_qs);
        addPerson(u"002"_qs, u"李四"_qs, u"10101"_qs, u"一车间"_qs, u"1002"_qs);
        addPerson(u"003"_qs, u"王五"_qs, u"101"_qs, u"生产部"_qs, u"1003"_qs);
        addPerson(u"004"_qs, u"赵六"_qs, u"201"_qs, u"仓库"_qs, u"1004"_qs);
        addPerson(u"005"_qs, u"钱七"_qs, u"101"_qs, u"生产部"_qs, u"1005"_qs);
        addPerson(u"006"_qs, u"孙八"_qs, u"201"_qs, u"仓库"_qs, u"1006"_qs);

        // 001: two days, the first typed out of time order
        punch(u"001"_qs, QDate(2026, 12, 1), u"17:31"_qs);
        // Stored after 17:31 on purpose: in order of entry the day would read 17:31 08:02 12:00,
        // and the report must give 08:02 12:00 17:31.
        punch(u"001"_qs, QDate(2026, 12, 1), u"08:02"_qs);
        punch(u"001"_qs, QDate(2026, 12, 1), u"12:00"_qs);
        punch(u"001"_qs, QDate(2026, 12, 3), u"08:00"_qs);
        // Lies within the range and among the day's other times, so only its cz of 1 keeps 10:00
        // out of the line.
        punch(u"001"_qs, QDate(2026, 12, 1), u"10:00"_qs, 1);  // deleted
        punch(u"001"_qs, QDate(2026, 11, 30), u"08:00"_qs);    // before the range
        // 002 in the sub-department
        punch(u"002"_qs, QDate(2026, 12, 2), u"08:10"_qs);
        // 003 on the range's last day
        punch(u"003"_qs, QDate(2026, 12, 31), u"07:59"_qs);
        punch(u"004"_qs, QDate(2026, 12, 7), u"20:00"_qs);
        // 005 only outside the range, 006 only deleted punches
        punch(u"005"_qs, QDate(2027, 1, 1), u"08:00"_qs);
        // His date fits the range, so 006 drops out of the company scope only if cz is looked at
        // when the persons are chosen, not just when the lines are made.
        punch(u"006"_qs, QDate(2026, 12, 5), u"08:00"_qs, 1);
    }
    void TearDown() override
    {
        CurrentPersonContext = {};
        ProgramDbTest::TearDown();
    }

    void addDept(const QString &no, const QString &name)
    {
        // Each department hangs under parent 1, 10101 too, so it is a sub-department of 101 by its
        // code alone and not by its parent.
        db().exec(u"insert into perdet%1 (parent, dept_no, deptment) values (1, ?, ?)"_qs.arg(TableSuffix), {no, name});
    }
    void addPerson(const QString &no, const QString &name, const QString &dept, const QString &deptName,
                   const QString &card)
    {
        db().exec(u"insert into person%1 (emp_no, emp_name, dept_no, deptment, card_no, cz, invisible, uncalatt) "
                  "values (?, ?, ?, ?, ?, 0, 0, '否')"_qs.arg(TableSuffix),
                  {no, name, dept, deptName, card});
    }
    // A terminal punch with the person's data as the person table has it.
    void punch(const QString &no, const QDate &day, const QString &time, int cz = 0)
    {
        // The person must have been added before the punch; a number without a record is stored
        // with empty name, department and card.
        QSqlQuery p = db().query(u"select emp_name,dept_no,deptment,card_no from person%1 where emp_no=?"_qs.arg(TableSuffix),
                                 {no});
        QVariantList person{QString(), QString(), QString(), QString()};
        if (nextRow(p))
            person = {p.value(0), p.value(1), p.value(2), p.value(3)};
        const QDateTime at(day, QTime::fromString(time, u"HH:mm"_qs));
        // One moment is stored in several forms that have to agree: date and time together, the
        // day, the text and the minutes since midnight, so 17:31 goes in as 17 * 60 + 31 = 1051.
        db().exec(u"insert into gatherrec%1 (emp_no, emp_name, dept_no, deptment, card_no, attdatetime, att_date, "
                  "att_time, att_timem, mac_no, flag, cz) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?)"_qs.arg(AccountCode),
                  {no, person[0], person[1], person[2], person[3], Dialect::dateTimeToDb(db().kind(), at),
                   Dialect::dateToDb(db().kind(), day), time, at.time().hour() * 60 + at.time().minute(), cz});
    }

    QStringList persons(const Request &r) { return PunchReport::Persons(db(), code, r); }
    QList<DayLine> collect(const QStringList &empNos, const QDate &from = kFrom, const QDate &to = kTo)
    {
        return PunchReport::Collect(db(), code, empNos, from, to);
    }
    // Whether the connection still has a table of that name.
    bool tableAlive(const QString &name)
    {
        // Any DbError counts as a missing table, an empty name included, so a caller must first
        // make sure that it really caught a table's name.
        try {
            db().exec(u"select count(*) from %1"_qs.arg(name));
            return true;
        } catch (const DbError &) {
            return false;
        }
    }

    AcctCode code;
    MessageRecorder messages;
};

// A request over the range; key is the number or the department code.
Request request(Scope scope, const QString &key = QString(), const QStringList &chosen = {}, const QDate &from = kFrom,
                const QDate &to = kTo)
{
    // Only the department scope puts the key into deptNo; for the company and the chosen persons
    // the callers here leave it empty, and empNo stays empty with it.
    Request r;
    r.from = from;
    r.to = to;
    r.scope = scope;
    (scope == Scope::Department ? r.deptNo : r.empNo) = key;
    r.chosen = chosen;
    return r;
}

TEST_F(PunchReportTest, ScopesTakeThePersonsWithLivePunchesInTheRange)
{
    struct Case {
        const char *label;
        Request request;
        QStringList expected;
    };
    // The chosen case holds four rules at once: " 002" is trimmed, the second 004 is dropped, 005
    // goes for want of a punch in the range, and the rest comes back by number. 005 belongs to
    // department 101 as well, so that case also shows that the range counts there.
    const Case cases[] = {
        {"number, trimmed", request(Scope::Person, u" 001 "_qs), {u"001"_qs}},
        {"number with punches only after the range", request(Scope::Person, u"005"_qs), {}},
        {"department without its sub-department", request(Scope::Department, u"101"_qs), {u"001"_qs, u"003"_qs}},
        {"sub-department alone", request(Scope::Department, u"10101"_qs), {u"002"_qs}},
        {"company: no deleted or out-of-range persons", request(Scope::Company),
         {u"001"_qs, u"002"_qs, u"003"_qs, u"004"_qs}},
        {"range of one day", request(Scope::Company, {}, {}, QDate(2026, 12, 31), QDate(2026, 12, 31)), {u"003"_qs}},
        {"chosen, some without punches",
         request(Scope::Chosen, {}, {u"004"_qs, u"005"_qs, u" 002"_qs, u"004"_qs}), {u"002"_qs, u"004"_qs}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(persons(c.request), c.expected) << c.label;
}

TEST_F(PunchReportTest, ChosenScopeOfManyPersonsIsAsked)
{
    // more numbers than one statement carries
    QStringList chosen;
    for (int i = 0; i < 1000; ++i)
        chosen << u"X%1"_qs.arg(i, 4, 10, QChar(u'0'));
    // The two real numbers stand behind a thousand that nobody has, so a query that stopped after
    // its first portion would find no one. 003 is asked before 001 and must still come back after
    // it.
    chosen << u"003"_qs << u"001"_qs;
    EXPECT_EQ(persons(request(Scope::Chosen, {}, chosen)), (QStringList{u"001"_qs, u"003"_qs}));
}

TEST_F(PunchReportTest, RequestsTheReportCannotTakeAreRefused)
{
    struct Case {
        const char *label;
        Request request;
        QString message;
    };
    // A list of blanks has to count as empty after trimming; otherwise it would pass as a choice
    // and simply find nobody.
    const Case cases[] = {
        {"nobody chosen", request(Scope::Chosen), u"请选择人员!"_qs},
        {"only blanks chosen", request(Scope::Chosen, {}, {u"  "_qs}), u"请选择人员!"_qs},
        {"to before from", request(Scope::Company, {}, {}, kTo, kFrom), u"到日期不能小於从日期!"_qs},
    };
    for (const Case &c : cases) {
        // The failure line is reached only if nothing was thrown; an exception of another type is
        // not caught here and fails the test by itself.
        try {
            persons(c.request);
            ADD_FAILURE() << c.label << ": not refused";
        } catch (const PunchReport::Refused &r) {
            EXPECT_EQ(r.message, c.message) << c.label;
        }
    }
}

TEST_F(PunchReportTest, DayLinesJoinTheDaysPunchTimesInTimeOrder)
{
    const QList<DayLine> lines = collect({u"001"_qs, u"004"_qs});
    // 001 has no line for 12-02, since a day without punches gives none, and neither the deleted
    // 10:00 nor the punch of 11-30 shows up.
    const QList<DayLine> expected = {
        {u"001"_qs, u"张三"_qs, u"101"_qs, u"生产部"_qs, u"5678"_qs, u"08:02 12:00 17:31"_qs, QDate(2026, 12, 1), u"星期二"_qs},
        {u"001"_qs, u"张三"_qs, u"101"_qs, u"生产部"_qs, u"5678"_qs, u"08:00"_qs, QDate(2026, 12, 3), u"星期四"_qs},
        {u"004"_qs, u"赵六"_qs, u"201"_qs, u"仓库"_qs, u"1004"_qs, u"20:00"_qs, QDate(2026, 12, 7), u"星期一"_qs},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(PunchReportTest, WeekdayTexts)
{
    const QStringList week = {u"星期一"_qs, u"星期二"_qs, u"星期三"_qs, u"星期四"_qs,
                              u"星期五"_qs, u"星期六"_qs, u"星期日"_qs};
    // 2026-12-07 is a Monday, so the offsets 0 to 6 run through the list from 星期一 to 星期日.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(PunchReport::WeekdayText(QDate(2026, 12, 7).addDays(i)), week.at(i)) << i;
    // A date that is not valid gives an empty text and not some weekday.
    EXPECT_EQ(PunchReport::WeekdayText(QDate()), QString());
}

TEST_F(PunchReportTest, PersonDataComesFromTheRecordElseFromThePunches)
{
    // the record changed since the punch: the report shows it as it is now
    db().exec(u"update person%1 set emp_name='张三丰', dept_no='201', deptment='仓库', card_no='000005678' "
              "where emp_no='001'"_qs.arg(TableSuffix));
    // 007's record is gone; the punch kept what was copied at entry
    db().exec(u"insert into gatherrec%1 (emp_no, emp_name, dept_no, deptment, card_no, attdatetime, att_date, att_time, "
              "att_timem, mac_no, flag, cz) values ('007', '周九', '201', '仓库', '77', ?, ?, '09:15', 555, 1, 0, 0)"_qs
                  .arg(AccountCode),
              {Dialect::dateTimeToDb(db().kind(), QDateTime(QDate(2026, 12, 2), QTime(9, 15))),
               Dialect::dateToDb(db().kind(), QDate(2026, 12, 2))});
    // Starting on 12-02 leaves 001 only his line of 12-03, so with 007's one punch there are two
    // lines. 001's punches still carry the old name and card, which is how the test sees that the
    // person table wins.
    const QList<DayLine> lines = collect({u"001"_qs, u"007"_qs}, QDate(2026, 12, 2), QDate(2026, 12, 3));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].empName, u"张三丰"_qs);
    EXPECT_EQ(lines[0].deptNo, u"201"_qs);
    EXPECT_EQ(lines[0].cardNo, u"000005678"_qs);
    EXPECT_EQ(lines[1].empNo, u"007"_qs);
    EXPECT_EQ(lines[1].empName, u"周九"_qs);
    EXPECT_EQ(lines[1].cardNo, u"77"_qs);
    EXPECT_EQ(lines[1].gathers, u"09:15"_qs);
}

TEST_F(PunchReportTest, ProcedureAppendsToAReportTableOnly)
{
    // The table is made by hand here, since the procedure is called directly and not through
    // Collect, which makes and drops its own.
    const QString table = PunchReport::NewReportTableName();
    ASSERT_TRUE(PunchReport::IsReportTableName(table)) << table.toStdString();
    PunchReport::CreateReportTable(db(), table);
    // The order of the arguments matters to the spies further down: the number is at index 1 and
    // the table's name at index 4.
    const QString call = u"execute At_QryGather_web :filename,:emp_no,:fd,:td,:myfile"_qs;
    executeProcedure(db(), call, {AccountCode, u"003"_qs, kFrom, kTo, table});
    // days may come as day numbers, the time of day dropped
    executeProcedure(db(), call, {AccountCode, u"004"_qs, DayNumber(QDate(2026, 12, 7)) + 0.75, DayNumber(kTo), table});
    // a person without punches appends nothing
    executeProcedure(db(), call, {AccountCode, u"005"_qs, kFrom, kTo, table});
    // Three calls leave two lines in the order of the calls; the rows add up in one table because
    // the procedure appends and does not empty it first.
    const QList<DayLine> lines = PunchReport::ReadReportTable(db(), table);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].gathers, u"07:59"_qs);
    EXPECT_EQ(lines[0].week, u"星期四"_qs);
    EXPECT_EQ(lines[1].empNo, u"004"_qs);
    // The from day was passed with 0.75 of a day added, that is 18:00 on the 7th, and the line
    // still bears the plain day.
    EXPECT_EQ(lines[1].day, QDate(2026, 12, 7));

    // the person table is no report table
    const QString personTable = u"person"_qs + TableSuffix;
    // The person table does exist, so the error must come from its name being refused and not from
    // a missing table; the equal count shows that nothing was written before the refusal.
    const int before = db().scalar(u"select count(*) from %1"_qs.arg(personTable)).toInt();
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, u"003"_qs, kFrom, kTo, personTable}), DbError);
    EXPECT_EQ(db().scalar(u"select count(*) from %1"_qs.arg(personTable)).toInt(), before);
    // There is no month 13, so the text is refused as a day even though the table's name is a good
    // one.
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, u"003"_qs, u"2026-13-01"_qs, kTo, table}), DbError);
    db().exec(u"drop table %1"_qs.arg(table));
}

TEST_F(PunchReportTest, ReportTableIsDroppedAfterTheRunAndAfterAFailure)
{
    QString table;
    {
        // A spy without a function of its own records the calls and lets the procedure run: two
        // lines for 001 and one for 003 still arrive. The block ends it before the registry is
        // read again below.
        ProcedureSpy spy(u"At_QryGather_web"_qs);
        EXPECT_EQ(collect({u"001"_qs, u"003"_qs}).size(), 3);
        ASSERT_EQ(spy.calls.size(), 2);
        table = spy.calls[0][4].toString();
        EXPECT_EQ(spy.calls[1][1].toString(), u"003"_qs);
    }
    EXPECT_FALSE(tableAlive(table));

    // the second person's call fails: the error comes through, the table goes
    const ProcedureInfo real = *ProcedureRegistry::instance().find(u"At_QryGather_web"_qs);
    int calls = 0;
    ProcedureSpy failing(u"At_QryGather_web"_qs, [&](ProcContext &ctx) {
        table = ctx.text(4);
        // The first call has already put 001's lines into the table when the second fails, so the
        // table that must vanish is one with rows in it.
        if (++calls == 2)
            throw DbError(u"磁盘已满"_qs);
        real.run(ctx);
    });
    try {
        collect({u"001"_qs, u"003"_qs, u"004"_qs});
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u"磁盘已满"_qs)) << e.message().toStdString();
    }
    // 004 is never asked for: the run ends at the first error instead of going on with the next
    // person.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(tableAlive(table));
    // A transaction left open by the failure would take in whatever the connection does next.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Four day lines in all, three in department 101 and one in 201, which are the counts the printed
// totals must show.
class PunchReportLayoutTest : public PunchReportTest {
protected:
    // Two departments: 101 with 001 (two days) and 003, 201 with 004.
    QList<DayLine> twoDepartments() { return collect({u"001"_qs, u"003"_qs, u"004"_qs}); }
};

TEST_F(PunchReportLayoutTest, ContinuousReportGroupsTheDepartmentsWithTheirCounts)
{
    const Report::Document doc = PunchReport::Layout(twoDepartments(), kFrom, kTo, false);
    ASSERT_EQ(doc.pageCount(), 1);
    // The position of a text in this list is taken as its place on the page; texts are compared
    // whole, so 08:00 does not match inside a longer row of times.
    const QStringList texts = ReportPageTexts(doc, 0);
    const auto at = [&texts](const QString &t) { return texts.indexOf(t); };
    EXPECT_EQ(at(u"员工刷卡报表"_qs), 0);
    EXPECT_GE(at(u"日期: 从 2026-12-01 到 2026-12-31"_qs), 0);
    EXPECT_GE(at(u"页号: 1/1"_qs), 0);
    for (const QString &head : {u"员工工号"_qs, u"员工姓名"_qs, u"卡号"_qs, u"日期"_qs, u"星期"_qs, u"刷卡记录"_qs, u"备注"_qs})
        EXPECT_GE(at(head), 0) << head.toStdString();
    // department, its lines in number and date order, its count; then the next
    const int dept101 = at(u"101 生产部"_qs);
    const int dept201 = at(u"201 仓库"_qs);
    // indexOf gives -1 for a text that is not there, and searching on from such a position would
    // make the checks below meaningless, hence ASSERT.
    ASSERT_GE(dept101, 0);
    ASSERT_GT(dept201, dept101);
    EXPECT_EQ(texts.count(u"部门: "_qs), 2);
    const int first = at(u"08:02 12:00 17:31"_qs);
    const int second = at(u"08:00"_qs);
    const int third = at(u"07:59"_qs);
    EXPECT_TRUE(dept101 < first && first < second && second < third && third < dept201);
    EXPECT_EQ(texts.mid(third).indexOf(u"本部门记录数: "_qs) >= 0, true);
    // The number is the text right after its label. Searching from 003's line finds the count of
    // 101, two lines of 001 and one of 003; searching from the head of 201 finds the next one.
    EXPECT_EQ(texts.at(texts.indexOf(u"本部门记录数: "_qs, third) + 1), u"3"_qs);
    EXPECT_EQ(texts.at(texts.indexOf(u"本部门记录数: "_qs, dept201) + 1), u"1"_qs);
    EXPECT_EQ(texts.at(at(u"共有记录数: "_qs) + 1), u"4"_qs);
    EXPECT_GE(at(u"2026-12-01"_qs), 0);
    EXPECT_GE(at(u"星期二"_qs), 0);
    EXPECT_GE(at(u"5678"_qs), 0);
}

TEST_F(PunchReportLayoutTest, PagePerPersonStartsEachPersonOnAPageUnderTheDepartment)
{
    const Report::Document doc = PunchReport::Layout(twoDepartments(), kFrom, kTo, true);
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList persons = {u"001"_qs, u"003"_qs, u"004"_qs};
    const QStringList depts = {u"101 生产部"_qs, u"101 生产部"_qs, u"201 仓库"_qs};
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = ReportPageTexts(doc, p);
        EXPECT_EQ(texts.first(), u"员工刷卡报表"_qs) << p;
        EXPECT_TRUE(texts.contains(u"页号: %1/3"_qs.arg(p + 1))) << p;
        EXPECT_TRUE(texts.contains(u"部门: "_qs) && texts.contains(depts.at(p))) << p;
        EXPECT_TRUE(texts.contains(u"员工工号"_qs)) << p;
        // Each page must hold its own person's number and neither of the other two.
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(texts.contains(persons.at(other)), other == p) << p << " " << other;
    }
    // the department's count after its last person, the total at the end
    EXPECT_FALSE(ReportPageTexts(doc, 0).contains(u"本部门记录数: "_qs));
    // The count covers the department and not the page: 3 includes 001's two lines, which were
    // printed on the page before.
    const QStringList second = ReportPageTexts(doc, 1);
    EXPECT_EQ(second.at(second.indexOf(u"本部门记录数: "_qs) + 1), u"3"_qs);
    const QStringList last = ReportPageTexts(doc, 2);
    EXPECT_EQ(last.at(last.indexOf(u"本部门记录数: "_qs) + 1), u"1"_qs);
    EXPECT_EQ(last.at(last.indexOf(u"共有记录数: "_qs) + 1), u"4"_qs);
}

TEST_F(PunchReportLayoutTest, PersonRunningOverAPageRepeatsTheHeads)
{
    // 001 punches every day of two months: more lines than one page holds
    QList<DayLine> lines;
    // 30 days of November and 31 of December make 61 lines for 001; 003 adds one more, so that
    // there is a second person to start a page.
    for (QDate d(2026, 11, 1); d <= QDate(2026, 12, 31); d = d.addDays(1))
        lines << DayLine{u"001"_qs, u"张三"_qs, u"101"_qs, u"生产部"_qs, u"5678"_qs, u"08:00 17:00"_qs, d,
                         PunchReport::WeekdayText(d)};
    lines << DayLine{u"003"_qs, u"王五"_qs, u"101"_qs, u"生产部"_qs, u"1003"_qs, u"08:00"_qs, QDate(2026, 12, 1),
                     u"星期二"_qs};
    for (bool perPerson : {false, true}) {
        const Report::Document doc = PunchReport::Layout(lines, QDate(2026, 11, 1), QDate(2026, 12, 31), perPerson);
        ASSERT_GE(doc.pageCount(), 2) << perPerson;
        // Run on, the 62 lines must fill exactly two pages. With a page per person 001 already
        // needs more than one and 003 takes another, so two would be too few.
        EXPECT_EQ(doc.pageCount() == 2, !perPerson) << doc.pageCount();
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = ReportPageTexts(doc, p);
            EXPECT_TRUE(texts.contains(u"员工工号"_qs) && texts.contains(u"101 生产部"_qs)) << perPerson << " page " << p;
        }
        // with a page per person the second person is alone on the last page
        if (perPerson) {
            EXPECT_FALSE(ReportPageTexts(doc, doc.pageCount() - 1).contains(u"001"_qs));
        }
    }
}

TEST_F(PunchReportLayoutTest, ExportsToPdfPageByPage)
{
    const Report::Document doc = PunchReport::Layout(twoDepartments(), kFrom, kTo, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"刷卡报表.pdf"_qs);
    QString error;
    ASSERT_TRUE(Report::exportPdf(doc, path, &error)) << error.toStdString();
    // pdfinfo and pdftotext are separate programs, so this test needs both installed on the
    // machine it runs on.
    const QString info = ToolOutput(u"pdfinfo"_qs, {path});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+3\\b"_qs))) << info.toStdString();
    // pdftotext ends each page with a form feed, so the split can leave an empty piece after the
    // last page; the size is therefore checked as at least 3.
    const QStringList pages = ToolOutput(u"pdftotext"_qs, {u"-layout"_qs, path, u"-"_qs}).split(u'\f');
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(u"08:02 12:00 17:31"_qs) && pages[0].contains(u"1/3"_qs)) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(u"07:59"_qs) && pages[1].contains(u"101"_qs) && !pages[1].contains(u"08:02"_qs))
        << pages[1].toStdString();
    EXPECT_TRUE(pages[2].contains(u"20:00"_qs) && pages[2].contains(u"201"_qs) && pages[2].contains(u"3/3"_qs))
        << pages[2].toStdString();
}

// ---------------------------------------------------------------- dialog ---

class QryGatherDialogTest : public PunchReportTest {
protected:
    // The base set-up comes first, so that the dialog is built when the account is logged in and
    // the context is empty.
    void SetUp() override
    {
        PunchReportTest::SetUp();
        dialog.emplace();
        // Takes the place of the preview, which is modal and would hold up the click on the
        // button; each finished report is kept in shown instead.
        dialog->showReport = [this](const Report::Document &doc) { shown << doc; };
        dialog->dtFrom->setDate(kFrom);
        dialog->dtTo->setDate(kTo);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base tears down the account it was working on.
        dialog.reset();
        PunchReportTest::TearDown();
    }
    void ok() { QTest::mouseClick(dialog->btnOk, Qt::LeftButton); }
    // The persons on the shown report's lines.
    QStringList printedPersons(const Report::Document &doc)
    {
        // A number is known by its form, three characters beginning with 00, which neither the
        // department codes nor the dates and times have. Repeats that follow each other are
        // merged, so 001 with two lines counts once, and the order is the printed one.
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const QString &t : ReportPageTexts(doc, p))
                if (t.size() == 3 && t.startsWith(u"00"_qs) && (out.isEmpty() || out.last() != t))
                    out << t;
        return out;
    }

    std::optional<TfrmQryGather> dialog;
    QList<Report::Document> shown;
};

TEST_F(QryGatherDialogTest, OpensOnTheListsCurrentPersonAndDepartment)
{
    // Set after the dialog was built but before it is shown, so the fields must be filled on
    // showing and not in the constructor.
    CurrentPersonContext = {u"003"_qs, u"王五"_qs, u"101"_qs, u"生产部"_qs};
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), u"员工刷卡报表列印"_qs);
    EXPECT_EQ(dialog->Scope->edtemp_no->text(), u"003"_qs);
    EXPECT_EQ(dialog->Scope->edtemp_name->text(), u"王五"_qs);
    EXPECT_EQ(dialog->Scope->cbxdept->currentText(), u"101   生产部"_qs);
    // the list's selection is no scope of this dialog
    EXPECT_FALSE(dialog->Scope->rbGrid->isVisible());

    ok();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(printedPersons(shown[0]), QStringList{u"003"_qs});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(QryGatherDialogTest, EachChoiceEnablesOnlyItsOwnInput)
{
    dialog->show();
    struct Case {
        QRadioButton *radio;
        bool number, dept, select;
    };
    // The person's choice comes last because the dialog opens on it; clicked first, it would
    // change nothing and prove little.
    const Case cases[] = {
        {dialog->Scope->rbdept, false, true, false},
        {dialog->Scope->rball, false, false, false},
        {dialog->Scope->rbmulti, false, false, true},
        {dialog->Scope->rbemp, true, false, false},
    };
    for (const Case &c : cases) {
        QTest::mouseClick(c.radio, Qt::LeftButton);
        EXPECT_EQ(dialog->Scope->edtemp_no->isEnabled(), c.number) << c.radio->text().toStdString();
        EXPECT_EQ(dialog->Scope->cbxdept->isEnabled(), c.dept) << c.radio->text().toStdString();
        EXPECT_EQ(dialog->Scope->btnSelect->isEnabled(), c.select) << c.radio->text().toStdString();
    }
}

TEST_F(QryGatherDialogTest, DepartmentPrintsThatDepartmentOnlyWithAPagePerPerson)
{
    dialog->show();
    QTest::mouseClick(dialog->Scope->rbdept, Qt::LeftButton);
    dialog->Scope->selectDepartment(u"101"_qs);
    dialog->cbxPerPage->setChecked(true);
    ok();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(printedPersons(shown[0]), (QStringList{u"001"_qs, u"003"_qs}));
    EXPECT_EQ(shown[0].pageCount(), 2);

    // the whole company, continuous
    QTest::mouseClick(dialog->Scope->rball, Qt::LeftButton);
    dialog->cbxPerPage->setChecked(false);
    ok();
    ASSERT_EQ(shown.size(), 2);
    // The report runs by department code and then by number, so 002 of 10101 comes after 003 of
    // 101, although Persons gives the numbers in plain order.
    EXPECT_EQ(printedPersons(shown[1]), (QStringList{u"001"_qs, u"003"_qs, u"002"_qs, u"004"_qs}));
    EXPECT_EQ(shown[1].pageCount(), 1);
}

TEST_F(QryGatherDialogTest, ChoiceIsRequiredAndOutlivesTheReport)
{
    dialog->show();
    QTest::mouseClick(dialog->Scope->rbmulti, Qt::LeftButton);
    // nobody picked in this dialog
    ok();
    EXPECT_TRUE(shown.isEmpty());
    // Exactly one message: the refusal is shown once and no second one about an empty result
    // follows it.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Error);
    EXPECT_EQ(messages.last(), u"请选择人员!"_qs);

    // Stands in for the window in which persons are picked. It returns 004 before 002, and the
    // report must still print 002 first.
    dialog->Scope->setPicker([] { return QStringList{u"004"_qs, u"002"_qs}; });
    QTest::mouseClick(dialog->Scope->btnSelect, Qt::LeftButton);
    ok();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(printedPersons(shown[0]), (QStringList{u"002"_qs, u"004"_qs}));
    // a second report takes the same choice
    ok();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(printedPersons(shown[1]), (QStringList{u"002"_qs, u"004"_qs}));
}

TEST_F(QryGatherDialogTest, MessagesForDatesAndEmptyResults)
{
    dialog->show();
    // to before from
    dialog->dtTo->setDate(kFrom.addDays(-1));
    ok();
    EXPECT_EQ(messages.last(), u"到日期不能小於从日期!"_qs);
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Error);
    // After the refusal the cursor waits in the field that has to be corrected.
    EXPECT_EQ(dialog->focusWidget(), dialog->dtTo);

    // a number with punches only outside the range: nobody to print
    dialog->dtTo->setDate(kTo);
    dialog->Scope->edtemp_no->setText(u"005"_qs);
    messages.clear();
    ok();
    ASSERT_EQ(messages.shown.size(), 1);
    // The same text comes in two ways: as an error when no person has a punch in the range, and as
    // a warning titled 确认 when persons were found but the run gave no lines.
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Error);
    EXPECT_EQ(messages.last(), u"没有符合条件的记录!"_qs);

    // persons found, but the run gives no line
    ProcedureSpy nothing(u"At_QryGather_web"_qs, [](ProcContext &) {});
    dialog->Scope->edtemp_no->setText(u"001"_qs);
    messages.clear();
    ok();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Warning);
    EXPECT_EQ(messages.shown[0].text, u"没有符合条件的记录!"_qs);
    EXPECT_EQ(messages.shown[0].title, u"确认"_qs);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(QryGatherDialogTest, DatabaseFailureIsShownAndLeavesNoTable)
{
    dialog->show();
    QString table;
    ProcedureSpy failing(u"At_QryGather_web"_qs, [&](ProcContext &ctx) {
        // The name is noted before the error is thrown, as it is known only inside the call and is
        // needed afterwards to look for the table.
        table = ctx.text(4);
        throw DbError(u"连接中断"_qs);
    });
    QTest::mouseClick(dialog->Scope->rball, Qt::LeftButton);
    ok();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(messages.last().contains(u"连接中断"_qs)) << messages.last().toStdString();
    // Without this check the next line would pass for an empty name too, even if the procedure had
    // never been called.
    ASSERT_FALSE(table.isEmpty());
    EXPECT_FALSE(tableAlive(table));
}

TEST_F(PunchReportTest, OpenerShowsTheDialogModallyAndPreviewsTheReport)
{
    CurrentPersonContext = {u"001"_qs, u"张三"_qs, u"101"_qs, u"生产部"_qs};
    int previewPages = 0;
    QString previewTitle;
    // Set up before the dialog opens, because ShowQryGather returns only once the dialog is
    // closed; what is to happen inside has to be waiting already. The preview is handled the same
    // way within it.
    whenModal<TfrmQryGather>([&](TfrmQryGather *d) {
        d->dtFrom->setDate(kFrom);
        d->dtTo->setDate(kTo);
        // Enter moves on
        QApplication::setActiveWindow(d);
        d->dtFrom->setFocus();
        QTest::keyClick(d->dtFrom, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->dtTo);
        whenModal<Report::PreviewDialog>([&](Report::PreviewDialog *p) {
            previewPages = p->document().pageCount();
            previewTitle = p->windowTitle();
            // Closes the preview; until then the click on the dialog's button does not return.
            p->reject();
        });
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // the dialog stays for another report until 取消
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    ShowQryGather(nullptr);
    // 001's two days fit on one page, and the count also shows that the preview really opened,
    // since it starts at 0.
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(previewTitle, u"员工刷卡报表"_qs);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

}  // namespace

}  // namespace testfile_attendance_records_punchreport_dbtest
