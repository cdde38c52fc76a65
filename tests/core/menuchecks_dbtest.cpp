// The checks the menu makes before an item's command, wherever the command
// is started from, and the SQL of 部门考勤统计.

#include "core/mainmenu.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <gtest/gtest.h>

namespace testfile_core_menuchecks_dbtest {

namespace {

// Starts menu commands by name through MenuCommands::run() and checks what may stop them first,
// then examines the SQL text that DeptAttendSql() builds. Counting commands replace the real ones,
// so a refusal shows as a count of 0 together with one recorded message. The book,
// ShowHiddenPersons and the command registry are shared by the whole process. Each test therefore
// sets the book or settings it depends on before it runs a command or asks for the SQL.
class MenuChecksTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ShowHiddenPersons = false;
    }
    void TearDown() override
    {
        for (const QString &name : std::as_const(registered))
            MenuCommands::remove(name);
        ShowHiddenPersons = false;
        // The base class is taken down last, in the reverse order of SetUp, after the commands
        // that point into this fixture are gone.
        ProgramDbTest::TearDown();
    }
    // A stand-in command that counts its runs.
    void addCounted(const QString &name)
    {
        // The name is captured by value and the count is kept under the registered spelling, so a
        // run started as "n7" is still found under "N7".
        MenuCommands::add(name, [this, name] { ++runs[name]; });
        registered << name;
    }

    MessageRecorder messages;
    QStringList registered;
    QHash<QString, int> runs;
};

TEST_F(MenuChecksTest, AccountWideItemsWorkOnlyInTheABooks)
{
    const struct {
        const char *item;
        int bBook;
        bool runs;
    } cases[] = {
        {"C2", 0, true}, {"I2", 0, true}, {"D4", 0, true},     // 帐套管理, 系统初始化, 数据库工具
        {"C2", 1, false}, {"I2", 1, false}, {"D4", 1, false},
        {"N48", 1, true}, {"B1", 1, true}, {"NG2", 1, true},  // every other command works in both books
    };
    for (const auto &c : cases) {
        const QString item = QString::fromLatin1(c.item);
        SCOPED_TRACE(item.toStdString() + " book " + std::to_string(c.bBook));
        addCounted(item);
        SwitchBook(c.bBook);
        runs.clear();
        messages.clear();
        // The result tells whether a command exists, not whether it ran: it is true for a refused
        // item too, so the counter has to decide.
        EXPECT_TRUE(MenuCommands::run(item));
        EXPECT_EQ(runs.value(item), c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_TRUE(messages.shown.isEmpty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Error);
            EXPECT_EQ(messages.shown[0].text, QStringLiteral("只能在A帐中操作!"));
        }
    }
    // the B-book code keeps its single "K"
    EXPECT_TRUE(AccountCode.endsWith(u'K'));
    // The last six cases all call SwitchBook(1). Repeating it must not lengthen the code to "KK",
    // and the suffix of the tables never takes a K.
    EXPECT_FALSE(TableSuffix.endsWith(u'K'));
}

TEST_F(MenuChecksTest, ReminderWindowNeedsAReminderKind)
{
    addCounted(QStringLiteral("N7"));
    const char *kinds[] = {"TrialWarn_enable", "SqlzWarn_enable", "htWarn_enable", "birthDayWarn_enable"};
    // With all four kinds off there is nothing the window could show, so the check warns instead
    // of running the command.
    db().exec(QStringLiteral("update attsyssetup set TrialWarn_enable=0, SqlzWarn_enable=0, htWarn_enable=0, "
                             "birthDayWarn_enable=0"));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N7")));
    EXPECT_EQ(runs.value(QStringLiteral("N7")), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Warning);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("没有启用提醒!"));

    // any one kind is enough
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        // The kinds are cleared in each round, so exactly one is on and has to be enough alone.
        db().exec(QStringLiteral("update attsyssetup set TrialWarn_enable=0, SqlzWarn_enable=0, htWarn_enable=0, "
                                 "birthDayWarn_enable=0"));
        // A column name cannot be bound as a parameter, so it is put into the text; it comes from
        // the fixed list above.
        db().exec(QStringLiteral("update attsyssetup set %1=1").arg(QString::fromLatin1(kind)));
        runs.clear();
        messages.clear();
        EXPECT_TRUE(MenuCommands::run(QStringLiteral("n7")));
        EXPECT_EQ(runs.value(QStringLiteral("N7")), 1);
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(MenuChecksTest, AnItemWithoutACommandRunsNoCheck)
{
    // nothing registered: no refusal is shown for a command that is not there
    SwitchBook(1);
    MenuCommands::remove(QStringLiteral("D4"));
    EXPECT_FALSE(MenuCommands::run(QStringLiteral("D4")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MenuChecksTest, DepartmentAttendanceSumsLivePersonsPerDepartment)
{
    // Hidden persons are left out in just one of the four combinations: in the B books while
    // ShowHiddenPersons is off. In the A books the flag makes no difference.
    const struct {
        int bBook;
        bool showHidden;
        bool leavesOutHidden;
    } cases[] = {
        {0, false, false},
        {0, true, false},
        {1, false, true},
        {1, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.bBook) + (c.showHidden ? " shown" : " hidden"));
        // Book and flag are set before the SQL is built, since the text depends on both. Only the
        // text is examined; the query is not executed.
        SwitchBook(c.bBook);
        ShowHiddenPersons = c.showHidden;
        const QString sql = DeptAttendSql();
        EXPECT_TRUE(sql.contains(QStringLiteral(" from person") + TableSuffix + QStringLiteral(" where (cz=0) and (uncalatt='否')")));
        EXPECT_EQ(sql.contains(QStringLiteral(" and (invisible=0)")), c.leavesOutHidden);
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" group by dept_no,deptment order by dept_no")));
        // the alias of the original report
        EXPECT_TRUE(sql.contains(QStringLiteral("sum(yxj_times) as yxj_tims")));
        EXPECT_FALSE(TableSuffix.endsWith(u'K'));
    }
}

}  // namespace

}  // namespace testfile_core_menuchecks_dbtest
