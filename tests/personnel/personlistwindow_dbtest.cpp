// The person list's filter menu, the commands other modules serve, the photo
// pane, the columns and colours, and finding by card, driven through the
// window's widgets.

#include "core/configpaths.h"
#include "core/datahelpers.h"
#include "core/grid/savedfilters.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmperfilter.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmsavedfilter.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/inifile.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmfindbycard_no.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmresigndlg.h"
#include "personnel/windows/personhooks.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace testfile_personnel_personlistwindow_dbtest {

namespace {

// The hooks are program-wide: every test leaves them unset.
struct UnsetPersonHooks {
    // Runs when the fixture is destroyed, so also after an assertion has ended a test early. The
    // hooks set by the tests refer to local variables of those tests and would point to dead
    // objects if they stayed.
    ~UnsetPersonHooks()
    {
        PersonHooks::readTerminalCards = nullptr;
        PersonHooks::showPersonOther = nullptr;
        PersonHooks::printRegistrationForm = nullptr;
        PersonHooks::enrolFingerprint = nullptr;
        PersonHooks::showReinstate = nullptr;
        PersonHooks::exportToOA = nullptr;
        PersonHooks::openPersonStatistics = nullptr;
        PersonHooks::openPersonUdFlds = nullptr;
        PersonHooks::batchEditGrid = nullptr;
    }
};

// Tests the person list window. A test usually enters its persons first, builds the window
// afterwards and compares the employee numbers the grid shows. Dialogs are scripted through
// whenModal before the action that opens them.
class PersonListWindowTest : public PersonWindowTest {
protected:
    void TearDown() override
    {
        // Emptied so that persons picked in one test do not narrow the list of the next.
        PersonListFilter.clear();
        PersonWindowTest::TearDown();
    }
    // Grants menu H1 with the three rights as given. Windows built after the call follow them; the
    // tests create a new window for this reason.
    void loginAsClerk(bool edit, bool exportRight, bool print)
    {
        dmsys.LoginName = u"clerk"_qs;
        dmsys.UserRole = u"操作员"_qs;
        db().exec(u"delete from admission where loginname='clerk'"_qs);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'H1', '人事档案', 1, ?, ?, ?)"_qs,
                  {int(edit), int(exportRight), int(print)});
    }
    // Held for its destructor alone.
    UnsetPersonHooks hooks;
};

TEST_F(PersonListWindowTest, FilterMenuFiltersPersonsAndKeepsSavedConditions)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"B1"_qs, u"张五"_qs, {{u"dept_no"_qs, u"002"_qs}});
    // SavedFilters() hands out the shared store itself, so a copy is kept and assigned back at the
    // end. In between, the store works on a file in the test's own folder.
    const SavedFilterStore shared = SavedFilters();
    SavedFilters().FilePath = config.filePath(u"GridFilter.txt"_qs);
    // Matches A1 and B1, whose names begin with 张, and not A2. It is the one set in the file, so
    // row 0 of the load dialog is certain to be it.
    FilterCondition zhang;
    zhang.field = u"emp_name"_qs;
    zhang.match = MatchType::StartsWith;
    zhang.value = u"张"_qs;
    ASSERT_TRUE(SavedFilters().WriteSet(u"姓张"_qs, {zhang}));

    TFrmPerson w;
    w.show();
    QStringList items;
    // Separators are written as "-", so the grouping of the menu is compared along with the texts.
    for (QAction *a : w.ToolBar1->filterMenu()->actions())
        items << (a->isSeparator() ? u"-"_qs : a->text());
    EXPECT_EQ(items, (QStringList{u"筛选记录...(&F)"_qs, u"-"_qs, u"清除筛选条件(&C)"_qs, u"保存筛选条件(&S)"_qs,
                                  u"载入筛选条件(&L)"_qs, u"-"_qs, u"过滤人员...(&T)"_qs, u"清除过滤(&R)"_qs}));
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->mnuFilterRecords->trigger(); }), u"TFrmFilter"_qs);

    // Ctrl+T: only the person chosen in the person filter stays
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) {
        d->rb1->setChecked(true);
        d->edtemp_no->setText(u"A2"_qs);
        d->edtemp_name->setText(u"李四"_qs);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // the key is the window's shortcut: it needs the window active, focus anywhere in it
    QApplication::setActiveWindow(&w);
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(shown(w), QStringList{u"A2"_qs});
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 1 人"_qs);
    w.ToolBar1->mnuClearPersons->trigger();
    EXPECT_EQ(shown(w).size(), 3);

    // 载入筛选条件: the chosen set filters the list, also after another node
    whenModal<TSelectSaveFilter>([](TSelectSaveFilter *d) {
        // Choosing a row does not apply it; the OK button does.
        d->FiltersBox->setCurrentRow(0);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    w.ToolBar1->mnuLoadFilter->trigger();
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"B1"_qs}));
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 2 人"_qs);
    // Node and loaded condition apply together: department 001 holds A1 and A2, and only A1 is a
    // 张.
    w.TreeView1->setCurrentItem(node(w, u"生产部[001]"_qs));
    EXPECT_EQ(shown(w), QStringList{u"A1"_qs});

    // 保存筛选条件 under the name typed
    whenModal<QInputDialog>([](QInputDialog *d) {
        EXPECT_EQ(d->windowTitle(), u"筛选条件保存"_qs);
        EXPECT_EQ(d->labelText(), u"请输入要保存的筛选条件名称 ：      "_qs);
        d->setTextValue(u"副本"_qs);
        d->accept();
    });
    w.ToolBar1->mnuSaveFilter->trigger();
    bool found = false;
    // The saved set has to equal the condition in force. ReadSet also reports through found
    // whether the name exists, which tells a missing set from an empty one.
    EXPECT_EQ(SavedFilters().ReadSet(u"副本"_qs, &found), QList<FilterCondition>{zhang});
    EXPECT_TRUE(found);

    // 清除筛选条件: every person again, and the next node does not bring it back
    w.ToolBar1->mnuClearFilter->trigger();
    // The department node is still selected, so clearing the condition brings back its two persons
    // and not all three.
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs}));
    w.TreeView1->setCurrentItem(node(w, u"全部"_qs, u"人员状态"_qs));
    EXPECT_EQ(shown(w).size(), 3);
    EXPECT_TRUE(messages.texts().isEmpty());
    SavedFilters() = shared;
}

