// The category and vendor windows and their dialogs, driven through their
// widgets (offscreen).

#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "facilities/windows/frmrawcodes.h"
#include "tests/common/modaldialogs.h"
#include "tests/facilities/rawmaster_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testfile_facilities_rawcodewindows_dbtest {

namespace {

using RawCodeWindowsTest = RawMasterDbTest;

// Each whenModal callback is set up before the key or click that opens the dialog, because the
// lines after that key already read what the dialog has saved.
TEST_F(RawCodeWindowsTest, CategoriesAreAddedChangedAndDeletedThroughTheirDialog)
{
    TFrmRawdept list(WarehouseVariant::Goods);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("物品类别设定"));
    // The list starts empty, so the rows seen later come from the dialogs alone.
    EXPECT_EQ(list.dset1->rowCount(), 0);

    whenModal<TFrmRawDept_ad>([this](TFrmRawDept_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品类别设定增加"));
        EXPECT_EQ(d->GroupBox1->title(), QStringLiteral(" 编辑 "));
        // both fields are required
        type(d->DBEdit1, QStringLiteral("02"));
        // Only the code is filled in at this point. The refused 确定 leaves the dialog open with its
        // input, so adding the name and clicking again is enough.
        d->btnOK->click();
        EXPECT_EQ(messages.last(), QStringLiteral("该值不能为空!"));
        EXPECT_TRUE(d->isVisible());
        type(d->DBEdit2, QStringLiteral("劳保"));
        d->btnOK->click();
    });
    QTest::keyClick(&list, Qt::Key_F2);
    whenModal<TFrmRawDept_ad>([this](TFrmRawDept_ad *d) {
        type(d->DBEdit1, QStringLiteral("02"));
        type(d->DBEdit2, QStringLiteral("五金"));
        d->btnOK->click();
        // 02 was added by the first dialog, so the duplicate is refused by a message and the
        // dialog stays open for another try.
        EXPECT_EQ(messages.last(), QStringLiteral("记录已经存在!"));
        ASSERT_TRUE(d->isVisible());
        // 取消 puts the new row back to empty (the typing dropped: 放弃) and
        // keeps the dialog open
        messages.answers = {Msg::Answer::No};
        d->btnCancel->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->DBEdit1->text().isEmpty());
        EXPECT_TRUE(d->DBEdit2->text().isEmpty());
        type(d->DBEdit1, QStringLiteral("01"));
        type(d->DBEdit2, QStringLiteral("五金"));
        d->btnOK->click();
    });
    // The second row goes in through the button; the first used F2. Both open the same dialog.
    QTest::mouseClick(list.F2BTN, Qt::LeftButton);
    // 01 was added after 02 but stands first: the list is ordered by code, not by entry.
    EXPECT_EQ(column(list.dset1, QStringLiteral("style_no")), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    // The list stands on the row just saved, which the F3 below relies on to change 01.
    EXPECT_EQ(list.currentCode(), QStringLiteral("01"));

    // the name alone changes under the same code
    whenModal<TFrmRawDept_ad>([this](TFrmRawDept_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品类别设定修改"));
        EXPECT_EQ(d->DBEdit1->text(), QStringLiteral("01"));
        type(d->DBEdit2, QStringLiteral("五金配件"));
        messages.answers = {Msg::Answer::No};
        d->btnCancel->click();
        // For an existing row, 取消 answered with No brings back the stored name, where the dialog
        // for a new row goes back to empty fields.
        EXPECT_EQ(d->DBEdit2->text(), QStringLiteral("五金"));
        type(d->DBEdit2, QStringLiteral("五金配件"));
        d->btnOK->click();
    });
    QTest::keyClick(&list, Qt::Key_F3);
    EXPECT_EQ(categories().nameOf(QStringLiteral("01")), QStringLiteral("五金配件"));

    // deleting a category that items name says so first; the items stay
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金配件"));
    // Clearing drops the messages collected so far, so the comparison below can demand exactly one
    // text.
    messages.clear();
    messages.answers = {Msg::Answer::No};
    // The one queued answer is No, so the row must still be there afterwards.
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("类别代号 01 仍被1个物料使用,删除后这些资料仍记原代号。\n确定要删除吗?")});
    EXPECT_TRUE(categories().exists(QStringLiteral("01")));
    messages.clear();
    // No answer is queued this time and the question counts as confirmed: the row goes, while item
    // A1 keeps its category number.
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_FALSE(categories().exists(QStringLiteral("01")));
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("style_no")), QStringLiteral("01"));
    // The grid has been read again after the delete and shows only what is left.
    EXPECT_EQ(column(list.dset1, QStringLiteral("style_no")), QStringList{QStringLiteral("02")});
    // a code no row names asks the plain question
    messages.clear();
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&list, Qt::Key_F4);
    // Nothing names 02, so the warning is empty and only the question itself remains.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
}

