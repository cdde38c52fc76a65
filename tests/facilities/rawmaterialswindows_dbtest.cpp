// The materials' windows: the item master 材料设定 and its editor, the
// balance list 材料库存, the movement window on the materials' tables and
// the rights of the menu items that open them, driven through their widgets
// (offscreen).

#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/menudata.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "facilities/windows/facilitieswindows.h"
#include "facilities/windows/frmraw.h"
#include "facilities/windows/frmraw_ad.h"
#include "facilities/windows/frmrawcodes.h"
#include "facilities/windows/frmrawst.h"
#include "facilities/windows/frmrawst_ad.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/rawmaster_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace testfile_facilities_rawmaterialswindows_dbtest {

namespace {

// The fixture's helpers default to the goods tables, so each call meant for materials has to pass
// this constant. Leaving it out still compiles and puts or reads the row on the goods' side.
const WarehouseVariant kMaterials = WarehouseVariant::Materials;

// Every test starts with category M1 and vendor V1 on the materials' side and no items. Tests add
// items with material(), which refers to both codes, and compare against goods rows of their own
// where the two sides must stay apart.
class RawMaterialsWindowTest : public RawMasterDbTest {
protected:
    void SetUp() override
    {
        // The base comes first: it provides the database and the login that the two saves below
        // work on.
        RawMasterDbTest::SetUp();
        categories(kMaterials).save({QStringLiteral("M1"), QStringLiteral("钢材")}, QString());
        vendors(kMaterials).save({QStringLiteral("V1"), QStringLiteral("钢铁厂")}, QString());
    }
    void TearDown() override
    {
        // The handler is set through a free function and outlives the test object. The find test's
        // handler captures local variables by reference, so it must be gone before another test
        // could call it.
        SetInputQueryHandler(nullptr);
        RawMasterDbTest::TearDown();
    }
    // Saves through the item store as the editor would, then writes the vendor's name and the
    // department by SQL, because item() sets the vendor's code but neither of these.
    void material(const QString &no, const QString &name, const QString &dept = QString())
    {
        item(no, name, QStringLiteral("M1"), QStringLiteral("钢材"), kMaterials, QStringLiteral("V1"));
        // the department comes with the item from elsewhere: its editor has none
        db().exec(QStringLiteral("update rawst_CL set vender=?,deptment=? where st_no=?"),
                  {QStringLiteral("钢铁厂"), dept, no});
    }
    // Keeps the column order, so a comparison with a list checks the order and the count of
    // columns as well as their wording.
    static QStringList titles(GridModel *m)
    {
        QStringList out;
        for (const GridColumn &c : m->columns())
            out << c.title;
        return out;
    }
    // findChildren searches the whole subtree and returns hidden labels too. A text missing from
    // this list is therefore absent from the widget, not merely invisible.
    static QStringList labels(QWidget *w)
    {
        QStringList out;
        for (QLabel *l : w->findChildren<QLabel *>())
            out << l->text();
        return out;
    }
    // As a member it is built before SetUp runs and destroyed after TearDown, so it covers the
    // windows a test opens.
    TempConfigFolder config;
};

TEST_F(RawMaterialsWindowTest, TheItemMasterShowsTheMaterialsWithoutBalances)
{
    // B1 goes in before A1, so the order A1, B1 expected below can't come from the order of
    // insertion.
    material(QStringLiteral("B1"), QStringLiteral("角钢"));
    material(QStringLiteral("A1"), QStringLiteral("圆钢"));
    item(QStringLiteral("G1"), QStringLiteral("手套"), QStringLiteral("01"), QStringLiteral("劳保"));  // goods
    TFrmRawSt list(kMaterials);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("材料设定"));
    EXPECT_EQ(list.objectName(), QStringLiteral("FrmRawSt_cl"));
    // Balance, minimum stock and department have no column here; the goods item G1 must not show
    // up in the rows either.
    EXPECT_EQ(titles(list.dset1),
              (QStringList{QStringLiteral("类别代号"), QStringLiteral("类别名称"), QStringLiteral("材料编号"),
                           QStringLiteral("材料名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                           QStringLiteral("供应商")}));
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
    EXPECT_EQ(column(list.dset1, QStringLiteral("vender")), (QStringList{QStringLiteral("钢铁厂"), QStringLiteral("钢铁厂")}));
}

TEST_F(RawMaterialsWindowTest, AMaterialIsAddedWithoutStockFieldsAndGetsAMinimumOfZero)
{
    TFrmRawSt list(kMaterials);
    list.show();
    // The step is set up before the key press, because F2 opens the editor modally and the click
    // does not return until it closes. Everything that fills and confirms the editor has to happen
    // inside this callback.
    whenModal<TFrmRawst_ad>([this](TFrmRawst_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("材料设定增加"));
        const QStringList shown = labels(d->GroupBox1);
        for (const char *label : {"材料类别", "材料编号", "材料名称"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(label))) << label;
        for (const char *label : {"物料类别", "物料代号", "库存标准", "库存结余"})
            EXPECT_FALSE(shown.contains(QString::fromUtf8(label))) << label;
        // The two stock fields still exist as widgets in the shared editor, so they are checked
        // for visibility, while their labels are checked for absence.
        EXPECT_FALSE(d->edMinStock->isVisible());
        EXPECT_FALSE(d->edBalance->isVisible());
        // the stock level the goods require is no field here: leaving it
        // empty stops nothing
        d->edMinStock->clear();
        type(d->edStyleNo, QStringLiteral("M1"));
        // Called directly in place of the focus leaving the field. It looks the code up among the
        // materials' categories: M1 gives 钢材, the row saved in SetUp.
        d->categoryLeft();
        EXPECT_EQ(d->edStyle->text(), QStringLiteral("钢材"));
        // Typed in lower case on purpose: the list and the table are asked for A1 afterwards, so
        // the number must be put in capitals on its way to being saved.
        type(d->edNumber, QStringLiteral("a1"));
        type(d->edName, QStringLiteral("圆钢"));
        d->cbUnit->setEditText(QStringLiteral("KG"));
        d->btnOK->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    });
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("stcode"), kMaterials), QStringLiteral("圆钢"));
    // The column is compared as a parsed number, so the way the database writes zero doesn't
    // matter. A text that gives no number fails the comparison instead of passing as zero.
    for (const char *col : {"bal", "minbal"})
        EXPECT_EQ(Decimal::parse(itemValue(QStringLiteral("A1"), QString::fromLatin1(col), kMaterials)), Decimal(0))
            << col;
    EXPECT_EQ(Decimal::parse(itemValue(QStringLiteral("A1"), QStringLiteral("place"), kMaterials)), Decimal(1));
    // Nothing may reach the goods' table: the same editor class serves both sides, and a wrong
    // variant would show here.
    EXPECT_EQ(rowsOf(QStringLiteral("rawst")), 0);
}

TEST_F(RawMaterialsWindowTest, TheRequiredFieldsComeBeforeTheDuplicateTests)
{
    material(QStringLiteral("A1"), QStringLiteral("圆钢"));
    // Written by SQL because the materials' editor has no field for it. The last part of the test
    // needs a value other than zero to see that a change leaves it alone.
    db().exec(QStringLiteral("update rawst_CL set minbal=5 where st_no='A1'"));
    // The first case breaks two rules at once, an empty unit and the taken number A1, and so fixes
    // their order. The second has only the taken number, the third a free number A2 with the taken
    // name 圆钢.
    const struct {
        const char *number, *name, *unit;
        const char *message;
    } cases[] = {
        // a taken number with an empty unit: the empty field is named first
        {"A1", "扁钢", "", "单位不能为空!"},
        {"A1", "扁钢", "KG", "此物料代号已经存在!"},
        {"A2", "圆钢", "KG", "此物料名称已经存在!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // Without this, last() could return the message of the case before and hide that the
        // present one gave none.
        messages.clear();
        // An empty number opens the editor for a new item; the change further down passes A1
        // instead.
        TFrmRawst_ad d(kMaterials, QString(), [] { return true; });
        // Shown without a modal loop, so the test can click and then look at the same editor.
        d.show();
        type(d.edStyleNo, QStringLiteral("M1"));
        d.categoryLeft();
        type(d.edNumber, QString::fromUtf8(c.number));
        type(d.edName, QString::fromUtf8(c.name));
        d.cbUnit->setEditText(QString::fromUtf8(c.unit));
        d.btnOK->click();
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
        // A refused save must leave the editor open with the entries still in it.
        EXPECT_TRUE(d.isVisible());
    }
    // a change keeps the stock level the editor does not show
    TFrmRawst_ad d(kMaterials, QStringLiteral("A1"), [] { return true; });
    d.show();
    type(d.edName, QStringLiteral("圆钢材"));
    messages.clear();
    d.btnOK->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("stcode"), kMaterials), QStringLiteral("圆钢材"));
    // The minimum of 5 survives although the name was changed: a save that took the hidden field's
    // default would have written another value.
    EXPECT_EQ(Decimal::parse(itemValue(QStringLiteral("A1"), QStringLiteral("minbal"), kMaterials)), Decimal(5));
}

