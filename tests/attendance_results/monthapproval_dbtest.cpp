// 月出勤核准: whose month each scope reaches (a department with those under
// it, the company's live persons the book shows, never a resigned row), the
// B books' own flag, the refusals that change nothing, a colleague's lock,
// and the dialog driven through its widgets from the month results window:
// 表格选择范围 on the current row, 多选, the messages and the edit right
// read at 确定.

#include "attendance_results/monthapproval.h"
#include "attendance_results/dailyapproval.h"
#include "attendance_results/windows/frmmonapprove.h"
#include "attendance_results/windows/frmmonproc.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/rowread.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace testfile_attendance_results_monthapproval_dbtest {

namespace {

using Kind = MonthApprovalScope::Kind;

class MonthApprovalTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        ResultsDbTest::SetUp();
        code = AccountCode.left(6);
        // beside 001 (101), 002 (10101), 003 (101, exempt) and R01 (201,
        // resigned): a department whose code holds 101 without beginning
        // with it, a hidden person, a number with a quote, and a resigned
        // row under the live 001's number
        addDept(QStringLiteral("2101"), QStringLiteral("外协"));
        addPerson(QStringLiteral("X01"), QStringLiteral("钱十"), QStringLiteral("2101"));
        addPerson(QStringLiteral("H01"), QStringLiteral("孙隐"), QStringLiteral("101"));
        addPerson(QStringLiteral("9'9"), QStringLiteral("钱七"), QStringLiteral("201"));
        addPerson(QStringLiteral("R02"), QStringLiteral("周八"), QStringLiteral("101"), 1);
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"), 1);
        db().exec(QStringLiteral("update %1 set invisible=1 where emp_no='H01'").arg(person()));
    }
    void TearDown() override
    {
        CloseWindows<TFrmMonProc>();
        dmsys.BBookMode = 0;
        ResultsDbTest::TearDown();
    }

    QString person() const { return QStringLiteral("person") + TableSuffix; }
    void useBook(bool bBook)
    {
        dmsys.BBookMode = bBook ? 1 : 0;
        ApplyBookSuffix(code, bBook);
    }
    // The rows whose flag is set, as "emp_no" (live) or "emp_no/离职".
    QStringList flagged(const QString &column = QStringLiteral("approved"))
    {
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, cz from %1 where %2=1 order by emp_no, cz").arg(person(), column));
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + (q.value(1).toInt() ? QStringLiteral("/离职") : QString());
        return out;
    }
    void setAll(const QString &column, int value)
    {
        db().exec(QStringLiteral("update %1 set %2=?").arg(person(), column), {value});
    }
    int approve(const MonthApprovalScope &scope, bool on = true)
    {
        return MonthApproval(db(), AccountCode, PersonScope::hiddenRule()).setApproved(scope, on);
    }
    static MonthApprovalScope department(const QString &deptCode)
    {
        MonthApprovalScope s;
        s.kind = Kind::Department;
        s.deptCode = deptCode;
        return s;
    }
    static MonthApprovalScope company()
    {
        MonthApprovalScope s;
        s.kind = Kind::Company;
        return s;
    }

    QString code;
};

// A department reaches its own code and the codes below it; matching the
// code exactly would leave out 一车间, and matching it anywhere would take
// 2101's X01. Resigned rows in the department, the one under the live 001's
// number included, keep their flag.
TEST_F(MonthApprovalTest, ADepartmentReachesItselfAndTheDepartmentsUnderIt)
{
    EXPECT_EQ(approve(department(QStringLiteral("101"))), 4);
    EXPECT_EQ(flagged(), (QStringList{"001", "002", "003", "H01"}));

    EXPECT_EQ(approve(department(QStringLiteral(" 10101 ")), false), 1);
    EXPECT_EQ(flagged(), (QStringList{"001", "003", "H01"}));

    MonthApprovalScope one;
    one.kind = Kind::Person;
    one.empNo = QStringLiteral(" 001 ");
    EXPECT_EQ(approve(one, false), 1);
    EXPECT_EQ(flagged(), (QStringList{"003", "H01"}));
}

