// The residents' charges window 水电房租明细 and its dialogs, driven through
// their widgets (offscreen): the list and its merged cells, the edit
// dialog, the approval, the report and the calculation's refusals.

#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/facilitieswindows.h"
#include "facilities/windows/frmsdfapprove.h"
#include "facilities/windows/frmsdfreport.h"
#include "facilities/windows/frmtotalwaterelec.h"
#include "facilities/windows/frmwaterelecroom.h"
#include "facilities/windows/frmwaterelecroom_ad.h"
#include "platform/report/reportlayout.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/dorm_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace testfile_facilities_residentcharges_dbtest {

namespace {

// Persons are written straight into the month's table, the window is opened over them, and buttons
// are clicked as a user would click them. Outcomes are read in three places: the widgets, the
// texts gathered in messages, and the person's row through value(). Several dialogs are built
// without being told about the window and still act on its current row, so the order is persons,
// open(), setCurrentRow(), then the dialog.
class ResidentChargesWindowTest : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        RegisterFacilitiesOpeners();
    }
    void TearDown() override
    {
        // topLevelWidgets() returns its list by value, so closing a window does not alter the list
        // being walked.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmWaterElecRoom *>(top))
                top->close();
        // Deferred deletions wait for an event loop, which is not running here, so they are
        // delivered by hand while the base fixture is still up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook is static and outlives the test, while the report test's lambda holds a
        // reference to a local variable. Left set, it would write to a dead list in a later test.
        TFrmSdfReport::showReport = nullptr;
        DormDbTest::TearDown();
    }
    // Returns the row's issue, which value() takes to read a column back. The default amounts
    // agree with each other: 12.50 + 3.00 = 15.50 water, and with 30.00 and 100.00 the person owes
    // 145.50.
    qint64 charged(const QString &no, const BedPlace &bed, const QVariantMap &extra = {})
    {
        QVariantMap values{{"dept_no", "01"},      {"deptment", "生产部"}, {"hotwater", "12.50"}, {"coolwater", "3.00"},
                           {"water", "15.50"},   {"elect", "30.00"},    {"roomrent", "100.00"}};
        // Inserting a map replaces the keys already present, so extra wins: {"elect", "7.50"}
        // takes the place of 30.00 and the other defaults stay.
        values.insert(extra);
        return resident(no, QStringLiteral("张") + no, bed, values);
    }
    // The tests write their persons before calling this, and none of them refreshes the list
    // afterwards.
    TFrmWaterElecRoom *open()
    {
        ShowWaterElecRoom();
        return WaterElecRoomForm();
    }
    // Gives one text per row in the order shown, so comparing the result checks the sorting as
    // well as the content. Blanks around a value are dropped.
    static QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }
    // Finds the column by its field whatever its position or letter case, and gives -1 for a field
    // the grid does not have.
    static int columnOf(GridModel *m, const QString &field)
    {
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->column(c).field.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so the folder is
    // there for as long as the windows are.
    TempConfigFolder config;
};

TEST_F(ResidentChargesWindowTest, TheMenuOpensTheListOfResidentsLivingInTheDormitory)
{
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("R2")));
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("C4")));
    // Written in the reverse of the expected order, so a list in order of insertion would fail.
    charged(QStringLiteral("E003"), b101);
    charged(QStringLiteral("E002"), a1Down);
    charged(QStringLiteral("E001"), a1Up);
    // This one has a bed but is marked as resigned by cz, and must be missing from the list for
    // that reason alone.
    charged(QStringLiteral("E004"), a102, {{"cz", 1}});
    // living outside: no bed
    person(QStringLiteral("E005"), QStringLiteral("张E005"), {{"liveout", "是"}, {"dept_no", "01"}});
    MenuCommands::run(QStringLiteral("R2"));
    TFrmWaterElecRoom *w = WaterElecRoomForm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), kWaterElecRoomCaption);
    // by dormitory, room, bed and bed type
    EXPECT_EQ(column(w->dataPer, QStringLiteral("emp_no")),
              (QStringList{QStringLiteral("E001"), QStringLiteral("E002"), QStringLiteral("E003")}));
    // chosen again it comes to the front
    MenuCommands::run(QStringLiteral("R2"));
    // The same pointer means that the second command reused the window instead of building
    // another.
    EXPECT_EQ(WaterElecRoomForm(), w);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(ResidentChargesWindowTest, EqualDormitoriesAndRoomsReadAsMergedCells)
{
    charged(QStringLiteral("E001"), a1Up);
    charged(QStringLiteral("E002"), a1Down);
    charged(QStringLiteral("E003"), a102);
    charged(QStringLiteral("E004"), b101);
    TFrmWaterElecRoom *w = open();
    const int dorm = columnOf(w->dataPer, QStringLiteral("dorm_no"));
    const int room = columnOf(w->dataPer, QStringLiteral("room_no"));
    const int name = columnOf(w->dataPer, QStringLiteral("emp_name"));
    // continuesAbove() compares a row with the one before it, endsDormitory() with the one after
    // it. Row 1 repeats both A栋 and 101 from row 0, but row 2 is still A栋, so row 1 does not end
    // the dormitory.
    struct Case {
        int row;
        bool dormMerged, roomMerged, lastOfDorm;
    } cases[] = {
        {0, false, false, false},  // A栋 101
        {1, true, true, false},    // A栋 101 again
        {2, true, false, true},    // A栋 102: the dormitory's last row
        {3, false, false, true},   // B栋 101: a dormitory of its own
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(w->mergedCells->continuesAbove(c.row, dorm), c.dormMerged);
        EXPECT_EQ(w->mergedCells->continuesAbove(c.row, room), c.roomMerged);
        // The names lie outside the merging: their cells stay separate even where dormitory and
        // room continue.
        EXPECT_FALSE(w->mergedCells->continuesAbove(c.row, name));
        EXPECT_EQ(w->mergedCells->endsDormitory(c.row), c.lastOfDorm);
    }
    // drawn without a failure
    w->DBGrid1->grab();
}

