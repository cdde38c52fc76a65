// Resigning, approving and reinstating persons through the logic: the
// refusals of a reinstatement, the person's other records on the way out and
// back, and the approval flags the resignation waits for.

#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "facilities/rawretn.h"
#include "personnel/hrreminders.h"
#include "personnel/personlist.h"
#include "personnel/reinstatement.h"
#include "personnel/resignapproval.h"
#include "tests/common/procedurespy.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>

#include <functional>

namespace testfile_personnel_reinstatement_dbtest {

namespace {

class ReinstatementTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        ShowHiddenPersons = false;
    }

    QString gatherrec() const { return u"gatherrec"_qs + AccountCode; }

    // A card record of the number, live or not.
    void addCardRecord(const QString &empNo, const QString &card, int cz = 0)
    {
        db().exec(u"insert into %1 (emp_no, emp_name, dept_no, deptment, card_no, cz) values (?, 'x', 'D0', '旧部', ?, ?)"_qs
                      .arg(gatherrec()),
                  {empNo, card, cz});
    }
    // "emp_no dept_no deptment card_no cz" of the card records, in entry order.
    QStringList cardRecords()
    {
        QStringList out;
        QSqlQuery q = db().query(u"select emp_no, dept_no, deptment, card_no, cz from %1 order by issue"_qs.arg(gatherrec()));
        while (nextRow(q))
            out << u"%1 %2 %3 %4 %5"_qs.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                            q.value(3).toString(), q.value(4).toString());
        return out;
    }

    qint64 resigned(const QString &empNo, const QString &name, QVariantMap values = {})
    {
        const qint64 p = addPerson(db(), empNo, name, values);
        PersonList::resign(db(), p, {QDate(2026, 11, 30), u"个人原因"_qs, u"辞职"_qs});
        return p;
    }

    static Reinstatement::Request request(qint64 issue, const QString &empNo, const QString &card = {})
    {
        Reinstatement::Request r;
        r.issue = issue;
        r.empNo = empNo;
        r.empName = u"张三"_qs;
        r.department = {u"D01"_qs, u"生产部"_qs};
        r.position = u"组长"_qs;
        r.jobKind = u"普工"_qs;
        r.cardNo = card;
        r.hireDate = QDate(2026, 12, 10);
        return r;
    }

    QStringList listed(const SqlPart &query)
    {
        QStringList out;
        QSqlQuery q = db().query(query.sql, query.params);
        while (nextRow(q))
            out << q.value(u"emp_no"_qs).toString().trimmed();
        return out;
    }
};

TEST_F(ReinstatementTest, DepartmentNodeTextGivesCodeAndName)
{
    struct Case {
        QString text, code, name;
        bool all;
    } const cases[] = {
        {u"D01 生产部"_qs, u"D01"_qs, u"生产部"_qs, false},
        {u"  00101 一车间 夜班 "_qs, u"00101"_qs, u"一车间 夜班"_qs, false},
        {u"D02"_qs, u"D02"_qs, QString(), false},
        {u" 所有部门"_qs, u"所有部门"_qs, QString(), true},
    };
    for (const Case &c : cases) {
        const Reinstatement::Department d = Reinstatement::splitDepartment(c.text);
        EXPECT_EQ(d.code, c.code) << c.text.toStdString();
        EXPECT_EQ(d.name, c.name) << c.text.toStdString();
        EXPECT_EQ(Reinstatement::isAllDepartments(c.text), c.all) << c.text.toStdString();
    }
}