TEST_F(RawMaterialsWindowTest, DeletingAMaterialAsksAndTakesItsMovementsAlong)
{
    material(QStringLiteral("A1"), QStringLiteral("圆钢"), QStringLiteral("机修"));
    material(QStringLiteral("A2"), QStringLiteral("扁钢"), QStringLiteral("机修"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"), QString(), kMaterials);
    movement(QStringLiteral("A2"), QDate(2026, 12, 1), QStringLiteral("4"), QStringLiteral("0"), QString(), kMaterials);
    // a goods item of the same number stays
    item(QStringLiteral("A1"), QStringLiteral("手套"), QStringLiteral("01"), QStringLiteral("劳保"));
    // Same number as the material, but on the goods' side: a deletion by number in the wrong table
    // would take this row.
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("3"), QStringLiteral("0"));
    TFrmRawSt list(kMaterials);
    list.show();
    // The No is meant for the first F4, which must leave both rows. The second F4 has no answer
    // queued by the test and is expected to go through.
    messages.answers = {Msg::Answer::No};
    // No row is chosen first: the list is sorted by number and its cursor stands on A1, the item
    // that has to disappear.
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(
                                    "材料设定中删除一个材料后,材料进出仓管理中相同的材料之进出记录也会同时被删除,确定要删除吗?")});
    EXPECT_EQ(list.dset1->rowCount(), 2);
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), QStringList{QStringLiteral("A2")});
    EXPECT_TRUE(movementsOf(QStringLiteral("A1"), kMaterials).isEmpty());
    // movementsOf gives name/category/balance, so a receipt of 4 on a balance of 0 reads 扁钢/M1/4.
    EXPECT_EQ(movementsOf(QStringLiteral("A2"), kMaterials), QStringList{QStringLiteral("扁钢/M1/4")});
    EXPECT_EQ(movementsOf(QStringLiteral("A1")), QStringList{QStringLiteral("手套/01/3")});
}

