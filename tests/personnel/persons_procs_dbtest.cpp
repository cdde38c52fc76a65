// The person file's procedures as the list and the editor call them.

#include "database/dberror.h"
#include "database/procedures.h"
#include "kernel/workage.h"
#include "personnel/contracts.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

namespace testfile_personnel_persons_procs_dbtest {

namespace {

// Every test here runs a procedure through its statement text, as an application caller would, and
// then reads the person rows back. The fixture adds one thing to PersonnelDbTest: the day that
// hire dates and trial ends are offset from.
class PersonProcsTest : public PersonnelDbTest {
protected:
    // The day comes from dmsys.serverNow(), not from the test machine's own clock call, so offsets
    // such as "eighteen months ago" are counted from the server's day.
    QDate today() { return dmsys.serverNow().date(); }
};

TEST_F(PersonProcsTest, WorkAgeCountsWholeMonthsAndTrialEndsMakeRegular)
{
    const QDate now = today();
    // Eighteen whole months are 18/12 = 1.5 years, the value expected below.
    const qint64 fresh = addPerson(db(), u"001"_qs, u"甲"_qs, {{u"rz_date"_qs, now.addMonths(-18)}});
    // hired tomorrow's day a year ago: the twelfth month is not complete yet
    const qint64 almost = addPerson(db(), u"002"_qs, u"乙"_qs, {{u"rz_date"_qs, now.addYears(-1).addDays(1)}});
    // The trial ends today. This is the boundary: the end date itself already makes the person
    // regular, while the next person, one day later, stays on trial.
    const qint64 due = addPerson(db(), u"003"_qs, u"丙"_qs,
                                 {{u"emp_status"_qs, u"试用"_qs}, {u"fullmemberdate"_qs, now}});
    const qint64 later = addPerson(db(), u"004"_qs, u"丁"_qs,
                                   {{u"emp_status"_qs, u"试用"_qs}, {u"fullmemberdate"_qs, now.addDays(1)}});
    // Same trial end as 丙 but already resigned (cz=1), so a status left at 试用 can only come from
    // the resignation.
    const qint64 gone = addPerson(db(), u"005"_qs, u"戊"_qs,
                                  {{u"emp_status"_qs, u"试用"_qs}, {u"fullmemberdate"_qs, now}, {u"cz"_qs, 1}});

    // One call does both jobs, the work ages and the trial ends. Its single parameter picks the
    // person table by suffix.
    executeProcedure(db(), u"execute At_UpdateWorkAge_And_ZZ :filename"_qs, {TableSuffix});

    EXPECT_DOUBLE_EQ(personValue(db(), fresh, u"workage"_qs).toDouble(), 1.5);
    // Eleven complete months are 11/12 = 0.9167, kept as 0.9. Counting the unfinished twelfth
    // month would give 1.0.
    EXPECT_DOUBLE_EQ(personValue(db(), almost, u"workage"_qs).toDouble(), 0.9);
    // 丙 has no hire date, so the work age stays NULL and does not become 0.
    EXPECT_TRUE(personValue(db(), due, u"workage"_qs).isNull());
    EXPECT_EQ(personValue(db(), due, u"emp_status"_qs).toString(), u"转正"_qs);
    EXPECT_EQ(personValue(db(), later, u"emp_status"_qs).toString(), u"试用"_qs);
    EXPECT_EQ(personValue(db(), gone, u"emp_status"_qs).toString(), u"试用"_qs);
}

// The stored work age is compared exactly: a value between two tenths (SQLite
// keeps whatever REAL it was given) is rewritten, one on the tenths is kept.
TEST_F(PersonProcsTest, WorkAgeIsComparedExactly)
{
    const QDate now = today();
    // Eighteen months make 1.5. The stored 1.54 also rounds to 1.5, so a comparison after rounding
    // would take it as equal and leave the wrong value in place.
    const qint64 between = addPerson(db(), u"001"_qs, u"甲"_qs, {{u"rz_date"_qs, now.addMonths(-18)}, {u"workage"_qs, u"1.54"_qs}});
    // One month is 1/12 = 0.083, kept as 0.1. The stored 0.05 lies halfway between two tenths and
    // must not pass for either.
    const qint64 half = addPerson(db(), u"002"_qs, u"乙"_qs, {{u"rz_date"_qs, now.addMonths(-1)}, {u"workage"_qs, u"0.05"_qs}});
    // Seventeen months are 1.4167, kept as 1.4, which the row already holds.
    const qint64 kept = addPerson(db(), u"003"_qs, u"丙"_qs, {{u"rz_date"_qs, now.addMonths(-17)}, {u"workage"_qs, u"1.4"_qs}});
    // No hire date but an old work age: the procedure has to clear it to NULL, not skip the row.
    const qint64 unhired = addPerson(db(), u"004"_qs, u"丁"_qs, {{u"workage"_qs, u"3.0"_qs}});

    executeProcedure(db(), u"execute At_UpdateWorkAge_And_ZZ :filename"_qs, {TableSuffix});

    // SameWorkAge takes the expected age as a whole number of tenths, so 15 means 1.5. That keeps
    // binary fractions out of the expected side.
    EXPECT_TRUE(SameWorkAge(personValue(db(), between, u"workage"_qs), 15));
    EXPECT_TRUE(SameWorkAge(personValue(db(), half, u"workage"_qs), 1));
    EXPECT_TRUE(SameWorkAge(personValue(db(), kept, u"workage"_qs), 14));
    EXPECT_TRUE(personValue(db(), unhired, u"workage"_qs).isNull());
}

// Every work age of sixty years reads back from the database as the tenths
// that were written, on SQLite's binary REAL as on PostgreSQL's NUMERIC.
TEST_F(PersonProcsTest, EveryWorkAgeReadsBackAsWritten)
{
    // No hire date is needed, because the loop writes the work age straight into the row and no
    // procedure runs.
    const qint64 p = addPerson(db(), u"001"_qs, u"甲"_qs);
    // Both ends are included: 0 to 600 tenths is 0.0 to 60.0 years, 601 values.
    for (int tenths = 0; tenths <= 600; ++tenths) {
        db().exec(u"update %1 set workage=? where issue=?"_qs.arg(PersonRecord::tableName()), {WorkAgeText(tenths), p});
        const QVariant back = personValue(db(), p, u"workage"_qs);
        ASSERT_TRUE(SameWorkAge(back, tenths)) << tenths << " " << back.toString().toStdString();
        // The neighbouring tenth must differ. Without this a comparison with too wide a tolerance
        // would pass the line above for every value.
        ASSERT_FALSE(SameWorkAge(back, tenths + 1)) << tenths;
    }
}

TEST_F(PersonProcsTest, ResignTakesTheSuffixInBothBooks)
{
    // The first pass runs with the suffix for bBook false, the second with the one for true. Each
    // pass has its own number, so the second cannot match the person already resigned in the
    // first.
    for (const bool bBook : {false, true}) {
        const QString no = bBook ? u"B1"_qs : u"A1"_qs;
        // sqlz starts as 是 so that the reset to 否 checked at the end is visible as a change.
        const qint64 p = addPerson(db(), no, u"张三"_qs, {{u"sqlz"_qs, u"是"_qs}});
        // The person is inserted before the suffix is applied, and the resignation must still
        // reach that row afterwards.
        ApplyBookSuffix(TableSuffix, bBook);
        // The values are listed in the order of the names in the statement. The date goes through
        // Dialect because its stored form depends on the kind of database; dateFromDb below turns
        // it back.
        executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype"_qs,
                         {TableSuffix, no, u"张三"_qs, Dialect::dateToDb(db().kind(), QDate(2026, 12, 1)),
                          u"家事"_qs, u"自离"_qs});
        EXPECT_EQ(personValue(db(), p, u"cz"_qs).toInt(), 1);
        EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"cz_date"_qs)), QDate(2026, 12, 1));
        EXPECT_EQ(personValue(db(), p, u"reason"_qs).toString(), u"家事"_qs);
        EXPECT_EQ(personValue(db(), p, u"resigntype"_qs).toString(), u"自离"_qs);
        EXPECT_EQ(personValue(db(), p, u"sqlz"_qs).toString(), u"否"_qs);
    }
}