TEST_F(PersonListWindowTest, PickedPersonsOutliveRequeriesAndNarrowTheQuickFilter)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"B1"_qs, u"王五"_qs, {{u"dept_no"_qs, u"002"_qs}, {u"emp_status"_qs, u"试用"_qs}});
    addPerson(db(), u"B2"_qs, u"赵六"_qs, {{u"dept_no"_qs, u"002"_qs}});
    TFrmPerson w;
    w.show();

    // Ctrl+T: the two persons of 办公室
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) {
        // Searched by part of the text, because the entry may hold more than the department's
        // name.
        d->cbxdept->setCurrentIndex(d->cbxdept->findText(u"办公室"_qs, Qt::MatchContains));
        d->rb2->setChecked(true);
        // Takes over the whole department at once, here B1 and B2.
        QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QApplication::setActiveWindow(&w);
    // The focus is in a text box this time; Ctrl+T has to reach the window from there too.
    w.EdtEmp_no->setFocus();
    QTest::keyClick(w.EdtEmp_no, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(shown(w), (QStringList{u"B1"_qs, u"B2"_qs}));
    // the list's own filter: no other window's save takes them for its persons

    // typing a number narrows the picked persons only
    QTest::keyClicks(w.EdtEmp_no, u"1"_qs);
    EXPECT_EQ(shown(w), QStringList{u"B1"_qs});
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 1 人"_qs);
    // The key is added to what is already typed: the box now holds 19, which no number contains.
    QTest::keyClicks(w.EdtEmp_no, u"9"_qs);
    EXPECT_TRUE(shown(w).isEmpty());
    w.EdtEmp_no->clear();
    EXPECT_EQ(shown(w), (QStringList{u"B1"_qs, u"B2"_qs}));

    // another node, 转正 and 刷新 keep them
    w.TreeView1->setCurrentItem(node(w, u"全部"_qs, u"人员状态"_qs));
    EXPECT_EQ(shown(w), (QStringList{u"B1"_qs, u"B2"_qs}));
    w.DBGrid1->setCurrentRow(0);
    // B1 is on trial, so F5 asks whether to make him regular. No answer is queued, the question is
    // accepted, and the list is read again.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(messages.last(), u"确定要将 B1 王五  转正吗?"_qs);
    EXPECT_EQ(shown(w), (QStringList{u"B1"_qs, u"B2"_qs}));
    QTest::mouseClick(w.ToolBar1->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(shown(w), (QStringList{u"B1"_qs, u"B2"_qs}));

    // 清除过滤 lets every person in again
    w.ToolBar1->mnuClearPersons->trigger();
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"B1"_qs, u"B2"_qs}));
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 4 人"_qs);
}

