// The window the clerk works in stays in front: closing an editor returns to
// the list that opened it, and the navigation window, shown at start when
// the settings ask for it, stays open behind without coming forward again.

#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/frmperson_ad.h"
#include "tests/app/appframe_fixture.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class WorkingWindowTest : public AppFrameTest {
protected:
    QString activeChild() const
    {
        QMdiSubWindow *sub = frm->mdiArea->activeSubWindow();
        return sub && sub->widget() ? sub->widget()->objectName() : QString();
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

}  // namespace
