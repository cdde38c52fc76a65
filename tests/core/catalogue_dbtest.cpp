// The column catalogue helpers, new column codes and the department trees.

#include "core/catalogue.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/querydataset.h"
#include "core/ui/trees.h"
#include "tests/common/programdbtest.h"

#include <QStandardItemModel>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace testfile_core_catalogue_dbtest {

namespace {

// Fixture on a logged-in program database. Every test starts with an empty column catalogue, but
// the department table keeps its installed root, so the tests hang their departments under that
// row instead of making one.
class CatalogueTest : public ProgramDbTest {
protected:
    // The table names are put together after the login because they take TableSuffix as it stands
    // at that moment.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        dbstru = QStringLiteral("dbstru") + TableSuffix;
        perdet = QStringLiteral("perdet") + TableSuffix;
        // Rows already in the catalogue would change both the numbers MakeFieldCode gives out and
        // the title lists, so the tests need it empty.
        db().exec(QStringLiteral("delete from %1").arg(dbstru));
    }
    // Writes one catalogue row. The tag names the group a column belongs to, ord its place in the
    // title lists, and disp 0 keeps it out of them.
    void addColumn(const QString &field, const QString &title, const QString &tag, int ord, int disp = 1,
                   const QString &table = QStringLiteral("PERSON"))
    {
        db().exec(QStringLiteral("insert into %1 (tbname, tbfield, ctitle, dispfld, dispord, tag) values (?, ?, ?, ?, ?, ?)").arg(dbstru),
                  {table, field, title, disp, ord, tag});
    }
    // Reads the new key back by department number, so a number must not occur twice within a test,
    // or the key of another row could come back.
    int addDept(int parent, const QString &no, const QString &name)
    {
        db().exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (?, ?, ?)").arg(perdet), {parent, no, name});
        return db().scalar(QStringLiteral("select nkey from %1 where dept_no=?").arg(perdet), {no}).toInt();
    }
    // The root is the row whose parent is 0. The query names no order, so it has one clear answer
    // only while a single such row exists.
    int rootKey() { return db().scalar(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)).toInt(); }
    // Ordering by key lists siblings in the order they were added, and the child indexes used in
    // the tests depend on that.
    QString treeSql() { return QStringLiteral("select * from %1 order by nkey").arg(perdet); }

    QString dbstru;
    QString perdet;
};

// A code is the caption's pinyin initials, with ~ and a number once those initials are taken.
// Stored names count with or without brackets: XM, [XM~1] and [XM~2] make the next one XM~3.
TEST_F(CatalogueTest, MakeFieldCodeCountsUpAsTheCatalogueFills)
{
    EXPECT_EQ(GetPinyinInitials(QStringLiteral("  姓名 ")), QStringLiteral("XM"));
    EXPECT_EQ(MakeFieldCode(QStringLiteral("姓名")), QStringLiteral("XM"));
    addColumn(QStringLiteral("XM"), QStringLiteral("姓名"), QStringLiteral("USERDEF"), 1);
    // A different caption with the same initials: the clash is between codes, not between
    // captions.
    EXPECT_EQ(MakeFieldCode(QStringLiteral("星码")), QStringLiteral("XM~1"));
    addColumn(QStringLiteral("[XM~1]"), QStringLiteral("星码"), QStringLiteral("SALARY"), 2);
    EXPECT_EQ(MakeFieldCode(QStringLiteral("薪目")), QStringLiteral("XM~2"));
    addColumn(QStringLiteral("[XM~2]"), QStringLiteral("薪目"), QStringLiteral("SALARY"), 3);
    // A caption that is already in the catalogue still gets a new code, it does not get its old
    // one back.
    EXPECT_EQ(MakeFieldCode(QStringLiteral("姓名")), QStringLiteral("XM~3"));
    // other tables' columns do not count
    addColumn(QStringLiteral("JBGZ"), QStringLiteral("基本工资"), QStringLiteral("SALARY"), 4, 1, QStringLiteral("other"));
    EXPECT_EQ(MakeFieldCode(QStringLiteral("基本工资")), QStringLiteral("JBGZ"));
    // letters of the caption come back upper-cased
    EXPECT_EQ(MakeFieldCode(QStringLiteral("ab工资")), QStringLiteral("ABGZ"));
}

