// The main window on a fixture database: caption, status bar, settings of
// the run, rights for an operator and for 系统管理员, shortcuts, the A/B
// switch with and without data windows, and the window commands.

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmabout.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmstart.h"
#include "kernel/inifile.h"
#include "tests/common/configfolder.h"
#include "tests/common/loggedinframe.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QApplication>
#include <gtest/gtest.h>

namespace testfile_core_mainwindow_dbtest {

namespace {

// Runs the main window against a fixture database and checks what its user would see: caption,
// status bar, enabled items, shortcuts, child windows and messages. SetUp fills the globals the
// frame reads (DMSYS, account name, code and table suffix) with an administrator on the A books of
// 202403. A test then changes rows, login or commands and calls openMainWindow(), in that order,
// because the start reads them. Two tests build Tfrmmainmenu directly to look at the time before a
// login. The globals and the MenuCommands registry outlive a test, so TearDown must undo whatever
// was set.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmsys.ADOConnection1.open(t.settings());
        // The global points at a member of this fixture, so it holds only while the test object
        // lives and TearDown sets it back to null.
        DMSYS = &dmsys;
        dmsys.LoginName = QStringLiteral("admin");
        dmsys.UserRole = QStringLiteral("系统管理员");
        dmsys.BBookMode = 0;
        AccountName = QStringLiteral("202403月份帐套");
        // With false the A books are chosen: AccountCode and TableSuffix both become "202403". In
        // the B books only AccountCode gets a "K" at its end.
        ApplyBookSuffix(QStringLiteral("202403"), false);
        LoginFailed = false;
    }
    void TearDown() override
    {
        // Test commands often capture locals of the test body by reference. Those locals are gone
        // by now, so a command left in the registry would write to dead memory if a later test ran
        // it.
        for (const QString &name : std::as_const(registered))
            MenuCommands::remove(name);
        DMSYS = nullptr;
        AccountName.clear();
        AccountCode.clear();
        TableSuffix.clear();
        LoginFailed = false;
    }
    // A logged-in main window on a fixed day.
    std::unique_ptr<Tfrmmainmenu> openMainWindow()
    {
        // 2024-03-10 is fixed because the weekday and the lunar date in the status bar depend on
        // it. The callback only sets a flag, so ending the program does not end the test process.
        return OpenLoggedInFrame(QDate(2024, 3, 10), [this] { ended = true; }, false);
    }
    // The default command does nothing, which is enough where only the enabled state matters: an
    // ordinary item needs a registered command before it can be enabled.
    void addCommand(const QString &name, std::function<void()> command = [] {})
    {
        MenuCommands::add(name, std::move(command));
        registered << name;
    }
    // Only lenable varies. A row with 0 is an explicit refusal, while a missing row tests the
    // default, so the two cases need different setups.
    void grant(const QString &login, const QString &menuName, int enable)
    {
        t.db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                   "values (?, ?, '', ?, 0, 0, 0)"),
                    {login, menuName, enable});
    }
    // The object name is what tells the frame's windows apart: "FrmNav" is the navigation window,
    // and another name counts as a data window. The MDI area owns the returned subwindow, which in
    // turn owns the plain widget inside it.
    static QMdiSubWindow *openChild(Tfrmmainmenu &frm, const QString &name)
    {
        auto *w = new QWidget;
        w->setObjectName(name);
        QMdiSubWindow *sub = frm.mdiArea->addSubWindow(w);
        sub->show();
        return sub;
    }
    // A missing item is reported by EXPECT_NE and then yields false. EXPECT_FALSE(enabled(...))
    // therefore still fails on a mistyped name instead of passing by accident.
    bool enabled(Tfrmmainmenu &frm, const char *name)
    {
        QAction *a = frm.menuItem(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }

    // Members are destroyed in reverse order, so the database must stay declared before dmsys: its
    // connection has to go before the database it is open on.
    TestDatabase t;
    TempConfigFolder config;
    TDMSYS dmsys;
    MessageRecorder messages;
    QStringList registered;
    bool ended = false;
};