TEST_F(PersonProcsTest, ResignOfAnUnknownNumberChangesNothing)
{
    const qint64 p = addPerson(db(), u"001"_qs, u"甲"_qs);
    // An unmatched number is an error for the caller, not a silent update of zero rows. The
    // existing person is read afterwards to show that nobody else was resigned instead.
    EXPECT_THROW(executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype"_qs,
                                  {TableSuffix, u"999"_qs, u"x"_qs, QVariant(), u""_qs, u""_qs}),
                 DbError);
    EXPECT_EQ(personValue(db(), p, u"cz"_qs).toInt(), 0);
}

TEST_F(PersonProcsTest, BadAccountCodesAreRefused)
{
    // An empty code, one that starts like a real code but goes on with other text, and a plain
    // word. The second shows that checking only the leading digits would not be enough.
    for (const QString &code : {u""_qs, u"2026;drop"_qs, u"person"_qs}) {
        EXPECT_THROW(executeProcedure(db(), u"execute At_DeleteOthers :filename,:emp_no"_qs, {code, u"1"_qs}), DbError)
            << code.toStdString();
        // The same codes go to a second procedure, so the check has to hold for both.
        EXPECT_THROW(executeProcedure(db(), u"execute At_UpdateWorkAge_And_ZZ :filename"_qs, {code}), DbError);
    }
}