// Withdrawing the company's approval clears every live person's flag; a
// resigned row keeps the one it was closed with (clearing it, as taking
// every row of the table would, reopens a month nobody works on).
TEST_F(MonthApprovalTest, CompanyWithdrawalLeavesResignedRowsAlone)
{
    setAll(QStringLiteral("approved"), 1);
    EXPECT_EQ(approve(company(), false), 6);
    EXPECT_EQ(flagged(), (QStringList{"001/离职", "R01/离职", "R02/离职"}));

    setAll(QStringLiteral("approved"), 0);
    EXPECT_EQ(approve(company()), 6);
    EXPECT_EQ(flagged(), (QStringList{"001", "002", "003", "9'9", "H01", "X01"}));
}

// The B books write their twin only; their hidden persons stay as they
// are unless the settings show them, and the A flag is never touched.
TEST_F(MonthApprovalTest, TheBBooksSetTheirTwinAndLeaveHiddenPersonsAlone)
{
    db().exec(QStringLiteral("update %1 set approved=1 where emp_no in ('002','X01')").arg(person()));
    useBook(true);
    EXPECT_EQ(approve(company()), 5);
    EXPECT_EQ(flagged(QStringLiteral("approvedK")), (QStringList{"001", "002", "003", "9'9", "X01"}));
    EXPECT_EQ(flagged(), (QStringList{"002", "X01"}));

    setAll(QStringLiteral("approvedK"), 1);
    EXPECT_EQ(approve(company(), false), 5);
    EXPECT_EQ(flagged(QStringLiteral("approvedK")), (QStringList{"001/离职", "H01", "R01/离职", "R02/离职"}));
    EXPECT_EQ(flagged(), (QStringList{"002", "X01"}));

    // shown by the settings, the hidden person is reached as well
    ShowHiddenPersons = true;
    EXPECT_EQ(approve(department(QStringLiteral("101")), false), 4);
    EXPECT_EQ(flagged(QStringLiteral("approvedK")), (QStringList{"001/离职", "R01/离职", "R02/离职"}));
}

// A list of persons binds its numbers (a quote is part of a number), in
// statements of a bounded size; blanks and repeats change nothing.
TEST_F(MonthApprovalTest, PickedNumbersAreBoundInChunks)
{
    MonthApprovalScope picked;
    picked.kind = Kind::Persons;
    for (int i = 0; i < 2 * MonthApproval::kChunk + 7; ++i)
        picked.empNos << QStringLiteral("N%1").arg(i);
    picked.empNos << QStringLiteral("9'9") << QStringLiteral(" 002") << QStringLiteral("002") << QStringLiteral(" ")
                  << QStringLiteral("R01") << QStringLiteral("9' or '1'='1");
    picked.empNos.move(picked.empNos.size() - 6, 0);  // one real number in the first chunk
    EXPECT_EQ(approve(picked), 2);
    EXPECT_EQ(flagged(), (QStringList{"002", "9'9"}));
}

// A scope that names nobody is refused with its message; nothing changes.
TEST_F(MonthApprovalTest, AScopeNamingNobodyIsRefused)
{
    MonthApprovalScope blankNumber;
    blankNumber.empNo = QStringLiteral("  ");
    MonthApprovalScope noneOfTheList;
    noneOfTheList.kind = Kind::Persons;
    MonthApprovalScope blankList = noneOfTheList;
    blankList.empNos = {QStringLiteral(" "), QString()};
    for (const auto &[scope, message] : QList<std::pair<MonthApprovalScope, QString>>{
             {blankNumber, DailyApprovals::kNoEmpNo},
             {department(QStringLiteral(" ")), DailyApprovals::kNoPersons},
             {noneOfTheList, DailyApprovals::kNoPersons},
             {blankList, DailyApprovals::kNoPersons},
         }) {
        try {
            approve(scope);
            ADD_FAILURE() << message.toStdString() << ": accepted";
        } catch (const MonthApprovalRefused &e) {
            EXPECT_EQ(e.message, message);
        }
    }
    EXPECT_TRUE(flagged().isEmpty());
}

