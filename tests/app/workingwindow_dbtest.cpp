// The window the clerk works in stays in front: closing an editor returns to
// the list that opened it, and the navigation window, shown at start when
// the settings ask for it, stays open behind without coming forward again.

#include "core/mainmenu.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/frmperson_ad.h"
#include "tests/app/appframe_fixture.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>

namespace testfile_app_workingwindow_dbtest {

namespace {

class WorkingWindowTest : public AppFrameTest {
protected:
    QString activeChild() const
    {
        QMdiSubWindow *sub = frm->mdiArea->activeSubWindow();
        return sub && sub->widget() ? sub->widget()->objectName() : QString();
    }
    // Opens a menu item's window the way a clerk does at start: by its
    // picture in the navigation window.
    QWidget *openFromNavigation(const QString &page, const QString &caption)
    {
        TFrmNav *nav = NavigationWindow();
        if (!nav)
            return nullptr;
        nav->RzPageControl2->setCurrentIndex(NavPages().indexOf(page));
        QToolButton *picture = nav->entryButton(page, caption);
        if (!picture)
            return nullptr;
        QTest::mouseClick(picture, Qt::LeftButton);
        QApplication::processEvents();
        QMdiSubWindow *sub = frm->mdiArea->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    // The desktop gives the frame the focus back, as a window manager does
    // when a dialog of it closes.
    void frameActivatedAgain()
    {
        QApplication::processEvents();
        frm->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(frm->isActiveWindow());
    }
};

TEST_F(WorkingWindowTest, ClosingThePersonEditorLeavesThePersonListInFront)
{
    t.db().exec(QStringLiteral("update attsyssetup set shownav=1"));
    addPerson(t.db(), QStringLiteral("E001"), QStringLiteral("张三"), {{QStringLiteral("dept_no"), QStringLiteral("01")}});
    Tfrmmainmenu &frame = openFrame();
    frameActivatedAgain();
    // at start the navigation window is shown, in front
    ASSERT_NE(NavigationWindow(), nullptr);
    EXPECT_EQ(activeChild(), QStringLiteral("FrmNav"));

    MenuCommands::run(QStringLiteral("H1"));
    QApplication::processEvents();
    auto *persons = frame.findChild<TFrmPerson *>();
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(activeChild(), persons->objectName());

    persons->DBGrid1->setCurrentRow(0);
    bool edited = false;
    whenModal<TFrmPerson_ad>([&edited](TFrmPerson_ad *editor) {
        edited = editor->edit(QStringLiteral("emp_no"))->text() == QStringLiteral("E001");
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(persons->F3BTN, Qt::LeftButton);
    EXPECT_TRUE(edited);
    frameActivatedAgain();

    EXPECT_EQ(activeChild(), persons->objectName());
    EXPECT_NE(NavigationWindow(), nullptr);
    EXPECT_TRUE(frame.childNames().contains(QStringLiteral("FrmNav")));

    // 窗口管理 > 系统导航 still brings it when asked
    frame.runMenuCommand(QStringLiteral("N33"));
    QApplication::processEvents();
    EXPECT_EQ(activeChild(), QStringLiteral("FrmNav"));
}

// The navigation window, in front at start, stays behind the work once the
// clerk has opened a window from it: a person picker closing or another
// window closing leaves it where it is.
TEST_F(WorkingWindowTest, TheNavigationWindowStaysBehindAfterAPickerAndAfterAWindowCloses)
{
    t.db().exec(QStringLiteral("update attsyssetup set shownav=1"));
    addPerson(t.db(), QStringLiteral("E001"), QStringLiteral("张三"), {{QStringLiteral("dept_no"), QStringLiteral("01")}});
    Tfrmmainmenu &frame = openFrame();
    frameActivatedAgain();
    ASSERT_EQ(activeChild(), QStringLiteral("FrmNav"));

    QWidget *persons = openFromNavigation(QStringLiteral("人事管理"), QStringLiteral("人事档案"));
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(activeChild(), persons->objectName());

    // a person picker opened over the window and closed
    whenModal<TFrmSelPerson2>([](TFrmSelPerson2 *picker) { picker->reject(); });
    PickPersons();
    frameActivatedAgain();
    EXPECT_EQ(activeChild(), persons->objectName());

    // a second window from the menu, closed again: the first one is the work
    MenuCommands::run(QStringLiteral("M1"));
    QApplication::processEvents();
    const QString second = activeChild();
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NE(second, QStringLiteral("FrmNav"));
    ASSERT_NE(second, persons->objectName());
    CloseMdiChild(frame.mdiArea->activeSubWindow()->widget());
    QApplication::processEvents();
    EXPECT_EQ(activeChild(), persons->objectName());
    frameActivatedAgain();
    EXPECT_EQ(activeChild(), persons->objectName());

    EXPECT_TRUE(frame.childNames().contains(QStringLiteral("FrmNav")));

    // 窗口管理 > 系统导航 brings it when asked
    frame.runMenuCommand(QStringLiteral("N33"));
    QApplication::processEvents();
    EXPECT_EQ(activeChild(), QStringLiteral("FrmNav"));
}

}  // namespace

}  // namespace testfile_app_workingwindow_dbtest
