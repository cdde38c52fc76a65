// The windows of users and rights driven as a clerk would: the lock, the
// password change, the re-login through the main window, the account
// switch, the user list and its editor, the rights editors and the shortcut
// editor with the menu they act on.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/menurights.h"
#include "core/users.h"
#include "core/ui/frmattmanage.h"
#include "core/ui/frmloginuser.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmpermit.h"
#include "core/ui/frmrelogin.h"
#include "core/ui/frmshortcuts.h"
#include "core/ui/grid/datagrid.h"
#include "database/dialect.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"
#include "tests/common/loggedinframe.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace testfile_core_userwindows_dbtest {

namespace {

// Stored in loginuser.logintype by addUser and put into dmsys.UserRole by login(). The windows
// decide by this text who may change users and rights.
const QString kAdmin = QStringLiteral("系统管理员");
const QString kOper = QStringLiteral("操作员");

// The windows take the login, the account and the connection from globals, so the fixture fills
// these before a window is created. Tests start as the administrator boss; one that needs an
// operator calls login() before it opens its window.
class UserWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The windows read and write through this connection, the tests through db(). Both use the
        // same settings, so either side sees the rows of the other.
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        addUser(QStringLiteral("clerk"), QStringLiteral("abc123"), kOper);
        addUser(QStringLiteral("boss"), QStringLiteral("Boss1"), kAdmin);
        login(QStringLiteral("boss"), kAdmin);
        // Removes the accounts the database came with, so that the account dialog offers exactly
        // the two added below.
        db().exec(QStringLiteral("delete from attaccount"));
        addAccount("202402月份帐套", QDate(2024, 1, 26), QDate(2024, 2, 25));
        addAccount("202403月份帐套", QDate(2024, 2, 26), QDate(2024, 3, 25));
        // The older of the two accounts is the current one. The dialog preselects the newest, so
        // confirming it causes a visible change.
        AccountName = QStringLiteral("202402月份帐套");
        ApplyBookSuffix(QStringLiteral("202402"), false);
        // A process-wide flag, reset here so that no earlier test decides how this one begins.
        LoginFailed = false;
        // Registers the commands that the tests later run by menu name, such as N6, N10 and N11.
        // TearDown has to remove them again.
        RegisterCoreOpeners();
    }
    void TearDown() override
    {
        // The command table outlives the fixture, so the openers are taken out by name. A name
        // missing from this list would stay registered for the tests that follow.
        for (const char *name : {"C2", "B1", "NG2", "N10", "N6", "N11", "N8", "I2", "D4", "B2"})
            MenuCommands::remove(QString::fromLatin1(name));
        // The pointer refers to a member that is about to be destroyed, and the account globals
        // would otherwise reach the next test.
        DMSYS = nullptr;
        ClearAccountState();
    }
    // Sets the login fields without checking a password. It also resets BBookMode, so a test that
    // wants the B book must set the mode after this call.
    void login(const QString &name, const QString &role)
    {
        dmsys.LoginName = name;
        dmsys.UserRole = role;
        dmsys.BBookMode = 0;
    }
    // Stores the password in the form the program writes, so the dialogs and the lock can check
    // against it.
    void addUser(const QString &name, const QString &password, const QString &type)
    {
        db().exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values (?, ?, ?)"),
                  {name, Users::storedPassword(password), type});
    }
    void addAccount(const char *name, QDate from, QDate to)
    {
        db().exec(QStringLiteral("insert into attaccount (accname, termfrom, termto) values (?, ?, ?)"),
                  {QString::fromUtf8(name), Dialect::dateToDb(t.kind(), from), Dialect::dateToDb(t.kind(), to)});
    }
    // Takes the menu text as well, with four spaces of indentation per level, because the rights
    // of a window are found by its title and not by the menu name.
    void grant(const QString &login, const QString &menuName, const QString &menuText, bool enable, bool edit)
    {
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values (?, ?, ?, ?, ?, 0, 0)"),
                  {login, menuName, menuText, int(enable), int(edit)});
    }
    int admissionRows(const QString &name)
    {
        return db().scalar(QStringLiteral("select count(*) from admission where loginname=?"), {name}).toInt();
    }
    // A column name cannot be bound as a parameter, so it is put into the statement as text; the
    // values are bound. Callers pass fixed column names.
    bool admissionFlag(const QString &login, const QString &menuName, const char *column)
    {
        return db().scalar(QStringLiteral("select %1 from admission where loginname=? and menuname=?").arg(QLatin1String(column)),
                           {login, menuName}).toInt() != 0;
    }
    // Puts the new main window into the global frmmainmenu, through which calls without arguments,
    // such as ShowReLogin, reach it. The caller owns the window and sets the global back to null
    // before it is destroyed. The callback records in "ended" that the program was asked to end.
    std::unique_ptr<Tfrmmainmenu> openMainWindow()
    {
        auto frm = OpenLoggedInFrame(QDate(2024, 3, 10), [this] { ended = true; }, false);
        frmmainmenu = frm.get();
        return frm;
    }
    // Opens an empty child window under the given object name, which is what decides whether it
    // survives a re-login or an account switch. The QPointer turns null once the window is
    // deleted, so a test can simply check it for true or false.
    static QPointer<QMdiSubWindow> openChild(Tfrmmainmenu &frm, const QString &name)
    {
        auto *w = new QWidget;
        w->setObjectName(name);
        QMdiSubWindow *sub = frm.mdiArea->addSubWindow(w);
        sub->show();
        return sub;
    }
    Database &db() { return t.db(); }

    TestDatabase t;
    TempConfigFolder config;
    TDMSYS dmsys;
    MessageRecorder messages;
    bool ended = false;
};

