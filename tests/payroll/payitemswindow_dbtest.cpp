// The pay item windows driven through their widgets: pay accounts added,
// renamed and deleted, items added, renamed, refused, deleted, moved and
// copied through the item window and its editor, the formula refusal, the
// close warning and the rights on keys, buttons and menus.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "database/columnops.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmformula_ad.h"
#include "payroll/windows/frmincometax.h"
#include "payroll/windows/frmpayaccpers.h"
#include "payroll/windows/frmpayitems.h"
#include "payroll/windows/frmpayitems_ad.h"
#include "payroll/windows/frmpayitemscopy.h"
#include "payroll/windows/payrollwindows.h"
#include "tests/common/inputanswers.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_payroll_payitemswindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// One text serves the keys F2 and F6 and the copy button, since each of them needs a pay account
// to work on.
const QString kNoPayAccount = u"请先建立工资帐套!"_s;

// Drives the windows through their keys and buttons while message boxes are recorded and input
// boxes are answered from a list. The store is asked beside the grids, so a test can tell what is
// saved from what the window shows.
class PayItemsWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the login needs the database that it sets up.
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }
    void TearDown() override
    {
        // The handler is global, so answers left over from one test would reach the input boxes of
        // the next.
        SetInputQueryHandler(nullptr);
        ProgramDbTest::TearDown();
    }

    // Builds a new store on each call, on the account that is logged in at that moment.
    PayItemStore store() { return PayItemStore(db(), AccountCode); }

    // Saves an item past the windows, with the next free number and two decimals. The empty second
    // argument of saveItem marks a new item. The formula comes after it, because saveFormula works
    // on an item that is already stored.
    void addItem(const QString &account, const QString &name, const QString &mode = u"录入项"_s,
                 const QString &formula = QString())
    {
        PayItemRecord r;
        r.accname = account;
        r.itemNo = store().nextItemNo(account);
        r.gzname = name;
        r.digit = 2;
        r.prmode = mode;
        store().saveItem(r, QString());
        if (!formula.isEmpty())
            store().saveFormula(account, name, formula);
    }

    // The item names of the window's right grid, in its order.
    static QStringList shownItems(const TFrmPayItems &w)
    {
        // Reads the rows behind the grid and not the database, so a window that did not refresh
        // after a change is found out.
        QStringList out;
        for (int r = 0; r < w.ItemRows->rowCount(); ++r)
            out << w.ItemRows->value(r, w.ItemRows->fieldIndex(u"gzname"_s)).toString();
        return out;
    }
    static QStringList shownAccounts(const TFrmPayItems &w)
    {
        QStringList out;
        for (int r = 0; r < w.AccRows->rowCount(); ++r)
            out << w.AccRows->value(r, w.AccRows->fieldIndex(u"accname"_s)).toString();
        return out;
    }

    bool personHasColumn(const QString &code)
    {
        return ColumnOps::findColumn(db(), store().personTable(), code).has_value();
    }

    // The answers the input box gives, in turn; Cancel when they run out.
    static void answerInputs(QStringList answers) { AnswerInputQueries(std::move(answers)); }

    // Gives the clerk one row of rights for P2, with the edit right as asked and the others on.
    // The old row is deleted first, so that a single row decides.
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"delete from admission where loginname='clerk'"_s);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'P2', '工资项目定义', 1, ?, 1, 1)"_s,
                  {int(edit)});
    }

    MessageRecorder messages;
};

TEST_F(PayItemsWindowTest, WithoutPayAccountsF2AndF6AskForOne)
{
    TFrmPayItems w;
    w.show();
    EXPECT_TRUE(shownAccounts(w).isEmpty());
    EXPECT_EQ(w.ItemRows->rowCount(), 0);
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F6);
    QTest::mouseClick(w.btnCopy, Qt::LeftButton);
    // One text for each of the two keys and the button shows that all three stop at the message.
    EXPECT_EQ(messages.texts(), (QStringList{kNoPayAccount, kNoPayAccount, kNoPayAccount}));
}

