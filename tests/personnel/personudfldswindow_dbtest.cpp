// 人事资料自定义字段 and its editor driven through their widgets; a column
// made there gets its control in the person editor.

#include "core/loginstate.h"
#include "database/columnops.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmpersonudflds.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace testfile_personnel_personudfldswindow_dbtest {

using namespace Qt::StringLiterals;
using PersonUdf::Field;

namespace {

// Drives the custom field list window and its editor through their widgets, then compares the grid
// text, the Store and the database columns behind them. Modal dialogs are answered by handlers
// that have to be armed before the click or key that opens them, because that call does not return
// until the dialog has closed. Some tests build the editor directly on a Store and skip the list
// window. Grid rows are compared as text, where a cell without an item reads as an empty string.
QStringList gridRow(QTableWidget *g, int r)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

}  // namespace

// store() hands out a new Store by value on the same database and account code, so the checks read
// back through an object separate from the one the window under test uses.
class PersonUdfWindowTest : public PersonnelDbTest {
protected:
    PersonUdf::Store store() { return PersonUdf::Store(db(), AccountCode); }
    // 新增 through the editor: caption, type, and for a text column a list
    void appendThroughEditor(TFrmPersonUdFlds &list, const QString &caption, const QString &type,
                             const QString &memo = QString())
    {
        // This handler runs only when F2 at the end of the method opens the editor, so the lambda
        // may capture the parameters by reference: they outlive that call.
        whenModal<TFrmPersonUdFlds_ad>([&](TFrmPersonUdFlds_ad *ed) {
            EXPECT_EQ(ed->windowTitle(), u"人事资料自定义字段增加"_s);
            ed->edtCfld->setText(caption);
            ed->cbxType->setCurrentText(type);
            // The test is for null, not for empty. The default argument skips the list, while an
            // empty but non-null text would still tick the box and open the items dialog.
            if (!memo.isNull()) {
                ed->chkList->setChecked(true);
                // A second modal opens on top of the editor, so its handler is armed from inside
                // the first one, just before btnItems is clicked. The box must be ticked by then,
                // as click() on a disabled button does nothing.
                whenModal<TFrmCbxItems>([&](TFrmCbxItems *items) {
                    items->Memo1->setPlainText(memo);
                    items->btnOk->click();
                });
                ed->btnItems->click();
            }
            ed->btnOk->click();
        });
        QTest::keyClick(&list, Qt::Key_F2);
    }
    MessageRecorder messages;
};

