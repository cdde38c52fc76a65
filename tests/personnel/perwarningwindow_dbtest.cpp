// 人事提醒管理 driven through its widgets: the tabs of the enabled kinds, the
// keys on the active tab, confirmation, resignation, renewal, the menu
// command and the refresh after another window's change.

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "database/dialect.h"
#include "personnel/hrreminders.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmperwarning.h"
#include "personnel/windows/frmresigndlg.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace testfile_personnel_perwarningwindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Checks the reminder window by seeding persons and contracts that fall due around today,
// switching reminder kinds on and pressing keys on the active tab. The switches are set before a
// window is built, because they decide which tabs it shows. A kind's number serves as the index
// for its data set and its grid alike. Results are read from the lists and from the database, and
// the recorded messages show which questions were asked and in what order. A question without a
// queued answer is agreed to.
class PerWarningWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        ShowHiddenPersons = false;
        // Taken from the server's clock and not from this machine's; the tests count their due
        // dates from it.
        now = dmsys.serverNow().date();
    }
    // switches: trial, resignation, contract, birthday
    void enable(bool trial, bool resign, bool contract, bool birthday)
    {
        // Only the four switches vary. The days are fixed at 7, 7, 30 and 3, so a contract ending
        // in 5 days is due while one ending in a year is not.
        db().exec(u"update attsyssetup set TrialWarn_enable=?, SqlzWarn_enable=?, HtWarn_enable=?, "
                  "birthdayWarn_enable=?, TrialWarn_days=7, SqlzWarn_days=7, HtWarn_days=30, birthdayWarn_days=3"_s,
                  {int(trial), int(resign), int(contract), int(birthday)});
    }
    static QStringList listed(const TFrmPerWarning &w, int kind)
    {
        QStringList out;
        const GridModel *m = w.dsets[kind];
        // The number is trimmed so that padding from the database does not upset the comparisons.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, m->fieldIndex(u"emp_no"_s)).toString().trimmed();
        return out;
    }
    static QStringList visibleTabs(const TFrmPerWarning &w)
    {
        QStringList out;
        // Tabs of disabled kinds are hidden, not removed. They still count and keep their index,
        // so each one is asked whether it is visible.
        for (int i = 0; i < w.PageControl1->count(); ++i)
            if (w.PageControl1->isTabVisible(i))
                out << w.PageControl1->tabText(i);
        return out;
    }
    QDate now;
    TempConfigFolder config;
};

TEST_F(PerWarningWindowTest, OnlyTheEnabledKindsShow)
{
    // Born 30 years ago today, so the birthday falls within the 3 days.
    addPerson(db(), u"B1"_s, u"甲"_s, {{u"birth"_s, now.addYears(-30)}});
    enable(false, false, false, true);
    TFrmPerWarning w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"人事提醒管理"_s);
    EXPECT_EQ(visibleTabs(w), QStringList{u"生日到期"_s});
    // Birthday is the last of the four tabs, so the window must have moved on to the first visible
    // one and not stayed on a hidden tab.
    EXPECT_EQ(w.activeKind(), int(HrReminders::Birthday));
    EXPECT_EQ(listed(w, HrReminders::Birthday), QStringList{u"B1"_s});

    enable(true, true, true, true);
    // A new window is built to pick up the changed switches. It is not shown, which does no harm:
    // isTabVisible() reads the tab's own flag and not what is on the screen.
    TFrmPerWarning all;
    EXPECT_EQ(visibleTabs(all), (QStringList{u"试用即将或已经到期"_s, u"申请离职到期"_s, u"合同到期"_s, u"生日到期"_s}));
    EXPECT_EQ(all.activeKind(), int(HrReminders::Trial));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// F3 confirms on the trial tab after the question; on another tab the key
// does nothing.
TEST_F(PerWarningWindowTest, F3ConfirmsOnTheTrialTabOnly)
{
    // The trial ends today, so the person is due at once.
    const qint64 p = addPerson(db(), u"T1"_s, u"甲"_s, {{u"emp_status"_s, u"试用"_s}, {u"trialend"_s, now}});
    enable(true, true, false, false);
    TFrmPerWarning w;
    w.show();
    // T1 is due on the trial tab, but the resignation tab is active. The key must not reach across
    // to the other tab, so no question appears and the status stays.
    w.showKind(HrReminders::Resign);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(personValue(db(), p, u"emp_status"_s).toString(), u"试用"_s);

    w.showKind(HrReminders::Trial);
    // The No applies to this press only: the question is recorded and T1 stays listed. The next
    // press is agreed to and confirms the person.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{u"确定要将 T1 甲 转正吗?"_s});
    EXPECT_EQ(listed(w, HrReminders::Trial), QStringList{u"T1"_s});

    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(personValue(db(), p, u"emp_status"_s).toString(), u"转正"_s);
    // The stored value goes through the dialect's conversion before it is compared, as its form
    // depends on the database. The date of confirmation is today.
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"fullmemberdate"_s)), now);
    EXPECT_TRUE(listed(w, HrReminders::Trial).isEmpty());
}

