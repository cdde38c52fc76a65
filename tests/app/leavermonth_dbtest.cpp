// A leaver's last month from the punch file to the bank file: the punches
// imported, 考勤计算, 考勤汇总, the pay of the 离职人员 view and its bank
// file, in either order of importing and recording the resignation; and a
// worker re-hired (复职) within the month of resigning, paid for the days of
// both stints.
//
// The month: December 2007 (12-03 a Monday, the weekend free), the day shift
// D1 08:00-17:00 with an hour's break, 8 hours; a punched day is one day of
// 上班天数. The pay account 工人: 日工资 (input), 应发工资 = [日工资] x
// [上班天数], 房租 = [房租费] (the residents' charge, written by their
// charge run for the days lived up to resigning), 实发工资 = 应发工资 - 房租.

#include "attendance_records/gatherformat.h"
#include "attendance_records/lostcardstore.h"
#include "attendance_records/punchimport.h"
#include "attendance_records/terminalcards.h"
#include "tests/common/heldrecords.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/monthtotals.h"
#include "core/scopepersons.h"
#include "database/columnops.h"
#include "facilities/waterelecrun.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "personnel/reinstatement.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/bankfixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace testfile_app_leavermonth_dbtest {

using namespace Qt::StringLiterals;
using Payroll::PayPersons;
using Payroll::PayRun;
using Payroll::PayRunResult;
using Payroll::PayRunScope;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kAccount = u"工人"_s;
const QString kBank = u"中国工商银行"_s;

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

class LeaverMonthBase : public ProgramDbTest {
protected:
    LeaverMonthBase() : ProgramDbTest({kCode}) {}

    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        ASSERT_TRUE(dir.isValid());
        db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
                  "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
                  "values ('D1','白班',0,0,0,'8','8','0',60,'13:00','08:00','17:00','','','','',"
                  "'06:00','20:00','','','','')"_s);

        PayItemStore store(db(), kCode);
        store.addAccount(kAccount);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s},
                                         {u"应发工资"_s, u"计算项"_s},
                                         {u"房租"_s, u"计算项"_s},
                                         {u"实发工资"_s, u"计算项"_s}}) {
            PayItemRecord r;
            r.accname = kAccount;
            r.gzname = name;
            r.prmode = mode;
            r.digit = 2;
            store.saveItem(r, QString());
        }
        store.saveFormula(kAccount, u"应发工资"_s, u"[日工资]*[上班天数]"_s);
        store.saveFormula(kAccount, u"房租"_s, u"[房租费]"_s);
        store.saveFormula(kAccount, u"实发工资"_s, u"[应发工资]-[房租]"_s);

        BankSetup::SaveNumberAndAmountFormat(db(), kBank);
    }

    // A member paid through the bank, with the default shift D1.
    void addPerson(const QString &empNo, const QString &name, const QString &dailyPay)
    {
        db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,finger_no,card_no,team_no,cz,invisible,"
                  "uncalatt,accname,rz_date,paystyle,bank,bank_no) "
                  "values (?,?,'01','生产部',?,?,'D1',0,0,'否',?,?,'银行代发',?,?)"_s.arg(kPerson),
                  {empNo, name, empNo.right(1), u"C"_s + empNo, kAccount,
                   Dialect::dateToDb(db().kind(), QDate(2007, 1, 1)), kBank, u"622202"_s + empNo});
        setPay(empNo, u"日工资"_s, dailyPay);
    }
    QString column(const QString &item)
    {
        return ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kAccount, item)->code());
    }
    void setPay(const QString &empNo, const QString &item, const QString &value)
    {
        db().exec(u"update %1 set %2=? where emp_no=?"_s.arg(kPerson, column(item)), {value, empNo});
    }
    QString pay(const QString &empNo, const QString &item)
    {
        return Decimal::fromVariantOrZero(db().scalar(
                                              u"select %1 from %2 where emp_no=? order by cz limit 1"_s.arg(
                                                  column(item), kPerson),
                                              {empNo}))
            .toString(2);
    }
    QString monthFigure(const QString &empNo, const QString &column)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from %2 where emp_no=? order by cz limit 1"_s.arg(column, kPerson), {empNo}))
            .toString(2);
    }

    // Each punched day gets 07:55 and 17:05 on the terminal.
    PunchImport::FileResult import(const QList<std::pair<QString, QList<int>>> &days)
    {
        QString text = u"考勤登记号\t打卡时间\t打卡机号\r\n"_s;
        for (const auto &[empNo, list] : days)
            for (int d : list)
                for (const char *time : {"07:55:00", "17:05:00"})
                    text += u"%1\t2007-12-%2 %3\t1\r\n"_s.arg(empNo.right(1)).arg(d, 2, 10, QChar(u'0')).arg(
                        QString::fromLatin1(time));
        const QString file = dir.filePath(u"finger%1.txt"_s.arg(++files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        f.close();
        GatherFormat format;
        format.macStyle = GatherFormat::kConfigured;
        format.attStyle = GatherFormat::kFinger;
        return PunchImport(db(), kCode, PersonScope::Hidden::Listed).importFile(file, format);
    }
    void resign(const QString &empNo, const QDate &day)
    {
        executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason"_s,
                         {kCode, empNo, QString(), Dialect::dateToDb(db().kind(), day), u"个人原因"_s});
    }
    // The company as 考勤计算 and 考勤汇总 take it: the live persons and the
    // leavers of the month.
    QStringList company()
    {
        ScopePersons scope(db(), PersonScope::Hidden::Listed);
        scope.setLeaversFrom(Dec(1));
        return scope.company();
    }
    void computeAndTotalTheMonth()
    {
        const QStringList persons = company();
        Attendance::CalcAttendanceRange(db(), kCode, persons, Dec(1), Dec(31), false);
        Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
    }
    // "day:上班天数/旷工小时" of the person's stored days in the range, any cz.
    QStringList days(const QString &empNo, int from, int to)
    {
        QStringList out;
        QSqlQuery q = db().query(u"select fdate, rwork_days, absent_days from attendrec200712 "
                                 "where emp_no=? and fdate>=? and fdate<=? order by fdate"_s,
                                 {empNo, Dialect::dateToDb(db().kind(), Dec(from)),
                                  Dialect::dateToDb(db().kind(), Dec(to))});
        while (nextRow(q))
            out << u"%1:%2/%3"_s.arg(Dialect::dateFromDb(q.value(0)).day())
                       .arg(Decimal::fromVariantOrZero(q.value(1)).toString(2),
                            Decimal::fromVariantOrZero(q.value(2)).toString(2));
        return out;
    }
    Payroll::BankFileContent bankFile(bool leavers)
    {
        Payroll::BankFileRequest r;
        r.payAccount = kAccount;
        r.bank = kBank;
        r.amountItem = u"实发工资"_s;
        r.withTitle = false;
        r.resigned = leavers;
        return Payroll::BankFileStore(db(), kCode).build(r);
    }

    QTemporaryDir dir;
    int files = 0;
};

