// The list-window scaffold once for every list window: the rights of the
// caption on every way a command starts (key, button, pop-up entry, double
// click) and the window's own condition beside them, keys that press only
// enabled and shown buttons, Ctrl+F and ESC, F6's find menu, the 筛选
// drop-down, quick boxes taken literally, the count line, and the refresh
// that table changes ask for, once, after the program is idle.

#include "core/grid/gridmodel.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/listwindow.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_core_listwindow_dbtest {

namespace {

const QString kCaption = QStringLiteral("测试列表");

// A list window as small as one can be: the live persons, one edit command
// on F3, its pop-up entry and the double click, print on F8, a button-only
// command and a command under the window's own condition on F4.
class TestList : public QWidget {
public:
    explicit TestList(const QString &personTable)
    {
        list = new ListWindow(this, kCaption, QStringLiteral("FrmTestList"));
        model = list->newModel({QStringLiteral("emp_no")});
        grid = list->addGrid(model);
        GridToolbarOptions tools;
        tools.tableName = QStringLiteral("PERSON");
        list->addToolbar(tools, personTable);
        auto *top = new QHBoxLayout;
        edNo = list->addQuickBox(top, QStringLiteral("工号:"), QStringLiteral("emp_no"), QStringLiteral("员工工号"),
                                 [this] { model->setFilterConditions(list->quickConditions()); });

        edit = list->command(ListRight::Edit, [this] { ++edits; });
        auto *print = list->command(ListRight::Print, [this] { ++prints; });
        auto *own = list->command(ListRight::None, [this] { ++owns; }, [this] { return ownAllowed; });
        count = list->addCountLine();
        F3BTN = list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
        F4BTN = list->addKey(Qt::Key_F4, QStringLiteral("F4自有"), own);
        F5BTN = list->addKey(0, QStringLiteral("F5按钮"), list->command(ListRight::None, [this] { ++buttonOnly; }));
        F6BTN = list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"),
                             list->command(ListRight::None, [this] { list->popupFindMenu(F6BTN); }));
        F8BTN = list->addKey(Qt::Key_F8, QStringLiteral("F8打印"), print);
        EscBTN = list->addEscKey();
        list->addFindMenu();
        popup = new QMenu(this);
        mnuEdit = list->addEntry(popup, QStringLiteral("更改(&E)"), edit);
        mnuPrint = list->addEntry(popup, QStringLiteral("打印(&P)"), print);
        mnuOwn = list->addEntry(popup, QStringLiteral("自有(&O)"), own);
        mnuLater = list->addEntry(popup, QStringLiteral("以后(&L)"), list->command(ListRight::NotYet, [this] { ++owns; }));
        list->popupOn(grid, popup);
        list->runOnDoubleClick(grid, edit);
        list->layOut(grid, top);
        list->quickFind = [this] { ++quickFinds; };
        list->watchTables({personTable}, [this] {
            ++refreshes;
            model->refresh();
        });
        model->open(QStringLiteral("select emp_no, emp_name from %1 order by emp_no").arg(personTable));
        model->setColumns({{QStringLiteral("emp_no"), 8, QStringLiteral("员工工号"), true, QString()},
                           {QStringLiteral("emp_name"), 8, QStringLiteral("员工姓名"), true, QString()}});
    }

    ListWindow *list;
    GridModel *model;
    DataGrid *grid;
    QLineEdit *edNo;
    QLabel *count;
    ListCommand *edit;
    QPushButton *F3BTN, *F4BTN, *F5BTN, *F6BTN, *F8BTN, *EscBTN;
    QMenu *popup;
    QAction *mnuEdit, *mnuPrint, *mnuOwn, *mnuLater;
    bool ownAllowed = true;
    int edits = 0, prints = 0, owns = 0, buttonOnly = 0, quickFinds = 0, refreshes = 0;
};

class ListWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        SetInputQueryHandler(nullptr);
        person = QStringLiteral("person") + TableSuffix;
        for (const auto &[no, name] : {std::pair{"001", "张三"}, {"002", "李四"}, {"1%1", "王五"}, {"101", "赵六"}})
            db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment) values (?, ?, '', '')")
                          .arg(person),
                      {QString::fromUtf8(no), QString::fromUtf8(name)});
    }
    void TearDown() override
    {
        SetInputQueryHandler(nullptr);
        ProgramDbTest::TearDown();
    }

    // A clerk with the caption's row: enable and the three rights as given.
    void clerk(bool edit, bool exportRows, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'mnuTest', ?, 1, ?, ?, ?)"),
                  {kCaption, int(edit), int(exportRows), int(print)});
    }

    // The edit command started from each of its four ways in.
    static void everyPath(TestList &w)
    {
        QTest::keyClick(&w, Qt::Key_F3);
        QTest::mouseClick(w.F3BTN, Qt::LeftButton);
        w.mnuEdit->trigger();
        w.list->trigger(w.edit);  // as the double click does
        Q_EMIT w.grid->doubleClicked(w.model->index(0, 0));
    }

    MessageRecorder messages;
    QString person;
};

TEST_F(ListWindowTest, TheCaptionsRightsDecideEveryWayIn)
{
    struct Case {
        bool edit, exportRows, print;
        int edits, prints;
    };
    for (const Case &c : {Case{false, false, false, 0, 0}, Case{true, false, false, 5, 0}, Case{false, true, true, 0, 3}}) {
        clerk(c.edit, c.exportRows, c.print);
        TestList w(person);
        w.show();
        EXPECT_EQ(w.F3BTN->isEnabled(), c.edit);
        EXPECT_EQ(w.mnuEdit->isEnabled(), c.edit);
        EXPECT_EQ(w.F8BTN->isEnabled(), c.print);
        EXPECT_EQ(w.mnuPrint->isEnabled(), c.print);
        EXPECT_EQ(w.list->toolbar()->btnExport->isEnabled(), c.exportRows);
        EXPECT_EQ(w.list->toolbar()->btnPrint->isEnabled(), c.print);
        everyPath(w);
        QTest::keyClick(&w, Qt::Key_F8);
        QTest::mouseClick(w.F8BTN, Qt::LeftButton);
        w.mnuPrint->trigger();
        EXPECT_EQ(w.edits, c.edits) << c.edit;
        EXPECT_EQ(w.prints, c.prints) << c.print;
        // a command whose window is not there yet never runs
        EXPECT_FALSE(w.mnuLater->isEnabled());
        w.mnuLater->trigger();
        EXPECT_EQ(w.owns, 0);
    }
}

TEST_F(ListWindowTest, ALoginWithoutARowGetsNothing)
{
    clerk(true, true, true);
    db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
    TestList w(person);
    everyPath(w);
    EXPECT_EQ(w.edits, 0);
    EXPECT_FALSE(w.list->toolbar()->btnExport->isEnabled());
}

TEST_F(ListWindowTest, TheWindowsOwnConditionStandsBesideTheRights)
{
    TestList w(person);
    w.show();
    w.ownAllowed = false;
    // the key asks the button, the entry and the trigger ask allowed() itself
    w.mnuOwn->trigger();
    EXPECT_EQ(w.owns, 0);
    w.list->updateCommands();
    EXPECT_FALSE(w.F4BTN->isEnabled());
    EXPECT_FALSE(w.mnuOwn->isEnabled());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.owns, 0);
    w.ownAllowed = true;
    w.list->updateCommands();
    QTest::keyClick(&w, Qt::Key_F4);
    w.mnuOwn->trigger();
    EXPECT_EQ(w.owns, 2);
}