// A colleague holds one person's row: the company's approval waits, fails
// with the reason, and changes nobody's flag.
TEST_F(MonthApprovalTest, AColleaguesLockFailsTheApprovalWithNothingChanged)
{
    Database colleague(QStringLiteral("colleague"));
    colleague.open(t.settings());
    Transaction held(colleague);
    colleague.exec(QStringLiteral("update %1 set emp_name=emp_name where emp_no='002'").arg(person()));
    db().setLockTimeout(300);
    try {
        approve(company());
        ADD_FAILURE() << "approved under the lock";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), DbReason::kLockWait);
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_TRUE(flagged().isEmpty());

    // once the lock is gone the same approval goes through
    EXPECT_EQ(approve(company()), 6);
}

// ---- the dialog

class MonApproveWindowTest : public MonthApprovalTest {
protected:
    void SetUp() override
    {
        MonthApprovalTest::SetUp();
        std::tie(AccountTermFrom, AccountTermTo) = Accounts::termOf(db(), AcctCode(code));
    }
    void loginAsClerk(bool edit)
    {
        ProgramDbTest::loginAsClerk(QStringLiteral("M1"), QStringLiteral("月出勤记录"), edit);
    }
    // The month results window on the root, its current row on the person.
    TFrmMonProc *monthWindow(const QString &empNo)
    {
        ShowMonProc();
        TFrmMonProc *w = MonProcForm();
        if (!w)
            return nullptr;
        QApplication::setActiveWindow(w);
        for (int r = 0; r < w->PersonRecords->rowCount(); ++r)
            if (w->PersonRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() == empNo)
                w->DBGrid1->setCurrentRow(r);
        // the current row alone, none selected
        w->DBGrid1->clearSelection();
        return w;
    }
    static int rowOf(TFrmMonProc *w, const QString &empNo)
    {
        for (int r = 0; r < w->PersonRecords->rowCount(); ++r)
            if (w->PersonRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() == empNo)
                return r;
        return -1;
    }
    static QString flagShown(TFrmMonProc *w, const QString &empNo)
    {
        const int r = rowOf(w, empNo);
        return r < 0 ? QStringLiteral("no row") : w->PersonRecords->value(r, QStringLiteral("approved")).toString();
    }

    TempConfigFolder config;
};

// 考勤核准(&A) of the month window, 表格选择范围 without a selected row:
// the current person is approved and the window shows it.
TEST_F(MonApproveWindowTest, GridRangeWithoutSelectionApprovesTheCurrentPerson)
{
    TFrmMonProc *w = monthWindow(QStringLiteral("002"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->mnuApprove->isEnabled());
    ASSERT_TRUE(w->selectedEmpNos().isEmpty());
    whenModal<TFrmMonApprove>([](TFrmMonApprove *d) {
        EXPECT_EQ(d->Scope->edtemp_no->text(), QStringLiteral("002"));  // the window's person
        EXPECT_EQ(d->Scope->departmentCode(), QStringLiteral("10101"));
        d->Scope->rbGrid->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    w->mnuApprove->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("月出勤核准OK!")});
    EXPECT_EQ(flagged(), QStringList{QStringLiteral("002")});
    EXPECT_EQ(flagShown(w, QStringLiteral("002")).toInt(), 1);

    // selected rows are taken instead of the current one, and the selection
    // is used up
    messages.clear();
    w->DBGrid1->clearSelection();
    for (const char *e : {"001", "X01"})
        w->DBGrid1->selectionModel()->select(w->PersonRecords->index(rowOf(w, QString::fromLatin1(e)), 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->selectedEmpNos(), (QStringList{"001", "X01"}));
    whenModal<TFrmMonApprove>([](TFrmMonApprove *d) {
        d->Scope->rbGrid->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    w->mnuApprove->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("月出勤核准OK!")});
    // the selection used up: the rows read again, on the current person
    EXPECT_EQ(w->selectedEmpNos(), QStringList{QStringLiteral("002")});
    EXPECT_EQ(flagged(), (QStringList{"001", "002", "X01"}));
}

// 多选 takes the persons of 选择人员...; a quote in a number is part of it.
TEST_F(MonApproveWindowTest, MultiSelectApprovesThePickedPersons)
{
    TFrmMonApprove d(nullptr, [] { return QStringList(); });
    d.show();
    d.Scope->setPicker([] { return QStringList{QStringLiteral("9'9"), QStringLiteral("X01")}; });
    d.Scope->rbmulti->setChecked(true);
    QTest::mouseClick(d.Scope->btnSelect, Qt::LeftButton);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("月出勤核准OK!")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.written(), 2);
    EXPECT_EQ(flagged(), (QStringList{"9'9", "X01"}));
    EXPECT_TRUE(d.Scope->chosenPersons().isEmpty());

    // withdrawn again for one of them
    messages.clear();
    TFrmMonApprove again(nullptr, [] { return QStringList(); });
    again.show();
    again.Scope->setPicker([] { return QStringList{QStringLiteral("9'9")}; });
    again.Scope->rbmulti->setChecked(true);
    again.rbWithdraw->setChecked(true);
    QTest::mouseClick(again.Scope->btnSelect, Qt::LeftButton);
    QTest::mouseClick(again.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("取消月出勤核准OK!")});
    EXPECT_EQ(flagged(), QStringList{QStringLiteral("X01")});
}

