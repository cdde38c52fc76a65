// The movement window, its editor, the purge, the tracking dialog and the
// purged-history window, driven through their widgets (offscreen).

#include "core/grid/gridmodel.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/listwindow.h"
#include "database/dialect.h"
#include "facilities/rawmovepurge.h"
#include "facilities/windows/frmraw.h"
#include "facilities/windows/frmraw_ad.h"
#include "facilities/windows/frmrawolddata.h"
#include "facilities/windows/frmrawview.h"
#include "facilities/windows/rawbrowse.h"
#include "tests/common/inputanswers.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/screenfit.h"
#include "tests/facilities/rawmove_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QInputDialog>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace testfile_facilities_rawmovewindow_dbtest {

namespace {

// Drives the windows as a user would: a test prepares movements through the fixture, opens a
// window, clicks buttons, tabs and menu entries, and reads the grid's model or the database.
// Dialogs are modal, so the steps for one are registered with whenModal before the click that
// opens it, and that click returns after the dialog has closed. Answers for input boxes and
// questions are likewise queued beforehand, and the recorded messages are checked afterwards.
class RawMoveWindowTest : public RawMoveDbTest {
protected:
    void SetUp() override
    {
        RawMoveDbTest::SetUp();
        // The input handler is shared by the whole program run, not kept in the fixture, so it is
        // cleared before and after a test to keep queued answers from leaking into another one.
        SetInputQueryHandler(nullptr);
    }
    void TearDown() override
    {
        SetInputQueryHandler(nullptr);
        RawMoveDbTest::TearDown();
    }

    // The answers the input box gives, in turn; Cancel when they run out.
    static void answerInputs(QStringList answers) { AnswerInputQueries(std::move(answers)); }

    // Reads one field of the rows in grid order. Numbers are normalized so that 10.00 compares as
    // "10".
    static QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QVariant v = m->value(r, field);
            // Item numbers and kinds stay text even if they look like numbers; turned into a
            // decimal, a number such as 0010 would lose its zeros.
            const std::optional<Decimal> d = field == QStringLiteral("st_no") || field == QStringLiteral("prefix")
                                                 ? std::nullopt
                                                 : Decimal::fromVariant(v);
            out << (d ? d->normalized().toString() : v.toString().trimmed());
        }
        return out;
    }
    // Goes through the tree from the top, parents before their children, and returns the first
    // node with exactly this text, or null if there is none.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    static QStringList children(QTreeWidgetItem *parent)
    {
        QStringList out;
        // A null parent gives an empty list, so a node that was not found shows up as a failed
        // comparison and not as a crash.
        for (int i = 0; parent && i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }
    static QStringList tabTexts(QTabBar *tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
        return out;
    }
    // Types the text into the box and leaves it.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // setText does not emit editingFinished, which Qt sends on Enter or loss of focus. It is
        // emitted by hand so that the editor does the work it ties to leaving the box.
        Q_EMIT edit->editingFinished();
    }
    static void clickTab(QTabBar *tabs, int index)
    {
        // A real click at the middle of the tab goes through the mouse handling, which setting the
        // current index in code would skip.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static QAction *entry(QMenu *menu, const QString &text)
    {
        // The text has to match to the letter, with the "&" of the shortcut key and the two blanks
        // after the number.
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // The row depends on the present sorting and filter, so it is looked up by issue; -1 means the
    // movement is not listed.
    int rowOfIssue(GridModel *m, qint64 issue)
    {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, QStringLiteral("issue")).toLongLong() == issue)
                return r;
        return -1;
    }
    qint64 count(WarehouseTable t)
    {
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table(t))).toLongLong();
    }

    std::unique_ptr<Database> otherConnection()
    {
        // Qt keeps connections by name, so the second one gets a name of its own while using the
        // same settings. The caller owns it, and it closes when the pointer goes.
        auto other = std::make_unique<Database>(QStringLiteral("rawmove_other"));
        other->open(t.settings());
        return other;
    }
};