// Titles come from the rows of the matching tag, in dispord order and trimmed. The person list
// also takes in the user-defined columns.
TEST_F(CatalogueTest, ColumnTitlesByGroupAndOrder)
{
    // Inserted before the column with order 1, so insertion order alone could not give the
    // expected list.
    addColumn(QStringLiteral("emp_name"), QStringLiteral(" 姓名 "), QStringLiteral("PERSON"), 2);
    addColumn(QStringLiteral("emp_no"), QStringLiteral("工号"), QStringLiteral("person"), 1);
    addColumn(QStringLiteral("[U1]"), QStringLiteral("爱好"), QStringLiteral("USERDEF"), 3);
    addColumn(QStringLiteral("sex"), QStringLiteral("性别"), QStringLiteral("PERSON"), 0, 0);  // not displayable
    addColumn(QStringLiteral("cqts"), QStringLiteral("出勤天数"), QStringLiteral("ATTEND"), 1);
    addColumn(QStringLiteral("roomrent"), QStringLiteral("房租"), QStringLiteral("DORM"), 1);
    // Orders 1, 2 and 3. The tag stored as "person" counts like "PERSON", and the sex column,
    // whose order 0 would put it first, is missing because its disp is 0.
    EXPECT_EQ(ListPersonColumnTitles(), (QStringList{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("爱好")}));
    EXPECT_EQ(ListAttendColumnTitles(), QStringList{QStringLiteral("出勤天数")});
    EXPECT_EQ(ListDormColumnTitles(), QStringList{QStringLiteral("房租")});
    // The field name comes back as stored, brackets included, and the table name matches although
    // the rows say PERSON.
    EXPECT_EQ(FieldNameOfCaption(QStringLiteral("爱好"), QStringLiteral("person")), QStringLiteral("[U1]"));
    EXPECT_EQ(FieldNameOfCaption(QStringLiteral("没有"), QStringLiteral("person")), QString());
}

// Two passes over the same dataset: the first gives captions to fields the catalogue knows by
// name, the second also to fields that are only the beginning of a catalogue name.
TEST_F(CatalogueTest, FieldCaptionsFromTheCatalogue)
{
    addColumn(QStringLiteral("emp_no"), QStringLiteral("工号"), QStringLiteral("PERSON"), 1);
    // Stored with brackets, while the dataset's field is plain JBGZ; the two must still match.
    addColumn(QStringLiteral("[JBGZ]"), QStringLiteral("基本工资"), QStringLiteral("SALARY"), 2);
    addColumn(QStringLiteral("dept_no_full"), QStringLiteral("部门全码"), QStringLiteral("PERSON"), 3);
    QueryDataSet ds(db());
    // Fields without any rows are enough here, since only the labels are looked at. The last field
    // brings a label of its own.
    ds.openRows({{QStringLiteral("emp_no"), FieldKind::Text, {}}, {QStringLiteral("JBGZ"), FieldKind::Number, {}},
                 {QStringLiteral("dept_no"), FieldKind::Text, {}}, {QStringLiteral("other"), FieldKind::Text, QStringLiteral("own")}},
                {});
    ApplyFieldCaptions(ds, QStringLiteral("person"));
    EXPECT_EQ(ds.fields().at(0).displayLabel, QStringLiteral("工号"));
    EXPECT_EQ(ds.fields().at(1).displayLabel, QStringLiteral("基本工资"));
    // dept_no_full is not the same name as dept_no, so the exact pass finds nothing and the label
    // stays the field name.
    EXPECT_EQ(ds.fields().at(2).displayLabel, QStringLiteral("dept_no"));
    EXPECT_EQ(ds.fields().at(3).displayLabel, QStringLiteral("own"));
    // dept_no is the start of dept_no_full, so this pass gives it that column's caption.
    ApplyFieldCaptionsByPrefix(ds, QStringLiteral("person"));
    EXPECT_EQ(ds.fields().at(2).displayLabel, QStringLiteral("部门全码"));
}

