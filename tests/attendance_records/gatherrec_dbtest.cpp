// The punch list 刷卡记录 driven through its widgets: the department tree
// (prefix for departments, exact emp_no for persons, which persons hang
// under a department in each book), the row filter (inclusive date range,
// 手工签卡, the persons of 过滤人员 kept when both boxes are unticked, the
// 筛选 dialog replacing them), the footer, the rights on every path, the
// deletes (F4 and the B books' bulk deletes, which ignore tree and filter),
// the record colours, and the ways in (menu G2, the console).

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmconsole.h"
#include "attendance_records/windows/frmgatherrec.h"
#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/tablechanges.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/frmperfilter.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <tuple>

namespace testfile_attendance_records_gatherrec_dbtest {

namespace {

using Kind = DeptPersonTree::NodeKind;

// Seeds a small department tree with seven persons and leaves the punches to each test, which then
// reads the result from the grid (shown, shownPersons), from the tree (findNode, childCodes) or
// from the table (storedPunches). Dialogs a command would open are either answered through
// whenModal() or replaced by setting the window's function members. The punch table is named by
// AccountCode, so a test for the B books has to call useAccount() before it adds punches.
class GatherRecListTest : public ProgramDbTest {
protected:
    // The globals and the input handler come first, then the books, then day0 from the term of the
    // account just chosen.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ShowHiddenPersons = false;
        UseFuzzyShift = false;
        CurrentPersonContext = {};
        SetInputQueryHandler(nullptr);
        // The first six characters of the code keep the same account; false selects the A books,
        // so each test starts there.
        useAccount(AccountCode.left(6), false);
        // The fourth day of the term. The tests go up to day0 + 4.
        day0 = AccountTermFrom.addDays(3);

        // The root is the row whose parent is 0. A department's code continues that of its parent,
        // as 10101 does 101, and the prefix filter of the tree rests on that.
        const int root = db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(TableSuffix)).toInt();
        const int production = addDept(root, QStringLiteral("101"), QStringLiteral("生产部"));
        addDept(production, QStringLiteral("10101"), QStringLiteral("一车间"));
        addDept(root, QStringLiteral("201"), QStringLiteral("仓库"));
        // 001 is also the beginning of 0011, which gives the tests two numbers that a comparison
        // by prefix would mix up.
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"));
        addPerson(QStringLiteral("0011"), QStringLiteral("张小三"), QStringLiteral("101"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("10101"));
        addPerson(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("201"));
        // under 101 too: hidden, not computed, resigned
        addPerson(QStringLiteral("004"), QStringLiteral("赵六"), QStringLiteral("101"), 0, 1);
        addPerson(QStringLiteral("005"), QStringLiteral("钱七"), QStringLiteral("101"), 0, 0, QStringLiteral("是"));
        addPerson(QStringLiteral("006"), QStringLiteral("孙八"), QStringLiteral("101"), 1);
    }
    // Undoes what is process-wide and would reach the next test: handlers, settings, colours, the
    // console's hook, the registered menu commands and windows still open.
    void TearDown() override
    {
        SetInputQueryHandler(nullptr);
        CurrentPersonContext = {};
        ShowHiddenPersons = false;
        RecordColors = {};
        ConsoleHooks::showGatherRecList = nullptr;
        MenuCommands::remove(QStringLiteral("G2"));
        MenuCommands::remove(QStringLiteral("miConsole"));
        // a window takes its pop-up menus (top-level widgets too) with it
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The windows are collected first and deleted afterwards. Deleting one can take
            // another of the list with it; its QPointer is then null, and deleting null does
            // nothing.
            if (qobject_cast<TFrmGatherRec *>(w) || qobject_cast<TFrmConsole *>(w))
                left << w;
        }
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        // A test may end in the B books, so the mode is set back before the base class cleans up.
        dmsys.BBookMode = 0;
        ProgramDbTest::TearDown();
    }