// ------------------------------------------------------------- screen lock ---

TEST_F(UserWindowsTest, TheLockStaysUntilAMatchingPassword)
{
    // The login must be set before the lock is created, as its label names the user who may unlock
    // it.
    login(QStringLiteral("clerk"), kOper);
    TFrmSystemLocked lock;
    bool endedByLock = false;
    // Replaces the ending of the program by a flag, so the test process goes on and can check
    // whether the lock asked for it.
    lock.endProgram = [&] { endedByLock = true; };
    lock.show();
    EXPECT_EQ(lock.windowTitle(), QStringLiteral("系统锁定"));
    EXPECT_EQ(lock.Label2->text(), QStringLiteral("本系统只能由clerk或管理员解除锁定"));
    EXPECT_EQ(lock.edtPassword->echoMode(), QLineEdit::Password);
    // A QLineEdit also cuts text given to setText at its maximum length, so passwords tried in
    // this test must not exceed six characters.
    EXPECT_EQ(lock.edtPassword->maxLength(), 6);

    lock.edtPassword->setText(QStringLiteral("nope"));
    QTest::mouseClick(lock.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{kLockWrongPasswordMessage});
    EXPECT_TRUE(lock.isVisible());
    // neither Esc nor the window's close unlocks it
    QTest::keyClick(&lock, Qt::Key_Escape);
    // The close request must be ignored and Esc must not hide the window; otherwise the lock could
    // be passed without a password.
    lock.close();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_FALSE(lock.unlocked());

    // Enter in the password box tries it; an administrator's password opens
    lock.edtPassword->setText(QStringLiteral("BOSS1"));
    // A widget receives the focus only in the active window, so the lock is activated before the
    // password box is focused and Enter is sent.
    QApplication::setActiveWindow(&lock);
    lock.edtPassword->setFocus();
    QTest::keyClick(lock.edtPassword, Qt::Key_Return);
    EXPECT_TRUE(lock.unlocked());
    EXPECT_FALSE(lock.isVisible());
    // Unlocking and ending are separate outcomes: the right password must hide the lock without
    // calling endProgram.
    EXPECT_FALSE(endedByLock);
}

TEST_F(UserWindowsTest, TheLocksExitEndsTheProgram)
{
    TFrmSystemLocked lock;
    bool endedByLock = false;
    lock.endProgram = [&] { endedByLock = true; };
    lock.show();
    QTest::mouseClick(lock.Button2, Qt::LeftButton);
    EXPECT_TRUE(endedByLock);
    // After the exit button the lock still counts as not unlocked, so the code that showed it
    // cannot take the end of the program for a correct password.
    EXPECT_FALSE(lock.unlocked());
}

// --------------------------------------------------------- password change ---

