// 考勤核准 and 删除指定记录 on a computed month: whose days each scope
// reaches, the refusals that change nothing, and a range delete that keeps
// approved days and stores nothing while another workstation holds a row.

#include "attendance_results/dailyapproval.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/attendance_results/support/resultsmonth.h"

#include <QSqlQuery>

namespace testfile_attendance_results_dailyapproval_dbtest {

namespace {

class DailyApprovalTest : public ResultsMonthDbTest {
protected:
    QStringList approvedDays()
    {
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select emp_no, fdate from attendrec%1 where approved=1 "
                                                "order by emp_no, fdate")
                                     .arg(kCode));
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u' ' +
                       QString::number(Dialect::dateFromDb(q.value(1)).day());
        return out;
    }
    int rowsOf(const QString &empNo)
    {
        return db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no=?").arg(kCode), {empNo})
            .toInt();
    }
    ApprovalScope month(ApprovalScope::Kind kind)
    {
        ApprovalScope s;
        s.kind = kind;
        s.from = day(1);
        s.to = day(31);
        return s;
    }
};

// A department reaches its own code and the codes below it. Matching the
// code anywhere in dept_no, as the old dialog did, also approved "2101"
// for "101": a department no clerk chose.
TEST_F(DailyApprovalTest, ADepartmentReachesTheCodesThatBeginWithItsCode)
{
    addDept(QStringLiteral("2101"), QStringLiteral("外协"));
    addPerson(QStringLiteral("X01"), QStringLiteral("钱十"), QStringLiteral("2101"));
    for (const char *t : {"07:58", "12:00", "13:30", "17:30"})
        punch(QStringLiteral("X01"), day(14), QString::fromLatin1(t));
    calc(QStringLiteral("X01"), day(14));
    ASSERT_EQ(rowsOf(QStringLiteral("X01")), 1);

    DailyApproval store(db(), kCode);
    ApprovalScope dept = month(ApprovalScope::Kind::Department);
    dept.deptCode = QStringLiteral("101");
    EXPECT_EQ(store.setApproved(dept, true), 7);
    EXPECT_EQ(approvedDays(), (QStringList{"001 10", "001 11", "001 14", "001 15", "002 14", "002 15", "003 14"}));

    // the dates bound the scope; withdrawing takes the flag off again
    ApprovalScope one = month(ApprovalScope::Kind::Person);
    one.empNo = QStringLiteral(" 001 ");
    one.from = day(11);
    one.to = day(14);
    EXPECT_EQ(store.setApproved(one, false), 2);
    EXPECT_EQ(approvedDays(), (QStringList{"001 10", "001 15", "002 14", "002 15", "003 14"}));
}

// 表格选择范围 takes exactly the rows given, whatever the dates say; 多选
// takes the picked persons' days, a quote in a number included.
TEST_F(DailyApprovalTest, ListRowsAndPickedPersonsReachExactlyTheirDays)
{
    DailyApproval store(db(), kCode);
    ApprovalScope rows;
    rows.kind = ApprovalScope::Kind::ListRows;
    rows.from = day(20);
    rows.to = day(1);  // not read
    rows.rows = {{QStringLiteral("001"), day(11)}, {QStringLiteral("0_4"), day(14)}};
    EXPECT_EQ(store.setApproved(rows, true), 2);
    EXPECT_EQ(approvedDays(), (QStringList{"001 11", "0_4 14"}));

    ApprovalScope picked = month(ApprovalScope::Kind::Picked);
    picked.empNos = {QStringLiteral("5%5"), QStringLiteral("002")};
    EXPECT_EQ(store.setApproved(picked, true), 3);
    EXPECT_EQ(approvedDays(), (QStringList{"001 11", "002 14", "002 15", "0_4 14", "5%5 15"}));

    ApprovalScope all = month(ApprovalScope::Kind::Company);
    store.setApproved(all, false);
    EXPECT_EQ(approvedDays(), QStringList{});
}