    void loginAsClerk(bool edit, bool exportRows = false)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        // The old row goes first, so one test can log in twice with different rights. Viewing and
        // printing are granted in both cases; editing and exporting follow the arguments.
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'G2', '刷卡记录', 1, ?, ?, 1)"),
                  {int(edit), int(exportRows)});
    }

    int addDept(int parent, const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (?, ?, ?)").arg(TableSuffix),
                  {parent, code, name});
        // The key is looked up by the code just inserted, so codes have to be unique. It serves as
        // the parent of the next level.
        return db().scalar(QStringLiteral("select nkey from perdet%1 where dept_no=?").arg(TableSuffix), {code}).toInt();
    }
    void addPerson(const QString &no, const QString &name, const QString &dept, int cz = 0, int invisible = 0,
                   const QString &uncalatt = QStringLiteral("否"))
    {
        // Card and finger number are derived from the number: 001 gets C001 and F001. The
        // department name stays empty, so a name seen in a test comes from the department table.
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt, "
                                 "card_no, FINGER_NO) values (?, ?, ?, '', ?, ?, ?, ?, ?)")
                      .arg(TableSuffix),
                  {no, name, dept, cz, invisible, uncalatt, QString(u'C' + no), QString(u'F' + no)});
    }
    // One punch in the book's table; returns its issue.
    qint64 addPunch(const QString &no, const QString &dept, const QDate &day, const QString &time, int flag,
                    int cz = 0, int lhide = 0)
    {
        // att_date, att_time, att_timem and attdatetime all describe this one moment; 08:01 gives
        // minute 8 * 60 + 1 = 481.
        const QDateTime at(day, QTime::fromString(time, QStringLiteral("HH:mm")));
        // The name stored is N plus the number, so a punch's own name (N001) can be told from the
        // person's (张三). A sign-card (flag 1) gets mac_no 0 and a terminal punch mac_no 1, which
        // is the difference the bulk deletes go by.
        db().exec(QStringLiteral("insert into gatherrec%1 (emp_no, emp_name, dept_no, deptment, attdatetime, att_date, "
                                 "att_time, att_timem, mac_no, flag, calqk, cz, lhide) "
                                 "values (?, ?, ?, '', ?, ?, ?, ?, ?, ?, '否', ?, ?)")
                      .arg(AccountCode),
                  {no, QString(u'N' + no), dept, Dialect::dateTimeToDb(db().kind(), at),
                   Dialect::dateToDb(db().kind(), day), time, at.time().hour() * 60 + at.time().minute(),
                   flag ? 0 : 1, flag, cz, lhide});
        // The highest issue is taken for the new row. That holds as long as the numbers grow with
        // each insert and nobody else writes to the table.
        return db().scalar(QStringLiteral("select max(issue) from gatherrec%1").arg(AccountCode)).toLongLong();
    }
    int storedPunches(const QString &where = QStringLiteral("1=1"))
    {
        // The condition is put into the SQL as it stands. Without one, rows marked with cz 1 are
        // counted too.
        return db().scalar(QStringLiteral("select count(*) from gatherrec%1 where %2").arg(AccountCode, where)).toInt();
    }

    // What the grid shows: "emp_no date time" per row.
    static QStringList shown(const TFrmGatherRec &w)
    {
        // Rows come in the order of the grid and dates in ISO form, so the expected entries can be
        // built with iso().
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed() + u' '
                       + Dialect::dateFromDb(w.dset1->value(r, QStringLiteral("att_date"))).toString(Qt::ISODate)
                       + u' ' + w.dset1->value(r, QStringLiteral("att_time")).toString().trimmed();
        return out;
    }
    static QStringList shownPersons(const TFrmGatherRec &w)
    {
        // Each number once, in the order of its first row.
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r) {
            const QString no = w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed();
            if (!out.contains(no))
                out << no;
        }
        return out;
    }
    static QTreeWidgetItem *findNode(QTreeWidget *tree, Kind kind, const QString &code)
    {
        // Walks the whole tree from the top and keeps the first hit. The result is null when no
        // such node exists, which is also the case for persons of a department that has not been
        // opened yet.
        QTreeWidgetItem *found = nullptr;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
            if (!found && DeptPersonTree::nodeKind(item) == kind && DeptPersonTree::nodeCode(item) == code)
                found = item;
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i));
        return found;
    }
    static QStringList childCodes(QTreeWidgetItem *node)
    {
        // Covers the placeholder of an unopened department as well, so a test expands the node
        // before it compares.
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << DeptPersonTree::nodeCode(node->child(i));
        return out;
    }
    QString iso(int offset) const { return day0.addDays(offset).toString(Qt::ISODate); }

    QDate day0;
    MessageRecorder messages;
};

TEST_F(GatherRecListTest, ShowsTheLivePunchesWithTheirCountAndColumns)
{
    // One terminal punch, one sign-card and one row with cz 1, to see how each of them is listed.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("002"), QStringLiteral("10101"), day0, QStringLiteral("08:01"), 1);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:02"), 0, 1);  // a leaver's row

    TFrmGatherRec w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("刷卡记录"));
    // the leaver's punch is listed too, marked in 状态
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(0) + " 08:00", "002 " + iso(0) + " 08:01",
                                     "003 " + iso(0) + " 08:02"}));
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 3 条"));
    const QList<GridColumn> columns = w.DBGrid1->columns();
    // The checks below go by position, so the number of columns is settled first; an index beyond
    // the end would stop the test.
    ASSERT_EQ(columns.size(), 16);
    EXPECT_EQ(columns.first().title, QStringLiteral("员工工号"));
    EXPECT_EQ(columns.first().width, 11);
    EXPECT_EQ(columns.at(6).title, QStringLiteral("刷卡日期时间"));
    EXPECT_EQ(columns.at(6).width, 24);
    EXPECT_EQ(columns.at(14).title, QStringLiteral("计签卡次数"));
    EXPECT_EQ(columns.last().title, QStringLiteral("状态"));
    QStringList marks;
    for (int r = 0; r < w.dset1->rowCount(); ++r)
        marks << w.dset1->value(r, QStringLiteral("lzstate")).toString();
    // Sorting puts the two empty marks first, so the check does not depend on which row is the
    // leaver's.
    marks.sort();
    EXPECT_EQ(marks, (QStringList{"", "", "已离职"}));
    EXPECT_EQ(w.DBGrid1->frozenColumnCount(), 2);
    // the pickers start at yesterday and today
    const QDate today = DMSYS->serverNow().date();
    EXPECT_EQ(w.dtpFrom->date(), today.addDays(-1));
    EXPECT_EQ(w.dtpTo->date(), today);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();

    // another window's change shows once the event loop is back
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("09:00"), 1);
    // The insert above is plain SQL, so the change is announced by hand, under the table's full
    // name with the account code.
    TableChanges::announce({QStringLiteral("gatherrec") + AccountCode});
    QCoreApplication::processEvents();
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 4 条"));
}