TEST_F(UserWindowsTest, PasswordChangeShowsItsMessagesInOrder)
{
    login(QStringLiteral("clerk"), kOper);
    TFrmChgPass dialog;
    dialog.show();
    // Fills the three boxes, presses the confirm button and returns the message shown by this
    // attempt alone, since earlier ones are cleared first. An empty result means that no message
    // came up.
    const auto attempt = [&](const char *old, const char *next, const char *confirm) {
        messages.clear();
        dialog.edtOld->setText(QString::fromUtf8(old));
        dialog.edtNew->setText(QString::fromUtf8(next));
        dialog.edtConfirm->setText(QString::fromUtf8(confirm));
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        return messages.last();
    };
    // All three entries are unusable here, but the old password is judged first, and the focus
    // goes to the box at fault.
    EXPECT_EQ(attempt("bad", "", ""), kOldPasswordWrongMessage);
    EXPECT_EQ(dialog.focusWidget(), dialog.edtOld);
    EXPECT_EQ(attempt("ABC123", "", ""), kPasswordRequiredMessage);
    EXPECT_EQ(dialog.focusWidget(), dialog.edtNew);
    // The confirmation differs from the new password in case only, which is enough for a refusal.
    // The dialog stays open for another try.
    EXPECT_EQ(attempt("abc123", "xy", "XY"), kConfirmPasswordWrongMessage);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(attempt("abc123", "xy", "xy").isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    // The new password is accepted by the lock in another case, and the old one no longer opens
    // it, so the change has reached the database.
    EXPECT_TRUE(Users::unlockMatches(db(), QStringLiteral("clerk"), QStringLiteral("XY")));
    EXPECT_FALSE(Users::unlockMatches(db(), QStringLiteral("clerk"), QStringLiteral("abc123")));
}

TEST_F(UserWindowsTest, TheReservedBBookLoginCannotChangeAPassword)
{
    // its name is that of the installed admin, whose row must stay untouched
    const QVariant before = db().scalar(QStringLiteral("select password from loginuser where loginname='admin'"));
    login(QStringLiteral("admin"), kAdmin);
    // Has to follow login(), which sets the mode back to 0. Name and mode together make this the
    // reserved login rather than the installed admin.
    dmsys.BBookMode = 1;
    // modalOpenedBy tells which dialog the call brought up and returns an empty string for none.
    // The refusal therefore comes before the password dialog appears, not after it was filled in.
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N10")); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{kNoUserRowMessage});
    EXPECT_EQ(db().scalar(QStringLiteral("select password from loginuser where loginname='admin'")), before);

    messages.clear();
    // An ordinary name without a user row is refused in the same way, outside the B book.
    login(QStringLiteral("ghost"), kOper);
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N10")); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{kNoUserRowMessage});

    messages.clear();
    login(QStringLiteral("clerk"), kOper);
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N10")); }), QStringLiteral("TFrmChgPass"));

    // a clerk who switched to the B books keeps his own password
    messages.clear();
    // The mode alone is no reason for a refusal: clerk has a row of his own, so the dialog opens
    // for him in the B book as well.
    dmsys.BBookMode = 1;
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N10")); }), QStringLiteral("TFrmChgPass"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// ---------------------------------------------------------------- re-login ---

TEST_F(UserWindowsTest, ReLoginAppliesTheNewLoginsRightsAndClosesTheDataWindows)
{
    // Both a top-level menu and an indented item are granted. The texts are written as the rights
    // editor stores them, without spaces at the top level and with four spaces one level down.
    grant(QStringLiteral("clerk"), QStringLiteral("MenuNS"), QStringLiteral("系统管理"), true, false);
    grant(QStringLiteral("clerk"), QStringLiteral("N10"), QStringLiteral("    密码修改"), true, false);
    // Opened while boss is logged in. That NG2 is enabled now gives meaning to the later check
    // that it is off for clerk.
    auto frm = openMainWindow();
    EXPECT_TRUE(frm->menuItem(QStringLiteral("NG2"))->isEnabled());
    const QPointer<QMdiSubWindow> nav = openChild(*frm, QStringLiteral("FrmNav"));
    const QPointer<QMdiSubWindow> data = openChild(*frm, QStringLiteral("FrmBaseCode"));

    // The handler must be set up before ShowReLogin, because that call does not return until the
    // dialog is closed. The handler fills in the dialog and presses the button from inside the
    // wait.
    whenModal<TFrmReLogin>([](TFrmReLogin *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("重新登录"));
        d->edtUser->setText(QStringLiteral("clerk"));
        d->edtPassword->setText(QStringLiteral("ABC123"));
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });
    ShowReLogin();
    EXPECT_EQ(dmsys.LoginName, QStringLiteral("clerk"));
    EXPECT_EQ(frm->statusPanel(1)->text(), QStringLiteral("用户: clerk"));
    EXPECT_TRUE(frm->menuItem(QStringLiteral("N10"))->isEnabled());
    // nothing of the administrator is left
    EXPECT_FALSE(frm->menuItem(QStringLiteral("NG2"))->isEnabled());
    // N6 was not granted to clerk either. The menu has to be worked out anew from his rights
    // instead of adding them to those of boss.
    EXPECT_FALSE(frm->menuItem(QStringLiteral("N6"))->isEnabled());
    // The data window is gone while the navigation window remains. Both are QPointers, so a
    // deleted window reads as null.
    EXPECT_FALSE(data);
    EXPECT_TRUE(nav);

    // a wrong password returns to the running program as clerk
    whenModal<TFrmReLogin>([](TFrmReLogin *d) {
        d->edtUser->setText(QStringLiteral("boss"));
        d->edtPassword->setText(QStringLiteral("guess"));
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });
    ShowReLogin();
    EXPECT_EQ(messages.last(), kReLoginFailedMessage);
    // A failed attempt must not end the program, as a failed first login might; clerk goes on
    // working with his own rights.
    EXPECT_FALSE(ended);
    EXPECT_EQ(dmsys.LoginName, QStringLiteral("clerk"));
    EXPECT_FALSE(frm->menuItem(QStringLiteral("NG2"))->isEnabled());

    // Esc as well
    whenModal<TFrmReLogin>([](TFrmReLogin *d) { QTest::keyClick(d, Qt::Key_Escape); });
    ShowReLogin();
    EXPECT_EQ(dmsys.LoginName, QStringLiteral("clerk"));

    // and back to the administrator
    whenModal<TFrmReLogin>([](TFrmReLogin *d) {
        // Activated first, so that the focus can move. Enter in the user box leads to the password
        // box and does not yet submit the login.
        QApplication::setActiveWindow(d);
        d->edtUser->setFocus();
        d->edtUser->setText(QStringLiteral("boss"));
        QTest::keyClick(d->edtUser, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->edtPassword);
        d->edtPassword->setText(QStringLiteral("boss1"));
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });
    ShowReLogin();
    EXPECT_EQ(dmsys.UserRole, kAdmin);
    EXPECT_TRUE(frm->menuItem(QStringLiteral("NG2"))->isEnabled());
    // The global must not keep pointing at the window, which its unique_ptr destroys at the end of
    // the test.
    frmmainmenu = nullptr;
}

// ---------------------------------------------------------- account switch ---

TEST_F(UserWindowsTest, AccountSwitchClosesEveryDataWindowButTheNavigation)
{
    auto frm = openMainWindow();
    // Written in capitals on purpose of the check: the navigation window is recognised by its name
    // without regard to case.
    const QPointer<QMdiSubWindow> nav = openChild(*frm, QStringLiteral("FRMNAV"));
    const QPointer<QMdiSubWindow> a = openChild(*frm, QStringLiteral("FrmTeam"));
    const QPointer<QMdiSubWindow> b = openChild(*frm, QStringLiteral("FrmPerson"));
    EXPECT_TRUE(frm->menuItem(QStringLiteral("N11"))->isEnabled());

    // Set before the command is run, since the command waits in the dialog. The handler checks the
    // list, moves through it and confirms.
    whenModal<TFrmChgAttAc>([](TFrmChgAttAc *d) {
        ASSERT_EQ(d->cbxAccName->count(), 2);
        // newest first, with its dates
        EXPECT_EQ(d->cbxAccName->currentText(), QStringLiteral("202403月份帐套"));
        EXPECT_EQ(d->dtpFrom->date(), QDate(2024, 2, 26));
        EXPECT_EQ(d->dtpTo->date(), QDate(2024, 3, 25));
        // The dates only show the term of the chosen account, so they cannot be edited and must
        // follow the selection in both directions.
        EXPECT_TRUE(d->dtpFrom->isReadOnly());
        d->cbxAccName->setCurrentIndex(1);
        EXPECT_EQ(d->dtpFrom->date(), QDate(2024, 1, 26));
        d->cbxAccName->setCurrentIndex(0);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    frm->runMenuCommand(QStringLiteral("N11"));
    EXPECT_EQ(AccountName, QStringLiteral("202403月份帐套"));
    EXPECT_EQ(AccountCode, QStringLiteral("202403"));
    // The term begins on 26 February, yet the account is that of March, so the month is not taken
    // from the first day.
    EXPECT_EQ(AccountMonth, 3);
    EXPECT_EQ(AccountTermTo, QDate(2024, 3, 25));
    EXPECT_EQ(frm->statusPanel(0)->text(), QStringLiteral("当前帐套: [202403月份帐套]"));
    EXPECT_TRUE(nav);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The windows are closed without a question or a notice to the user.
    EXPECT_TRUE(messages.shown.isEmpty());

    // 取消 changes nothing
    const QPointer<QMdiSubWindow> c = openChild(*frm, QStringLiteral("FrmTeam"));
    whenModal<TFrmChgAttAc>([](TFrmChgAttAc *d) {
        // Another account is chosen before cancelling, which shows that the selection alone has no
        // effect and that the data window opened just before stays.
        d->cbxAccName->setCurrentIndex(1);
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    frm->runMenuCommand(QStringLiteral("N11"));
    EXPECT_EQ(AccountName, QStringLiteral("202403月份帐套"));
    EXPECT_TRUE(c);
    frmmainmenu = nullptr;
}

// --------------------------------------------------------------- user list ---

TEST_F(UserWindowsTest, WithoutTheChangeRightNeitherKeysNorButtonsAct)
{
    // The clerk may open the window but has no right to change anything. Login and right are in
    // place before the window is created, so it starts with them.
    login(QStringLiteral("clerk"), kOper);
    grant(QStringLiteral("clerk"), QStringLiteral("NG2"), QStringLiteral("    用户及权限"), true, false);
    TFrmLoginUser w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("用户及权限"));
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.f5btn})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    const int before = Users::list(db()).size();
    // The keys are tried apart from the buttons, because a key handler could still act while its
    // button is disabled.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, key); }), QString()) << key;
    // Called directly, past the disabled button: the method has to check the right itself. Neither
    // the question nor a message may appear, and no user may go.
    w.F4BTNClick();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(Users::list(db()).size(), before);
}

TEST_F(UserWindowsTest, ListShowsNoPasswordsAndSortsByType)
{
    TFrmLoginUser w;
    w.show();
    ASSERT_EQ(w.model()->columnCount(), 2);
    EXPECT_EQ(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("用户类型"));
    EXPECT_EQ(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("用户名称"));
    // The password must not even be present as a hidden field of the list, so the lookup by name
    // has to fail.
    EXPECT_EQ(w.model()->fieldIndex(QStringLiteral("password")), -1);
    QStringList types;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        types << w.model()->value(r, 0).toString();
    // Compares the column with a sorted copy of itself instead of fixed rows. By code unit 操作员
    // comes before 系统管理员, so the operators are expected first.
    QStringList sorted = types;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(types, sorted);
}

TEST_F(UserWindowsTest, AddEditAndDeleteThroughTheList)
{
    TFrmLoginUser w;
    w.show();
    // One dialog goes through three attempts: a name already taken, two different passwords, and
    // then valid entries that close it. It has to stay open after each refusal with the entries
    // kept for correction.
    whenModal<TFrmLoginUser_ad>([](TFrmLoginUser_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("用户及权限增加"));
        EXPECT_EQ(d->cbxType->currentText(), QStringLiteral("操作员"));
        d->edtName->setText(QStringLiteral("clerk"));
        d->edtPassword->setText(QStringLiteral("p1"));
        d->edtConfirm->setText(QStringLiteral("p1"));
        QTest::mouseClick(d->fcShapeBtn1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->edtName);
        d->edtName->setText(QStringLiteral("typist"));
        d->edtConfirm->setText(QStringLiteral("p2"));
        QTest::mouseClick(d->fcShapeBtn1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->edtConfirm->setText(QStringLiteral("p1"));
        QTest::mouseClick(d->fcShapeBtn1, Qt::LeftButton);
    });
    // The call returns when the dialog is closed, so the whole handler above has run before the
    // next line.
    QTest::keyClick(&w, Qt::Key_F2);
    // Two refusals give two messages in that order; the successful third attempt adds none.
    EXPECT_EQ(messages.texts(), (QStringList{kRecordExistsMessage, kPasswordMismatchMessage}));
    // After adding, the list stands on the new user. The edit and the deletion below rely on this,
    // as they act on the current row.
    EXPECT_EQ(w.currentLoginName(), QStringLiteral("typist"));
    EXPECT_TRUE(Users::unlockMatches(db(), QStringLiteral("typist"), QStringLiteral("P1")));

    // edited: the stored password is not shown, and empty boxes keep it
    grant(QStringLiteral("typist"), QStringLiteral("H1"), QStringLiteral("    人事档案"), true, false);
    whenModal<TFrmLoginUser_ad>([](TFrmLoginUser_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("用户及权限修改"));
        EXPECT_EQ(d->edtName->text(), QStringLiteral("typist"));
        EXPECT_TRUE(d->edtPassword->text().isEmpty());
        EXPECT_TRUE(d->edtConfirm->text().isEmpty());
        d->edtName->setText(QStringLiteral("writer"));
        QTest::mouseClick(d->fcShapeBtn1, Qt::LeftButton);
    });
    // Renames typist to writer with both password boxes left empty. The password and the one
    // rights row must then be found under the new name.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.currentLoginName(), QStringLiteral("writer"));
    EXPECT_TRUE(Users::unlockMatches(db(), QStringLiteral("writer"), QStringLiteral("p1")));
    EXPECT_EQ(admissionRows(QStringLiteral("writer")), 1);

    messages.clear();
    // The recorder answers the next question with No, so the first F4 asks and deletes nothing.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_TRUE(Users::exists(db(), QStringLiteral("writer")));
    // With no further answer queued, the question counts as confirmed, and the user goes together
    // with his rights.
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_FALSE(Users::exists(db(), QStringLiteral("writer")));
    EXPECT_EQ(admissionRows(QStringLiteral("writer")), 0);

    // the login in use is not deleted
    messages.clear();
    // boss is the user logged in. The refusal comes instead of the question, so the recorder holds
    // that one message.
    w.selectLogin(QStringLiteral("boss"));
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{kUserInUseMessage});
    EXPECT_TRUE(Users::exists(db(), QStringLiteral("boss")));
}