TEST_F(CatalogueTest, PayItemsOfAPayAccount)
{
    const QString items = QStringLiteral("payitems") + AccountCode;
    const auto add = [&](const QString &acc, int no, const QString &gzno, const QString &name, const QString &mode) {
        db().exec(QStringLiteral("insert into %1 (accname, item_no, gzno, gzname, prmode) values (?, ?, ?, ?, ?)").arg(items),
                  {acc, no, gzno, name, mode});
    };
    // Item 2 goes in before item 1 and with a trailing blank, so the list below has to sort by
    // item_no and trim.
    add(QStringLiteral("工人"), 2, QStringLiteral("[JJ]"), QStringLiteral("奖金 "), QStringLiteral("录入项"));
    add(QStringLiteral("工人"), 1, QStringLiteral("[JBGZ]"), QStringLiteral("基本工资"), QStringLiteral("录入项"));
    add(QStringLiteral("工人"), 3, QStringLiteral("[SF]"), QStringLiteral("实发"), QStringLiteral("计算项"));
    add(QStringLiteral("职员"), 1, QStringLiteral("[XJ]"), QStringLiteral("薪金"), QStringLiteral("计算项"));
    // Both modes are listed, input and calculated, but nothing of the other pay account.
    EXPECT_EQ(ListPayItemNames(QStringLiteral("工人")),
              (QStringList{QStringLiteral("基本工资"), QStringLiteral("奖金"), QStringLiteral("实发")}));
    // Fills the global lists InputPayItemNos and InputPayItemNames with the items of mode 录入项
    // only, which leaves out the calculated [SF].
    LoadInputPayItems(QStringLiteral("工人"));
    // The order of loading is not part of the test: the numbers are sorted first and the names are
    // checked by their count alone.
    InputPayItemNos.sort();
    EXPECT_EQ(InputPayItemNos, (QStringList{QStringLiteral("[JBGZ]"), QStringLiteral("[JJ]")}));
    EXPECT_EQ(InputPayItemNames.size(), 2);
    // This account has only a calculated item, so both lists must end up empty; items left over
    // from the first load would show here.
    LoadInputPayItems(QStringLiteral("职员"));
    EXPECT_TRUE(InputPayItemNos.isEmpty());
    EXPECT_TRUE(InputPayItemNames.isEmpty());
}

// Two teams called 一组 stand under different departments, each with its own shift. A tree that
// looked parents up by name would hang both shifts under one of them.
TEST_F(CatalogueTest, TreeViewKeepsSameNamedNodesApart)
{
    const int root = rootKey();
    const int prod = addDept(root, QStringLiteral("01"), QStringLiteral("生产部"));
    const int qc = addDept(root, QStringLiteral("02"), QStringLiteral("品管部"));
    const int prodTeam = addDept(prod, QStringLiteral("0101"), QStringLiteral("一组"));
    const int qcTeam = addDept(qc, QStringLiteral("0201"), QStringLiteral("一组"));
    addDept(prodTeam, QStringLiteral("010101"), QStringLiteral("甲班"));
    addDept(qcTeam, QStringLiteral("020101"), QStringLiteral("乙班"));

    QTreeWidget tree;
    // Both flags are off for this fill, which gives plain names. The second fill turns both on.
    FillTreeView(&tree, treeSql(), QStringLiteral("deptment"), perdet, false, QStringLiteral("dept_no"), false);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *top = tree.topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("所有部门"));
    ASSERT_EQ(top->childCount(), 2);
    QTreeWidgetItem *prodNode = top->child(0);
    QTreeWidgetItem *qcNode = top->child(1);
    ASSERT_EQ(prodNode->childCount(), 1);
    ASSERT_EQ(qcNode->childCount(), 1);
    EXPECT_EQ(prodNode->child(0)->text(0), QStringLiteral("一组"));
    // The key is the department's nkey, the one thing that tells two nodes with the same text
    // apart.
    EXPECT_EQ(NodeKey(prodNode->child(0)), prodTeam);
    EXPECT_EQ(NodeKey(qcNode->child(0)), qcTeam);
    ASSERT_EQ(prodNode->child(0)->childCount(), 1);
    ASSERT_EQ(qcNode->child(0)->childCount(), 1);
    EXPECT_EQ(prodNode->child(0)->child(0)->text(0), QStringLiteral("甲班"));
    EXPECT_EQ(qcNode->child(0)->child(0)->text(0), QStringLiteral("乙班"));

    // with codes, the node texts carry them and the helpers take them apart
    FillTreeView(&tree, treeSql(), QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"), true);
    // The nodes are fetched again from the refilled tree; the item pointers of the first fill are
    // not used past this point.
    QTreeWidgetItem *team = tree.topLevelItem(0)->child(1)->child(0);
    EXPECT_EQ(team->text(0), QStringLiteral("一组[0201]"));
    EXPECT_EQ(NodeBracketCode(team), QStringLiteral("0201"));
    EXPECT_EQ(ParentNodeBracketCode(team), QStringLiteral("02"));
    EXPECT_EQ(ParentNodeBracketName(team), QStringLiteral("品管部"));
    EXPECT_EQ(ParentNodeBracketCode(tree.topLevelItem(0)), QString());
    // placeholders under the childless nodes of levels 1 to 3
    ASSERT_EQ(team->child(0)->childCount(), 1);
    // The team is at level 2 and its shift at level 3, so the shift, which has no department below
    // it, carries the placeholder.
    EXPECT_EQ(team->child(0)->child(0)->text(0), kPlaceholderText);
    QTreeWidgetItem *shift = tree.topLevelItem(0)->child(0)->child(0)->child(0);
    ASSERT_EQ(shift->childCount(), 1);
    // A placeholder has key 0, so it cannot be mistaken for one of the departments added here.
    EXPECT_EQ(NodeKey(shift->child(0)), 0);
}

