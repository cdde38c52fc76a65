// Schedule templates: saved, overwritten, loaded and deleted under names
// kept exactly as typed; names the column cannot hold are refused before the
// database sees them.

#include "database/database.h"
#include "scheduling/scheduletemplates.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

namespace testfile_scheduling_scheduletemplates_dbtest {

namespace {

// Runs ScheduleTemplates against a test database and checks the results both through its own
// methods and with SQL on teamtable. Every call to templates() builds a new ScheduleTemplates on
// the connection held by the fixture, so what a test saves can reach a later load only through
// that shared database. The tests count rows from zero, so each needs teamtable to be empty when
// it starts. Refused saves are caught and turned into their message, which lets a test check the
// text and then go on to check that the table is unchanged.
class ScheduleTemplatesTest : public ::testing::Test {
protected:
    ScheduleTemplates templates() { return ScheduleTemplates(t.db()); }
    int rows() { return t.db().scalar(QStringLiteral("select count(*) from teamtable")).toInt(); }
    // The column is put into the SQL text because an identifier cannot be a bound parameter; the
    // name is bound, so its blanks and characters need no quoting.
    QVariant stored(const QString &name, const QString &column)
    {
        return t.db().scalar(QStringLiteral("select %1 from teamtable where teamname=?").arg(column), {name});
    }
    static QStringList month(int days, const QString &text)
    {
        QStringList out;
        for (int d = 1; d <= days; ++d)
            out << text;
        return out;
    }
    // An empty result means the action was not refused. Only TemplateRefused is caught, so any
    // other exception, such as a database error, still fails the test instead of passing for a
    // refusal.
    static QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const TemplateRefused &r) {
            return r.message;
        }
        return QString();
    }

    TestDatabase t;
};

TEST_F(ScheduleTemplatesTest, SavedOverwrittenLoadedAndDeleted)
{
    // a 30-day month, the cells as the editor hands them (untrimmed)
    QStringList days = month(30, QString());
    // The blanks around this cell must be gone after loading, where "A01" is expected; template
    // names, in contrast, keep theirs.
    days[0] = QStringLiteral(" A01 ");
    days[1] = QStringLiteral("A01,B02");
    days[29] = QStringLiteral("N");
    templates().save(QStringLiteral("四月"), days, QDate(2026, 4, 2));

    ASSERT_TRUE(templates().exists(QStringLiteral("四月")));
    EXPECT_FALSE(templates().exists(QStringLiteral("四")));
    // Only 30 days were given, so d31 has no text; this check accepts both NULL and an empty
    // string.
    EXPECT_TRUE(stored(QStringLiteral("四月"), QStringLiteral("d31")).toString().isEmpty());
    auto loaded = templates().load(QStringLiteral("四月"));
    ASSERT_TRUE(loaded);
    // A loaded template has 31 entries whatever the length of the saved list, so the 30-day month
    // gains an empty last one.
    ASSERT_EQ(loaded->size(), 31);
    EXPECT_EQ(loaded->at(0), QStringLiteral("A01"));
    EXPECT_EQ(loaded->at(1), QStringLiteral("A01,B02"));
    EXPECT_EQ(loaded->at(2), QString());
    EXPECT_EQ(loaded->at(29), QStringLiteral("N"));
    EXPECT_EQ(loaded->at(30), QString());

    // the same name again: one row, its days and date replaced
    templates().save(QStringLiteral("四月"), month(31, QStringLiteral("B02")), QDate(2026, 12, 14));
    EXPECT_EQ(rows(), 1);
    const QList<ScheduleTemplateInfo> list = templates().list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).name, QStringLiteral("四月"));
    EXPECT_EQ(list.at(0).modified, QDate(2026, 12, 14));
    loaded = templates().load(QStringLiteral("四月"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, month(31, QStringLiteral("B02")));

    // a longer list than 31 days keeps its first 31
    templates().save(QStringLiteral("四月"), month(35, QStringLiteral("C")), QDate(2026, 12, 15));
    EXPECT_EQ(*templates().load(QStringLiteral("四月")), month(31, QStringLiteral("C")));

    templates().remove(QStringLiteral("四月"));
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(templates().load(QStringLiteral("四月")));
    // removing what is not there is no failure
    EXPECT_NO_THROW(templates().remove(QStringLiteral("四月")));
}

