// The department window and its editor, driven through their widgets.

#include "database/dbreason.h"
#include "personnel/departments.h"
#include "personnel/windows/frmperdettree.h"
#include "personnel/windows/frmperdettree_ad.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/personnel_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace testfile_personnel_perdettree_dbtest {

namespace {

// Each test drives the department tree through its add, edit and delete buttons and checks the
// tree, the status line, the messages and the stored departments. answerEditor() has to be called
// before the click that opens the editor; it also notes the editor's title and the code it opened
// with. Departments are prepared through Departments::add() before the window is built, so the
// tree contains them from the start. Nodes are found by code with nodeWithCode() after each
// change.
class PerDetTreeTest : public PersonnelDbTest {
protected:
    // Answers the next modal editor with a code and a name (or cancels it);
    // an editor that refuses the answer is closed.
    void answerEditor(const QString &code, const QString &name, bool cancel = false)
    {
        // Code and name are captured by copy: the handler runs after this function has returned,
        // when references to them would dangle.
        whenModal<TFrmPerDetTree_ad>(
            [=, this](TFrmPerDetTree_ad *d) {
                // Title and code are noted before anything is typed, so prefilled holds what the
                // window put in.
                editorTitle = d->windowTitle();
                prefilled = d->DBEdit1->text();
                if (cancel) {
                    QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
                    return;
                }
                d->DBEdit1->setText(code);
                d->DBEdit2->setText(name);
                QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            },
            LeftOpen::Closes);
    }
    // Node texts look like 生产部[001]. Matching with the opening bracket keeps 001 from finding
    // 00101, and a bare 01 from finding either. Returns null if no node has the code, and the
    // root, which shows none, is never found.
    QTreeWidgetItem *nodeWithCode(TFrmPerDetTree &w, const QString &code)
    {
        for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it)
            if ((*it)->text(0).endsWith(u'[' + code + u']'))
                return *it;
        return nullptr;
    }
    // These keep the values of the last editor opened, so read them after the click and before the
    // next one.
    QString editorTitle, prefilled;
};

TEST_F(PerDetTreeTest, AddingUnderTheRootAndUnderADepartment)
{
    TFrmPerDetTree w;
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral("共有部门: 0 个"));
    ASSERT_NE(w.TreeView1->currentItem(), nullptr);
    // The root is current from the start, so the first department is added under it without
    // selecting anything.
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("所有部门"));

    answerEditor(QStringLiteral("001"), QStringLiteral("生产部"));
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(editorTitle, QStringLiteral("部门设定增加"));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral("共有部门: 1 个"));
    QTreeWidgetItem *dept = nodeWithCode(w, QStringLiteral("001"));
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(dept->text(0), QStringLiteral("生产部[001]"));

    w.TreeView1->setCurrentItem(dept);
    // 00201 does not begin with the parent's 001, so it is refused and the count stays at 1.
    answerEditor(QStringLiteral("00201"), QStringLiteral("一车间"));
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(prefilled, QStringLiteral("001"));
    EXPECT_EQ(messages.last(), QStringLiteral("部门编号与父部门前缀不一致!"));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral("共有部门: 1 个"));

    // Looked up again instead of reusing dept, since an item pointer is good only as long as the
    // tree keeps that item.
    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("001")));
    answerEditor(QStringLiteral("00101"), QStringLiteral("一车间"));
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("00101")));
    answerEditor(QStringLiteral("0010101"), QStringLiteral("一组"));
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral("共有部门: 3 个"));
    // The root does not count as a level: 001 is 1, 00101 is 2 and 0010101 is 3.
    EXPECT_EQ(TFrmPerDetTree::nodeLevel(nodeWithCode(w, QStringLiteral("0010101"))), 3);

    // The third level takes no children.
    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("0010101")));
    // No editor answer is queued, because the message has to come in place of the editor.
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("最大部门数不可超过3级!"));
}

