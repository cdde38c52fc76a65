// Every writer of several persons' rows meets 考勤汇总 of the same persons
// behind a third clerk who holds the first of them in the database's text
// order. Numbers whose two orders differ ("a010" before "B013" in a
// language's order, after it by code point; "李03" before "张01" in Chinese,
// after it by code point), picked in the list's order and reversed. Each
// writer takes its persons' locks in the one order (core/personlock.h) before
// it reads them: the second waits for the first, and both finish, on the
// cluster's "C" database (postgres.) and on a Chinese-ordered one (pgicu.).
// (水电费计算 used to lock `order by emp_no` in the database's collation,
// opening 人事档案 wrote work ages in a hash's order without the locks, and
// 离职审批, the basic-pay batch, moving pay-account members, 调换床位 and
// 伙食费计算 wrote in the clerk's pick, 工作日历's 人员设定 in the pick or
// the grid's order, and the renames of a shift and of a pay account in the
// table's order: on PostgreSQL one of the two clerks failed in a deadlock.)

#include "attendance_results/monthtotals.h"
#include "core/accounts.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "facilities/canteen.h"
#include "facilities/dormresidents.h"
#include "facilities/dormstore.h"
#include "facilities/waterelecrun.h"
#include "payroll/basepaystore.h"
#include "payroll/payaccpersstore.h"
#include "payroll/payitemstore.h"
#include "personnel/resignapproval.h"
#include "scheduling/calendarstore.h"
#include "scheduling/shifts.h"
#include "scheduling/shiftstore.h"
#include "tests/common/programdbtest.h"
#include "tests/common/secondclerk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace testfile_app_writerstwoclerks_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kMonth = u"200712"_s;
const QString kPayAccount = u"日薪"_s;
const QString kRenamedAccount = u"计时工资"_s;
const QString kShift = u"A1"_s;
const CalendarKey kCalendar{u"标准"_s, 2007};
const CalendarKey kOtherCalendar{u"夏季"_s, 2007};

class WritersTwoClerks : public ProgramDbTest {
protected:
    WritersTwoClerks() : ProgramDbTest({kMonth}) {}

    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kMonth, false);
        DormStore beds(db(), AccountCode);
        const qint64 dorm = beds.addDormitory(u"A栋"_s);
        const qint64 room = beds.addRoom(dorm, u"101"_s);
        beds.addBed(room, u"1"_s, u"上"_s);
        beds.addBed(room, u"1"_s, u"下"_s);
        PayItemStore(db(), AccountCode).addAccount(kPayAccount);
        ShiftStore(db(), AccountCode).save(dayShift(u"早班"_s), QString());
        CalendarStore calendars(db(), AccountCode);
        calendars.saveHeader(kCalendar);
        calendars.saveHeader(kOtherCalendar);
    }

    // the persons' default shift: 08:00 to 17:00, an hour's break
    static ShiftRecord dayShift(const QString &name)
    {
        ShiftRecord s = ShiftRecord::newShift();
        s.code = kShift;
        s.name = name;
        s.twoPeriods = false;
        s.haveOvertime = false;
        s.starts[0] = u"08:00"_s;
        s.ends[0] = u"17:00"_s;
        s.punchFrom[0] = u"06:00"_s;
        s.punchUntil[0] = u"20:00"_s;
        s.breakMinutes[0] = 60;
        ApplyFirstPeriodHours(s);
        return s;
    }

    QString personTable() const { return u"person"_s + TableSuffix; }

    // The persons, live, hired 2000-01-01 (no work age stored yet), on
    // trial until 2007-06-01; the first in bed 1[上], the last in 1[下].
    QList<qint64> addPersons(const QStringList &numbers)
    {
        db().exec(u"delete from %1"_s.arg(personTable()));
        db().exec(u"delete from dormstay%1"_s.arg(TableSuffix));
        QList<qint64> issues;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const bool housed = i == 0 || i == numbers.size() - 1;
            const QString bed = i == 0 ? u"上"_s : u"下"_s;
            issues << db().insertReturningKey(
                u"insert into %1 (emp_no, emp_name, cz, rz_date, emp_status, fullmemberdate, sqlz, accname, "
                "dorm_no, room_no, bed_no, bedstyle, checkin) values (?,?,0,?,?,?,?,?,?,?,?,?,?)"_s.arg(personTable()),
                {numbers.at(i), u"员工"_s + numbers.at(i), Dialect::dateToDb(db().kind(), QDate(2000, 1, 1)), u"试用"_s,
                 Dialect::dateToDb(db().kind(), QDate(2007, 6, 1)), u"是"_s, kPayAccount,
                 housed ? QVariant(u"A栋"_s) : QVariant(), housed ? QVariant(u"101"_s) : QVariant(),
                 housed ? QVariant(u"1"_s) : QVariant(), housed ? QVariant(bed) : QVariant(),
                 housed ? u"是"_s : u"否"_s},
                u"issue"_s);
            if (housed)
                DormStays(db(), AcctCode(AccountCode)).writeDown(issues.last());
        }
        return issues;
    }

    int count(const QString &where)
    {
        return db().scalar(u"select count(*) from %1 where %2"_s.arg(personTable(), where)).toInt();
    }

    const BedPlace up{u"A栋"_s, u"101"_s, u"1"_s, u"上"_s};
    const BedPlace down{u"A栋"_s, u"101"_s, u"1"_s, u"下"_s};
};

