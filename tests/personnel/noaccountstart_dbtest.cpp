// A start on a database whose attendance accounts were all removed: the real
// login lets the administrator in, the frame says there is no account and
// keeps the account menus disabled, 帐套管理 creates the first account, which
// becomes current, and 部门设定 then opens in it. The last account stays.

#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/login.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmattmanage.h"
#include "core/ui/frmlogin.h"
#include "core/ui/frmmainmenu.h"
#include "personnel/windows/frmperdettree.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/startsettings.h"
#include "tests/common/testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace testfile_personnel_noaccountstart_dbtest {

namespace {

class NoAccountStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteStartSettings(t.settings());
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        // Both books of every account go, as 帐套管理 would remove them.
        for (const QString &name : Accounts::listNames())
            DropPeriodTables(name.left(6));
        ASSERT_TRUE(Accounts::listNames().isEmpty());
        ClearAccountState();
        LoginFailed = false;

        RegisterCoreOpeners();
        RegisterPersonnelOpeners();
    }
    void TearDown() override
    {
        for (const char *name : {"C2", "B1", "N48", "H1"})
            MenuCommands::remove(QString::fromLatin1(name));
        delete frmlogin;
        frmlogin = nullptr;
        frmmainmenu = nullptr;
        DMSYS = nullptr;
        ClearAccountState();
        LoginFailed = false;
    }

    // The frame with its own login window, answered with the installed
    // administrator's password.
    void start(Tfrmmainmenu &frm)
    {
        frmmainmenu = &frm;
        frm.endProgram = [this] { ended = true; };
        frm.today = [] { return QDate(2026, 12, 15); };
        whenModal<Tfrmlogin>([](Tfrmlogin *login) {
            login->Edit2->setText(QStringLiteral("rusto"));
            QTest::mouseClick(login->btnOK, Qt::LeftButton);
        });
        frm.FormShow();
    }
    static bool enabled(Tfrmmainmenu &frm, const char *name)
    {
        QAction *a = frm.menuItem(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }
    static TFrmPerDetTree *departmentWindow(Tfrmmainmenu &frm)
    {
        for (QMdiSubWindow *sub : frm.mdiArea->subWindowList())
            if (auto *w = qobject_cast<TFrmPerDetTree *>(sub->widget()))
                return w;
        return nullptr;
    }

    TestDatabase t;
    TempConfigFolder config;
    TDMSYS dmsys;
    MessageRecorder messages;
    bool ended = false;
};

TEST_F(NoAccountStartTest, AdministratorCreatesTheFirstAccountAndWorksOn)
{
    Tfrmmainmenu frm;
    start(frm);
    ASSERT_FALSE(ended);
    ASSERT_FALSE(LoginFailed);
    EXPECT_FALSE(HasCurrentAccount());
    ASSERT_EQ(messages.texts(), QStringList{kNoAccountMessage});
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Information);
    EXPECT_EQ(frm.statusPanel(0)->text(), QStringLiteral("当前帐套: [无,请新建帐套]"));

    // The account menus are off; what creates an account is on.
    for (const char *name : {"N34", "H1", "N48", "N3", "N4", "N1", "N11"})
        EXPECT_FALSE(enabled(frm, name)) << name;
    for (const char *name : {"MenuNS", "C2", "N5", "B1", "Window1", "Cascade1"})
        EXPECT_TRUE(enabled(frm, name)) << name;
    // A shortcut that reaches the command anyway is refused.
    messages.clear();
    frm.runMenuCommand(QStringLiteral("N48"));
    EXPECT_EQ(messages.texts(), QStringList{kNeedAccountMessage});
    EXPECT_EQ(departmentWindow(frm), nullptr);

    // 帐套管理 proposes the month of today and creates it.
    const AccountProposal first = Accounts::proposeFirst(dmsys.serverNow().date());
    QString proposed;
    whenModal<TFrmAttManage>([&proposed](TFrmAttManage *d) {
        EXPECT_EQ(d->ListBox1->count(), 0);
        QTest::mouseClick(d->btnadd, Qt::LeftButton);
        proposed = d->Edit1->text();
        QTest::mouseClick(d->btnok, Qt::LeftButton);
    });
    messages.clear();
    frm.menuItem(QStringLiteral("C2"))->trigger();
    EXPECT_EQ(proposed, first.name);
    EXPECT_EQ(messages.last(), first.name + QStringLiteral("建立OK!"));
    ASSERT_TRUE(Accounts::exists(first.name));

    // It is current as the login would have chosen it, and its menus work.
    EXPECT_TRUE(HasCurrentAccount());
    EXPECT_EQ(AccountName, first.name);
    EXPECT_EQ(AccountCode, first.code);
    EXPECT_EQ(TableSuffix, first.code);
    EXPECT_EQ(AccountTermFrom, first.termFrom);
    EXPECT_EQ(AccountTermTo, first.termTo);
    EXPECT_EQ(frm.statusPanel(0)->text(), QStringLiteral("当前帐套: [") + first.name + u']');
    for (const char *name : {"N34", "H1", "N48", "N3", "N4", "N1"})
        EXPECT_TRUE(enabled(frm, name)) << name;

    frm.menuItem(QStringLiteral("N48"))->trigger();
    TFrmPerDetTree *departments = departmentWindow(frm);
    ASSERT_NE(departments, nullptr);
    ASSERT_NE(departments->TreeView1->topLevelItem(0), nullptr);
    EXPECT_EQ(departments->TreeView1->topLevelItem(0)->text(0), QStringLiteral("所有部门"));
    departments->parentWidget()->close();

    // The one account cannot be deleted.
    whenModal<TFrmAttManage>(
        [](TFrmAttManage *d) {
            ASSERT_EQ(d->ListBox1->count(), 1);
            d->ListBox1->setCurrentRow(0);
            QTest::mouseClick(d->btndel, Qt::LeftButton);
        },
        LeftOpen::Closes);
    messages.clear();
    frm.menuItem(QStringLiteral("C2"))->trigger();
    EXPECT_EQ(messages.texts(), QStringList{first.name + QStringLiteral("是数据库中最后一个考勤帐套,不能删除!")});
    EXPECT_TRUE(Accounts::exists(first.name));
    EXPECT_FALSE(ended);
}

}  // namespace

}  // namespace testfile_personnel_noaccountstart_dbtest