TEST_F(RawMaterialsWindowTest, FindNeedsTheWholeNumber)
{
    material(QStringLiteral("A10"), QStringLiteral("圆钢"));
    material(QStringLiteral("A2"), QStringLiteral("扁钢"));
    TFrmRawSt list(kMaterials);
    list.show();
    QString prompt;
    QString answer;
    // The answer is captured by reference and read when the prompt appears, so one handler serves
    // both searches. Returning true stands for confirming the prompt.
    SetInputQueryHandler([&](const QString &, const QString &p, QString &value) {
        prompt = p;
        value = answer;
        return true;
    });
    // As text A10 sorts before A2, so row 1 is A2. Starting there makes a match on the beginning
    // of A10 visible, since it would move the cursor to row 0.
    list.DBGrid1->setCurrentRow(1);
    answer = QStringLiteral("A1");
    QTest::keyClick(&list, Qt::Key_F6);
    EXPECT_EQ(prompt, QStringLiteral("材料编号: "));
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));
    EXPECT_EQ(list.currentNumber(), QStringLiteral("A2"));
    // The whole number in lower case is found, so the search ignores case but not missing
    // characters.
    answer = QStringLiteral("a10");
    QTest::keyClick(&list, Qt::Key_F6);
    EXPECT_EQ(list.currentNumber(), QStringLiteral("A10"));
}

