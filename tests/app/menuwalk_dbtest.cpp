// The whole menu with every module's commands, as the program registers
// them: 系统管理员 opens and closes every window that has a command, an
// operator without rights finds every item disabled, and the checks of the
// menu that belong to modules refuse with their messages.

#include "app/modules.h"
#include "app/openers.h"
#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmnav.h"
#include "tests/app/appframe_fixture.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QSet>
#include <QTabBar>
#include <QDialog>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

namespace testfile_app_menuwalk_dbtest {

namespace {

// Closes every modal window that comes up while it lives (nested ones
// too), and keeps their class names.
class ModalCloser {
public:
    ModalCloser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            closed << QString::fromLatin1(modal->metaObject()->className());
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
        });
        m_timer.start();
    }
    QStringList closed;

private:
    QTimer m_timer;
};

using MenuWalkTest = AppFrameTest;

// Items that stand in the menu for commands the original offered elsewhere
// (some of their windows open a new instance each time), and 离职审核, whose
// window opens anew each time it is chosen.
bool opensAgainOrPlaced(const QString &name)
{
    static const QStringList placed = {
        "N37", "C4", "N30", "N42", "N45", "T4", "N41", "N46", "N49", "N50", "N51", "G1",
        "E3", "V2", "T5", "O1", "M5", "R4", "W1", "N56", "N19", "N60", "C3", "N53",
    };
    return placed.contains(name, Qt::CaseInsensitive);
}

TEST_F(MenuWalkTest, AdministratorOpensAndClosesEveryWindowOfTheMenu)
{
    Tfrmmainmenu &frame = openFrame();
    ASSERT_EQ(ended, 0);
    closeAll();
    messages.clear();

    QStringList walked, waiting;
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int) {
        if (e.isSubmenu())
            return;
        QAction *item = frame.menuItem(e.name);
        ASSERT_NE(item, nullptr) << e.name.toStdString();
        // enabled exactly when a module has registered its command
        EXPECT_EQ(item->isEnabled(), MenuCommands::has(e.name)) << e.name.toStdString();
        if (!item->isEnabled()) {
            waiting << e.name;
            return;
        }
        SCOPED_TRACE(e.name.toStdString() + " " + e.caption.toStdString());
        walked << e.name;
        messages.clear();
        ModalCloser closer;
        item->trigger();
        QCoreApplication::processEvents();
        const QStringList opened = dataWindows();
        if (!opened.isEmpty() && !opensAgainOrPlaced(e.name)) {
            // a list window has one instance: chosen again it comes to the front
            item->trigger();
            QCoreApplication::processEvents();
            EXPECT_EQ(dataWindows(), opened);
        }
        closeAll();
        EXPECT_TRUE(dataWindows().isEmpty());
        for (const MessageRecorder::Shown &m : messages.shown)
            EXPECT_NE(m.kind, Msg::Kind::Error) << m.text.toStdString();
        EXPECT_EQ(ended, 0);
    });
    // the windows of the modules at hand, list and modal, are in the walk
    for (const char *name : {"H1", "N47", "A1", "G2", "d2", "M1", "N43", "P2", "N17", "N48", "B1", "NG2", "C2", "N14",
                             "N33", "N21", "D1"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(frame.childNames().isEmpty());  // the navigation window stays
    // What is left disabled waits for its module.
    std::cout << "[ menu ] " << walked.size() << " items walked; waiting for their modules: "
              << waiting.join(u' ').toStdString() << std::endl;
}

TEST_F(MenuWalkTest, OperatorWithoutRightsFindsEveryItemDisabled)
{
    loginAs(QStringLiteral("clerk"), QStringLiteral("操作员"));
    Tfrmmainmenu &frame = openFrame();
    int items = 0;
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int level) {
        QAction *item = frame.menuItem(e.name);
        ASSERT_NE(item, nullptr) << e.name.toStdString();
        EXPECT_FALSE(item->isEnabled()) << e.name.toStdString();
        if (level == 1)
            EXPECT_TRUE(item->isVisible());
        ++items;
        // a disabled item runs nothing
        if (!e.isSubmenu())
            item->trigger();
    });
    EXPECT_GT(items, 100);
    EXPECT_TRUE(frame.childNames().isEmpty() || frame.childNames() == QStringList{QStringLiteral("FrmNav")});

    // the navigation window refuses every picture
    ShowNav();
    TFrmNav *nav = NavigationWindow();
    ASSERT_NE(nav, nullptr);
    messages.clear();
    for (int i = 0; i < NavEntries().size(); ++i) {
        nav->RzPageControl2->setCurrentIndex(NavPages().indexOf(NavEntries()[i].page));
        QTest::mouseClick(nav->entryButtons[i], Qt::LeftButton);
    }
    EXPECT_EQ(messages.shown.size(), nav->entryButtons.size());
    const QStringList texts = messages.texts();
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()), QSet<QString>{QStringLiteral("你没有权限访问此功能!")});
    EXPECT_EQ(frame.childNames(), QStringList{QStringLiteral("FrmNav")});
}

TEST_F(MenuWalkTest, ChecksOfTheMenuRefuseWithTheirMessages)
{
    const struct {
        const char *item;
        const char *setup;  // run before the item; %1 the account's tables (A books)
        int bBook;
        const char *message;
    } cases[] = {
        // only the root department
        {"H1", "delete from perdet%1 where parent<>0", 0, "现在部门还是空的，请先设定好部门!"},
        {"N17", "delete from payacc%1", 0, "请先建立工资帐套!"},
        {"C2", "", 1, "只能在A帐中操作!"},
    };
    Tfrmmainmenu &frame = openFrame();
    closeAll();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const QString item = QString::fromLatin1(c.item);
        if (!MenuCommands::has(item))
            continue;
        if (*c.setup)
            t.db().exec(QString::fromLatin1(c.setup).arg(TableSuffix));
        if (c.bBook)
            ASSERT_TRUE(frame.B3Click());
        messages.clear();
        {
            ModalCloser closer;
            frame.menuItem(item)->trigger();
            QCoreApplication::processEvents();
            EXPECT_TRUE(closer.closed.isEmpty());
        }
        EXPECT_TRUE(dataWindows().isEmpty());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Error);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
        if (c.bBook)
            ASSERT_TRUE(frame.A2Click());
    }
}

}  // namespace

}  // namespace testfile_app_menuwalk_dbtest