// The chain is deeper than either widget shows, so both limits come into play on the same data.
TEST_F(CatalogueTest, TreeDepthLimits)
{
    // a chain of eleven levels below the root
    int parent = rootKey();
    // Each new department becomes the parent of the next, which gives D1 to D11 in a single line.
    for (int level = 1; level <= 11; ++level)
        parent = addDept(parent, QStringLiteral("D%1").arg(level), QStringLiteral("部门%1").arg(level));

    QTreeWidget tree;
    FillTreeView(&tree, treeSql(), QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"), true);
    int levels = 0;
    // Follows the first child down to a node without children. A placeholder would count as one
    // more level, so the count below also shows that none was added.
    for (QTreeWidgetItem *node = tree.topLevelItem(0); node; node = node->childCount() ? node->child(0) : nullptr)
        ++levels;
    EXPECT_EQ(levels, kTreeViewLevels);  // the root and four levels, no placeholder at the fifth

    TTreeCombo combo;
    FillTreeCombo(&combo, treeSql(), QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"));
    QStandardItemModel *model = combo.treeModel();
    ASSERT_EQ(model->rowCount(), 1);
    levels = 0;
    QStandardItem *deepest = nullptr;
    for (QStandardItem *node = model->item(0); node; node = node->rowCount() ? node->child(0) : nullptr) {
        ++levels;
        deepest = node;
    }
    EXPECT_EQ(levels, kTreeComboLevels);
    // The root and D1 to D8 are nine levels; D9 to D11 are cut off. With codes, the combo puts the
    // number before the name, unlike the tree view's brackets.
    EXPECT_EQ(deepest->text(), QStringLiteral("D8 部门8"));
    // QComboBox's own index reaches only the rows directly under its root index, so a nested node
    // is chosen through its item.
    combo.setSelectedItem(deepest);
    EXPECT_EQ(combo.currentText(), QStringLiteral("D8 部门8"));
    EXPECT_EQ(NodeKey(combo.selectedItem()), db().scalar(QStringLiteral("select nkey from %1 where dept_no='D8'").arg(perdet)).toInt());
}

TEST_F(CatalogueTest, TreeComboTopLevelNodes)
{
    // Read before the second row with parent 0 goes in, since rootKey would then match two rows.
    const int root = rootKey();
    addDept(root, QStringLiteral("01"), QStringLiteral("生产部"));
    addDept(0, QStringLiteral("90"), QStringLiteral("外协"));
    TTreeCombo combo;
    // Every row with parent 0 becomes a top node, not just the first, and the top nodes follow the
    // key order of treeSql.
    FillTreeCombo(&combo, treeSql(), QStringLiteral("deptment"), perdet, false, QStringLiteral("dept_no"));
    QStandardItemModel *model = combo.treeModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0)->text(), QStringLiteral("所有部门"));
    EXPECT_EQ(model->item(0)->child(0)->text(), QStringLiteral("生产部"));
    EXPECT_EQ(model->item(1)->text(), QStringLiteral("外协"));
}

}  // namespace

}  // namespace testfile_core_catalogue_dbtest