TEST_F(PersonProcsTest, DeleteOthersAndUpdateOthersLeaveThePersonFileAlone)
{
    const qint64 other = addPerson(db(), u"001"_qs, u"甲"_qs);
    // Removes what other tables keep for 001. The person row must survive, which the reads after
    // the next call confirm.
    executeProcedure(db(), u"execute At_DeleteOthers :filename,:emp_no"_qs, {TableSuffix, u"001"_qs});
    // Renumbers 001 to 002 with a new name, yet the person row keeps 001 and 甲: the caller writes
    // that row itself, the procedure only what hangs on it.
    executeProcedure(db(),
                     u"execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,:newdeptment,"
                     ":newcard_no,:oldemp_no,:uncalatt,:cz"_qs,
                     {AccountCode, u"002"_qs, u"乙"_qs, u"001"_qs, u"部"_qs, u"C1"_qs, u"001"_qs, u"否"_qs, false});
    EXPECT_EQ(personValue(db(), other, u"emp_no"_qs).toString(), u"001"_qs);
    EXPECT_EQ(personValue(db(), other, u"emp_name"_qs).toString(), u"甲"_qs);
    // An empty new number is refused, whatever the other values are.
    EXPECT_THROW(executeProcedure(db(),
                                  u"execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,"
                                  ":newdeptment,:newcard_no,:oldemp_no,:uncalatt,:cz"_qs,
                                  {AccountCode, u""_qs, u"乙"_qs, u""_qs, u""_qs, u""_qs, u"001"_qs, u"否"_qs, false}),
                 DbError);
}