TEST_F(ListWindowTest, KeysPressOnlyEnabledShownButtons)
{
    TestList w(person);
    w.show();
    // from the grid as from the window
    QTest::keyClick(w.grid, Qt::Key_F3);
    EXPECT_EQ(w.edits, 1);
    // hidden: the key does nothing
    w.F3BTN->hide();
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.edits, 1);
    // with a modifier it is not the command's key
    w.F3BTN->show();
    QTest::keyClick(&w, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.edits, 1);
    // a button without a key acts by its click only
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.buttonOnly, 0);
    QTest::mouseClick(w.F5BTN, Qt::LeftButton);
    EXPECT_EQ(w.buttonOnly, 1);
    QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w.quickFinds, 1);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ListWindowTest, FindMenuFindsByNumberAndNameFromTheStart)
{
    TestList w(person);
    w.show();
    ASSERT_NE(w.list->findMenu(), nullptr);
    EXPECT_EQ(w.list->findByNumberEntry()->text(), QStringLiteral("&1.  按工号"));
    EXPECT_EQ(w.list->findByNameEntry()->text(), QStringLiteral("&2.  按姓名"));
    QString answer;
    QStringList prompts;
    SetInputQueryHandler([&](const QString &, const QString &prompt, QString &value) {
        prompts << prompt;
        value = answer;
        return true;
    });
    answer = QStringLiteral("10");
    w.list->findByNumberEntry()->trigger();
    EXPECT_EQ(w.model->value(w.grid->currentRow(), QStringLiteral("emp_no")).toString().trimmed(), QStringLiteral("101"));
    answer = QStringLiteral("李");
    w.list->findByNameEntry()->trigger();
    EXPECT_EQ(w.model->value(w.grid->currentRow(), QStringLiteral("emp_no")).toString().trimmed(), QStringLiteral("002"));
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("工号:  "), QStringLiteral("姓名:  ")}));
    EXPECT_TRUE(messages.texts().isEmpty());
    // only from the start of the number
    answer = QStringLiteral("01");
    w.list->findByNumber();
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));

    // F6 on an empty grid says so instead of opening the menu
    messages.clear();
    w.model->setFilterConditions({ListWindow::containsCondition(QStringLiteral("emp_no"), QString(), QStringLiteral("x"))});
    ASSERT_EQ(w.model->rowCount(), 0);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(messages.last(), QStringLiteral("没有记录可操作!"));
    EXPECT_FALSE(w.list->findMenu()->isVisible());
}

TEST_F(ListWindowTest, FilterDropDownOffersClearSaveAndLoad)
{
    TestList w(person);
    GridToolbar *bar = w.list->toolbar();
    ASSERT_NE(bar->filterMenu(), nullptr);
    EXPECT_EQ(bar->btnFilter->menu(), bar->filterMenu());
    for (QAction *a : {bar->mnuFilterRecords, bar->mnuClearFilter, bar->mnuSaveFilter, bar->mnuLoadFilter,
                       bar->mnuFilterPersons, bar->mnuClearPersons})
        ASSERT_NE(a, nullptr);
    EXPECT_EQ(bar->mnuClearFilter->text(), QStringLiteral("清除筛选条件(&C)"));
    EXPECT_EQ(bar->mnuSaveFilter->text(), QStringLiteral("保存筛选条件(&S)"));
    EXPECT_EQ(bar->mnuLoadFilter->text(), QStringLiteral("载入筛选条件(&L)"));
    // 清除筛选条件 gives every row back
    bar->filter().conditions = {ListWindow::containsCondition(QStringLiteral("emp_no"), QString(), QStringLiteral("00"))};
    bar->filter().setModel(w.model);
    w.model->setFilterConditions(bar->filter().conditions);
    EXPECT_EQ(w.model->rowCount(), 2);
    bar->mnuClearFilter->trigger();
    EXPECT_EQ(w.model->rowCount(), 4);
}

TEST_F(ListWindowTest, QuickBoxesTakeTheTextLiterallyAndTheCountLineFollows)
{
    TestList w(person);
    w.show();
    w.list->updateCount();
    EXPECT_EQ(w.count->text(), DataGrid::recordCountText(4));
    // "%" is a plain character, not a wildcard
    QTest::keyClicks(w.edNo, QStringLiteral("%"));
    EXPECT_EQ(w.model->rowCount(), 1);
    EXPECT_EQ(w.count->text(), DataGrid::recordCountText(1));
    w.edNo->setText(QStringLiteral("1'"));
    EXPECT_EQ(w.model->rowCount(), 0);
    w.edNo->clear();
    EXPECT_EQ(w.model->rowCount(), 4);
}

TEST_F(ListWindowTest, TableChangesAskForOneRefreshOnceIdle)
{
    TestList w(person);
    w.show();
    db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment) values ('003', '孙七', '', '')")
                  .arg(person));
    TableChanges::announce({person.toUpper()});
    TableChanges::announce({person});
    TableChanges::announce({QStringLiteral("othertable")});
    // nothing while the changing window is still at work
    EXPECT_EQ(w.refreshes, 0);
    EXPECT_TRUE(w.list->refreshPending());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.refreshes, 1);
    EXPECT_EQ(w.model->rowCount(), 5);
    // a window that reads its rows meanwhile cancels the one pending
    TableChanges::announce({person});
    w.list->cancelRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.refreshes, 1);
}

}  // namespace

}  // namespace testfile_core_listwindow_dbtest