// The month of 0004, who works to the 14th and resigns on Saturday the 15th,
// with punches of Monday the 17th in the file too: the order of importing,
// computing and recording the resignation (the parameter: the resignation
// first) leaves the same days, figures and pay.
class LeaverMonth : public LeaverMonthBase, public ::testing::WithParamInterface<bool> {};

const QList<int> kFirstWeek{3, 4, 5, 6, 7};
const QList<int> kTwoWeeks{3, 4, 5, 6, 7, 10, 11, 12, 13, 14};

TEST_P(LeaverMonth, IsComputedAndPaidOnceFromTheDaysUpToResigning)
{
    const bool resignationFirst = GetParam();
    addPerson(u"0001"_s, u"张一"_s, u"100"_s);
    addPerson(u"0004"_s, u"王四"_s, u"120"_s);
    addPerson(u"0005"_s, u"孙五"_s, u"90"_s);
    // resigned in November and paid 800.00 then; the row carries it over
    addPerson(u"0009"_s, u"钱九"_s, u"100"_s);
    db().exec(u"update %1 set cz=1, cz_date=?, leavepaycalc='200711' where emp_no='0009'"_s.arg(kPerson),
              {Dialect::dateToDb(db().kind(), QDate(2007, 11, 20))});
    setPay(u"0009"_s, u"应发工资"_s, u"800"_s);
    setPay(u"0009"_s, u"实发工资"_s, u"800"_s);

    QList<int> fourth = kTwoWeeks;
    fourth << 17;
    const QList<std::pair<QString, QList<int>>> punches{
        {u"0001"_s, kFirstWeek}, {u"0004"_s, fourth}, {u"0005"_s, kFirstWeek}};
    if (resignationFirst) {
        resign(u"0004"_s, Dec(15));
        resign(u"0005"_s, Dec(10));
        const PunchImport::FileResult r = import(punches);
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        // 42 punches; those of the 17th are no longer 0004's
        EXPECT_EQ(r.stored, 40);
        ASSERT_EQ(r.skippedLines.size(), 2);
        EXPECT_TRUE(r.skippedLines.at(0).text.contains(u"已离职人员 0004 王四"_s))
            << r.skippedLines.at(0).text.toStdString();
        computeAndTotalTheMonth();
    } else {
        const PunchImport::FileResult r = import(punches);
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, 42);
        Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
        resign(u"0004"_s, Dec(15));
        resign(u"0005"_s, Dec(10));
        Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
    }

    // the days up to resigning are theirs: worked days 1 each, the weekends
    // and Saturday the 15th nothing; 0005 absent (8 hours) on Monday the 10th
    EXPECT_EQ(days(u"0004"_s, 1, 15),
              (QStringList{u"1:0.00/0.00"_s, u"2:0.00/0.00"_s, u"3:1.00/0.00"_s, u"4:1.00/0.00"_s, u"5:1.00/0.00"_s,
                           u"6:1.00/0.00"_s, u"7:1.00/0.00"_s, u"8:0.00/0.00"_s, u"9:0.00/0.00"_s,
                           u"10:1.00/0.00"_s, u"11:1.00/0.00"_s, u"12:1.00/0.00"_s, u"13:1.00/0.00"_s,
                           u"14:1.00/0.00"_s, u"15:0.00/0.00"_s}));
    EXPECT_EQ(days(u"0005"_s, 10, 10), QStringList{u"10:0.00/8.00"_s});
    // the days after resigning are left as they were: computed before the
    // resignation was recorded, or not at all
    EXPECT_EQ(days(u"0004"_s, 16, 31).isEmpty(), resignationFirst);
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s), u"10.00"_s);
    EXPECT_EQ(monthFigure(u"0005"_s, u"rwork_days"_s), u"5.00"_s);
    EXPECT_EQ(monthFigure(u"0001"_s, u"rwork_days"_s), u"5.00"_s);

    // the charge run's rent for the 15 days lived: 310.00 x 15 / 31
    db().exec(u"update %1 set roomrent='150.00' where emp_no='0004'"_s.arg(kPerson));

    // the 在职人员 view: 计算全部 and the file leave every leaver out
    PayRunResult r = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"500.00"_s);
    EXPECT_EQ(pay(u"0004"_s, u"实发工资"_s), u"0.00"_s);
    EXPECT_EQ(bankFile(false).lines, QStringList{u"0001,500.00"_s});

    // the 离职人员 view: F7 of 0004, 10 days x 120.00 less the rent
    PayRun leavers(db(), kCode);
    leavers.setPersons(PayPersons::Leavers);
    r = leavers.run(kAccount, PayRunScope::one(u"0004"_s));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(pay(u"0004"_s, u"应发工资"_s), u"1200.00"_s);
    EXPECT_EQ(pay(u"0004"_s, u"房租"_s), u"150.00"_s);
    EXPECT_EQ(pay(u"0004"_s, u"实发工资"_s), u"1050.00"_s);

    // its file pays 0004 and names 0005, whose pay was not computed
    Payroll::BankFileContent file = bankFile(true);
    EXPECT_EQ(file.lines, QStringList{u"0004,1050.00"_s});
    EXPECT_EQ(Payroll::BankFileWrittenMessage(u"f"_s, file),
              u"银行代发文件已经生成到: f !\n共1人，代发金额合计1050.00。\n以下离职人员未计算本月工资，没有代发：\n"
              u"0005 孙五"_s);

    // 计算全部 of the 离职人员 view: the leavers of the month, 0005 for 5 days
    r = leavers.calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 2);
    EXPECT_EQ(pay(u"0005"_s, u"实发工资"_s), u"450.00"_s);
    file = bankFile(true);
    EXPECT_EQ(file.lines, (QStringList{u"0004,1050.00"_s, u"0005,450.00"_s}));
    EXPECT_EQ(Payroll::BankFileWrittenMessage(u"f"_s, file),
              u"银行代发文件已经生成到: f !\n共2人，代发金额合计1500.00。"_s);

    // November's leaver: not computed again, paid by neither file
    EXPECT_EQ(pay(u"0009"_s, u"实发工资"_s), u"800.00"_s);
    EXPECT_EQ(bankFile(false).lines, QStringList{u"0001,500.00"_s});
}