TEST_F(RawCodeWindowsTest, RenumberingACategoryInUseAsksFirst)
{
    categories().save({QStringLiteral("01"), QStringLiteral("五金")}, QString());
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    TFrmRawdept list(WarehouseVariant::Goods);
    list.show();
    // One answer for two questions: the first 确定 uses up the No, the second finds the queue empty.
    messages.answers = {Msg::Answer::No};
    whenModal<TFrmRawDept_ad>([this](TFrmRawDept_ad *d) {
        type(d->DBEdit1, QStringLiteral("01A"));
        // A changed code on a row in use brings the warning before anything is written. After No
        // the dialog keeps 01A in its field, so the second click repeats the same change.
        d->btnOK->click();
        EXPECT_EQ(messages.last(), QStringLiteral("类别代号 01 仍被1个物料使用,修改代号后这些资料仍记原代号。\n确定要修改吗?"));
        EXPECT_TRUE(d->isVisible());
        d->btnOK->click();  // answered Yes this time
    });
    QTest::keyClick(&list, Qt::Key_F3);
    // One row under the new code: the category was renumbered, not copied.
    EXPECT_EQ(column(list.dset1, QStringLiteral("style_no")), QStringList{QStringLiteral("01A")});
}

TEST_F(RawCodeWindowsTest, AVendorCodeTypedInLowerCaseIsStoredInUpperCase)
{
    TFrmRawVender list(WarehouseVariant::Goods);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("供应商设定"));
    whenModal<TFrmRawVender_ad>([](TFrmRawVender_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("供应商设定增加"));
        // The fields stop the typing at the limits that the store itself enforces, 10 for the code
        // and 20 for the name.
        EXPECT_EQ(d->DBEdit1->maxLength(), 10);
        EXPECT_EQ(d->DBEdit2->maxLength(), 20);
        // Single key events, as from a keyboard, show that the field turns each letter into upper
        // case while typing, before anything is saved.
        QTest::keyClicks(d->DBEdit1, QStringLiteral("dg01"));
        EXPECT_EQ(d->DBEdit1->text(), QStringLiteral("DG01"));
        type(d->DBEdit2, QStringLiteral("东莞五金厂"));
        d->btnOK->click();
    });
    QTest::mouseClick(list.F2BTN, Qt::LeftButton);
    EXPECT_EQ(column(list.dset1, QStringLiteral("vend_no")), QStringList{QStringLiteral("DG01")});
    EXPECT_EQ(vendors().nameOf(QStringLiteral("DG01")), QStringLiteral("东莞五金厂"));
    // of the keys the vendor list answers Esc only
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F2); }), QString());
}

TEST_F(RawCodeWindowsTest, TheMaterialsListsWorkOnTheirOwnTables)
{
    // A goods category saved beforehand proves that the materials list does not show it, and that
    // adding the same code there is no duplicate.
    categories(WarehouseVariant::Goods).save({QStringLiteral("01"), QStringLiteral("五金")}, QString());
    TFrmRawdept list(WarehouseVariant::Materials);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("材料类别设定"));
    EXPECT_EQ(list.dset1->rowCount(), 0);
    whenModal<TFrmRawDept_ad>([](TFrmRawDept_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("材料类别设定增加"));
        type(d->DBEdit1, QStringLiteral("01"));
        type(d->DBEdit2, QStringLiteral("钢材"));
        d->btnOK->click();
    });
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(categories(WarehouseVariant::Materials).nameOf(QStringLiteral("01")), QStringLiteral("钢材"));
    // The goods row still has its own name after the materials row of the same code was written.
    EXPECT_EQ(categories(WarehouseVariant::Goods).nameOf(QStringLiteral("01")), QStringLiteral("五金"));
}

