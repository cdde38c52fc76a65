// The condition builder "篩選": conditions with bound values run on the
// person table of the account.

#include "core/accounttables.h"
#include "core/condquery.h"
#include "core/dmsys.h"
#include "core/grid/gridcatalogue.h"
#include "core/grid/gridcondition.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/frmcommqry.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowset.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_condquery_dbtest {

namespace {

// A list window's dataset: the query it runs and the rows it read.
class SqlDataset : public ConditionDataset {
public:
    // Keeps only a reference, so the database has to outlive the dataset.
    explicit SqlDataset(Database &db) : m_db(db) {}
    // Only the flag changes; the rows read last stay available.
    void close() override { open_ = false; }
    // Stores the command without running it; the query runs in open().
    void setCommand(const QString &s, const QVariantList &p) override
    {
        sql = s;
        params = p;
    }
    // The rows and the flag are set after the query has run, so if the query throws, the dataset
    // keeps its earlier rows and state.
    void open() override
    {
        QSqlQuery q = m_db.query(sql, params);
        rows = RowSet::fromQuery(q);
        open_ = true;
    }
    void clearFilter() override { filtered = false; }
    // Empty unless a test fills kept, which then restricts every condition the dialog builds.
    BoundCondition scope() const override { return kept; }
    // Stands in for the column types a real window would know. The names are compared exactly,
    // case included, and any name not listed counts as text.
    CondFieldKind fieldKind(const QString &field) const override
    {
        if (field == u"cz")
            return CondFieldKind::Boolean;
        if (field == u"in_date")
            return CondFieldKind::DateTime;
        if (field == u"issue")
            return CondFieldKind::Other;
        return CondFieldKind::Text;
    }
    // Sorted by character code, so the result does not depend on row order. Expected lists must be
    // written that way: Latin names first, then 张, 李, 满, 王.
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.value(i, QStringLiteral("emp_name")).toString();
        out.sort();
        return out;
    }

    QString sql;
    QVariantList params;
    RowSet rows;
    bool open_ = false;
    // Starts as true so that a test can see whether clearFilter was called.
    bool filtered = true;
    BoundCondition kept;  // the rows the window never shows

private:
    Database &m_db;
};

// Works on the person table of an installed account with four known people added. The base query
// is a global that the dialog reads, so it is set before and cleared after each test.
class CondQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first six characters of the first account's name are its code, and the code is the
        // suffix of its tables.
        code = t.db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
        table = QStringLiteral("person") + code;
        const QList<QVariantList> people = {
            {QStringLiteral("A001"), QStringLiteral("张三"), 0, QStringLiteral("张")},
            {QStringLiteral("A002"), QStringLiteral("李四"), 1, QStringLiteral("李")},
            {QStringLiteral("A003"), QStringLiteral("O'Brien"), 0, QStringLiteral("x")},
            {QStringLiteral("A004"), QStringLiteral("王张"), 1, QStringLiteral("王")},
        };
        // All four start as visible; cz is 0 for A001 and A003 and 1 for A002 and A004, which the
        // boolean cases count on.
        for (const QVariantList &p : people)
            t.db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz, invisible, reason) values (?, ?, ?, 0, ?)").arg(table), p);
        // The query the dialog goes back to when all rows are restored.
        QueryCondition = QStringLiteral("select * from %1 order by emp_no").arg(table);
        QueryConditionParams.clear();
    }
    // These globals outlive the fixture. The account code and the suffix are cleared too, as one
    // test calls ApplyBookSuffix.
    void TearDown() override
    {
        QueryCondition.clear();
        QueryConditionParams.clear();
        AccountCode.clear();
        TableSuffix.clear();
    }
    CondField field(const QString &name, const QString &caption) { return CondField{caption, name, dataset.fieldKind(name)}; }
    // The tests pick fields by index: 0 emp_no, 1 emp_name, 2 cz, 3 reason. A new field belongs at
    // the end.
    QList<CondField> fields()
    {
        return {field(QStringLiteral("emp_no"), QStringLiteral("工号")), field(QStringLiteral("emp_name"), QStringLiteral("姓名")),
                field(QStringLiteral("cz"), QStringLiteral("离职")), field(QStringLiteral("reason"), QStringLiteral("原因"))};
    }

    // Must stay ahead of dataset, which takes a reference to its database; members are built in
    // this order and destroyed in reverse.
    TestDatabase t;
    SqlDataset dataset{t.db()};
    MessageRecorder messages;
    QString code;
    QString table;
};