INSTANTIATE_TEST_SUITE_P(Orders, LeaverMonth, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("ResignationRecordedFirst")
                                               : std::string("PunchesComputedFirst");
                         });

// 0007 works Monday the 3rd to Thursday the 6th, resigns on the 6th and is
// re-hired (复职) on Friday the 14th, then works the 14th, 17th and 18th. The
// month's pay counts the 4 days and the 3 days (700.00 at 100.00 a day) and
// deducts the rent of the stay of the first stint, 6 days (60.00), once;
// the days between the two stints are no absence.
class RehireMonth : public LeaverMonthBase {};

TEST_F(RehireMonth, PaysTheDaysOfBothStintsOnce)
{
    addPerson(u"0001"_s, u"张一"_s, u"100"_s);
    addPerson(u"0007"_s, u"周七"_s, u"100"_s);
    PunchImport::FileResult imported = import({{u"0007"_s, {3, 4, 5, 6}}});
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    resign(u"0007"_s, Dec(6));

    Reinstatement::Request back;
    back.issue = db().scalar(u"select issue from %1 where emp_no='0007'"_s.arg(kPerson)).toLongLong();
    back.empNo = u"0007"_s;
    back.empName = u"周七"_s;
    back.department = {u"01"_s, u"生产部"_s};
    back.cardNo = u"C0007"_s;
    back.hireDate = Dec(14);
    Reinstatement::reinstate(db(), back);

    imported = import({{u"0007"_s, {14, 17, 18}}});
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    EXPECT_EQ(imported.stored, 6);
    computeAndTotalTheMonth();

    EXPECT_EQ(days(u"0007"_s, 3, 14),
              (QStringList{u"3:1.00/0.00"_s, u"4:1.00/0.00"_s, u"5:1.00/0.00"_s, u"6:1.00/0.00"_s, u"7:0.00/0.00"_s,
                           u"8:0.00/0.00"_s, u"9:0.00/0.00"_s, u"10:0.00/0.00"_s, u"11:0.00/0.00"_s,
                           u"12:0.00/0.00"_s, u"13:0.00/0.00"_s, u"14:1.00/0.00"_s}));
    EXPECT_EQ(monthFigure(u"0007"_s, u"rwork_days"_s), u"7.00"_s);

    // the charge run's rent of the first stint's stay: 310.00 x 6 / 31
    db().exec(u"update %1 set roomrent='60.00' where emp_no='0007'"_s.arg(kPerson));
    const PayRunResult r = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0007"_s, u"应发工资"_s), u"700.00"_s);
    EXPECT_EQ(pay(u"0007"_s, u"房租"_s), u"60.00"_s);
    EXPECT_EQ(pay(u"0007"_s, u"实发工资"_s), u"640.00"_s);
    EXPECT_EQ(bankFile(false).lines, (QStringList{u"0001,0.00"_s, u"0007,640.00"_s}));
}


