// 员工调动 driven through its widgets: the account's list, the dialog with
// its refusals, revoke, and the menu.

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/trees.h"
#include "personnel/windows/frmpersonchange.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace testfile_personnel_personchangewindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Drives the transfer window through keys, clicks and its modal dialog, and compares the list with
// the person rows in the database. SetUp adds the departments and two persons, A01 and A02, who
// share department, position and job kind. Tests that need finished transfers write them straight
// through Transfers::Store before the window is built, so the list finds them on opening. Handlers
// for a dialog or an input prompt have to be in place before the key that opens it.
class PersonChangeWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        addProductionDepartments();
        const QVariantMap base{{u"dept_no"_s, u"001"_s}, {u"deptment"_s, u"生产部"_s}, {u"zw_name"_s, u"组长"_s},
                               {u"gz_name"_s, u"车工"_s}};
        a1 = addPerson(db(), u"A01"_s, u"甲"_s, base);
        addPerson(db(), u"A02"_s, u"乙"_s, base);
    }
    void TearDown() override
    {
        PersonnelDbTest::TearDown();
    }
    static void chooseDepartment(TFrmPersonChange_ad *d, const QString &code)
    {
        QStandardItemModel *m = d->TreeCombo1->treeModel();
        // The blank after the code keeps a shorter code from matching a longer one: "001 " does
        // not match a node that begins "00101 ". The search is recursive because departments nest,
        // and it stops at the first hit.
        const QModelIndexList found =
            m->match(m->index(0, 0), Qt::DisplayRole, code + u' ', 1, Qt::MatchStartsWith | Qt::MatchRecursive);
        // ASSERT_EQ leaves only this helper; the dialog step that called it goes on.
        ASSERT_EQ(found.size(), 1);
        d->TreeCombo1->setSelectedItem(m->itemFromIndex(found.first()));
    }
    // Values are trimmed so that padding blanks from the database do not upset the comparison.
    static QStringList listed(const TFrmPersonChange &w, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, field).toString().trimmed();
        return out;
    }
    // The persons moved to 一车间 under their numbers on 1 December.
    void transferToWorkshop(const QStringList &empNos, const QString &position = {}, const QString &jobKind = {})
    {
        Transfers::Request r;
        r.empNos = empNos;
        r.deptNo = u"00101"_s;
        r.deptment = u"一车间"_s;
        r.zwName = position;
        r.gzName = jobKind;
        // With keepNo set the persons stay A01 and A02, so later steps can look them up under the
        // numbers they were seeded with.
        r.keepNo = true;
        r.date = QDate(2026, 12, 1);
        Transfers::Store(db(), AccountCode).transfer(r);
    }
    // The issue key of A01's row. It still finds the person after the dialog has changed the
    // number to B01.
    qint64 a1 = 0;
    TempConfigFolder config;
};

// F2: the persons picked for another window are dropped; the refusals keep
// the dialog open; a good run lands in the list.
TEST_F(PersonChangeWindowTest, TransferThroughTheDialog)
{
    TFrmPersonChange w;
    w.show();
    EXPECT_EQ(w.F4BTN->text(), u"F4撤销"_s);
    EXPECT_FALSE(w.F3BTN->isVisible());
    whenModal<TFrmPersonChange_ad>([&](TFrmPersonChange_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"员工调动增加"_s);
        // Each press of BitBtn1 meets the next refusal, so the fields are filled in one at a time:
        // first nobody is picked, then no department is chosen, then the new number is taken.
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"请选择人员!"_s);

        d->PickedEmpNos = {u"A01"_s};
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"你不可以选择所有部门!"_s);

        chooseDepartment(d, u"00101"_s);
        d->dblzw->setCurrentText(u"主管"_s);
        // CheckBox2 switches dblgz off, and the transfer then keeps the job kind: the list shows
        // 车工 from the base values as newgz_name.
        d->CheckBox2->setChecked(true);
        EXPECT_FALSE(d->dblgz->isEnabled());
        d->EdtEmp_no->setText(u"A02"_s);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"新工号 A02 已经有人使用!"_s);
        EXPECT_TRUE(d->isVisible());

        d->EdtEmp_no->setText(u"B01"_s);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(listed(w, u"emp_no"_s), QStringList{u"B01"_s});
    EXPECT_EQ(listed(w, u"newdeptment"_s), QStringList{u"一车间"_s});
    EXPECT_EQ(listed(w, u"newzw_name"_s), QStringList{u"主管"_s});
    EXPECT_EQ(listed(w, u"newgz_name"_s), QStringList{u"车工"_s});
    EXPECT_EQ(personValue(db(), a1, u"emp_no"_s).toString(), u"B01"_s);
}

