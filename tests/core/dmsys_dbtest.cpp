// The shared data module: rights of a window, record colours, the clock.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "tests/common/programdbtest.h"

#include <gtest/gtest.h>

namespace testfile_core_dmsys_dbtest {

namespace {

class DmsysTest : public ProgramDbTest {
protected:
    void grant(const QString &login, const QString &menuText, int e, int ed, int ex, int p)
    {
        dmsys.ADOConnection1.exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                                 "values (?, 'N1', ?, ?, ?, ?, ?)"),
                                  {login, menuText, e, ed, ex, p});
    }
    std::array<bool, 4> rights() const { return {RightEnable, RightEdit, RightExport, RightPrint}; }

};

TEST_F(DmsysTest, PersonContextStartsAsFourEmptyTexts)
{
    for (const QVariant &v : CurrentPersonContext) {
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.toString(), QString());
    }
}

TEST_F(DmsysTest, MenuRightsOfALogin)
{
    grant(QStringLiteral("clerk"), QStringLiteral("  人事档案  "), 1, 0, 1, 0);
    grant(QStringLiteral("boss"), QStringLiteral("人事档案"), 0, 0, 0, 0);
    struct Case {
        QString login;
        QString role;
        QString caption;
        std::array<bool, 4> expected;
    };
    const QList<Case> cases = {
        // blanks around the stored caption do not matter
        {QStringLiteral("clerk"), QStringLiteral("操作员"), QStringLiteral("人事档案"), {true, false, true, false}},
        // blanks of the caption itself do
        {QStringLiteral("clerk"), QStringLiteral("操作员"), QStringLiteral(" 人事档案"), {false, false, false, false}},
        // no row: nothing
        {QStringLiteral("clerk"), QStringLiteral("操作员"), QStringLiteral("班次设定"), {false, false, false, false}},
        // the administrator role has everything whatever the rows say
        {QStringLiteral("boss"), QStringLiteral("系统管理员"), QStringLiteral("人事档案"), {true, true, true, true}},
        {QStringLiteral("boss"), QStringLiteral("操作员"), QStringLiteral("人事档案"), {false, false, false, false}},
    };
    for (const Case &c : cases) {
        RightEnable = RightEdit = RightExport = RightPrint = true;
        dmsys.LoginName = c.login;
        dmsys.UserRole = c.role;
        LoadMenuRights(c.caption);
        EXPECT_EQ(rights(), c.expected) << c.login.toStdString() << " " << c.caption.toStdString();
    }
}

TEST_F(DmsysTest, RecordColorsFromTheTable)
{
    RecordColors = TRecordColors();
    dmsys.ADOConnection1.exec(QStringLiteral("delete from reccolor where rstyle='Hide'"));
    dmsys.ADOConnection1.exec(QStringLiteral("update reccolor set fcolorv=?, bcolorv=? where rstyle='Qianka'"), {123, 456});
    dmsys.ADOConnection1.exec(QStringLiteral("insert into reccolor (rstyle, fcolorv, bcolorv) values ('Unknown', 7, 7)"));
    LoadRecordColors();
    EXPECT_EQ(RecordColors.Qianka.font, 123);
    EXPECT_EQ(RecordColors.Qianka.back, 456);
    EXPECT_EQ(RecordColors.Hide.font, 0);
    EXPECT_EQ(RecordColors.Hide.back, 0);
    EXPECT_NE(RecordColors.UnNor_Absent.back, 0);
}

TEST_F(DmsysTest, ServerClockIsKeptAsAnOffset)
{
    // A workstation whose clock is far behind the server's (the server is
    // this machine, so its time is the real one).
    QDateTime workstation(QDate(2001, 2, 3), QTime(4, 5, 6));
    dmsys.workstationClock = [&workstation] { return workstation; };
    const QDateTime before = QDateTime::currentDateTime();
    SyncClockWithServer();
    const QDateTime after = QDateTime::currentDateTime();

    // the offset is the server's time less the workstation's
    EXPECT_GE(dmsys.clockOffsetMs(), workstation.msecsTo(before) - 5000);
    EXPECT_LE(dmsys.clockOffsetMs(), workstation.msecsTo(after) + 5000);
    // serverNow is the server's time, not the workstation's
    EXPECT_GE(dmsys.serverNow(), before.addSecs(-5));
    EXPECT_LE(dmsys.serverNow(), after.addSecs(5));
    // and it runs on with the workstation's clock
    const QDateTime server = dmsys.serverNow();
    workstation = workstation.addSecs(90);
    EXPECT_EQ(server.msecsTo(dmsys.serverNow()), 90 * 1000);

    // a workstation ahead of the server gives a negative offset
    workstation = QDateTime::currentDateTime().addDays(3);
    SyncClockWithServer();
    EXPECT_LT(dmsys.clockOffsetMs(), -2 * 24 * 3600 * 1000LL);
    EXPECT_LT(qAbs(dmsys.serverNow().msecsTo(QDateTime::currentDateTime())), 5 * 1000);
}

}  // namespace

}  // namespace testfile_core_dmsys_dbtest