TEST_F(PayItemsWindowTest, PayAccountsAreAddedRenamedAndDeletedWithTheirMessages)
{
    TFrmPayItems w;
    w.show();
    // the toolbar, the small button and the menu all add
    answerInputs({u"  工人 "_s, u"职员"_s, u"工人"_s, u""_s});
    // The answers are used in turn: 工人 with its blanks trimmed, then 职员, then 工人 again, which is
    // refused as taken, then an empty one.
    QTest::mouseClick(w.tbAddAcc, Qt::LeftButton);
    QTest::mouseClick(w.btnAddAcc, Qt::LeftButton);
    w.mnuAddAcc->trigger();   // a name taken
    w.mnuAddAcc->trigger();   // an empty answer does nothing
    EXPECT_EQ(shownAccounts(w), (QStringList{u"工人"_s, u"职员"_s}));
    EXPECT_EQ(messages.texts(), QStringList{u"记录已经存在!"_s});
    EXPECT_EQ(store().accounts(), (QStringList{u"工人"_s, u"职员"_s}));

    // renaming to a taken name is refused; the items follow a rename
    ASSERT_TRUE(w.locateAccount(u"工人"_s));
    addItem(u"工人"_s, u"岗位工资"_s);
    messages.clear();
    // The first answer meets a name that is taken, the second goes through. The refused rename
    // leaves the cursor on 工人, so the next click still renames that account.
    answerInputs({u"职员"_s, u"工人甲"_s});
    w.mnuEditAcc->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"帐套已经存在!"_s});
    QTest::mouseClick(w.btnEditAcc, Qt::LeftButton);
    EXPECT_EQ(shownAccounts(w), (QStringList{u"工人甲"_s, u"职员"_s}));
    EXPECT_EQ(w.currentAccount(), u"工人甲"_s);
    EXPECT_EQ(shownItems(w), QStringList{u"岗位工资"_s});
    EXPECT_EQ(store().itemNames(u"工人甲"_s), QStringList{u"岗位工资"_s});

    // an account with items cannot go; an empty one goes after the question
    messages.clear();
    // With items present the account is refused at once, and the question about deleting does not
    // appear.
    QTest::mouseClick(w.btnDelAcc, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"必须先把工资项目都删除后才能删除工资帐套!"_s});
    ASSERT_TRUE(w.locateAccount(u"职员"_s));
    messages.clear();
    // One No is queued. When the queue is empty the question counts as answered with Yes, which is
    // why the second trigger deletes the account.
    messages.answers = {Msg::Answer::No};
    w.mnuDelAcc->trigger();
    EXPECT_EQ(store().accounts().size(), 2);
    w.mnuDelAcc->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要删除吗?"_s, u"确定要删除吗?"_s}));
    EXPECT_EQ(shownAccounts(w), QStringList{u"工人甲"_s});
}