TEST_F(RawMoveWindowTest, TheListTheTreeAndTheTabs)
{
    buildWarehouse();
    const qint64 a = move(QStringLiteral("A01"), 10, 0, QStringLiteral("张三"), QStringLiteral("生产部"));
    const qint64 b = move(QStringLiteral("B01"), 4, 0);
    const qint64 c = move(QStringLiteral("A01"), 0, 3, QStringLiteral("李四"), QStringLiteral("仓库"));
    // The window is made after the movements, so its list, tree and tabs are filled from what is
    // already stored.
    TFrmRaw w(WarehouseVariant::Goods);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("物品进出仓管理"));
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")),
              (QStringList{QString::number(a), QString::number(b), QString::number(c)}));
    // the grid's columns in their order
    QStringList titles;
    for (const GridColumn &col : w.dset1->columns())
        titles << col.title;
    EXPECT_EQ(titles, (QStringList{"类别", "物料编号", "物料名称", "规格", "单位", "承上结余", "入仓数", "单价", "金额",
                                   "出仓数", "结余", "结存日期", "部门", "员工姓名", "电脑号", "进出", "供应商编号",
                                   "备注", "识别码"}));
    // issues are painted apart from receipts
    const int balColumn = 10;
    // Counted from 0 at 类别, column 10 is 结余. Row 2 holds the issue of 3 and has the tinted
    // background; row 0 is a receipt and stays white.
    EXPECT_EQ(w.dset1->data(w.dset1->index(2, balColumn), Qt::BackgroundRole).value<QColor>(), QColor(247, 248, 224));
    EXPECT_EQ(w.dset1->data(w.dset1->index(0, balColumn), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(w.TreeView1->topLevelItem(0)->text(0), QStringLiteral("所有物品"));
    EXPECT_EQ(w.TreeView1->topLevelItem(1)->text(0), QStringLiteral("领用人姓名"));
    EXPECT_EQ(w.TreeView1->topLevelItem(2)->text(0), QStringLiteral("部门"));
    EXPECT_EQ(children(w.TreeView1->topLevelItem(0)),
              (QStringList{QStringLiteral("文具[01]"), QStringLiteral("文具(新)[011]"), QStringLiteral("劳保[02]")}));
    EXPECT_EQ(children(node(w.TreeView1, QStringLiteral("文具(新)[011]"))), QStringList{QStringLiteral("手套(B01)")});
    // Two names and two departments appear although there are three movements: the one of B01 has
    // neither and adds no node.
    EXPECT_EQ(children(w.TreeView1->topLevelItem(1)).size(), 2);
    EXPECT_EQ(children(w.TreeView1->topLevelItem(2)).size(), 2);
    // the first node is chosen and open
    EXPECT_EQ(w.TreeView1->currentItem(), w.TreeView1->topLevelItem(0));
    EXPECT_TRUE(w.TreeView1->topLevelItem(0)->isExpanded());

    EXPECT_EQ(tabTexts(w.browse()->tabs()),
              (QStringList{QStringLiteral("&01. 文具"), QStringLiteral("&011. 文具(新)"), QStringLiteral("&02. 劳保")}));
    // No category is chosen until a tab is picked, so the window starts with the movements of all
    // categories, as the issues above show.
    EXPECT_TRUE(w.browse()->chosenCategory().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(RawMoveWindowTest, TreeNodesListTheirMovements)
{
    buildWarehouse();
    const qint64 a = move(QStringLiteral("A01"), 10, 0, QStringLiteral("张三"), QStringLiteral("生产部"));
    const qint64 b = move(QStringLiteral("B01"), 4, 0, QStringLiteral("张三"));
    const qint64 c = move(QStringLiteral("A02"), 2, 0, QStringLiteral("李四"), QStringLiteral("仓库"));
    TFrmRaw w(WarehouseVariant::Goods);
    // Pairs a node's text with the movements it should list. The category node 劳保[02] is there
    // although nothing moved, and it lists nothing; the heading 部门 lists all three movements, also
    // the one without a department.
    const struct {
        const char *node;
        QList<qint64> rows;
    } cases[] = {
        // a prefix match would list 011's movements under 01 too; 011 is
        // another category, so codes match exactly
        {"文具[01]", {a, c}},
        {"文具(新)[011]", {b}},
        {"铅笔(A01)", {a}},
        {"劳保[02]", {}},
        {"张三", {a, b}},
        {"仓库", {c}},
        {"部门", {a, b, c}},
    };
    for (const auto &k : cases) {
        QTreeWidgetItem *n = node(w.TreeView1, QString::fromUtf8(k.node));
        ASSERT_NE(n, nullptr) << k.node;
        // Making the node current is enough to filter the list; no click is needed and the window
        // is not even shown.
        w.TreeView1->setCurrentItem(n);
        QStringList expected;
        for (qint64 i : k.rows)
            expected << QString::number(i);
        EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), expected) << k.node;
    }
}

TEST_F(RawMoveWindowTest, TabsSearchesAndFinds)
{
    buildWarehouse();
    const qint64 a = move(QStringLiteral("A02"), 10, 0);
    const qint64 b = move(QStringLiteral("A01"), 5, 0);
    const qint64 c = move(QStringLiteral("A02"), 0, 1, QString(), QString(), QDate(2026, 12, 9));
    const qint64 d = move(QStringLiteral("C01"), 7, 0);
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();

    // a tab: its category by item and issue, on the last row
    clickTab(w.browse()->tabs(), 0);
    EXPECT_EQ(w.browse()->chosenCategory(), QStringLiteral("01"));
    // Sorted by item number first, then by issue: A01 (b) comes before the two movements of A02
    // (a, c), although a was entered first.
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")),
              (QStringList{QString::number(b), QString::number(a), QString::number(c)}));
    // The list has three rows, so the last is row 2; a category opens at its newest end and not at
    // the top.
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);

    QMenu *search = w.browse()->searchMenu();
    QStringList entries;
    for (QAction *e : search->actions())
        entries << e->text();
    EXPECT_EQ(entries, (QStringList{"&1.  按I/O", "&2.  按结存日期", "&3.  按凭单号", "&4.  按物料编号", "&5.  按类别代号",
                                    "&6.  按物料名称模糊查询", "&7.  按部门编号", "&0.  所有记录"}));
    // by item number: the tab's choice is cleared
    answerInputs({QStringLiteral(" A01 ")});
    entry(search, QStringLiteral("&4.  按物料编号"))->trigger();
    // The answer was typed with blanks around it, and they must be cut off before the comparison
    // or nothing would be found.
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), QStringList{QString::number(b)});
    EXPECT_TRUE(w.browse()->chosenCategory().isEmpty());
    // by category code: the tab whose code it is, whatever the case
    answerInputs({QStringLiteral("02")});
    entry(search, QStringLiteral("&5.  按类别代号"))->trigger();
    // A search by category code works through the tabs: 02 is the third tab, hence index 2, and
    // the list follows it to the one movement of C01.
    EXPECT_EQ(w.browse()->tabs()->currentIndex(), 2);
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), QStringList{QString::number(d)});
    // a code of no tab changes nothing
    answerInputs({QStringLiteral("99")});
    entry(search, QStringLiteral("&5.  按类别代号"))->trigger();
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), QStringList{QString::number(d)});
    // the kind by its code or as the list shows it
    for (const QString &kind : {QStringLiteral("O"), QStringLiteral("出")}) {
        // O and 出 must give the same list, since the grid shows the word while the table stores
        // the letter.
        answerInputs({kind});
        entry(search, QStringLiteral("&1.  按I/O"))->trigger();
        EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), QStringList{QString::number(c)});
    }
    answerInputs({QStringLiteral("橡")});
    entry(search, QStringLiteral("&6.  按物料名称模糊查询"))->trigger();
    // The single character 橡 is found inside 橡皮, so both movements of A02 are listed and the
    // others left out.
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), (QStringList{QString::number(a), QString::number(c)}));
    entry(search, QStringLiteral("&0.  所有记录"))->trigger();
    EXPECT_EQ(w.dset1->rowCount(), 4);

    // finds: the first row whose number begins with the text
    answerInputs({QStringLiteral("C")});
    entry(w.browse()->findMenu(), QStringLiteral("&1.  按物料编号"))->trigger();
    // A find moves the cursor and does not filter: the four rows are still listed, and C leads to
    // C01 in the last one, row 3.
    EXPECT_EQ(w.DBGrid1->currentRow(), 3);
    answerInputs({QString::number(b)});
    entry(w.browse()->findMenu(), QStringLiteral("&2.  按电脑号"))->trigger();
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOfIssue(w.dset1, b));
    answerInputs({QStringLiteral("Z")});
    entry(w.browse()->findMenu(), QStringLiteral("&1.  按物料编号"))->trigger();
    // The count of one also proves that none of the earlier searches raised a message, not even
    // the one for the unknown code 99.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("没有相匹配的记录!"));
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("确认"));
}

