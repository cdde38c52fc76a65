// The navigation window 系统导航 in the frame: its pages and entries, the
// rights rule of its pictures, its life through 关闭所有窗口, the switches
// and the re-login, and its toolbar.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmabout.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmnav.h"
#include "core/ui/frmrelogin.h"
#include "tests/common/configfolder.h"
#include "tests/common/loggedinframe.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_core_navwindow_dbtest {

namespace {

// Opens the navigation window inside a logged-in frame and checks its pages, entries and toolbar,
// and how long it lives. Commands and rights go into the registry and the admission table first;
// openFrameWithNav() then builds the frame and opens the window through the N33 command. Clicks on
// pictures and buttons end in counters, recorded messages or replaced hooks, so no outside program
// starts and the test process goes on. The window, the frame pointer and the hooks are globals,
// which is why SetUp and TearDown both clean up.
class NavWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        dmsys.LoginName = QStringLiteral("admin");
        dmsys.UserRole = QStringLiteral("系统管理员");
        dmsys.BBookMode = 0;
        AccountName = QStringLiteral("202403月份帐套");
        ApplyBookSuffix(QStringLiteral("202403"), false);
        LoginFailed = false;
        // one left by a test that opened it without a frame
        delete NavigationWindow();
        // the frame opens the navigation window itself when shownav is on
        t.db().exec(QStringLiteral("update attsyssetup set shownav=0"));
    }
    void TearDown() override
    {
        // The window goes before the frame that holds it. Deleting a null pointer does nothing, so
        // a test that never opened or already closed the window needs no special case.
        delete NavigationWindow();
        for (const QString &name : std::as_const(registered))
            MenuCommands::remove(name);
        // The frame is destroyed while DMSYS is still valid, and only then are the global pointers
        // to both cleared.
        frm.reset();
        frmmainmenu = nullptr;
        DMSYS = nullptr;
        AccountName.clear();
        AccountCode.clear();
        TableSuffix.clear();
        // The hooks are static and hold lambdas that capture locals of a test, so they must not
        // remain set for the next one.
        TFrmNav::startProgram = nullptr;
        TFrmNav::openDocument = nullptr;
    }
    void addCommand(const QString &name, std::function<void()> command = [] {})
    {
        MenuCommands::add(name, std::move(command));
        registered << name;
    }
    void grant(const QString &login, const QString &menuName, int enable)
    {
        t.db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                   "values (?, ?, '', ?, 0, 0, 0)"),
                    {login, menuName, enable});
    }
    // The logged-in frame with the navigation window open.
    TFrmNav *openFrameWithNav()
    {
        frm = OpenLoggedInFrame(QDate(2024, 3, 10), [this] { ++ended; }, true);
        addCommand(QStringLiteral("N33"), ShowNav);
        // N33 is registered after the frame has worked out its items, so their state has to be
        // refreshed for the new command.
        frm->refreshMenuItems();
        // The command is run through the registry and not through the menu action. That is why the
        // window also opens for clerk, to whom no test gives a row for N33.
        MenuCommands::run(QStringLiteral("N33"));
        return NavigationWindow();
    }
    QMdiSubWindow *openDataWindow()
    {
        auto *w = new QWidget;
        // The name only has to differ from FrmNav for the window to count as a data window that
        // blocks the book switch.
        w->setObjectName(QStringLiteral("FrmSomeList"));
        QMdiSubWindow *sub = frm->mdiArea->addSubWindow(w);
        sub->show();
        return sub;
    }

    TestDatabase t;
    TempConfigFolder config;
    TDMSYS dmsys;
    MessageRecorder messages;
    QStringList registered;
    std::unique_ptr<Tfrmmainmenu> frm;
    int ended = 0;
};

