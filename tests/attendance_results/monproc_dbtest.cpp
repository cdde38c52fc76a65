// The month results window 月出勤记录 driven through its widgets: the
// department tree (a department with its sub-departments, a person node
// exactly one person, a department of persons who are all left out has no
// children), the B books' twins, the quick filter (alone, within the persons
// of 过滤人员, a quote typed literally), F6寻找, 汇总 returning to the same
// person, the account-wide runs, the detail pane and its setting, the
// all-figures grid, and the rights on every path. The last tests run on the
// month computed by the procedures (support/resultsmonth.h).

#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/frmmonproc.h"
#include "attendance_results/windows/frmtotalattend.h"
#include "core/accounts.h"
#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/tablechanges.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmperfilter.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/decimal.h"
#include "kernel/inifile.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/attendance_results/support/resultsmonth.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <tuple>

namespace testfile_attendance_results_monproc_dbtest {

namespace {

using Kind = DeptPersonTree::NodeKind;

// Fixture for the window on rows put in by hand. SetUp builds a small department tree with persons
// of every kind the window must tell apart, and the static helpers turn grids and tree nodes into
// plain strings, so a test compares whole lists, order included.
class MonProcTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        // The base goes first: the statements below need its database, AccountCode and
        // TableSuffix.
        ResultsDbTest::SetUp();
        SetInputQueryHandler(nullptr);
        // termOf, ApplyBookSuffix and the attendrecChg table take these first six characters,
        // while attendrec is named with the whole AccountCode. Mixing the two up would address
        // another table.
        code = AccountCode.left(6);
        std::tie(AccountTermFrom, AccountTermTo) = Accounts::termOf(db(), AcctCode(code));

        // the fixture's departments hang under the root; 10101 belongs to 101
        const int root = db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(TableSuffix)).toInt();
        // Departments hang together by nkey, not by dept_no, so the key of 101 has to be looked up
        // before 10101 can be placed under it.
        const int production = nkey(QStringLiteral("101"));
        db().exec(QStringLiteral("update perdet%1 set parent=? where dept_no in ('101','201')").arg(TableSuffix), {root});
        db().exec(QStringLiteral("update perdet%1 set parent=? where dept_no='10101'").arg(TableSuffix), {production});
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (?, '301', '品管部')")
                      .arg(TableSuffix),
                  {root});
        // beside 001 张三 (101), 002 李四 (10101), 003 (101, exempt), R01
        // (201, resigned)
        addPerson(QStringLiteral("0011"), QStringLiteral("张小三"), QStringLiteral("101"));
        // 0011 begins with 001 and also contains it, which separates an exact match from a
        // beginning or a part. 004 will be hidden in a department that keeps visible persons, 301A
        // in one that is left with none.
        addPerson(QStringLiteral("004"), QStringLiteral("赵隐"), QStringLiteral("101"));
        // The quote is part of the number: a filter that pasted typed text into its SQL would
        // break on this person.
        addPerson(QStringLiteral("9'9"), QStringLiteral("钱七"), QStringLiteral("201"));
        // 301: one hidden, one exempt, one resigned
        addPerson(QStringLiteral("301A"), QStringLiteral("孙甲"), QStringLiteral("301"));
        addPerson(QStringLiteral("301B"), QStringLiteral("孙乙"), QStringLiteral("301"), 0, QStringLiteral("是"));
        addPerson(QStringLiteral("301C"), QStringLiteral("孙丙"), QStringLiteral("301"), 1);
        db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no in ('004','301A')").arg(TableSuffix));
        // The two figures differ on purpose of the B book test: there the column zbhours must show
        // 18, the value of zbhoursK, and in the A books 20.
        db().exec(QStringLiteral("update person%1 set deptment='生产部', zbhours=20, zbhoursK=18 where emp_no='001'")
                      .arg(TableSuffix));
        db().exec(QStringLiteral("update person%1 set deptment='一车间' where emp_no='002'").arg(TableSuffix));
    }
    void TearDown() override
    {
        // The handlers set by the tests capture local variables by reference, so none may stay
        // behind once its test has returned.
        SetInputQueryHandler(nullptr);
        MenuCommands::remove(QStringLiteral("M1"));
        // A window opened through the menu belongs to no test variable and has to be closed here,
        // before the base takes down what the window reads from. The book mode is global and would
        // otherwise carry over into the next test.
        CloseWindows<TFrmMonProc>();
        dmsys.BBookMode = 0;
        ResultsDbTest::TearDown();
    }

    // The key is left to the database when a department is inserted, so the tests ask for it by
    // department number instead of writing it down.
    int nkey(const QString &dept)
    {
        return db().scalar(QStringLiteral("select nkey from perdet%1 where dept_no=?").arg(TableSuffix), {dept}).toInt();
    }
    // Mode and table suffix have to change together, or the window would believe in one set of
    // books and read the tables of the other. Call it before the window is built.
    void useBook(bool bBook)
    {
        dmsys.BBookMode = bBook ? 1 : 0;
        ApplyBookSuffix(code, bBook);
    }
    void loginAsClerk(bool edit, bool exportRows, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        // The old row goes first, so a second call within one test replaces the clerk's rights
        // instead of adding a second row that contradicts the first. The window itself stays
        // allowed (lenable 1); only editing, exporting and printing vary.
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'M1', '月出勤记录', 1, ?, ?, ?)"),
                  {int(edit), int(exportRows), int(print)});
    }
    // One computed-looking daily row of day n of the term.
    void addDay(const QString &empNo, int n, const QString &zbhours = QStringLiteral("8"))
    {
        // n counts from 0, so addDay(x, 0) is the term's first day. The hours go into zbhours,
        // teamhours and att_days alike, and rwork_days gets them divided by eight: 4 hours give
        // 0.5. cz is 0 and uncalatt 否 in every row made here.
        db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, uncalatt, team_no, zbhours, teamhours, "
                                 "att_days, rwork_days, mwork_days) values (?, ?, 0, '否', '', ?, ?, ?, ?, 1)")
                      .arg(AccountCode),
                  {empNo, Dialect::dateToDb(db().kind(), AccountTermFrom.addDays(n)), zbhours, zbhours, zbhours,
                   QString::number(zbhours.toDouble() / 8)});
    }