// Who holds a number or a card decides; the resigned row itself and resigned
// holders never block, hidden live ones always do. A live holder left out of
// attendance (不计考勤 是) blocks the card too, a departure from the
// exception that let 复职 give such a holder's card: the punch lookup reads
// every live person, so "900" or "000000900" would find two persons and the
// returning worker's punches would be stored for nobody.
TEST_F(ReinstatementTest, NumberAndCardAreCheckedAgainstEveryLivePerson)
{
    const qint64 p = resigned(u"A001"_qs, u"张三"_qs, {{u"card_no"_qs, u"C100"_qs}});
    addPerson(db(), u"B001"_qs, u"活人"_qs, {{u"card_no"_qs, u"C200"_qs}});
    addPerson(db(), u"B002"_qs, u"隐藏"_qs, {{u"card_no"_qs, u"C300"_qs}, {u"invisible"_qs, 1}});
    addPerson(db(), u"B003"_qs, u"不考勤"_qs, {{u"card_no"_qs, u"C400"_qs}, {u"uncalatt"_qs, u"是"_qs}});
    resigned(u"B004"_qs, u"已离职"_qs, {{u"card_no"_qs, u"C500"_qs}});
    using R = Reinstatement::Refusal;
    struct Case {
        QString number, card;
        R expected;
    } const cases[] = {
        {u"A001"_qs, u"C100"_qs, R::None},       // back under the old number and card
        {u" A001 "_qs, QString(), R::None},
        {u"B001"_qs, QString(), R::NumberTaken},
        {u"B002"_qs, QString(), R::NumberTaken},  // hidden, still live
        {u"B004"_qs, QString(), R::None},         // only a resigned person has it
        {QString(), QString(), R::EmptyNumber},
        {u"  "_qs, u"C100"_qs, R::EmptyNumber},
        {u"A001"_qs, u"C200"_qs, R::CardTaken},
        {u"A001"_qs, u" C300"_qs, R::CardTaken},  // hidden, still clocks in
        {u"A001"_qs, u"C400"_qs, R::CardTaken},   // holder left out of attendance still holds it
        {u"A001"_qs, u"C500"_qs, R::None},
        {u"B001"_qs, u"C200"_qs, R::NumberTaken},  // the number is checked first
        {u"A\n001"_qs, QString(), R::NumberBreaksLine},  // a field of the bank file's line
        {u"A\t001"_qs, u"C200"_qs, R::NumberBreaksLine},
    };
    for (const bool bBookHidingHidden : {false, true}) {
        // the B books' hidden rule does not hide anyone from this check
        dmsys.BBookMode = bBookHidingHidden ? 1 : 0;
        for (const Case &c : cases)
            EXPECT_EQ(Reinstatement::check(db(), request(p, c.number, c.card)), c.expected)
                << c.number.toStdString() << "/" << c.card.toStdString() << " B:" << bBookHidingHidden;
    }
    dmsys.BBookMode = 0;
    Reinstatement::Request named = request(p, u"A001"_qs);
    named.empName = u"张\r\n三"_qs;
    EXPECT_EQ(Reinstatement::check(db(), named), R::NameBreaksLine);
    EXPECT_EQ(Reinstatement::refusalText(R::NameBreaksLine), u"姓名不能含有换行符、制表符等控制字符!"_qs);
    EXPECT_THROW(Reinstatement::reinstate(db(), named), DbError);
    EXPECT_EQ(personValue(db(), p, u"cz"_qs).toInt(), 1);
    EXPECT_EQ(Reinstatement::refusalText(R::NumberTaken), u"工号已经存在!"_qs);
    EXPECT_EQ(Reinstatement::refusalText(R::CardTaken), u"卡号已经存在!"_qs);
    EXPECT_EQ(Reinstatement::refusalText(R::None), QString());
}