// The rent of a month nobody lived: 0001 lives outside (外宿) all December
// and 0004 left the dormitory in November and resigns on the 5th; both rows
// still hold November's charge (房租费 150.00). December's charge run
// writes them 0.00, so the month's pay (0001's, and 0004's last in the
// 离职人员 view) deducts no rent: 实发工资 0.00, not -150.00.
class NoDayLivedMonth : public LeaverMonthBase {};

TEST_F(NoDayLivedMonth, DeductsNoRent)
{
    addPerson(u"0001"_s, u"张一"_s, u"100"_s);
    addPerson(u"0004"_s, u"王四"_s, u"120"_s);
    db().exec(u"update %1 set roomrent='150.00',elect='20.00',water='5.00',dormin_days=30,roomrate=150 "
              "where emp_no in ('0001','0004')"_s.arg(kPerson));
    db().exec(u"update %1 set liveout='是' where emp_no='0001'"_s.arg(kPerson));
    resign(u"0004"_s, Dec(5));
    computeAndTotalTheMonth();

    const WaterElecChargeRun::Outcome charged = WaterElecChargeRun(db(), kCode, PersonScope::Hidden::Listed).company();
    EXPECT_EQ(charged.charged, 2);
    for (const QString &no : {u"0001"_s, u"0004"_s})
        for (const QString &c : {u"roomrent"_s, u"elect"_s, u"water"_s})
            EXPECT_EQ(monthFigure(no, c), u"0.00"_s) << no.toStdString() << " " << c.toStdString();

    PayRunResult r = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"房租"_s), u"0.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"0.00"_s);
    PayRun leavers(db(), kCode);
    leavers.setPersons(PayPersons::Leavers);
    r = leavers.run(kAccount, PayRunScope::one(u"0004"_s));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0004"_s, u"房租"_s), u"0.00"_s);
    EXPECT_EQ(pay(u"0004"_s, u"实发工资"_s), u"0.00"_s);
}

// A night worker (N1 21:00-T05:00, clock-out the next morning) resigns on
// Wednesday the 12th after the nights of the 3rd-7th and 10th-12th. The
// clock-out of the 13th at 05:04 belongs to the night of the 12th, so the
// order of recording the resignation and importing the file leaves 8.00
// days and 8 x 125.00 = 1,000.00 either way; the night of the 13th is no
// longer theirs and is refused with the leaver named.
class NightLeaverMonth : public LeaverMonthBase, public ::testing::WithParamInterface<bool> {};