TEST_F(GatherRecListTest, DepartmentNodesTakeTheCodePrefixAndPersonNodesTheExactNumber)
{
    // 001 and 0011 stand in the same department, 002 one level below it and 003 in another branch.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("0011"), QStringLiteral("101"), day0, QStringLiteral("08:01"), 0);
    addPunch(QStringLiteral("002"), QStringLiteral("10101"), day0, QStringLiteral("08:02"), 0);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:03"), 0);

    TFrmGatherRec w;
    w.show();
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
    EXPECT_EQ(DeptPersonTree::nodeKind(root), Kind::All);
    // The root node is current from the start, so the list opens with the punches of all four
    // persons.
    EXPECT_EQ(w.TreeView1->currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(shownPersons(w), (QStringList{"001", "0011", "002", "003"}));

    QTreeWidgetItem *production = findNode(w.TreeView1, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->text(0), QStringLiteral("生产部[101]"));
    // a parent department shows its sub-departments' punches too
    w.TreeView1->setCurrentItem(production);
    // The prefix 101 takes in 101 and 10101 and leaves out 201.
    EXPECT_EQ(shownPersons(w), (QStringList{"001", "0011", "002"}));
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 3 条"));

    // the leaf department's persons come when it opens: its own, by number
    QTreeWidgetItem *workshop = findNode(w.TreeView1, Kind::Department, QStringLiteral("10101"));
    ASSERT_NE(workshop, nullptr);
    // Before the first opening a department holds a single placeholder, which makes it expandable
    // without loading its persons. After the opening only the persons are left.
    ASSERT_EQ(workshop->childCount(), 1);
    EXPECT_EQ(DeptPersonTree::nodeKind(workshop->child(0)), Kind::Placeholder);
    workshop->setExpanded(true);
    EXPECT_EQ(childCodes(workshop), QStringList{"002"});
    EXPECT_EQ(workshop->child(0)->text(0), QStringLiteral("李四(002)"));

    QTreeWidgetItem *store = findNode(w.TreeView1, Kind::Department, QStringLiteral("201"));
    ASSERT_NE(store, nullptr);
    store->setExpanded(true);
    ASSERT_EQ(childCodes(store), QStringList{"003"});

    // a person node: that exact emp_no, and the dialogs' person
    QTreeWidgetItem *wang = store->child(0);
    w.TreeView1->setCurrentItem(wang);
    EXPECT_EQ(shown(w), QStringList{"003 " + iso(0) + " 08:03"});
    // The order is number, name, department code, department name. The punch itself carries N003
    // and no department name, so 王五 and 仓库 cannot come from the row in the grid.
    EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("003"));
    EXPECT_EQ(CurrentPersonContext[1].toString(), QStringLiteral("王五"));
    EXPECT_EQ(CurrentPersonContext[2].toString(), QStringLiteral("201"));
    EXPECT_EQ(CurrentPersonContext[3].toString(), QStringLiteral("仓库"));
}

