// 宿舍水电录入 driven through its widgets (offscreen): the rows of the rooms,
// typed readings, F8重计, F6寻找, the report and the rights.

#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/readonlycell.h"
#include "facilities/windows/facilitieswindows.h"
#include "facilities/windows/frmdormrep.h"
#include "facilities/windows/frmwaterelec.h"
#include "platform/report/reportlayout.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/waterelec_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace testfile_facilities_waterelecwindow_dbtest {

namespace {

// Drives the meter readings window with key presses, menu actions and grid edits, then checks what
// reached the database, the recorded messages and the captured reports. SetUp lays down the tree,
// residents and prices but no meter rows; opening the window creates those, so tests that save
// through WaterElecStore open it first. Dialogs and the report preview are replaced by
// process-wide hooks, which TearDown clears together with the single shared window.
class WaterElecWindowTest : public WaterElecDbTest {
protected:
    // The base fixture comes first because the tree, the residents and the prices are written
    // through its database.
    void SetUp() override
    {
        WaterElecDbTest::SetUp();
        // Reports land in shown instead of a preview. The hook captures this, so it must not
        // outlive the test object.
        DormReportViewer = [this](const Report::Document &doc, QWidget *) { shown << doc; };
        buildTree();
        // four residents of A栋 101 since before any term, with their stays
        for (const char *no : {"E1", "E2", "E3", "E4"})
            resident(QString::fromLatin1(no), QStringLiteral("某"), a1Up);
        // Prices are in the order electricity, hot water, cold water; the charges checked below
        // all rest on the 0.6.
        setPrices("0.6", "5", "3");
    }
    // Undone in reverse: hooks and window go while the base fixture's database is still there.
    void TearDown() override
    {
        DormReportViewer = nullptr;
        // The F6 test installs a handler that refers to its own local variables, which are gone by
        // now.
        SetInputQueryHandler(nullptr);
        // A window left open would be brought forward by the next test's OpenWaterElec, carrying
        // this test's rows and rights.
        if (WaterElecForm())
            delete WaterElecForm();
        WaterElecDbTest::TearDown();
    }
    // Finds the index by field name, since a grid column's position need not be the field's
    // position; fieldOfColumn translates between them. Case is ignored, and a field without a
    // column gives an invalid index.
    static QModelIndex cell(const GridModel &m, int row, const QString &field)
    {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.fieldNames().at(m.fieldOfColumn(c)).compare(field, Qt::CaseInsensitive) == 0)
                return m.index(row, c);
        return QModelIndex();
    }
    // Both names are needed: room 101 exists in A栋 and in B栋. Values are trimmed before comparing,
    // and -1 means no such row.
    static int rowOf(const GridModel &m, const QString &dorm, const QString &room)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, QStringLiteral("dorm_no")).toString().trimmed() == dorm &&
                m.value(r, QStringLiteral("room_no")).toString().trimmed() == room)
                return r;
        return -1;
    }
    QList<Report::Document> shown;
};

TEST_F(WaterElecWindowTest, TheMenuOpensTheWindowOnTheRoomsOfTheTree)
{
    RegisterFacilitiesOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N18")));
    OpenWaterElec();
    TFrmWaterElec *w = WaterElecForm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("宿舍水电录入"));
    const GridModel &m = *w->dset1;
    // A栋 101 and 102 and B栋 101. No updateRooms ran before, so opening the window made these rows.
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.value(rowOf(m, QStringLiteral("A栋"), QStringLiteral("101")), QStringLiteral("persons")).toInt(), 4);
    // a second call brings the same window forward
    OpenWaterElec();
    EXPECT_EQ(WaterElecForm(), w);

    // the six readings on white and editable, the rest cream and read-only
    QStringList editable;
    // Walks the columns in display order, so the list compared below also fixes their order: the
    // three current readings before the three previous ones.
    for (int c = 0; c < m.columnCount(); ++c) {
        const QModelIndex at = m.index(0, c);
        const QString field = m.fieldNames().at(m.fieldOfColumn(c));
        const QColor back = m.data(at, Qt::BackgroundRole).value<QColor>();
        if (m.flags(at) & Qt::ItemIsEditable) {
            editable << field.toLower();
            EXPECT_EQ(back, QColor(Qt::white)) << field.toStdString();
        } else {
            EXPECT_EQ(back, kReadOnlyCellColor) << field.toStdString();
        }
    }
    EXPECT_EQ(editable, (QStringList{QStringLiteral("electric"), QStringLiteral("hotwater"), QStringLiteral("coolwater"),
                                     QStringLiteral("bfelectric"), QStringLiteral("bfhotwater"),
                                     QStringLiteral("bfcoolwater")}));
    // the averages are not shown
    for (const GridColumn &c : m.columns())
        EXPECT_FALSE(c.field.startsWith(QStringLiteral("avg"), Qt::CaseInsensitive));
}