TEST_F(PersonListWindowTest, AClickOnTheSelectedNodeReadsItsPersonsAgainOnce)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"B1"_qs, u"王五"_qs, {{u"dept_no"_qs, u"002"_qs}});
    TFrmPerson w;
    // A fixed size gives the tree room, since the test clicks at real positions in it.
    w.resize(900, 600);
    w.show();
    int reads = 0;
    // Counts how often the rows are read again, which the contents of the grid alone would not
    // reveal.
    QObject::connect(w.dset1, &GridModel::rowsReopened, [&] { ++reads; });
    auto click = [&](QTreeWidgetItem *item) {
        // The rectangle is relative to the visible part of the tree, so the item has to be
        // scrolled into view before its centre can be clicked.
        w.TreeView1->scrollToItem(item);
        QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, {}, w.TreeView1->visualItemRect(item).center());
    };
    QTreeWidgetItem *production = node(w, u"生产部[001]"_qs);
    ASSERT_NE(production, nullptr);
    click(production);
    EXPECT_EQ(w.TreeView1->currentItem(), production);
    EXPECT_EQ(shown(w), QStringList{u"A1"_qs});
    // This click both changes the current node and clicks on it. The two must not lead to two
    // reads.
    EXPECT_EQ(reads, 1);

    // a person added elsewhere shows after a click on the same node
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}});
    // The current node does not change this time, so a read tied to that change alone would not
    // happen.
    click(production);
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs}));
    EXPECT_EQ(reads, 2);
}

TEST_F(PersonListWindowTest, ResignNeedingApprovalTakesAnApprovedPerson)
{
    addDepartments();
    const QString yes = u"是"_qs;
    // A1 has both approvals. A2 lacks the one for advance pay, which decides the wording of the
    // refusal.
    addPerson(db(), u"A1"_qs, u"张三"_qs,
              {{u"dept_no"_qs, u"001"_qs}, {u"raw_Approved"_qs, yes}, {u"prepay_Approved"_qs, yes}});
    addPerson(db(), u"A2"_qs, u"李四"_qs,
              {{u"dept_no"_qs, u"001"_qs}, {u"raw_Approved"_qs, yes}, {u"prepay_Approved"_qs, u"否"_qs}});
    // The setting is program-wide; its old value is kept and put back at the end.
    const bool wasNeeded = ResignNeedsApproval;
    ResignNeedsApproval = true;
    TFrmPerson w;
    w.show();
    // Takes the place of the resignation dialog. It fills in the reason, leaves the rest of the
    // record as handed over, and returns true to go on.
    w.askResignation = [](PersonList::Resignation &r) {
        r.reason = u"回家"_qs;
        return true;
    };
    // Brings the commands up to date with the function just assigned, before F6 is pressed.
    w.updateCommands();
    w.DBGrid1->setCurrentRow(1);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(messages.last(), u"李四借支未审核，不能继续"_qs);
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(messages.last(), u"员工:“A1 张三”离职OK!"_qs);
    // A1 has left the list of present persons; A2, who was refused, is still there.
    EXPECT_EQ(shown(w), QStringList{u"A2"_qs});
    ResignNeedsApproval = wasNeeded;
}

TEST_F(PersonListWindowTest, AResignationTheDatabaseRefusesNamesItsReason)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    const QString table = PersonRecord::tableName();
    // A trigger that rejects updates forces the failure. PostgreSQL needs a function for it, while
    // the other branch raises the error inside the trigger. Inserts are not affected.
    if (db().kind() == DbKind::PostgreSQL) {
        db().exec(u"create function test_refuse() returns trigger language plpgsql as $$ begin "
                  "raise exception 'refused by a rule'; end $$"_qs);
        db().exec(u"create trigger test_refuse before update on %1 for each row execute function test_refuse()"_qs
                      .arg(table));
    } else {
        db().exec(u"create trigger test_refuse before update on %1 begin select raise(abort, 'refused by a rule'); end"_qs
                      .arg(table));
    }
    TFrmPerson w;
    w.show();
    w.askResignation = [](PersonList::Resignation &r) {
        r.reason = u"回家"_qs;
        return true;
    };
    w.updateCommands();
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F6);
    // The message has its fixed text on the first line and the database's own reason on the next.
    const QStringList lines = messages.last().split(u'\n');
    ASSERT_GE(lines.size(), 2) << messages.last().toStdString();
    EXPECT_EQ(lines.at(0), u"执行该操作发生错误,数据保存失败!"_qs);
    EXPECT_TRUE(lines.at(1).contains(u"refused by a rule"_qs)) << messages.last().toStdString();
    // The statement that failed must not appear in the text shown to the user.
    EXPECT_FALSE(messages.last().contains(u"update"_qs, Qt::CaseInsensitive)) << messages.last().toStdString();
    // The update was refused, so the person is still present in the list.
    EXPECT_EQ(shown(w), QStringList{u"A1"_qs});
}