public:
    // Public because MonProcMonthTest descends from another fixture and borrows it from there.
    static QStringList shownRows(const GridModel *m) { return shown(m); }

protected:
    static QStringList shown(const GridModel *m)
    {
        // The order of the rows is kept, so comparing with a list checks the sorting too. Numbers
        // are trimmed, so blanks padding the column make no difference.
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, QStringLiteral("emp_no")).toString().trimmed();
        return out;
    }
    static QString figure(const GridModel *m, int row, const QString &field)
    {
        // Normalizing drops trailing zeros, so a figure stored as 20.00 equals "20" in the
        // expectations. What is no number is returned as its text.
        const auto d = Decimal::fromVariant(m->value(row, field));
        return d ? d->normalized().toString() : m->value(row, field).toString();
    }
    static QTreeWidgetItem *findNode(QTreeWidget *tree, Kind kind, const QString &code)
    {
        // Kind and code must both match, since a person's number could equal a department's. The
        // result is null when no node fits, so a test that goes on to use the node asserts first.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (DeptPersonTree::nodeKind(*it) == kind && DeptPersonTree::nodeCode(*it) == code)
                return *it;
        }
        return nullptr;
    }
    static QStringList childCodes(QTreeWidgetItem *node)
    {
        // The tests expand a node before asking for its children, and read the persons listed
        // under it from the codes returned.
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << DeptPersonTree::nodeCode(node->child(i));
        return out;
    }
    // Gives -1 for a person who is not shown. It looks at the current rows on each call, so the
    // answer stays right after a reload has moved them.
    static int rowOf(const TFrmMonProc &w, const QString &empNo) { return int(shown(w.PersonRecords).indexOf(empNo)); }

    // Lives as long as the test, not the window: a second window in the same test finds the
    // settings the first one left here.
    TempConfigFolder config;
    QString code;
};