TEST_F(GatherRecListTest, PersonsOfADepartmentNodeByBookAndSettings)
{
    // 101 has sub-departments and therefore no persons of its own in the
    // tree; a leaf department of its own for these cases
    const int root = db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(TableSuffix)).toInt();
    // The new department has no sub-departments, so it can show persons. All five of 101 move
    // there: 001, 0011, the hidden 004, 005 with uncalatt 是 and the resigned 006.
    addDept(root, QStringLiteral("301"), QStringLiteral("品管部"));
    db().exec(QStringLiteral("update person%1 set dept_no='301' where dept_no='101'").arg(TableSuffix));

    struct Case {
        bool bBook;
        bool showHidden;
        QStringList persons;
    };
    // Only 004 changes from case to case. It is missing in the B books unless hidden persons are
    // shown; 005 and 006 appear in none of the cases.
    const QList<Case> cases = {
        {false, false, {"001", "0011", "004"}},  // the A books list hidden persons
        {true, false, {"001", "0011"}},
        {true, true, {"001", "0011", "004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("B books %1, show hidden %2").arg(c.bBook).arg(c.showHidden).toStdString());
        // Books and setting are changed before the window is built, and each case gets a window of
        // its own.
        useAccount(AccountCode.left(6), c.bBook);
        ShowHiddenPersons = c.showHidden;
        TFrmGatherRec w;
        w.show();
        QTreeWidgetItem *quality = findNode(w.TreeView1, Kind::Department, QStringLiteral("301"));
        ASSERT_NE(quality, nullptr);
        // The persons are loaded by this step, so it has to come before the comparison.
        quality->setExpanded(true);
        // never the person left out of the computation, nor the resigned one
        EXPECT_EQ(childCodes(quality), c.persons);
    }
}

TEST_F(GatherRecListTest, CheckBoxesFilterByInclusiveDatesAndSignCards)
{
    // One punch on each of five days. i % 2 makes those of day 1 and day 3 sign-cards and the
    // others terminal punches.
    for (int i = 0; i < 5; ++i)
        addPunch(QStringLiteral("001"), QStringLiteral("101"), day0.addDays(i), QStringLiteral("08:00"), i % 2);
    TFrmGatherRec w;
    w.show();
    ASSERT_EQ(w.dset1->rowCount(), 5);

    // The dates are set while the box is still unticked; ticking it puts them into force. The box
    // is clicked with the mouse, as a user would do it.
    w.dtpFrom->setDate(day0.addDays(1));
    w.dtpTo->setDate(day0.addDays(3));
    QTest::mouseClick(w.cbDateRange, Qt::LeftButton);
    ASSERT_TRUE(w.cbDateRange->isChecked());
    // both ends included
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(1) + " 08:00", "001 " + iso(2) + " 08:00", "001 " + iso(3) + " 08:00"}));
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 3 条"));

    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    // Both conditions hold together: of days 1 to 3 only 1 and 3 are sign-cards.
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(1) + " 08:00", "001 " + iso(3) + " 08:00"}));

    QTest::mouseClick(w.cbDateRange, Qt::LeftButton);
    // Dropping the range leaves the list as it is, because the only sign-cards lie inside it
    // anyway. The next click takes away the last condition and all five rows return.
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(1) + " 08:00", "001 " + iso(3) + " 08:00"}));
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    EXPECT_EQ(w.dset1->rowCount(), 5);

    // a one-day range
    w.dtpFrom->setDate(day0.addDays(4));
    // With the same day in both pickers the range still holds that whole day.
    w.dtpTo->setDate(day0.addDays(4));
    QTest::mouseClick(w.cbDateRange, Qt::LeftButton);
    EXPECT_EQ(shown(w), QStringList{"001 " + iso(4) + " 08:00"});
    // the filter stays over another node's rows
    QTreeWidgetItem *production = findNode(w.TreeView1, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    w.TreeView1->setCurrentItem(production);
    EXPECT_EQ(shown(w), QStringList{"001 " + iso(4) + " 08:00"});
}

TEST_F(GatherRecListTest, PersonFilterStaysWhenBothBoxesAreUnticked)
{
    // 001 has a terminal punch and a sign-card, and 002 has a sign-card too. Person filter and
    // 手工签卡 can so be seen to work together and apart.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("17:00"), 1);
    addPunch(QStringLiteral("002"), QStringLiteral("10101"), day0, QStringLiteral("08:00"), 1);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 0);
    TFrmGatherRec w;
    w.show();
    ASSERT_EQ(w.dset1->rowCount(), 4);

    // Ctrl+T: the persons chosen among those with punches
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) {
        // The dialog is filled in for a single person; the number is what the window keeps in
        // filteredPersons().
        d->rb1->setChecked(true);
        d->edtemp_no->setText(QStringLiteral("001"));
        d->edtemp_name->setText(QStringLiteral("张三"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // Ctrl+T is sent to the grid inside the window, so the window is made active and the grid gets
    // the focus first.
    QApplication::setActiveWindow(&w);
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(w.filteredPersons(), QStringList{"001"});
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(0) + " 08:00", "001 " + iso(0) + " 17:00"}));
    // a cancelled choice keeps them
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    w.ToolBar1->mnuFilterPersons->trigger();
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(0) + " 08:00", "001 " + iso(0) + " 17:00"}));

    // the person's rows that meet the ticked box
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    // 002's sign-card stays out, so the ticked box narrows the chosen person's rows and does not
    // replace them.
    EXPECT_EQ(shown(w), QStringList{"001 " + iso(0) + " 17:00"});
    // unticked: still the person
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(0) + " 08:00", "001 " + iso(0) + " 17:00"}));

    // 清除过滤 shows every row; the next click brings the persons back
    w.ToolBar1->mnuClearPersons->trigger();
    // Clearing lifts the filter from the list but does not forget the persons: filteredPersons()
    // still names 001. The next box click builds the filter from the boxes and the persons again,
    // and only the 17:00 row meets both.
    EXPECT_EQ(w.dset1->rowCount(), 4);
    EXPECT_EQ(w.filteredPersons(), QStringList{"001"});
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    EXPECT_EQ(shown(w), QStringList{"001 " + iso(0) + " 17:00"});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(GatherRecListTest, FilterDialogReplacesTheBoxesAndThePersons)
{
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("17:00"), 1);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 0);
    TFrmGatherRec w;
    w.show();
    // The persons are handed over directly, without the dialog for choosing them.
    w.ToolBar1->onPersonsFiltered({QStringLiteral("001")});
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    ASSERT_EQ(shown(w), QStringList{"001 " + iso(0) + " 17:00"});

    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("筛选"));
        // The condition is chosen so that it cannot be met together with the old ones: 001's only
        // sign-card is at 17:00. Had the box or the person still counted, the list would be empty
        // and not show the two 08:00 rows.
        dlg->selectField(QStringLiteral("att_time"));
        dlg->ExactRb->setChecked(true);
        dlg->ValueEdit->setText(QStringLiteral("08:00"));
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F10);
    // From here on the boxes and the persons are out of force, although 手工签卡 still shows its tick.
    EXPECT_TRUE(w.dialogFilterInForce());
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(0) + " 08:00", "003 " + iso(0) + " 08:00"}));

    // a cancelled dialog changes nothing
    whenModal<TFrmFilter>([](TFrmFilter *dlg) { QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton); });
    QTest::mouseClick(w.F10BTN, Qt::LeftButton);
    EXPECT_EQ(w.dset1->rowCount(), 2);

    // 清除筛选条件: every row of the node
    w.ToolBar1->mnuClearFilter->trigger();
    // A dialog filter without conditions is still a dialog filter. The ticked box and the chosen
    // person therefore do not come back, and all three rows show.
    EXPECT_TRUE(w.dialogFilterInForce());
    EXPECT_EQ(w.dset1->rowCount(), 3);

    // a box click goes back to the boxes and the persons
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    // The box was ticked, so this click unticks it. What remains is the person, with both of 001's
    // punches.
    EXPECT_FALSE(w.dialogFilterInForce());
    EXPECT_EQ(shown(w), (QStringList{"001 " + iso(0) + " 08:00", "001 " + iso(0) + " 17:00"}));
}