TEST_F(PersonUdfWindowTest, AddEditDeleteThroughTheList)
{
    TFrmPersonUdFlds list;
    EXPECT_EQ(list.Grid1->rowCount(), 0);
    // No modal handler is armed here, because on an empty list the command has to stop at the
    // message and open no editor.
    list.btnEdit->click();
    EXPECT_EQ(messages.last(), u"没有记录可操作!"_s);

    // The text has spaces around A, a blank line and a trailing newline. Items are trimmed and
    // blank lines dropped, so the stored list checked below is "A,B,O".
    appendThroughEditor(list, u"血型"_s, u"字符型"_s, u" A \n\nB\nO\n"_s);
    appendThroughEditor(list, u"身高"_s, u"数值型"_s);
    appendThroughEditor(list, u"体检日期"_s, u"日期型"_s);
    ASSERT_EQ(list.Grid1->rowCount(), 3);
    // The cells are number, caption, type, length and decimals. The editor was given no sizes, so
    // 50, 18 and 0 are the lengths that come with each type.
    EXPECT_EQ(gridRow(list.Grid1, 0), (QStringList{u"1"_s, u"血型"_s, u"字符型"_s, u"50"_s, u"0"_s}));
    EXPECT_EQ(gridRow(list.Grid1, 1), (QStringList{u"2"_s, u"身高"_s, u"数值型"_s, u"18"_s, u"0"_s}));
    EXPECT_EQ(gridRow(list.Grid1, 2), (QStringList{u"3"_s, u"体检日期"_s, u"日期型"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(store().fields()[0].itemslist, u"A,B,O"_s);
    EXPECT_TRUE(store().fields()[0].islist);

    // 修改 of 身高: a refused range keeps the editor open, then 2 decimals
    list.Grid1->selectRow(1);
    // The handler goes through two attempts in one opening of the editor: 39 lies just above the
    // upper limit of 38 and is refused, then 10 with 2 decimals is accepted and closes it.
    whenModal<TFrmPersonUdFlds_ad>([&](TFrmPersonUdFlds_ad *ed) {
        EXPECT_EQ(ed->windowTitle(), u"人事资料自定义字段修改"_s);
        EXPECT_EQ(ed->edtItemNo->text(), u"2"_s);
        EXPECT_TRUE(ed->edtItemNo->isReadOnly());
        ed->edtLen->setText(u"39"_s);
        ed->btnOk->click();
        EXPECT_EQ(messages.last(), u"\"长度\"的设置值必须位于1和38之间"_s);
        EXPECT_TRUE(ed->isVisible());
        ed->edtLen->setText(u"10"_s);
        ed->edtDigit->setValue(2);
        ed->btnOk->click();
    });
    list.btnEdit->click();
    EXPECT_EQ(gridRow(list.Grid1, 1), (QStringList{u"2"_s, u"身高"_s, u"数值型"_s, u"10"_s, u"2"_s}));
    // Looks at the real column and not only at the field's description. The column for 身高 is named
    // SG, the pinyin initials of the caption, just as 血型 becomes XX.
    EXPECT_EQ(ColumnOps::findColumn(db(), store().personTable(), u"SG"_s)->decimalScale(), 2);

    // 删除 the first: asked, then the rest renumbered
    list.Grid1->selectRow(0);
    // Only one answer is queued. F4 uses up the No and the three rows stay; the button click after
    // it finds the queue empty, and the recorder's default lets the deletion go ahead.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.last(), u"确定要删除吗?"_s);
    EXPECT_EQ(list.Grid1->rowCount(), 3);
    list.btnDelete->click();
    ASSERT_EQ(list.Grid1->rowCount(), 2);
    // With 血型 gone, 身高 moves from number 2 to 1 and 体检日期 from 3 to 2. The last check shows that
    // the column XX was dropped from the person table as well.
    EXPECT_EQ(gridRow(list.Grid1, 0).mid(0, 2), (QStringList{u"1"_s, u"身高"_s}));
    EXPECT_EQ(gridRow(list.Grid1, 1).mid(0, 2), (QStringList{u"2"_s, u"体检日期"_s}));
    EXPECT_FALSE(ColumnOps::findColumn(db(), store().personTable(), u"XX"_s));
}

TEST_F(PersonUdfWindowTest, TypeChoiceSetsSizesAndControls)
{
    Field row;
    row.itemNo = 1;
    PersonUdf::Store s = store();
    TFrmPersonUdFlds_ad ed(u"Append"_s, u"x"_s, row, s);
    // The window must be shown, since isVisible() is false for a child of a hidden window and the
    // visibility checks in the loop would then fail for the shown sizes.
    ed.show();
    struct Case {
        QString type;
        QString len;
        bool lenShown, digitShown, listEnabled;
    };
    // 字符型 stands last on purpose of the checks after the loop: it is the one type that leaves the
    // list box enabled, and they go on to tick it.
    const QList<Case> cases = {
        {u"数值型"_s, u"18"_s, true, true, false},
        {u"日期型"_s, u"0"_s, false, false, false},
        {u"逻辑型"_s, u"0"_s, false, false, false},
        {u"字符型"_s, u"50"_s, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // Sets a value other than 0 first, so that the 0 expected below proves the type change
        // reset the decimals, even for types that hide that field.
        ed.edtDigit->setValue(3);
        ed.cbxType->setCurrentText(c.type);
        EXPECT_EQ(ed.edtLen->text(), c.len);
        EXPECT_EQ(ed.edtDigit->value(), 0);
        EXPECT_EQ(ed.edtLen->isVisible(), c.lenShown);
        EXPECT_EQ(ed.edtDigit->isVisible(), c.digitShown);
        EXPECT_EQ(ed.chkList->isEnabled(), c.listEnabled);
    }
    // A text type alone is not enough for the items button; it also needs the list box ticked.
    EXPECT_FALSE(ed.btnItems->isEnabled());
    ed.chkList->setChecked(true);
    EXPECT_TRUE(ed.btnItems->isEnabled());

    // an empty caption is refused with the focus on it
    ed.btnOk->click();
    EXPECT_EQ(messages.last(), u"字段名称不能为空!"_s);
    EXPECT_TRUE(ed.isVisible());
}

TEST_F(PersonUdfWindowTest, ListItemsDialogClearsAndCancels)
{
    Field row;
    row.itemNo = 1;
    row.islist = true;
    // The field keeps its items joined by commas, while the dialog shows them one to a line, so
    // "甲,乙" must appear as two lines.
    row.itemslist = u"甲,乙"_s;
    PersonUdf::Store s = store();
    TFrmPersonUdFlds_ad ed(u"Append"_s, u"x"_s, row, s);
    ed.edtCfld->setText(u"等级"_s);
    whenModal<TFrmCbxItems>([](TFrmCbxItems *d) {
        EXPECT_EQ(d->windowTitle(), u"修改列表项目"_s);
        EXPECT_EQ(d->Memo1->toPlainText(), u"甲\n乙"_s);
        // The edit is made and then cancelled, so the field must still hold 甲,乙 and not 丙.
        d->Memo1->setPlainText(u"丙"_s);
        d->btnCancel->click();
    });
    ed.btnItems->click();
    EXPECT_EQ(ed.row().itemslist, u"甲,乙"_s);
    whenModal<TFrmCbxItems>([](TFrmCbxItems *d) {
        // Clearing empties only the memo. It is OK that carries the empty list back to the field.
        d->btnClear->click();
        EXPECT_TRUE(d->Memo1->toPlainText().isEmpty());
        d->btnOk->click();
    });
    ed.btnItems->click();
    EXPECT_EQ(ed.row().itemslist, QString());
    // No list window takes part here, so the field read back was written by the editor's own OK.
    // The cleared list also reads as null straight from the list table.
    ed.btnOk->click();
    EXPECT_TRUE(store().fields().at(0).itemslist.isEmpty());
    EXPECT_TRUE(db().scalar(u"select itemslist from %1"_s.arg(store().listTable())).isNull());
}

// The person editor builds its control for a column made in the list.
TEST_F(PersonUdfWindowTest, PersonEditorShowsTheNewColumn)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    Field f;
    f.cfld = u"血型"_s;
    f.itemNo = 1;
    f.islist = true;
    f.itemslist = u"A,B"_s;
    // Both fields are stored before the person editor is built, since it creates its controls from
    // the columns it finds then.
    store().add(f);
    Field d;
    d.cfld = u"入党日期"_s;
    d.itemNo = 2;
    d.datatype = PersonUdf::kDate;
    // The defaults depend on the type, so this call has to follow the assignment of datatype.
    PersonUdf::applyTypeDefaults(d);
    store().add(d);
    TFrmPerson_ad dlg(u"Edit"_s, p);
    EXPECT_TRUE(dlg.PageControl1->isTabVisible(TFrmPerson_ad::TabUdf));
    // The control is looked up by the lower-case column name. This is an ASSERT because the next
    // line uses the pointer.
    ASSERT_NE(dlg.combo(u"xx"_s), nullptr);
    // At least the two items A and B must be offered; the comparison leaves room for further
    // entries in the box.
    EXPECT_EQ(dlg.combo(u"xx"_s)->count() >= 2, true);
    EXPECT_NE(dlg.dateEdit(u"rdrq"_s), nullptr);
}

}  // namespace testfile_personnel_personudfldswindow_dbtest