TEST_F(ResidentChargesWindowTest, EditDialogShowsWaterAsHotPlusColdAndSavesIt)
{
    // Water starts as 0 + 3.00, so the 15.50 expected later can only come from the dialog adding
    // the new hot water amount.
    const qint64 p = charged(QStringLiteral("E001"), a1Up, {{"hotwater", "0"}, {"water", "3.00"}});
    TFrmWaterElecRoom *w = open();
    w->show();
    // The handler has to be in place before F3BTN is clicked: that click does not return until the
    // modal dialog closes, and the handler runs in the meantime.
    whenModal<TFrmWaterElecRoom_ad>([&](TFrmWaterElecRoom_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("水电房租明细修改"));
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("E001"));
        d->edtHotWater->setText(QStringLiteral("12.5"));
        // setText() moves no focus, so leaving the field is played by an event. The dialog then
        // adds 12.5 to the cold 3.00 and shows 15.50.
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d->edtHotWater, &leaving);
        EXPECT_EQ(d->edtWater->text(), QStringLiteral("15.50"));
        d->cbApproved->setChecked(true);
        d->btnSave->click();
        // the dialog stays open after 保存
        EXPECT_TRUE(d->isVisible());
        // Saving does not close the dialog, so without this click the one on F3BTN would never
        // return.
        d->btnExit->click();
    });
    w->F3BTN->click();
    EXPECT_EQ(value(p, QStringLiteral("water")), QStringLiteral("15.50"));
    EXPECT_EQ(value(p, QStringLiteral("hotwater")), QStringLiteral("12.50"));
    EXPECT_EQ(value(p, QStringLiteral("sdfapproved")), QStringLiteral("1"));
}

TEST_F(ResidentChargesWindowTest, SavingChecksTheEditRightWhereItWrites)
{
    const qint64 p = charged(QStringLiteral("E001"), a1Up);
    TFrmWaterElecRoom *w = open();
    // Built while the right is still held and never run modally, so the right can change between
    // opening and saving.
    TFrmWaterElecRoom_ad d(w, QStringLiteral("水电房租明细修改"));
    // the right is taken while the dialog is open
    loginAsClerk(QStringLiteral("R2"), kWaterElecRoomCaption, false);
    d.edtElect->setText(QStringLiteral("99"));
    d.btnSave->click();
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    // The typed 99 must not reach the row; a refusal message alone would not prove that.
    EXPECT_EQ(value(p, QStringLiteral("elect")), QStringLiteral("30.00"));
}

TEST_F(ResidentChargesWindowTest, AClerkWithoutTheEditRightHasNoWritingCommand)
{
    charged(QStringLiteral("E001"), a1Up);
    // The login comes before open() here, so the window is built for a clerk who already lacks the
    // right.
    loginAsClerk(QStringLiteral("R2"), kWaterElecRoomCaption, false);
    TFrmWaterElecRoom *w = open();
    EXPECT_FALSE(w->F2BTN->isEnabled());
    EXPECT_FALSE(w->F3BTN->isEnabled());
    EXPECT_FALSE(w->actApprove->isEnabled());
    EXPECT_TRUE(w->F8BTN->isEnabled());
    // The key reaches the grid without passing through the disabled button, so it needs its own
    // check that no dialog opens.
    EXPECT_EQ(modalOpenedBy([w] { QTest::keyClick(w->DBGrid1, Qt::Key_F3); }), QString());
    EXPECT_FALSE(ShowSdfApprove());
}

TEST_F(ResidentChargesWindowTest, ApprovalOfTheRowsChosenInTheWindow)
{
    const qint64 first = charged(QStringLiteral("E001"), a1Up);
    const qint64 second = charged(QStringLiteral("E002"), a1Down);
    TFrmWaterElecRoom *w = open();
    // Rows count from 0, and the upper bed sorts before the lower, so row 1 is E002.
    w->DBGrid1->setCurrentRow(1);
    TFrmSdfApprove d;
    d.Scope->rbGrid->setChecked(true);
    d.btnOk->click();
    EXPECT_EQ(messages.last(), SdfCharges::ApprovedMessage);
    EXPECT_EQ(value(first, QStringLiteral("sdfapproved")), QStringLiteral("0"));
    EXPECT_EQ(value(second, QStringLiteral("sdfapproved")), QStringLiteral("1"));

    // Withdrawal goes over the whole company through a second dialog, and reaches E002 without
    // regard to the current row.
    TFrmSdfApprove withdraw;
    withdraw.Scope->rball->setChecked(true);
    withdraw.rbWithdraw->setChecked(true);
    withdraw.btnOk->click();
    EXPECT_EQ(messages.last(), SdfCharges::WithdrawnMessage);
    EXPECT_EQ(value(second, QStringLiteral("sdfapproved")), QStringLiteral("0"));
}