TEST_F(RawMoveWindowTest, TheFirstMovementEverAndTheAmounts)
{
    buildWarehouse();
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    // The steps are only registered here; they run while the click on F2BTN below is waiting for
    // the editor to close.
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品进出仓管理增加"));
        // The date comes from the database server and not from this machine's clock, so it is
        // compared with the server's.
        EXPECT_EQ(d->dtpFdate->date(), DMSYS->serverNow().date());
        EXPECT_EQ(d->edtFin->text(), QString());
        EXPECT_EQ(d->edtFout->text(), QString());
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("进"));
        EXPECT_FALSE(d->edtStNo->isReadOnly());
        // the item typed brings its columns and its balance
        type(d->edtStNo, QStringLiteral("A01"));
        EXPECT_EQ(d->edtStcode->text(), QStringLiteral("铅笔"));
        EXPECT_EQ(d->edtStyleNo->text(), QStringLiteral("01"));
        EXPECT_EQ(Decimal::parse(d->edtBf->text()), Decimal(0));
        // a receipt of 5 at 2 is 10, an issue of 3 at 2 is 6, whichever box is left last
        type(d->edtPrice, QStringLiteral("2"));
        type(d->edtFin, QStringLiteral("5"));
        EXPECT_EQ(Decimal::parse(d->edtAmount->text()), Decimal(10));
        // The receipt is set to 0 before the issue is typed, so that just one quantity counts: 2 x
        // 3 = 6 and the kind turns to 出.
        type(d->edtFin, QStringLiteral("0"));
        type(d->edtFout, QStringLiteral("3"));
        EXPECT_EQ(Decimal::parse(d->edtAmount->text()), Decimal(6));
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("出"));
        // Leaving the empty receipt box once more must not reset the amount to 2 x 0; it still
        // follows the issue of 3.
        type(d->edtFin, QStringLiteral("0"));
        EXPECT_EQ(Decimal::parse(d->edtAmount->text()), Decimal(6));
        type(d->edtFout, QStringLiteral("0"));
        type(d->edtFin, QStringLiteral("5"));
        // With the issue back at 0 and 5 received the kind returns to 进, so it changes in both
        // directions as the quantities do.
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("进"));
        type(d->edtPrice, QStringLiteral("2"));
        EXPECT_EQ(Decimal::parse(d->edtAmount->text()), Decimal(10));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    ASSERT_EQ(w.dset1->rowCount(), 1);
    // Shows that the saved row reached the list without a manual refresh: 0+5=5 as balance and 2 x
    // 5=10 as amount.
    EXPECT_EQ(column(w.dset1, QStringLiteral("bal")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(column(w.dset1, QStringLiteral("amount")), QStringList{QStringLiteral("10")});
    EXPECT_EQ(itemBalance(QStringLiteral("A01")), QStringLiteral("5"));
}

// The editor's pickers title their columns as the lists do, never by the
// columns' names, and show every title and value whole; the kind of a
// movement is labelled 进出.
TEST_F(RawMoveWindowTest, PickersShowCaptionsAndTheKindIsLabelled)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0);
    // The vendor is put straight into the table so that the vendor picker has a row to show.
    db().exec(QStringLiteral("insert into %1 (vend_no, vender) values ('V1', '文具店')").arg(table(WarehouseTable::Vendors)));
    // Reads the titles from the model's header data, which is what the user sees, rather than from
    // the field names.
    const auto titles = [](TFrmSelect *picker) {
        QStringList out;
        for (int c = 0; c < picker->DBGrid1->model()->columnCount(); ++c)
            out << picker->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    QStringList items, vendors, cut;
    QStringList labels;
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        for (QLabel *l : d->findChildren<QLabel *>())
            labels << l->text();
        // Each picker opens on top of the editor, so its steps are registered inside the editor's,
        // just before the button that opens it. The next picker is registered only after the first
        // was closed.
        whenModal<TFrmSelect>([&](TFrmSelect *picker) {
            items = titles(picker);
            // Has to be measured while the picker is on screen. The lists are filled here and
            // compared after the windows have closed.
            cut = ScreenFit::cutWidgets(picker);
            picker->reject();
        });
        QTest::mouseClick(d->btnPickItem, Qt::LeftButton);
        whenModal<TFrmSelect>([&](TFrmSelect *picker) {
            vendors = titles(picker);
            picker->reject();
        });
        QTest::mouseClick(d->btnPickVendor, Qt::LeftButton);
        d->reject();
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    // If the picker had not opened, this list would be empty and the comparison would fail, so the
    // empty list of cut widgets below cannot pass by accident.
    EXPECT_EQ(items, (QStringList{"物料编号", "物料名称", "规格", "余数", "单位", "类别代号", "类别名称"}));
    EXPECT_EQ(vendors, (QStringList{"供应商代号", "供应商名称"}));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u';').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("进出")));
    EXPECT_FALSE(labels.contains(QStringLiteral("I/O")));
}