TEST_F(RawMaterialsWindowTest, TheBalanceListIsReadOnlyWithDepartments)
{
    material(QStringLiteral("B1"), QStringLiteral("角钢"), QStringLiteral("机修"));
    material(QStringLiteral("A1"), QStringLiteral("圆钢"), QStringLiteral("装配"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10.5"), QStringLiteral("0"), QString(), kMaterials);
    movement(QStringLiteral("A1"), QDate(2026, 12, 2), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("机修"),
             kMaterials);
    TFrmRawSt_cl_bal list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("材料库存"));
    EXPECT_EQ(list.objectName(), QStringLiteral("FrmRawSt_cl_bal"));
    EXPECT_EQ(titles(list.dset1),
              (QStringList{QStringLiteral("类别代号"), QStringLiteral("类别名称"), QStringLiteral("材料编号"),
                           QStringLiteral("材料名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                           QStringLiteral("余数"), QStringLiteral("部门"), QStringLiteral("供应商")}));
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
    // The department is the item's own: A1 shows 装配 although its issue went to 机修.
    EXPECT_EQ(column(list.dset1, QStringLiteral("deptment")),
              (QStringList{QStringLiteral("装配"), QStringLiteral("机修")}));
    // Receipt 10.5 less issue 3 leaves 7.5, and row 0 is A1.
    EXPECT_EQ(Decimal::fromVariant(list.dset1->value(0, QStringLiteral("bal"))), *Decimal::parse(QStringLiteral("7.5")));
    // no add, change, delete or refresh
    EXPECT_EQ(list.F2BTN, nullptr);
    EXPECT_EQ(list.F3BTN, nullptr);
    EXPECT_EQ(list.F4BTN, nullptr);
    EXPECT_EQ(list.ToolBar1->btnRefresh, nullptr);
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F2); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F3); }), QString());
    // A Yes is queued so that an F4 that still worked would really delete, and the row count below
    // would drop from 2.
    messages.answers = {Msg::Answer::Yes};
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("rawst_CL")), 2);

    // the one-item movement list reads the materials' movements
    whenModal<TFrmSt_io>([](TFrmSt_io *io) {
        // The cursor is on A1, whose receipt and issue make the two rows. Rejecting the dialog
        // ends its modal loop and lets the key press return.
        EXPECT_EQ(io->dset1->rowCount(), 2);
        io->reject();
    });
    QTest::keyClick(&list, Qt::Key_F7);
    // and so do its reports
    QList<Report::Document> shown;
    // Collects the report instead of showing it, so its texts can be read without a preview
    // window.
    list.showReport = [&](const Report::Document &d) { shown << d; };
    whenModal<TFrmStrFromto>([](TFrmStrFromto *d) {
        // Both ends of the range are M1, the category of both materials. B1 must be printed too,
        // although it has no movement.
        d->Edit1->setText(QStringLiteral("M1"));
        d->Edit2->setText(QStringLiteral("M1"));
        d->btnOk->click();
    });
    list.mnuStock->trigger();
    // An assertion that stops the test, because last() below needs a non-empty list.
    ASSERT_EQ(shown.size(), 1);
    const QStringList texts = ReportPageTexts(shown.last(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("圆钢")));
    EXPECT_TRUE(texts.contains(QStringLiteral("角钢")));
}

