// fun_getPY inside SQL and the procedure At_Getpy give the program's own
// initials on both databases.

#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/gbk.h"
#include "kernel/pinyin.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace {

class PinyinDbTest : public ::testing::Test {
protected:
    TestDatabase t;
};

// Every ideograph of GBK, in one text.
QString allGbkIdeographs()
{
    QString out;
    for (unsigned high = 0x81; high <= 0xFE; ++high) {
        for (unsigned low = 0x40; low <= 0xFE; ++low) {
            if (low == 0x7F)
                continue;
            const QString ch = fromGbk(QByteArray(1, char(high)) + char(low));
            if (ch.size() == 1 && ch.at(0).script() == QChar::Script_Han)
                out += ch;
        }
    }
    return out;
}

TEST_F(PinyinDbTest, FunctionInSqlGivesTheProgramsInitials)
{
    const char *texts[] = {"张三", "长城", "丕鑫", "喆堃〇", "王A1b-2", "Ｍ，。", ""};
    for (const char *text : texts) {
        const QString s = QString::fromUtf8(text);
        EXPECT_EQ(t.db().scalar(QStringLiteral("select fun_getPY(?)"), {s}).toString(), Pinyin::initials(s)) << text;
    }
    EXPECT_TRUE(t.db().scalar(QStringLiteral("select fun_getPY(?)"), {QVariant(QMetaType::fromType<QString>())}).isNull());
}

TEST_F(PinyinDbTest, FunctionAgreesWithTheProgramOnEveryGbkIdeograph)
{
    const QString all = allGbkIdeographs();
    ASSERT_GT(all.size(), 20000);
    const QString expected = Pinyin::initials(all);
    const QString got = t.db().scalar(QStringLiteral("select fun_getPY(?)"), {all}).toString();
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        ASSERT_EQ(got.at(i), expected.at(i)) << all.mid(i, 1).toStdString();
}

TEST_F(PinyinDbTest, FunctionWorksOnColumns)
{
    t.db().exec(QStringLiteral("insert into attaccount (accname, termfrom, termto) values (?, ?, ?)"),
                {QStringLiteral("209901月份帐套"), Dialect::dateToDb(t.kind(), QDate(2099, 1, 1)),
                 Dialect::dateToDb(t.kind(), QDate(2099, 1, 31))});
    EXPECT_EQ(t.db().scalar(QStringLiteral("select fun_getPY(accname) from attaccount where accname like '2099%'")).toString(),
              QStringLiteral("209901YFZT"));
}

TEST_F(PinyinDbTest, ProcedureReturnsInitialsInItsOutput)
{
    ProcCommand cmd(t.db());
    cmd.setCommandText(QStringLiteral("EXEC At_Getpy :str,:pystr output"));
    cmd.setParameters({QStringLiteral("基本工资")});
    cmd.execute();
    EXPECT_EQ(cmd.output(QStringLiteral("pystr")).toString(), QStringLiteral("JBGZ"));
}

}  // namespace