TEST_F(RawMoveWindowTest, TheBalancesShownAfterAnEdit)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0);
    move(QStringLiteral("A01"), 0, 3);
    move(QStringLiteral("A01"), 5, 0);
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    EXPECT_EQ(column(w.dset1, QStringLiteral("bal")), (QStringList{"10", "7", "12"}));

    // Puts the cursor on the first movement, which is the one F3 opens for editing.
    w.DBGrid1->setCurrentRow(0);
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品进出仓管理修改"));
        // the item of a movement stays
        EXPECT_TRUE(d->edtStNo->isReadOnly());
        EXPECT_TRUE(d->btnPickItem->isHidden());
        type(d->edtFin, QStringLiteral("8"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.F3BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    // With 8 instead of 10 received, the rows run 0 to 8, 8-3=5 and 5+5=10. The later rows must be
    // reread too, because the save changed them in the table.
    EXPECT_EQ(column(w.dset1, QStringLiteral("bf")), (QStringList{"0", "8", "5"}));
    EXPECT_EQ(column(w.dset1, QStringLiteral("bal")), (QStringList{"8", "5", "10"}));
    EXPECT_EQ(w.DBGrid1->currentRow(), 0);

    // the next new movement copies the latest and shows the item's balance
    // now, but an issue after a receipt starts from empty quantities and
    // amount (it opened with the receipt's 5, one 确定 from a phantom receipt)
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        EXPECT_EQ(d->edtStNo->text(), QStringLiteral("A01"));
        for (QLineEdit *e : {d->edtFin, d->edtFout, d->edtAmount})
            EXPECT_EQ(e->text(), QString());
        // The box shows the item's present balance of 10, not the 5 that the copied movement
        // itself started from.
        EXPECT_EQ(Decimal::parse(d->edtBf->text()), Decimal(10));
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("进"));
        type(d->edtFout, QStringLiteral("4"));
        // Leaving the issue box twice must be harmless: type has already signalled it once, and
        // the kind stays 出.
        d->issueLeft();
        EXPECT_EQ(d->edtPrefix->text(), QStringLiteral("出"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    EXPECT_EQ(column(w.dset1, QStringLiteral("bal")), (QStringList{"8", "5", "10", "6"}));
    EXPECT_EQ(itemBalance(QStringLiteral("A01")), QStringLiteral("6"));
    // the kind in words in the list, the code kept in the table
    const int io = 15;
    // Column 15, counted from 0, is 进出. The display text is the word, while reading the field by
    // name below gives the stored letter.
    EXPECT_EQ(w.dset1->data(w.dset1->index(0, io)).toString(), QStringLiteral("进"));
    EXPECT_EQ(w.dset1->data(w.dset1->index(3, io)).toString(), QStringLiteral("出"));
    EXPECT_EQ(column(w.dset1, QStringLiteral("prefix")), (QStringList{"I", "O", "I", "O"}));
}

TEST_F(RawMoveWindowTest, RefusedSavesKeepTheEditorAndWriteNothing)
{
    buildWarehouse();
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    // onIssue tells which box gets the cursor after the refusal: the issue box if the issue is
    // negative, the receipt box for the other quantity errors. An empty item number sends it to
    // the item box.
    const struct {
        const char *item, *fin, *fout, *message;
        bool onIssue;
    } cases[] = {
        {"A01", "0", "0", "入仓数和出仓数不能同时为零!", false},
        {"A01", "2", "3", "不能同时既有入仓又有出仓!", false},
        {"A01", "-1", "0", "入仓数不能为负数!", false},
        {"A01", "0", "-1", "出仓数不能为负数!", true},
        // the empty item number is named
        {"", "1", "0", "物料编号不能为空!", false},
    };
    for (const auto &c : cases) {
        messages.clear();
        whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
            d->activateWindow();
            type(d->edtStNo, QString::fromLatin1(c.item));
            type(d->edtFin, QString::fromLatin1(c.fin));
            type(d->edtFout, QString::fromLatin1(c.fout));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            // A refusal must leave the editor open with what was typed, so that the clerk can
            // correct it.
            EXPECT_TRUE(d->isVisible()) << c.message;
            EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
            if (QString::fromLatin1(c.item).isEmpty())
                EXPECT_EQ(d->focusWidget(), d->edtStNo);
            else
                EXPECT_EQ(d->focusWidget(), c.onIssue ? d->edtFout : d->edtFin) << c.message;
            // The editor stays open after a refused save, so it has to be cancelled here;
            // otherwise the click on F2BTN would not return.
            d->reject();
        });
        QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    }
    // Together with the unchanged balance this shows that the refused saves left no trace in
    // either table.
    EXPECT_EQ(count(WarehouseTable::Movements), 0);
    EXPECT_EQ(itemBalance(QStringLiteral("A01")), QStringLiteral("0"));
}

