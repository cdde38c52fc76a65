// The department-person tree on the installed account: the departments of
// perdet with what each node stands for, a department's persons read once
// through the window's query, nodeChosen on a change and on a click on the
// chosen node, and locatePerson opening the way down.

#include "core/ui/deptpersontree.h"
#include "core/ui/treeimages.h"
#include "database/database.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testfile_core_deptpersontree_dbtest {

namespace {

using Kind = DeptPersonTree::NodeKind;

class DeptPersonTreeTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        perdet = QStringLiteral("perdet") + TableSuffix;
        person = QStringLiteral("person") + TableSuffix;
        const int root = db().scalar(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)).toInt();
        const int production = addDept(root, QStringLiteral("101"), QStringLiteral("生产部"));
        addDept(production, QStringLiteral("10101"), QStringLiteral("一车间"));
        addDept(root, QStringLiteral("201"), QStringLiteral("仓库"));
        addDept(root, QStringLiteral("301"), QStringLiteral("品管部"));  // nobody works there
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("10101"));
        addPerson(QStringLiteral("0021"), QStringLiteral("李小四"), QStringLiteral("10101"));
        addPerson(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("201"));
        addPerson(QStringLiteral("004"), QStringLiteral("赵六"), QStringLiteral("201"));  // the query leaves him out
    }

    int addDept(int parent, const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (?, ?, ?)").arg(perdet),
                  {parent, code, name});
        return db().scalar(QStringLiteral("select nkey from %1 where dept_no=?").arg(perdet), {code}).toInt();
    }
    void addPerson(const QString &no, const QString &name, const QString &dept)
    {
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment) values (?, ?, ?, '')").arg(person),
                  {no, name, dept});
    }

    // The window's query: the persons of exactly that department, with a
    // bound value of its own to show that the values travel with the text.
    void build(DeptPersonTree &tree)
    {
        tree.build(db(), perdet, [this](const QString &deptNo) {
            asked << deptNo;
            return SqlPart{QStringLiteral("select emp_no, emp_name from %1 where dept_no=? and emp_no<>? order by emp_no")
                               .arg(person),
                           {deptNo, QStringLiteral("004")}};
        });
    }

    static QTreeWidgetItem *findNode(const QTreeWidget &tree, Kind kind, const QString &code)
    {
        QTreeWidgetItem *found = nullptr;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
            if (!found && DeptPersonTree::nodeKind(item) == kind && DeptPersonTree::nodeCode(item) == code)
                found = item;
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i));
        return found;
    }
    // "kind:code:name text" of each child
    static QStringList children(const QTreeWidgetItem *node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i) {
            const QTreeWidgetItem *c = node->child(i);
            out << QStringLiteral("%1:%2:%3 %4")
                       .arg(int(DeptPersonTree::nodeKind(c)))
                       .arg(DeptPersonTree::nodeCode(c), DeptPersonTree::nodeName(c), c->text(0));
        }
        return out;
    }
    static void click(DeptPersonTree &tree, QTreeWidgetItem *item)
    {
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }

    QString perdet, person;
    QStringList asked;
    MessageRecorder messages;
};