TEST_F(MonProcTest, TreeNodesNarrowTheRows)
{
    TFrmMonProc w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("月出勤记录"));
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
    // The root is current from the start, so a fresh window lists the whole company without a
    // click.
    EXPECT_EQ(w.TreeView1->currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
    // the live, counted persons; the A books list the hidden ones
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "002", "004", "301A", "9'9"}));
    EXPECT_EQ(w.DBGrid1->frozenColumnCount(), 2);
    EXPECT_EQ(w.DBGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
    // every column found its field, the groups side by side
    const QList<GridColumn> columns = w.DBGrid1->columns();
    // The positions used below depend on this count: with 21 columns, size() - 2 is 19 for the
    // approval and the leaver's mark comes last at 20.
    ASSERT_EQ(columns.size(), 21);
    EXPECT_EQ(GridTitleOneLine(columns.first().title), QStringLiteral("员工工号"));
    // what was approved shows beside the figures, then a leaver's mark
    const GridColumn &approved = columns.at(columns.size() - 2);
    EXPECT_EQ(approved.field, QStringLiteral("approved"));
    EXPECT_EQ(approved.title, QStringLiteral("核准"));
    EXPECT_TRUE(w.PersonRecords->isBooleanColumn(w.PersonRecords->columnCount() - 2));
    EXPECT_EQ(columns.last().field, QStringLiteral("lzstate"));
    // Each band starts right after the one before it ends (10 then 11, 13 then 14). A column
    // inserted anywhere before them shifts these numbers.
    EXPECT_EQ(GridColumnBands(columns), (QList<GridColumnBand>{{8, 10, QStringLiteral("加班H")},
                                                               {11, 13, QStringLiteral("异常")},
                                                               {14, 17, QStringLiteral("缺勤D")}}));
    EXPECT_TRUE(w.DBGrid1->selectedRowNumbers().isEmpty());

    // a department shows its sub-departments' persons too
    QTreeWidgetItem *production = findNode(w.TreeView1, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    w.TreeView1->setCurrentItem(production);
    // 002 belongs to 10101 and appears only because that department lies under 101. 003 is in 101
    // too but exempt, so it is missing.
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "002", "004"}));

    // a leaf department's persons: its own, live and counted
    QTreeWidgetItem *workshop = findNode(w.TreeView1, Kind::Department, QStringLiteral("10101"));
    ASSERT_NE(workshop, nullptr);
    workshop->setExpanded(true);
    EXPECT_EQ(childCodes(workshop), QStringList{"002"});
    QTreeWidgetItem *quality = findNode(w.TreeView1, Kind::Department, QStringLiteral("301"));
    ASSERT_NE(quality, nullptr);
    quality->setExpanded(true);
    EXPECT_EQ(childCodes(quality), QStringList{"301A"});  // the hidden one, in the A books

    // a person node: exactly that person, and the dialogs' person (from
    // the row the grid stands on)
    w.TreeView1->setCurrentItem(workshop->child(0));
    // Moving to a person node also moves the shared context the dialogs work on: number, name,
    // department number and department name, in this order. The name 一车间 is the one SetUp wrote
    // into the person's own row.
    EXPECT_EQ(shown(w.PersonRecords), QStringList{"002"});
    EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("002"));
    EXPECT_EQ(CurrentPersonContext[1].toString(), QStringLiteral("李四"));
    EXPECT_EQ(CurrentPersonContext[2].toString(), QStringLiteral("10101"));
    EXPECT_EQ(CurrentPersonContext[3].toString(), QStringLiteral("一车间"));
    // What follows << is evaluated only when the check fails, so last() is not asked of an empty
    // list on the good path.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(MonProcTest, TheBBooksLeaveHiddenPersonsOutEverywhereAndReadTheTwins)
{
    useBook(true);
    TFrmMonProc w;
    w.show();
    ASSERT_TRUE(w.isBBook());
    // Against the A books' list, 004 and 301A are gone; they are the two persons SetUp marked
    // invisible.
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "002", "9'9"}));
    ASSERT_EQ(rowOf(w, "001"), 0);
    EXPECT_EQ(figure(w.PersonRecords, 0, QStringLiteral("zbhours")), QStringLiteral("18"));

    // a department node keeps the hidden person out too
    w.TreeView1->setCurrentItem(findNode(w.TreeView1, Kind::Department, QStringLiteral("101")));
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "002"}));
    // every person of 301 is hidden, exempt or resigned
    QTreeWidgetItem *quality = findNode(w.TreeView1, Kind::Department, QStringLiteral("301"));
    ASSERT_NE(quality, nullptr);
    quality->setExpanded(true);
    // Expanding must not bring up 301A, the one person the A books list here. The node has no
    // children and, once chosen, no rows either.
    EXPECT_EQ(quality->childCount(), 0);
    w.TreeView1->setCurrentItem(quality);
    EXPECT_EQ(w.PersonRecords->rowCount(), 0);

    // unless the settings show hidden persons
    ShowHiddenPersons = true;
    TFrmMonProc shownHidden;
    shownHidden.show();
    EXPECT_EQ(shown(shownHidden.PersonRecords), (QStringList{"001", "0011", "002", "004", "301A", "9'9"}));
}