TEST_F(NavWindowTest, NinePagesWithTheirEntries)
{
    TFrmNav *nav = openFrameWithNav();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->windowTitle(), QStringLiteral("系统导航"));
    EXPECT_EQ(nav->lblTitle->text(), AppTitle + QStringLiteral("（") + VersionText + QStringLiteral("）"));
    EXPECT_EQ(frm->childNames(), QStringList{QStringLiteral("FrmNav")});
    // The MDI area wraps the window in a subwindow, so position and size have to be read from the
    // parent.
    auto *sub = qobject_cast<QMdiSubWindow *>(nav->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 901, 557));

    QStringList tabs;
    for (int i = 0; i < nav->RzPageControl2->count(); ++i)
        tabs << nav->RzPageControl2->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"人事管理", "宿舍管理", "考勤排班", "考勤登记", "考勤处理", "考勤报表", "薪资管理",
                                 "基础设置", "系统管理"}));
    EXPECT_EQ(nav->RzPageControl1->count(), 9);
    EXPECT_EQ(nav->RzPageControl1->currentIndex(), 0);
    // RzPageControl2 holds the tabs and RzPageControl1 the pages. Choosing tab 5 must bring up
    // page 5, so the two have to keep the same order.
    nav->RzPageControl2->setCurrentIndex(5);
    EXPECT_EQ(nav->RzPageControl1->currentIndex(), 5);

    // every entry names an item of the menu, and stands on its own page
    ASSERT_EQ(nav->entryButtons.size(), NavEntries().size());
    ASSERT_EQ(nav->entryLabels.size(), NavEntries().size());
    for (int i = 0; i < NavEntries().size(); ++i) {
        const NavEntry &e = NavEntries()[i];
        EXPECT_NE(FindMenuEntry(e.menuItem), nullptr) << e.menuItem.toStdString();
        EXPECT_EQ(nav->entryLabels[i]->text(), e.caption);
        EXPECT_EQ(nav->entryButtons[i]->parentWidget(), nav->RzPageControl1->widget(NavPages().indexOf(e.page)));
    }
    EXPECT_EQ(NavEntries().size(), 50);
    // the pages hold 6, 4, 5, 8, 7, 8, 6, 2 and 4 pictures
    QList<int> perPage(9, 0);
    // The entries are counted by page; the nine counts add up to the 50 checked above, so an entry
    // moved to a wrong page is noticed even if the total is right.
    for (const NavEntry &e : NavEntries())
        ++perPage[NavPages().indexOf(e.page)];
    EXPECT_EQ(perPage, (QList<int>{6, 4, 5, 8, 7, 8, 6, 2, 4}));
    // 加班申请登记 is there but hidden
    EXPECT_FALSE(nav->btnOvertime->isVisibleTo(nav));

    // one instance: 系统导航 again brings the same window
    MenuCommands::run(QStringLiteral("N33"));
    EXPECT_EQ(NavigationWindow(), nav);
    // Running N33 a second time must neither replace the window nor add a subwindow.
    EXPECT_EQ(frm->mdiArea->subWindowList().size(), 1);
}