TEST_F(CondQueryTest, SimpleTabContainsAndQuotes)
{
    struct Case {
        int field;
        QString op;
        QString value;
        QStringList names;
    };
    // In the third case the quotes are part of the value, so the condition looks for that odd name
    // and finds nobody. The boolean cases need no value.
    const QList<Case> cases = {
        {1, QStringLiteral("包含"), QStringLiteral("张"), {QStringLiteral("张三"), QStringLiteral("王张")}},
        {1, QStringLiteral("="), QStringLiteral("O'Brien"), {QStringLiteral("O'Brien")}},
        {1, QStringLiteral("="), QStringLiteral("x' or '1'='1"), {}},
        {0, QStringLiteral(">="), QStringLiteral("A003"), {QStringLiteral("O'Brien"), QStringLiteral("王张")}},
        {2, QStringLiteral("為真"), QString(), {QStringLiteral("李四"), QStringLiteral("王张")}},
        {2, QStringLiteral("為假"), QString(), {QStringLiteral("O'Brien"), QStringLiteral("张三")}},
        {2, QStringLiteral(">"), QString(), {QStringLiteral("O'Brien"), QStringLiteral("张三")}},  // booleans: = 0
    };
    for (const Case &c : cases) {
        // Each case gets a new dialog over the same dataset, so no control keeps a setting from
        // the case before.
        Tfrmcommqry dlg(fields(), dataset, table);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("篩選"));
        dlg.cbxField1->setCurrentIndex(c.field);
        dlg.cbxOp1->setCurrentText(c.op);
        dlg.edtValue1->setText(c.value);
        QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_EQ(dataset.names(), c.names) << c.op.toStdString() << " " << c.value.toStdString();
        EXPECT_TRUE(dataset.sql.startsWith(QStringLiteral("select * from %1 where ").arg(table)));
        // values are bound, never pasted (the one quoted text is the LIKE escape)
        EXPECT_FALSE(QString(dataset.sql).remove(QStringLiteral("escape '\\'")).contains(u'\''))
            << dataset.sql.toStdString();
    }
    // "包含" sends the pattern %张%
    Tfrmcommqry dlg(fields(), dataset, table);
    dlg.cbxField1->setCurrentIndex(1);
    dlg.cbxOp1->setCurrentText(QStringLiteral("包含"));
    dlg.edtValue1->setText(QStringLiteral("张"));
    QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
    // Without a scope the condition stands alone after where, with no brackets added.
    EXPECT_EQ(dataset.sql, QStringLiteral("select * from %1 where emp_name like ? escape '\\'").arg(table));
    EXPECT_EQ(dataset.params, QVariantList{QStringLiteral("%张%")});
}