// Contract copies follow the person row, not the number: editing or
// resigning the live person never touches a resigned namesake's contracts,
// and editing the resigned one never touches the live one's.
TEST_F(PersonProcsTest, UpdateOthersAndResignReachOnlyThePersonRowsContracts)
{
    const qint64 old = addPerson(db(), u"A1"_qs, u"老王"_qs);
    Contracts::Store contracts(db(), AccountCode);
    // The contract is made while 老王 is still live, so its copy of cz is false.
    contracts.add(contracts.newContract(old, 0, today()));
    // Only the person row is marked resigned here. The contract copy keeps cz=false, which is why
    // the first check of this copy below expects false.
    db().exec(u"update %1 set cz=1 where issue=?"_qs.arg(PersonRecord::tableName()), {old});
    // The number A1 is given out again. From here on only issue tells the two rows apart.
    const qint64 fresh = addPerson(db(), u"A1"_qs, u"小王"_qs);
    contracts.add(contracts.newContract(fresh, 0, today()));
    // Reads number, name and cz from the person's first contract. Each of the two has exactly one,
    // so first() has something to return.
    auto copy = [&](qint64 issue) {
        const Contracts::Contract c = contracts.contracts(issue).first();
        return std::make_tuple(c.empNo, c.empName, c.cz);
    };
    // The number goes in as both new and old, so it does not change. No :issue is passed, which
    // leaves the procedure only the values given, cz among them, to tell the two holders of A1
    // apart.
    auto updateOthers = [&](const QString &no, const QString &name, bool cz) {
        executeProcedure(db(),
                         u"execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,:newdeptment,"
                         ":newcard_no,:oldemp_no,:uncalatt,:cz"_qs,
                         {AccountCode, no, name, u"001"_qs, u"部"_qs, u""_qs, no, u"否"_qs, cz});
    };

    // the live person renamed (the editor posts the row first)
    db().exec(u"update %1 set emp_name=? where issue=?"_qs.arg(PersonRecord::tableName()), {u"小李"_qs, fresh});
    updateOthers(u"A1"_qs, u"小李"_qs, false);
    EXPECT_EQ(copy(fresh), std::make_tuple(u"A1"_qs, u"小李"_qs, false));
    EXPECT_EQ(copy(old), std::make_tuple(u"A1"_qs, u"老王"_qs, false));

    // the resigned person renamed
    db().exec(u"update %1 set emp_name=? where issue=?"_qs.arg(PersonRecord::tableName()), {u"老李"_qs, old});
    updateOthers(u"A1"_qs, u"老李"_qs, true);
    // The resigned row's copy takes the name and also cz, which had been false until this call.
    EXPECT_EQ(copy(old), std::make_tuple(u"A1"_qs, u"老李"_qs, true));
    EXPECT_EQ(copy(fresh), std::make_tuple(u"A1"_qs, u"小李"_qs, false));

    // the live person resigns; the resigned namesake's copy is left alone
    db().exec(u"update %1 set cz=0 where issue=?"_qs.arg(contracts.tableName()), {old});
    // The older contract's cz was just put back to 0. If the resignation reached it by number, it
    // would turn true and the last check would show it.
    executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype"_qs,
                     {TableSuffix, u"A1"_qs, u"小李"_qs, Dialect::dateToDb(db().kind(), today()), u""_qs, u""_qs});
    EXPECT_EQ(copy(fresh), std::make_tuple(u"A1"_qs, u"小李"_qs, true));
    EXPECT_EQ(copy(old), std::make_tuple(u"A1"_qs, u"老李"_qs, false));
}

// Rows kept by number belong to the live holder of a reused number: editing
// the resigned namesake (its row passed) leaves them, editing the live one
// carries the change; a row that does not hold the new number is refused.
TEST_F(PersonProcsTest, UpdateOthersOfAResignedNamesakeLeavesTheLiveHoldersRecords)
{
    // The same procedure with a tenth parameter, :issue, which names the person row being edited.
    const QString call = u"execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,:newdeptment,"
                         ":newcard_no,:oldemp_no,:uncalatt,:cz,:issue"_qs;
    const QString gatherrec = u"gatherrec"_qs + AccountCode;
    const qint64 old = addPerson(db(), u"A1"_qs, u"老王"_qs, {{u"cz"_qs, 1}});
    const qint64 fresh = addPerson(db(), u"A1"_qs, u"小王"_qs);
    // The record holds the number A1 but no issue, so by itself it cannot say which of the two
    // persons it belongs to.
    db().exec(u"insert into %1 (emp_no, emp_name, card_no, cz) values ('A1', '小王', 'C1', 0)"_qs.arg(gatherrec));
    const auto record = [&] {
        return db().scalar(u"select emp_name || '/' || card_no from %1"_qs.arg(gatherrec)).toString();
    };

    // The resigned row is passed with a new name and card C9. Neither may appear in the record,
    // since A1 now belongs to 小王.
    executeProcedure(db(), call, {AccountCode, u"A1"_qs, u"老李"_qs, u""_qs, u""_qs, u"C9"_qs, u"A1"_qs, u"否"_qs, true, old});
    EXPECT_EQ(record(), u"小王/C1"_qs);
    // The same call for the live row carries both changes: 小王/C1 becomes 小李/C2.
    executeProcedure(db(), call, {AccountCode, u"A1"_qs, u"小李"_qs, u""_qs, u""_qs, u"C2"_qs, u"A1"_qs, u"否"_qs, false, fresh});
    EXPECT_EQ(record(), u"小李/C2"_qs);
    const qint64 other = addPerson(db(), u"B1"_qs, u"别人"_qs);
    // This row holds B1 while the call says A1. The mismatch must be refused before anything is
    // written, so the record still reads 小李/C2 afterwards.
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, u"A1"_qs, u"x"_qs, u""_qs, u""_qs, u""_qs, u"A1"_qs, u"否"_qs,
                                                false, other}),
                 DbError);
    EXPECT_EQ(record(), u"小李/C2"_qs);
}

}  // namespace

}  // namespace testfile_personnel_persons_procs_dbtest