TEST_F(PersonListWindowTest, ReinstateOnlyOnTheResignedNodeAndOnlyWithItsHook)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    const qint64 gone = addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"cz"_qs, 1}});
    QList<qint64> reinstated;
    // Plays the part of the reinstating dialog: it notes the key and sets cz back to 0 itself, so
    // that the window's new read has something to show.
    PersonHooks::showReinstate = [&](QWidget *, qint64 issue) {
        reinstated << issue;
        db().exec(u"update %1 set cz=0 where issue=?"_qs.arg(PersonRecord::tableName()), {issue});
    };
    TFrmPerson w;
    w.show();
    // The window does not open on the 离职 node, so the command is hidden at first.
    EXPECT_FALSE(w.mnuReinstate->isVisible());
    w.TreeView1->setCurrentItem(node(w, u"离职"_qs, u"人员状态"_qs));
    EXPECT_TRUE(w.mnuReinstate->isVisible());
    EXPECT_TRUE(w.mnuReinstate->isEnabled());
    w.mnuReinstate->trigger();
    EXPECT_EQ(reinstated, QList<qint64>{gone});
    EXPECT_TRUE(shown(w).isEmpty());  // requeried: the person is live again
    // The list is empty now. The command must say so and not call the hook, which the count of one
    // further down confirms.
    w.mnuReinstate->trigger();
    EXPECT_EQ(messages.last(), u"没有记录可操作!"_qs);
    w.TreeView1->setCurrentItem(node(w, u"在职"_qs, u"人员状态"_qs));
    EXPECT_FALSE(w.mnuReinstate->isVisible());
    // Called directly on another node, past the hidden menu item; the handler must check the node
    // by itself.
    w.ReinstateClick();
    EXPECT_EQ(reinstated.size(), 1);

    PersonHooks::showReinstate = nullptr;
    // A second window, built with the hook unset: the command stays hidden even on the node where
    // it belongs.
    TFrmPerson bare;
    bare.show();
    bare.TreeView1->setCurrentItem(node(bare, u"离职"_qs, u"人员状态"_qs));
    EXPECT_FALSE(bare.mnuReinstate->isVisible());
}