TEST_F(ResidentChargesWindowTest, ReportOfTheWindowsCurrentPerson)
{
    charged(QStringLiteral("E001"), a1Up);
    // A different electricity amount tells the two persons apart in the total: 123.00 here against
    // 145.50 for E001.
    charged(QStringLiteral("E002"), a1Down, {{"elect", "7.50"}});
    TFrmWaterElecRoom *w = open();
    w->show();
    w->DBGrid1->setCurrentRow(1);
    QStringList page;
    // The hook receives the finished document in place of a preview, and the texts of its first
    // page are kept for the checks.
    TFrmSdfReport::showReport = [&page](const Report::Document &doc) { page = ReportPageTexts(doc, 0); };
    TFrmSdfReport d;
    // The number is filled in as the dialog is built, so the current row has to be set before
    // that.
    EXPECT_EQ(d.Scope->edtemp_no->text(), QStringLiteral("E002"));
    d.btnOk->click();
    // Joined with bars, a search for "|123.00|" matches a whole cell and not the tail of a longer
    // amount.
    const QString text = page.join(u'|');
    EXPECT_TRUE(text.contains(SdfCharges::ReportTitle));
    EXPECT_TRUE(text.contains(QStringLiteral("E002")));
    EXPECT_FALSE(text.contains(QStringLiteral("E001")));
    // 15.50 + 7.50 + 100.00
    EXPECT_TRUE(text.contains(QStringLiteral("|123.00|"))) << text.toStdString();

    // Emptied first, so that a page still empty after the click shows that no second report was
    // made.
    page.clear();
    d.Scope->edtemp_no->setText(QStringLiteral("E404"));
    d.btnOk->click();
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
}

TEST_F(ResidentChargesWindowTest, CalculationRefusesAPersonLivingOutside)
{
    person(QStringLiteral("E001"), QStringLiteral("张E001"), {{"liveout", "是"}, {"dept_no", "01"}});
    TFrmTotalWaterElec d;
    d.Scope->edtemp_no->setText(QStringLiteral("E001"));
    d.btnOk->click();
    EXPECT_EQ(messages.last(), SdfCharges::LivesOutMessage);
    // A refusal leaves the dialog unaccepted, so the person can correct the number and try again.
    EXPECT_NE(d.result(), QDialog::Accepted);

    // The second argument supplies the rows chosen in the window. An empty choice is refused and
    // does not widen to everybody.
    TFrmTotalWaterElec none(nullptr, [] { return QStringList(); });
    none.Scope->rbGrid->setChecked(true);
    none.btnOk->click();
    EXPECT_EQ(messages.last(), QStringLiteral("没有选择任何范围!"));
}

TEST_F(ResidentChargesWindowTest, CalculationOfTheRowsChosenInTheWindow)
{
    // the residents' room is one of the tree's: its meter row is theirs
    buildTree();
    const qint64 first = charged(QStringLiteral("E001"), a1Up);
    const qint64 second = charged(QStringLiteral("E002"), a1Down);
    // the room's charges 15.00, 5.00 and 2.40 for two residents
    db().exec(QStringLiteral("insert into WaterElecRec%1 (dorm_no,room_no,persons,Felectric,FhotWater,FcoolWater,"
                             "avgelectric,avghotwater,avgcoolwater) values ('A栋','101',2,'15','5','2.4','7.50','2.50','1.20')")
                  .arg(AccountCode));
    TFrmWaterElecRoom *w = open();
    // Only E002 is calculated, yet E001 still counts as sharing the room: the 15.00 is halved to
    // 7.50, not charged to E002 whole.
    w->DBGrid1->setCurrentRow(1);
    TFrmTotalWaterElec d;
    d.Scope->rbGrid->setChecked(true);
    d.btnOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.lblPerson->text(), QStringLiteral("人员: E002"));
    // how many, and where the prices (all 0 here) are set
    EXPECT_EQ(messages.last(), QStringLiteral("水电费计算完成: 1 人。\n电费、热水费、冷水费的单价为0: "
                                              "单价在 系统管理 > 系统设置 > 宿舍管理 中设定。"));
    // The roommate outside the chosen rows keeps the old amount.
    EXPECT_EQ(value(first, QStringLiteral("elect")), QStringLiteral("30.00"));
    // Going through Decimal with two places makes 7.5 and 7.50 compare equal, however the database
    // writes the number.
    EXPECT_EQ(Decimal::fromVariantOrZero(value(second, QStringLiteral("elect"))).toString(2), QStringLiteral("7.50"));
}

}  // namespace

}  // namespace testfile_facilities_residentcharges_dbtest