TEST_F(ScheduleTemplatesTest, NamesAreKeptExactlyBlanksIncluded)
{
    // The names differ only in a leading or trailing blank. Trimming them, or comparing them in a
    // way that ignores trailing blanks, would make one save overwrite another.
    const QStringList names = {QStringLiteral("早班 A"), QStringLiteral(" 早班 A"), QStringLiteral("早班 A ")};
    for (int i = 0; i < names.size(); ++i)
        templates().save(names.at(i), {QStringLiteral("D%1").arg(i)}, QDate(2026, 12, 1 + i));
    EXPECT_EQ(rows(), 3);
    for (int i = 0; i < names.size(); ++i) {
        const std::optional<QStringList> days = templates().load(names.at(i));
        ASSERT_TRUE(days) << names.at(i).toStdString();
        EXPECT_EQ(days->first(), QStringLiteral("D%1").arg(i)) << names.at(i).toStdString();
    }
    QStringList listed;
    for (const ScheduleTemplateInfo &info : templates().list())
        listed << info.name;
    // Compared as sets because the order of the list is not part of this test.
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(names.begin(), names.end()));

    templates().remove(QStringLiteral(" 早班 A"));
    EXPECT_FALSE(templates().exists(QStringLiteral(" 早班 A")));
    EXPECT_TRUE(templates().exists(QStringLiteral("早班 A")));
    EXPECT_TRUE(templates().exists(QStringLiteral("早班 A ")));
}

TEST_F(ScheduleTemplatesTest, NamesTheColumnCannotHoldAreRefused)
{
    struct Case {
        QString name;
        bool refused;
    };
    // The limit counts characters, not bytes: ten Chinese characters pass with 20 GBK bytes, while
    // eleven digits fail with only 11. Blanks count too, so " 123456789" is exactly ten.
    const QList<Case> cases = {
        {QString(), true},
        {QStringLiteral("   "), true},
        {QStringLiteral("12345678901"), true},
        {QStringLiteral("一二三四五六七八九十零"), true},
        {QStringLiteral("一二三四五六七八九十"), false},  // 10 characters, 20 GBK bytes
        {QStringLiteral("1234567890"), false},
        {QStringLiteral(" 123456789"), false},
    };
    for (const Case &c : cases) {
        // Accepted names stay in the table for the following cases, so the count is compared with
        // the one just before the save.
        const int before = rows();
        const QString message = refusal([&] { templates().save(c.name, {QStringLiteral("A")}, QDate(2026, 12, 1)); });
        EXPECT_EQ(!message.isEmpty(), c.refused) << c.name.toStdString() << " " << message.toStdString();
        EXPECT_EQ(rows(), before + (c.refused ? 0 : 1)) << c.name.toStdString();
    }
    EXPECT_EQ(refusal([&] { templates().save(QStringLiteral("12345678901"), {}, QDate(2026, 12, 1)); }),
              QStringLiteral("班次表名称最多10个字符!"));
    EXPECT_EQ(refusal([&] { templates().save(QStringLiteral(" "), {}, QDate(2026, 12, 1)); }),
              QStringLiteral("班次表名称不能为空!"));
}

TEST_F(ScheduleTemplatesTest, DayLongerThanACellIsRefusedAndNothingStored)
{
    QStringList days = month(31, QStringLiteral("A"));
    // Eight characters, one over the limit; "A01,B02" with seven is accepted. Index 30 is reported
    // as day 31.
    days[30] = QStringLiteral("A01,B02X");
    EXPECT_EQ(refusal([&] { templates().save(QStringLiteral("长"), days, QDate(2026, 12, 1)); }),
              QStringLiteral("第31天的班次超过7个字符!"));
    EXPECT_EQ(rows(), 0);

    // nor is a stored template overwritten in part
    templates().save(QStringLiteral("长"), month(31, QStringLiteral("B")), QDate(2026, 11, 1));
    // The first 30 days are valid, so a save that wrote day by day would leave "A" in them; the
    // old days and the old date must both survive.
    EXPECT_FALSE(refusal([&] { templates().save(QStringLiteral("长"), days, QDate(2026, 12, 1)); }).isEmpty());
    EXPECT_EQ(*templates().load(QStringLiteral("长")), month(31, QStringLiteral("B")));
    EXPECT_EQ(templates().list().at(0).modified, QDate(2026, 11, 1));
}

TEST_F(ScheduleTemplatesTest, NullDaysLoadAsEmptyTexts)
{
    // a row as an older program or another tool may leave it
    t.db().exec(QStringLiteral("insert into teamtable (teamname, d2) values (?, ?)"),
                {QStringLiteral("旧表"), QStringLiteral("A01")});
    const auto days = templates().load(QStringLiteral("旧表"));
    ASSERT_TRUE(days);
    QStringList expected = month(31, QString());
    // Column d2 is the second day, hence index 1.
    expected[1] = QStringLiteral("A01");
    EXPECT_EQ(*days, expected);
    const QList<ScheduleTemplateInfo> list = templates().list();
    ASSERT_EQ(list.size(), 1);
    // The row has no date, yet it is still listed, with an invalid QDate.
    EXPECT_FALSE(list.at(0).modified.isValid());
}

}  // namespace

}  // namespace testfile_scheduling_scheduletemplates_dbtest