TEST_F(PayItemsWindowTest, F2AddsAnItemWithItsColumnAndF3RenamesIt)
{
    store().addAccount(u"工人"_s);
    TFrmPayItems w;
    w.resize(900, 500);
    w.show();
    // The double click further down is aimed at a point in the grid, so the window has to be on
    // screen with its layout done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The editor is modal, so the key click returns only after it has closed. What is to happen
    // inside it has to be set up beforehand.
    whenModal<TFrmPayItems_ad>([](TFrmPayItems_ad *ed) {
        EXPECT_EQ(ed->windowTitle(), u"工资项目定义增加"_s);
        EXPECT_EQ(ed->edtItemNo->text(), u"1"_s);
        // a new item starts at two decimals, an input item
        EXPECT_EQ(ed->edtDigit->value(), 2);
        EXPECT_EQ(ed->cbPrmode->currentText(), u"录入项"_s);
        ed->edtName->setText(u"岗位工资"_s);
        QTest::mouseClick(ed->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // The text behind << is evaluated only if the check fails, so last() is not called on an empty
    // list.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(shownItems(w), QStringList{u"岗位工资"_s});
    const auto added = store().item(u"工人"_s, u"岗位工资"_s);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->digit, 2);
    EXPECT_TRUE(personHasColumn(added->code()));

    whenModal<TFrmPayItems_ad>([](TFrmPayItems_ad *ed) {
        EXPECT_EQ(ed->windowTitle(), u"工资项目定义修改"_s);
        EXPECT_EQ(ed->edtName->text(), u"岗位工资"_s);
        ed->edtName->setText(u"岗位津贴"_s);
        QTest::mouseClick(ed->btnOk, Qt::LeftButton);
    });
    // a double click is F3: the press of the first click, then the double click
    const QPoint at = w.DBGrid2->visualRect(w.ItemRows->index(0, 1)).center();
    // visualRect gives a place within the viewport, so the clicks go to the viewport and not to
    // the grid around it.
    QTest::mouseClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(shownItems(w), QStringList{u"岗位津贴"_s});
    const auto renamed = store().item(u"工人"_s, u"岗位津贴"_s);
    ASSERT_TRUE(renamed);
    // The code is taken from the renamed record, because a rename gives the item a new code and
    // with it a new column.
    EXPECT_TRUE(personHasColumn(renamed->code()));
    EXPECT_FALSE(store().item(u"工人"_s, u"岗位工资"_s));
}

TEST_F(PayItemsWindowTest, ARefusedNameKeepsTheEditorOpenOnTheName)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"岗位工资"_s);
    TFrmPayItems w;
    w.show();
    struct Case {
        QString name;
        QString message;
    };
    const QList<Case> cases = {
        {u""_s, u"工资项目不能为空!"_s},
        {u"加~班"_s, u"工资项目不能包含符号“~”!"_s},
        {u"岗位工资"_s, u"\"岗位工资\"在\"工人\"中已经存在!"_s},
    };
    for (const Case &c : cases) {
        messages.clear();
        // After a refusal the editor stays open, so the helper is told to close it when the steps
        // are done. Otherwise the click on btnAppend would not return.
        whenModal<TFrmPayItems_ad>(
            [&](TFrmPayItems_ad *ed) {
                ed->edtName->setText(c.name);
                QTest::mouseClick(ed->btnOk, Qt::LeftButton);
                EXPECT_TRUE(ed->isVisible());
                // The focus goes back to the name, so that it can be corrected at once.
                EXPECT_EQ(ed->focusWidget(), ed->edtName);
            },
            LeftOpen::Closes);
        QTest::mouseClick(w.btnAppend, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
    }
    EXPECT_EQ(store().itemNames(u"工人"_s), QStringList{u"岗位工资"_s});
}

TEST_F(PayItemsWindowTest, EditorSetsInheritedTypeAndOffersTaxSettingsOnlyForTheTaxItem)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"应发工资"_s);
    // The editor is shown without its modal loop, so the test can change one widget after another
    // and look at the effect of each.
    TFrmPayItems_ad ed(u"APPEND"_s, u"x"_s, AccountCode, u"工人"_s, PayItemRecord(), true);
    ed.show();
    EXPECT_FALSE(ed.btnTax->isEnabled());
    // Ticking the box chooses the type 继承项 by itself, which keeps the box and the type from
    // contradicting each other.
    QTest::mouseClick(ed.cbxGetFromLm, Qt::LeftButton);
    EXPECT_EQ(ed.cbPrmode->currentText(), u"继承项"_s);
    ed.cbPrmode->setCurrentText(u"所得税项"_s);
    EXPECT_TRUE(ed.btnTax->isEnabled());
    ed.cbPrmode->setCurrentText(u"计算项"_s);
    EXPECT_FALSE(ed.btnTax->isEnabled());
    // the tax window sets the item's taxable item and threshold
    ed.cbPrmode->setCurrentText(u"所得税项"_s);
    // 应发工资 can be chosen as the taxable item because it was added to this pay account at the
    // start.
    whenModal<TFrmIncomeTax>([](TFrmIncomeTax *tax) {
        tax->cbTaxItem->setCurrentText(u"应发工资"_s);
        tax->edtTaxPoint->setText(u"1600"_s);
        QTest::keyClick(tax, Qt::Key_Escape);  // no bracket edits: closes at once
    });
    QTest::mouseClick(ed.btnTax, Qt::LeftButton);
    // Leaving the tax window with Escape still hands its two settings to the editor. They are read
    // from the editor's own record here, and nothing has been saved to the store.
    EXPECT_EQ(ed.row().taxGzname, u"应发工资"_s);
    EXPECT_EQ(ed.row().taxPoint, std::optional<int>(1600));
}