// "包含" matches what was typed, character for character: % and _ are no
// wildcards there, against a typed value or another field's value alike.
TEST_F(CondQueryTest, ContainsMatchesPercentAndUnderscoreLiterally)
{
    // Names holding the two wildcards and the escape character itself. Each reason repeats the
    // special character of its name for the comparison between fields at the end.
    const QList<QVariantList> more = {
        {QStringLiteral("A005"), QStringLiteral("满意100%"), QStringLiteral("%")},
        {QStringLiteral("A006"), QStringLiteral("a_b"), QStringLiteral("_")},
        {QStringLiteral("A007"), QStringLiteral("a\\b"), QStringLiteral("\\")},
    };
    for (const QVariantList &p : more)
        t.db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz, invisible, reason) values (?, ?, 0, 0, ?)").arg(table), p);
    struct Case {
        QString value;
        QStringList names;
    };
    // Unescaped, "%" would match everybody and "_" every name that is not empty. "0%" must find
    // the two characters side by side.
    const QList<Case> cases = {
        {QStringLiteral("%"), {QStringLiteral("满意100%")}},
        {QStringLiteral("_"), {QStringLiteral("a_b")}},
        {QStringLiteral("\\"), {QStringLiteral("a\\b")}},
        {QStringLiteral("0%"), {QStringLiteral("满意100%")}},
        {QStringLiteral("张"), {QStringLiteral("张三"), QStringLiteral("王张")}},
    };
    for (const Case &c : cases) {
        Tfrmcommqry dlg(fields(), dataset, table);
        dlg.cbxField1->setCurrentIndex(1);
        dlg.cbxOp1->setCurrentText(QStringLiteral("包含"));
        dlg.edtValue1->setText(c.value);
        QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_EQ(dataset.names(), c.names) << c.value.toStdString();
    }
    // a NUL typed into the value is refused on both databases, and the
    // message says so (not a syntax error): PostgreSQL keeps no NUL in a
    // text, and SQLite would cut the text at it
    {
        messages.clear();
        Tfrmcommqry dlg(fields(), dataset, table);
        dlg.cbxField1->setCurrentIndex(1);
        dlg.cbxOp1->setCurrentText(QStringLiteral("包含"));
        dlg.edtValue1->setText(QStringLiteral("张") + QChar(0) + QStringLiteral("三"));
        QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.last().contains(QStringLiteral("空字符"))) << messages.last().toStdString();
        EXPECT_FALSE(messages.last().contains(QStringLiteral("语法错误"))) << messages.last().toStdString();
        messages.clear();
    }
    // 姓名 包含 原因: a reason of "%" or "_" is looked for as such
    Tfrmcommqry dlg(fields(), dataset, table);
    // Makes the right-hand side of the condition another field instead of a typed value.
    dlg.rbField->setChecked(true);
    dlg.cbxField2->setCurrentIndex(1);
    dlg.cbxOp2->setCurrentText(QStringLiteral("包含"));
    dlg.cbxField3->setCurrentIndex(3);
    // BitBtn4 adds the controls' state to the list as a term, and BitBtn1 runs the list.
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    // Everyone but O'Brien, whose reason x does not occur in the name. A reason used as a raw
    // pattern would let other rows match by accident.
    EXPECT_EQ(dataset.names(), QStringList({QStringLiteral("a\\b"), QStringLiteral("a_b"), QStringLiteral("张三"),
                                            QStringLiteral("李四"), QStringLiteral("满意100%"), QStringLiteral("王张")}));
}

// A bracket may open in one term and close in a later one. The connective of the last term is left
// out, since nothing follows it.
TEST_F(CondQueryTest, AdvancedTermsJoinAndDropTheLastConnective)
{
    Tfrmcommqry dlg(fields(), dataset, table);
    dlg.cbxLeft->setCurrentText(QStringLiteral("("));
    dlg.cbxField2->setCurrentIndex(1);
    dlg.cbxOp2->setCurrentText(QStringLiteral("包含"));
    // The blanks around the value are trimmed: the list shows 张 and the bound pattern is %张%.
    dlg.edtValue2->setText(QStringLiteral(" 张 "));
    dlg.cbxConn->setCurrentText(QStringLiteral("並且"));
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    dlg.cbxLeft->setCurrentIndex(0);
    dlg.cbxField2->setCurrentIndex(2);
    dlg.cbxOp2->setCurrentText(QStringLiteral("為真"));
    dlg.cbxRight->setCurrentText(QStringLiteral(")"));
    dlg.cbxConn->setCurrentText(QStringLiteral("或者"));
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    ASSERT_EQ(dlg.lstTerms->count(), 2);
    EXPECT_EQ(dlg.lstTerms->item(0)->text(), QStringLiteral("(姓名 包含 张 並且"));
    // A test for true is listed as a comparison with 1.
    EXPECT_EQ(dlg.lstTerms->item(1)->text(), QStringLiteral("离职=1) 或者"));

    QTest::mouseClick(dlg.BitBtn6, Qt::LeftButton);  // replace with nothing selected
    EXPECT_EQ(dlg.terms().size(), 2);
    EXPECT_EQ(dlg.lstTerms->item(0)->text(), QStringLiteral("(姓名 包含 张 並且"));

    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dataset.sql, QStringLiteral("select * from %1 where (emp_name like ? escape '\\' AND cz=?)").arg(table));
    EXPECT_EQ(dataset.params, (QVariantList{QStringLiteral("%张%"), QStringLiteral("1")}));
    // 张 alone finds 张三 and 王张; cz=1 then leaves only 王张.
    EXPECT_EQ(dataset.names(), QStringList{QStringLiteral("王张")});
}