TEST_F(PersonListWindowTest, CommandsOfOtherModulesFollowTheirHooksAndRights)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    const qint64 second = addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}});
    {
        TFrmPerson w;
        w.show();
        // The type is spelled out so that the buttons can share one loop whatever the class of
        // each.
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{w.F8BTN, w.btnRegForm, w.btnFinger,
                                                                           w.btnExportOA, w.btnBatchEdit})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_FALSE(w.mnuStatistics->isEnabled());
        EXPECT_FALSE(w.mnuUdFields->isEnabled());
        // the key and the handlers do nothing either
        QTest::keyClick(&w, Qt::Key_F8);
        // Direct calls get past the disabled buttons, so each handler has to cope with a hook that
        // is not set.
        w.F8BTNClick();
        w.RegFormClick();
        w.FingerClick();
        w.ExportOAClick();
        w.StatisticsClick();
        w.UdFieldsClick();
        w.BatchEditClick();
        EXPECT_TRUE(messages.texts().isEmpty());
        TFrmFindbyCard_no find;
        EXPECT_FALSE(find.btnReadCard->isEnabled());
    }

    QStringList calls;
    // Makes a hook that notes its label followed by the key it was given, so a call for the wrong
    // person shows in the text. The label is a string literal, so keeping the pointer to it is
    // enough.
    auto record = [&calls](const char *what) {
        return [&calls, what](QWidget *, qint64 issue) { calls << QString::fromUtf8(what) + QString::number(issue); };
    };
    PersonHooks::showPersonOther = record("其他");
    PersonHooks::printRegistrationForm = record("档案表格");
    PersonHooks::enrolFingerprint = record("指纹仪");
    PersonHooks::exportToOA = [&](QWidget *) { calls << u"OA"_qs; };
    PersonHooks::openPersonStatistics = [&](QWidget *) { calls << u"统计"_qs; };
    PersonHooks::openPersonUdFlds = [&](QWidget *) { calls << u"自定义字段"_qs; };
    // This hook receives the grid and not a key, so the current row is noted instead: 批量1 for row
    // 1.
    PersonHooks::batchEditGrid = [&](QWidget *, DataGrid *grid) { calls << u"批量%1"_qs.arg(grid->currentRow()); };
    TFrmPerson w;
    w.show();
    // Moves off the first row, so that a command working on the first person by mistake would be
    // noticed.
    w.DBGrid1->setCurrentRow(1);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{w.F8BTN, w.btnRegForm, w.btnFinger,
                                                                       w.btnExportOA, w.btnBatchEdit})
        QTest::mouseClick(b, Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_F8);
    w.mnuStatistics->trigger();
    w.mnuUdFields->trigger();
    const QString n = QString::number(second);
    // The sequence is that of the clicks: the five buttons from left to right, then F8, then the
    // two menu items. 其他 therefore appears twice.
    EXPECT_EQ(calls, (QStringList{u"其他"_qs + n, u"档案表格"_qs + n, u"指纹仪"_qs + n, u"OA"_qs, u"批量1"_qs,
                                  u"其他"_qs + n, u"统计"_qs, u"自定义字段"_qs}));
    // back on the person it stood on before the list was reopened
    EXPECT_EQ(w.currentIssue(), second);
    EXPECT_TRUE(messages.texts().isEmpty());

    // without the rights the writing, exporting and printing ones stay off
    loginAsClerk(false, false, false);
    // Built after the login, so that it takes up the clerk's rights. The hooks are still set,
    // which leaves the rights as the only reason for a disabled command.
    TFrmPerson clerk;
    clerk.show();
    // These three depend on their hook alone and stay available to a login without edit, export
    // and print.
    EXPECT_TRUE(clerk.F8BTN->isEnabled());
    EXPECT_TRUE(clerk.btnFinger->isEnabled());
    EXPECT_TRUE(clerk.mnuStatistics->isEnabled());
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{clerk.btnRegForm, clerk.btnExportOA, clerk.btnBatchEdit})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(clerk.mnuUdFields->isEnabled());
    calls.clear();
    // The handlers check the rights too, not merely the buttons.
    clerk.RegFormClick();
    clerk.ExportOAClick();
    clerk.BatchEditClick();
    clerk.UdFieldsClick();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PersonListWindowTest, PhotoPaneFollowsTheBoxAndIsRememberedInKother)
{
    addDepartments();
    QTemporaryDir photos;
    ASSERT_TRUE(QDir(photos.path()).mkdir(u"folder"_qs));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(photos.filePath(u"folder/p1.png"_qs)));
    // A real picture right beside the photo folder. A2's name leads to it, so the pane can stay
    // empty only because the name is refused, not because the file is missing.
    ASSERT_TRUE(picture.save(photos.filePath(u"outside.png"_qs)));
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"photo"_qs, u"p1.png"_qs}});
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"photo"_qs, u"../outside.png"_qs}});
    addPerson(db(), u"A3"_qs, u"王五"_qs, {{u"dept_no"_qs, u"001"_qs}});
    // Program-wide setting, kept here and put back at the end.
    const QString oldFolder = PhotoFolder;
    PhotoFolder = photos.filePath(u"folder/"_qs);

    // On the heap, because closing this window deletes it; the QPointer turns null when that has
    // happened.
    auto *w = new TFrmPerson;
    QPointer<TFrmPerson> alive(w);
    w->show();
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_FALSE(w->PhotoPanel->isVisible());
    // The list stands on A1, whose picture exists, so ticking the box shows the panel and the
    // image together.
    w->CheckBox1->click();
    EXPECT_TRUE(w->PhotoPanel->isVisible());
    EXPECT_TRUE(w->Image1->isVisible());
    w->DBGrid1->setCurrentRow(1);  // a name leading out of the folder is not read
    EXPECT_FALSE(w->Image1->isVisible());
    // A3 has no photo entry, so the image disappears while the panel remains.
    w->DBGrid1->setCurrentRow(2);
    EXPECT_FALSE(w->Image1->isVisible());
    w->DBGrid1->setCurrentRow(0);
    EXPECT_TRUE(w->Image1->isVisible());
    QTest::mouseClick(w->EscBTN, Qt::LeftButton);
    // Deletion after closing is deferred to the event loop. None runs here, so the pending event
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Does nothing when the window is gone, and releases it if the expectation above has failed.
    delete alive.data();
    // The default passed is false, so true can only have been read from the file. The second check
    // further down turns this round and passes true.
    EXPECT_TRUE(IniFile(config.filePath(u"Kother.ini"_qs)).readBool(u"PARA"_qs, u"ShowPhoto_Person"_qs, false));

    TFrmPerson again;
    again.show();
    EXPECT_TRUE(again.CheckBox1->isChecked());
    EXPECT_TRUE(again.PhotoPanel->isVisible());
    again.CheckBox1->click();
    EXPECT_FALSE(again.PhotoPanel->isVisible());
    again.close();
    EXPECT_FALSE(IniFile(config.filePath(u"Kother.ini"_qs)).readBool(u"PARA"_qs, u"ShowPhoto_Person"_qs, true));
    // Closing has posted a deferred deletion for a window that lives on the stack. The event is
    // withdrawn, or the object would be destroyed twice.
    QCoreApplication::removePostedEvents(&again, QEvent::DeferredDelete);
    PhotoFolder = oldFolder;
}

