// The HR reminders' lists and actions on both databases.

#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/birthday.h"
#include "personnel/hrreminders.h"
#include "tests/common/procedurespy.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_personnel_hrreminders_dbtest {

using namespace Qt::StringLiterals;
using PersonScope::Hidden;

namespace {

class HrReminderTest : public PersonnelDbTest {
protected:
    HrReminders::Store store() { return HrReminders::Store(db(), AccountCode); }

    // The numbers a tab lists (its first column), in its order.
    QStringList listed(int kind, int days, const QDate &day, Hidden hidden = Hidden::Listed)
    {
        const SqlPart q = store().query(kind, days, day, hidden);
        QSqlQuery rows = db().query(q.sql, q.params);
        QStringList out;
        while (nextRow(rows))
            out << rows.value(rows.record().indexOf(u"emp_no"_s)).toString().trimmed();
        return out;
    }
    void addContract(qint64 issue, const QString &empNo, const QDate &to, int cz = 0)
    {
        db().exec(u"insert into %1 (issue, emp_no, emp_name, cz, xh, ContTo) values (?,?,?,?,0,?)"_s.arg(
                      store().contractTable()),
                  {issue, empNo, u"x"_s, cz, Dialect::dateToDb(db().kind(), to)});
    }
    const QDate today{2027, 2, 27};
};

// Trial and resignation notice: dates up to the days ahead, the passed ones
// included; only the right status, only live persons.
TEST_F(HrReminderTest, TrialAndResignationTakeEveryDateUpToTheDaysAhead)
{
    const QString trial = u"试用"_s;
    addPerson(db(), u"T1"_s, u"甲"_s, {{u"emp_status"_s, trial}, {u"trialend"_s, today.addDays(-30)}});
    addPerson(db(), u"T2"_s, u"乙"_s, {{u"emp_status"_s, trial}, {u"trialend"_s, today.addDays(7)}});
    addPerson(db(), u"T3"_s, u"丙"_s, {{u"emp_status"_s, trial}, {u"trialend"_s, today.addDays(8)}});
    addPerson(db(), u"T4"_s, u"丁"_s, {{u"emp_status"_s, u"转正"_s}, {u"trialend"_s, today}});
    addPerson(db(), u"T5"_s, u"戊"_s, {{u"emp_status"_s, trial}, {u"trialend"_s, today}, {u"cz"_s, 1}});
    addPerson(db(), u"T6"_s, u"己"_s, {{u"emp_status"_s, trial}});  // no end date

    addPerson(db(), u"S1"_s, u"庚"_s, {{u"sqlz"_s, u"是"_s}, {u"sqlzend"_s, today.addDays(-1)}});
    addPerson(db(), u"S2"_s, u"辛"_s, {{u"sqlz"_s, u"是"_s}, {u"sqlzend"_s, today.addDays(3)}});
    addPerson(db(), u"S3"_s, u"壬"_s, {{u"sqlz"_s, u"是"_s}, {u"sqlzend"_s, today.addDays(4)}});
    addPerson(db(), u"S4"_s, u"癸"_s, {{u"sqlz"_s, u"否"_s}, {u"sqlzend"_s, today}});

    EXPECT_EQ(listed(HrReminders::Trial, 7, today), (QStringList{u"T1"_s, u"T2"_s}));
    EXPECT_EQ(listed(HrReminders::Trial, 0, today), (QStringList{u"T1"_s}));
    EXPECT_EQ(listed(HrReminders::Resign, 3, today), (QStringList{u"S1"_s, u"S2"_s}));
}

// The contract tab: per live person, among the live contracts ending 1 to
// the days ahead, the one ending latest; a contract running on beyond the
// days (a confidentiality contract ending in 40 days) does not hide one that
// ends within them.
TEST_F(HrReminderTest, ContractTabListsTheLatestContractEndingWithinTheDays)
{
    struct Case {
        const char16_t *no;
        QList<int> ends;  // days from today of the live contracts
        int czEnd;        // a given-up contract's end, 0 for none
        bool resigned;
        bool listed;
        int shownEnd;
    } cases[] = {
        {u"C1", {5, 40}, 0, false, true, 5},   // the later one ends beyond the days
        {u"C2", {3, 8}, 0, false, true, 8},    // both within: the later one
        {u"C9", {40}, 0, false, false, 0},
        {u"C3", {0}, 0, false, false, 0},      // ends today
        {u"C4", {10}, 0, false, true, 10},     // the last day
        {u"C5", {11}, 0, false, false, 0},
        {u"C6", {5}, 0, true, false, 0},       // resigned
        {u"C7", {5}, 40, false, true, 5},      // the later one was given up
        {u"C8", {-3}, 0, false, false, 0},     // already ended
    };
    for (const Case &c : cases) {
        const QString no = QString::fromUtf16(c.no);
        const qint64 p = addPerson(db(), no, u"某"_s, {{u"cz"_s, c.resigned ? 1 : 0}});
        for (int d : c.ends)
            addContract(p, no, today.addDays(d));
        if (c.czEnd)
            addContract(p, no, today.addDays(c.czEnd), 1);
    }
    const SqlPart q = store().query(HrReminders::Contract, 10, today, Hidden::Listed);
    QSqlQuery rows = db().query(q.sql, q.params);
    QMap<QString, QDate> shown;
    while (nextRow(rows)) {
        const QString no = rows.value(rows.record().indexOf(u"emp_no"_s)).toString().trimmed();
        EXPECT_FALSE(shown.contains(no)) << no.toStdString() << " twice";
        shown.insert(no, Dialect::dateFromDb(rows.value(rows.record().indexOf(u"contto"_s))));
    }
    for (const Case &c : cases) {
        const QString no = QString::fromUtf16(c.no);
        SCOPED_TRACE(no.toStdString());
        EXPECT_EQ(shown.contains(no), c.listed);
        if (c.listed)
            EXPECT_EQ(shown.value(no), today.addDays(c.shownEnd));
    }
}

// Birthdays from today to the days ahead, by GetBirthDay: 29 February comes
// on 28 February in a common year, on its own day in a leap year.
TEST_F(HrReminderTest, BirthdaysFromTodayToTheDaysAhead)
{
    addPerson(db(), u"B1"_s, u"甲"_s, {{u"birth"_s, QDate(1990, 2, 27)}});  // today
    addPerson(db(), u"B2"_s, u"乙"_s, {{u"birth"_s, QDate(1992, 2, 29)}});  // 28 Feb 2027
    addPerson(db(), u"B3"_s, u"丙"_s, {{u"birth"_s, QDate(1985, 3, 2)}});   // in 3 days
    addPerson(db(), u"B4"_s, u"丁"_s, {{u"birth"_s, QDate(1985, 3, 3)}});   // in 4 days
    addPerson(db(), u"B5"_s, u"戊"_s, {{u"birth"_s, QDate(1985, 2, 26)}});  // yesterday
    addPerson(db(), u"B6"_s, u"己"_s, {{u"birth"_s, QDate(1985, 2, 27)}, {u"cz"_s, 1}});
    addPerson(db(), u"B7"_s, u"庚"_s);                                       // no birth date

    struct Case {
        QDate day;
        int days;
        QStringList numbers;
    } cases[] = {
        {today, 3, {u"B1"_s, u"B2"_s, u"B3"_s}},
        {today, 0, {u"B1"_s}},
        {today.addDays(1), 0, {u"B2"_s}},
        {QDate(2027, 12, 30), 61, {u"B1"_s, u"B2"_s, u"B5"_s}},  // over the new year, to 29 Feb 2028
        {QDate(2028, 2, 28), 0, {}},                             // 2028 has a 29 February
        {QDate(2028, 2, 28), 1, {u"B2"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " +" + std::to_string(c.days));
        EXPECT_EQ(listed(HrReminders::Birthday, c.days, c.day), c.numbers);
    }
}

// The database function itself, with and without the day.
TEST_F(HrReminderTest, GetBirthDayOnTheDatabase)
{
    const auto next = [&](const QDate &birth, const QDate &day) {
        return Dialect::dateFromDb(db().scalar(u"select GetBirthDay(?,?)"_s,
                                               {Dialect::dateToDb(db().kind(), birth), Dialect::dateToDb(db().kind(), day)}));
    };
    EXPECT_EQ(next(QDate(1992, 2, 29), QDate(2027, 1, 10)), QDate(2027, 2, 28));
    EXPECT_EQ(next(QDate(1992, 2, 29), QDate(2028, 1, 10)), QDate(2028, 2, 29));
    EXPECT_EQ(next(QDate(1992, 2, 29), QDate(2100, 1, 10)), QDate(2100, 2, 28));
    EXPECT_EQ(next(QDate(1990, 5, 1), QDate(2027, 5, 2)), QDate(2028, 5, 1));
    EXPECT_EQ(next(QDate(1990, 5, 1), QDate(2027, 5, 1)), QDate(2027, 5, 1));
    EXPECT_TRUE(db().scalar(u"select GetBirthDay(?,?)"_s, {QVariant(), Dialect::dateToDb(db().kind(), today)}).isNull());

    // without a day: from the database's today
    const QDate serverToday = dmsys.serverNow().date();
    const QDate fromServer = Dialect::dateFromDb(
        db().scalar(u"select GetBirthDay(?)"_s, {Dialect::dateToDb(db().kind(), QDate(1990, 1, 1))}));
    EXPECT_EQ(fromServer, NextBirthday(QDate(1990, 1, 1), serverToday));
}

// Hidden persons follow the rule given on every tab, the contract tab too.
// The original lists hidden persons on the contract tab even where the B
// books leave them out elsewhere; here a login that may not see hidden
// persons does not meet them on that tab either.
TEST_F(HrReminderTest, HiddenPersonsFollowTheRule)
{
    const QVariantMap hidden{{u"invisible"_s, 1}};
    QVariantMap trial = hidden;
    trial.insert(u"emp_status"_s, u"试用"_s);
    trial.insert(u"trialend"_s, today);
    addPerson(db(), u"H1"_s, u"甲"_s, trial);
    QVariantMap leaving = hidden;
    leaving.insert(u"sqlz"_s, u"是"_s);
    leaving.insert(u"sqlzend"_s, today);
    addPerson(db(), u"H2"_s, u"乙"_s, leaving);
    QVariantMap born = hidden;
    born.insert(u"birth"_s, QDate(1990, 2, 27));
    addPerson(db(), u"H3"_s, u"丙"_s, born);
    const qint64 h4 = addPerson(db(), u"H4"_s, u"丁"_s, hidden);
    addContract(h4, u"H4"_s, today.addDays(2));

    const QStringList expected[] = {{u"H1"_s}, {u"H2"_s}, {u"H4"_s}, {u"H3"_s}};
    for (int kind = 0; kind < HrReminders::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(listed(kind, 5, today, Hidden::Listed), expected[kind]);
        EXPECT_TRUE(listed(kind, 5, today, Hidden::LeftOut).isEmpty());
    }
}

TEST_F(HrReminderTest, SettingsComeFromTheSystemSettings)
{
    db().exec(u"update attsyssetup set TrialWarn_enable=0, SqlzWarn_enable=1, HtWarn_enable=0, birthdayWarn_enable=1, "
              "TrialWarn_days=9, SqlzWarn_days=4, HtWarn_days=20, birthdayWarn_days=2"_s);
    const HrReminders::Settings s = HrReminders::readSettings(db());
    EXPECT_EQ(s.enabled, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(s.days, (std::array<int, 4>{9, 4, 20, 2}));
    EXPECT_TRUE(s.any());
    db().exec(u"update attsyssetup set SqlzWarn_enable=0, birthdayWarn_enable=0"_s);
    EXPECT_FALSE(HrReminders::readSettings(db()).any());
}

// F3转正: regular from today; the person leaves the trial tab.
TEST_F(HrReminderTest, ConfirmationMakesRegularToday)
{
    const qint64 p = addPerson(db(), u"T1"_s, u"甲"_s, {{u"emp_status"_s, u"试用"_s}, {u"trialend"_s, today}});
    store().confirmRegular(p, today);
    EXPECT_EQ(personValue(db(), p, u"emp_status"_s).toString(), u"转正"_s);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"fullmemberdate"_s)), today);
    EXPECT_TRUE(listed(HrReminders::Trial, 7, today).isEmpty());
}

