// A department's edit while 考勤计算 runs over its persons. The edit rewrites
// the department's code and name in every person row of it; the run locks
// its persons chunk by chunk in number order. The edit used to update the
// rows in the table's own order, taking their row locks crosswise to the
// run's: it waited for the run's chunk while the run's next chunk waited for
// rows the edit already held, and one of them failed. Now the edit takes the
// persons' locks first, in the one order, and both finish. Shown on a
// database whose text order is a language's, where the database's order
// and the locks' order differ.

#include "attendance_results/calcrange.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "tests/attendance_results/support/daystorefixture.h"
#include "tests/common/secondclerk.h"

#include <QSqlQuery>

namespace testfile_attendance_results_departmentrun_dbtest {

namespace {

class DepartmentBesideARun : public DayStoreFixture {
protected:
    DepartmentBesideARun() : DayStoreFixture(TestCollation::Language) {}

    // Numbers in code point order: AB13 A_10 B013 | B014 C001 Z9 | a010 a011
    // a_11 | b020 c002 z1, chunks of three. Stored out of that order: Z9
    // before B014, so that an update in the table's order holds Z9 while it
    // waits for B014, which the run's second chunk holds before it asks for
    // Z9.
    const QStringList department = {"z1", "Z9", "a_11", "B014", "C001", "AB13",
                                    "c002", "a010", "A_10", "b020", "B013", "a011"};
    const QStringList others = {"zz1", "zz2", "zz3"};

    void SetUp() override
    {
        DayStoreFixture::SetUp();
        db().exec(QStringLiteral("delete from perdet%1").arg(kCode));
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (0, '01', '生产部')").arg(kCode));
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (0, '02', '仓库')").arg(kCode));
        for (const QString &e : department + others)
            addPerson(e);  // in 01 生产部
        for (const QString &e : others) {
            setPerson(e, QStringLiteral("dept_no"), QStringLiteral("02"));
            setPerson(e, QStringLiteral("deptment"), QStringLiteral("仓库"));
        }
    }

    QStringList departmentsOfPersons()
    {
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select distinct dept_no || '/' || deptment from person%1 where emp_no in (%2)")
                .arg(kCode, QStringList(department.size(), QStringLiteral("?")).join(u',')),
            QVariant(department).toList());
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

// The edit as the department window saves it: the department's row, then
// the procedure, in one transaction.
void editDepartment(Database &db, const QString &newNo, const QString &newName)
{
    Transaction tx(db);
    db.exec(QStringLiteral("update perdet%1 set dept_no=?, deptment=? where dept_no='01'").arg(DayStoreFixture::kCode),
            {newNo, newName});
    executeProcedure(db, QStringLiteral("exec At_UpdateOthersIfEditPerDet :filename,:NewDept_no,:NewDeptment,:OldDept_no"),
                     {DayStoreFixture::kCode, newNo, newName, QStringLiteral("01")});
    tx.commit();
}

TEST_F(DepartmentBesideARun, TheEditAndTheRunBothFinish)
{
    const struct {
        const char *name;
        QString newNo;
        QString newName;
    } cases[] = {
        {"a new name", QStringLiteral("01"), QStringLiteral("制造部")},
        {"a new code", QStringLiteral("03"), QStringLiteral("生产部")},
    };
    const QStringList everyone = department + others;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("update perdet%1 set dept_no='01', deptment='生产部' where dept_no <> '02'").arg(kCode));
        db().exec(QStringLiteral("update person%1 set dept_no='01', deptment='生产部' where dept_no <> '02'").arg(kCode));
        db().exec(QStringLiteral("delete from attendrec%1").arg(kCode));

        Database watcher;
        watcher.open(t.settings());
        // a third clerk holds C001, in the run's second chunk, so that the
        // edit starts while the run is in the middle
        Database third;
        third.open(t.settings());
        Transaction held(third);
        PersonLock::Take(third, AcctCode(kCode), {QStringLiteral("C001")});

        SecondClerk run(t.settings(), [&](Database &other) {
            Attendance::CalcAttendanceRangeInChunks(other, kCode, everyone, Dec(3), Dec(7), false, {}, {}, 3);
        });
        ASSERT_TRUE(run.waitsForLock(watcher)) << "the run did not wait for the third clerk";
        SecondClerk edit(t.settings(), [&](Database &other) { editDepartment(other, c.newNo, c.newName); });
        ASSERT_TRUE(edit.waitsForLock(watcher, 2)) << "the edit did not wait for the run";
        held.commit();
        run.finish();
        edit.finish();

        EXPECT_EQ(run.failure(), QString()) << run.failure().toStdString();
        EXPECT_EQ(edit.failure(), QString()) << edit.failure().toStdString();
        EXPECT_EQ(departmentsOfPersons(), QStringList{c.newNo + u'/' + c.newName});
        EXPECT_EQ(rowCount(), int(everyone.size()) * 5);
    }
}

}  // namespace

}  // namespace testfile_attendance_results_departmentrun_dbtest
