// System initialisation (At_InitDatas): the account's trial data cleared in
// both books, its settings kept, the base code lists kept or emptied, and the
// administrator's password set to the installation's.

#include "core/login.h"
#include "core/sysinit.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "kernel/inifile.h"
#include "kernel/passwordhash.h"
#include "tests/common/configfolder.h"
#include "tests/common/programdbtest.h"

#include <QTemporaryDir>

namespace testfile_core_sysinit_dbtest {

namespace {

class SysInitTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        code = AccountCode;
        // trial data of the account, in both books
        exec("insert into person%1 (emp_no, emp_name) values ('A001', '张三')");
        exec("insert into perdet%1 (parent, dept_no, deptment) "
             "select nkey, '001', '生产部' from perdet%1 where parent=0");
        exec("insert into gatherrec%1 (emp_no, emp_name, cz) values ('A001', '张三', 0)");
        exec("insert into gatherrec%1K (emp_no, emp_name, cz) values ('A001', '张三', 0)");
        // settings of the account
        exec("insert into team%1 (team_no) values ('A')");
        exec("insert into dorm%1 (parent, dorm_name) select min(nkey), 'A栋' from dorm%1");
        // users
        db().exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values ('clerk', 'x', '操作员')"));
        db().exec(QStringLiteral("update loginuser set password='old', logintype='操作员' where loginname='admin'"));
    }
    void TearDown() override
    {
        ClearAccountState();
        ProgramDbTest::TearDown();
    }
    void exec(const char *sql) { db().exec(QString::fromUtf8(sql).arg(code)); }
    // %1 in the text is the account code
    int count(const char *sql)
    {
        QString text = QString::fromUtf8(sql);
        if (text.contains(QStringLiteral("%1")))
            text = text.arg(code);
        return db().scalar(text).toInt();
    }
    QString adminPassword()
    {
        return db().scalar(QStringLiteral("select password from loginuser where loginname='admin'")).toString();
    }
    QString code;
};

// With 初始化时保留基本资料 checked (true) and unchecked (false).
class SysInitKeepTest : public SysInitTest, public ::testing::WithParamInterface<bool> {
};

TEST_P(SysInitKeepTest, ClearsTheAccountAndKeepsOrEmptiesTheBaseCodes)
{
    const bool keep = GetParam();
    const int positions = count("select count(*) from zwcode");
    ASSERT_GT(positions, 0);
    {
        InitSystemData(keep, QStringLiteral("Start9"));

        EXPECT_EQ(count("select count(*) from person%1"), 0);
        EXPECT_EQ(count("select count(*) from gatherrec%1"), 0);
        EXPECT_EQ(count("select count(*) from gatherrec%1K"), 0);
        // the department tree is back to its root
        EXPECT_EQ(count("select count(*) from perdet%1"), 1);
        EXPECT_EQ(count("select count(*) from perdet%1 where parent=0"), 1);
        // the account's settings stay
        EXPECT_EQ(count("select count(*) from team%1"), 1);
        // and so do the dormitory buildings
        EXPECT_EQ(count("select count(*) from dorm%1"), 2);
        // the base code lists
        EXPECT_EQ(count("select count(*) from zwcode"), keep ? positions : 0);
        EXPECT_EQ(count("select count(*) from edu") > 0, keep);
        // the administrator is 系统管理员 again with the given password,
        // compared as the login compares (without case); other users stay
        EXPECT_TRUE(PasswordHash::verify(adminPassword(), QStringLiteral("START9")));
        EXPECT_EQ(db().scalar(QStringLiteral("select logintype from loginuser where loginname='admin'")).toString(),
                  QStringLiteral("系统管理员"));
        EXPECT_EQ(count("select count(*) from loginuser where loginname='clerk'"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BaseCodes, SysInitKeepTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Kept" : "Emptied");
                         });

TEST_F(SysInitTest, AdministratorPasswordIsTheInstallationsSetting)
{
    QTemporaryDir config;
    ConfigFolderSwitch configSwitch(config.path());
    IniFile ini(InstallSettings::path());
    ini.writeString(QStringLiteral("Install"), QStringLiteral("DefaultPassword"), QStringLiteral("Other7"));
    ASSERT_TRUE(ini.save());

    InitSystemData(true);
    EXPECT_TRUE(PasswordHash::verify(adminPassword(), QStringLiteral("OTHER7")));
    EXPECT_FALSE(PasswordHash::verify(adminPassword(), QStringLiteral("RUSTO")));
}

TEST_F(SysInitTest, RefusedCallsChangeNothing)
{
    const struct {
        const char *why;
        QVariantList values;
    } cases[] = {
        {"B book", {code + u'K', PasswordHash::hash(QStringLiteral("X")), 1}},
        {"password not a hash", {code, QStringLiteral("START9"), 1}},
        {"not an account code", {QStringLiteral("2026"), PasswordHash::hash(QStringLiteral("X")), 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(executeProcedure(db(), QStringLiteral("execute At_InitDatas :filename,:pass,:basecode"), c.values),
                     DbError);
        EXPECT_EQ(count("select count(*) from person%1"), 1);
        EXPECT_EQ(count("select count(*) from gatherrec%1K"), 1);
        EXPECT_EQ(adminPassword(), QStringLiteral("old"));
    }
}

}  // namespace

}  // namespace testfile_core_sysinit_dbtest