// Apply, approve, resign, reinstate under a new number: the person row and
// the card records follow each step.
TEST_F(ReinstatementTest, ApproveResignReinstateRoundTrip)
{
    const qint64 p = addPerson(db(), u"A001"_qs, u"张三"_qs,
                               {{u"sqlz"_qs, u"是"_qs}, {u"card_no"_qs, u"C100"_qs}, {u"dept_no"_qs, u"D0"_qs},
                                {u"deptment"_qs, u"旧部"_qs}, {u"zw_name"_qs, u"员工"_qs}});
    addPerson(db(), u"A002"_qs, u"李四"_qs);
    addCardRecord(u"A001"_qs, u"C100"_qs);
    addCardRecord(u"A001"_qs, u"C100"_qs);
    addCardRecord(u"A002"_qs, u"C9"_qs);

    // waiting for approval
    EXPECT_EQ(listed(ResignApproval::listQuery()), QStringList{u"A001"_qs});
    auto refusal = [&] {
        return PersonList::resignRefusal(true, u"张三"_qs, personValue(db(), p, u"raw_Approved"_qs).toString(),
                                         personValue(db(), p, u"prepay_Approved"_qs).toString());
    };
    EXPECT_EQ(refusal(), u"张三物品未审核，不能继续"_qs);
    ResignApproval::approve(db(), {p}, true, false);
    EXPECT_EQ(refusal(), u"张三借支未审核，不能继续"_qs);
    ResignApproval::approve(db(), {p}, true, true);
    EXPECT_EQ(refusal(), QString());

    PersonList::resign(db(), p, {QDate(2026, 11, 30), u"个人原因"_qs, u"辞职"_qs});
    EXPECT_TRUE(listed(ResignApproval::listQuery()).isEmpty());
    EXPECT_EQ(listed(ResignedPersons::listQuery()), QStringList{u"A001"_qs});
    EXPECT_EQ(cardRecords(), (QStringList{u"A001 D0 旧部 C100 1"_qs, u"A001 D0 旧部 C100 1"_qs, u"A002 D0 旧部 C9 0"_qs}));

    ProcedureSpy spy(u"At_ReverseResign"_qs);
    Reinstatement::reinstate(db(), request(p, u" A009 "_qs, u"C101"_qs));

    ASSERT_EQ(spy.calls.size(), 1);
    EXPECT_EQ(spy.calls.first(), (QVariantList{AccountCode, u"A009"_qs, u"张三"_qs, u"D01"_qs, u"生产部"_qs, u"C101"_qs,
                                               u"A001"_qs}));
    EXPECT_TRUE(listed(ResignedPersons::listQuery()).isEmpty());
    const QList<std::pair<QString, QVariant>> expected = {
        {u"emp_no"_qs, u"A009"_qs},   {u"emp_name"_qs, u"张三"_qs},  {u"dept_no"_qs, u"D01"_qs},
        {u"deptment"_qs, u"生产部"_qs}, {u"zw_name"_qs, u"组长"_qs},   {u"gz_name"_qs, u"普工"_qs},
        {u"card_no"_qs, u"C101"_qs},  {u"sqlz"_qs, u"否"_qs},       {u"reason"_qs, u""_qs},
        {u"raw_Approved"_qs, u"否"_qs}, {u"prepay_Approved"_qs, u"否"_qs},
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ(personValue(db(), p, column).toString(), value.toString()) << column.toStdString();
    EXPECT_EQ(personValue(db(), p, u"cz"_qs).toInt(), 0);
    EXPECT_TRUE(personValue(db(), p, u"cz_date"_qs).isNull());
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"rz_date"_qs)), QDate(2026, 12, 10));
    // the person's card records came along, the other person's stayed
    EXPECT_EQ(cardRecords(),
              (QStringList{u"A009 D01 生产部 C101 0"_qs, u"A009 D01 生产部 C101 0"_qs, u"A002 D0 旧部 C9 0"_qs}));
}

// While another person row holds the old number, its records cannot be told
// from the reinstated person's and stay where they are.
TEST_F(ReinstatementTest, RecordsOfANumberGivenToSomeoneElseStay)
{
    const qint64 p = resigned(u"A001"_qs, u"张三"_qs);
    addCardRecord(u"A001"_qs, u"C1"_qs, 1);
    addPerson(db(), u"A001"_qs, u"新人"_qs);  // the number was given again
    addCardRecord(u"A001"_qs, u"C2"_qs, 0);

    Reinstatement::reinstate(db(), request(p, u"A009"_qs));

    EXPECT_EQ(personValue(db(), p, u"emp_no"_qs).toString(), u"A009"_qs);
    EXPECT_EQ(cardRecords(), (QStringList{u"A001 D0 旧部 C1 1"_qs, u"A001 D0 旧部 C2 0"_qs}));
}

// A refusal found at writing time, a row no longer resigned, and a failing
// procedure each leave the person and the records as they were.
TEST_F(ReinstatementTest, FailuresWriteNothing)
{
    const qint64 p = resigned(u"A001"_qs, u"张三"_qs, {{u"card_no"_qs, u"C1"_qs}});
    addCardRecord(u"A001"_qs, u"C1"_qs, 1);
    const qint64 live = addPerson(db(), u"B001"_qs, u"李四"_qs);
    const QStringList records = cardRecords();
    auto unchanged = [&] {
        EXPECT_EQ(personValue(db(), p, u"emp_no"_qs).toString(), u"A001"_qs);
        EXPECT_EQ(personValue(db(), p, u"cz"_qs).toInt(), 1);
        EXPECT_EQ(personValue(db(), p, u"reason"_qs).toString(), u"个人原因"_qs);
        EXPECT_EQ(cardRecords(), records);
    };

    try {
        Reinstatement::reinstate(db(), request(p, u"B001"_qs));
        ADD_FAILURE() << "a taken number was written";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), u"工号已经存在!"_qs);
    }
    unchanged();

    EXPECT_THROW(Reinstatement::reinstate(db(), request(live, u"B009"_qs)), DbError);
    EXPECT_EQ(personValue(db(), live, u"emp_no"_qs).toString(), u"B001"_qs);

    {
        ProcedureSpy failing(u"At_ReverseResign"_qs, [](ProcContext &) { throw DbError(u"磁盘已满"_qs); });
        EXPECT_THROW(Reinstatement::reinstate(db(), request(p, u"A009"_qs)), DbError);
    }
    unchanged();
}