TEST_F(PerDetTreeTest, EditingCarriesTheCodeToPersonsAndCancelChangesNothing)
{
    DeptEditState s;
    s.ParentDeptKey = Departments::rootKey();
    Departments::add(s, QStringLiteral("001"), QStringLiteral("生产部"));
    // A live person (cz 0) in 001. The edit has to carry both code and name over to this row, and
    // the row then blocks the deletion.
    db().exec(QStringLiteral("insert into person%1 (emp_no, dept_no, deptment, cz, invisible) values ('A1', '001', '生产部', 0, 0)")
                  .arg(TableSuffix));
    TFrmPerDetTree w;
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("不可修改根节点!"));
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("不可删除根节点!"));

    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("001")));
    answerEditor({}, {}, true);
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    // The window's state tells a cancelled edit from a saved one.
    EXPECT_TRUE(w.state().DeptEditCancelled);
    // An edit opens with the department's own code, while adding opens with the parent's.
    EXPECT_EQ(prefilled, QStringLiteral("001"));

    answerEditor(QStringLiteral("002"), QStringLiteral("制造部"));
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    EXPECT_EQ(editorTitle, QStringLiteral("部门设定修改"));
    EXPECT_NE(nodeWithCode(w, QStringLiteral("002")), nullptr);
    // Joining the two columns checks code and name in one query; if either were null, the result
    // would be null and the check would fail.
    EXPECT_EQ(db().scalar(QStringLiteral("select dept_no || deptment from person%1 where emp_no='A1'").arg(TableSuffix)).toString(),
              QStringLiteral("002制造部"));

    // A department with a live person stays.
    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("002")));
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("无法删除该部门,因为它包含有员工!"));
    EXPECT_TRUE(Departments::codeExists(QStringLiteral("002")));
}

TEST_F(PerDetTreeTest, AnEditThatAColleagueHoldsFailsWithTheDatabasesReason)
{
    // The department is added before the colleague's transaction starts, as the open change would
    // hold up this write too.
    DeptEditState s;
    s.ParentDeptKey = Departments::rootKey();
    Departments::add(s, QStringLiteral("001"), QStringLiteral("生产部"));
    // A colleague is changing the department and has not committed yet. The
    // program gives up waiting soon, rather than after the usual timeout.
    db().exec(db().kind() == DbKind::SQLite ? QStringLiteral("PRAGMA busy_timeout=100")
                                            : QStringLiteral("SET lock_timeout = '100ms'"));
    Database colleague;
    // The same settings, so this second connection works on the same database and its lock really
    // stands in the way.
    colleague.open(t.settings());
    // Held by pointer so that it can be ended in the middle of the test. While it lives, the
    // change below stays uncommitted.
    auto tx = std::make_unique<Transaction>(colleague);
    colleague.exec(QStringLiteral("update %1 set deptment=? where dept_no=?").arg(Departments::tableName()),
                   {QStringLiteral("同事改的"), QStringLiteral("001")});

    TFrmPerDetTree w;
    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("001")));
    messages.clear();
    answerEditor(QStringLiteral("002"), QStringLiteral("制造部"));
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    // Exactly one message, asserted because last() is read next.
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(u'|').toStdString();
    const QString sentence = QStringLiteral("执行该操作发生错误,数据保存失败!");
    const QString text = messages.last();
    EXPECT_TRUE(text.startsWith(sentence + u'\n')) << text.toStdString();
    // the reason in words, without the statement
    EXPECT_EQ(text, sentence + u'\n' + DbReason::kLockWait);
    EXPECT_FALSE(text.contains(QStringLiteral("update"), Qt::CaseInsensitive)) << text.toStdString();

    // nothing of the edit was saved
    tx.reset();
    // The transaction is gone by now, so these reads show what the edit itself left behind.
    EXPECT_TRUE(Departments::codeExists(QStringLiteral("001")));
    EXPECT_FALSE(Departments::codeExists(QStringLiteral("002")));
}

