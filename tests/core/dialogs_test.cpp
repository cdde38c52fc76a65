// The common small dialogs, driven through their real widgets.

#include "core/loginstate.h"
#include "core/querydataset.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/frmimesel.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/frmprogress.h"
#include "database/database.h"
#include "kernel/inifile.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace testfile_core_dialogs_test {

namespace {

// Each test keeps its own configuration folder, so Kother.ini starts empty.
class DialogTest : public ::testing::Test {
protected:
    // The dialogs hand their results back through the global frmpubvar, so a fresh one for each
    // test keeps an OK flag, a date or a picked value from leaking into the next. A fixture that
    // overrides SetUp must call this one first.
    void SetUp() override { frmpubvar = Tfrmpubvar(); }
    QString configDir() const { return m_dir.path(); }

    // gtest builds a new fixture object for each test, so the record starts empty and a test may
    // compare the whole list of texts, not only the last.
    MessageRecorder messages;

private:
    TempConfigFolder m_dir;
};

using DateRangeTest = DialogTest;

TEST_F(DateRangeTest, OkAtOnceGivesTodayTwice)
{
    TFrmDateFromto form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("期间选择"));
    form.show();
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_TRUE(frmpubvar.DialogOk);
    EXPECT_EQ(frmpubvar.DateFrom, QDate::currentDate());
    EXPECT_EQ(frmpubvar.DateTo, QDate::currentDate());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The same form is used for both halves: a refusal must leave it open and DialogOk unset, so that
// the user can correct the date and press OK again.
TEST_F(DateRangeTest, EndBeforeStartIsRefusedAndEqualDatesAccepted)
{
    TFrmDateFromto form;
    form.show();
    // 10 March to 9 March is the smallest wrong range, one day; 10 March to 10 March below is the
    // smallest right one.
    form.DateTimePicker1->setDate(QDate(2024, 3, 10));
    form.DateTimePicker2->setDate(QDate(2024, 3, 9));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("从日期不可大於至日期!")});
    EXPECT_FALSE(frmpubvar.DialogOk);
    EXPECT_TRUE(form.isVisible());

    form.DateTimePicker2->setDate(QDate(2024, 3, 10));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_TRUE(frmpubvar.DialogOk);
    EXPECT_EQ(frmpubvar.DateFrom, QDate(2024, 3, 10));
    EXPECT_EQ(frmpubvar.DateTo, QDate(2024, 3, 10));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DateRangeTest, ToPickerTakesTheFromDateOnlyOnItsFirstVisit)
{
    TFrmDateFromto form;
    form.show();
    // Qt moves the keyboard focus only inside the active window. Without this the setFocus calls
    // would bring no focus change, and the To picker would not take over the date.
    QApplication::setActiveWindow(&form);
    form.DateTimePicker1->setFocus();
    form.DateTimePicker1->setDate(QDate(2024, 1, 1));
    form.DateTimePicker2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 1, 1));

    // The two dates now differ on purpose: if the second visit copied again, the To picker would
    // show 15 January instead of keeping 31 January.
    form.DateTimePicker2->setDate(QDate(2024, 1, 31));
    form.DateTimePicker1->setFocus();
    form.DateTimePicker1->setDate(QDate(2024, 1, 15));
    form.DateTimePicker2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 1, 31));
}

TEST_F(DateRangeTest, CancelClearsTheOkFlag)
{
    // Set beforehand, so the test fails if Cancel merely leaves the flag as it was.
    frmpubvar.DialogOk = true;
    // Queued before ShowDateRange because that call runs the dialog modally and does not return
    // until it closes; the timer fires inside the dialog's own event loop and presses Cancel
    // there.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TFrmDateFromto *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    ShowDateRange();
    EXPECT_FALSE(frmpubvar.DialogOk);
}