TEST_F(NavWindowTest, PicturesRunOnlyTheItemsTheLoginMayUse)
{
    QHash<QString, int> runs;
    for (const char *name : {"G2", "d2", "H1", "N10", "NG2"})
        addCommand(QString::fromLatin1(name), [&runs, name] { ++runs[QString::fromLatin1(name)]; });
    // an operator: 刷卡记录 taken away, 日出勤记录 and 人事档案 given,
    // 密码修改 given but 用户及权限 without a row
    for (const auto &[item, enable] : {std::pair{"N4", 1}, {"G2", 0}, {"d2", 1}, {"N34", 1}, {"H1", 1},
                                       {"MenuNS", 1}, {"N10", 1}})
        grant(QStringLiteral("clerk"), QString::fromLatin1(item), enable);
    // As in the frame's own tests, the login is set before the start, which loads its rights.
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    TFrmNav *nav = openFrameWithNav();
    ASSERT_NE(nav, nullptr);

    // Page and caption together identify a picture, because a caption can occur on two pages:
    // 日出勤记录 stands under 考勤处理 and under 考勤报表, and both run d2.
    const struct {
        const char *page;
        const char *caption;
        const char *item;
        bool runs;
    } cases[] = {
        {"考勤处理", "刷卡记录", "G2", false},
        {"考勤处理", "日出勤记录", "d2", true},
        {"考勤报表", "日出勤记录", "d2", true},   // the same command on two pages
        {"人事管理", "人事档案", "H1", true},
        {"薪资管理", "人事档案", "H1", true},
        {"系统管理", "密码修改", "N10", true},
        {"系统管理", "用户及权限", "NG2", false},  // no row
        {"考勤报表", "部门考勤统计", "N16", false}, // no command yet
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.caption);
        const QString item = QString::fromLatin1(c.item);
        // The menu item and the picture must agree, so the state of the item is compared with the
        // same expectation as the clicks.
        EXPECT_EQ(frm->menuItem(item)->isEnabled(), c.runs);
        // The page is brought to the front first, so that the mouse click goes to a button that is
        // showing.
        nav->RzPageControl2->setCurrentIndex(NavPages().indexOf(QString::fromUtf8(c.page)));
        QToolButton *button = nav->entryButton(QString::fromUtf8(c.page), QString::fromUtf8(c.caption));
        ASSERT_NE(button, nullptr);
        QLabel *label = nav->entryLabels.value(nav->entryButtons.indexOf(button));
        ASSERT_NE(label, nullptr);
        runs.clear();
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(label, Qt::LeftButton);
        // The picture and its label are both clickable. One click on each gives two runs, or two
        // messages when the item is not available.
        EXPECT_EQ(runs.value(item), c.runs ? 2 : 0);
        if (c.runs) {
            EXPECT_TRUE(messages.shown.isEmpty());
        } else {
            // The message is the same for a missing row, a row with 0 and an item without a
            // command; for the user all three are a function that cannot be reached.
            ASSERT_EQ(messages.shown.size(), 2);
            EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Warning);
            EXPECT_EQ(messages.texts(), (QStringList{"你没有权限访问此功能!", "你没有权限访问此功能!"}));
        }
    }
}

TEST_F(NavWindowTest, StaysThroughCloseAllTheSwitchesAndTheReLogin)
{
    TFrmNav *nav = openFrameWithNav();
    ASSERT_NE(nav, nullptr);
    // A QPointer turns null when its object is deleted. Comparing with it later shows that the
    // window survived and was not closed and created anew.
    const QPointer<TFrmNav> kept = nav;

    openDataWindow();
    frm->N21Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frm->childNames(), QStringList{QStringLiteral("FrmNav")});
    EXPECT_EQ(NavigationWindow(), kept);

    // with only the navigation window open the book may switch
    EXPECT_TRUE(frm->B3Click());
    EXPECT_TRUE(frm->A2Click());
    openDataWindow();
    // The same call succeeded a moment ago with the navigation window alone, so the data window is
    // what blocks it.
    EXPECT_FALSE(frm->B3Click());

    // account switch and re-login close the data windows only
    frm->accountSwitched();
    EXPECT_EQ(frm->childNames(), QStringList{QStringLiteral("FrmNav")});
    openDataWindow();
    // The handler is armed before the click because the modal dialog keeps the click from
    // returning until it is closed.
    whenModal<TFrmReLogin>([](TFrmReLogin *d) {
        d->edtUser->setText(QStringLiteral("admin"));
        d->edtPassword->setText(QStringLiteral("rusto"));
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });
    QTest::mouseClick(nav->btnReLogin, Qt::LeftButton);
    EXPECT_EQ(frm->statusPanel(1)->text(), QStringLiteral("用户: admin"));
    EXPECT_EQ(frm->childNames(), QStringList{QStringLiteral("FrmNav")});
    EXPECT_EQ(NavigationWindow(), kept);

    // closed by the user, 关闭所有窗口 brings it back
    qobject_cast<QMdiSubWindow *>(nav->parentWidget())->close();
    // Closing only schedules the deletion. Once the deferred event is delivered, the pointer is
    // null and the frame has no child left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(frm->childNames().isEmpty());
    // Closing all windows also makes sure that the navigation window is there, so it is created
    // again if the user had closed it.
    frm->N21Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frm->childNames(), QStringList{QStringLiteral("FrmNav")});
    EXPECT_NE(NavigationWindow(), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(NavWindowTest, ToolbarTools)
{
    TFrmNav *nav = openFrameWithNav();
    ASSERT_NE(nav, nullptr);
    QStringList captions;
    for (QToolButton *b : {nav->btnLock, nav->btnReLogin, nav->btnChgAcc, nav->btnCalc, nav->btnAbout, nav->btnHelp,
                           nav->btnExit, nav->btnServer})
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"系统锁定", "重新登录", "帐套切换", "计算器", "关于", "系统帮助", "退出系统",
                                     "服务器设置"}));

    // The helper reports the class name of the modal dialog that the click opened.
    EXPECT_EQ(modalOpenedBy([nav] { QTest::mouseClick(nav->btnAbout, Qt::LeftButton); }), QStringLiteral("TFrmAbout"));

    // the lock stays until a password is typed
    bool locked = false;
    whenModal<TFrmSystemLocked>([&locked](TFrmSystemLocked *d) {
        locked = true;
        d->edtPassword->setText(QStringLiteral("rusto"));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    // This returns only after the lock dialog has been closed by the handler, so the flag can be
    // read right away.
    QTest::mouseClick(nav->btnLock, Qt::LeftButton);
    EXPECT_TRUE(locked);

    // the help document lies beside the program
    QString opened;
    // The hook takes the path instead of opening a viewer. Returning true reports success, so no
    // error message is expected.
    TFrmNav::openDocument = [&opened](const QString &path) {
        opened = path;
        return true;
    };
    QTest::mouseClick(nav->btnHelp, Qt::LeftButton);
    EXPECT_EQ(opened, HelpDocumentPath());
    EXPECT_TRUE(QFileInfo::exists(opened)) << opened.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());

    QTest::mouseClick(nav->btnExit, Qt::LeftButton);
    // The counter shows that the exit button reached the frame's end callback exactly once.
    EXPECT_EQ(ended, 1);
}