TEST_F(GatherRecListTest, WritingCommandsNeedTheRightToEditOnEveryPath)
{
    // The number of the sign-card is kept so that the editor call at the end can be checked
    // against it. The second punch is a terminal one, which even a clerk with the right may not
    // change.
    const qint64 signCard = addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 1);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 0);
    loginAsClerk(false);
    TFrmGatherRec w;
    QStringList opened;
    // Both dialogs are replaced by functions that only note their call, so any path that gets
    // through leaves a trace in opened.
    w.showSignCardBatch = [&](const QString &, const QString &) {
        opened << QStringLiteral("batch");
        return false;
    };
    w.showEditor = [&](const PunchPerson &, qint64, const QDate &, const QString &) {
        opened << QStringLiteral("editor");
        return false;
    };
    w.show();
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled());
    // printing writes nothing: it follows the print right
    for (QPushButton *b : {w.F5BTN, w.F6BTN, w.F8BTN, w.F10BTN, w.EscBTN})
        EXPECT_TRUE(b->isEnabled());
    // Called by hand because the menu is never popped up here; it brings the entries in line with
    // the rights.
    w.preparePopupMenu();
    EXPECT_TRUE(w.mnuPrint->isEnabled());
    // Export is off as well because loginAsClerk() does not grant it unless asked to.
    for (QAction *a : {w.mnuAdd, w.mnuEdit, w.mnuDelete, w.mnuExport})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // Key, slot and menu entry are tried in turn. The slots are called directly because a click on
    // a disabled button would not reach them.
    QTest::keyClick(&w, Qt::Key_F2);
    w.F2BTNClick();
    w.mnuAdd->trigger();
    w.DBGrid1->setCurrentRow(0);
    w.F3BTNClick();
    w.mnuEdit->trigger();
    w.F4BTNClick();
    w.mnuDelete->trigger();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(storedPunches(), 2);

    // B books: the bulk deletes show, but need the right too
    useAccount(AccountCode.left(6), true);
    // The B books have a punch table of their own, so these two rows are the ones counted below;
    // the two from before stay with the A books.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("17:00"), 1);
    TFrmGatherRec b;
    b.showCalendarGen = [&](const QString &, const QString &) {
        opened << QStringLiteral("generator");
        return false;
    };
    b.show();
    b.preparePopupMenu();
    EXPECT_TRUE(b.mnuDeleteTerminal->isVisible());
    EXPECT_FALSE(b.mnuDeleteTerminal->isEnabled());
    EXPECT_FALSE(b.mnuDeleteSignCards->isEnabled());
    EXPECT_FALSE(b.F2BTN->isEnabled());
    EXPECT_FALSE(b.mnuAdd->isEnabled());
    // Not even the question may come up, which the empty list of messages shows further down.
    b.DeleteTerminalClick();
    b.DeleteSignCardsClick();
    b.mnuDeleteTerminal->trigger();
    QTest::keyClick(&b, Qt::Key_F2);
    b.F2BTNClick();
    b.mnuAdd->trigger();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(storedPunches(), 2);

    // with the right: F2 opens the batch, F3 the editor on a sign-card row
    useAccount(AccountCode.left(6), false);
    // Replaces the clerk's rights; a new window is then built, so that it starts out with them.
    loginAsClerk(true);
    TFrmGatherRec editing;
    QList<QVariantList> calls;
    editing.showSignCardBatch = [&](const QString &mode, const QString &caption) {
        calls << QVariantList{mode, caption};
        return true;
    };
    // Notes all it is handed, so the check below covers person, punch number, day and caption in
    // one comparison.
    editing.showEditor = [&](const PunchPerson &person, qint64 issue, const QDate &day, const QString &caption) {
        calls << QVariantList{person[0], person[1], person[2], issue, day, caption};
        return false;
    };
    editing.show();
    EXPECT_TRUE(editing.F2BTN->isEnabled());
    QTest::keyClick(&editing, Qt::Key_F2);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QVariantList{QStringLiteral("Append"), QStringLiteral("刷卡记录增加")}));
    editing.DBGrid1->setCurrentRow(0);
    ASSERT_EQ(editing.currentIssue(), signCard);
    QTest::mouseClick(editing.F3BTN, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 2);
    // The name is N001, the one stored with the punch, and not 张三 from the person table.
    EXPECT_EQ(calls[1], (QVariantList{QStringLiteral("001"), QStringLiteral("N001"), QStringLiteral("101"), signCard,
                                      day0, QStringLiteral("刷卡记录修改")}));
    // Opening the editor also makes the row's person the current one for the other dialogs.
    EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("001"));
    // a terminal row is not changed
    editing.DBGrid1->setCurrentRow(1);
    // Row 1 is 003's terminal punch: the number of calls stays at two and the refusal is the only
    // message.
    QTest::mouseClick(editing.F3BTN, Qt::LeftButton);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(messages.texts(), QStringList{"原始记录不可以修改!"});
}