TEST_F(PersonListWindowTest, PhotoPaneFindsTheEditorsPhotosInARelativeFolder)
{
    addDepartments();
    // a relative folder lies in the program's folder, as the editor saves it
    QTemporaryDir photos(QDir(ConfigPaths::programFolder()).filePath(u"photos-XXXXXX"_qs));
    ASSERT_TRUE(photos.isValid());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(photos.filePath(u"A1.png"_qs)));
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"photo"_qs, u"A1.png"_qs}});
    // A step out of the folder written with a backslash must be refused just like one written with
    // a slash.
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"photo"_qs, u"..\\A1.png"_qs}});
    const QString oldFolder = PhotoFolder;
    // The last part of the path alone, without any directory, which makes the setting a relative
    // one.
    PhotoFolder = QFileInfo(photos.path()).fileName();

    TFrmPerson w;
    w.show();
    w.CheckBox1->setChecked(true);
    w.DBGrid1->setCurrentRow(0);
    EXPECT_TRUE(w.Image1->isVisible());
    w.DBGrid1->setCurrentRow(1);  // only a plain name inside the folder
    EXPECT_FALSE(w.Image1->isVisible());
    w.CheckBox1->setChecked(false);
    w.close();
    // As in the test before: the window is a local, so its posted deletion must not be carried
    // out.
    QCoreApplication::removePostedEvents(&w, QEvent::DeferredDelete);
    PhotoFolder = oldFolder;
}

TEST_F(PersonListWindowTest, DefaultColumnsUntilALayoutIsSavedAndTrialRowsColoured)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"emp_status"_qs, u"转正"_qs}});
    addPerson(db(), u"B1"_qs, u"王五"_qs, {{u"dept_no"_qs, u"002"_qs}, {u"emp_status"_qs, u"试用"_qs}});
    {
        TFrmPerson w;
        w.show();
        QStringList titles;
        for (const GridColumn &c : w.DBGrid1->columns())
            titles << c.title;
        EXPECT_EQ(titles, (QStringList{u"员工工号"_qs, u"员工姓名"_qs, u"部门编号"_qs, u"部门名称"_qs, u"性别"_qs,
                                       u"民族"_qs, u"职称"_qs, u"职务"_qs, u"身份证号"_qs, u"籍贯"_qs, u"卡号"_qs,
                                       u"在职状态"_qs, u"外宿"_qs, u"地址"_qs, u"入职日期"_qs}));
        // Position 8 is the identity card number.
        EXPECT_EQ(w.DBGrid1->columns().at(8).width, 19);

        // Row 0 is A1, a regular person, and row 1 is B1, on trial. Any column would serve, since
        // the colour belongs to the row.
        const QModelIndex regular = w.dset1->index(0, 3), trial = w.dset1->index(1, 3);
        EXPECT_EQ(w.dset1->data(trial, Qt::BackgroundRole).value<QColor>(), QColor(255, 233, 254));
        EXPECT_EQ(w.dset1->data(trial, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // An invalid value means the model sets no colour and the grid keeps its usual one.
        EXPECT_FALSE(w.dset1->data(regular, Qt::BackgroundRole).isValid());

        // 格式 keeps the grid as it is now for the next list
        QList<GridColumn> two = w.DBGrid1->columns().mid(0, 2);
        two[1].width = 20;
        w.DBGrid1->setColumns(two);
        QTest::mouseClick(w.ToolBar1->btnFormat, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"格式保存OK!"_qs);
    }
    // Takes its columns from the saved layout and no longer from the default fifteen.
    TFrmPerson again;
    again.show();
    ASSERT_EQ(again.DBGrid1->columns().size(), 2);
    EXPECT_EQ(again.DBGrid1->columns().at(1).width, 20);
    EXPECT_EQ(again.DBGrid1->columns().at(1).title, u"员工姓名"_qs);
}

TEST_F(PersonListWindowTest, FindByCardOpensTheEditorOnThePersonFound)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"card_no"_qs, u"00123"_qs}});
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"card_no"_qs, u"00456"_qs}});
    TFrmPerson w;
    w.show();
    QStringList opened;
    // Replaces the editor. The number is read from the list at that moment, which shows that the
    // list had moved to the person before the editor was called.
    w.showEditor = [&](const QString &mode, const QString &caption) {
        opened << mode + u' ' + caption + u' ' + w.currentValue(u"emp_no"_qs);
    };
    EXPECT_EQ(modalOpenedBy([&] { w.mnuFindCard->trigger(); }), u"TFrmFindbyCard_no"_qs);
    EXPECT_EQ(modalOpenedBy([&] { w.mnuTreeFindCard->trigger(); }), u"TFrmFindbyCard_no"_qs);

    const struct {
        QString typed;
        QString opened;  // "" when nothing is found
    } cases[] = {
        {u"00456"_qs, u"Edit 按卡号寻找修改 A2"_qs},
        {u"999"_qs, QString()},
        {u"004"_qs, QString()},  // the whole card, not its beginning
        {u"0012"_qs, QString()},
        {u"123"_qs, u"Edit 按卡号寻找修改 A1"_qs},  // the same number without the zeros
        {u"000000123"_qs, u"Edit 按卡号寻找修改 A1"_qs},  // as a terminal pads it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        opened.clear();
        messages.clear();
        TFrmFindbyCard_no dlg(&w);
        dlg.Edit1->setText(c.typed);
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
            // The dialog is not accepted, so the user can correct the number and try again.
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            // Asserted, because last() needs at least one message; a count of one also rules out a
            // second warning.
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Warning);
            EXPECT_EQ(messages.shown.last().text, u"没有相匹配的记录!"_qs);
            EXPECT_EQ(messages.shown.last().title, u"确认"_qs);
        } else {
            EXPECT_EQ(opened, QStringList{c.opened});
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(messages.texts().isEmpty());
        }
    }

    // nothing typed: refused, no editor on whichever row the list stands on
    for (const QString &typed : {QString(), u"  "_qs}) {
        opened.clear();
        messages.clear();
        TFrmFindbyCard_no dlg(&w);
        dlg.Edit1->setText(typed);
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        // The list still stands on the person found before, so an editor opened without a search
        // would show up here.
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Warning);
        EXPECT_EQ(messages.shown.last().text, u"请输入卡号!"_qs);
    }

    // 读卡 puts the card swiped last into the box
    PersonHooks::readTerminalCards = [](QWidget *) { return QStringList{u"00123"_qs, u" 00456 "_qs}; };
    TFrmFindbyCard_no dlg(&w);
    // The button follows the hook, so this dialog is created after the hook has been set.
    ASSERT_TRUE(dlg.btnReadCard->isEnabled());
    QTest::mouseClick(dlg.btnReadCard, Qt::LeftButton);
    EXPECT_EQ(dlg.Edit1->text(), u"00456"_qs);

    // without the right to edit the person found is only shown
    loginAsClerk(false, false, false);
    TFrmPerson clerk;
    clerk.show();
    clerk.showEditor = [&](const QString &mode, const QString &caption) { opened << mode + u' ' + caption; };
    opened.clear();
    TFrmFindbyCard_no view(&clerk);
    view.Edit1->setText(u"00123"_qs);
    QTest::mouseClick(view.btnOK, Qt::LeftButton);
    // The mode changes to View, while the caption stays the same as for editing.
    EXPECT_EQ(opened, QStringList{u"View 按卡号寻找修改"_qs});
}