TEST_F(PayItemsWindowTest, F4DeletesAndTheMoveButtonsExchangeNeighbours)
{
    store().addAccount(u"工人"_s);
    for (const QString &n : {u"甲"_s, u"乙"_s, u"丙"_s})
        addItem(u"工人"_s, n);
    TFrmPayItems w;
    w.show();
    ASSERT_EQ(shownItems(w), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));

    QTest::mouseClick(w.btnUp, Qt::LeftButton);  // the first row stays
    EXPECT_EQ(shownItems(w), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));
    QTest::mouseClick(w.btnDown, Qt::LeftButton);
    EXPECT_EQ(shownItems(w), (QStringList{u"乙"_s, u"甲"_s, u"丙"_s}));
    // Because the cursor stays on 甲, the next click moves the same item on, from second to last
    // place. If it stayed on the row, the click would move 乙 back down.
    EXPECT_EQ(w.currentItem(), u"甲"_s);  // the cursor follows the item
    QTest::mouseClick(w.btnDown, Qt::LeftButton);
    QTest::mouseClick(w.btnDown, Qt::LeftButton);  // the last row stays
    EXPECT_EQ(shownItems(w), (QStringList{u"乙"_s, u"丙"_s, u"甲"_s}));

    ASSERT_TRUE(w.locateItem(u"丙"_s));
    // The first F4 meets the queued No and deletes nothing. The second finds no answer waiting,
    // which counts as Yes.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(shownItems(w).size(), 3);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要删除吗?"_s, u"确定要删除吗?"_s}));
    EXPECT_EQ(shownItems(w), (QStringList{u"乙"_s, u"甲"_s}));
    // 丙 was number 2 when it was deleted, so 甲 has to move from 3 to 2.
    QList<int> numbers;
    for (const PayItemRecord &r : store().items(u"工人"_s))
        numbers << r.itemNo;
    EXPECT_EQ(numbers, (QList<int>{1, 2}));
}

TEST_F(PayItemsWindowTest, F4RefusesAnItemOtherFormulasUse)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"甲"_s);
    addItem(u"工人"_s, u"应发"_s, u"计算项"_s, u"[甲]*2"_s);
    TFrmPayItems w;
    w.show();
    ASSERT_TRUE(w.locateItem(u"甲"_s));
    QTest::keyClick(&w, Qt::Key_F4);
    // The question comes before the check for references, so both texts are recorded, in this
    // order.
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要删除吗?"_s, u"工资项目“甲”被以下项目引用，不能删除：应发"_s}));
    EXPECT_EQ(shownItems(w), (QStringList{u"甲"_s, u"应发"_s}));
}

TEST_F(PayItemsWindowTest, F7InTheLatestAccountFindsNoNextMonth)
{
    TFrmPayItems w;
    w.show();
    QTest::keyClick(&w, Qt::Key_F7);
    // The login is on the latest account, so there is no month to update. That is found only after
    // the question has been answered.
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要更新下月帐套的工资结构吗?"_s, u"没有找到下月帐套，不能更新!"_s}));
}

TEST_F(PayItemsWindowTest, F5OnlyForComputedItems)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"岗位工资"_s);
    TFrmPayItems w;
    w.show();
    // 岗位工资 is an input item, so F5 ends at the message and no formula editor has to be answered
    // for.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{u"只有计算项才能编辑公式！"_s});
}