TEST_F(MainWindowTest, SplashSetsTheTitleAndVersionOfTheCaption)
{
    {
        // The splash lives in its own block because the title and version it leaves in AppTitle
        // and VersionText must survive it. The frame built after the block takes its caption from
        // them.
        TFrmStart splash;
        EXPECT_EQ(AppTitle, QStringLiteral("PelmarPaywren"));
        EXPECT_EQ(splash.lblBrand->text(), QStringLiteral("Pelmar"));
        // isVisibleTo() tells whether the label would show once its parent does, so the answer
        // means something even before show().
        EXPECT_FALSE(splash.lblBrand->isVisibleTo(&splash));
        splash.show();
        EXPECT_EQ(VersionText, QStringLiteral("版本：V2018"));
        EXPECT_EQ(splash.lblVersion->text(), VersionText);
    }
    Tfrmmainmenu frm;
    // The caption is the title followed by the version in full-width brackets, not ASCII ones.
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("PelmarPaywren（版本：V2018）"));

    TFrmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于本软件"));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("PelmarPaywren"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("版本：V2018"));
    about.show();
    QTest::mouseClick(about.btnOK, Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(MainWindowTest, StatusBarOnAFixedDay)
{
    auto frm = openMainWindow();
    EXPECT_TRUE(frm->isMaximized());
    EXPECT_EQ(frm->statusPanel(0)->text(), QStringLiteral("当前帐套: [202403月份帐套]"));
    EXPECT_EQ(frm->statusPanel(1)->text(), QStringLiteral("用户名称: admin"));
    EXPECT_EQ(frm->statusPanel(2)->text(), QStringLiteral("用户类型: 系统管理员"));
    // The weekday follows the date after two blanks. 2024-03-10 is a Sunday and also the first day
    // of the second lunar month, which the next panel spells out.
    EXPECT_EQ(frm->statusPanel(3)->text(), QStringLiteral("当前日期: 2024-03-10  星期日"));
    EXPECT_EQ(frm->statusPanel(4)->text(), QStringLiteral("农历: 二零二四年二月初一"));
    // Panel 5 is the message panel and starts empty. It is also the last one, so index 6 gives a
    // null pointer rather than a new panel.
    EXPECT_EQ(frm->statusPanel(5)->text(), QString());
    EXPECT_EQ(frm->statusPanel(6), nullptr);
    // Bold type in the account panel marks the A books. The switch to the B books takes it away,
    // as the book switch tests check.
    EXPECT_TRUE(frm->statusPanel(0)->font().bold());
    EXPECT_FALSE(frm->fcStatusBar1->isSizeGripEnabled());
    EXPECT_FALSE(ended);
}

TEST_F(MainWindowTest, AFailedLoginEndsTheRun)
{
    Tfrmmainmenu frm;
    // Both hooks have to be in place before FormShow(), which runs the login and, on a false
    // result, calls endProgram instead of loading the user's settings.
    frm.loginRunner = [] {
        LoginFailed = true;
        return false;
    };
    frm.endProgram = [this] { ended = true; };
    frm.FormShow();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(LoginFailed);
    // nothing of the run was loaded
    EXPECT_TRUE(frm.statusPanel(1)->text().isEmpty());
    // SetUp names an administrator, yet even a plain window command is disabled, since the rights
    // are applied only after a successful login.
    EXPECT_FALSE(enabled(frm, "Cascade1"));
}

TEST_F(MainWindowTest, SettingsOfTheRunFromAttsyssetup)
{
    // These values must be in the table before the frame opens, because the globals checked below
    // are filled during the start.
    t.db().exec(QStringLiteral("update attsyssetup set EmpPhotoDir='', ScanFileDir='/srv/scans', IDReader=1, "
                               "IDRAsPhoto=0, enable_absent=1, LzApprove=1, DispHide=1, usefuzzy=1, shownav=1"));
    int navShown = 0;
    // N33 is the item that opens the navigation window. The counter stands in for it, so the test
    // sees how often the frame asks for the window without opening one.
    addCommand(QStringLiteral("N33"), [&navShown] { ++navShown; });
    auto frm = openMainWindow();
    // an empty photo folder is the one in the data folder, never the root
    EXPECT_EQ(PhotoFolder, QDir(ConfigPaths::dataFolder()).absoluteFilePath(QStringLiteral("photos")) + u'/');
    // The stored folder has no trailing slash and the global gets one, so a file name can be
    // appended directly: "/srv/scans" becomes "/srv/scans/".
    EXPECT_EQ(ScanFolder, QStringLiteral("/srv/scans/"));
    EXPECT_TRUE(HasIdReader);
    EXPECT_FALSE(IdPhotoAsPersonPhoto);
    EXPECT_TRUE(AbsentRegEnabled);
    EXPECT_TRUE(ResignNeedsApproval);
    EXPECT_TRUE(ShowHiddenPersons);
    EXPECT_TRUE(UseFuzzyShift);
    EXPECT_EQ(navShown, 1);

    // UseFuzzyShift follows the table at every activation; the navigation
    // window came at start and does not come forward at every activation,
    // over the window the clerk works in
    t.db().exec(QStringLiteral("update attsyssetup set usefuzzy=0"));
    // The count from the start is cleared, so a later value other than 0 can only come from an
    // activation.
    navShown = 0;
    frm->FormActivate();
    EXPECT_FALSE(UseFuzzyShift);
    EXPECT_EQ(navShown, 0);
    // FormActivate() was called by hand above. Here the window system gets the chance to deliver a
    // real activation, which must not open the window either.
    frm->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(navShown, 0);
}

TEST_F(MainWindowTest, NavigationWindowAtStartOnlyWhenTheSettingsAskForIt)
{
    t.db().exec(QStringLiteral("update attsyssetup set shownav=0"));
    int navShown = 0;
    addCommand(QStringLiteral("N33"), [&navShown] { ++navShown; });
    auto frm = openMainWindow();
    frm->FormActivate();
    EXPECT_EQ(navShown, 0);
    // turned on later, it waits for the next start or the menu item
    t.db().exec(QStringLiteral("update attsyssetup set shownav=1"));
    frm->FormActivate();
    EXPECT_EQ(navShown, 0);
    // The setting only governs the automatic opening at start, so the menu item works whatever
    // shownav says.
    frm->menuItem(QStringLiteral("N33"))->trigger();
    EXPECT_EQ(navShown, 1);
}

TEST_F(MainWindowTest, PhotoAndScanFoldersOfTheSettings)
{
    const QString data = QDir(ConfigPaths::dataFolder()).absolutePath();
    const QString program = ConfigPaths::programFolder();
    // One setting is stored for both folders, and each row gives what comes out for photos and for
    // scans. For example " /srv/attend " loses its blanks and gains a slash, giving
    // "/srv/attend/", while blanks alone count as no setting and lead to the data folder.
    const struct {
        const char *setting;
        QString photos;
        QString scans;
    } cases[] = {
        {"", data + QStringLiteral("/photos/"), data + QStringLiteral("/scans/")},
        {"   ", data + QStringLiteral("/photos/"), data + QStringLiteral("/scans/")},
        // the lone separator an older program stored for "none"
        {"\\", data + QStringLiteral("/photos/"), data + QStringLiteral("/scans/")},
        {" /srv/attend ", QStringLiteral("/srv/attend/"), QStringLiteral("/srv/attend/")},
        {"/srv/attend/", QStringLiteral("/srv/attend/"), QStringLiteral("/srv/attend/")},
        // a relative folder lies beside the program
        {"pictures", program + QStringLiteral("/pictures/"), program + QStringLiteral("/pictures/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // The default folders are removed before each case. Otherwise those made by an earlier
        // case would hide a LoadSystemSettings() that no longer creates them.
        for (const char *made : {"photos", "scans"})
            QDir(data + u'/' + QLatin1String(made)).removeRecursively();
        t.db().exec(QStringLiteral("update attsyssetup set EmpPhotoDir=?, ScanFileDir=?"),
                    {QString::fromUtf8(c.setting), QString::fromUtf8(c.setting)});
        LoadSystemSettings();
        EXPECT_EQ(PhotoFolder, c.photos);
        EXPECT_EQ(ScanFolder, c.scans);
        // the default folders are made, so a photo can be saved at once
        EXPECT_EQ(QFileInfo(PhotoFolder).isDir(), PhotoFolder.startsWith(data));
        // Both directions are checked: a default folder exists afterwards, but a configured one
        // such as /srv/attend/ is not created on the user's behalf.
        EXPECT_EQ(QFileInfo(ScanFolder).isDir(), ScanFolder.startsWith(data));
        // what is resolved stays as it is when resolved again
        EXPECT_EQ(ConfigPaths::photoFolder(PhotoFolder), PhotoFolder);
        // Resolving must be idempotent. A path that is already complete may pass through again
        // without a second slash or a new base folder.
        EXPECT_EQ(ConfigPaths::scanFolder(ScanFolder), ScanFolder);
    }
}

TEST_F(MainWindowTest, HrRemindersOpenAtStartWhenEnabled)
{
    int reminders = 0;
    addCommand(QStringLiteral("N7"), [&reminders] { ++reminders; });
    // The returned frame is a temporary and is destroyed at the end of this statement, so the next
    // call is a separate start that reads the changed setting.
    openMainWindow();
    EXPECT_EQ(reminders, 0);
    t.db().exec(QStringLiteral("update attsyssetup set birthdayWarn_enable=1"));
    openMainWindow();
    EXPECT_EQ(reminders, 1);
}

TEST_F(MainWindowTest, BackgroundPictureFromKServerIni)
{
    const QString picture = config.filePath(QStringLiteral("back.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    {
        // The block ends the IniFile's life before the frame starts. The save is asserted, so a
        // failed write is not mistaken for a frame that ignores the setting.
        IniFile ini(KServerIni::path());
        ini.writeString(QStringLiteral("BackGroundPic"), QStringLiteral("PICTURE"), picture);
        ASSERT_TRUE(ini.save());
    }
    EXPECT_TRUE(openMainWindow()->mdiArea->hasPicture());

    // a file that cannot be loaded leaves the built-in picture
    {
        IniFile ini(KServerIni::path());
        ini.writeString(QStringLiteral("BackGroundPic"), QStringLiteral("PICTURE"), config.filePath(QStringLiteral("gone.png")));
        ASSERT_TRUE(ini.save());
    }
    // A picture that cannot be loaded is no reason to stop: the frame opens with its built-in
    // background and the run goes on.
    auto frm = openMainWindow();
    EXPECT_FALSE(frm->mdiArea->hasPicture());
    EXPECT_FALSE(ended);
}

TEST_F(MainWindowTest, AdministratorGetsEveryItemThatCanRun)
{
    // The refusal row is there to be ignored: for an administrator the rows of admission do not
    // count, and H1 must come out enabled despite the 0.
    grant(QStringLiteral("admin"), QStringLiteral("H1"), 0);
    addCommand(QStringLiteral("H1"));
    auto frm = openMainWindow();
    // The walk compares the actions with the menu data instead of a fixed list, so new entries are
    // covered too. ASSERT_NE leaves only the lambda, which means the walk goes on with the next
    // entry after a missing one.
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int level) {
        QAction *a = frm->menuItem(e.name);
        ASSERT_NE(a, nullptr) << e.name.toStdString();
        EXPECT_EQ(a->text(), e.caption);
        if (level == 1) {
            EXPECT_TRUE(a->isVisible());
        }
        // an item whose module is not there yet stays disabled
        EXPECT_EQ(a->isEnabled(), e.isSubmenu() || MenuCommands::has(e.name)) << e.name.toStdString();
    });
    EXPECT_TRUE(enabled(*frm, "H1"));
    EXPECT_TRUE(enabled(*frm, "S1"));
    EXPECT_TRUE(enabled(*frm, "N21"));
    // Nothing registers a command for d2 here, so being an administrator does not help: rights
    // cannot enable an item that has nothing to run.
    EXPECT_FALSE(enabled(*frm, "d2"));
}

TEST_F(MainWindowTest, OperatorGetsWhatItsRowsEnable)
{
    // H1, N47 and A1 all get a command, so any difference in their enabled state below can come
    // only from the rows of the login.
    addCommand(QStringLiteral("H1"));
    addCommand(QStringLiteral("N47"));
    addCommand(QStringLiteral("A1"));
    grant(QStringLiteral("clerk"), QStringLiteral("N34"), 1);
    grant(QStringLiteral("clerk"), QStringLiteral(" h1 "), 1);   // trimmed, any case
    grant(QStringLiteral("clerk"), QStringLiteral("N3"), 1);
    grant(QStringLiteral("clerk"), QStringLiteral("N47"), 0);
    grant(QStringLiteral("clerk"), QStringLiteral("Window1"), 1);
    grant(QStringLiteral("clerk"), QStringLiteral("Cascade1"), 1);
    // A row may name an item the menu does not have. It must be passed over without disturbing the
    // other rows.
    grant(QStringLiteral("clerk"), QStringLiteral("NoSuchItem"), 1);
    // A1 is given to another login. It has to stay disabled for clerk, and the check on boss at
    // the end of the test uses the same row.
    grant(QStringLiteral("boss"), QStringLiteral("A1"), 1);

    // The login is changed before the frame opens because the start loads the rights of whoever
    // dmsys names at that moment.
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    auto frm = openMainWindow();
    EXPECT_EQ(frm->statusPanel(2)->text(), QStringLiteral("用户类型: 操作员"));
    EXPECT_TRUE(enabled(*frm, "N34"));
    EXPECT_TRUE(enabled(*frm, "H1"));
    EXPECT_TRUE(enabled(*frm, "N3"));
    EXPECT_FALSE(enabled(*frm, "N47"));
    EXPECT_TRUE(enabled(*frm, "Window1"));
    EXPECT_TRUE(enabled(*frm, "Cascade1"));
    // no row: nothing (rights fail closed), even with a command behind it
    EXPECT_FALSE(enabled(*frm, "A1"));
    EXPECT_FALSE(enabled(*frm, "N21"));
    EXPECT_FALSE(enabled(*frm, "D3"));
    // every menu stays in the bar
    for (const MenuEntry &top : MainMenuEntries())
        EXPECT_TRUE(frm->menuItem(top.name)->isVisible());

    // a re-login of an operator without rows keeps nothing of the previous one
    dmsys.LoginName = QStringLiteral("newcomer");
    // Rights are replaced as a whole, not merged: newcomer has no rows, so what clerk could use
    // goes away. The user panel also changes its label here, from 用户名称 to 用户.
    frm->ApplyMenuRights(true);
    EXPECT_EQ(frm->statusPanel(1)->text(), QStringLiteral("用户: newcomer"));
    EXPECT_FALSE(enabled(*frm, "N34"));
    EXPECT_FALSE(enabled(*frm, "H1"));
    EXPECT_FALSE(enabled(*frm, "Cascade1"));

    // the rights of the logic over the menu data
    const QHash<QString, bool> rights = LoadMenuRightsOfLogin(QStringLiteral("boss"), QStringLiteral("操作员"));
    int enabledCount = 0;
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int) {
        EXPECT_TRUE(rights.contains(e.name));
        enabledCount += rights.value(e.name) ? 1 : 0;
    });
    EXPECT_EQ(enabledCount, 1);
    EXPECT_TRUE(rights.value(QStringLiteral("A1")));
}

