// The B-book console: its DispHide box, the windows its buttons open through
// the hooks app/ wires, and the main window's command 显示控制台.

#include "attendance_records/consolesettings.h"
#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmconsole.h"
#include "core/mainmenu.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_console_dbtest {

namespace {

// Fixture for the console tests. The hooks, ShowHiddenPersons and the menu commands outlive a
// single test, so TearDown puts them back by hand; the tests themselves only set what they need.
class ConsoleTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // The tests set DispHide with a plain update, which would change nothing in an empty
        // table, so one row has to exist first.
        if (!db().hasRows(QStringLiteral("select DispHide from attsyssetup")))
            db().exec(QStringLiteral("insert into attsyssetup (DispHide) values (0)"));
    }
    void TearDown() override
    {
        // The hooks may hold lambdas that capture a finished test's locals by reference; calling
        // one after that test would touch dead variables.
        ConsoleHooks::showCalendarList = nullptr;
        ConsoleHooks::showCalendarPers = nullptr;
        ConsoleHooks::showGatherRecList = nullptr;
        // DispHideBoxShowsAndStoresTheSetting expects this flag to be false at its start, so a
        // true left by another test would fail it.
        ShowHiddenPersons = false;
        MenuCommands::remove(QStringLiteral("miConsole"));
        MenuCommands::remove(QStringLiteral("G2"));
        // Consoles made by the menu command or ShowConsole are still open here, while those on a
        // test's stack are already gone. topLevelWidgets() returns its own list, so deleting
        // inside the loop does not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmConsole *>(w))
                delete w;
        }
        ProgramDbTest::TearDown();
    }
    int storedDispHide() { return db().scalar(QStringLiteral("select DispHide from attsyssetup")).toInt(); }
    MessageRecorder messages;
};

TEST_F(ConsoleTest, DispHideBoxShowsAndStoresTheSetting)
{
    db().exec(QStringLiteral("update attsyssetup set DispHide=1"));
    {
        // The inner scope destroys this console before the stored value changes, so the second one
        // starts from 0.
        TFrmConsole console;
        EXPECT_TRUE(console.cbxDispHide->isChecked());
        // showing the stored state writes nothing and leaves the run's flag alone
        EXPECT_FALSE(ShowHiddenPersons);
    }
    db().exec(QStringLiteral("update attsyssetup set DispHide=0"));
    TFrmConsole console;
    console.show();
    EXPECT_FALSE(console.cbxDispHide->isChecked());
    QTest::mouseClick(console.cbxDispHide, Qt::LeftButton);
    EXPECT_TRUE(console.cbxDispHide->isChecked());
    EXPECT_TRUE(ShowHiddenPersons);
    EXPECT_EQ(storedDispHide(), 1);
    EXPECT_TRUE(ConsoleSettings::readDispHide(db()));
    // The second click goes back from 1 to 0, which shows that clearing the box is stored too.
    QTest::mouseClick(console.cbxDispHide, Qt::LeftButton);
    EXPECT_FALSE(ShowHiddenPersons);
    EXPECT_EQ(storedDispHide(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(ConsoleTest, ButtonsOpenTheWiredWindows)
{
    QStringList calls;
    // Joining both arguments with a bar lets one string comparison check the query and the table
    // name together.
    ConsoleHooks::showCalendarList = [&](const QString &sql, const QString &table) { calls << sql + u'|' + table; };
    ConsoleHooks::showCalendarPers = [&] { calls << QStringLiteral("pers"); };
    ConsoleHooks::showGatherRecList = [&] { calls << QStringLiteral("punches"); };
    TFrmConsole console;
    console.show();
    QTest::mouseClick(console.btnCalendar, Qt::LeftButton);
    QTest::mouseClick(console.btnCalendarPers, Qt::LeftButton);
    QTest::mouseClick(console.btnGatherRec, Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"select * from calendar order by rlname|calendar", "pers", "punches"}));

    // without the hooks the buttons are off
    ConsoleHooks::showCalendarList = nullptr;
    ConsoleHooks::showCalendarPers = nullptr;
    ConsoleHooks::showGatherRecList = nullptr;
    // A new console is built after the hooks are cleared, because the check is on the button state
    // a console has from construction.
    TFrmConsole bare;
    EXPECT_FALSE(bare.btnCalendar->isEnabled());
    EXPECT_FALSE(bare.btnCalendarPers->isEnabled());
    EXPECT_FALSE(bare.btnGatherRec->isEnabled());
}

TEST_F(ConsoleTest, MenuCommandRaisesTheOpenConsole)
{
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("miConsole")));
    // the console's 生成刷卡记录 is wired to the punch list
    EXPECT_TRUE(bool(ConsoleHooks::showGatherRecList));
    // Counts visible consoles only; any other top-level widget adds 0.
    auto consoles = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<TFrmConsole *>(w) && w->isVisible() ? 1 : 0;
        return n;
    };
    MenuCommands::run(QStringLiteral("miConsole"));
    EXPECT_EQ(consoles(), 1);
    MenuCommands::run(QStringLiteral("miConsole"));
    EXPECT_EQ(consoles(), 1);
    // ShowConsole itself always makes a new one
    ShowConsole();
    // One console from the menu command plus the new one makes 2.
    EXPECT_EQ(consoles(), 2);
}

}  // namespace

}  // namespace testfile_attendance_records_console_dbtest