TEST_F(RawMaterialsWindowTest, AMovementEnteredInTheMaterialsWindowShowsInTheBalanceList)
{
    material(QStringLiteral("A1"), QStringLiteral("圆钢"), QStringLiteral("装配"));
    // The number exists on both sides, so the picked name 圆钢 instead of 手套 shows which table the
    // movement editor reads.
    item(QStringLiteral("A1"), QStringLiteral("手套"), QStringLiteral("01"), QStringLiteral("劳保"));  // goods
    TFrmRawSt_cl_bal balances;
    balances.show();
    TFrmRaw moves(kMaterials);
    moves.show();
    EXPECT_EQ(moves.windowTitle(), QStringLiteral("材料进出仓管理"));
    whenModal<TFrmRaw_ad>([&](TFrmRaw_ad *d) {
        d->edtStNo->setText(QStringLiteral("A1"));
        // setText does not emit editingFinished, and the item's name is filled in on that signal,
        // so the test sends it by hand; the same goes for the quantity below.
        Q_EMIT d->edtStNo->editingFinished();
        EXPECT_EQ(d->edtStcode->text(), QStringLiteral("圆钢"));
        d->edtFin->setText(QStringLiteral("12.5"));
        Q_EMIT d->edtFin->editingFinished();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(moves.F2BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(movementsOf(QStringLiteral("A1"), kMaterials), QStringList{QStringLiteral("圆钢/M1/12.5")});
    EXPECT_TRUE(movementsOf(QStringLiteral("A1")).isEmpty());
    // the balance list follows the table change
    QApplication::processEvents();
    balances.requery();
    ASSERT_EQ(balances.dset1->rowCount(), 1);
    EXPECT_EQ(Decimal::fromVariant(balances.dset1->value(0, QStringLiteral("bal"))), *Decimal::parse(QStringLiteral("12.5")));
    // The goods item of the same number keeps its balance of 0.
    EXPECT_EQ(Decimal::parse(itemValue(QStringLiteral("A1"), QStringLiteral("bal"))), Decimal(0));
}

TEST_F(RawMaterialsWindowTest, TheMenuOpensTheMaterialsWindows)
{
    // Has to run before MenuCommands::run, which opens the windows through what is registered
    // here.
    RegisterFacilitiesOpeners();
    const MenuEntry *moves = FindMenuEntry(QStringLiteral("miMaterialMoves"));
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->menuText(), QStringLiteral("材料进出仓管理"));
    // the new item's name is its own
    int named = 0;
    // Counts names without regard to case, so an entry that differs only in capitals would make
    // the count 2.
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int) {
        named += e.name.compare(QStringLiteral("miMaterialMoves"), Qt::CaseInsensitive) == 0;
    });
    EXPECT_EQ(named, 1);
    const struct {
        const char *item, *caption;
    } cases[] = {{"miMaterialMoves", "材料进出仓管理"}, {"E3", "材料设定"}, {"N56", "材料库存"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(MenuCommands::run(QString::fromLatin1(c.item)));
        // chosen again, the open window comes to the front
        ASSERT_TRUE(MenuCommands::run(QString::fromLatin1(c.item)));
        int opened = 0;
        // Counts windows by title after two runs: a second window instead of the first one raised
        // would give 2.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowTitle() != QString::fromUtf8(c.caption))
                continue;
            ++opened;
            top->deleteLater();
        }
        EXPECT_EQ(opened, 1);
        // deleteLater only posts an event, which waits for an event loop. Sending it here destroys
        // the window before the next case, and lets the form pointers checked at the end be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (WarehouseVariant v : Warehouse::kVariants)
        EXPECT_EQ(RawStListForm(v), nullptr);
    EXPECT_EQ(RawStClBalanceForm(), nullptr);
}

// Each materials window holds the rights of the menu item that opens it,
// whatever its own caption reads.
TEST_F(RawMaterialsWindowTest, AClerkHoldsTheRightsOfTheMenuItemThatOpensTheWindow)
{
    material(QStringLiteral("A1"), QStringLiteral("圆钢"));
    // 材料类别设定 hangs on 物品类别设定: its own caption names no menu item
    for (const bool onMenuText : {true, false}) {
        SCOPED_TRACE(onMenuText);
        // clerkWith removes the clerk's earlier rights first, so each pass holds exactly one. The
        // rights are set before the window is built.
        clerkWith(QStringLiteral("T5"), onMenuText ? QStringLiteral("物品类别设定") : QStringLiteral("材料类别设定"),
                  true, true, false);
        TFrmRawdept categoriesList(kMaterials);
        categoriesList.show();
        EXPECT_EQ(categoriesList.windowTitle(), QStringLiteral("材料类别设定"));
        for (QPushButton *b : {categoriesList.F2BTN, categoriesList.F3BTN, categoriesList.F4BTN, categoriesList.F7BTN})
            EXPECT_EQ(b->isEnabled(), onMenuText);
        if (onMenuText) {
            whenModal<TFrmRawCode_ad>([](TFrmRawCode_ad *d) {
                d->DBEdit1->setText(QStringLiteral("M2"));
                d->DBEdit2->setText(QStringLiteral("型材"));
                d->btnOK->click();
            });
            QTest::keyClick(&categoriesList, Qt::Key_F2);
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
            // Read back from the store, not from the grid, so it proves that the row was saved
            // under the materials' categories.
            EXPECT_EQ(categories(kMaterials).nameOf(QStringLiteral("M2")), QStringLiteral("型材"));
        }
    }

    const struct {
        const char *item, *text;
        bool edit, exportRows, print;
    } cases[] = {
        {"E3", "材料设定", true, false, true},
        {"E3", "材料设定", false, true, false},
        {"N56", "材料库存", false, true, true},
        {"N56", "材料库存", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " edit " << c.edit << " export " << c.exportRows << " print "
                                        << c.print);
        clerkWith(QString::fromLatin1(c.item), QString::fromUtf8(c.text), c.edit, c.exportRows, c.print);
        // Held by the base type, as the balance list derives from the item master and both go
        // through the same checks.
        std::unique_ptr<TFrmRawSt> list;
        if (QString::fromLatin1(c.item) == QStringLiteral("N56"))
            list = std::make_unique<TFrmRawSt_cl_bal>();
        else
            list = std::make_unique<TFrmRawSt>(kMaterials);
        list->show();
        // Null in the balance list, where there is nothing to edit, so its edit flag goes
        // unchecked.
        if (list->F2BTN)
            for (QPushButton *b : {list->F2BTN, list->F3BTN, list->F4BTN})
                EXPECT_EQ(b->isEnabled(), c.edit);
        // The print right governs both the print button and the stock report; the movement list on
        // F7 stays open even in the last case, which has none of the three rights.
        EXPECT_EQ(list->F8BTN->isEnabled(), c.print);
        EXPECT_EQ(list->mnuStock->isEnabled(), c.print);
        EXPECT_EQ(list->ToolBar1->btnExport->isEnabled(), c.exportRows);
        EXPECT_TRUE(list->F7BTN->isEnabled());
    }
    // the materials' movement window: its own menu item
    clerkWith(QStringLiteral("miMaterialMoves"), QStringLiteral("材料进出仓管理"), true, false, false);
    TFrmRaw moves(kMaterials);
    moves.show();
    EXPECT_TRUE(moves.F2BTN->isEnabled());
    // The right to edit the goods' movements must not carry over to the materials, although both
    // use the same window class.
    clerkWith(QStringLiteral("N30"), QStringLiteral("物品进出仓管理"), true, false, false);
    TFrmRaw movesWithoutRight(kMaterials);
    movesWithoutRight.show();
    EXPECT_FALSE(movesWithoutRight.F2BTN->isEnabled());
}

}  // namespace

}  // namespace testfile_facilities_rawmaterialswindows_dbtest