TEST_F(MainWindowTest, ShortcutsFromTheTable)
{
    // The shortcut is a QVariant so that a row can also hold NULL. The text is a parameter of its
    // own because a row only counts when its text fits the item as well as its name.
    auto insert = [this](const char *name, const QString &text, const QVariant &shortcut) {
        t.db().exec(QStringLiteral("insert into shortcuts (menuname, menutext, shortcut) values (?, ?, ?)"),
                    {QString::fromLatin1(name), text, shortcut});
    };
    // The stored texts are indented, here by four blanks and for N27 by eight, and the rows still
    // match their items. Leading blanks therefore play no part in the comparison.
    insert("H1", QStringLiteral("    人事档案"), QStringLiteral("Ctrl+F2"));
    insert("Cascade1", QStringLiteral("    层叠"), QStringLiteral("F9"));
    insert("N27", QStringLiteral("        考核指标类型"), QStringLiteral("Shift+Ctrl+F1"));
    insert("N47", QStringLiteral("    别的菜单"), QStringLiteral("F7"));   // text of another item
    auto frm = openMainWindow();
    EXPECT_EQ(frm->menuItem("H1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(frm->menuItem("Cascade1")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(frm->menuItem("N27")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1));
    // The row names N47 but carries another item's text, so it is taken as not meant for this item
    // and F7 is not assigned.
    EXPECT_TRUE(frm->menuItem("N47")->shortcut().isEmpty());

    // cleared in the editor: the old shortcut goes; no row: it stays
    t.db().exec(QStringLiteral("update shortcuts set shortcut=NULL where menuname='H1'"));
    t.db().exec(QStringLiteral("delete from shortcuts where menuname='Cascade1'"));
    t.db().exec(QStringLiteral("update shortcuts set shortcut='  ' where menuname='N27'"));
    // The table is read again in the running frame. NULL and a blank text both clear the shortcut,
    // but a deleted row says nothing about the item, so F9 remains.
    frm->ApplyMenuShortcuts();
    EXPECT_TRUE(frm->menuItem("H1")->shortcut().isEmpty());
    EXPECT_TRUE(frm->menuItem("N27")->shortcut().isEmpty());
    EXPECT_EQ(frm->menuItem("Cascade1")->shortcut(), QKeySequence(Qt::Key_F9));
}

TEST_F(MainWindowTest, BookSwitchWithoutDataWindows)
{
    auto frm = openMainWindow();
    // The switch changes the mode, the account code and the bold type. TableSuffix stays "202403",
    // so both books work on the same tables.
    EXPECT_TRUE(frm->B3Click());
    EXPECT_EQ(dmsys.BBookMode, 1);
    EXPECT_EQ(AccountCode, QStringLiteral("202403K"));
    EXPECT_EQ(TableSuffix, QStringLiteral("202403"));
    EXPECT_FALSE(frm->statusPanel(0)->font().bold());
    // twice to the B books: still one K
    EXPECT_TRUE(frm->B3Click());
    EXPECT_EQ(AccountCode, QStringLiteral("202403K"));

    // a double click on the status bar toggles
    QTest::mouseDClick(frm->statusPanel(3), Qt::LeftButton);
    EXPECT_EQ(dmsys.BBookMode, 0);
    EXPECT_EQ(AccountCode, QStringLiteral("202403"));
    EXPECT_EQ(TableSuffix, QStringLiteral("202403"));
    EXPECT_TRUE(frm->statusPanel(0)->font().bold());
    // The handler toggles from the current mode and returns whether the switch took place, just as
    // B3Click() and A2Click() do for a fixed target.
    EXPECT_TRUE(frm->fcStatusBar1DblClick());
    EXPECT_EQ(AccountCode, QStringLiteral("202403K"));
    EXPECT_TRUE(frm->A2Click());
    EXPECT_EQ(AccountCode, QStringLiteral("202403"));

    // only the navigation window open: allowed
    openChild(*frm, QStringLiteral("FrmNav"));
    EXPECT_TRUE(frm->B3Click());
    EXPECT_EQ(AccountCode, QStringLiteral("202403K"));
    // the other panels keep their texts
    EXPECT_EQ(frm->statusPanel(0)->text(), QStringLiteral("当前帐套: [202403月份帐套]"));

    // the console item only in the B books
    frm->pmConsolePopup();
    EXPECT_TRUE(frm->miConsole->isVisible());
    frm->A2Click();
    frm->pmConsolePopup();
    EXPECT_FALSE(frm->miConsole->isVisible());
}

TEST_F(MainWindowTest, BookSwitchRefusedWhileADataWindowIsOpen)
{
    auto frm = openMainWindow();
    // The navigation window is open as well, so the refusal is shown to come from FrmPerson and
    // not to be lifted by the window that is allowed.
    openChild(*frm, QStringLiteral("FrmNav"));
    QMdiSubWindow *data = openChild(*frm, QStringLiteral("FrmPerson"));

    EXPECT_FALSE(frm->B3Click());
    EXPECT_EQ(dmsys.BBookMode, 0);
    EXPECT_EQ(AccountCode, QStringLiteral("202403"));
    EXPECT_EQ(frm->statusPanel(5)->text(), QStringLiteral("请关闭所有数据窗口（导航窗口可以除外）"));
    // The message is meant to stand for 5000 ms. The timer must be running as soon as the text is
    // shown, or the panel would keep it.
    EXPECT_TRUE(frm->tmrKeyPress->isActive());
    EXPECT_EQ(frm->tmrKeyPress->interval(), 5000);
    EXPECT_FALSE(frm->fcStatusBar1DblClick());
    // A2Click() is refused even though the A books are already in use: open data windows are
    // checked before the target matters.
    EXPECT_FALSE(frm->A2Click());

    // the timer empties the message panel
    frm->tmrKeyPressTimer();
    EXPECT_EQ(frm->statusPanel(5)->text(), QString());
    EXPECT_FALSE(frm->tmrKeyPress->isActive());

    // once the data window is closed the switch works and empties the panel
    frm->B3Click();
    // Deleting the subwindow takes it out of the MDI area at once, whereas close() would leave its
    // deletion to the event loop.
    delete data;
    EXPECT_TRUE(frm->B3Click());
    EXPECT_EQ(AccountCode, QStringLiteral("202403K"));
    EXPECT_EQ(frm->statusPanel(5)->text(), QString());
}

// Ctrl+Tab inside a modal dialog belongs to the dialog: the MDI window
// behind it stays the active one (it used to switch to the next window).
TEST_F(MainWindowTest, CtrlTabInAModalDialogStaysInTheDialog)
{
    auto frm = openMainWindow();
    frm->show();
    // Two child windows are needed, since with a single one a wrongly handled Ctrl+Tab would have
    // nowhere to go and the test could not fail.
    openChild(*frm, QStringLiteral("FrmPerson"));
    QMdiSubWindow *team = openChild(*frm, QStringLiteral("FrmTeam"));
    frm->mdiArea->setActiveSubWindow(team);
    ASSERT_EQ(frm->mdiArea->activeSubWindow(), team);

    // The dialog is on the stack but has a parent. It is declared after frm, so it is destroyed
    // first and the parent never tries to delete it.
    QDialog dialog(team->widget());
    auto *first = new QLineEdit(&dialog);
    auto *second = new QLineEdit(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    dialog.setModal(true);
    dialog.show();
    // QApplication::focusWidget() refers to the active window, so the dialog is made active before
    // the line edit takes the focus.
    QApplication::setActiveWindow(&dialog);
    first->setFocus();
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        // The first key press may have moved the focus inside the dialog, so the second goes to
        // whichever widget holds it now. The line edit is the fallback when no widget has the
        // focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : first, Qt::Key_Tab, mods);
        EXPECT_EQ(frm->mdiArea->activeSubWindow(), team);
        EXPECT_TRUE(dialog.isVisible());
    }
    // without a dialog Ctrl+Tab still goes to the next window
    dialog.close();
    // N31Click() is the command for the next window. It proves that switching itself still works
    // and that only the dialog kept team active above.
    frm->N31Click();
    EXPECT_NE(frm->mdiArea->activeSubWindow(), team);
}

TEST_F(MainWindowTest, WindowCommands)
{
    auto frm = openMainWindow();
    openChild(*frm, QStringLiteral("FrmNav"));
    openChild(*frm, QStringLiteral("FrmPerson"));
    openChild(*frm, QStringLiteral("FrmTeam"));

    // M2Click() minimizes all child windows and M3Click() brings them back, the navigation window
    // included.
    frm->M2Click();
    for (QMdiSubWindow *sub : frm->mdiArea->subWindowList())
        EXPECT_TRUE(sub->isMinimized());
    frm->M3Click();
    for (QMdiSubWindow *sub : frm->mdiArea->subWindowList())
        EXPECT_FALSE(sub->isMinimized());

    // The command is started by its item name here. Tiling gives each window the full viewport
    // width and puts them one below the other, so the first has the smaller y.
    frm->runMenuCommand(QStringLiteral("ile1"));
    const QList<QMdiSubWindow *> subs = frm->mdiArea->subWindowList();
    const int width = frm->mdiArea->viewport()->width();
    for (QMdiSubWindow *sub : subs)
        EXPECT_EQ(sub->width(), width);
    EXPECT_LT(subs.at(0)->y(), subs.at(1)->y());

    // The other tiling puts the windows side by side, each with the full viewport height. The list
    // taken before still serves, as tiling neither creates nor deletes a subwindow.
    frm->V1Click();
    const int height = frm->mdiArea->viewport()->height();
    for (QMdiSubWindow *sub : subs)
        EXPECT_EQ(sub->height(), height);

    // close all keeps the navigation window
    frm->N21Click();
    // Closed subwindows are deleted through deferred events, which processing in a test does not
    // deliver by itself. They are sent by hand so that childNames() shows the final state; the
    // pointers in subs must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frm->childNames(), QStringList{QStringLiteral("FrmNav")});
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MainWindowTest, EscOnTheBareFrameAsksBeforeTheProgramEnds)
{
    auto frm = openMainWindow();
    // The order of the two answers matters: 否 leaves the frame visible for the next round, while 是
    // closes it.
    frm->show();
    // 否 keeps the program, 是 closes the frame
    const struct {
        Msg::Answer answer;
        bool stays;
    } answers[] = {{Msg::Answer::No, true}, {Msg::Answer::Yes, false}};
    for (const auto &a : answers) {
        messages.clear();
        // The answer is set before the key press because the recorder replies to the question in
        // place of a user, and the question is asked inside keyClick().
        messages.answers = {a.answer};
        QTest::keyClick(frm.get(), Qt::Key_Escape);
        EXPECT_EQ(messages.texts(), QStringList{kQuitQuestion});
        EXPECT_EQ(messages.shown.value(0).kind, Msg::Kind::Confirm);
        EXPECT_EQ(frm->isVisible(), a.stays);
    }

    // an Esc a window in front leaves unanswered neither asks nor quits
    frm->show();
    QMdiSubWindow *child = openChild(*frm, QStringLiteral("FrmPerson"));
    frm->mdiArea->setActiveSubWindow(child);
    messages.clear();
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(frm->isVisible());
    // Closing the frame through 是 has not called the end callback either, so the flag is still
    // false after both halves.
    EXPECT_FALSE(ended);
}

}  // namespace

}  // namespace testfile_core_mainwindow_dbtest