TEST_F(PersonListWindowTest, CtrlFFindsByNumberInTheTreeAndQuicklyElsewhere)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"001"_qs}});
    TFrmPerson w;
    w.show();
    QApplication::setActiveWindow(&w);
    QStringList prompts;
    // Answers the input box with A2 and notes caption and prompt joined together, which is why one
    // text is expected below.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        prompts << caption + prompt;
        value = u"A2"_qs;
        return true;
    });
    // The focus decides what Ctrl+F means: in the tree it asks for a number, elsewhere it opens
    // the quick find.
    w.TreeView1->setFocus();
    ASSERT_TRUE(w.TreeView1->hasFocus());
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(prompts, QStringList{u"查找工号: "_qs});
    EXPECT_EQ(w.currentValue(u"emp_no"_qs), u"A2"_qs);
    // An empty function removes the handler, which refers to the local prompts.
    SetInputQueryHandler({});
    EXPECT_EQ(w.mnuTreeFindNo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));

    w.DBGrid1->setFocus();
    // The name of the dialog is kept and not spelled out; what matters is that the key and the
    // button open the same one.
    const QString quick = modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier); });
    EXPECT_FALSE(quick.isEmpty());
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(w.btnQuickFind, Qt::LeftButton); }), quick);
    EXPECT_EQ(w.btnQuickFind->toolTip(), u"也可用Ctrl+F调出快速查找"_qs);
}

TEST_F(PersonListWindowTest, LodgingColumnsOnlyWhileLodgingIsOpenToTheLogin)
{
    addDepartments();
    {
        TFrmPerson w;
        // No main menu has been set up yet, and without one the ordinary column group applies.
        EXPECT_EQ(w.ToolBar1->options().columnGroup, u"per"_qs);
    }
    Tfrmmainmenu frm;
    // The column group is decided through this global pointer, which refers to a local window and
    // is therefore reset at the end.
    frmmainmenu = &frm;
    QAction *lodging = frm.menuItem(u"D1"_qs);
    ASSERT_NE(lodging, nullptr);
    // The state of menu item D1 stands for access to lodging: enabled gives the group dom,
    // disabled gives per.
    lodging->setEnabled(true);
    {
        TFrmPerson w;
        EXPECT_EQ(w.ToolBar1->options().columnGroup, u"dom"_qs);
    }
    lodging->setEnabled(false);
    // A static function, so the group can be asked for without building a window.
    EXPECT_EQ(TFrmPerson::columnGroup(), u"per"_qs);
    frmmainmenu = nullptr;
}