TEST_F(RawCodeWindowsTest, EveryWritingPathFollowsTheCaptionsRights)
{
    categories().save({QStringLiteral("01"), QStringLiteral("五金")}, QString());
    vendors().save({QStringLiteral("V1"), QStringLiteral("五金厂")}, QString());
    // Edit and export are granted separately, so all four combinations are tried; neither right
    // may bring the other with it.
    const struct {
        bool edit, exportRows;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "edit " << c.edit << " export " << c.exportRows);
        // The rights are set before the window is built, since the window takes them over in its
        // constructor.
        clerkWith(QStringLiteral("T4"), QStringLiteral("物品类别设定"), c.edit, c.exportRows, true);
        TFrmRawdept depts(WarehouseVariant::Goods);
        depts.show();
        for (QPushButton *b : {depts.F2BTN, depts.F3BTN, depts.F4BTN})
            EXPECT_EQ(b->isEnabled(), c.edit);
        EXPECT_EQ(depts.F7BTN->isEnabled(), c.exportRows);
        // A disabled button does not by itself stop the function key, so the key is tried
        // separately: without the edit right F3 must open nothing.
        const QString opened = modalOpenedBy([&] { QTest::keyClick(&depts, Qt::Key_F3); });
        EXPECT_EQ(opened, c.edit ? QStringLiteral("TFrmRawDept_ad") : QString());
        messages.clear();
        QTest::keyClick(&depts, Qt::Key_F4);
        // No answer is queued, so F4 counts as confirmed: with the right the row is gone, without
        // it the row remains and not even the question was asked.
        EXPECT_EQ(categories().exists(QStringLiteral("01")), !c.edit);
        if (!c.edit)
            EXPECT_TRUE(messages.texts().isEmpty());
        // Puts 01 back for the next round. Where the delete went through it is saved as a new row;
        // otherwise it is saved over itself, since a new row would be refused as a duplicate.
        categories().save({QStringLiteral("01"), QStringLiteral("五金")}, categories().exists(QStringLiteral("01"))
                                                                          ? QStringLiteral("01") : QString());

        // the vendor list takes the rights of its menu item
        clerkWith(QStringLiteral("N45"), QStringLiteral("供应商设定"), c.edit, c.exportRows, true);
        TFrmRawVender venders(WarehouseVariant::Goods);
        venders.show();
        for (QPushButton *b : {venders.F2BTN, venders.F3BTN, venders.F4BTN})
            EXPECT_EQ(b->isEnabled(), c.edit);
    }
    // a login without a row for the window gets nothing
    clerkWith(QStringLiteral("N42"), QStringLiteral("物品设定"), true, true, true);
    TFrmRawVender venders(WarehouseVariant::Goods);
    // The window is never shown here, so the button state checked is the one set at construction.
    EXPECT_FALSE(venders.F2BTN->isEnabled());
}

// The dialog's 确定 asks for the right again when it writes.
TEST_F(RawCodeWindowsTest, TheDialogRefusesToWriteWithoutTheEditRight)
{
    // An empty row means adding, and the last argument is the question for the edit right, here
    // always answered with no. Both fields are valid, so the missing right is the only ground for
    // refusing.
    TFrmRawVender_ad d(WarehouseVariant::Goods, RawCodeKind::Vendor, RawCodeRow{}, [] { return false; });
    d.show();
    d.DBEdit1->setText(QStringLiteral("V9"));
    d.DBEdit2->setText(QStringLiteral("某厂"));
    d.btnOK->click();
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    // The refusal came before the write: no row V9 exists.
    EXPECT_FALSE(vendors().exists(QStringLiteral("V9")));
}

}  // namespace

}  // namespace testfile_facilities_rawcodewindows_dbtest