// The room list cannot be brought in step: the error is shown and the
// window stays closed.
TEST_F(WaterElecWindowTest, AFailedRoomUpdateKeepsTheWindowClosed)
{
    // Without the readings table the room update has nothing to write to and must fail.
    db().exec(QStringLiteral("drop table %1").arg(readingsTable(AccountCode)));
    messages.clear();
    OpenWaterElec();
    EXPECT_EQ(WaterElecForm(), nullptr);
    // Exactly one message: the failure is reported once, not again by a later step.
    EXPECT_EQ(messages.shown.size(), 1);
}

// The readings' figures: electricity 150 after 100 at 0.6 for 4 residents.
TEST_F(WaterElecWindowTest, TypedReadingsAreComputedAndSaved)
{
    OpenWaterElec();
    TFrmWaterElec &w = *WaterElecForm();
    GridModel &m = *w.dset1;
    const int row = rowOf(m, QStringLiteral("A栋"), QStringLiteral("101"));
    ASSERT_GE(row, 0);
    // The previous reading goes in while the current one is still empty, and is accepted alone. A
    // successful setData saves at once; there is no separate save step.
    EXPECT_TRUE(m.setData(cell(m, row, QStringLiteral("bfElectric")), QStringLiteral("100")));
    // typed through the grid's own editor
    const QModelIndex at = cell(m, rowOf(m, QStringLiteral("A栋"), QStringLiteral("101")), QStringLiteral("Electric"));
    w.DBGrid1->setCurrentIndex(at);
    w.DBGrid1->edit(at);
    // edit() places the editor on the cell as its index widget; null would mean the cell refused
    // editing.
    auto *editor = qobject_cast<QLineEdit *>(w.DBGrid1->indexWidget(at));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("150"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits on Return through a queued call, so the value is written only
    // once events are processed.
    QCoreApplication::processEvents();
    // 150 - 100 = 50 used, 50 x 0.6 = 30 charged, 30 / 4 residents = 7.5 each.
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Uelectric")), QStringLiteral("50"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("30"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("avgelectric")), QStringLiteral("7.5"));
    w.refresh();
    const int again = rowOf(m, QStringLiteral("A栋"), QStringLiteral("101"));
    // The grid shows two decimals where the table lookup above gives plain 30.
    EXPECT_EQ(m.displayText(again, cell(m, again, QStringLiteral("Felectric")).column()), QStringLiteral("30.00"));

    // refused: a reading below the previous one, and text that is no number
    messages.clear();
    // 90 is below the previous 100. setData returns false and shows the reason; the check at the
    // end proves 150 is still stored.
    EXPECT_FALSE(m.setData(cell(m, again, QStringLiteral("Electric")), QStringLiteral("90")));
    EXPECT_EQ(messages.last(), QStringLiteral("本月电表读数不能小于上月读数!"));
    EXPECT_FALSE(m.setData(cell(m, again, QStringLiteral("HotWater")), QStringLiteral("abc")));
    EXPECT_EQ(messages.last(), QStringLiteral("“abc”不是有效的数值!"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Electric")), QStringLiteral("150"));
}

TEST_F(WaterElecWindowTest, F8RecomputesWithTodaysPricesOnlyWhenConfirmed)
{
    OpenWaterElec();
    TFrmWaterElec &w = *WaterElecForm();
    // Written past the window, straight to the table, at the old price: 50 x 0.6 = 30.
    WaterElecStore(db(), AccountCode).save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    setPrices("0.8", "5", "3");
    // Answering No must leave the charge at 30 although the price is already 0.8.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F8);
    ASSERT_EQ(messages.texts(), QStringList{kWaterElecRecalcQuestion});
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("30"));
    messages.clear();
    // No answer is queued this time, and the question then counts as accepted.
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(messages.texts(), QStringList{kWaterElecRecalcQuestion});
    // 50 x 0.8 = 40, and 40 / 4 residents = 10.
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("40"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("avgelectric")), QStringLiteral("10"));
}

TEST_F(WaterElecWindowTest, F6FindsByTheBeginningOfDormitoryOrRoom)
{
    OpenWaterElec();
    TFrmWaterElec &w = *WaterElecForm();
    const GridModel &m = *w.dset1;
    QString answer;
    QStringList prompts;
    // Stands in for the input dialog: answer is captured by reference, so each trigger types its
    // current value, and returning true means OK.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        prompts << caption + u'|' + prompt;
        value = answer;
        return true;
    });
    EXPECT_EQ(w.mnuFindDorm->text(), QStringLiteral("&1. 按宿舍号"));
    EXPECT_EQ(w.mnuFindRoom->text(), QStringLiteral("&1. 按房间号"));
    answer = QStringLiteral("B");
    w.mnuFindDorm->trigger();
    EXPECT_EQ(m.value(w.DBGrid1->currentRow(), QStringLiteral("dorm_no")).toString().trimmed(), QStringLiteral("B栋"));
    // Room 102 begins with 10 as well, so this also checks that the search stops at a 101; either
    // dormitory's would pass.
    answer = QStringLiteral("10");
    w.mnuFindRoom->trigger();
    EXPECT_EQ(m.value(w.DBGrid1->currentRow(), QStringLiteral("room_no")).toString().trimmed(), QStringLiteral("101"));
    messages.clear();
    answer = QStringLiteral("Z");
    w.mnuFindDorm->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有相匹配的记录!")});
    EXPECT_EQ(prompts.first(), QStringLiteral("查找|宿舍号: "));
    EXPECT_EQ(prompts.at(1), QStringLiteral("查找|房间号: "));
}