// The visible list and terms(), which holds the bound values, are matched by index. A change to
// one without the other would run conditions the user does not see.
TEST_F(CondQueryTest, DeleteReplaceAndClearKeepBothListsInStep)
{
    Tfrmcommqry dlg(fields(), dataset, table);
    for (const QString &v : {QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A003")}) {
        dlg.edtValue2->setText(v);
        dlg.cbxConn->setCurrentText(QStringLiteral("或者"));
        QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    }
    // Deleting A002 at index 1 moves A003 up into its place.
    dlg.lstTerms->item(1)->setSelected(true);
    QTest::mouseClick(dlg.BitBtn5, Qt::LeftButton);
    ASSERT_EQ(dlg.terms().size(), 2);
    EXPECT_EQ(dlg.terms().at(1).params, QVariantList{QStringLiteral("A003")});

    // Index 1 is now A003, and the term built from the controls takes its place.
    dlg.lstTerms->item(1)->setSelected(true);
    dlg.edtValue2->setText(QStringLiteral("A004"));
    QTest::mouseClick(dlg.BitBtn6, Qt::LeftButton);
    EXPECT_EQ(dlg.terms().at(1).params, QVariantList{QStringLiteral("A004")});
    // The quotes are only for reading the list; the value itself is held in the term's params.
    EXPECT_EQ(dlg.lstTerms->item(1)->text(), QStringLiteral("工号='A004' 或者"));

    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dataset.names(), (QStringList{QStringLiteral("张三"), QStringLiteral("王张")}));

    Tfrmcommqry again(fields(), dataset, table);
    again.edtValue2->setText(QStringLiteral("A001"));
    QTest::mouseClick(again.BitBtn4, Qt::LeftButton);
    // BitBtn3 empties both lists at once.
    QTest::mouseClick(again.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(again.lstTerms->count(), 0);
    EXPECT_TRUE(again.terms().isEmpty());
}

// With no terms added, the controls themselves make the one condition. Bracket and connective are
// ignored, as "((" would have nothing to close it.
TEST_F(CondQueryTest, EmptyListUsesTheControlsWithoutBrackets)
{
    Tfrmcommqry dlg(fields(), dataset, table);
    dlg.cbxLeft->setCurrentText(QStringLiteral("(("));
    dlg.cbxField2->setCurrentIndex(0);
    dlg.edtValue2->setText(QStringLiteral("A002"));
    dlg.cbxConn->setCurrentText(QStringLiteral("並且"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dataset.sql, QStringLiteral("select * from %1 where emp_no=?").arg(table));
    EXPECT_EQ(dataset.names(), QStringList{QStringLiteral("李四")});
}

TEST_F(CondQueryTest, CompareWithAnotherField)
{
    Tfrmcommqry dlg(fields(), dataset, table);
    dlg.rbField->setChecked(true);
    // isHidden is asked because the dialog is never shown, and isVisible would be false for both
    // controls.
    EXPECT_TRUE(dlg.edtValue2->isHidden());
    EXPECT_FALSE(dlg.cbxField3->isHidden());
    dlg.cbxField2->setCurrentIndex(1);  // 姓名 包含 原因: the name holds the reason's value
    dlg.cbxOp2->setCurrentText(QStringLiteral("包含"));
    dlg.cbxField3->setCurrentIndex(3);
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    // The blank at the end is where the connective would follow; none was chosen.
    EXPECT_EQ(dlg.lstTerms->item(0)->text(), QStringLiteral("姓名 包含 原因 "));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dataset.names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王张")}));
}

TEST_F(CondQueryTest, RestoreAllBringsBackTheBaseQuery)
{
    // Leaves the dataset on a narrowed query, so the restore has something to replace.
    dataset.setCommand(QStringLiteral("select * from %1 where emp_no=?").arg(table), {QStringLiteral("A001")});
    Tfrmcommqry dlg(fields(), dataset, table);
    QTest::mouseClick(dlg.BitBtn10, Qt::LeftButton);
    EXPECT_EQ(dataset.sql, QueryCondition);
    EXPECT_TRUE(dataset.params.isEmpty());
    // clearFilter was called, so a filter on the window goes as well as the condition.
    EXPECT_FALSE(dataset.filtered);
    EXPECT_EQ(dataset.rows.rowCount(), 4);

    // a base query with values of its own gets them back (advanced tab's button)
    QueryCondition = QStringLiteral("select * from %1 where (cz=?) and (emp_name like ?)").arg(table);
    QueryConditionParams = {0, QStringLiteral("%张%")};
    Tfrmcommqry again(fields(), dataset, table);
    again.PageControl1->setCurrentIndex(1);
    QTest::mouseClick(again.BitBtn7, Qt::LeftButton);
    EXPECT_EQ(dataset.params, QueryConditionParams);
    // 王张 matches the pattern too but has cz 1, so only 张三 is left.
    EXPECT_EQ(dataset.names(), QStringList{QStringLiteral("张三")});
}

// The window's own restriction has to hold for the condition as a whole. Without brackets round
// the OR, "invisible=0 and A001 or A002" would bring the hidden A002 back.
TEST_F(CondQueryTest, RowsTheWindowKeepsOutStayOutOfEveryCondition)
{
    t.db().exec(QStringLiteral("update %1 set invisible=1 where emp_no='A002'").arg(table));
    dataset.kept = {QStringLiteral("(invisible=0)"), {}, {}};
    Tfrmcommqry dlg(fields(), dataset, table);
    for (const QString &no : {QStringLiteral("A001"), QStringLiteral("A002")}) {
        dlg.edtValue2->setText(no);
        dlg.cbxConn->setCurrentText(QStringLiteral("或者"));
        QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    }
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dataset.names(), QStringList{QStringLiteral("张三")});

    // the simple tab too
    Tfrmcommqry simple(fields(), dataset, table);
    // The hidden person is asked for directly. The result is empty, and that is no error.
    simple.edtValue1->setText(QStringLiteral("A002"));
    QTest::mouseClick(simple.BitBtn8, Qt::LeftButton);
    EXPECT_TRUE(dataset.names().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CondQueryTest, TypedDaysCompareAsTheDatabaseHoldsThem)
{
    const QList<std::pair<QString, QDate>> days = {{QStringLiteral("A001"), QDate(2026, 3, 5)},
                                                   {QStringLiteral("A002"), QDate(2026, 3, 15)},
                                                   {QStringLiteral("A003"), QDate(2025, 12, 31)}};
    // Stores each day in the form of the database in use, since the condition has to compare
    // against exactly that form.
    for (const auto &[no, day] : days)
        t.db().exec(QStringLiteral("update %1 set in_date=? where emp_no=?").arg(table),
                    {Dialect::dateToDb(t.db().kind(), day), no});
    struct Case {
        QString op;
        QString typed;
        QStringList names;
    };
    // Each way of typing a day must be turned into the stored form first. Compared as plain text,
    // "2026-3-5" sorts after "2026-03-15", and the first case would lose 李四.
    const QList<Case> cases = {
        {QStringLiteral(">="), QStringLiteral("2026-3-5"), {QStringLiteral("张三"), QStringLiteral("李四")}},
        {QStringLiteral("="), QStringLiteral(" 2026/3/15 "), {QStringLiteral("李四")}},
        {QStringLiteral("<"), QStringLiteral("20260101"), {QStringLiteral("O'Brien")}},
        {QStringLiteral(">"), QStringLiteral("2026.03.06"), {QStringLiteral("李四")}},
        {QStringLiteral("="), QStringLiteral("2026-03-05"), {QStringLiteral("张三")}},
    };
    const CondField inDate = field(QStringLiteral("in_date"), QStringLiteral("入厂日期"));
    for (const Case &c : cases) {
        Tfrmcommqry dlg({inDate}, dataset, table);
        dlg.cbxOp1->setCurrentText(c.op);
        dlg.edtValue1->setText(c.typed);
        QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_EQ(dataset.names(), c.names) << c.op.toStdString() << c.typed.toStdString();
    }
}

TEST_F(CondQueryTest, CaptionsComeFromTheCatalogueOfTheTable)
{
    ApplyBookSuffix(code, false);
    // the same field under another table's name must not lend its caption
    t.db().exec(QStringLiteral("insert into %1 (tbname, tbfield, ctitle, dispfld, dispord, tag) values ('TEAM', 'emp_no', '别的', 1, 1, 'PERSON')")
                    .arg(AccountTables::sharedTable(QStringLiteral("dbstru"))));
    // Case, brackets and blanks around a name do not matter. The unknown field gets an empty
    // caption in its own place, so the result still lines up with the request by index.
    const QStringList fields = {QStringLiteral("emp_no"), QStringLiteral("EMP_NAME"), QStringLiteral("[sex]"),
                                QStringLiteral(" rz_date "), QStringLiteral("nosuch")};
    EXPECT_EQ(GridCatalogue::captionsOfFields(t.db(), QStringLiteral("person"), fields),
              (QStringList{QStringLiteral("员工工号"), QStringLiteral("员工姓名"), QStringLiteral("性别"),
                           QStringLiteral("入职日期"), QString()}));
    // Asked under its own table name, the row added above does supply its caption.
    EXPECT_EQ(GridCatalogue::captionsOfFields(t.db(), QStringLiteral("TEAM"), {QStringLiteral("emp_no")}),
              QStringList{QStringLiteral("别的")});
}

TEST_F(CondQueryTest, AGridKeepsItsColumnsAndSortOverANewQuery)
{
    GridModel model(t.db());
    model.setUniqueKey({QStringLiteral("emp_no"), QStringLiteral("issue")});
    model.open(QueryCondition);
    const QList<GridColumn> columns = {GridColumn::fromLine(QStringLiteral("emp_name\t10\t姓名")),
                                       GridColumn::fromLine(QStringLiteral("emp_no\t8\t工号"))};
    model.setColumns(columns);
    // Descending, the opposite of the base query's order, so a sort lost on reopening would show.
    model.setSortKeys({{QStringLiteral("emp_no"), true}});
    GridConditionDataset rows(model);
    int opened = 0;
    // Counts the successful openings; the failed one further down must not add to it.
    rows.afterOpen = [&] { ++opened; };
    // Asked in upper case: the grid's lookup ignores case, unlike the one in SqlDataset.
    EXPECT_EQ(rows.fieldKind(QStringLiteral("CZ")), CondFieldKind::Boolean);
    EXPECT_EQ(rows.fieldKind(QStringLiteral("in_date")), CondFieldKind::DateTime);
    EXPECT_EQ(rows.fieldKind(QStringLiteral("emp_name")), CondFieldKind::Text);
    EXPECT_EQ(rows.fieldKind(QStringLiteral("issue")), CondFieldKind::Other);

    Tfrmcommqry dlg({CondField{QStringLiteral("离职"), QStringLiteral("cz"), rows.fieldKind(QStringLiteral("cz"))}}, rows, table);
    dlg.cbxOp1->setCurrentText(QStringLiteral("為真"));
    QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // The condition selects all columns of the table again, yet the two chosen ones and their
    // order stay.
    EXPECT_EQ(model.columns(), columns);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.value(0, QStringLiteral("emp_no")).toString(), QStringLiteral("A004"));  // still descending
    EXPECT_EQ(model.value(1, QStringLiteral("emp_no")).toString(), QStringLiteral("A002"));

    // a query that fails leaves the rows as they were
    rows.setCommand(QStringLiteral("select * from %1 where nosuch=?").arg(table), {1});
    // The error reaches the caller, and the model takes on neither rows nor columns of the failed
    // query.
    EXPECT_THROW(rows.open(), DbError);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columns(), columns);
    EXPECT_EQ(opened, 1);
}