TEST_F(DeptPersonTreeTest, BuildsTheDepartmentsWithWhatEachNodeStandsFor)
{
    DeptPersonTree tree;
    QSignalSpy chosen(&tree, &DeptPersonTree::nodeChosen);
    build(tree);
    EXPECT_EQ(chosen.size(), 0);  // building chooses nothing
    EXPECT_TRUE(asked.isEmpty());  // persons wait for their department to open
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(DeptPersonTree::nodeKind(root), Kind::All);
    EXPECT_EQ(DeptPersonTree::nodeCode(root), QString());

    const QString dept = QString::number(int(Kind::Department));
    const QString placeholder = QString::number(int(Kind::Placeholder));
    const QStringList top = children(root);
    EXPECT_TRUE(top.contains(dept + QStringLiteral(":101:生产部 生产部[101]"))) << top.join(u'|').toStdString();
    EXPECT_TRUE(top.contains(dept + QStringLiteral(":201:仓库 仓库[201]"))) << top.join(u'|').toStdString();
    // a department with sub-departments shows them, a leaf one a placeholder
    QTreeWidgetItem *production = findNode(tree, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    ASSERT_EQ(production->childCount(), 1);
    EXPECT_TRUE(children(production).first().startsWith(dept + QStringLiteral(":10101:一车间 ")));
    QTreeWidgetItem *workshop = production->child(0);
    ASSERT_EQ(workshop->childCount(), 1);
    EXPECT_TRUE(children(workshop).first().startsWith(placeholder + QStringLiteral("::")));

    // nothing chosen yet: the root stands in; selectRoot chooses and opens it
    EXPECT_EQ(tree.currentKind(), Kind::All);
    tree.selectRoot();
    EXPECT_EQ(tree.currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(chosen.size(), 1);

    // building again starts over without choosing anything
    build(tree);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DeptPersonTreeTest, ADepartmentOpensToItsPersonsThroughTheQueryOnce)
{
    DeptPersonTree tree;
    build(tree);
    tree.show();
    const QString personKind = QString::number(int(Kind::Person));

    QTreeWidgetItem *store = findNode(tree, Kind::Department, QStringLiteral("201"));
    ASSERT_NE(store, nullptr);
    store->setExpanded(true);
    EXPECT_EQ(asked, QStringList{"201"});
    EXPECT_EQ(children(store), QStringList{personKind + QStringLiteral(":003:王五 王五(003)")});
    // closed and opened again: the persons stay, the query is not asked again
    store->setExpanded(false);
    store->setExpanded(true);
    EXPECT_EQ(asked, QStringList{"201"});
    EXPECT_EQ(store->childCount(), 1);

    // exactly the department's code: 101 has sub-departments and no placeholder
    QTreeWidgetItem *production = findNode(tree, Kind::Department, QStringLiteral("101"));
    production->setExpanded(true);
    EXPECT_EQ(asked, QStringList{"201"});
    QTreeWidgetItem *workshop = findNode(tree, Kind::Department, QStringLiteral("10101"));
    workshop->setExpanded(true);
    EXPECT_EQ(asked, (QStringList{"201", "10101"}));
    EXPECT_EQ(children(workshop), (QStringList{personKind + QStringLiteral(":002:李四 李四(002)"),
                                                personKind + QStringLiteral(":0021:李小四 李小四(0021)")}));

    // a department without persons loses its placeholder and is not asked again
    QTreeWidgetItem *quality = findNode(tree, Kind::Department, QStringLiteral("301"));
    ASSERT_NE(quality, nullptr);
    quality->setExpanded(true);
    EXPECT_EQ(quality->childCount(), 0);
    quality->setExpanded(false);
    quality->setExpanded(true);
    EXPECT_EQ(asked, (QStringList{"201", "10101", "301"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The pictures: the root shut or open, the departments, and the persons a
// department opens to, each with its own picture while selected.
TEST_F(DeptPersonTreeTest, EveryNodeShowsItsPicture)
{
    auto picture = [](const QIcon &icon, QIcon::Mode mode = QIcon::Normal) {
        return icon.pixmap(QSize(16, 16), mode).toImage();
    };
    DeptPersonTree tree;
    build(tree);
    tree.show();
    QTreeWidgetItem *root = tree.topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(root->isExpanded());
    EXPECT_EQ(picture(root->icon(0)), picture(TreeImage(0)));
    QTreeWidgetItem *store = findNode(tree, Kind::Department, QStringLiteral("201"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(picture(store->icon(0)), picture(TreeImage(1)));
    EXPECT_EQ(picture(store->icon(0), QIcon::Selected), picture(TreeImage(3)));
    store->setExpanded(true);
    ASSERT_EQ(store->childCount(), 1);
    EXPECT_EQ(picture(store->child(0)->icon(0)), picture(TreeImage(4)));
    EXPECT_EQ(picture(store->child(0)->icon(0), QIcon::Selected), picture(TreeImage(5)));
    root->setExpanded(true);
    EXPECT_NE(picture(root->icon(0)), picture(TreeImage(0)));
    root->setExpanded(false);
    EXPECT_EQ(picture(root->icon(0)), picture(TreeImage(0)));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DeptPersonTreeTest, AFailingPersonsQueryIsShownAndKeepsThePlaceholder)
{
    DeptPersonTree tree;
    tree.build(db(), perdet, [](const QString &) { return SqlPart{QStringLiteral("select emp_no from nosuchtable"), {}}; });
    QTreeWidgetItem *store = findNode(tree, Kind::Department, QStringLiteral("201"));
    ASSERT_NE(store, nullptr);
    store->setExpanded(true);
    EXPECT_EQ(messages.texts().size(), 1);
    ASSERT_EQ(store->childCount(), 1);
    EXPECT_EQ(DeptPersonTree::nodeKind(store->child(0)), Kind::Placeholder);
}

TEST_F(DeptPersonTreeTest, NodeChosenOnAChangeAndOnAClickOnTheChosenNode)
{
    DeptPersonTree tree;
    build(tree);
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.selectRoot();
    QSignalSpy chosen(&tree, &DeptPersonTree::nodeChosen);

    QTreeWidgetItem *store = findNode(tree, Kind::Department, QStringLiteral("201"));
    QTreeWidgetItem *production = findNode(tree, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(store, nullptr);
    ASSERT_NE(production, nullptr);

    tree.setCurrentItem(store);  // a change by the program
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(tree.currentCode(), QStringLiteral("201"));
    click(tree, store);  // the node already chosen: read again
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_EQ(tree.currentItem(), store);
    click(tree, production);  // another node: once, not twice
    EXPECT_EQ(chosen.size(), 3);
    EXPECT_EQ(tree.currentKind(), Kind::Department);
    EXPECT_EQ(tree.currentCode(), QStringLiteral("101"));
    click(tree, production);
    EXPECT_EQ(chosen.size(), 4);
    // setting the node already chosen is no change
    tree.setCurrentItem(production);
    EXPECT_EQ(chosen.size(), 4);
}

TEST_F(DeptPersonTreeTest, LocatePersonOpensTheWayDownAndSelectsThePerson)
{
    struct Case {
        const char *empNo, *deptNo;
        bool found;
    } cases[] = {
        {"002", "10101", true},   // two levels down
        {" 003 ", "201 ", true},  // codes as read from padded columns
        {"004", "201", false},    // left out by the window's query
        {"003", "10101", false},  // not in that department
        {"999", "201", false},
        {"002", "999", false},    // no such department
        {"001", "101", false},    // a department with sub-departments lists no persons
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.empNo) + " in " + c.deptNo);
        DeptPersonTree tree;
        build(tree);
        tree.selectRoot();
        QTreeWidgetItem *root = tree.topLevelItem(0);
        QSignalSpy chosen(&tree, &DeptPersonTree::nodeChosen);
        const bool found = tree.locatePerson(QString::fromUtf8(c.empNo), QString::fromUtf8(c.deptNo));
        EXPECT_EQ(found, c.found);
        if (!c.found) {
            EXPECT_EQ(tree.currentItem(), root);  // nothing chosen anew
            EXPECT_EQ(chosen.size(), 0);
            continue;
        }
        QTreeWidgetItem *node = tree.currentItem();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(DeptPersonTree::nodeKind(node), Kind::Person);
        EXPECT_EQ(DeptPersonTree::nodeCode(node), QString::fromUtf8(c.empNo).trimmed());
        EXPECT_EQ(chosen.size(), 1);
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded()) << up->text(0).toStdString();
        EXPECT_EQ(DeptPersonTree::nodeCode(node->parent()), QString::fromUtf8(c.deptNo).trimmed());
    }

    // a department already open is not read again
    DeptPersonTree tree;
    build(tree);
    asked.clear();
    ASSERT_TRUE(tree.locatePerson(QStringLiteral("002"), QStringLiteral("10101")));
    ASSERT_TRUE(tree.locatePerson(QStringLiteral("0021"), QStringLiteral("10101")));
    EXPECT_EQ(asked, QStringList{"10101"});
    EXPECT_EQ(tree.currentCode(), QStringLiteral("0021"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace

}  // namespace testfile_core_deptpersontree_dbtest