// A pick list over four rows kept in memory. "Banana" and "banjo" share their first three letters
// but not their case, so a search has to ignore case and still tell them apart at the fourth
// letter.
class PickListTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ds.openRows({{QStringLiteral("code"), FieldKind::Text, QStringLiteral("代码")},
                     {QStringLiteral("name"), FieldKind::Text, QStringLiteral("名称")},
                     {QStringLiteral("qty"), FieldKind::Integer, QStringLiteral("数量")}},
                    {{QStringLiteral("apple"), QStringLiteral("苹果"), 10},
                     {QStringLiteral("Banana"), QStringLiteral("香蕉"), 20},
                     {QStringLiteral("banjo"), QStringLiteral("班卓琴"), 30},
                     {QStringLiteral("cherry"), QStringLiteral("樱桃"), 40}});
        // The rows are opened before the form gets the data set; 0, 1, 2 are the indexes of code,
        // name and qty, and the search starts on code.
        form.setDataSet(&ds, {0, 1, 2});
        form.setSearchColumn(0);
        form.show();
        QApplication::setActiveWindow(&form);
        form.Edit1->setFocus();
    }
    // Reads the code at the row the form stands on, not at the data set's own record, which is
    // checked separately through recNo after a choice.
    QString current() const { return ds.value(form.currentRow(), 0).toString(); }

    // The order of these three matters: ds is built on db, and the form holds on to ds. Members
    // are destroyed in reverse, so the form goes first and db last.
    Database db;
    QueryDataSet ds{db};
    TFrmSelect form;
};

// Each key searches again with the whole text: BAN stops at the first match, row 1, BANJ moves on
// to row 2, and BANJX matches nothing.
TEST_F(PickListTest, SearchFindsRowsWhateverTheCase)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("请选择："));
    QTest::keyClicks(form.Edit1, QStringLiteral("ban"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("BAN"));  // the box shows capitals
    EXPECT_EQ(current(), QStringLiteral("Banana"));
    QTest::keyClicks(form.Edit1, QStringLiteral("j"));
    EXPECT_EQ(current(), QStringLiteral("banjo"));
    QTest::keyClicks(form.Edit1, QStringLiteral("x"));  // no match: the row stays
    EXPECT_EQ(current(), QStringLiteral("banjo"));
}

// Keys pressed in the grid end up in Edit1, so the search works the same from either widget. Two
// Chinese characters are used for Backspace because each takes several bytes when encoded, and one
// key press must remove exactly one character.
TEST_F(PickListTest, TypingInTheGridSearchesAndBackspaceRemovesAWholeCharacter)
{
    form.DBGrid1->setFocus();
    QTest::keyClicks(form.DBGrid1, QStringLiteral("ch"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("CH"));
    EXPECT_EQ(current(), QStringLiteral("cherry"));
    form.Edit1->setText(QStringLiteral("香蕉"));
    QTest::keyClick(form.DBGrid1, Qt::Key_Backspace);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("香"));
}