TEST_F(UserWindowsTest, RightsAreGivenOnlyByAnAdministratorToAnOperator)
{
    {
        // clerk holds the change right on the user window, so the refusal below comes from his
        // role and not from a missing right. The block destroys this window before the login
        // changes.
        login(QStringLiteral("clerk"), kOper);
        grant(QStringLiteral("clerk"), QStringLiteral("NG2"), QStringLiteral("    用户及权限"), true, true);
        TFrmLoginUser w;
        w.show();
        w.selectLogin(QStringLiteral("clerk"));
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F5); }), QString());
        // Stops the test unless there is exactly one message, since the next lines read the entry
        // at index 0.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.at(0).text, kOnlyAdminRightsMessage);
        EXPECT_EQ(messages.shown.at(0).kind, Msg::Kind::Warning);
    }
    messages.clear();
    login(QStringLiteral("boss"), kAdmin);
    TFrmLoginUser w;
    w.show();
    // Now the chosen user is the reason: an administrator already has all rights, so the editor
    // has nothing to set for him and does not open.
    w.selectLogin(QStringLiteral("admin"));
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F5); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{kAdminHasAllRightsMessage});

    w.selectLogin(QStringLiteral("clerk"));
    // Handler for the remaining case, an administrator choosing an operator, in which the editor
    // does open and names the user it works on.
    whenModal<TFrmPermit_Set>([](TFrmPermit_Set *d) {
        EXPECT_EQ(d->lblUser->text(), QStringLiteral("用户: clerk"));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F5);
}