// What a writer is handed: the persons' numbers and rows in the order the
// clerk picked them.
struct Pick {
    QStringList numbers;
    QList<qint64> issues;
};

}  // namespace

TEST_F(WritersTwoClerks, EachWriterAndTheMonthTotalsBehindAThirdClerkBothFinish)
{
    struct Writer {
        const char *name;
        bool picks;  // whether the clerk's pick (its order) reaches the writer
        std::function<void(Database &, const Pick &)> write;
        std::function<void(const Pick &)> check;
        // what the persons hold before the writer starts
        std::function<void(const Pick &)> prepare = {};
    };
    const Writer writers[] = {
        {"水电费计算, the persons picked", true,
         [](Database &db, const Pick &p) {
             const auto done = WaterElecChargeRun(db, AccountCode, PersonScope::Hidden::Listed).persons(p.numbers);
             if (done.charged != p.numbers.size())
                 throw DbError(u"charged %1"_s.arg(done.charged));
         },
         {}},
        {"水电费计算, the company", false,
         [](Database &db, const Pick &p) {
             const auto done = WaterElecChargeRun(db, AccountCode, PersonScope::Hidden::Listed).company();
             if (done.charged != p.numbers.size())
                 throw DbError(u"charged %1"_s.arg(done.charged));
         },
         {}},
        {"人事档案 opened: work ages and 转正", false,
         [](Database &db, const Pick &) {
             executeProcedure(db, u"execute At_UpdateWorkAge_And_ZZ :filename"_s, {TableSuffix});
         },
         [this](const Pick &p) {
             EXPECT_EQ(count(u"workage is not null and emp_status='转正'"_s), p.numbers.size());
         }},
        {"离职审批 of the rows picked", true,
         [](Database &db, const Pick &p) { ResignApproval::approve(db, p.issues, true, true); },
         [this](const Pick &p) { EXPECT_EQ(count(u"raw_Approved='是' and prepay_Approved='是'"_s), p.numbers.size()); }},
        {"调换床位", true,
         [this](Database &db, const Pick &p) {
             // the clerk names the bed of the first picked first (the upper
             // one's resident was hired first)
             const bool upFirst = p.issues.first() < p.issues.last();
             DormResidents(db, AccountCode).exchangeBeds(p.issues.first(), upFirst ? up : down, upFirst ? down : up);
         },
         [this](const Pick &p) {
             const qint64 wasDown = std::max(p.issues.first(), p.issues.last());
             EXPECT_EQ(count(u"bedstyle='上' and checkin='是' and issue=%1"_s.arg(wasDown)), 1);
         }},
        {"基本工资 batch of the rows picked", true,
         [](Database &db, const Pick &p) {
             Payroll::BasePayStore(db, AccountCode).setValues(p.issues, u"salary"_s, u"3000"_s);
         },
         [this](const Pick &p) { EXPECT_EQ(count(u"salary=3000"_s), p.numbers.size()); }},
        {"工资帐套人员: moved", true,
         [](Database &db, const Pick &p) { PayAccPersStore(db, AccountCode).setRows(p.issues, kPayAccount); }, {}},
        {"工资帐套人员: removed", true,
         [](Database &db, const Pick &p) { PayAccPersStore(db, AccountCode).removeRows(p.issues); },
         [this](const Pick &) { EXPECT_EQ(count(u"accname is not null"_s), 0); }},
        {"伙食费计算 of the persons picked", true,
         [](Database &db, const Pick &p) {
             CanteenCharges(db, AccountCode)
                 .run(p.numbers, QDate(2007, 12, 1), QDate(2007, 12, 31), Decimal(5));
         },
         {}},
        {"工作日历人员设定: 设定 of the persons picked", true,
         [](Database &db, const Pick &p) { CalendarStore(db, AccountCode).assignPersons(p.numbers, kCalendar); },
         [this](const Pick &p) { EXPECT_EQ(count(u"rlname='标准' and rlyear=2007"_s), p.numbers.size()); }},
        {"工作日历人员设定: 移到 of the rows picked", true,
         [](Database &db, const Pick &p) { CalendarStore(db, AccountCode).assignRows(p.issues, kOtherCalendar); },
         [this](const Pick &p) { EXPECT_EQ(count(u"rlname='夏季' and rlyear=2007"_s), p.numbers.size()); },
         [this](const Pick &p) { CalendarStore(db(), AccountCode).assignRows(p.issues, kCalendar); }},
        {"工作日历人员设定: 移除 and 全部移除 of the rows listed", true,
         [](Database &db, const Pick &p) { CalendarStore(db, AccountCode).removeRows(p.issues); },
         [this](const Pick &) { EXPECT_EQ(count(u"rlname is not null or rlyear is not null"_s), 0); },
         [this](const Pick &p) { CalendarStore(db(), AccountCode).assignRows(p.issues, kCalendar); }},
        {"班次 renamed, the default shift of them all", false,
         [](Database &db, const Pick &) {
             ShiftStore(db, AccountCode).save(WritersTwoClerks::dayShift(u"白班"_s), kShift);
         },
         [this](const Pick &p) {
             EXPECT_EQ(count(u"team_name='白班'"_s), p.numbers.size());
             ShiftStore(db(), AccountCode).save(dayShift(u"早班"_s), kShift);
         },
         [this](const Pick &) {
             db().exec(u"update %1 set team_no=?, team_name='早班'"_s.arg(personTable()), {kShift});
         }},
        {"工资帐套 renamed, all of them its members", false,
         [](Database &db, const Pick &) { PayItemStore(db, AccountCode).renameAccount(kPayAccount, kRenamedAccount); },
         [this](const Pick &p) {
             EXPECT_EQ(count(u"accname='计时工资'"_s), p.numbers.size());
             PayItemStore(db(), AccountCode).renameAccount(kRenamedAccount, kPayAccount);
         }},
    };
    // each in the language's order: the third clerk holds the first
    const QStringList numberSets[] = {{u"a010"_s, u"a011"_s, u"B013"_s, u"B014"_s}, {u"李03"_s, u"张01"_s}};
    const std::pair<QDate, QDate> term = Accounts::termOf(db(), AcctCode(AccountCode));
    for (const Writer &w : writers)
        for (const QStringList &numbers : numberSets)
            for (const bool reversed : {false, true}) {
                if (reversed && !w.picks)
                    continue;
                SCOPED_TRACE(std::string(w.name) + ", " + numbers.join(u' ').toStdString()
                             + (reversed ? ", reversed" : ", in the list's order"));
                Pick pick{numbers, addPersons(numbers)};
                if (reversed) {
                    std::reverse(pick.numbers.begin(), pick.numbers.end());
                    std::reverse(pick.issues.begin(), pick.issues.end());
                }
                if (w.prepare)
                    w.prepare(pick);

                Database third;
                third.open(t.settings());
                Transaction held(third);
                third.exec(u"update %1 set memo='第三位' where emp_no=?"_s.arg(personTable()), {numbers.first()});
                SecondClerk writer(t.settings(), [&](Database &db) {
                    try {
                        w.write(db, pick);
                    } catch (const DormRefused &e) {
                        throw DbError(e.message);
                    } catch (const Payroll::BasePayRefused &e) {
                        throw DbError(e.message);
                    } catch (const MembershipRefused &e) {
                        throw DbError(e.message);
                    } catch (const CanteenRefused &e) {
                        throw DbError(e.message);
                    } catch (const ShiftRefused &e) {
                        throw DbError(e.failure.message);
                    } catch (const PayItemRefused &e) {
                        throw DbError(e.message);
                    }
                });
                EXPECT_TRUE(writer.waitsForLock(db()));
                SecondClerk totals(t.settings(), [&](Database &db) {
                    Attendance::TotalAttendRange(db, AccountCode, numbers, term.first, term.second, false);
                });
                EXPECT_TRUE(totals.waitsForLock(db(), 2));
                held.commit();
                writer.finish();
                totals.finish();
                EXPECT_EQ(writer.failure(), QString());
                EXPECT_EQ(totals.failure(), QString());
                if (w.check)
                    w.check(pick);
            }
}

}  // namespace testfile_app_writerstwoclerks_dbtest