TEST_F(MonProcTest, QuickFilterAloneWithinChosenPersonsAndLiteral)
{
    TFrmMonProc w;
    w.show();
    struct Case {
        const char *no;
        const char *name;
        QStringList rows;
    };
    // Number and name each match anywhere in the text, and both must hold. "1" alone finds 001,
    // 0011 and 301A; together with 小 only 0011 张小三 is left. Blanks around the number are dropped,
    // and % finds nobody because it is an ordinary character here.
    const QList<Case> alone = {
        {"1", "", {"001", "0011", "301A"}},
        {" 1 ", "", {"001", "0011", "301A"}},
        {"", "三", {"001", "0011"}},
        {"1", "小", {"0011"}},
        {"'", "", {"9'9"}},
        {"%", "", {}},
        {"", "", {"001", "0011", "002", "004", "301A", "9'9"}},
    };
    for (const Case &c : alone) {
        // Each setText filters at once, so after the first one the new number is still combined
        // with the previous case's name. The rows count only after both.
        w.edEmpNo->setText(QString::fromUtf8(c.no));
        w.edEmpName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(shown(w.PersonRecords), c.rows) << c.no << "|" << c.name;
    }

    // Ctrl+T: the persons chosen; the quick filter narrows within them
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) {
        d->rb1->setChecked(true);
        d->edtemp_no->setText(QStringLiteral("001"));
        d->edtemp_name->setText(QStringLiteral("张三"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QApplication::setActiveWindow(&w);
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(w.filteredPersons(), QStringList{"001"});
    EXPECT_EQ(shown(w.PersonRecords), QStringList{"001"});
    // Hands over three persons directly, without the dialog. 0011 and 004 are not among them.
    w.ToolBar1->onPersonsFiltered({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("9'9")});
    // "00" would also match 0011 and 004, and "1" with 小 would match 0011; none of them may come
    // back, since the typed text only narrows the chosen persons. Empty fields show all three
    // chosen.
    const QList<Case> within = {
        {"00", "", {"001", "002"}},
        {"2", "", {"002"}},
        {"1", "小", {}},
        {"'", "", {"9'9"}},
        {"", "", {"001", "002", "9'9"}},
    };
    for (const Case &c : within) {
        w.edEmpNo->setText(QString::fromUtf8(c.no));
        w.edEmpName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(shown(w.PersonRecords), c.rows) << "within: " << c.no << "|" << c.name;
    }
    // the filters stay over another node's rows
    w.edEmpNo->setText(QStringLiteral("00"));
    w.TreeView1->setCurrentItem(findNode(w.TreeView1, Kind::Department, QStringLiteral("10101")));
    EXPECT_EQ(shown(w.PersonRecords), QStringList{"002"});
    // 清除过滤: the quick filter alone
    w.ToolBar1->mnuClearPersons->trigger();
    // The typed 00 survives the clearing, so at the root 0011 and 004 return while 301A and 9'9,
    // without a 00, stay out.
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "002", "004"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(MonProcTest, FilterDialogConditionsHoldBesideTheQuickFilter)
{
    TFrmMonProc w;
    w.show();
    // The condition is set to exact, which the result shows: 002 of department 10101 is missing,
    // though 10101 begins with 101.
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("筛选"));
        dlg->selectField(QStringLiteral("dept_no"));
        dlg->ExactRb->setChecked(true);
        dlg->ValueEdit->setText(QStringLiteral("101"));
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "004"}));
    // the quick filter narrows the dialog's rows
    w.edEmpNo->setText(QStringLiteral("1"));
    // 004 drops out for want of a 1, and 301A, which has one, is still held back by the dialog's
    // department. It comes back only when that condition is cleared.
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011"}));
    // 清除筛选条件 takes the dialog's conditions away, not the typed ones
    w.ToolBar1->mnuClearFilter->trigger();
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "0011", "301A"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(MonProcTest, FindMovesToTheFirstNumberOrNameBeginningWithTheAnswer)
{
    TFrmMonProc w;
    w.show();
    QStringList prompts;
    QString answer;
    // Stands in for the input box. The answer is captured by reference, so each step only assigns
    // a new text, and returning true acts as the OK button. The prompts are collected to check
    // their wording afterwards.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        prompts << caption + u'|' + prompt;
        value = answer;
        return true;
    });
    answer = QStringLiteral("0011");
    w.mnuFindNo->trigger();
    // The search passes over 001, which stands in front but does not begin with 0011.
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, "0011"));
    answer = QStringLiteral("李");
    w.mnuFindName->trigger();
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, "002"));
    EXPECT_EQ(prompts, (QStringList{"查找|工号: ", "查找|姓名: "}));
    // the letters' case counts: "301a" is no number here
    for (const QString &none : {QStringLiteral("8"), QStringLiteral("301a")}) {
        // Cleared in every round, so the count of one message belongs to this search alone. A
        // search without a match also leaves the cursor where it was, on 002.
        messages.clear();
        answer = none;
        w.FindByNumber();
        ASSERT_EQ(messages.shown.size(), 1) << none.toStdString();
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("没有相匹配的记录!"));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("确认"));
        EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, "002"));
    }
    // nothing to find in: the F6 menu does not open
    messages.clear();
    w.edEmpNo->setText(QStringLiteral("none such"));
    QTest::mouseClick(w.F6BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"没有记录可操作!"});
    EXPECT_FALSE(w.FindMenu->isVisible());
}