// Rows count from 0: "30" finds row 2, Down goes to row 3 and passes the focus to the grid, and
// Return chooses there. PickedValue is then 40, the value in the search column, not the code
// "cherry".
TEST_F(PickListTest, SearchOnANumberColumnAndChoosing)
{
    form.setSearchColumn(2);
    QTest::keyClicks(form.Edit1, QStringLiteral("30"));
    EXPECT_EQ(current(), QStringLiteral("banjo"));
    QTest::keyClick(form.Edit1, Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("cherry"));
    EXPECT_EQ(QApplication::focusWidget(), form.DBGrid1);
    QTest::keyClick(form.DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(frmpubvar.DialogOk);
    EXPECT_EQ(frmpubvar.PickedValue.toInt(), 40);
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(PickListTest, EscapeCancels)
{
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(frmpubvar.DialogOk);
    EXPECT_FALSE(form.isVisible());
}

// The design sizes a column at 7 pixels per GBK byte of the widest of its
// title and values, plus 5. In a CJK font some texts need more (a balance
// "0.00" showed as "0...."), so a column takes what its widest text needs in
// the grid's font when that is more, and never less than the design width.
TEST_F(PickListTest, ColumnWidthsFollowTheWidestText)
{
    // In GBK a Chinese character takes two bytes and a Latin letter or digit one, so 班卓琴 and
    // Banana both count 6 and 数量 counts 4. The design widths are thus 7 * 6 + 5 = 47 and 7 * 4 + 5
    // = 33 pixels.
    const struct {
        int column;
        int bytes;  // of the widest text
        QStringList texts;
    } cases[] = {
        {0, 6, {QStringLiteral("代码"), QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry")}},
        {1, 6, {QStringLiteral("名称"), QStringLiteral("苹果"), QStringLiteral("班卓琴")}},
        {2, 4, {QStringLiteral("数量"), QStringLiteral("10"), QStringLiteral("40")}},
    };
    // Header and cells may have different fonts, so each text is measured in both and the larger
    // result counts.
    const QFontMetrics cells(form.DBGrid1->font());
    const QFontMetrics titles(form.DBGrid1->horizontalHeader()->font());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const int width = form.DBGrid1->columnWidth(c.column);
        EXPECT_GE(width, 7 * c.bytes + 5);
        // Kept for the upper bound after the loop: with a widest text of 40 pixels and 6 bytes,
        // the column may take up to 64 pixels, since 40 + 24 is more than 47.
        int widest = 0;
        for (const QString &text : c.texts) {
            widest = std::max({widest, cells.horizontalAdvance(text), titles.horizontalAdvance(text)});
            EXPECT_GE(width, qMax(cells.horizontalAdvance(text), titles.horizontalAdvance(text)) + 4) << text.toStdString();
        }
        // and no wider than the text and its margins need
        EXPECT_LE(width, qMax(7 * c.bytes + 5, widest + 24));
    }
}

TEST_F(DialogTest, ImeChoiceIsSavedInKotherIni)
{
    TFrmImeSelect form({QStringLiteral("ibus"), QStringLiteral("fcitx5")});
    EXPECT_EQ(form.LblMyime->text(), QStringLiteral("你选择的输入法为：空"));
    EXPECT_EQ(form.listbox1->item(0)->text(), QStringLiteral("fcitx5"));  // sorted
    form.show();
    // Row 1, although ibus was passed first, because the list is sorted.
    QListWidgetItem *ibus = form.listbox1->item(1);
    // An item view takes mouse clicks on its viewport, and visualItemRect gives viewport
    // coordinates, so the click must be sent there and not to the list itself.
    QTest::mouseClick(form.listbox1->viewport(), Qt::LeftButton, {}, form.listbox1->visualItemRect(ibus).center());
    EXPECT_EQ(form.LblMyime->text(), QStringLiteral("你选择的输入法为：ibus"));
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("设置保存成功!"));
    // The file is read afresh, with "none" as the default, so a key that was never written cannot
    // pass for a saved one.
    IniFile ini(configDir() + QStringLiteral("/Kother.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("IME"), QStringLiteral("UserIme"), QStringLiteral("none")), QStringLiteral("ibus"));

    // The saved choice is read while the form is being built: the label is right before show, yet
    // no list row is selected.
    TFrmImeSelect again({QStringLiteral("ibus")});
    EXPECT_EQ(again.LblMyime->text(), QStringLiteral("你选择的输入法为：ibus"));
    again.show();
    QTest::mouseClick(again.btnSave, Qt::LeftButton);  // nothing selected: an empty name
    IniFile reread(configDir() + QStringLiteral("/Kother.ini"));
    EXPECT_EQ(reread.readString(QStringLiteral("IME"), QStringLiteral("UserIme"), QStringLiteral("none")), QString());
}

// The inner block sets the life of the busy window: its destructor must give the cursor back,
// which is checked after the block.
TEST_F(DialogTest, BusyWindowWhileWorkRuns)
{
    {
        BusyWindow busy;
        // The test reaches the progress form by searching the application's top-level widgets; the
        // visibility check passes over any hidden form of the same type.
        auto *form = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TFrmProgress *>(w); p && p->isVisible())
                    return p;
            return static_cast<TFrmProgress *>(nullptr);
        }();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("处理进程"));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("程式处理中，请稍候..."));
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        form->close();  // the user cannot close it
        EXPECT_TRUE(form->isVisible());
    }
    // Qt keeps override cursors on a stack and returns null only when it is empty, so this also
    // proves that each one set was restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

}  // namespace testfile_core_dialogs_test