// F4 asks, then restores the department, position and job kind.
TEST_F(PersonChangeWindowTest, RevokeAsksFirst)
{
    transferToWorkshop({u"A01"_s}, u"主管"_s, u"钳工"_s);

    TFrmPersonChange w;
    w.show();
    ASSERT_EQ(w.rowCount(), 1);
    // One answer is queued and the first F4 uses it up. The second F4 gets the recorder's default
    // answer, which lets the revoke go through.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{u"确定要撤销调动吗?"_s});
    EXPECT_EQ(w.rowCount(), 1);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.rowCount(), 0);
    EXPECT_EQ(personValue(db(), a1, u"deptment"_s).toString(), u"生产部"_s);
    EXPECT_EQ(personValue(db(), a1, u"zw_name"_s).toString(), u"组长"_s);
}

// F6 pressed as a key opens the find menu; its prompts are the window's own,
// " 工号:  " and " 姓名:  " with their blanks.
TEST_F(PersonChangeWindowTest, F6KeyOpensTheFindMenuWithTheWindowsPrompts)
{
    transferToWorkshop({u"A01"_s, u"A02"_s});

    TFrmPersonChange w;
    w.show();
    ASSERT_EQ(w.rowCount(), 2);
    w.DBGrid1->setCurrentRow(0);
    QStringList prompts;
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        EXPECT_EQ(caption, u"查找"_s);
        prompts << prompt;
        // The two answers name different persons, so the second search has to move the row again
        // and cannot pass by standing still.
        value = prompts.size() == 1 ? u"A02"_s : u"甲"_s;
        return true;
    });
    QTest::keyClick(&w, Qt::Key_F6);
    ASSERT_TRUE(w.FindMenu->isVisible());
    QTest::keyClick(w.FindMenu, Qt::Key_1);
    EXPECT_EQ(w.currentValue(u"emp_no"_s).toString().trimmed(), u"A02"_s);
    QTest::keyClick(&w, Qt::Key_F6);
    ASSERT_TRUE(w.FindMenu->isVisible());
    QTest::keyClick(w.FindMenu, Qt::Key_2);
    // The handler holds references to this test's locals and must be gone before they are.
    SetInputQueryHandler(nullptr);
    EXPECT_EQ(w.currentValue(u"emp_no"_s).toString().trimmed(), u"A01"_s);
    EXPECT_EQ(prompts, (QStringList{u" 工号:  "_s, u" 姓名:  "_s}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(PersonChangeWindowTest, TheMenuOpensTheListOnce)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(u"P1"_s));
    MenuCommands::run(u"P1"_s);
    // The second run must reuse the open window; the count below takes visible windows only.
    MenuCommands::run(u"P1"_s);
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TFrmPersonChange *>(top); f && f->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPersonChange *>(top))
            top->close();
    // closed windows go now, before the test's database does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The commands are reached through static calls and would outlast this test, so the entries
    // are taken out again.
    MenuCommands::remove(u"P1"_s);
    MenuCommands::remove(u"N7"_s);
}

}  // namespace

}  // namespace testfile_personnel_personchangewindow_dbtest