TEST_F(MonProcTest, TotalsRunForTheSelectedRowsAndComeBackToTheSamePerson)
{
    // Three days of 8 hours for 001 and of 4 hours for 002. The figures after the run count days
    // of eight hours: 24 hours make 3 and 12 make 1.5. The 3 also replaces the 20 that SetUp put
    // into 001's row.
    for (int n = 0; n < 3; ++n) {
        addDay(QStringLiteral("001"), n);
        addDay(QStringLiteral("002"), n, QStringLiteral("4"));
    }
    TFrmMonProc w;
    w.show();
    // the current person 002, the rows 001 and 002 chosen
    const int current = rowOf(w, "002");
    w.DBGrid1->setCurrentRow(current);
    const QModelIndex first = w.PersonRecords->index(rowOf(w, "001"), 0);
    // Adds 001 to the selection without making it current. Current row and selection thus differ,
    // which shows that the run takes the selection while the cursor returns to the current person.
    w.DBGrid1->selectionModel()->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w.selectedEmpNos(), (QStringList{"001", "002"}));
    // Remembers the person by key, because the row number is about to change: 002 stands in row 2
    // now and in row 3 once 000 has come in front.
    const qint64 issue = w.currentIssue();
    // a colleague's person sorted in front moves the rows down by one
    addPerson(QStringLiteral("000"), QStringLiteral("新人"), QStringLiteral("201"));

    whenModal<TFrmTotalAttend>([&](TFrmTotalAttend *d) {
        d->Scope->rbGrid->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QApplication::setActiveWindow(&w);
    // Returns only after the dialog has closed and the run is done, so the message and the
    // reloaded rows can be checked right away.
    QTest::keyClick(&w, Qt::Key_F2);
    // the run says only what it did: the two selected persons over the month
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("考勤汇总完成: 2 人, 31 天 (2026-12-01 至 2026-12-31)。")});
    // the rows read again, the cursor on the same person
    EXPECT_EQ(rowOf(w, "000"), 0);
    EXPECT_EQ(w.currentIssue(), issue);
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, "002"));
    EXPECT_EQ(figure(w.PersonRecords, rowOf(w, "001"), QStringLiteral("zbhours")), QStringLiteral("3"));
    EXPECT_EQ(figure(w.PersonRecords, rowOf(w, "002"), QStringLiteral("zbhours")), QStringLiteral("1.5"));
}