TEST_F(NavWindowTest, CalculatorOfTheDesktopOrAMessage)
{
    TFrmNav *nav = openFrameWithNav();
    ASSERT_NE(nav, nullptr);
    QStringList started;
    // The hook records the program and claims that it started, so the test neither launches nor
    // needs a calculator.
    TFrmNav::startProgram = [&started](const QString &program) {
        started << program;
        return true;
    };
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // The search path belongs to the whole process. It is kept here and put back after the last
    // click that depends on the replacement.
    const QByteArray path = qgetenv("PATH");

    // none on the search path
    qputenv("PATH", bin.path().toLocal8Bit());
    QTest::mouseClick(nav->btnCalc, Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{kNoCalculatorMessage});

    // one installed
    QFile calc(bin.filePath(QStringLiteral("galculator")));
    ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
    calc.write("#!/bin/sh\n");
    calc.close();
    // The file needs the execute permission to count as an installed program; its content is never
    // run.
    calc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    messages.clear();
    QTest::mouseClick(nav->btnCalc, Qt::LeftButton);
    qputenv("PATH", path);
    // The program is started by its full path in the found directory, not by its bare name.
    EXPECT_EQ(started, QStringList{calc.fileName()});
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(NavWindowTest, AccountSwitchAndServerSettingsFollowTheirItems)
{
    int switched = 0;
    addCommand(QStringLiteral("N11"), [&switched] { ++switched; });
    // N11 is allowed and S1 refused, so one login covers both outcomes for the two toolbar
    // buttons.
    for (const auto &[item, enable] : {std::pair{"Window1", 1}, {"N11", 1}, {"S1", 0}})
        grant(QStringLiteral("clerk"), QString::fromLatin1(item), enable);
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    TFrmNav *nav = openFrameWithNav();
    ASSERT_NE(nav, nullptr);

    QTest::mouseClick(nav->btnChgAcc, Qt::LeftButton);
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    // The button for the server settings obeys the right of S1. The message list was empty before
    // this click, so the single refusal belongs to it.
    QTest::mouseClick(nav->btnServer, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{kNoRightMessage});
}

}  // namespace

}  // namespace testfile_core_navwindow_dbtest