TEST_F(ReinstatementTest, ReverseResignNeedsTheLivePersonAndBothNumbers)
{
    const QString call = u"execute At_ReverseResign :filename,:newemp_no,:newemp_name,:newdept_no,:newdeptment,"
                         ":newcard_no,:oldemp_no"_qs;
    resigned(u"A001"_qs, u"张三"_qs);
    addCardRecord(u"A001"_qs, u"C1"_qs, 1);
    const QStringList records = cardRecords();
    // the row was not made live under the new number first
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, u"A009"_qs, u"张三"_qs, u"D1"_qs, u"部"_qs, u""_qs, u"A001"_qs}),
                 DbError);
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, u""_qs, u"张三"_qs, u"D1"_qs, u"部"_qs, u""_qs, u"A001"_qs}),
                 DbError);
    EXPECT_THROW(executeProcedure(db(), call, {u"2026;drop"_qs, u"A001"_qs, u"张三"_qs, u"D1"_qs, u"部"_qs, u""_qs, u"A001"_qs}),
                 DbError);
    EXPECT_EQ(cardRecords(), records);
}

// A resigns; B takes A's number and resigns; A comes back under the number
// and resigns again, through the person list and through the HR reminders:
// only A's row takes the second resignation, B's record stays as it was.
// B leaves in November: a number a leaver held inside the month of the
// 复职 is refused (numbermonth_dbtest), so the number comes back to A in
// the month after.
TEST_F(ReinstatementTest, ResigningAgainAfterTheNumberWasReusedLeavesTheOtherRecord)
{
    using ResignPath = std::function<void(qint64 issue, const QDate &date)>;
    const std::pair<const char *, ResignPath> paths[] = {
        {"person list",
         [this](qint64 issue, const QDate &date) { PersonList::resign(db(), issue, {date, u"再次离职"_qs, u"自离"_qs}); }},
        {"HR reminders",
         [this](qint64 issue, const QDate &date) {
             HrReminders::Store(db(), AccountCode).resign(issue, date, u"再次离职"_qs, u"自离"_qs);
         }},
    };
    for (const auto &[name, resignAgain] : paths) {
        SCOPED_TRACE(name);
        const qint64 a = resigned(u"A001"_qs, u"张三"_qs);
        const qint64 b = addPerson(db(), u"A001"_qs, u"李四"_qs);
        PersonList::resign(db(), b, {QDate(2026, 11, 25), u"B的原因"_qs, u"辞退"_qs});
        Reinstatement::reinstate(db(), request(a, u"A001"_qs));
        ASSERT_EQ(personValue(db(), a, u"cz"_qs).toInt(), 0);

        resignAgain(a, QDate(2026, 12, 20));

        EXPECT_EQ(personValue(db(), a, u"cz"_qs).toInt(), 1);
        EXPECT_EQ(Dialect::dateFromDb(personValue(db(), a, u"cz_date"_qs)), QDate(2026, 12, 20));
        EXPECT_EQ(personValue(db(), a, u"reason"_qs).toString(), u"再次离职"_qs);
        EXPECT_EQ(personValue(db(), a, u"resigntype"_qs).toString(), u"自离"_qs);
        EXPECT_EQ(personValue(db(), b, u"cz"_qs).toInt(), 1);
        EXPECT_EQ(Dialect::dateFromDb(personValue(db(), b, u"cz_date"_qs)), QDate(2026, 11, 25));
        EXPECT_EQ(personValue(db(), b, u"reason"_qs).toString(), u"B的原因"_qs);
        EXPECT_EQ(personValue(db(), b, u"resigntype"_qs).toString(), u"辞退"_qs);
        db().exec(u"delete from %1"_qs.arg(PersonRecord::tableName()));
    }
}