TEST_F(PayItemsWindowTest, F5EditsAComputedItemsFormulaAndTheListShowsIt)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"岗位工资"_s);
    addItem(u"工人"_s, u"应发"_s, u"计算项"_s);
    TFrmPayItems w;
    w.show();
    ASSERT_TRUE(w.locateItem(u"应发"_s));
    QString caption;
    // The step runs while the key click is still waiting, so it can fill the caption by reference
    // for the check afterwards.
    whenModal<TFrmFormula_ad>([&](TFrmFormula_ad *e) {
        caption = e->windowTitle();
        e->mmFormula->setPlainText(u"[岗位工资]*2"_s);
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(caption, u"工资项目定义修改"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(store().item(u"工人"_s, u"应发"_s)->formula, u"[岗位工资]*2"_s);
    // the list shows the new formula on the same item
    EXPECT_EQ(w.currentItem(), u"应发"_s);
    // The formula is read from the row the cursor is on, which checks the refreshed list and the
    // kept position together.
    EXPECT_EQ(w.ItemRows->value(w.DBGrid2->currentRow(), w.ItemRows->fieldIndex(u"formula"_s)).toString(),
              u"[岗位工资]*2"_s);
}

TEST_F(PayItemsWindowTest, F6CopiesNumberedAfterTheTargetsItems)
{
    store().addAccount(u"工人"_s);
    store().addAccount(u"职员"_s);
    for (const QString &n : {u"甲"_s, u"乙"_s, u"丙"_s})
        addItem(u"职员"_s, n);
    addItem(u"工人"_s, u"岗位工资"_s);
    addItem(u"工人"_s, u"加班费"_s);
    TFrmPayItems w;
    w.show();
    ASSERT_TRUE(w.locateAccount(u"工人"_s));
    whenModal<TFrmPayItemsCopy>([](TFrmPayItemsCopy *d) {
        EXPECT_EQ(d->edtSource->text(), u"工人"_s);
        // The source is not offered as its own target, so one of the two pay accounts remains.
        EXPECT_EQ(d->cbTarget->count(), 1);
        d->cbTarget->setCurrentText(u"职员"_s);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(messages.texts(), QStringList{u"你确定要将“工人”的项目复制到“职员”吗?"_s});
    QStringList numbered;
    for (const PayItemRecord &r : store().items(u"职员"_s))
        numbered << QString::number(r.itemNo) + r.gzname;
    // The target already has three items, so the source numbers 1 and 2 become 4 and 5.
    EXPECT_EQ(numbered, (QStringList{u"1甲"_s, u"2乙"_s, u"3丙"_s, u"4岗位工资"_s, u"5加班费"_s}));

    // a second copy clashes on the names: refused, nothing added, dialog open
    messages.clear();
    whenModal<TFrmPayItemsCopy>(
        [](TFrmPayItemsCopy *d) {
            // No target is set this time, because the list has a single entry. All names now exist
            // there, so the copy is refused.
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
        },
        LeftOpen::Closes);
    QTest::mouseClick(w.btnCopy, Qt::LeftButton);
    // The size is asserted before reading the second text. The first is the question whether to
    // copy, the second the refusal.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().at(1), u"\"岗位工资\"在\"职员\"中已经存在!"_s);
    EXPECT_EQ(store().items(u"职员"_s).size(), 5);
}

TEST_F(PayItemsWindowTest, ClosingWarnsAboutComputedItemsWithoutFormula)
{
    store().addAccount(u"工人"_s);
    store().addAccount(u"职员"_s);
    addItem(u"工人"_s, u"岗位工资"_s);
    addItem(u"工人"_s, u"加班费"_s, u"计算项"_s);
    addItem(u"职员"_s, u"奖金"_s, u"计算项"_s);
    TFrmPayItems w;
    w.show();
    const QString first = u"你设定了“工人”的“加班费”是计算项目，但是没有设定计算公式，在计算工资前要先设定好，现在设定吗?"_s;
    const QString second = u"你设定了“职员”的“奖金”是计算项目，但是没有设定计算公式，在计算工资前要先设定好，现在设定吗?"_s;

    // Yes keeps the window open on the item and asks no more
    messages.answers = {Msg::Answer::No, Msg::Answer::Yes};
    // Closing asks about one item for each pay account in turn. No goes on to the next account,
    // while Yes stops the closing and puts the cursor on the item in question.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(messages.texts(), (QStringList{first, second}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentAccount(), u"职员"_s);
    EXPECT_EQ(w.currentItem(), u"奖金"_s);

    messages.clear();
    messages.answers = {Msg::Answer::No, Msg::Answer::No};
    // After No to every question the window lets itself be closed, so close() returns true.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(messages.texts(), (QStringList{first, second}));
}

// Formulas an older program stored outside the language are listed when
// the window closes, before a run trips over them.
TEST_F(PayItemsWindowTest, ClosingListsFormulasTheLanguageDoesNotSupport)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"岗位工资"_s);
    addItem(u"工人"_s, u"奖金"_s, u"计算项"_s, u"[岗位工资]*2"_s);
    addItem(u"工人"_s, u"补贴"_s, u"计算项"_s, u"[岗位工资]*2"_s);
    // The text is written by SQL, past the check in saveFormula. The item was first saved with a
    // valid formula, so this statement alone makes it unusable.
    db().exec(u"update payitems%1 set formula='SUM([岗位工资])' where gzname='补贴'"_s.arg(AccountCode));
    TFrmPayItems w;
    w.show();
    // The list only informs: the window closes all the same. 奖金 has a formula that can be used and
    // is not in the message.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(messages.texts(),
              QStringList{u"以下计算公式不能使用，在计算工资前要先改好：\n"
                          "工资帐套“工人”的工资项目“补贴”：不支持的函数：SUM（第1个字符）"_s});
}

TEST_F(PayItemsWindowTest, WithoutTheEditRightNoPathChangesAnything)
{
    store().addAccount(u"工人"_s);
    addItem(u"工人"_s, u"甲"_s);
    addItem(u"工人"_s, u"乙"_s);
    // The pay account and items are in place before the login changes, and the window is created
    // after it, so it opens with the clerk's rights.
    loginAsClerk(false);
    TFrmPayItems w;
    w.show();
    EXPECT_FALSE(w.rights().edit);
    for (QPushButton *b : {w.btnUp, w.btnDown, w.btnAppend, w.btnEdit, w.btnDelete, w.btnFormula, w.btnCopy,
                           w.btnNextMonth, w.btnAddAcc, w.btnEditAcc, w.btnDelAcc})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (QToolButton *b : {w.tbAddAcc, w.tbEditAcc, w.tbDelAcc})
        EXPECT_FALSE(b->isEnabled());
    for (QAction *a : {w.mnuAddAcc, w.mnuEditAcc, w.mnuDelAcc})
        EXPECT_FALSE(a->isEnabled());

    // Answers are ready in case an input box does open. The new name would then reach the store
    // and show in the last checks.
    answerInputs({u"新帐套"_s, u"改名"_s});
    // modalOpenedBy gives an empty text when no modal window came up. The key is added to a
    // failure, since the loop gives no other hint which one it was.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    EXPECT_EQ(modalOpenedBy([&] { w.btnAppend->click(); }), QString());
    // the handlers themselves refuse too, whatever calls them
    EXPECT_EQ(modalOpenedBy([&] {
                  w.AppendClick();
                  w.EditClick();
                  w.CopyClick();
                  w.AddAccountClick();
                  w.EditAccountClick();
                  w.DeleteAccountClick();
                  w.DeleteClick();
                  w.MoveDownClick();
                  w.NextMonthClick();
              }),
              QString());
    w.mnuAddAcc->trigger();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    // The store is asked as well as the messages, because a change made without any message would
    // otherwise go unnoticed.
    EXPECT_EQ(store().accounts(), QStringList{u"工人"_s});
    EXPECT_EQ(store().itemNames(u"工人"_s), (QStringList{u"甲"_s, u"乙"_s}));
}

TEST_F(PayItemsWindowTest, MenuCommandP2OpensOneWindow)
{
    RegisterPayrollOpeners();
    ASSERT_TRUE(MenuCommands::has(u"P2"_s));
    MenuCommands::run(u"P2"_s);
    MenuCommands::run(u"P2"_s);
    int open = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<TFrmPayItems *>(top) && top->isVisible()) {
            // Each window is closed as it is counted, so none stays behind for the next test. The
            // list of top level widgets is a copy, and closing does not disturb the loop.
            ++open;
            top->close();
        }
    }
    EXPECT_EQ(open, 1);
}