// 宿舍水电用量表: a page per dormitory with its 小计, the 合计 at the end.
TEST_F(WaterElecWindowTest, F9PrintsTheUsageReportByDormitory)
{
    OpenWaterElec();
    TFrmWaterElec &w = *WaterElecForm();
    WaterElecStore s(db(), AccountCode);
    // Charges are 30, 6 and 3 at 0.6. They are saved after the window opened, so the report has to
    // show the table's present state, not the rows first loaded.
    s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("102")), readings("30", "20"));
    s.save(roomRow(QStringLiteral("B栋"), QStringLiteral("101")), readings("5", "0"));
    QTest::keyClick(&w, Qt::Key_F9);
    ASSERT_EQ(shown.size(), 1);
    const Report::Document &doc = shown.first();
    ASSERT_EQ(doc.pages.size(), 2);
    const QStringList first = ReportPageTexts(doc, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("宿舍水电用量表")));
    EXPECT_TRUE(first.contains(QStringLiteral("所属年月: %1 年 %2 月").arg(AcctCode(AccountCode).year()).arg(AcctCode(AccountCode).month())));
    EXPECT_TRUE(first.contains(QStringLiteral("A栋")));
    EXPECT_TRUE(first.contains(QStringLiteral("小计:")));
    EXPECT_TRUE(first.contains(QStringLiteral("36.00")));  // 30.00 + 6.00
    EXPECT_TRUE(first.contains(QStringLiteral("60")));      // 50 + 10 度
    const QStringList second = ReportPageTexts(doc, 1);
    EXPECT_TRUE(second.contains(QStringLiteral("B栋")));
    // Each dormitory keeps to its own page, while the 合计 on the last one covers both.
    EXPECT_FALSE(second.contains(QStringLiteral("A栋")));
    EXPECT_TRUE(second.contains(QStringLiteral("合计:")));
    EXPECT_TRUE(second.contains(QStringLiteral("39.00")));  // 36.00 + 3.00
}

// A clerk without the edit right reads the rows and types nothing; without
// the print right F9 does not print.
TEST_F(WaterElecWindowTest, RightsHoldOnEveryPath)
{
    // Makes the rows before the clerk logs in, so row 0 exists whatever an opening without the
    // edit right does.
    updateRooms(AccountCode);
    loginAsClerk(QStringLiteral("N18"), QStringLiteral("宿舍水电录入"), false);
    OpenWaterElec();
    TFrmWaterElec &w = *WaterElecForm();
    GridModel &m = *w.dset1;
    EXPECT_FALSE(m.flags(cell(m, 0, QStringLiteral("Electric"))) & Qt::ItemIsEditable);
    EXPECT_FALSE(w.F8BTN->isEnabled());
    messages.clear();
    QTest::keyClick(&w, Qt::Key_F8);
    // Not even the question appears: the F8 key is held back along with its disabled button.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(w.F9BTN->isEnabled());

    // a right taken away after the window opened stops the write
    delete WaterElecForm();
    loginAsClerk(QStringLiteral("N18"), QStringLiteral("宿舍水电录入"), true);
    OpenWaterElec();
    TFrmWaterElec &w2 = *WaterElecForm();
    GridModel &m2 = *w2.dset1;
    // The window was opened with the edit right, so only a check made at the time of writing can
    // stop what follows.
    loginAsClerk(QStringLiteral("N18"), QStringLiteral("宿舍水电录入"), false);
    EXPECT_FALSE(m2.setData(cell(m2, 0, QStringLiteral("Electric")), QStringLiteral("10")));
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    // Yes is queued so that an unconfirmed question cannot be what stops the recomputation.
    messages.answers = {Msg::Answer::Yes};
    w2.F8BTNClick();
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    // No row holds a current reading, so the refused 10 left nothing behind.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where Electric is not null").arg(readingsTable(AccountCode)))
                  .toInt(),
              0);
    // Takes the print right away in the table itself, with the window open and no new login; F9
    // has to notice it when called.
    db().exec(QStringLiteral("update admission set lprint=0 where loginname='clerk'"));
    w2.F9BTNClick();
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace

}  // namespace testfile_facilities_waterelecwindow_dbtest