TEST_F(DailyApprovalTest, AnIncompleteScopeIsRefusedAndChangesNothing)
{
    struct Case {
        const char *what;
        ApprovalScope scope;
        QString message;
    };
    ApprovalScope backwards = month(ApprovalScope::Kind::Company);
    backwards.from = day(20);
    backwards.to = day(10);
    ApprovalScope noEmpNo = month(ApprovalScope::Kind::Person);
    noEmpNo.empNo = QStringLiteral("  ");
    ApprovalScope unknown = month(ApprovalScope::Kind::Person);
    unknown.empNo = QStringLiteral("999");
    ApprovalScope noDept = month(ApprovalScope::Kind::Department);
    ApprovalScope nobody = month(ApprovalScope::Kind::Picked);
    ApprovalScope noRows;
    noRows.kind = ApprovalScope::Kind::ListRows;
    const QList<Case> cases = {
        {"to before from", backwards, DailyApprovals::kRangeRefused},
        {"blank emp_no", noEmpNo, DailyApprovals::kNoEmpNo},
        // used to write nothing and still say "考勤核准OK!"
        {"a number nobody has", unknown, DailyApprovals::kUnknownEmpNo},
        // an empty code used to be the prefix of every department
        {"no department", noDept, DailyApprovals::kNoPersons},
        {"nobody picked", nobody, DailyApprovals::kNoPersons},
        {"no rows selected", noRows, DailyApprovals::kNoRows},
    };
    DailyApproval store(db(), kCode);
    for (const Case &c : cases) {
        try {
            store.setApproved(c.scope, true);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DailyRefused &e) {
            EXPECT_EQ(e.message, c.message) << c.what;
        }
    }
    EXPECT_EQ(approvedDays(), QStringList{});
}

// The range delete: the picked persons' days from..to, approved days kept
// (an approved day is frozen), the count told before.
TEST_F(DailyApprovalTest, RangeDeleteKeepsApprovedDaysAndRefusesWithoutPersonsOrWithBackwardDates)
{
    approve(QStringLiteral("001"), day(14));
    DailyApproval store(db(), kCode);
    const QStringList picked = {QStringLiteral("001"), QStringLiteral("0_4")};
    const DailyApproval::RangeCount c = store.countRange(picked, day(11), day(14));
    EXPECT_EQ(c.rows, 3);
    EXPECT_EQ(c.approved, 1);
    EXPECT_EQ(store.deleteRange(picked, day(11), day(14)), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("001")), 3);  // 12-10, the approved 12-14, 12-15
    EXPECT_EQ(rowsOf(QStringLiteral("0_4")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("002")), 2);

    for (const auto &[empNos, from, to, message] :
         QList<std::tuple<QStringList, QDate, QDate, QString>>{
             {QStringList{}, day(1), day(31), DailyApprovals::kNoPersons},
             {QStringList{QStringLiteral(" ")}, day(1), day(31), DailyApprovals::kNoPersons},
             {QStringList{QStringLiteral("002")}, day(15), day(14), DailyApprovals::kRangeRefused},
         }) {
        try {
            store.deleteRange(empNos, from, to);
            ADD_FAILURE() << message.toStdString() << ": accepted";
        } catch (const DailyRefused &e) {
            EXPECT_EQ(e.message, message);
        }
    }
    EXPECT_EQ(rowsOf(QStringLiteral("002")), 2);
}

// Another workstation holds one of 002's days: the delete waits, fails,
// and 001's days stay too.
TEST_F(DailyApprovalTest, RangeDeleteStoresNothingWhileAnotherConnectionHoldsARow)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update attendrec%1 set reason=reason where emp_no='002'").arg(kCode));
    db().setLockTimeout(300);
    DailyApproval store(db(), kCode);
    EXPECT_THROW(store.deleteRange({QStringLiteral("001"), QStringLiteral("002")}, day(1), day(31)), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(rowsOf(QStringLiteral("001")), 4);
    EXPECT_EQ(rowsOf(QStringLiteral("002")), 2);
}

}  // namespace

}  // namespace testfile_attendance_results_dailyapproval_dbtest
