// The B books' punch generator 刷卡记录维护 (签卡) driven through its
// widgets: its defaults, "请选择人员!", a run that shows its log and the rows
// drawn, says how many punches it wrote and keeps the form open, a clerk
// without the punch list's edit right, and the punch list's F2 of the B
// books opening it.

#include "attendance_records/windows/frmcalendargatherrec_ad.h"
#include "attendance_records/windows/frmgatherrec.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/attendance_records/support/workcalendar.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_calendargatherwindow_dbtest {

namespace {

class CalendarGatherWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ASSERT_EQ(AccountCode, PunchFixture::kCode);
        fixture.install();
        calendar.install();
        for (int day = 14; day <= 16; ++day)
            calendar.plan(Dec26(day), QStringLiteral("A01"));
        // the B books of the account
        dmsys.BBookMode = 1;
        ApplyBookSuffix(PunchFixture::kCode, true);
        ASSERT_EQ(AccountCode, PunchFixture::kCodeB);
    }
    void TearDown() override
    {
        dmsys.BBookMode = 0;
        ProgramDbTest::TearDown();
    }

    int generated()
    {
        return db().scalar(QStringLiteral("select count(*) from %1 where autoqk=1").arg(fixture.table(PunchFixture::kCodeB)))
            .toInt();
    }

    static void enter(QWidget *w)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w, &in);
    }

    // A form on P001 over the 14th to the 16th.
    static void fill(TFrmCalendarGatherrec_ad &form)
    {
        form.PickedEmpNos = QStringList{QStringLiteral("P001")};
        form.runSeed = [] { return 5u; };
        form.dtpFrom->setDate(Dec26(14));
        form.dtpTo->setDate(Dec26(16));
    }

    PunchFixture fixture{db()};
    WorkCalendar calendar{db()};
    MessageRecorder messages;
};

TEST_F(CalendarGatherWindowTest, OpensWithItsDefaultsAndAsksForPersons)
{
    TFrmCalendarGatherrec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("刷卡记录增加"));
    EXPECT_EQ(form.GroupBox1->title(), QStringLiteral(" 签卡 "));
    EXPECT_EQ(form.btnSelect->text(), QStringLiteral("选择人员..."));
    for (QSpinBox *share : {form.edtLate, form.edtEarly}) {
        EXPECT_EQ(share->value(), 0);
        EXPECT_EQ(share->minimum(), 0);
        EXPECT_EQ(share->maximum(), 100);
    }
    EXPECT_EQ(form.dtpFrom->date(), QDate::currentDate());
    EXPECT_EQ(form.dtpTo->date(), QDate::currentDate());
    // any other mode keeps the form's own caption
    EXPECT_EQ(TFrmCalendarGatherrec_ad(QStringLiteral("Edit"), QStringLiteral("x")).windowTitle(),
              QStringLiteral("刷卡记录维护"));

    // the first time the to date is entered it takes the from date
    form.dtpFrom->setDate(Dec26(14));
    enter(form.dtpTo);
    EXPECT_EQ(form.dtpTo->date(), Dec26(14));
    form.dtpTo->setDate(Dec26(16));
    enter(form.dtpTo);
    EXPECT_EQ(form.dtpTo->date(), Dec26(16));

    // no one picked in this form
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});
    EXPECT_EQ(generated(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(CalendarGatherWindowTest, ARunShowsItsLogAndTheRowsDrawnAndKeepsTheFormOpen)
{
    TFrmCalendarGatherrec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    fill(form);
    form.edtLate->setValue(100);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"已生成刷卡记录 12 条。"});
    EXPECT_EQ(generated(), 12);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.generated());

    ASSERT_EQ(form.gridLog->rowCount(), 3);
    EXPECT_EQ(form.gridLog->item(0, 1)->text(), QStringLiteral("P001"));
    EXPECT_EQ(form.gridLog->item(2, 2)->text(), QStringLiteral("2026-12-16"));
    EXPECT_EQ(form.lstLate->count(), 3);  // 100 % of 3 rows
    EXPECT_EQ(form.lstEarly->count(), 0);
    // the grid shows the punches of the run's persons and range
    EXPECT_EQ(form.dsExisting->rowCount(), 12);
    // the run used up the persons picked
    EXPECT_TRUE(form.PickedEmpNos.isEmpty());
    messages.clear();
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});

    // again over the same days: the run says what it replaced; then a day
    // the calendar leaves empty, where a run writes nothing and says so
    messages.clear();
    fill(form);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"已生成刷卡记录 12 条, 替换了原来生成的 12 条。"});
    messages.clear();
    fill(form);
    form.dtpFrom->setDate(Dec26(20));
    form.dtpTo->setDate(Dec26(20));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              QStringList{"没有生成刷卡记录: 所选日期的工作日历没有刷卡时间, 或这些时间已有刷卡记录。"});
    EXPECT_EQ(generated(), 12);
}

TEST_F(CalendarGatherWindowTest, AClerkWithoutTheEditRightWritesNothing)
{
    loginAsClerk(QStringLiteral("G2"), QStringLiteral("刷卡记录"), false);
    TFrmCalendarGatherrec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    fill(form);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QTest::keyClick(form.btnOk, Qt::Key_Space);
    form.btnOkClick();
    EXPECT_EQ(generated(), 0);
    EXPECT_EQ(form.gridLog->rowCount(), 0);

    // the right given meanwhile is read at the point of writing
    loginAsClerk(QStringLiteral("G2"), QStringLiteral("刷卡记录"), true);
    form.btnOkClick();
    EXPECT_EQ(generated(), 12);
}

TEST_F(CalendarGatherWindowTest, TheBBooksPunchListOpensTheGeneratorOnF2)
{
    TFrmGatherRec list;
    list.show();
    ASSERT_TRUE(list.isBBook());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F2); }),
              QStringLiteral("TFrmCalendarGatherrec_ad"));

    // a run from the list's F2, which requeries after the form closes
    const int before = list.dset1->rowCount();
    whenModal<TFrmCalendarGatherrec_ad>([](TFrmCalendarGatherrec_ad *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("刷卡记录增加"));
        fill(*form);
        form->btnOkClick();
        form->reject();
    });
    list.F2BTNClick();
    EXPECT_EQ(generated(), 12);
    EXPECT_EQ(list.dset1->rowCount(), before + 12);
}

}  // namespace

}  // namespace testfile_attendance_records_calendargatherwindow_dbtest
