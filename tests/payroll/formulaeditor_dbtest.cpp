// 工资公式设定维护 driven through its widgets: what the buttons and lists
// insert at the caret, the value list's literals, the descriptions of the
// functions and variables, 检验公式's messages, and 保存 refused (the editor
// stays open) or stored (formula as typed, eformula with codes).

#include "core/ui/unsavedchanges.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "payroll/formulaeditorlists.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmformula_ad.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_payroll_formulaeditor_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kAccount = u"计时"_s;

// Each test gets a database with one pay account holding two input items and the computed item
// 应发工资, whose formula the editor edits. Tests drive the real widgets with mouse and key events,
// then look at the box's text, the recorded messages, and the item's row in the table.
class FormulaEditorTest : public ProgramDbTest {
protected:
    // The order matters: the store is built on AccountCode, so the login comes before it, and the
    // account exists before items are saved under its name. The items' own order counts too, as
    // the item list is expected to show them in the order they are added here.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        PayItemStore s = store();
        s.addAccount(kAccount);
        addItem(u"岗位工资"_s, Payroll::kInputItem, 2);
        addItem(u"加班天数"_s, Payroll::kInputItem, 0);
        addItem(u"应发工资"_s, Payroll::kComputedItem, 2);
    }

    PayItemStore store() { return PayItemStore(db(), AccountCode); }
    // The item number is asked for anew on each call, so it follows the items already saved, and
    // calls made one after another line up in the list.
    void addItem(const QString &name, const char16_t *prmode, int digit)
    {
        PayItemStore s = store();
        PayItemRecord r;
        r.accname = kAccount;
        r.itemNo = s.nextItemNo(kAccount);
        r.gzname = name;
        r.prmode = QString::fromUtf16(prmode);
        r.digit = digit;
        s.saveItem(r, QString());
    }
    // Reads the code back from the store, so that an expected eformula need not assume which code
    // an item was given.
    QString code(const QString &name) { return store().item(kAccount, name).value().code(); }
    // Shows the window without a modal loop, so the test goes on while it is open and the caller
    // owns it. It has to be made the active window because hasFocus() is true only inside the
    // active window, and several tests check where the focus went.
    std::unique_ptr<TFrmFormula_ad> editor(const QString &item = u"应发工资"_s)
    {
        auto e = std::make_unique<TFrmFormula_ad>(db(), AccountCode, kAccount, item, u"工资项目定义修改"_s);
        e->show();
        QApplication::setActiveWindow(e.get());
        return e;
    }
    // Matches the whole text, since one entry's text can be part of another's. Gives null when
    // there is none, which the callers must check; the pointer belongs to the list and is dead
    // once the list is refilled.
    static QListWidgetItem *entry(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList texts(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // ASSERT_NE leaves only this helper, not the test: after a missing entry the test runs on and
    // its next expectations fail too. The helper returns void because ASSERT macros demand it.
    static void doubleClick(QListWidget *list, const QString &text)
    {
        QListWidgetItem *item = entry(list, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // a double-click: the first click, then the second
        const QPoint at = list->visualItemRect(item).center();
        // visualItemRect answers in the viewport's coordinates, and an item view takes its mouse
        // events there, so both clicks go to the viewport and not to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static void click(QListWidget *list, const QString &text)
    {
        QListWidgetItem *item = entry(list, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // The text goes in first, because setPlainText resets the caret. textCursor() hands out a
    // copy, so moving it does nothing until it is set back. Positions count characters from 0: 3
    // in "[A][B]" is between the two brackets.
    static void putCaret(TFrmFormula_ad &e, const QString &text, int at)
    {
        e.mmFormula->setPlainText(text);
        QTextCursor c = e.mmFormula->textCursor();
        c.setPosition(at);
        e.mmFormula->setTextCursor(c);
    }
    // Reads the row by SQL rather than through the store, so a test sees what was really written.
    // The column is put into the statement's text, as a name cannot be bound to a placeholder;
    // pass only fixed column names. NULL and an empty text look alike here, since a null QString
    // equals an empty one.
    QString stored(const QString &column)
    {
        return db().scalar(u"select %1 from %2 where accname=? and gzname=?"_s.arg(column, store().itemTable()),
                           {kAccount, u"应发工资"_s})
            .toString();
    }

    // Keeps every message until it is cleared, so loops over cases clear it before each click; the
    // replies to questions are queued in its answers.
    MessageRecorder messages;
};

TEST_F(FormulaEditorTest, OpensOnTheItemWithItsFormulaAndTheFirstKinds)
{
    // Stored before the editor is opened, because the box is expected to show the stored formula
    // from the start.
    store().saveFormula(kAccount, u"应发工资"_s, u"[岗位工资]*2"_s);
    auto e = editor();
    EXPECT_EQ(e->windowTitle(), u"工资项目定义修改"_s);
    EXPECT_EQ(e->Label1->text(), u"工资项目:  应发工资"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[岗位工资]*2"_s);
    EXPECT_EQ(e->cbxItemKind->currentText(), u"工资项目"_s);
    // the pay account's items, then the system's pay columns
    EXPECT_EQ(texts(e->lbItems), (QStringList{u"岗位工资"_s, u"加班天数"_s, u"应发工资"_s, u"基本工资"_s, u"上月扣零"_s,
                                              u"本月扣零"_s, u"借支余额"_s, u"计件金额"_s}));
    EXPECT_EQ(e->cbxFuncKind->currentText(), u"全部函数和变量"_s);
    // 21 functions and the 5 bracketed variables; a function added to the lists changes the first
    // number.
    EXPECT_EQ(e->lbFuncs->count(), 21 + 5);
    EXPECT_EQ(e->gbOperators->title(), u" 运算符 "_s);
    EXPECT_EQ(e->gbItems->title(), u"  可参与计算的项目  "_s);
    EXPECT_EQ(e->gbFunctions->title(), u" 可参与计算的函数和变量 "_s);
}

// Every operator button puts its caption at the caret, replacing nothing
// else, and the box has the focus again; 空格 puts one blank.
TEST_F(FormulaEditorTest, ButtonsInsertTheirCaptionsAtTheCaret)
{
    auto e = editor();
    QStringList captions;
    for (QPushButton *b : e->operatorButtons)
        captions << b->text();
    // The order is that of operatorButtons, and the selection step at the end of this test relies
    // on it: at(0) must be 并且.
    EXPECT_EQ(captions, (QStringList{u"并且"_s, u"或者"_s, u"不是"_s, u"("_s, u")"_s, u"+"_s, u"-"_s, u"*"_s, u"/"_s,
                                     u"="_s, u"<>"_s, u">"_s, u"<"_s, u">="_s, u"<="_s, u"7"_s, u"8"_s, u"9"_s, u"."_s,
                                     u"'"_s, u"4"_s, u"5"_s, u"6"_s, u"如果 那么 否则"_s, u"1"_s, u"2"_s, u"3"_s,
                                     u"如果 那么"_s, u"0"_s, u"如果完"_s}));
    for (QPushButton *b : e->operatorButtons) {
        putCaret(*e, u"[A][B]"_s, 3);
        // Takes the focus away from the box, so that the focus check below proves the click gave
        // it back and does not just find it left over from the round before.
        e->lbItems->setFocus();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(e->mmFormula->toPlainText(), u"[A]"_s + b->text() + u"[B]"_s);
        // The caret ends up behind the caption, so clicks in a row write from left to right: after
        // "<>" it stands at 3 + 2 = 5.
        EXPECT_EQ(e->mmFormula->textCursor().position(), 3 + b->text().size());
        EXPECT_TRUE(e->mmFormula->hasFocus()) << b->text().toStdString();
    }
    putCaret(*e, u"12"_s, 1);
    QTest::mouseClick(e->btnSpace, Qt::LeftButton);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"1 2"_s);

    // a selection is replaced by the caption
    e->mmFormula->setPlainText(u"[A] 或者 [B]"_s);
    QTextCursor c = e->mmFormula->textCursor();
    // Positions 4 to 6 cover exactly 或者: "[A]" and the blank take 0 to 3. The second call keeps
    // the anchor at 4, which makes it a selection instead of a move.
    c.setPosition(4);
    c.setPosition(6, QTextCursor::KeepAnchor);
    e->mmFormula->setTextCursor(c);
    QTest::mouseClick(e->operatorButtons.at(0), Qt::LeftButton);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[A] 并且 [B]"_s);
}

TEST_F(FormulaEditorTest, ItemListsByKindAndDoubleClickInsertsTheBracketedName)
{
    auto e = editor();
    putCaret(*e, u"+ 1"_s, 0);
    doubleClick(e->lbItems, u"岗位工资"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[岗位工资]+ 1"_s);
    EXPECT_TRUE(e->mmFormula->hasFocus());
    // the pay items, then the system's pay columns, which explain why an
    // item cannot be named like them
    const QStringList payNames = texts(e->lbItems);
    ASSERT_FALSE(payNames.isEmpty());
    EXPECT_EQ(payNames.first(), u"岗位工资"_s);
    for (const QString &system : {u"基本工资"_s, u"计件金额"_s, u"借支余额"_s})
        EXPECT_TRUE(payNames.contains(system)) << system.toStdString();
    // Compares the tail of the list: with 3 pay items and 5 system columns it holds 8 entries, and
    // mid(8 - 5) leaves the last five. So no pay item may stand among or behind the system
    // columns.
    EXPECT_EQ(payNames.mid(payNames.size() - Payroll::editorColumnTitles(db(), AccountCode, Payroll::kPayItemKind).size()),
              Payroll::editorColumnTitles(db(), AccountCode, Payroll::kPayItemKind));

    // This only proves that the list and editorColumnTitles agree; the names looked for afterwards
    // pin down which columns belong to which kind.
    for (const QString &kind : {Payroll::kAttendKind, Payroll::kPersonKind, Payroll::kDormKind}) {
        e->cbxItemKind->setCurrentText(kind);
        EXPECT_EQ(texts(e->lbItems), Payroll::editorColumnTitles(db(), AccountCode, kind)) << kind.toStdString();
    }
    e->cbxItemKind->setCurrentText(Payroll::kPersonKind);
    EXPECT_TRUE(texts(e->lbItems).contains(u"部门名称"_s));
    EXPECT_FALSE(texts(e->lbItems).contains(u"房号"_s));
    e->cbxItemKind->setCurrentText(Payroll::kDormKind);
    EXPECT_TRUE(texts(e->lbItems).contains(u"房号"_s));
    EXPECT_FALSE(texts(e->lbItems).contains(u"部门名称"_s));
    putCaret(*e, QString(), 0);
    doubleClick(e->lbItems, u"房号"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[房号]"_s);
}

// A click on a personnel or dormitory column lists its values; a text value
// goes in quoted with its quotes doubled, a numeric one as it is.
TEST_F(FormulaEditorTest, ValueListInsertsLiteralsByTheColumnsType)
{
    const QString person = store().personTable();
    const struct {
        const char *no;
        const char *dept;
        int kids;
        int cz;
    } rows[] = {{"P1", "O'Neil组", 2, 0}, {"P2", "生产部", 0, 0}, {"P3", "离职部", 5, 1}};
    // The values are bound, so the quote in O'Neil组 reaches the table as it is, and the doubling
    // seen later is the editor's work. The third person's values, 离职部 and 5, must not be offered.
    for (const auto &r : rows)
        db().exec(u"insert into %1 (emp_no, emp_name, deptment, kids, cz, invisible) values (?, ?, ?, ?, ?, 0)"_s.arg(person),
                  {QString::fromUtf8(r.no), QString::fromUtf8(r.no), QString::fromUtf8(r.dept), r.kids, r.cz});
    auto e = editor();
    e->cbxItemKind->setCurrentText(Payroll::kPersonKind);
    click(e->lbItems, u"部门名称"_s);
    EXPECT_EQ(texts(e->lbValues), (QStringList{u"O'Neil组"_s, u"生产部"_s}));
    EXPECT_FALSE(e->valuesNumeric());
    // 7 is the end of the text: six characters for the bracketed name and one for the equals sign.
    putCaret(*e, u"[部门名称]="_s, 7);
    doubleClick(e->lbValues, u"O'Neil组"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[部门名称]='O''Neil组'"_s);

    click(e->lbItems, u"子女数目"_s);
    EXPECT_TRUE(e->valuesNumeric());
    ASSERT_TRUE(texts(e->lbValues).contains(u"2"_s));
    EXPECT_FALSE(texts(e->lbValues).contains(u"5"_s));
    putCaret(*e, u"[子女数目]>"_s, 7);
    doubleClick(e->lbValues, u"2"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[子女数目]>2"_s);

    // another kind empties the value list
    e->cbxItemKind->setCurrentText(Payroll::kPayItemKind);
    EXPECT_EQ(e->lbValues->count(), 0);
}

TEST_F(FormulaEditorTest, FunctionsAndVariablesDescribeThemselvesAndInsert)
{
    auto e = editor();
    const QStringList groups{u"全部函数和变量"_s, u"数学函数"_s, u"日期与时间函数"_s, u"字符串函数"_s, u"系统变量"_s};
    QStringList offered;
    for (int i = 0; i < e->cbxFuncKind->count(); ++i)
        offered << e->cbxFuncKind->itemText(i);
    EXPECT_EQ(offered, groups);

    e->cbxFuncKind->setCurrentText(u"数学函数"_s);
    EXPECT_EQ(texts(e->lbFuncs), (QStringList{u"ABS"_s, u"CEILING"_s, u"FLOOR"_s, u"ROUND"_s}));
    click(e->lbFuncs, u"ROUND"_s);
    // Only the end is compared, which leaves the wording of the sentence before the syntax free.
    EXPECT_TRUE(e->StatusBar1->currentMessage().endsWith(u"语法: ROUND ( numeric_expression , length [ , function ] )"_s))
        << e->StatusBar1->currentMessage().toStdString();
    putCaret(*e, u"1+"_s, 2);
    // A function goes in with an empty pair of parentheses, while a variable, further down, goes
    // in just as it is listed.
    doubleClick(e->lbFuncs, u"ROUND"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"1+ROUND()"_s);

    e->cbxFuncKind->setCurrentText(u"系统变量"_s);
    const struct {
        const char *variable;
        const char *description;
    } variables[] = {
        {"[帐套年份]", "系统当前选择帐套的年份，如: 当前帐套为200712月份帐套，则[帐套年份]为2007 。"},
        {"[帐套月份]", "系统当前选择帐套的月份，如: 当前帐套为200712月份帐套，则[帐套月份]为12 。"},
        {"[帐套开始日期]", "系统当前选择帐套的开始日期，如: 当前帐套为200712月份帐套，则[帐套开始日期]为2007-12-01 。"},
        {"[帐套结束日期]", "系统当前选择帐套的结束日期，如: 当前帐套为200712月份帐套，则[帐套结束日期]为2007-12-31 。"},
        {"[本月总天数]", "当前选择帐套月份的总天数，如: 当前帐套为200712月份帐套，则[本月总天数]为31 。"},
    };
    QStringList names;
    for (const auto &v : variables)
        names << QString::fromUtf8(v.variable);
    EXPECT_EQ(texts(e->lbFuncs), names);
    for (const auto &v : variables) {
        click(e->lbFuncs, QString::fromUtf8(v.variable));
        EXPECT_EQ(e->StatusBar1->currentMessage(), QString::fromUtf8(v.description));
    }
    putCaret(*e, QString(), 0);
    doubleClick(e->lbFuncs, u"[本月总天数]"_s);
    EXPECT_EQ(e->mmFormula->toPlainText(), u"[本月总天数]"_s);

    // every function has one sentence and its syntax
    for (const QString &f : Payroll::editorFunctionEntries(u"全部函数和变量"_s)) {
        // Variables start with a bracket and have a description without a syntax part, so the rule
        // below does not hold for them.
        if (f.startsWith(u'['))
            continue;
        const QString d = Payroll::editorEntryDescription(f);
        EXPECT_EQ(d.count(u"。语法: "_s), 1) << f.toStdString();
        // section from field 1 is everything behind the first "语法: ", so for ROUND it must begin
        // with "ROUND (": a description filed under the wrong function fails here.
        EXPECT_TRUE(d.section(u"语法: "_s, 1).startsWith(f + u" ("_s)) << f.toStdString();
    }
}

TEST_F(FormulaEditorTest, CheckShowsSuccessWithWarningsOrTheErrorWithItsPlace)
{
    auto e = editor();
    // Places count from 1 and point at the start of the offending part: in "[岗位工资] + [不存在]" the
    // name takes 1 to 6, the plus is 8 and the unknown item starts at 10. Where something is
    // missing at the end, the place is one past the text, 9 for "[岗位工资] +". A warning does not
    // make the check fail: 7/2 still gives an Information message, with the note on a second line.
    const struct {
        const char *formula;
        Msg::Kind kind;
        const char *text;
    } cases[] = {
        {"[岗位工资]*2", Msg::Kind::Information, "语法检查正确！"},
        {"[岗位工资] + 7/2",
         Msg::Kind::Information,
         "语法检查正确！\n注意：整数除以整数时结果取整（如 1/2 = 0），需要小数时请写成 1.0/2。"},
        {"[岗位工资] +", Msg::Kind::Error, "缺少数值或项目（第9个字符）"},
        {"[岗位工资] + [不存在]", Msg::Kind::Error, "不认识的项目[不存在]（第10个字符）"},
        // a yes/no item holds "是" or "否": in arithmetic every run would stop
        // at the persons with "是"; compared, it is a condition
        {"[岗位工资] - [扣冷水费]*10", Msg::Kind::Error,
         "[扣冷水费]是文本项目，不能当作数值计算（可以比较，如 [扣冷水费]='是'）（第10个字符）"},
        {"[岗位工资] - 如果 [扣电费]='是' 那么 20 否则 0 如果完", Msg::Kind::Information, "语法检查正确！"},
        // compared with a number or cast to one, "是" stops the run just the
        // same; the example compares with '是' only for a yes/no item
        {"如果 [扣房租]>0 那么 [房租费] 否则 0 如果完", Msg::Kind::Error,
         "[扣房租]是文本项目，不能当作数值计算（可以比较，如 [扣房租]='是'）（第4个字符）"},
        {"CAST([扣电费] AS INT)*20", Msg::Kind::Error,
         "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第6个字符）"},
        {"如果 [性别]=1 那么 50 否则 0 如果完", Msg::Kind::Error,
         "[性别]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第4个字符）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        messages.clear();
        e->mmFormula->setPlainText(QString::fromUtf8(c.formula));
        QTest::mouseClick(e->btnCheck, Qt::LeftButton);
        // An ASSERT, because first() on an empty list must not be reached; it also demands that a
        // check shows one message and not several.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.first().kind, c.kind);
        EXPECT_EQ(messages.shown.first().text, QString::fromUtf8(c.text));
    }
    // checking stores nothing
    EXPECT_EQ(stored(u"formula"_s), QString());
    EXPECT_TRUE(e->isVisible());
}

TEST_F(FormulaEditorTest, RefusedSaveKeepsTheEditorOpenAndStoresNothing)
{
    auto e = editor();
    // The first formula is well formed and refused only because it names the item it belongs to;
    // the other two are an empty text and a syntax error. All three go through the same open
    // window, so a refusal must leave it usable for the next try.
    const struct {
        const char *formula;
        const char *message;
    } cases[] = {
        {"[应发工资]", "工资项目的计算公式不能是其本身！"},
        {"", "公式不能为空!"},
        {"[岗位工资] +", "缺少数值或项目（第9个字符）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        messages.clear();
        e->mmFormula->setPlainText(QString::fromUtf8(c.formula));
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(e->isVisible());
        EXPECT_FALSE(e->saved());
        EXPECT_EQ(e->mmFormula->toPlainText(), QString::fromUtf8(c.formula));
    }
    // One look after the loop is enough: the item started without a formula, so a text stored by
    // any of the cases would still show.
    EXPECT_EQ(stored(u"formula"_s), QString());
}

TEST_F(FormulaEditorTest, SaveStoresTheTextAsTypedAndItsCodesThenCloses)
{
    const QString typed = u"如果 [加班天数] > 0 那么 [岗位工资] * 1.5 否则 [岗位工资] 如果完"_s;
    // Set up before ShowFormulaEditor, which does not return until the window closes; the steps
    // run while it is open. After 保存 the editor has to close by itself, as nothing else here
    // closes it.
    whenModal<TFrmFormula_ad>([&](TFrmFormula_ad *e) {
        e->mmFormula->setPlainText(typed);
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowFormulaEditor(nullptr, AccountCode, kAccount, u"应发工资"_s, u"工资项目定义修改"_s));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(stored(u"formula"_s), typed);
    const QString ot = code(u"加班天数"_s), base = code(u"岗位工资"_s);
    // The words become CASE WHEN, THEN, ELSE and END, and the item names their codes, while
    // blanks, numbers and operators stay as typed. %2 stands twice and arg fills both, as 岗位工资
    // occurs in both branches.
    EXPECT_EQ(stored(u"eformula"_s),
              u"CASE WHEN [%1] > 0 THEN [%2] * 1.5 ELSE [%2] END"_s.arg(ot, base));

    // 退出 and Esc with a changed text ask first; 放弃 leaves it as stored
    messages.answers = {Msg::Answer::No, Msg::Answer::No};
    whenModal<TFrmFormula_ad>([](TFrmFormula_ad *e) {
        e->mmFormula->setPlainText(u"1"_s);
        QTest::mouseClick(e->btnExit, Qt::LeftButton);
    });
    EXPECT_FALSE(ShowFormulaEditor(nullptr, AccountCode, kAccount, u"应发工资"_s, u"工资项目定义修改"_s));
    whenModal<TFrmFormula_ad>([](TFrmFormula_ad *e) {
        e->mmFormula->setPlainText(u"2"_s);
        QTest::keyClick(e, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowFormulaEditor(nullptr, AccountCode, kAccount, u"应发工资"_s, u"工资项目定义修改"_s));
    EXPECT_EQ(stored(u"formula"_s), typed);
    // Exactly two questions over the whole test: closing by 保存 asked nothing, and 退出 and Esc asked
    // once each.
    EXPECT_EQ(messages.texts(), (QStringList{kUnsavedChangesQuestion, kUnsavedChangesQuestion}));
}

}  // namespace

}  // namespace testfile_payroll_formulaeditor_dbtest