TEST_F(MonProcTest, AccountWideRunsRefreshTheRows)
{
    // One source row for each run: 2.5 days for 002, to be carried over by the transfers run, and
    // a leave day of 8 hours for 001, which the leave run turns into 1 day.
    db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days) values ('002', 2.5)").arg(code));
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, team_no, sjts, leave_times, leave_type) "
                             "values ('001', ?, 0, '', 8, 8, '事假')")
                  .arg(AccountCode),
              {Dialect::dateToDb(db().kind(), AccountTermFrom)});
    TFrmMonProc w;
    // Switched on so that the all-figures rows are loaded as well; each run is then checked in the
    // rows behind both grids.
    w.cbShowAll->setChecked(true);
    w.show();
    // A click on a disabled button does nothing, and the figures below would then fail without
    // showing the reason.
    ASSERT_TRUE(w.btnTotalLeave->isEnabled());
    QTest::mouseClick(w.btnTotalLeave, Qt::LeftButton);
    EXPECT_EQ(figure(w.AllRecords, rowOf(w, "001"), QStringLiteral("sjts")), QStringLiteral("1"));
    EXPECT_EQ(figure(w.PersonRecords, rowOf(w, "001"), QStringLiteral("sjts")), QStringLiteral("1"));
    QTest::mouseClick(w.btnTotalTransfers, Qt::LeftButton);
    EXPECT_EQ(figure(w.AllRecords, rowOf(w, "002"), QStringLiteral("rwork_days")), QStringLiteral("2.5"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(MonProcTest, RightsOffLeaveTotalsExportAndPrintOffOnEveryPath)
{
    // The rights are in place before the window is built, so its buttons and actions start out
    // switched off.
    loginAsClerk(false, false, false);
    // Gives the transfers run something to carry over. Without this row 002's rwork_days would
    // stay 0 even if the run went through, and the check below would prove nothing.
    db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days) values ('002', 2.5)").arg(code));
    TFrmMonProc w;
    w.show();
    w.DBGrid1->setCurrentRow(0);
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F8BTN, w.btnTotalLeave, w.btnTotalTransfers})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (QAction *a : {w.mnuTotal, w.mnuEdit, w.mnuApprove, w.mnuPrint, w.mnuExport})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(w.ToolBar1->btnExport->isEnabled());
    EXPECT_FALSE(w.ToolBar1->btnPrint->isEnabled());
    // Finding, filtering and closing change nothing and stay open to a clerk who may only look.
    for (QPushButton *b : {w.F6BTN, w.F10BTN, w.EscBTN})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    QApplication::setActiveWindow(&w);
    // modalOpenedBy answers with the class name of the dialog the call opened, or an empty string
    // for none. Keys, actions and direct calls are tried one by one, because a disabled button
    // closes only its own path.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.mnuTotal->trigger(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ExportClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.mnuExport->trigger(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->exportRows(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->printGrid(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F8); }), QString());
    // Called directly, past the disabled buttons: the handlers themselves have to turn the clerk
    // away. Since they open no dialog, the stored figure is what shows whether they ran.
    w.TotalTransfersClick();
    w.TotalLeaveClick();
    EXPECT_EQ(db().scalar(QStringLiteral("select coalesce(rwork_days,0) from person%1 where emp_no='002'")
                              .arg(TableSuffix))
                  .toDouble(),
              0.0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();

    // with the rights: the totals, the month edit, the approval and the month
    // report open
    loginAsClerk(true, true, true);
    TFrmMonProc granted;
    granted.show();
    for (QPushButton *b : {granted.F2BTN, granted.F3BTN, granted.btnTotalLeave, granted.btnTotalTransfers})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(granted.mnuTotal->isEnabled());
    EXPECT_TRUE(granted.mnuEdit->isEnabled());
    EXPECT_TRUE(granted.mnuApprove->isEnabled());
    EXPECT_TRUE(granted.mnuExport->isEnabled());
    EXPECT_TRUE(granted.ToolBar1->btnExport->isEnabled());
    EXPECT_TRUE(granted.ToolBar1->btnPrint->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { granted.mnuTotal->trigger(); }), QStringLiteral("TFrmTotalAttend"));
    EXPECT_TRUE(granted.F8BTN->isEnabled());
    EXPECT_TRUE(granted.mnuPrint->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { granted.mnuPrint->trigger(); }), QStringLiteral("TFrmMonReport"));
}

TEST_F(MonProcTest, DetailPaneShowsThePersonsDaysAndKeepsItsSetting)
{
    // The later day goes in first, so the expected order (first day, then third) can come only
    // from sorting by date. 002's day lies between the two and must not show up under 001.
    addDay(QStringLiteral("001"), 2);
    addDay(QStringLiteral("001"), 0);
    addDay(QStringLiteral("002"), 1);
    {
        // The block ends this window's life before the setting is read from the file and the
        // second window is built.
        TFrmMonProc w;
        w.show();
        EXPECT_FALSE(w.cbShowDetail->isChecked());
        EXPECT_FALSE(w.DetailGrid->isVisible());
        EXPECT_FALSE(w.DBGridAll->isVisible());
        w.DBGrid1->setCurrentRow(rowOf(w, "001"));
        // A check box reacts on its box and label only, and the widget may be wider than both. The
        // click therefore goes near the left edge instead of to the default middle.
        QTest::mouseClick(w.cbShowDetail, Qt::LeftButton, {}, QPoint(6, w.cbShowDetail->height() / 2));
        ASSERT_TRUE(w.cbShowDetail->isChecked());
        EXPECT_TRUE(w.DetailGrid->isVisible());
        EXPECT_EQ(w.DetailGrid->columns().size(), 23);  // each found its field
        QList<QDate> days;
        for (int r = 0; r < w.DailyRows->rowCount(); ++r)
            days << Dialect::dateFromDb(w.DailyRows->value(r, QStringLiteral("fdate")));
        EXPECT_EQ(days, (QList<QDate>{AccountTermFrom, AccountTermFrom.addDays(2)}));
        // Moving the cursor in the person grid is enough to reload the days; nothing else is
        // clicked.
        w.DBGrid1->setCurrentRow(rowOf(w, "002"));
        ASSERT_EQ(w.DailyRows->rowCount(), 1);
        EXPECT_EQ(Dialect::dateFromDb(w.DailyRows->value(0, QStringLiteral("fdate"))), AccountTermFrom.addDays(1));
        // the all-figures grid on request, on the same person
        w.cbShowAll->setChecked(true);
        EXPECT_TRUE(w.DBGridAll->isVisible());
        EXPECT_EQ(shown(w.AllRecords), shown(w.PersonRecords));
        EXPECT_EQ(w.DBGridAll->columns().size(), 31);
        EXPECT_EQ(w.DBGridAll->currentRow(), rowOf(w, "002"));
        // The two grids follow each other in both directions. A move in this one takes DBGrid1
        // along to 001, and with it the detail pane, back to that person's two days.
        w.DBGridAll->setCurrentRow(rowOf(w, "001"));
        EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, "001"));
        EXPECT_EQ(w.DailyRows->rowCount(), 2);
        QTest::mouseClick(w.EscBTN, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    // The default is false, so a missing file or key fails the check; true can come only from what
    // the window stored.
    EXPECT_TRUE(IniFile(config.filePath(QStringLiteral("Kother.ini")))
                    .readBool(QStringLiteral("PARA"), QStringLiteral("ShowDetail_Mon"), false));
    TFrmMonProc again;
    again.show();
    EXPECT_TRUE(again.cbShowDetail->isChecked());
    EXPECT_TRUE(again.DetailGrid->isVisible());
}