TEST_F(PersonListWindowTest, EditorWalksTheListAndTheListStaysOnThePersonLeft)
{
    addDepartments();
    for (const char *no : {"A1", "A2", "A3"})
        addPerson(db(), QLatin1String(no), u"员工"_qs + QLatin1String(no), {{u"dept_no"_qs, u"001"_qs}});
    TFrmPerson w;
    w.show();
    w.TreeView1->setCurrentItem(node(w, u"全部"_qs, u"人员状态"_qs));
    ASSERT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"A3"_qs}));
    w.DBGrid1->setCurrentRow(0);

    QStringList seen;
    // The script walks from A1 to A2, jumps to the last, A3, tries to go beyond it and stays, then
    // steps back to A2. Rejecting at the end closes the editor without saving.
    whenModal<TFrmPerson_ad>([&](TFrmPerson_ad *d) {
        seen << d->fieldValue(u"emp_no"_qs).toString();
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        seen << d->fieldValue(u"emp_no"_qs).toString();
        QTest::mouseClick(d->btnLast, Qt::LeftButton);
        QTest::mouseClick(d->btnNext, Qt::LeftButton);  // stays on the last
        seen << d->fieldValue(u"emp_no"_qs).toString();
        QTest::mouseClick(d->btnPrior, Qt::LeftButton);
        seen << d->fieldValue(u"emp_no"_qs).toString();
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(seen, (QStringList{u"A1"_qs, u"A2"_qs, u"A3"_qs, u"A2"_qs}));
    // The list was on A1 when the editor opened and now stands on A2, the person shown last.
    EXPECT_EQ(w.currentValue(u"emp_no"_qs), u"A2"_qs);
}

TEST_F(PersonListWindowTest, ResignThroughTheResignDialog)
{
    addDepartments();
    // Read from the table of reasons in the order of its codes; the dialog's first entry, chosen
    // below by index 0, has to be the same text.
    const QString reason = db().scalar(u"select reason from czcode order by fcode limit 1"_qs).toString().trimmed();
    ASSERT_FALSE(reason.isEmpty());
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"card_no"_qs, u"00123"_qs}});
    TFrmPerson w;
    w.show();
    w.DBGrid1->setCurrentRow(0);
    QString label;
    whenModal<TFrmResignDlg>([&](TFrmResignDlg *d) {
        // Noted inside the script, because the dialog no longer exists once F6 has returned.
        label = d->Lblemp_name->text() + d->LblCard_no->text();
        d->dblczcode->setCurrentIndex(0);
        d->wwDBDateTimePicker1->setDate(QDate(2026, 11, 30));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(label, u"张三00123"_qs);
    EXPECT_EQ(messages.last(), u"员工:“A1 张三”离职OK!"_qs);
    // The person is no longer in the list, so the result is read from the table itself.
    QSqlQuery q = db().query(u"select cz, reason, cz_date from %1 where emp_no='A1'"_qs.arg(PersonRecord::tableName()));
    ASSERT_TRUE(nextRow(q));
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), reason);
    EXPECT_EQ(Dialect::dateFromDb(q.value(2)), QDate(2026, 11, 30));
    EXPECT_TRUE(shown(w).isEmpty());
}


TEST_F(PersonListWindowTest, TitleSortOutlivesARequery)
{
    addDepartments();
    // Entered out of order, so that neither the sequence of entry nor the default order can pass
    // for the sorted one.
    for (const char *no : {"A1", "A3", "A2"})
        addPerson(db(), QLatin1String(no), u"员工"_qs + QLatin1String(no), {{u"dept_no"_qs, u"001"_qs}});
    TFrmPerson w;
    w.show();
    // The second value asks for descending order, hence A3 first.
    w.dset1->setSortKeys({{u"emp_no"_qs, true}});
    ASSERT_EQ(shown(w), (QStringList{u"A3"_qs, u"A2"_qs, u"A1"_qs}));
    w.TreeView1->setCurrentItem(node(w, u"全部"_qs, u"人员状态"_qs));
    EXPECT_EQ(shown(w), (QStringList{u"A3"_qs, u"A2"_qs, u"A1"_qs}));
    // Every number contains an A, so the filter drops nobody. It merely forces another read, after
    // which the chosen order must still hold.
    w.EdtEmp_no->setText(u"A"_qs);
    EXPECT_EQ(shown(w), (QStringList{u"A3"_qs, u"A2"_qs, u"A1"_qs}));
}

}  // namespace

}  // namespace testfile_personnel_personlistwindow_dbtest