TEST_F(RawMoveWindowTest, DeleteAsksAndRecomputes)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0);
    const qint64 second = move(QStringLiteral("A01"), 0, 3);
    move(QStringLiteral("A01"), 5, 0);
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    w.DBGrid1->setCurrentRow(rowOfIssue(w.dset1, second));
    // A single No is queued for the first question. The second delete finds no answer queued, and
    // the recorder then lets it go on.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(w.dset1->rowCount(), 3);

    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    // Without the issue of 3 the last row runs from 10 to 10+5=15, and the item's own balance
    // agrees.
    EXPECT_EQ(column(w.dset1, QStringLiteral("bal")), (QStringList{"10", "15"}));
    EXPECT_EQ(itemBalance(QStringLiteral("A01")), QStringLiteral("15"));
}

TEST_F(RawMoveWindowTest, AnotherClerkHoldingTheItemFailsTheSaveWhole)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0);
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    // The click on OK blocks this thread, which also holds the other lock, so the wait must be
    // limited for the test to reach the rollback.
    db().setLockTimeout(300);
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        {
            const std::unique_ptr<Database> other = otherConnection();
            // Declared after the connection it uses, so it is destroyed first if an assertion
            // leaves this block early.
            Transaction held(*other);
            other->exec(QStringLiteral("update %1 set bal=bal where st_no='A01'").arg(table(WarehouseTable::Items)));
            // The item number need not be typed: the editor opens with the item of the latest
            // movement, A01.
            type(d->edtFin, QStringLiteral("0"));
            type(d->edtFout, QStringLiteral("4"));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            ASSERT_EQ(messages.shown.size(), 1);
            // Just the beginning is compared, since the text after the line break depends on the
            // error that came back.
            EXPECT_TRUE(messages.last().startsWith(QStringLiteral("执行该操作发生错误,数据保存失败!\n")))
                << messages.last().toStdString();
            held.rollback();
        }
        // once the row is free the same save goes through
        messages.clear();
        // The failed save left the typed values in the editor, so pressing OK again is enough:
        // 10-4=6 in the list below.
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(column(w.dset1, QStringLiteral("bal")), (QStringList{"10", "6"}));
}