TEST_F(MonProcTest, ChangesOfThePersonTableShowOnceTheEventLoopIsBack)
{
    TFrmMonProc w;
    w.show();
    db().exec(QStringLiteral("update person%1 set zbhours=7 where emp_no='001'").arg(TableSuffix));
    // The window learns of a change made past it only through this announcement, which names the
    // table with its suffix. The reload waits for the event loop: directly afterwards the row
    // still shows 20, and 7 only after processEvents().
    TableChanges::announce({QStringLiteral("person") + TableSuffix});
    EXPECT_EQ(figure(w.PersonRecords, rowOf(w, "001"), QStringLiteral("zbhours")), QStringLiteral("20"));
    QCoreApplication::processEvents();
    EXPECT_EQ(figure(w.PersonRecords, rowOf(w, "001"), QStringLiteral("zbhours")), QStringLiteral("7"));
}

TEST_F(MonProcTest, TheMenuOpensOneWindow)
{
    RegisterAttendanceResultsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("M1")));
    // Counts the visible windows afresh on each call, so the same lambda serves before and after
    // the second run of the command.
    auto windows = [] { return VisibleWindows<TFrmMonProc>(); };
    EXPECT_EQ(MonProcForm(), nullptr);
    MenuCommands::run(QStringLiteral("M1"));
    EXPECT_EQ(windows(), 1);
    ASSERT_NE(MonProcForm(), nullptr);
    // The second run must bring back the window that is already open and not build another one.
    MenuCommands::run(QStringLiteral("M1"));
    EXPECT_EQ(windows(), 1);
}

// ---- on the month computed by the procedures

class MonProcMonthTest : public ResultsMonthDbTest {
protected:
    // The same clean-up as in MonProcTest, in the same order: handler and windows first, then the
    // global book mode, and the base last. M1 is not registered by the tests here.
    void TearDown() override
    {
        SetInputQueryHandler(nullptr);
        CloseWindows<TFrmMonProc>();
        dmsys.BBookMode = 0;
        ResultsMonthDbTest::TearDown();
    }
    static QStringList shown(const GridModel *m) { return MonProcTest::shownRows(m); }
    // Takes the person instead of a row number. A person who is not shown yields the text "no
    // row", so the test fails with a readable difference instead of reading at row -1.
    static QString figure(const GridModel *m, const QString &empNo, const QString &field)
    {
        const int row = int(shown(m).indexOf(empNo));
        if (row < 0)
            return QStringLiteral("no row");
        const auto d = Decimal::fromVariant(m->value(row, field));
        return d ? d->normalized().toString() : m->value(row, field).toString();
    }

    TempConfigFolder config;
};