// The number alone still resigns its live holder; with only resigned rows of
// the number it cannot tell them apart and refuses rather than guess, and a
// row that does not hold the number is refused.
TEST_F(ReinstatementTest, ResignByNumberAloneTakesOnlyAnUnambiguousRow)
{
    const QString call = u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"_qs;
    const QVariant day = Dialect::dateToDb(db().kind(), QDate(2026, 12, 20));
    const qint64 a = resigned(u"A001"_qs, u"张三"_qs);
    const qint64 b = resigned(u"A001"_qs, u"李四"_qs);
    const qint64 c = addPerson(db(), u"A001"_qs, u"王五"_qs);
    const qint64 other = addPerson(db(), u"B001"_qs, u"赵六"_qs);

    executeProcedure(db(), call.left(call.indexOf(u",:resigntype"_qs)), {TableSuffix, u"A001"_qs, u"王五"_qs, day, u"x"_qs});
    EXPECT_EQ(personValue(db(), c, u"cz"_qs).toInt(), 1);
    EXPECT_EQ(personValue(db(), a, u"reason"_qs).toString(), u"个人原因"_qs);
    EXPECT_EQ(personValue(db(), b, u"reason"_qs).toString(), u"个人原因"_qs);

    EXPECT_THROW(executeProcedure(db(), call, {TableSuffix, u"A001"_qs, u"x"_qs, day, u"y"_qs, u"z"_qs, QVariant()}),
                 DbError);
    EXPECT_THROW(executeProcedure(db(), call, {TableSuffix, u"A001"_qs, u"x"_qs, day, u"y"_qs, u"z"_qs, other}), DbError);
    EXPECT_EQ(personValue(db(), other, u"cz"_qs).toInt(), 0);
    for (qint64 p : {a, b, c})
        EXPECT_NE(personValue(db(), p, u"reason"_qs).toString(), u"y"_qs);
}

using ResignApprovalTest = ReinstatementTest;

TEST_F(ResignApprovalTest, ListHoldsLiveApplicantsByTheHiddenRule)
{
    addPerson(db(), u"A3"_qs, u"甲"_qs, {{u"sqlz"_qs, u"是"_qs}});
    addPerson(db(), u"A1"_qs, u"乙"_qs, {{u"sqlz"_qs, u"是"_qs}, {u"invisible"_qs, 1}});
    addPerson(db(), u"A2"_qs, u"丙"_qs, {{u"sqlz"_qs, u"否"_qs}});
    resigned(u"A4"_qs, u"丁"_qs, {{u"sqlz"_qs, u"是"_qs}});
    EXPECT_EQ(listed(ResignApproval::listQuery()), (QStringList{u"A1"_qs, u"A3"_qs}));
    dmsys.BBookMode = 1;
    EXPECT_EQ(listed(ResignApproval::listQuery()), QStringList{u"A3"_qs});
    dmsys.BBookMode = 0;
}