TEST_F(PerDetTreeTest, DeletingSelectsTheNodeBefore)
{
    DeptEditState s;
    s.ParentDeptKey = Departments::rootKey();
    Departments::add(s, QStringLiteral("001"), QStringLiteral("生产部"));
    Departments::add(s, QStringLiteral("002"), QStringLiteral("品管部"));
    TFrmPerDetTree w;
    w.TreeView1->setCurrentItem(nodeWithCode(w, QStringLiteral("002")));
    // Only the first question gets this No. The second click has no answer queued and the deletion
    // goes ahead.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_TRUE(Departments::codeExists(QStringLiteral("002")));
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    EXPECT_FALSE(Departments::codeExists(QStringLiteral("002")));
    // With 002 gone, the sibling before it becomes the current node, so the tree is not left
    // without a selection.
    EXPECT_EQ(w.TreeView1->currentItem(), nodeWithCode(w, QStringLiteral("001")));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral("共有部门: 1 个"));
}

TEST_F(PerDetTreeTest, WithoutTheEditRightTheCommandsDoNothing)
{
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'N48', '部门设定', 1, 0, 0, 1)"));
    TFrmPerDetTree w;
    EXPECT_FALSE(w.btnAdd->isEnabled());
    EXPECT_FALSE(w.btnEdit->isEnabled());
    EXPECT_FALSE(w.btnDelete->isEnabled());
    // Direct calls go past the disabled buttons. No editor is answered here, so nothing may open.
    w.btnAddClick();
    w.btnDeleteClick();
    EXPECT_TRUE(messages.shown.isEmpty());
    // The one entry is the root: the tree shows it even when the status line counts 0 departments.
    EXPECT_EQ(Departments::load().size(), 1);
}

}  // namespace

}  // namespace testfile_personnel_perdettree_dbtest

#include "core/mainmenu.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/personnel.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace testfile_personnel_perdettree_dbtest {

namespace {

// The unnamed namespace opened again above is the same one within this source, so the test uses
// the fixture declared earlier.
TEST_F(PerDetTreeTest, TheMenuOpensTheDepartmentWindowOnce)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N48")));
    MenuCommands::run(QStringLiteral("N48"));
    MenuCommands::run(QStringLiteral("N48"));
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TFrmPerDetTree *>(top); w && w->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    // The window came from the menu and not from this test, so it is closed here by looking it up.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPerDetTree *>(top))
            top->close();
    MenuCommands::remove(QStringLiteral("N48"));
}

// A list window sits in an MDI frame, and closing the inner window alone would leave an empty
// frame behind.
TEST_F(PerDetTreeTest, ClosingAListWindowClosesItsMdiFrame)
{
    DeptEditState s;
    s.ParentDeptKey = Departments::rootKey();
    Departments::add(s, QStringLiteral("001"), QStringLiteral("生产部"));
    QMdiArea area;
    area.show();
    // Each window is paired with its own way of closing: the button, Esc, and Esc on a second
    // window class. The static_cast holds because its lambda is only ever called with the window
    // beside it.
    const std::vector<std::pair<QWidget *, std::function<void(QWidget *)>>> windows = {
        {new TFrmPerDetTree, [](QWidget *w) { QTest::mouseClick(static_cast<TFrmPerDetTree *>(w)->btnClose, Qt::LeftButton); }},
        {new TFrmPerDetTree, [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {new TFrmPerson, [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const auto &[window, closeIt] : windows) {
        // addSubWindow() wraps the widget in a frame that takes ownership, so the bare new above
        // needs no delete.
        QMdiSubWindow *sub = area.addSubWindow(window);
        // Makes closing the frame delete it, which is what the check below waits for.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        // QPointer turns null by itself when the frame is destroyed, whereas sub would be left
        // dangling.
        QPointer<QMdiSubWindow> frame(sub);
        // Read before closing, because the window is destroyed together with its frame.
        const QString name = QString::fromLatin1(window->metaObject()->className());
        closeIt(window);
        // Closing only posts the deletion, and no event loop runs here to carry it out. Without
        // this the frame would still exist at the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull()) << name.toStdString();
    }
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

}  // namespace

}  // namespace testfile_personnel_perdettree_dbtest