TEST_P(NightLeaverMonth, OwnsTheMorningAfterResigningInEitherOrder)
{
    const bool resignationFirst = GetParam();
    db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
              "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
              "values ('N1','夜班',0,0,0,'8','8','0',0,'','21:00','T05:00','','','','',"
              "'19:00','T09:00','','','','')"_s);
    addPerson(u"0001"_s, u"张一"_s, u"100"_s);
    addPerson(u"0006"_s, u"吴六"_s, u"125"_s);
    db().exec(u"update %1 set team_no='N1' where emp_no='0006'"_s.arg(kPerson));

    QString text = u"考勤登记号\t打卡时间\t打卡机号\r\n"_s;
    for (int night : {3, 4, 5, 6, 7, 10, 11, 12, 13}) {
        text += u"6\t2007-12-%1 20:55:00\t1\r\n"_s.arg(night, 2, 10, QChar(u'0'));
        text += u"6\t2007-12-%1 05:04:00\t1\r\n"_s.arg(night + 1, 2, 10, QChar(u'0'));
    }
    const QString file = dir.filePath(u"night.txt"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(toGbk(text));
    f.close();
    GatherFormat format;
    format.macStyle = GatherFormat::kConfigured;
    format.attStyle = GatherFormat::kFinger;
    const auto importNights = [&] { return PunchImport(db(), kCode, PersonScope::Hidden::Listed).importFile(file, format); };

    if (resignationFirst) {
        resign(u"0006"_s, Dec(12));
        const PunchImport::FileResult r = importNights();
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, 16);
        ASSERT_EQ(r.skippedLines.size(), 2);
        for (const PunchImport::SkippedLine &s : r.skippedLines)
            EXPECT_EQ(s.text, u"这个考勤登记号属于已离职人员 0006 吴六: 6"_s);
        computeAndTotalTheMonth();
    } else {
        const PunchImport::FileResult r = importNights();
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, 18);
        Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
        resign(u"0006"_s, Dec(12));
        Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
    }
    // the clock-out of the 13th is the night of the 12th
    EXPECT_EQ(db().scalar(u"select count(*) from gatherrec200712 where emp_no='0006' and cz=1 and attdatetime>=? "
                          "and attdatetime<?"_s,
                          {Dialect::dateTimeToDb(db().kind(), QDateTime(Dec(13), QTime(5, 0))),
                           Dialect::dateTimeToDb(db().kind(), QDateTime(Dec(13), QTime(6, 0)))})
                  .toInt(),
              1);
    EXPECT_EQ(days(u"0006"_s, 10, 12), (QStringList{u"10:1.00/0.00"_s, u"11:1.00/0.00"_s, u"12:1.00/0.00"_s}));
    EXPECT_EQ(monthFigure(u"0006"_s, u"rwork_days"_s), u"8.00"_s);

    PayRun leavers(db(), kCode);
    leavers.setPersons(PayPersons::Leavers);
    const PayRunResult r = leavers.run(kAccount, PayRunScope::one(u"0006"_s));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0006"_s, u"应发工资"_s), u"1000.00"_s);
    EXPECT_EQ(bankFile(true).lines, QStringList{u"0006,1000.00"_s});
}

INSTANTIATE_TEST_SUITE_P(Orders, NightLeaverMonth, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("ResignationRecordedFirst")
                                               : std::string("PunchesImportedFirst");
                         });

// 0009 lost card 000009 and got 000019 from Monday the 10th. The month's
// terminal file, imported at its end, holds the old card's punches of the
// 3rd-7th and the new card's of the 10th-14th: all ten days are his, 10 x
// 100.00 = 1,000.00. A punch of the old card after the replacement (the
// 11th) is refused with the replacement named.
class LostCardMonth : public LeaverMonthBase {};

TEST_F(LostCardMonth, TheOldCardsPunchesAreItsHoldersUpToTheReplacement)
{
    addPerson(u"0009"_s, u"钱九"_s, u"100"_s);
    db().exec(u"update %1 set card_no='000009' where emp_no='0009'"_s.arg(kPerson));
    LostCardStore(db(), kCode).add(u"0009"_s, u"000019"_s, Dec(10));

    QString text;
    for (int day : kTwoWeeks)
        for (const char *time : {"07:55", "17:05"})
            text += u"001%1 2007-12-%2 %3\r\n"_s.arg(day < 10 ? u"000009"_s : u"000019"_s)
                        .arg(day, 2, 10, QChar(u'0'))
                        .arg(QString::fromLatin1(time));
    text += u"001000009 2007-12-11 12:00\r\n"_s;
    const QString file = dir.filePath(u"data1.txt"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(toGbk(text));
    f.close();
    const PunchImport::FileResult imported =
        PunchImport(db(), kCode, PersonScope::Hidden::Listed).importFile(file, GatherFormat());
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    EXPECT_EQ(imported.stored, 20);
    ASSERT_EQ(imported.skippedLines.size(), 1);
    EXPECT_EQ(imported.skippedLines.at(0).text, u"这个卡号已于2007-12-10补卡换为000019 (0009 钱九): 000009"_s);

    computeAndTotalTheMonth();
    EXPECT_EQ(monthFigure(u"0009"_s, u"rwork_days"_s), u"10.00"_s);
    const PayRunResult r = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0009"_s, u"应发工资"_s), u"1000.00"_s);
}


QString terminalLine(int card, const QDate &day, int hour, int minute)
{
    return u"%1,%2,%3,%4,%5,%6,00,0,0,0,0,0,0"_s.arg(card, 9, 10, QChar(u'0'))
        .arg(day.year())
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.day(), 2, 10, QChar(u'0'))
        .arg(hour, 2, 10, QChar(u'0'))
        .arg(minute, 2, 10, QChar(u'0'));
}

// 0004 resigned on Friday the 14th; the terminal still holds the 20 punches
// of the ten days worked and 2 of Monday the 17th. 读卡 stores the 20 as
// the leaver's and logs the 2 naming her; the 离职人员 view pays 10 x
// 100.00 = 1,000.00. 0009's card 000009, replaced by 000019 from the 10th,
// is his on the 5th and refused on the 11th with the replacement named.
class TerminalLeaverMonth : public LeaverMonthBase {};