// Each incomplete choice says why and leaves the dialog open with nothing
// written. A number of no live person is refused before writing too: the
// update would reach nobody and still report success.
TEST_F(MonApproveWindowTest, IncompleteChoicesShowTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void(TFrmMonApprove &)> choose;
        QString message;
    };
    const QList<Case> cases = {
        {"blank number", [](TFrmMonApprove &d) { d.Scope->edtemp_no->setText(QStringLiteral(" ")); },
         QStringLiteral("请输入工号!")},
        {"unknown number", [](TFrmMonApprove &d) { d.Scope->edtemp_no->setText(QStringLiteral("R01")); },
         QStringLiteral("没有这个员工工号!")},
        {"nobody picked", [](TFrmMonApprove &d) { d.Scope->rbmulti->setChecked(true); }, QStringLiteral("请选择人员!")},
        {"no department", [](TFrmMonApprove &d) {
             d.Scope->rbdept->setChecked(true);
             d.Scope->cbxdept->setCurrentIndex(-1);
         },
         QStringLiteral("请选择人员!")},
        {"no rows", [](TFrmMonApprove &d) { d.Scope->rbGrid->setChecked(true); }, QStringLiteral("没有选择任何范围!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TFrmMonApprove d(nullptr, [] { return QStringList(); });
        d.show();
        c.choose(d);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_TRUE(d.isVisible());
    }
    EXPECT_TRUE(flagged().isEmpty());
}

// Without the edit right of 月出勤记录 no path writes: the menu entry is off,
// the dialog does not open, and a dialog left open after the right was taken
// away writes nothing at 确定.
TEST_F(MonApproveWindowTest, AClerkWithoutTheEditRightReachesNoWrite)
{
    loginAsClerk(true);
    TFrmMonApprove left(nullptr, [] { return QStringList{QStringLiteral("001")}; });
    left.show();
    left.Scope->rbGrid->setChecked(true);

    loginAsClerk(false);
    TFrmMonProc *w = monthWindow(QStringLiteral("001"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->mnuApprove->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { w->mnuApprove->trigger(); }), QString());
    EXPECT_EQ(modalOpenedBy([] { ShowMonApprove(); }), QString());
    QTest::mouseClick(left.btnOk, Qt::LeftButton);
    EXPECT_TRUE(flagged().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// A colleague's lock: the clerk reads the reason, the dialog stays open and
// nothing is written.
TEST_F(MonApproveWindowTest, AColleaguesLockKeepsTheDialogOpen)
{
    Database colleague(QStringLiteral("colleague"));
    colleague.open(t.settings());
    Transaction held(colleague);
    colleague.exec(QStringLiteral("update %1 set emp_name=emp_name where emp_no='003'").arg(person()));
    db().setLockTimeout(300);
    TFrmMonApprove d(nullptr, [] { return QStringList(); });
    d.show();
    d.Scope->rball->setChecked(true);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(DbReason::kLockWait)) << messages.last().toStdString();
    EXPECT_TRUE(d.isVisible());
    held.rollback();
    EXPECT_TRUE(flagged().isEmpty());
}

}  // namespace

}  // namespace testfile_attendance_results_monthapproval_dbtest