TEST_F(GatherRecListTest, FunctionKeysBeyondF2AndF10ActThroughTheirButtonsOnly)
{
    // A sign-card, and a user who was not restricted: neither the row nor the rights could be the
    // reason for the silence of the keys below.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 1);
    TFrmGatherRec w;
    int colours = 0;
    w.showColors = [&] {
        ++colours;
        return false;
    };
    int reports = 0;
    w.showPunchReport = [&] { ++reports; };
    w.show();
    w.DBGrid1->setCurrentRow(0);
    // Had one of them acted, F4 would have left a question, and F5 a higher count.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8})
        QTest::keyClick(&w, key);
    EXPECT_EQ(colours, 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(storedPunches(), 1);
    QTest::mouseClick(w.F5BTN, Qt::LeftButton);
    EXPECT_EQ(colours, 1);
    EXPECT_EQ(reports, 0);
    // the punch report starts from the current row's person
    CurrentPersonContext = {};
    w.DBGrid1->setCurrentRow(0);
    QTest::mouseClick(w.F8BTN, Qt::LeftButton);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(CurrentPersonContext[0].toString(), w.dset1->value(0, QStringLiteral("emp_no")).toString().trimmed());
    w.preparePopupMenu();
    w.mnuPrint->trigger();
    // The menu entry is a second way to the same report.
    EXPECT_EQ(reports, 2);
}

TEST_F(GatherRecListTest, PrintNeedsThePrintRight)
{
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    loginAsClerk(true);
    // loginAsClerk() grants printing, so the right is taken back before the window is built.
    // Editing stays allowed, which shows that printing does not follow it.
    db().exec(QStringLiteral("update admission set lprint=0 where loginname='clerk'"));
    TFrmGatherRec w;
    int reports = 0;
    w.showPunchReport = [&] { ++reports; };
    w.show();
    EXPECT_FALSE(w.F8BTN->isEnabled());
    w.preparePopupMenu();
    EXPECT_FALSE(w.mnuPrint->isEnabled());
    // Called directly, since the disabled button would keep a click from reaching the slot.
    w.F8BTNClick();
    EXPECT_EQ(reports, 0);
}

TEST_F(GatherRecListTest, DeleteRemovesTheSelectedRowsAfterTheQuestion)
{
    // Two terminal punches around one sign-card. Here a terminal punch can be deleted, unlike in
    // the daily and monthly windows.
    const qint64 a = addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    const qint64 b = addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("17:00"), 1);
    const qint64 c = addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 0);
    TFrmGatherRec w;
    w.show();
    ASSERT_EQ(w.dset1->rowCount(), 3);
    w.DBGrid1->setCurrentRow(0);
    // Adds row 2 to the selection and keeps row 0, so the rows are not adjacent and the one
    // between them has to survive.
    w.DBGrid1->selectionModel()->select(w.dset1->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w.DBGrid1->selectedRowNumbers(), (QList<int>{0, 2}));

    // The refused attempt goes by the button and the confirmed one by the menu entry, so both ways
    // in are covered.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(storedPunches(), 3);

    messages.clear();
    // the computation itself is tested elsewhere
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"),
                           [](ProcContext &ctx) { ctx.setOutput(QStringLiteral("approvedkept"), 0); });
    w.mnuDelete->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    // terminal rows too
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1 where issue in (?, ?)").arg(AccountCode),
                          {a, c}).toInt(), 0);
    EXPECT_EQ(storedPunches(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select issue from gatherrec%1").arg(AccountCode)).toLongLong(), b);
    EXPECT_EQ(shown(w), QStringList{"001 " + iso(0) + " 17:00"});
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 1 条"));
    // the deleted punches' person-days are computed again
    EXPECT_EQ(recompute.calls.size(), 1);

    // the current row alone when none is selected
    w.DBGrid1->clearSelection();
    messages.clear();
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(storedPunches(), 0);
    // and an empty list says so
    messages.clear();
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"没有记录可操作!"});
}