TEST_F(TerminalLeaverMonth, StoresTheLeaversPunchesUpToResigning)
{
    addPerson(u"0004"_s, u"王四"_s, u"100"_s);
    db().exec(u"update %1 set card_no='000004' where emp_no='0004'"_s.arg(kPerson));
    resign(u"0004"_s, Dec(14));
    QStringList lines;
    QList<int> worked = kTwoWeeks;
    worked << 17;
    for (int day : worked) {
        lines << terminalLine(4, Dec(day), 7, 55);
        lines << terminalLine(4, Dec(day), 17, 5);
    }
    addPerson(u"0009"_s, u"钱九"_s, u"100"_s);
    db().exec(u"update %1 set card_no='000009' where emp_no='0009'"_s.arg(kPerson));
    LostCardStore(db(), kCode).add(u"0009"_s, u"000019"_s, Dec(10));
    lines << terminalLine(9, Dec(5), 7, 56) << terminalLine(9, Dec(11), 7, 56);
    HeldRecords terminal(lines);
    const TerminalCards::Result read = TerminalCards(terminal).read(db(), kCode, PersonScope::Hidden::Listed, true);
    EXPECT_TRUE(read.messages.isEmpty()) << read.messages.value(0).text.toStdString();
    EXPECT_EQ(read.records, 24);
    EXPECT_EQ(read.stored, 21);
    EXPECT_EQ(read.logged, 3);
    const QString log = db().scalar(u"select content from gathermessage where ftype='读卡'"_s).toString();
    EXPECT_TRUE(log.contains(u"这个卡号属于已离职人员 0004 王四: "_s + terminalLine(4, Dec(17), 7, 55)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"这个卡号已于2007-12-10补卡换为000019 (0009 钱九): "_s + terminalLine(9, Dec(11), 7, 56)))
        << log.toStdString();
    EXPECT_EQ(db().scalar(u"select count(*) from gatherrec200712 where emp_no='0009' and cz=0"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"select count(*) from gatherrec200712 where emp_no='0004' and cz=1"_s).toInt(), 20);

    computeAndTotalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s), u"10.00"_s);
    PayRun leavers(db(), kCode);
    leavers.setPersons(PayPersons::Leavers);
    const PayRunResult r = leavers.run(kAccount, PayRunScope::one(u"0004"_s));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0004"_s, u"应发工资"_s), u"1000.00"_s);
}

}  // namespace

namespace {

// Each day worked is paid once over all bank files, whatever the clerk's
// order of steps. 0007 works Monday the 3rd to Friday the 7th (100.00 a
// day) and resigns on the 7th; the charge run's rent of his stay to then is
// 150.00. The 离职人员 run computes 350.00 and its bank file pays it.
class PaidOnceMonth : public LeaverMonthBase {
protected:
    void SetUp() override
    {
        LeaverMonthBase::SetUp();
        addPerson(u"0001"_s, u"张一"_s, u"100"_s);
        addPerson(u"0007"_s, u"周七"_s, u"100"_s);
        issue = db().scalar(u"select issue from %1 where emp_no='0007'"_s.arg(kPerson)).toLongLong();
    }
    void firstStintPaid()
    {
        const PunchImport::FileResult r = import({{u"0007"_s, kFirstWeek}});
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        resign(u"0007"_s, Dec(7));
        computeAndTotalTheMonth();
        db().exec(u"update %1 set roomrent='150.00' where issue=?"_s.arg(kPerson), {issue});
        PayRun leavers(db(), kCode);
        leavers.setPersons(PayPersons::Leavers);
        const PayRunResult run = leavers.run(kAccount);
        ASSERT_TRUE(run.ok) << run.message.toStdString();
        EXPECT_EQ(writeFile(true), QStringList{u"0007,350.00"_s});
    }
    void backOn(const QDate &day)
    {
        Reinstatement::Request back;
        back.issue = issue;
        back.empNo = u"0007"_s;
        back.empName = u"周七"_s;
        back.department = {u"01"_s, u"生产部"_s};
        back.cardNo = u"C0007"_s;
        back.hireDate = day;
        Reinstatement::reinstate(db(), back);
    }
    // The bank file written as the dialog writes it; its lines.
    QStringList writeFile(bool leavers)
    {
        Payroll::BankFileRequest r;
        r.payAccount = kAccount;
        r.bank = kBank;
        r.amountItem = u"实发工资"_s;
        r.withTitle = false;
        r.resigned = leavers;
        const QString file = dir.filePath(u"bank%1.txt"_s.arg(++files));
        return Payroll::WriteBankFile(db(), kCode, r, file, QDateTime(Dec(31), QTime(9, 0))).lines;
    }

    qint64 issue = 0;
};

}  // namespace

