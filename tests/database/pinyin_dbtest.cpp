// fun_getPY inside SQL and the procedure At_Getpy give the program's own
// initials on both databases; fun_pykey gives both the same name keys.

#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/gbk.h"
#include "kernel/pinyin.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_database_pinyin_dbtest {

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

// The key of each character: initial, then its GB18030 code in eight hex
// digits. Both databases give the same text, and names sort by it the way
// they are looked up: the surname's full pinyin first.
TEST_F(PinyinDbTest, NameKeysOrderByPinyin)
{
    struct Case {
        const char *text;
        const char *key;
    };
    const Case cases[] = {
        {"张", "Z0000d5c5"},
        {"a1-", "A00000061" "000000031" "00000002d"},
        {"Zé", "Z0000005a" "00000a8a6"},
        {"𠀀", "0" "95328236"},  // beyond the basic plane: four bytes
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.db().scalar(QStringLiteral("select fun_pykey(?)"), {QString::fromUtf8(c.text)}).toString(),
                  QString::fromLatin1(c.key))
            << c.text;
    EXPECT_TRUE(t.db().scalar(QStringLiteral("select fun_pykey(?)"), {QVariant(QMetaType::fromType<QString>())}).isNull());

    // zhang < zhao, li < liu although their code points run the other way,
    // and a second-level character (邝 kuang) among its initial's
    const QStringList names{QStringLiteral("赵五"), QStringLiteral("刘一"), QStringLiteral("张一"), QStringLiteral("李二"),
                            QStringLiteral("邝三"), QStringLiteral("阿四"), QStringLiteral("王五")};
    QStringList keyed;
    for (const QString &n : names)
        keyed << t.db().scalar(QStringLiteral("select fun_pykey(?)"), {n}).toString() + u' ' + n;
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    for (const QString &k : keyed)
        sorted << k.section(u' ', 1);
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("阿四"), QStringLiteral("邝三"), QStringLiteral("李二"), QStringLiteral("刘一"),
                                   QStringLiteral("王五"), QStringLiteral("张一"), QStringLiteral("赵五")}));
}

}  // namespace

}  // namespace testfile_database_pinyin_dbtest