TEST_F(GatherRecListTest, AFailedDeleteNamesTheReasonAndKeepsTheRows)
{
    // Two rows, so that a delete undone only in part would show in the count.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 1);
    // the recompute inside the delete's transaction fails
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"),
                           [](ProcContext &) { throw DbError(QStringLiteral("重算出错")); });
    TFrmGatherRec w;
    w.show();
    // Both rows are selected, and the failure comes after the question has been answered.
    w.DBGrid1->selectAll();
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().first(), QStringLiteral("确定要删除吗?"));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("重算出错"))) << messages.last().toStdString();
    // The error of the recompute takes the deletes of the same transaction back with it: both rows
    // are still in the table, and the list still shows them.
    EXPECT_EQ(storedPunches(), 2);
    EXPECT_EQ(w.dset1->rowCount(), 2);
}

TEST_F(GatherRecListTest, BulkDeletesOfTheBBooksIgnoreTreeAndFilter)
{
    // the A books' punches are not touched
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    {
        // This window lives in a block of its own and is gone before the books are switched.
        TFrmGatherRec a;
        a.show();
        a.preparePopupMenu();
        EXPECT_FALSE(a.mnuDeleteTerminal->isVisible());
        EXPECT_FALSE(a.mnuDeleteSignCards->isVisible());
        // The user has the right here, so it is the A books that make the command do nothing,
        // without even a question.
        a.DeleteTerminalClick();
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    // The name is kept now because AccountCode changes with the books; the last check on it shows
    // that the A books' punch is still there.
    const QString aTable = QStringLiteral("gatherrec") + AccountCode;

    useAccount(AccountCode.left(6), true);
    // Two persons with one terminal punch and one sign-card each make four live rows, and the one
    // with cz 1 below makes five.
    for (const char *no : {"001", "003"}) {
        const QString dept = QString::fromLatin1(no) == u"001" ? QStringLiteral("101") : QStringLiteral("201");
        addPunch(QString::fromLatin1(no), dept, day0, QStringLiteral("08:00"), 0);
        addPunch(QString::fromLatin1(no), dept, day0, QStringLiteral("17:00"), 1);
    }
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("18:00"), 0, 1);  // deleted before
    TFrmGatherRec w;
    QStringList opened;
    // Both ways to add are replaced, so a call of the wrong one would appear in the list under its
    // own name.
    w.showSignCardBatch = [&](const QString &mode, const QString &caption) {
        opened << QStringLiteral("batch ") + mode + u' ' + caption;
        return false;
    };
    w.showCalendarGen = [&](const QString &mode, const QString &caption) {
        opened << QStringLiteral("generator ") + mode + u' ' + caption;
        return false;
    };
    w.show();
    // F2 签卡 of the B books opens the calendar-based generator
    EXPECT_TRUE(w.F2BTN->isEnabled());
    QTest::keyClick(&w, Qt::Key_F2);
    w.preparePopupMenu();
    EXPECT_TRUE(w.mnuAdd->isEnabled());
    w.mnuAdd->trigger();
    // Once by F2 and once by the menu entry; the batch that the A books open is not called.
    EXPECT_EQ(opened, (QStringList{"generator Append 刷卡记录增加", "generator Append 刷卡记录增加"}));
    EXPECT_TRUE(w.mnuDeleteTerminal->isVisible());
    EXPECT_TRUE(w.mnuDeleteTerminal->isEnabled());

    // the list stands on one person's sign-cards
    QTreeWidgetItem *store = findNode(w.TreeView1, Kind::Department, QStringLiteral("201"));
    ASSERT_NE(store, nullptr);
    w.TreeView1->setCurrentItem(store);
    QTest::mouseClick(w.cbSignCard, Qt::LeftButton);
    // The list is narrowed to a single sign-card. A delete that kept to the list would find no
    // terminal punch at all and would miss 001's rows.
    ASSERT_EQ(shown(w), QStringList{"003 " + iso(0) + " 17:00"});

    messages.answers = {Msg::Answer::No};
    w.mnuDeleteTerminal->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"这将删除所有非签卡的记录，确定吗?"});
    // After the No all five are still there, the marked one included.
    EXPECT_EQ(storedPunches(), 5);

    messages.clear();
    w.mnuDeleteTerminal->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"这将删除所有非签卡的记录，确定吗?", "删除成功！"}));
    // every live terminal punch of the book, whatever the list showed
    EXPECT_EQ(storedPunches(QStringLiteral("cz=0 and mac_no<>0")), 0);
    // The two sign-cards are left for the second bulk delete. The counts are limited to cz 0, so
    // they say nothing about the row marked as deleted before.
    EXPECT_EQ(storedPunches(QStringLiteral("cz=0 and mac_no=0")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(aTable)).toInt(), 1);

    messages.clear();
    w.DeleteSignCardsClick();
    EXPECT_EQ(messages.texts(), (QStringList{"这将删除所有签卡记录，确定吗?", "删除成功！"}));
    EXPECT_EQ(storedPunches(QStringLiteral("cz=0")), 0);
    // 手工签卡 is still ticked, so the 18:00 terminal row could not show here in any case.
    EXPECT_EQ(w.dset1->rowCount(), 0);
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 0 条"));
}