// Back at work (复职) on Friday the 14th for the 14th, 17th and 18th, with
// rent 70.00 for the days lived since: the sheet shows the month, 8 days
// less 220.00 (580.00), and the live file pays the three days, 300.00 less
// 70.00, where it used to pay all eight again less all the rent. Over the
// two files: 350.00 + 230.00 = 580.00.
TEST_F(PaidOnceMonth, PaidByTheLeaversFileThenReHiredIsPaidTheNewDaysOnly)
{
    firstStintPaid();
    backOn(Dec(14));
    const PunchImport::FileResult r = import({{u"0007"_s, {14, 17, 18}}});
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    computeAndTotalTheMonth();
    EXPECT_EQ(monthFigure(u"0007"_s, u"rwork_days"_s), u"8.00"_s);
    db().exec(u"update %1 set roomrent='220.00' where issue=?"_s.arg(kPerson), {issue});

    const PayRunResult run = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    EXPECT_EQ(pay(u"0007"_s, u"应发工资"_s), u"800.00"_s);
    EXPECT_EQ(pay(u"0007"_s, u"房租"_s), u"220.00"_s);
    EXPECT_EQ(pay(u"0007"_s, u"实发工资"_s), u"580.00"_s);
    EXPECT_EQ(writeFile(false), (QStringList{u"0001,0.00"_s, u"0007,230.00"_s}));
}

// The resignation revoked after the file was written (复职 from the day
// after the last day worked continues the stint): the live pay counts the
// days after the 7th, the 10th and 11th, and the rent since (310.00 for the
// month less the 150.00 paid): 200.00 - 160.00; the sheet shows the month,
// 7 days less 310.00.
TEST_F(PaidOnceMonth, ARevokedResignationAfterTheFileIsNotPaidTwice)
{
    firstStintPaid();
    backOn(Dec(8));
    const PunchImport::FileResult r = import({{u"0007"_s, {10, 11}}});
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    computeAndTotalTheMonth();
    EXPECT_EQ(monthFigure(u"0007"_s, u"rwork_days"_s), u"7.00"_s);
    db().exec(u"update %1 set roomrent='310.00' where issue=?"_s.arg(kPerson), {issue});

    const PayRunResult run = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    EXPECT_EQ(pay(u"0007"_s, u"实发工资"_s), u"390.00"_s);
    const QStringList file = writeFile(false);
    EXPECT_TRUE(file.contains(u"0007,40.00"_s)) << file.join(u' ').toStdString();
}

// Two resignations in the month, neither paid yet: 0007 works the 3rd to
// the 6th, resigns on the 6th, is back on Monday the 10th and resigns again
// on Tuesday the 11th. His last pay counts both stints: 6 days, 600.00
// (the first stint used to be lost: 200.00).
TEST_F(PaidOnceMonth, TwoResignationsInTheMonthPayBothStints)
{
    PunchImport::FileResult r = import({{u"0007"_s, {3, 4, 5, 6}}});
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    resign(u"0007"_s, Dec(6));
    backOn(Dec(10));
    r = import({{u"0007"_s, {10, 11}}});
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    resign(u"0007"_s, Dec(11));
    computeAndTotalTheMonth();
    EXPECT_EQ(monthFigure(u"0007"_s, u"rwork_days"_s), u"6.00"_s);

    PayRun leavers(db(), kCode);
    leavers.setPersons(PayPersons::Leavers);
    const PayRunResult run = leavers.run(kAccount);
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    EXPECT_EQ(pay(u"0007"_s, u"实发工资"_s), u"600.00"_s);
    EXPECT_EQ(writeFile(true), QStringList{u"0007,600.00"_s});
}

// A renumbered return: 0007 周七 (100.00 a day, 考勤登记号 7) works Monday
// the 3rd to Thursday the 6th and resigns; the 离职人员 file pays him 400.00.
// A new hire 新人 (考勤登记号 9) takes the number 0007 on Friday the 7th and
// works that day (a number given twice in the month, as an older database
// may hold it). 周七 comes back (复职) on Monday the 10th and works to the
// 14th under 0008, while the new hire holds 0007 or after the new hire left
// on the 7th: 0007 is then still the new hire's for December, and 复职 under
// it is refused naming the new hire (it used to be allowed, and the two
// leavers' days of 0007 were mixed). His first stint's punches and days
// come with him: the month is 9.00 days (not 5.00), and the live pay owes
// the 5 days the file did not pay, 500.00 (not 100.00). The new hire keeps
// the 7th, live or as a leaver.
class RenumberedReturn : public LeaverMonthBase, public ::testing::WithParamInterface<bool> {};