TEST_F(MonProcMonthTest, TotalsOfTheCurrentPersonComeBackToTheSameRow)
{
    TFrmMonProc w;
    w.show();
    // The row numbers below rest on this order, in which 002 is row 1.
    ASSERT_EQ(shown(w.PersonRecords), (QStringList{"001", "002", "0_4", "5%5", "H01"}));
    // nothing totalled yet
    EXPECT_EQ(figure(w.PersonRecords, "002", QStringLiteral("absent_days")), QStringLiteral("0"));
    w.DBGrid1->setCurrentRow(1);
    // Clearing the selection leaves the current row in place. That leaves 002 as the only person
    // the grid scope can mean.
    w.DBGrid1->clearSelection();
    const qint64 issue = w.currentIssue();

    // 表格选择范围 without a selection: the current person
    whenModal<TFrmTotalAttend>([](TFrmTotalAttend *d) {
        d->Scope->rbGrid->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("考勤汇总完成: 1 人, 31 天 (2026-12-01 至 2026-12-31)。")});
    EXPECT_EQ(w.currentIssue(), issue);
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    // 12-14 early (7.67 of 8 hours), 12-15 absent the whole day
    EXPECT_EQ(figure(w.PersonRecords, "002", QStringLiteral("zbhours")), QStringLiteral("0.96"));
    EXPECT_EQ(figure(w.PersonRecords, "002", QStringLiteral("absent_days")), QStringLiteral("1"));
    // These 20 minutes explain the hours: a third of an hour off 8 leaves 7.67, and 7.67 / 8
    // rounds to the 0.96 above.
    EXPECT_EQ(figure(w.PersonRecords, "002", QStringLiteral("early_times")), QStringLiteral("20"));
    // only that person
    EXPECT_EQ(figure(w.PersonRecords, "001", QStringLiteral("zbhours")), QStringLiteral("0"));
}

TEST_F(MonProcMonthTest, QuickFilterAndFindTakeTypedTextLiterally)
{
    TFrmMonProc w;
    w.show();
    struct Case {
        const char *no;
        const char *name;
        QStringList rows;
    };
    // As wildcards, _ and % would match every person here; taken literally, each finds only the
    // one whose number or name contains it. In the last case 0 fits 001, 002 and 0_4, and the name
    // 张 leaves 001.
    const QList<Case> cases = {
        {"_", "", {"0_4"}},
        {"%", "", {"5%5"}},
        {"", "'", {"0_4"}},
        {"", "_", {"5%5"}},
        {"0", "张", {"001"}},
    };
    for (const Case &c : cases) {
        w.edEmpNo->setText(QString::fromUtf8(c.no));
        w.edEmpName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(shown(w.PersonRecords), c.rows) << c.no << "|" << c.name;
    }
    // Both fields have to be empty again, because the row numbers below count within the full list
    // of five.
    w.edEmpNo->clear();
    w.edEmpName->clear();

    QString answer;
    SetInputQueryHandler([&](const QString &, const QString &, QString &value) {
        value = answer;
        return true;
    });
    answer = QStringLiteral("5%");
    w.FindByNumber();
    EXPECT_EQ(w.DBGrid1->currentRow(), 3);
    answer = QStringLiteral("周'");
    w.FindByName();
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);
    // Read as a pattern, 0% would stop at 001. Taken as typed, no number begins with it, so the
    // message comes and the cursor stays on row 2.
    answer = QStringLiteral("0%");
    w.FindByNumber();
    EXPECT_EQ(messages.texts(), QStringList{"没有相匹配的记录!"});
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);
}

TEST_F(MonProcMonthTest, TheBBooksShowTheirOwnTotals)
{
    // Books first, then their totals, then the window, so that it already finds the B books'
    // figures when it reads its rows.
    useBBook();
    totalMonthAll(kCodeB);
    TFrmMonProc w;
    w.show();
    ASSERT_TRUE(w.isBBook());
    // the hidden person left out; the twins under the plain names
    EXPECT_EQ(shown(w.PersonRecords), (QStringList{"001", "002", "0_4", "5%5"}));
    EXPECT_EQ(figure(w.PersonRecords, "002", QStringLiteral("absent_days")), QStringLiteral("1"));
    EXPECT_EQ(figure(w.PersonRecords, "001", QStringLiteral("late_times")), QStringLiteral("10"));
    // the A books' figures are not the B books'
    EXPECT_NE(personValue(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("1"));
    // the detail pane reads the B books' daily rows
    w.cbShowDetail->setChecked(true);
    w.DBGrid1->setCurrentRow(1);
    // Asserted first because the next line reads row 1. The days are in date order, so the second
    // one is the 15th, the day 002 was absent.
    ASSERT_EQ(w.DailyRows->rowCount(), 2);
    EXPECT_EQ(Dialect::dateFromDb(w.DailyRows->value(1, QStringLiteral("fdate"))), day(15));
}

}  // namespace

}  // namespace testfile_attendance_results_monproc_dbtest