TEST_F(RawMoveWindowTest, RightsOnEveryPath)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0);
    // The last argument decides whether the clerk may change data; here he may open the window but
    // not edit.
    loginAsClerk(QStringLiteral("N30"), QStringLiteral("物品进出仓管理"), false);
    {
        TFrmRaw w(WarehouseVariant::Goods);
        w.show();
        // New, change, delete and purge depend on the edit right, while the buttons checked next
        // stay open to a clerk who may just look.
        for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F7BTN})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        for (QPushButton *b : {w.F5BTN, w.F6BTN, w.F9BTN, w.F10BTN})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        // the keys act as their buttons
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F7})
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(w.DBGrid1, Qt::Key(key)); }), QString());
        // The blocked keys do nothing at all: no dialog comes up and no message either.
        EXPECT_TRUE(messages.texts().isEmpty());
        // a double click edits nothing either
        EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), QString());
    }
    // the right taken away while the editor is open: the save writes nothing
    loginAsClerk(QStringLiteral("N30"), QStringLiteral("物品进出仓管理"), true);
    // This window is made after the second login, and the first one is gone by then, so its
    // buttons follow the new right.
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        type(d->edtFin, QStringLiteral("3"));
        // Takes the right away in the table behind the open editor. The save therefore has to read
        // it again and cannot rely on what held when the editor opened.
        db().exec(QStringLiteral("update admission set ledit=0 where loginname='clerk'"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        d->reject();
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    // Still the one receipt of 10 from the start, so the 3 typed in the editor was not written.
    EXPECT_EQ(count(WarehouseTable::Movements), 1);
    EXPECT_EQ(itemBalance(QStringLiteral("A01")), QStringLiteral("10"));
}

// F9打印's three reports, each of the window's own stock: the month report
// first asks for its month.
TEST_F(RawMoveWindowTest, PrintEntriesRunTheirReports)
{
    // The warehouse is left empty on purpose: the print entries must be enabled without a movement
    // to print.
    TFrmRaw w(WarehouseVariant::Goods);
    QStringList texts;
    for (QAction *a : w.PrintMenu->actions()) {
        texts << a->text();
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{"&1. 物料仓进出记录", "&2. 物料仓务月报", "&3. 物料入库周报"}));
    QString asked;
    whenModal<QInputDialog>([&asked](QInputDialog *d) {
        asked = d->labelText();
        // Cancels the question, so no report is made; what matters is that it was asked and that
        // cancelling raises no message.
        d->reject();
    });
    // Entry 1, counted from 0, is the month report. If no box came up, asked would stay empty and
    // fail the comparison below.
    w.PrintMenu->actions().at(1)->trigger();
    EXPECT_EQ(asked, QStringLiteral("请输入年月(YYYYMM): "));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(RawMoveWindowTest, PurgeTrackAndTheHistory)
{
    buildWarehouse();
    const qint64 first = move(QStringLiteral("A01"), 10, 0);
    const qint64 second = move(QStringLiteral("A01"), 0, 3);
    const qint64 third = move(QStringLiteral("A01"), 5, 0);
    TFrmRaw w(WarehouseVariant::Goods);
    w.show();

    // a number of no listed movement
    answerInputs({QString::number(third + 100)});
    QTest::mouseClick(w.F7BTN, Qt::LeftButton);
    // Two messages: the question about the sorting, then the refusal. The unknown number is turned
    // down before the final question is put, so nothing is purged.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().at(0), QStringLiteral("在做清理之前,你应该确认是以电脑号排序,以便找到准确的电脑号,\n\r"
                                                     "你现在是以电脑号排序吗?"));
    EXPECT_EQ(messages.texts().at(1), QStringLiteral("没有这个电脑号"));
    EXPECT_EQ(w.dset1->rowCount(), 3);

    // no to the last question purges nothing
    messages.clear();
    // Yes goes to the question about the sorting and No to the final one, in the order they are
    // asked.
    messages.answers = {Msg::Answer::Yes, Msg::Answer::No};
    answerInputs({QString::number(second)});
    QTest::mouseClick(w.F7BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("电脑号%1之前的所有数据(包括该电脑号)将被清理掉,你确定吗?").arg(second));
    EXPECT_EQ(w.dset1->rowCount(), 3);

    messages.clear();
    answerInputs({QStringLiteral(" %1 ").arg(second)});
    // No answers are queued now, so both questions are passed. The number was typed with blanks
    // around it, which must be ignored.
    QTest::mouseClick(w.F7BTN, Qt::LeftButton);
    EXPECT_EQ(column(w.dset1, QStringLiteral("issue")), QStringList{QString::number(third)});
    // The remaining movement keeps its brought-forward figure of 10-3=7, although the two rows it
    // came from have left the list.
    EXPECT_EQ(column(w.dset1, QStringLiteral("bf")), QStringList{QStringLiteral("7")});

    // tracking the item through both
    w.DBGrid1->setCurrentRow(0);
    whenModal<TFrmRawView>([&](TFrmRawView *v) {
        EXPECT_EQ(v->windowTitle(), QStringLiteral("物料跟踪"));
        EXPECT_EQ(column(v->qryOld, QStringLiteral("issue")), (QStringList{QString::number(first), QString::number(second)}));
        EXPECT_EQ(column(v->qryNow, QStringLiteral("issue")), QStringList{QString::number(third)});
        // The opening balance is what the purged rows left, 7; with the remaining receipt of 5 the
        // present balance is 12.
        EXPECT_EQ(Decimal::parse(v->edtInitBal->text()), Decimal(7));
        EXPECT_EQ(Decimal::parse(v->edtBal->text()), Decimal(12));
        // the kind in words in both lists, under 进出
        const auto kinds = [](const GridModel *m) {
            // Collects the shown words from the kind's column wherever it stands, with its field
            // name in any case. A missing column gives an empty list, which fails the comparison.
            QStringList words;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->column(c).field.compare(QStringLiteral("prefix"), Qt::CaseInsensitive) == 0) {
                    EXPECT_EQ(m->column(c).title, QStringLiteral("进出"));
                    for (int r = 0; r < m->rowCount(); ++r)
                        words << m->displayText(r, c);
                }
            return words;
        };
        EXPECT_EQ(kinds(v->qryOld), (QStringList{"进", "出"}));
        EXPECT_EQ(kinds(v->qryNow), QStringList{"进"});
        QTest::mouseClick(v->btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(w.F5BTN, Qt::LeftButton);

    // the history holds what the purge moved, read-only
    TFrmRawOldData h(WarehouseVariant::Goods);
    h.show();
    EXPECT_EQ(h.windowTitle(), QStringLiteral("物品旧数据查询"));
    EXPECT_EQ(column(h.dset1, QStringLiteral("issue")), (QStringList{QString::number(first), QString::number(second)}));
    // The purged rows keep the balances they had in the movement list, 10 and then 10-3=7.
    EXPECT_EQ(column(h.dset1, QStringLiteral("bal")), (QStringList{"10", "7"}));
    // the kind in words in the history too, in what its export takes
    const QList<GridSourceColumn> shownColumns = DataGridSource(*h.DBGrid1).columns();
    const auto io = std::find_if(shownColumns.begin(), shownColumns.end(),
                                 [](const GridSourceColumn &c) { return c.field.compare(QStringLiteral("prefix"), Qt::CaseInsensitive) == 0; });
    // Stops the test here if the column is missing, because the lines below read through the
    // iterator.
    ASSERT_NE(io, shownColumns.end());
    EXPECT_EQ(io->title, QStringLiteral("进出"));
    QStringList kinds;
    DataGridSource(*h.DBGrid1).forEachRow([&](int, const QStringList &texts) {
        // The texts of a row come in the order of the source's columns, so the distance from the
        // first column gives the position of the kind.
        kinds << texts.at(int(io - shownColumns.begin()));
        // Returning true asks for the next row; both rows are needed.
        return true;
    });
    EXPECT_EQ(kinds, (QStringList{"进", "出"}));
    h.DBGrid1->setCurrentRow(1);
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品旧数据查询显示"));
        EXPECT_EQ(Decimal::parse(d->edtFout->text()), Decimal(3));
        // The same editor class is used for display: its boxes and pickers are disabled and Cancel
        // is hidden, so OK just closes it.
        EXPECT_FALSE(d->edtFout->isEnabled());
        EXPECT_FALSE(d->edtStNo->isEnabled());
        EXPECT_FALSE(d->btnPickPerson->isEnabled());
        EXPECT_TRUE(d->btnCancel->isHidden());
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(h.F5BTN, Qt::LeftButton);
    // Counted after the display was closed with OK, which must not have added or changed a row in
    // the history table.
    EXPECT_EQ(count(WarehouseTable::History), 2);
    EXPECT_EQ(valueOf(second, QStringLiteral("fout"), WarehouseTable::History), QStringLiteral("3"));
}

TEST_F(RawMoveWindowTest, TheHistorySearchesLikeTheMovements)
{
    buildWarehouse();
    TFrmRawOldData h(WarehouseVariant::Goods);
    h.show();
    // nothing purged yet: 显示 has nothing to show
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(h.F5BTN, Qt::LeftButton); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});

    const qint64 a = move(QStringLiteral("A01"), 10, 0);
    const qint64 b = move(QStringLiteral("B01"), 4, 0);
    const qint64 c = move(QStringLiteral("A02"), 3, 0);
    RawMovePurge::purgeUpTo(db(), WarehouseVariant::Goods, c);
    // The purge was run directly and not through a window, so the open history window has to be
    // told to reread its rows.
    h.list()->refreshOnSameRow();
    EXPECT_EQ(h.dset1->rowCount(), 3);
    QStringList entries;
    for (QAction *e : h.browse()->searchMenu()->actions())
        entries << e->text();
    // The history has no search by department, so 所有记录 takes number 7 here and not 0 as in the
    // movement window.
    EXPECT_EQ(entries, (QStringList{"&1.  按I/O", "&2.  按结存日期", "&3.  按凭单号", "&4.  按物料编号", "&5.  按类别代号",
                                    "&6.  按物料名称模糊查询", "&7.  所有记录"}));
    // the tab of category 01 leaves out 011
    clickTab(h.browse()->tabs(), 0);
    EXPECT_EQ(column(h.dset1, QStringLiteral("issue")), (QStringList{QString::number(a), QString::number(c)}));
    answerInputs({QStringLiteral("011")});
    entry(h.browse()->searchMenu(), QStringLiteral("&5.  按类别代号"))->trigger();
    // The search for 011 finds B01's movement and replaces the tab's choice of category 01.
    EXPECT_EQ(column(h.dset1, QStringLiteral("issue")), QStringList{QString::number(b)});
    entry(h.browse()->searchMenu(), QStringLiteral("&7.  所有记录"))->trigger();
    EXPECT_EQ(h.dset1->rowCount(), 3);
    // of the keys only Esc acts
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(h.DBGrid1, Qt::Key_F5); }), QString());
}