// F6: goods and advances must be approved; then the dialog, the question
// and the resignation.
TEST_F(PerWarningWindowTest, F6ResignsAnApprovedPerson)
{
    // Both persons applied to resign and are due today. They differ only in approvals: S1 has the
    // goods approved but not the advances, S2 has both.
    const QVariantMap due{{u"sqlz"_s, u"是"_s}, {u"sqlzend"_s, now}};
    QVariantMap approved = due;
    approved.insert(u"raw_approved"_s, u"是"_s);
    approved.insert(u"prepay_approved"_s, u"是"_s);
    QVariantMap advances = due;
    advances.insert(u"raw_approved"_s, u"是"_s);
    addPerson(db(), u"S1"_s, u"庚"_s, advances);
    const qint64 ok = addPerson(db(), u"S2"_s, u"辛"_s, approved);
    enable(false, true, false, false);
    TFrmPerWarning w;
    w.show();
    ASSERT_EQ(listed(w, HrReminders::Resign), (QStringList{u"S1"_s, u"S2"_s}));

    w.grids[HrReminders::Resign]->setCurrentRow(0);
    // S1 passes the check on goods and stops at the one on advances, so a message appears and the
    // resign dialog must not open.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F6); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{u"庚借支未审核，不能继续"_s});

    // Emptied so that the exact comparison of messages below covers S2 alone.
    messages.clear();
    w.grids[HrReminders::Resign]->setCurrentRow(1);
    QString shownName;
    // The handler has to be in place before F6, which returns only after the dialog is closed. The
    // name is copied out because the dialog may be gone by the time it is checked.
    whenModal<TFrmResignDlg>([&](TFrmResignDlg *d) {
        shownName = d->Lblemp_name->text();
        d->dblczcode->setCurrentIndex(0);
        d->wwDBDateTimePicker1->setDate(now);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(shownName, u"辛"_s);
    // The order matters: the question comes after the dialog was accepted, and the success message
    // only after the question was agreed to.
    EXPECT_EQ(messages.texts(), (QStringList{u"你确定要将“工号: S2    姓名: 辛”离职吗?"_s, u"员工:“S2 辛”离职OK!"_s}));
    EXPECT_EQ(personValue(db(), ok, u"cz"_s).toInt(), 1);
    EXPECT_EQ(listed(w, HrReminders::Resign), QStringList{u"S1"_s});
}

// F7..F9 renew the current person's contract; on an empty tab they stop.
TEST_F(PerWarningWindowTest, RenewalFromTheContractTab)
{
    enable(false, false, true, false);
    {
        TFrmPerWarning empty;
        empty.show();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&empty, Qt::Key_F8); }), QString());
        EXPECT_EQ(messages.texts(), QStringList{u"没有记录可操作!"_s});
    }
    messages.clear();
    const qint64 p = addPerson(db(), u"C1"_s, u"甲"_s);
    // The contract is written straight into the table and ends in 5 days, within the 30 set by
    // enable(), so C1 is listed.
    db().exec(u"insert into person_con%1 (issue, emp_no, emp_name, cz, xh, ContNO, ContStyle, ContTo) "
              "values (?, 'C1', '甲', 0, 0, 'HT1', '劳务合同', ?)"_s.arg(TableSuffix),
              {p, Dialect::dateToDb(db().kind(), now.addDays(5))});
    TFrmPerWarning w;
    w.show();
    ASSERT_EQ(listed(w, HrReminders::Contract), QStringList{u"C1"_s});
    QString caption;
    whenModal<TFrmPersonCon_ad>([&](TFrmPersonCon_ad *d) {
        // Title and renewal count are joined into one string so that one comparison covers both.
        // With one contract on file, the new one is announced as 第2次续签.
        caption = d->windowTitle() + u'|' + d->edtContDate->text();
        d->edtTo->setValue(now.addYears(1));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(caption, u"合同续签|第2次续签"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"续签成功！!"_s});
    // the new contract ends beyond the days; the renewed one still ends
    // within them and stays listed until it ends: a later contract does not
    // hide one ending within the days
    EXPECT_EQ(listed(w, HrReminders::Contract), QStringList{u"C1"_s});
    // Renewing adds a second contract and leaves the first in place, which is why C1 is still
    // listed above.
    EXPECT_EQ(db().scalar(u"select count(*) from person_con%1 where issue=?"_s.arg(TableSuffix), {p}).toInt(), 2);
}

// A change made elsewhere (an approval run, the person list) reaches the
// open lists once the event loop is back.
TEST_F(PerWarningWindowTest, ChangesElsewhereRefreshTheLists)
{
    enable(true, false, false, false);
    TFrmPerWarning w;
    w.show();
    EXPECT_TRUE(listed(w, HrReminders::Trial).isEmpty());
    // The person is added after the window was opened, so the open list can only learn of T1
    // through a refresh.
    const qint64 p = addPerson(db(), u"T1"_s, u"甲"_s, {{u"emp_status"_s, u"试用"_s}, {u"trialend"_s, now}});
    HrReminders::Store(db(), AccountCode).confirmRegular(p, now);  // announces the person table
    // Confirming set the status to 转正, which would take T1 off the list, so it is put back by
    // plain SQL. The refresh waits for the event loop and therefore reads this later status; one
    // that ran during the announcement would have missed T1.
    db().exec(u"update %1 set emp_status='试用' where issue=?"_s.arg(PersonRecord::tableName()), {p});
    QCoreApplication::processEvents();
    EXPECT_EQ(listed(w, HrReminders::Trial), QStringList{u"T1"_s});
}

TEST_F(PerWarningWindowTest, TheMenuCommandNeedsAnEnabledKind)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(u"N7"_s));
    enable(false, false, false, false);
    MenuCommands::run(u"N7"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"没有启用提醒!"_s});
    enable(false, true, false, false);
    // Run twice on purpose: the second call must bring back the open window and not add another,
    // so one visible window is counted.
    MenuCommands::run(u"N7"_s);
    MenuCommands::run(u"N7"_s);
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TFrmPerWarning *>(top); f && f->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPerWarning *>(top))
            top->close();
    // closed windows go now, before the test's database does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MenuCommands::remove(u"N7"_s);
    MenuCommands::remove(u"P1"_s);
}

}  // namespace

}  // namespace testfile_personnel_perwarningwindow_dbtest