// 薪资管理 > 工资项目定义 and 员工工资帐套设置 each open one window, and
// the menu command brings it back instead of opening another.
TEST_F(PayItemsWindowTest, MenuCommandsOpenOneWindowEach)
{
    RegisterPayrollOpeners();
    // The argument is a null pointer that serves only for its type: decltype takes the pointer
    // type from it for the cast, and the pointer itself is not followed.
    auto visible = [](auto *sample) {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<decltype(sample)>(w) && w->isVisible() ? 1 : 0;
        return n;
    };
    auto closeAll = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmPayItems *>(w) || qobject_cast<TFrmPayAccPers *>(w))
                w->close();
        // Deletion asked for on closing waits as a posted event. Sending it here removes such
        // windows now, before anything further is opened or counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    closeAll();  // windows earlier tests of this program left open
    ASSERT_EQ(visible(static_cast<TFrmPayItems *>(nullptr)), 0);
    // Each command runs twice, and the counts of 1 below show that the second run brought back the
    // window of the first.
    for (const QString &name : {u"P2"_s, u"C1"_s}) {
        ASSERT_TRUE(MenuCommands::has(name)) << name.toStdString();
        MenuCommands::run(name);
        MenuCommands::run(name);
    }
    EXPECT_EQ(visible(static_cast<TFrmPayItems *>(nullptr)), 1);
    EXPECT_EQ(visible(static_cast<TFrmPayAccPers *>(nullptr)), 1);
    closeAll();
    // The commands are registered for the whole program, so they are taken out again and later
    // tests do not find them already there.
    for (const QString &name : {u"P2"_s, u"C1"_s})
        MenuCommands::remove(name);
}

}  // namespace

}  // namespace testfile_payroll_payitemswindow_dbtest