// A user-defined field that another workstation removed while the list was
// open: the simple tab says which field is missing, without the query.
TEST_F(CondQueryTest, AFieldRemovedMeanwhileIsNamedWithoutTheQuery)
{
    t.db().exec(QStringLiteral("alter table %1 add column zdy1 varchar(20)").arg(table));
    QList<CondField> withUdf = fields();
    withUdf << field(QStringLiteral("zdy1"), QStringLiteral("自定义1"));
    // Built while the field still exists, so the dialog goes on offering it after the column is
    // dropped.
    Tfrmcommqry dlg(withUdf, dataset, table);
    {
        // A second connection plays the other workstation; it closes at the end of this block,
        // before the dialog runs its condition.
        Database other;
        other.open(t.settings());
        other.exec(QStringLiteral("alter table %1 drop column zdy1").arg(table));
    }
    // The added field is the last one in the list.
    dlg.cbxField1->setCurrentIndex(int(withUdf.size()) - 1);
    dlg.cbxOp1->setCurrentText(QStringLiteral("="));
    dlg.edtValue1->setText(QStringLiteral("x"));
    QTest::mouseClick(dlg.BitBtn8, Qt::LeftButton);
    // A single message with the field's name, in the program's words and not those of the
    // database.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("篩選失敗!\n字段不存在: zdy1")});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);  // the dialog closes all the same
}