TEST_F(ResignApprovalTest, GoodsAndAdvancesStillHeld)
{
    // nothing drawn, nothing borrowed: nothing to show
    const auto held = [this](const QString &empNo) {
        return ResignApproval::goodsNotReturned(db(), RawRetn::outstandingOfPerson(db(), empNo));
    };
    EXPECT_TRUE(held(u"A1"_qs).isEmpty());
    EXPECT_TRUE(ResignApproval::goodsNotReturned(db(), SqlPart()).isEmpty());
    EXPECT_EQ(ResignApproval::amountOwed(db(), u"A1"_qs), QString());

    const QString goods = u"insert into rawretn (emp_no, st_no, stcode, barcode, fin, fout, unit) values (?, ?, ?, 'X1', ?, ?, '件')"_qs;
    db().exec(goods, {u"A1"_qs, u"S1"_qs, u"工衣"_qs, 0, 1});
    db().exec(goods, {u"A1"_qs, u"S1"_qs, u"工衣"_qs, 0, 1});
    db().exec(goods, {u"A1"_qs, u"S1"_qs, u"工衣"_qs, 1, 0});  // issued twice, returned once
    db().exec(goods, {u"A1"_qs, u"S2"_qs, u"钥匙"_qs, 0, 1});
    db().exec(goods, {u"A1"_qs, u"S2"_qs, u"钥匙"_qs, 1, 0});  // fully returned: still shown
    db().exec(goods, {u"B1"_qs, u"S1"_qs, u"工衣"_qs, 0, 5});
    const QList<ResignApproval::Goods> a1 = held(u"A1"_qs);
    ASSERT_EQ(a1.size(), 2);
    EXPECT_EQ((QStringList{a1[0].stNo, a1[0].stCode, a1[0].barcode, a1[0].qty, a1[0].unit}),
              (QStringList{u"S1"_qs, u"工衣"_qs, u"X1"_qs, u"1"_qs, u"件"_qs}));
    EXPECT_EQ((QStringList{a1[1].stNo, a1[1].qty}), (QStringList{u"S2"_qs, u"0"_qs}));

    const QString prepay = u"insert into personprepay (emp_no, \"in\", \"out\", cz) values (?, ?, ?, ?)"_qs;
    db().exec(prepay, {u"A1"_qs, 500, 0, 0});
    db().exec(prepay, {u"A1"_qs, 0, 200, 0});
    db().exec(prepay, {u"A1"_qs, 999, 0, 1});  // a deleted advance owes nothing
    db().exec(prepay, {u"B1"_qs, 300, 300, 0});
    EXPECT_EQ(ResignApproval::amountOwed(db(), u"A1"_qs), u"300"_qs);
    EXPECT_EQ(ResignApproval::amountOwed(db(), u"B1"_qs), u"0"_qs);
    EXPECT_EQ(ResignApproval::amountOwed(db(), u"C1"_qs), QString());
}

// Both flags on every row, one transaction: a failure on any row leaves all
// of them as they were.
TEST_F(ResignApprovalTest, ApprovalWritesBothFlagsOnAllRowsOrNone)
{
    const qint64 a = addPerson(db(), u"A1"_qs, u"甲"_qs, {{u"sqlz"_qs, u"是"_qs}});
    const qint64 b = addPerson(db(), u"A2"_qs, u"乙"_qs, {{u"sqlz"_qs, u"是"_qs}, {u"raw_Approved"_qs, u"是"_qs}});
    auto flags = [&](qint64 p) {
        return personValue(db(), p, u"raw_Approved"_qs).toString() + u'/' + personValue(db(), p, u"prepay_Approved"_qs).toString();
    };
    struct Case {
        bool goods, advances;
        QString expected;
    } const cases[] = {{true, true, u"是/是"_qs}, {false, true, u"否/是"_qs}, {true, false, u"是/否"_qs}, {false, false, u"否/否"_qs}};
    for (const Case &c : cases) {
        ResignApproval::approve(db(), {a, b}, c.goods, c.advances);
        EXPECT_EQ(flags(a), c.expected);
        EXPECT_EQ(flags(b), c.expected);
    }

    ResignApproval::approve(db(), {a, b}, true, true);
    // the second row's write fails: the first keeps its old flags too
    const QString trigger = db().kind() == DbKind::SQLite
        ? u"create trigger refuse_b before update on %1 when old.emp_no='A2' begin select raise(abort, 'refused'); end"_qs
        : u"create function refuse_b() returns trigger as $$ begin if old.emp_no='A2' then raise exception 'refused'; "
          "end if; return new; end $$ language plpgsql"_qs;
    db().exec(trigger.arg(PersonRecord::tableName()));
    if (db().kind() != DbKind::SQLite)
        db().exec(u"create trigger refuse_b before update on %1 for each row execute function refuse_b()"_qs.arg(
            PersonRecord::tableName()));
    EXPECT_THROW(ResignApproval::approve(db(), {a, b}, false, false), DbError);
    EXPECT_EQ(flags(a), u"是/是"_qs);
    EXPECT_EQ(flags(b), u"是/是"_qs);
    db().exec(u"drop trigger refuse_b%1"_qs.arg(db().kind() == DbKind::SQLite ? QString() : u" on "_qs + PersonRecord::tableName()));
    if (db().kind() != DbKind::SQLite)
        db().exec(u"drop function refuse_b()"_qs);
}

}  // namespace

}  // namespace testfile_personnel_reinstatement_dbtest