TEST_P(RenumberedReturn, KeepsTheFirstStintsPunchesThroughPay)
{
    const bool newHireLeft = GetParam();
    const QString back = u"0008"_s;
    addPerson(u"0007"_s, u"周七"_s, u"100"_s);
    const qint64 first = db().scalar(u"select issue from %1 where emp_no='0007'"_s.arg(kPerson)).toLongLong();
    PunchImport::FileResult imported = import({{u"0007"_s, {3, 4, 5, 6}}});
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    resign(u"0007"_s, Dec(6));
    computeAndTotalTheMonth();
    PayRun leavers(db(), kCode);
    leavers.setPersons(PayPersons::Leavers);
    PayRunResult r = leavers.run(kAccount, PayRunScope::one(u"0007"_s));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    Payroll::BankFileRequest leaversFile;
    leaversFile.payAccount = kAccount;
    leaversFile.bank = kBank;
    leaversFile.amountItem = u"实发工资"_s;
    leaversFile.withTitle = false;
    leaversFile.resigned = true;
    const Payroll::BankFileContent paid =
        Payroll::WriteBankFile(db(), kCode, leaversFile, dir.filePath(u"leavers.txt"_s), QDateTime(Dec(7), QTime(9, 0)));
    ASSERT_EQ(paid.lines, QStringList{u"0007,400.00"_s});

    // the new hire, 考勤登记号 9 and its own card
    addPerson(u"0007"_s, u"新人"_s, u"100"_s);
    const qint64 newHire = db().scalar(u"select issue from %1 where emp_no='0007' and cz=0"_s.arg(kPerson)).toLongLong();
    db().exec(u"update %1 set finger_no='9', card_no='C0009', rz_date=? where issue=?"_s.arg(kPerson),
              {Dialect::dateToDb(db().kind(), Dec(7)), newHire});
    imported = import({{u"0009"_s, {7}}});
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    ASSERT_EQ(imported.stored, 2);
    if (newHireLeft)
        resign(u"0007"_s, Dec(7));

    Reinstatement::Request request;
    request.issue = first;
    request.empNo = back;
    request.empName = u"周七"_s;
    request.department = {u"01"_s, u"生产部"_s};
    request.cardNo = u"C0007"_s;
    request.hireDate = Dec(10);
    if (newHireLeft) {
        request.empNo = u"0007"_s;
        ASSERT_EQ(Reinstatement::check(db(), request), Reinstatement::Refusal::NumberHeldThisMonth);
        EXPECT_EQ(Reinstatement::refusalText(db(), request, Reinstatement::Refusal::NumberHeldThisMonth),
                  u"工号 0007 本月属于离职人员 新人(最后工作日 2007-12-07)，一个工号一个月只能属于一个人员，"
                  "要到 2008年01月 才能使用!"_s);
        request.empNo = back;
    }
    ASSERT_EQ(Reinstatement::check(db(), request), Reinstatement::Refusal::None);
    Reinstatement::reinstate(db(), request);
    imported = import({{u"0007"_s, {10, 11, 12, 13, 14}}});
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    EXPECT_EQ(imported.stored, 10);
    computeAndTotalTheMonth();

    // his punches and days, live under his number
    EXPECT_EQ(db().scalar(u"select count(*) from gatherrec200712 where emp_no=? and cz=0 and att_date<=?"_s,
                          {back, Dialect::dateToDb(db().kind(), Dec(6))})
                  .toInt(),
              8);
    auto dayOf = [&](const QString &empNo, int day, int cz) {
        return Decimal::fromVariantOrZero(db().scalar(u"select rwork_days from attendrec200712 where emp_no=? and fdate=? "
                                                      "and cz=?"_s,
                                                      {empNo, Dialect::dateToDb(db().kind(), Dec(day)), cz}))
            .toString(2);
    };
    for (int d : {3, 4, 5, 6, 10, 14})
        EXPECT_EQ(dayOf(back, d, 0), u"1.00"_s) << d;
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select rwork_days from %1 where issue=?"_s.arg(kPerson), {first}))
                  .toString(2),
              u"9.00"_s);
    // the new hire's worked day stays the new hire's
    EXPECT_EQ(Decimal::fromVariantOrZero(
                  db().scalar(u"select max(rwork_days) from attendrec200712 where emp_no='0007' and fdate=? and cz=?"_s,
                              {Dialect::dateToDb(db().kind(), Dec(7)), newHireLeft ? 1 : 0}))
                  .toString(2),
              u"1.00"_s);
    EXPECT_EQ(db().scalar(u"select count(*) from gatherrec200712 where emp_no='0007' and att_date=? and cz=?"_s,
                          {Dialect::dateToDb(db().kind(), Dec(7)), newHireLeft ? 1 : 0})
                  .toInt(),
              2);

    r = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Decimal::fromVariantOrZero(
                  db().scalar(u"select %1 from %2 where issue=?"_s.arg(column(u"实发工资"_s), kPerson), {first}))
                  .toString(2),
              u"900.00"_s);
    EXPECT_TRUE(bankFile(false).lines.contains(back + u",500.00"_s)) << bankFile(false).lines.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, RenumberedReturn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("NewNumberAfterTheNewHireLeft")
                                               : std::string("NewNumberWhileTheNewHireHoldsTheOld");
                         });

}  // namespace testfile_app_leavermonth_dbtest