// ----------------------------------------------------------- rights editors ---

TEST_F(UserWindowsTest, GridEditorWritesTheTickedRights)
{
    TFrmPermit_Set editor(QStringLiteral("clerk"));
    editor.show();
    // The grid has one line for each entry of rows() in the same order, so an index found in
    // rows() can be used for the grid.
    ASSERT_EQ(editor.DBGrid1->rowCount(), editor.rows().size());
    // The line is searched by menu name because its position depends on the menu. The value -1
    // stands for not found and stops the test below.
    int h1 = -1;
    for (int r = 0; r < editor.rows().size(); ++r)
        if (editor.rows().at(r).menuName == QLatin1String("H1"))
            h1 = r;
    ASSERT_GE(h1, 0);
    EXPECT_EQ(editor.DBGrid1->item(h1, 0)->text(), QStringLiteral("    人事档案"));
    // Columns 1 and 3 are ticked and the others left alone. In the database lenable and lexport
    // must then be set and ledit and lprint not, which shows that each column goes to its own
    // field.
    editor.DBGrid1->item(h1, 1)->setCheckState(Qt::Checked);  // 访问权
    editor.DBGrid1->item(h1, 3)->setCheckState(Qt::Checked);  // 导出权
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
    // Saving writes a row for each menu item, not just for the one that was ticked.
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), editor.rows().size());
    EXPECT_TRUE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("H1"), "lenable"));
    EXPECT_TRUE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("H1"), "lexport"));
    EXPECT_FALSE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("H1"), "ledit"));
    EXPECT_FALSE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("H1"), "lprint"));

    // opened again, it shows what was written
    TFrmPermit_Set again(QStringLiteral("clerk"));
    // This editor is created after the save and loads from the database, so it shows what was
    // stored rather than what the first one held.
    EXPECT_EQ(again.DBGrid1->item(h1, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(again.DBGrid1->item(h1, 2)->checkState(), Qt::Unchecked);
}

// 权限设置 asks before ticked rights go (保存 / 放弃 / 取消) on 取消, Esc and
// the close box: H1's 修改权, ticked or cleared.
TEST_F(UserWindowsTest, TheRightsEditorAsksBeforeTickedRightsGo)
{
    using namespace EditorQuestions;
    int h1 = -1;
    {
        // Created just to find the line of H1, and destroyed at the end of the block so that it
        // plays no part in the checks.
        TFrmPermit_Set probe(QStringLiteral("clerk"));
        for (int r = 0; r < probe.rows().size(); ++r)
            if (probe.rows().at(r).menuName == QLatin1String("H1"))
                h1 = r;
    }
    ASSERT_GE(h1, 0);
    // The cast holds because the opener below creates dialogs of this class. Column 2 is the
    // change right, which is stored in ledit.
    const auto cell = [h1](QDialog *d) { return static_cast<TFrmPermit_Set *>(d)->DBGrid1->item(h1, 2); };
    // Reads the flag from the database as "1" or "0", the same texts the editor functions use, so
    // that both sides can be compared directly.
    const auto stored = [this] {
        return admissionFlag(QStringLiteral("clerk"), QStringLiteral("H1"), "ledit") ? QStringLiteral("1")
                                                                                   : QStringLiteral("0");
    };
    // Describes the rights editor for the shared check: how to open it, set a value, read it, look
    // up the stored one, pick a different one, and by which ways it can be left. The different
    // value is derived from what is stored now, so it is a real change even after an earlier round
    // has saved.
    Editor rights{"权限设置",
                  [] {
                      auto d = std::make_unique<TFrmPermit_Set>(QStringLiteral("clerk"));
                      d->show();
                      return std::unique_ptr<QDialog>(std::move(d));
                  },
                  [&](QDialog *d, const QString &v) {
                      cell(d)->setCheckState(v == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
                  },
                  [&](QDialog *d) { return cell(d)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"); },
                  stored,
                  // the other of the two
                  [&](int) { return stored() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"); },
                  {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, QStringLiteral("取消")}}};
    check(rights, messages);
}

TEST_F(UserWindowsTest, TreeEditorTicksABranchAndCancelKeepsAdmission)
{
    // The clerk starts with one row that has access and change set. It gives the tree something to
    // show, and its change right must survive the edits of access below.
    grant(QStringLiteral("clerk"), QStringLiteral("N47"), QStringLiteral("    班次设定"), true, true);
    TFrmPermit_Set editor(QStringLiteral("clerk"));
    editor.show();
    whenModal<TFrmPermit_Setup>([](TFrmPermit_Setup *d) {
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("访问权"));
        EXPECT_EQ(d->fcTreeView1->topLevelItem(0)->text(0), QStringLiteral("所有菜单"));
        EXPECT_EQ(d->nodeOf(QStringLiteral("N47"))->checkState(0), Qt::Checked);
        // The box chooses which right the ticks stand for. N47 is ticked under both, because the
        // row granted above has both.
        d->ComboBox1->setCurrentIndex(1);  // 修改权
        EXPECT_EQ(d->nodeOf(QStringLiteral("N47"))->checkState(0), Qt::Checked);
        d->ComboBox1->setCurrentIndex(0);
        // Back on access, ticking N34 spreads to H1 and to N29 deeper in the branch, while D1
        // outside it stays clear.
        d->nodeOf(QStringLiteral("N34"))->setCheckState(0, Qt::Checked);
        EXPECT_EQ(d->nodeOf(QStringLiteral("N29"))->checkState(0), Qt::Checked);
        EXPECT_EQ(d->nodeOf(QStringLiteral("H1"))->checkState(0), Qt::Checked);
        EXPECT_EQ(d->nodeOf(QStringLiteral("D1"))->checkState(0), Qt::Unchecked);
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
    });
    QTest::mouseClick(editor.BitBtn3, Qt::LeftButton);
    int n29 = -1;
    for (int r = 0; r < editor.rows().size(); ++r)
        if (editor.rows().at(r).menuName == QLatin1String("N29"))
            n29 = r;
    ASSERT_GE(n29, 0);
    // The ticks made in the tree have been taken over into the grid of the editor that opened it,
    // although nothing has been stored yet.
    EXPECT_EQ(editor.DBGrid1->item(n29, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(editor.DBGrid1->item(n29, 0)->text(), QStringLiteral("        考核评分"));
    // nothing is written before 确定; 取消 asks, and 放弃 writes nothing
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), 1);
    messages.clear();
    // No to the question about unsaved changes means discard: the editor closes, and the table
    // keeps its single row.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(editor.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), 1);
    EXPECT_FALSE(editor.isVisible());

    // A new editor loads from the database again, so the discarded tick on N34 must not reappear.
    // This is what the later check on H1 shows.
    TFrmPermit_Set second(QStringLiteral("clerk"));
    second.show();
    whenModal<TFrmPermit_Setup>([](TFrmPermit_Setup *d) {
        d->nodeOf(QStringLiteral("miPerformance"))->setCheckState(0, Qt::Checked);
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
    });
    QTest::mouseClick(second.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(second.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("N29"), "lenable"));
    EXPECT_TRUE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("miPerformance"), "lenable"));
    EXPECT_FALSE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("H1"), "lenable"));
    // Only access was edited this time. Saving rewrites the rows of the login, so the change right
    // loaded for N47 has to be written back with them.
    EXPECT_TRUE(admissionFlag(QStringLiteral("clerk"), QStringLiteral("N47"), "ledit"));
}