TEST_F(RawMoveWindowTest, TheMenuOpensTheGoodsWindows)
{
    buildWarehouse();
    // The two calls use different variants, so the titles checked below show that each window took
    // the one it was given.
    OpenRawList(WarehouseVariant::Goods);
    OpenRawOldData(WarehouseVariant::Materials);
    int raw = 0, history = 0;
    // The windows are looked up among the program's top-level widgets, as the opening calls give
    // the test nothing to hold on to.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *f = qobject_cast<TFrmRaw *>(top)) {
            ++raw;
            EXPECT_EQ(f->windowTitle(), QStringLiteral("物品进出仓管理"));
            // deleteLater puts the deletion off until after the loop, so a window is not destroyed
            // while the list of widgets is being walked.
            f->deleteLater();
        }
        if (auto *f = qobject_cast<TFrmRawOldData *>(top)) {
            ++history;
            EXPECT_EQ(f->windowTitle(), QStringLiteral("材料旧数据查询"));
            f->deleteLater();
        }
    }
    EXPECT_EQ(raw, 1);
    EXPECT_EQ(history, 1);
    // No event loop runs here, so the deferred deletions are carried out by hand. Otherwise the
    // windows would outlive the test and the database they read from.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace testfile_facilities_rawmovewindow_dbtest