TEST(HrReminderRules, ResignRefusals)
{
    using HrReminders::Store;
    EXPECT_EQ(Store::resignRefusal(u"张三"_s, u"否"_s, u"是"_s), u"张三物品未审核，不能继续"_s);
    EXPECT_EQ(Store::resignRefusal(u"张三"_s, u"是"_s, u"否"_s), u"张三借支未审核，不能继续"_s);
    EXPECT_EQ(Store::resignRefusal(u"张三"_s, u"否"_s, u"否"_s), u"张三物品未审核，不能继续"_s);
    EXPECT_EQ(Store::resignRefusal(u"张三"_s, u" 是 "_s, u"是"_s), QString());
}

// F6离职: the row takes reason, type and date and is resigned; At_Resign runs
// with the account code and the person row, and a null type that leaves the
// stored type alone.
TEST_F(HrReminderTest, ResignationStoresTheRowAndRunsAtResign)
{
    const qint64 p = addPerson(db(), u"S1"_s, u"庚"_s, {{u"sqlz"_s, u"是"_s}, {u"sqlzend"_s, today}});
    ProcedureSpy spy(u"At_Resign"_s);
    store().resign(p, today, u" 个人原因 "_s, u" 辞职 "_s);
    ASSERT_EQ(spy.calls.size(), 1);
    ASSERT_EQ(spy.calls[0].size(), 7);
    EXPECT_EQ(spy.calls[0][0].toString(), AccountCode);
    EXPECT_EQ(spy.calls[0][1].toString(), u"S1"_s);
    EXPECT_EQ(spy.calls[0][4].toString(), u"个人原因"_s);
    EXPECT_TRUE(spy.calls[0][5].isNull());
    EXPECT_EQ(spy.calls[0][6].toLongLong(), p);
    EXPECT_EQ(personValue(db(), p, u"cz"_s).toInt(), 1);
    EXPECT_EQ(personValue(db(), p, u"reason"_s).toString(), u"个人原因"_s);
    EXPECT_EQ(personValue(db(), p, u"resigntype"_s).toString(), u"辞职"_s);
    EXPECT_EQ(personValue(db(), p, u"sqlz"_s).toString(), u"否"_s);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"cz_date"_s)), today);
    EXPECT_TRUE(listed(HrReminders::Resign, 3, today).isEmpty());
}

// A failing At_Resign leaves the person as it was.
TEST_F(HrReminderTest, FailedResignationChangesNothing)
{
    const qint64 p = addPerson(db(), u"S1"_s, u"庚"_s, {{u"sqlz"_s, u"是"_s}, {u"sqlzend"_s, today}});
    ProcedureSpy spy(u"At_Resign"_s, [](ProcContext &) { throw DbError(u"失败"_s); });
    EXPECT_THROW(store().resign(p, today, u"个人原因"_s, u"辞职"_s), DbError);
    EXPECT_EQ(personValue(db(), p, u"cz"_s).toInt(), 0);
    EXPECT_TRUE(personValue(db(), p, u"reason"_s).toString().isEmpty());
    EXPECT_EQ(listed(HrReminders::Resign, 3, today), (QStringList{u"S1"_s}));
}

}  // namespace

}  // namespace testfile_personnel_hrreminders_dbtest
