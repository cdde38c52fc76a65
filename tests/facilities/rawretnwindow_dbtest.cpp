// 归还物品领用记录 and its dialog, driven through their widgets (offscreen).

#include "core/ui/unsavedchanges.h"
#include "core/accounttables.h"
#include "core/grid/gridmodel.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "facilities/windows/frmrawretn.h"
#include "facilities/windows/frmrawretn_ad.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/facilities/rawretn_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testfile_facilities_rawretnwindow_dbtest {

namespace {

class RawRetnWindowTest : public RawRetnDbTest {
protected:
    void TearDown() override
    {
        // The find test installs a handler that captures its own locals by reference. Dropping it
        // here keeps a later test from calling into variables that no longer exist.
        SetInputQueryHandler(nullptr);
        RawRetnDbTest::TearDown();
    }
    QStringList treeTexts(QTreeWidget *tree)
    {
        QStringList out;
        // The iterator walks parents before their children and yields null past the last item,
        // which ends the loop. The indent shows the depth: none at the top, two blanks for a
        // child, four for anything deeper, so an article under a person reads "    工衣(X1)".
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out << QString((*it)->parent() ? ((*it)->parent()->parent() ? "    " : "  ") : "") + (*it)->text(0);
        return out;
    }
    QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        // The first match in tree order wins. A text that stands under two persons would give the
        // upper node, so the tests look up texts that occur once.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // Reads the stored values from the model, top to bottom, so a comparison covers the order of
    // the rows as well as their content. Words or colours that the grid puts over a value do not
    // show up here.
    QStringList listed(TFrmRawRetn &w, const QString &field = QStringLiteral("barcode"))
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, field).toString().trimmed();
        return out;
    }
    QString currentField(TFrmRawRetn &w, const QString &field)
    {
        // Without a current row the answer is an empty string, so a lost cursor fails the
        // comparison instead of reading row -1.
        const int r = w.DBGrid1->currentRow();
        return r < 0 ? QString() : w.dset1->value(r, field).toString().trimmed();
    }
    // Selecting everything first makes the typed keys replace the old text. Key events also count
    // as editing by the user, which setText does not. An empty text sends no keys and so leaves
    // the old content standing.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    qint64 person(const QString &no, const QString &name, const QString &deptNo, const QString &dept)
    {
        // The table name goes in through arg because a name cannot be a bound parameter, while the
        // four values are bound. The key generated in the issue column comes back.
        return db().insertReturningKey(
            QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment) values (?, ?, ?, ?)")
                .arg(AccountTables::sharedTable(QStringLiteral("person"))),
            {no, name, deptNo, dept}, QStringLiteral("issue"));
    }
    // Three rows: 张三 lent and returned 工衣 X1, and lent 安全帽 H1; 李四 lent 工衣 X2.
    void threeRows()
    {
        // The order of these saves matters: the tests expect the list as X1, X1, H1, X2 and
        // address rows by position, with the lending of X1 ahead of its return.
        store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
        store().save(returning(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
        store().save(lending(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H1"), QStringLiteral("1")));
        store().save(lending(QStringLiteral("李四"), QStringLiteral("S001"), QStringLiteral("X2"), QStringLiteral("1")));
    }
    // gtest builds a new fixture object for each test, so each test has a config folder object of
    // its own.
    TempConfigFolder config;
};

TEST_F(RawRetnWindowTest, TheTreeOfPersonsAndArticlesChoosesTheRows)
{
    threeRows();
    TFrmRawRetn w;
    w.show();
    EXPECT_EQ(w.windowTitle(), kRawRetnCaption);
    QStringList tree = treeTexts(w.TreeView1);
    // One root, two persons and three articles make six nodes, though four rows were saved. The
    // assertion stops the test here, before first() could be called on an empty list.
    ASSERT_EQ(tree.size(), 6);
    EXPECT_EQ(tree.first(), QStringLiteral("所有物品"));
    // two rows of the same person, item and code stand under one node
    EXPECT_EQ(tree.count(QStringLiteral("    工衣(X1)")), 1);
    EXPECT_TRUE(tree.contains(QStringLiteral("    安全帽(H1)")));
    EXPECT_TRUE(tree.contains(QStringLiteral("    工衣(X2)")));
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("所有物品"));
    // With the root selected the list is unfiltered. X1 appears twice because the list shows rows,
    // while the tree folds both into one node.
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("X1"), QStringLiteral("X1"), QStringLiteral("H1"), QStringLiteral("X2")}));
    // the list titles: 领用 is the lent quantity (fout), 归还 the returned (fin)
    QStringList titles;
    for (const GridColumn &c : w.dset1->columns())
        titles << c.title + u'=' + c.field.toLower();
    EXPECT_TRUE(titles.contains(QStringLiteral("领用=fout")));
    EXPECT_TRUE(titles.contains(QStringLiteral("归还=fin")));

    // Making a person's node current is enough to filter the list: the row of 李四 drops out and
    // three remain.
    w.TreeView1->setCurrentItem(node(w.TreeView1, QStringLiteral("张三")));
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("X1"), QStringLiteral("X1"), QStringLiteral("H1")}));
    w.TreeView1->setCurrentItem(node(w.TreeView1, QStringLiteral("工衣(X1)")));
    EXPECT_EQ(listed(w, QStringLiteral("prefix")), (QStringList{QStringLiteral("O"), QStringLiteral("I")}));
    // the kind shown in words, in the list and in what leaves it
    QStringList kinds;
    // The column is found by its field name, so its position may change. Row 0 is read as the
    // screen gets it and row 1 through displayText. The comparison with exactly two texts also
    // fails if the column is missing or present twice.
    for (int c = 0; c < w.dset1->columnCount(); ++c)
        if (w.dset1->column(c).field == QStringLiteral("prefix"))
            kinds << w.dset1->data(w.dset1->index(0, c)).toString() << w.dset1->displayText(1, c);
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("出"), QStringLiteral("进")}));
    // a lending is painted as an issue, a return white
    EXPECT_EQ(w.dset1->data(w.dset1->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(247, 248, 224));
    EXPECT_EQ(w.dset1->data(w.dset1->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // Going back to the root lifts the filter, so all four rows return.
    w.TreeView1->setCurrentItem(node(w.TreeView1, QStringLiteral("所有物品")));
    EXPECT_EQ(w.dset1->rowCount(), 4);
}

TEST_F(RawRetnWindowTest, AddingThroughTheDialogLendsFromStock)
{
    // The finder inside the dialog needs somebody to offer. The department number stored here is
    // what the dialog's department box must show later.
    person(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("0101"), QStringLiteral("生产部"));
    TFrmRawRetn w;
    w.show();
    // This handler runs while the click on F2BTN further down is still waiting for the dialog. The
    // inner handlers work the same way, each set up before the button that opens its picker.
    whenModal<TFrmRawRetn_ad>([&](TFrmRawRetn_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("归还物品领用记录增加"));
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("出"));
        // the item from the picker
        whenModal<TFrmSelect>([](TFrmSelect *s) {
            QTest::keyClicks(s->Edit1, QStringLiteral("S002"));
            QTest::mouseClick(s->btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnPickItem, Qt::LeftButton);
        // Name and unit are joined so that one comparison shows the picker filled both fields: 安全帽
        // and 顶.
        EXPECT_EQ(d->edtStcode->text() + d->edtUnit->text(), QStringLiteral("安全帽顶"));
        // the person from the finder, with the department
        whenModal<TFrmFlashFind>([](TFrmFlashFind *f) {
            // The row is chosen by the number its text starts with, so the position of E001 in the
            // finder does not matter.
            for (int i = 0; i < f->SrcList->count(); ++i)
                if (f->SrcList->item(i)->text().startsWith(QStringLiteral("E001")))
                    f->SrcList->setCurrentRow(i);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnSelPerson, Qt::LeftButton);
        EXPECT_EQ(d->edtEmpName->text(), QStringLiteral("张三"));
        EXPECT_EQ(d->cbDept->currentData().toString(), QStringLiteral("0101"));

        // each check in its turn keeps the dialog open
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("请选择识别码!"));
        type(d->edtBarcode, QStringLiteral("H7"));
        // The code is filled in by now, so the next refusal is about the quantities: lent is 0 and
        // nothing was typed as returned.
        type(d->edtLent, QStringLiteral("0"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("领用和归还不能同时为零!"));
        // The field takes letters; the format is judged when OK is pressed.
        type(d->edtLent, QStringLiteral("abc"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("数量格式错误!"));
        EXPECT_TRUE(d->isVisible());
        // A valid quantity clears the last obstacle. The dialog closes on OK, which lets the click
        // on F2BTN return.
        type(d->edtLent, QStringLiteral("2"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    EXPECT_EQ(balance(QStringLiteral("S002")), QStringLiteral("3"));
    // A count of one shows that the three refused attempts left no rows. It must hold before the
    // next line, which reads a single issue number without a condition.
    ASSERT_EQ(count(QStringLiteral("rawretn")), 1);
    const qint64 issue = db().scalar(QStringLiteral("select issue from rawretn")).toLongLong();
    const RawRetnRow r = *store().row(issue);
    EXPECT_EQ(r.empNo + r.deptment + r.barcode + r.prefix, QStringLiteral("E001生产部H7O"));
    // The text gives the kind, the item, in/out and the balance before and after. Lending 2 from 5
    // therefore reads 0/2 5->3.
    EXPECT_EQ(movements(issue), QStringList{QStringLiteral("O S002 0/2 5->3")});
    // the tree and the list follow, on the new row
    EXPECT_NE(node(w.TreeView1, QStringLiteral("安全帽(H7)")), nullptr);
    EXPECT_EQ(currentField(w, QStringLiteral("issue")), QString::number(issue));
}

TEST_F(RawRetnWindowTest, ChangingARowToAReturnAndDeletingIt)
{
    // Lending 2 takes the balance of S001 from 10 to 8 before the window opens.
    const qint64 issue =
        store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2")));
    TFrmRawRetn w;
    w.show();
    whenModal<TFrmRawRetn_ad>([&](TFrmRawRetn_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("归还物品领用记录修改"));
        EXPECT_EQ(d->edtLent->text() + u'/' + d->edtReturned->text(), QStringLiteral("2/0"));
        // Lent goes to 0 before a returned quantity is typed, because a row holding both
        // quantities is refused on saving.
        type(d->edtLent, QStringLiteral("0"));
        type(d->edtReturned, QStringLiteral("2"));
        // leaving 归还 with a quantity makes the row a return
        d->returnedLeft();
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("进"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F3);
    // The old lending is undone before the return is booked, so the new movement starts at 10 and
    // ends at 12. Booked on top of the lending it would have read 8->10.
    EXPECT_EQ(movements(issue), QStringList{QStringLiteral("I S001 2/0 10->12")});
    EXPECT_EQ(store().row(issue)->prefix, QStringLiteral("I"));

    // 取消 on the question keeps the row
    messages.answers = {Msg::Answer::No};
    // The single queued No is used up by this click. The second click finds the queue empty, and
    // the deletion goes ahead.
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("rawretn")), 1);
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(count(QStringLiteral("rawretn")), 0);
    EXPECT_TRUE(movements(issue).isEmpty());
    // Deleting the return takes its 2 off again, 12 back to 10, the balance before any row was
    // saved.
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("10"));
    EXPECT_EQ(treeTexts(w.TreeView1), QStringList{QStringLiteral("所有物品")});
}

TEST_F(RawRetnWindowTest, APurgedRowShowsWhyItStays)
{
    const qint64 issue =
        store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2")));
    // The procedure takes the number of the stock movement, not that of the row, so movementOf
    // looks it up first.
    executeProcedure(db(), QStringLiteral("execute Sp_ReleaseRaw :issue"), {store().movementOf(issue)});
    TFrmRawRetn w;
    w.show();
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("该记录的进出仓数据已转入旧数据,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("rawretn")), 1);
    whenModal<TFrmRawRetn_ad>([&](TFrmRawRetn_ad *d) {
        // The code has to change for the refusal to be reached: OK on an untouched row is accepted
        // without writing.
        type(d->edtBarcode, QStringLiteral("X9"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("该记录的进出仓数据已转入旧数据,不能修改!"));
        EXPECT_TRUE(d->isVisible());
        // asked about the typed code: 放弃
        messages.answers = {Msg::Answer::No};
        // The typed X9 is still unsaved, so cancelling asks first. The queued No gives the typing
        // up, and the dialog can close.
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        EXPECT_EQ(messages.last(), kUnsavedChangesQuestion);
    });
    QTest::mouseClick(w.F3BTN, Qt::LeftButton);
    EXPECT_EQ(store().row(issue)->barcode, QStringLiteral("X1"));
}

TEST_F(RawRetnWindowTest, FindByCodeOrNumber)
{
    threeRows();
    TFrmRawRetn w;
    w.show();
    // Typed in lower case on purpose: the search must still find X2.
    QString answer = QStringLiteral("x2");
    // Stands in for the input box of both menu entries, hence the two permitted prompts. Since
    // answer is captured by reference, changing it before a trigger changes what that search
    // receives. Returning true means the clerk pressed OK.
    SetInputQueryHandler([&](const QString &, const QString &prompt, QString &value) {
        EXPECT_TRUE(prompt == QStringLiteral("识别码: ") || prompt == QStringLiteral("电脑号:   "));
        value = answer;
        return true;
    });
    w.mnuFindBarcode->trigger();
    EXPECT_EQ(currentField(w, QStringLiteral("emp_name")), QStringLiteral("李四"));
    // Row 2 is the third row, the lending of H1, so searching for its number must lead there from
    // the row of X2.
    answer = w.dset1->value(2, QStringLiteral("issue")).toString();
    w.mnuFindIssue->trigger();
    EXPECT_EQ(currentField(w, QStringLiteral("barcode")), QStringLiteral("H1"));
    answer = QStringLiteral("Z");
    w.mnuFindBarcode->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("确认"));
}

// A clerk without the edit right sees the rows but changes nothing, from
// any key, button, double click or the dialog itself.
TEST_F(RawRetnWindowTest, WithoutTheEditRightNothingIsWritten)
{
    threeRows();
    loginAsClerk(QStringLiteral("G1"), kRawRetnCaption, false);
    TFrmRawRetn w;
    w.show();
    EXPECT_EQ(w.dset1->rowCount(), 4);
    // The buttons are tested for being disabled, and the keys after them, because a key sent to
    // the grid does not pass through a button.
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(w.DBGrid1, Qt::Key(key)); }), QString());
    // An item view receives its mouse events on the viewport, so the double click goes there,
    // aimed at the middle of the first cell. An empty string from modalOpenedBy means that no
    // dialog came up.
    EXPECT_EQ(modalOpenedBy([&] {
                  QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {},
                                     w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 0)).center());
              }),
              QString());
    EXPECT_TRUE(w.F6BTN->isEnabled());

    // the dialog asks for the right again where it writes
    TFrmRawRetn_ad d(w.dset1->value(0, QStringLiteral("issue")).toLongLong());
    // The dialog was built directly, past the window's disabled buttons, so the refusal below must
    // come from its own check.
    type(d.edtBarcode, QStringLiteral("X9"));
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    // None of the seeded rows has the code X9, so any hit would have been written by this OK.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from rawretn where barcode='X9'")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("rawretn")), 4);
}

// A row opened and left as it was writes nothing (its movement keeps its number).
TEST_F(RawRetnWindowTest, OkOnAnUnchangedRowWritesNothing)
{
    const qint64 issue =
        store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2")));
    const qint64 movement = store().movementOf(issue);
    TFrmRawRetn_ad d(issue);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(store().movementOf(issue), movement);
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace

namespace {

// 导出 and 打印 follow their own rights, whatever the edit right.
TEST_F(RawRetnWindowTest, ExportAndPrintFollowTheirRights)
{
    threeRows();
    // The login is set by hand because this test needs an uneven set of rights: editing allowed,
    // export and print not. The row in admission is tied to the clerk by login name and to the
    // window by its caption.
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'G1', ?, 1, 1, 0, 0)"),
              {kRawRetnCaption});
    TFrmRawRetn w;
    w.show();
    EXPECT_TRUE(w.F2BTN->isEnabled());
    // Both buttons are used through their pointers below, so a missing one has to end the test
    // here.
    ASSERT_NE(w.ToolBar1->btnExport, nullptr);
    ASSERT_NE(w.ToolBar1->btnPrint, nullptr);
    EXPECT_FALSE(w.ToolBar1->btnExport->isEnabled());
    EXPECT_FALSE(w.ToolBar1->btnPrint->isEnabled());
    // The methods are called directly, so they have to refuse by themselves and cannot lean on the
    // disabled buttons.
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->exportRows(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->printGrid(); }), QString());
}

}  // namespace

}  // namespace testfile_facilities_rawretnwindow_dbtest