TEST_F(CondQueryTest, InvalidConditionsShowAnError)
{
    Tfrmcommqry dlg(fields(), dataset, table);
    dlg.cbxField2->setCurrentIndex(1);
    dlg.cbxOp2->setCurrentText(QStringLiteral("為真"));  // true or false of a text
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    // The term is refused as it is added, so nothing wrong gets into the list.
    EXPECT_EQ(dlg.lstTerms->count(), 0);
    EXPECT_FALSE(messages.texts().isEmpty());

    // two terms without a connective fail when the query runs
    messages.clear();
    dlg.cbxOp2->setCurrentText(QStringLiteral("="));
    dlg.edtValue2->setText(QStringLiteral("a"));
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    // Adds the same term a second time. Adding does not check how terms join, so the mistake comes
    // out only on running.
    QTest::mouseClick(dlg.BitBtn4, Qt::LeftButton);
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    // One failed run gives one message.
    EXPECT_EQ(messages.shown.size(), 1);

    // a field name that is not a plain name never reaches SQL
    CondField bad{QStringLiteral("坏"), QStringLiteral("emp_no;drop table x"), CondFieldKind::Text};
    ConditionTerm term;
    term.field = bad;
    term.op = QStringLiteral("=");
    // Thrown while the term is being built, before there is any SQL to run.
    EXPECT_THROW(ConditionBuilder::term(term), DbError);
}

}  // namespace

}  // namespace testfile_core_condquery_dbtest