// ---------------------------------------------------------- shortcut editor ---

TEST_F(UserWindowsTest, ShortcutsAreSetClearedAndAppliedToTheMenuOnClose)
{
    // The text must equal that of the menu item, indentation included, for the row to count. It is
    // inserted before the main window opens, which reads the shortcuts into its menu.
    db().exec(QStringLiteral("insert into shortcuts (menuname, menutext, shortcut) values ('H1', '    人事档案', 'Ctrl+F2')"));
    auto frm = openMainWindow();
    QAction *h1 = frm->menuItem(QStringLiteral("H1"));
    QAction *n47 = frm->menuItem(QStringLiteral("N47"));
    EXPECT_EQ(h1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));

    whenModal<TFrmShortCuts>([](TFrmShortCuts *w) {
        int rowH1 = -1, rowN47 = -1;
        for (int r = 0; r < w->rows().size(); ++r) {
            if (w->rows().at(r).menuName == QLatin1String("H1"))
                rowH1 = r;
            if (w->rows().at(r).menuName == QLatin1String("N47"))
                rowN47 = r;
        }
        ASSERT_GE(rowH1, 0);
        ASSERT_GE(rowN47, 0);
        EXPECT_EQ(w->DBGrid1->item(rowH1, 1)->text(), QStringLiteral("Ctrl+F2"));
        // F4 acts on the current row, so the row is chosen first. The shortcut is cleared in the
        // grid.
        w->setCurrentRow(rowH1);
        QTest::keyClick(w, Qt::Key_F4);
        EXPECT_TRUE(w->DBGrid1->item(rowH1, 1)->text().isEmpty());

        w->setCurrentRow(rowN47);
        // A handler within a handler: F3 below opens a second dialog on top of the first and waits
        // for it, so this one has to be ready before the key is sent.
        whenModal<TFrmShortCuts_ad>([](TFrmShortCuts_ad *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("快捷键设置维护"));
            EXPECT_EQ(d->edtMenuText->text(), QStringLiteral("班次设定"));
            EXPECT_EQ(d->cbxShortCut->count(), 108);
            // A text that names no key is refused with a message, and the dialog stays open. The
            // second text is valid and closes it.
            d->cbxShortCut->setEditText(QStringLiteral("Ctrl+Nothing"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            d->cbxShortCut->setEditText(QStringLiteral("Alt+BkSp"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::keyClick(w, Qt::Key_F3);
        EXPECT_EQ(w->DBGrid1->item(rowN47, 1)->text(), QStringLiteral("Alt+BkSp"));
        // Esc is not a cancel in this window: the changes made in the grid are stored and applied
        // when it closes.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    frm->runMenuCommand(QStringLiteral("N6"));
    EXPECT_EQ(messages.texts(), QStringList{kBadShortcutMessage});
    // applied at once, the cleared one included
    EXPECT_TRUE(h1->shortcut().isEmpty());
    // The actions of the open main window carry the new shortcut and have lost the cleared one,
    // without a restart.
    EXPECT_EQ(n47->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    EXPECT_TRUE(db().scalar(QStringLiteral("select shortcut from shortcuts where menuname='H1'")).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("select shortcut from shortcuts where menuname='N47'")).toString(),
              QStringLiteral("Alt+BkSp"));
    // Clears the global while the window still exists; the unique_ptr destroys it right
    // afterwards.
    frmmainmenu = nullptr;
}

// Closing the editor without a change writes nothing: a shortcut another
// workstation stored meanwhile stays.
TEST_F(UserWindowsTest, ClosingTheShortcutEditorUnchangedKeepsAnotherWorkstationsShortcut)
{
    {
        // The window has loaded its rows before the insert, so its own copy shows no shortcut for
        // N47. Writing that copy back on closing would wipe out the new Ctrl+F5.
        TFrmShortCuts w;
        w.show();
        db().exec(QStringLiteral("insert into shortcuts (menuname, menutext, shortcut) values ('N47', '    班次设定', 'Ctrl+F5')"));
        QTest::keyClick(&w, Qt::Key_Escape);
    }
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("select shortcut from shortcuts where menuname='N47'")).toString(),
              QStringLiteral("Ctrl+F5"));
}

TEST_F(UserWindowsTest, WithoutTheChangeRightTheShortcutEditorChangesNothing)
{
    login(QStringLiteral("clerk"), kOper);
    db().exec(QStringLiteral("insert into shortcuts (menuname, menutext, shortcut) values ('H1', '    人事档案', 'Ctrl+F2')"));
    // Access to the shortcut window is granted without the change right, so the window opens and
    // its functions must refuse.
    grant(QStringLiteral("clerk"), QStringLiteral("N6"), QStringLiteral("    快捷键设置"), true, false);
    {
        TFrmShortCuts w;
        w.show();
        int rowH1 = -1;
        for (int r = 0; r < w.rows().size(); ++r)
            if (w.rows().at(r).menuName == QLatin1String("H1"))
                rowH1 = r;
        w.setCurrentRow(rowH1);
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
        // The double click is another way into the editing dialog and needs the same check. Mouse
        // events of a table go to its viewport, so the position is taken from the rectangle of the
        // cell.
        EXPECT_EQ(modalOpenedBy([&] {
                      QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {},
                                         w.DBGrid1->visualItemRect(w.DBGrid1->item(rowH1, 0)).center());
                  }),
                  QString());
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_FALSE(w.F4BTN->isEnabled());
        // Neither the row in the window nor, as checked after closing, the one in the database has
        // lost its shortcut through F4.
        EXPECT_EQ(w.rows().at(rowH1).shortcut, QStringLiteral("Ctrl+F2"));
        w.reject();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select shortcut from shortcuts where menuname='H1'")).toString(),
              QStringLiteral("Ctrl+F2"));
}

}  // namespace

}  // namespace testfile_core_userwindows_dbtest