TEST_F(GatherRecListTest, SignCardAndHiddenRowsTakeTheRecordColours)
{
    // One plain row, one sign-card, and one that is both a sign-card and hidden, to see which
    // colour wins.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("002"), QStringLiteral("10101"), day0, QStringLiteral("08:00"), 1);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 1, 0, 1);
    // Windows values 0x00BBGGRR
    db().exec(QStringLiteral("update reccolor set fcolorv=?, bcolorv=? where lower(rstyle)='qianka'"), {0x0000FF, 0xFF0000});
    // Blue comes first in these values: 0x0000FF is red and 0xFF0000 blue for the sign-cards,
    // while the hidden rows get green on a grey of 128 in each part. They are written before the
    // window is built.
    db().exec(QStringLiteral("update reccolor set fcolorv=?, bcolorv=? where lower(rstyle)='hide'"), {0x00FF00, 0x808080});
    TFrmGatherRec w;
    bool saved = false;
    // Stands in for the colour dialog: it stores yellow (0x00FFFF), loads the colours again and
    // returns true, the sign for the window that something was changed.
    w.showColors = [&] {
        db().exec(QStringLiteral("update reccolor set bcolorv=? where lower(rstyle)='qianka'"), {0x00FFFF});
        LoadRecordColors();
        return saved = true;
    };
    w.show();
    ASSERT_EQ(w.dset1->rowCount(), 3);
    // Reads both colours from the first cell of the row. An invalid value means that the row has
    // no colour of its own.
    auto colours = [&](int row) {
        const QModelIndex cell = w.dset1->index(row, 0);
        return QPair<QVariant, QVariant>(w.dset1->data(cell, Qt::ForegroundRole), w.dset1->data(cell, Qt::BackgroundRole));
    };
    EXPECT_FALSE(colours(0).second.isValid());
    EXPECT_EQ(colours(1).first.value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(colours(1).second.value<QColor>(), QColor(Qt::blue));
    // a hidden punch shows as hidden, sign-card or not
    EXPECT_EQ(colours(2).first.value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(colours(2).second.value<QColor>(), QColor(128, 128, 128));

    // F5: the colours chosen show at once
    QTest::mouseClick(w.F5BTN, Qt::LeftButton);
    // Settles that the click got as far as the dialog; otherwise the next check would only tell
    // that the colour is the old one.
    ASSERT_TRUE(saved);
    EXPECT_EQ(colours(1).second.value<QColor>(), QColor(Qt::yellow));
}

TEST_F(GatherRecListTest, FindMovesToTheFirstNumberOrNameBeginningWithTheAnswer)
{
    // 001 comes before 0011 in the list, so a search that mixed up the two would stop one row too
    // early.
    addPunch(QStringLiteral("001"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("0011"), QStringLiteral("101"), day0, QStringLiteral("08:00"), 0);
    addPunch(QStringLiteral("003"), QStringLiteral("201"), day0, QStringLiteral("08:00"), 0);
    TFrmGatherRec w;
    w.show();
    QStringList prompts;
    QString answer;
    // Takes the place of the input box: it notes caption and prompt and hands back answer as it
    // stands at that moment, so the test only has to set the variable before each search.
    // Returning true means the box was confirmed.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        prompts << caption + u'|' + prompt;
        value = answer;
        return true;
    });
    answer = QStringLiteral("0011");
    w.mnuFindNo->trigger();
    // Row 0 is passed over because 001 does not begin with 0011.
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    // The name searched is the one stored with the punch, N plus the number.
    answer = QStringLiteral("N003");
    w.mnuFindName->trigger();
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);
    EXPECT_EQ(prompts, (QStringList{"查找|工号:  ", "查找|姓名:  "}));
    // No number begins with 9. The message comes up, and the current row stays at 2, where the
    // last successful search left it.
    answer = QStringLiteral("9");
    w.FindByNumber();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("没有相匹配的记录!"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("确认"));
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);
}

TEST_F(GatherRecListTest, MenuAndConsoleOpenOneList)
{
    // The commands have to be registered first, because TearDown removes G2 after each test.
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("G2")));
    // Counts only visible list windows, so one that was created but is hidden does not pass for an
    // open one.
    auto lists = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<TFrmGatherRec *>(w) && w->isVisible() ? 1 : 0;
        return n;
    };
    MenuCommands::run(QStringLiteral("G2"));
    EXPECT_EQ(lists(), 1);
    // The second run finds the window already open and adds no other.
    MenuCommands::run(QStringLiteral("G2"));
    EXPECT_EQ(lists(), 1);

    // the console's 生成刷卡记录 opens the same list
    TFrmConsole console;
    // The console lives on the stack and is gone before TearDown looks for windows left open; the
    // list opened through the menu is deleted there.
    ASSERT_TRUE(console.btnGatherRec->isEnabled());
    QTest::mouseClick(console.btnGatherRec, Qt::LeftButton);
    EXPECT_EQ(lists(), 1);
}

}  // namespace

}  // namespace testfile_attendance_records_gatherrec_dbtest
