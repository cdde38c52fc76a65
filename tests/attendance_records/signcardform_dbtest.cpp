// The manual sign-card form 刷卡记录维护 (人工签卡) driven through its
// widgets: the batch it stores over a Friday..Sunday, the times a shift
// loads, the 计签卡次数 defaults of the two books, the refusals that keep the
// form and the chosen persons, and the grid of punches already there.

#include "attendance_records/punchstore.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"
#include "tests/attendance_records/support/punchfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_signcardform_dbtest {

namespace {

// December 2026: the 4th is a Friday.
QDate Dec(int day)
{
    return Dec26(day);
}

// Each test builds the form, fills its widgets, presses a button and reads back the table. The
// fixture supplies persons, shifts and earlier punches, and the recorder stands in for the message
// boxes, so a refusal is seen as a recorded text.
class SignCardFormTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // The tests use fixed dates around December 2026, which only fit the fixture's own
        // account; with another code none of the later checks would mean anything.
        ASSERT_EQ(AccountCode, PunchFixture::kCode);
        fixture.install();
    }
    // The shift picker and the book mode are globals. A picker left behind could refer to a local
    // variable of a finished test, and a changed book mode would alter the defaults of the next
    // form.
    void TearDown() override
    {
        SignCardHooks::pickShift = nullptr;
        dmsys.BBookMode = 0;
        ProgramDbTest::TearDown();
    }

    // The sign-cards the form stored (the fixture's own left out) as
    // "emp_no day time", in order.
    QStringList stored()
    {
        QStringList out;
        // flag=1 picks the sign-cards, and the comparison on issue drops the one the fixture
        // brought along. The sorting is by person, date and time, so expected lists have to be
        // written in that order.
        QSqlQuery q = db().exec(QStringLiteral("select emp_no, att_date, att_time from gatherrec%1 where flag=1 "
                                               "and issue<>? order by emp_no, att_date, att_time")
                                    .arg(AccountCode),
                                {fixture.a.signCard});
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u' ' + Dialect::dateFromDb(q.value(1)).toString(Qt::ISODate) +
                       u' ' + q.value(2).toString();
        return out;
    }

    // Hands the widget the focus-out event directly, so the form's reaction runs whether or not
    // the test window is active.
    static void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    // Types as a clerk would. The input mask supplies the colon, so 08:00 is keyed as 0800. The
    // closing focus-out triggers the next-day check, which a plain setText does not.
    static void type(QLineEdit *edit, const QString &time)
    {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QString(time).remove(u':'));
        leave(edit);
    }

    // Constructed with the test object and so before SetUp; the rows themselves are written by
    // install(), once the login has set the account.
    PunchFixture fixture{db()};
    // Lives for the whole test, so texts pile up across several forms until a test clears them.
    MessageRecorder messages;
};

// go1..dn3 as the form's edits
enum Slot { go1, dn1, go2, dn2, go3, dn3 };

TEST_F(SignCardFormTest, OpensWithItsDefaults)
{
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("刷卡记录增加"));
    EXPECT_EQ(form.GroupBox1->title(), QStringLiteral(" 人工签卡 "));
    EXPECT_EQ(form.dtpFrom->date(), QDate::currentDate());
    EXPECT_EQ(form.dtpTo->date(), QDate::currentDate());
    EXPECT_TRUE(form.cbxSaturday->isChecked());
    EXPECT_FALSE(form.cbxSunday->isChecked());
    EXPECT_TRUE(form.cbxRandom->isChecked());
    EXPECT_EQ(form.edtItemNo->value(), 0);
    EXPECT_EQ(form.edtItemNo->maximum(), 10000);
    // The first time is the one the others are measured against, so it has no next-day box and its
    // entry is null. Code that loops over these boxes has to allow for that.
    EXPECT_EQ(form.cbxNextDay[go1], nullptr);
    // The slot numbers index the edits, the boxes and the request's punch slots alike, running
    // from go1 to dn3.
    for (int slot = go1; slot <= dn3; ++slot) {
        EXPECT_EQ(form.edtTimes[slot]->inputMask(), QStringLiteral("00:00"));
        // An untouched edit with this mask still returns its colon as text, so the request has to
        // turn that into an empty time.
        EXPECT_TRUE(form.request().punchSlots[slot].time.isEmpty()) << "slot " << slot;
    }
    // the reasons of qkcode, none chosen
    EXPECT_EQ(form.cbxReason->count(), 5);
    // An entry is the code, a space and the reason's text; saving splits it again into two
    // columns.
    EXPECT_EQ(form.cbxReason->itemText(0), QStringLiteral("01 忘记打卡"));
    EXPECT_TRUE(form.cbxReason->currentText().isEmpty());
    // without the shifts module's picker there is nothing to load from
    EXPECT_FALSE(form.btnLoadShift->isEnabled());

    // any other mode keeps the form's own caption
    TFrmGatherRec_ad other(QStringLiteral("Edit"), QStringLiteral("刷卡记录修改"));
    EXPECT_EQ(other.windowTitle(), QStringLiteral("刷卡记录维护"));
}

TEST_F(SignCardFormTest, CountBoxesFollowTheBook)
{
    struct Case {
        int bBook;
        bool ticked;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        // Mode and account code are both switched before the form is built, as the boxes take
        // their defaults during construction. left(6) passes the code without any suffix it may
        // already carry.
        dmsys.BBookMode = c.bBook;
        ApplyBookSuffix(AccountCode.left(6), c.bBook == 1);
        TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
        for (QCheckBox *box : form.cbxCounts)
            EXPECT_EQ(box->isChecked(), c.ticked) << "book " << c.bBook;
        // The button pressed is the one opposite to the default, so every box has to change for
        // the next loop to pass.
        QTest::mouseClick(c.ticked ? form.btnCountNone : form.btnCountAll, Qt::LeftButton);
        for (QCheckBox *box : form.cbxCounts)
            EXPECT_EQ(box->isChecked(), !c.ticked) << "book " << c.bBook;
    }
}

TEST_F(SignCardFormTest, BatchOverFridayToSundayStoresTheWeekendByTheBoxes)
{
    struct Case {
        bool saturday, sunday;
        QList<int> days;
    };
    // With Friday the 4th to Sunday the 6th, Friday is always stored and each box decides its own
    // day, independently of the other.
    const QList<Case> cases = {
        {true, false, {4, 5}},  // the defaults: Saturday yes, Sunday no
        {false, false, {4}},
        {true, true, {4, 5, 6}},
        {false, true, {4, 6}},
    };
    for (const Case &c : cases) {
        // Clears the whole table, the fixture's punches included. Otherwise the rows of the
        // previous combination would be counted again or stand in the way.
        db().exec(QStringLiteral("delete from gatherrec%1").arg(AccountCode));
        TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
        // Setting the list directly skips the selection dialog, which has tests of its own further
        // down.
        form.PickedEmpNos = QStringList{"P001", "P002"};
        // The form is shown without blocking, so the test can go on working its widgets. It also
        // gives the later isVisible check a meaning: hidden means closed by the save.
        form.show();
        form.dtpFrom->setDate(Dec(4));
        form.dtpTo->setDate(Dec(6));
        type(form.edtTimes[go1], QStringLiteral("08:00"));
        type(form.edtTimes[dn1], QStringLiteral("17:00"));
        // With the box ticked the stored minutes would be shifted at random, and exact times could
        // not be compared.
        form.cbxRandom->setChecked(false);
        form.cbxSaturday->setChecked(c.saturday);
        form.cbxSunday->setChecked(c.sunday);
        QTest::mouseClick(form.btnOk, Qt::LeftButton);

        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
        // Built in the order of stored(): person, day, time. The first case gives 2 persons x 2
        // days x 2 times, so 8 rows.
        QStringList expected;
        for (const QString &empNo : {QStringLiteral("P001"), QStringLiteral("P002")}) {
            for (int day : c.days) {
                expected << empNo + u' ' + Dec(day).toString(Qt::ISODate) + QStringLiteral(" 08:00");
                expected << empNo + u' ' + Dec(day).toString(Qt::ISODate) + QStringLiteral(" 17:00");
            }
        }
        EXPECT_EQ(stored(), expected) << "saturday " << c.saturday << " sunday " << c.sunday;
    }
}

TEST_F(SignCardFormTest, StoredRowsCarryTheFormsReasonNumberAndCountFlags)
{
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.PickedEmpNos = QStringList{"P002"};
    form.show();
    form.dtpFrom->setDate(Dec(7));
    form.dtpTo->setDate(Dec(7));
    type(form.edtTimes[go1], QStringLiteral("08:00"));
    type(form.edtTimes[dn1], QStringLiteral("12:00"));
    form.cbxRandom->setChecked(false);
    // Only the second time loses its mark, so the flag must follow its own slot: 08:00 is stored
    // with 是 and 12:00 with 否.
    form.cbxCounts[dn1]->setChecked(false);
    // The entry is stored in two parts, 03 in qk_no and 机器故障 in reason.
    form.cbxReason->setCurrentIndex(form.cbxReason->findText(QStringLiteral("03 机器故障")));
    form.edtItemNo->setValue(42);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted) << messages.last().toStdString();

    // Selecting by the 7th is enough to leave out the fixture's punches, which lie on the 10th.
    QSqlQuery q = db().exec(QStringLiteral("select att_time, qk_no, reason, item_no, calqk, mac_no, flag, card_no "
                                           "from gatherrec%1 where att_date=? order by att_time")
                                .arg(AccountCode),
                            {Dialect::dateToDb(db().kind(), Dec(7))});
    QStringList rows;
    while (nextRow(q)) {
        QStringList r;
        for (int i = 0; i < 8; ++i)
            r << q.value(i).toString().trimmed();
        rows << r.join(u'|');
    }
    // The fields stand in the order of the select. The card number C002 was not entered anywhere
    // on the form; it belongs to the chosen person P002.
    EXPECT_EQ(rows, (QStringList{"08:00|03|机器故障|42|是|0|1|C002", "12:00|03|机器故障|42|否|0|1|C002"}));
}

TEST_F(SignCardFormTest, AnOffDutyTimeBeforeGo1IsMarkedAndStoredOnTheNextDay)
{
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.PickedEmpNos = QStringList{"P001"};
    form.show();
    form.dtpFrom->setDate(Dec(8));
    form.dtpTo->setDate(Dec(8));
    // The first time has to be in place before the second is left, because leaving the second
    // compares the two. 23:30 is later than 20:00 and stays on the day; 05:00 is earlier and gets
    // the mark.
    type(form.edtTimes[go1], QStringLiteral("20:00"));
    type(form.edtTimes[dn1], QStringLiteral("23:30"));
    EXPECT_FALSE(form.cbxNextDay[dn1]->isChecked());
    type(form.edtTimes[dn1], QStringLiteral("05:00"));
    EXPECT_TRUE(form.cbxNextDay[dn1]->isChecked());
    // leaving an empty slot leaves its box alone
    form.cbxNextDay[dn3]->setChecked(true);
    // The box of an empty slot was ticked by hand, and without a time there is nothing to compare,
    // so the tick must survive.
    leave(form.edtTimes[dn3]);
    EXPECT_TRUE(form.cbxNextDay[dn3]->isChecked());
    form.cbxNextDay[dn3]->setChecked(false);

    form.cbxRandom->setChecked(false);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted) << messages.last().toStdString();
    // The mark moves only its own punch: 20:00 stays on the 8th, 05:00 goes to the 9th.
    EXPECT_EQ(stored(), (QStringList{"P001 2026-12-08 20:00", "P001 2026-12-09 05:00"}));
}

TEST_F(SignCardFormTest, RandomMinutesComeFromTheFormsGenerator)
{
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.PickedEmpNos = QStringList{"P001"};
    form.show();
    QList<int> bounds;
    // Replaces the form's generator with one that returns the largest value below the bound and
    // notes each bound asked for, which makes the outcome predictable.
    form.setRandom([&bounds](int bound) {
        bounds << bound;
        return bound - 1;
    });
    form.dtpFrom->setDate(Dec(8));
    form.dtpTo->setDate(Dec(8));
    type(form.edtTimes[dn1], QStringLiteral("17:00"));
    // The test depends on the box being ticked by default; without it the generator would not be
    // used for the stored time.
    ASSERT_TRUE(form.cbxRandom->isChecked());
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted) << messages.last().toStdString();
    // off-duty times move later by at most 12 minutes
    EXPECT_TRUE(bounds.contains(13));
    // The generator answers 12 for the bound 13, so 17:00 becomes 17:12, the furthest an off-duty
    // time can move.
    EXPECT_EQ(stored(), QStringList{"P001 2026-12-08 17:12"});
}

TEST_F(SignCardFormTest, LoadShiftFillsTimesAndNextDayMarks)
{
    QString pick;
    // The picker is set before the form is built, and the load button is enabled with it. It
    // captures pick by reference, so the test changes the shift between clicks without replacing
    // the picker.
    SignCardHooks::pickShift = [&pick](QWidget *, QString &code) {
        code = pick;
        return true;
    };
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    ASSERT_TRUE(form.btnLoadShift->isEnabled());
    // Reads the form through request(), the same data a save works from, and writes a plus sign
    // behind each time marked for the next day.
    auto times = [&form] {
        const SignCards::Request r = form.request();
        QStringList out;
        for (int slot = go1; slot <= dn3; ++slot)
            out << r.punchSlots[slot].time + (r.punchSlots[slot].nextDay ? QStringLiteral("+") : QString());
        return out;
    };

    // the night shift: "T" times lose it and tick 跨天; what was there before
    // is replaced, and the empty third period clears its marks
    form.edtTimes[go3]->setText(QStringLiteral("09:00"));
    // Leaves a time and a mark in the third period, which neither shift uses, to show that loading
    // also empties what the shift does not fill.
    form.cbxNextDay[go3]->setChecked(true);
    pick = QStringLiteral("N1");
    QTest::mouseClick(form.btnLoadShift, Qt::LeftButton);
    // Only the first time belongs to the shift's own day; the three after midnight carry the mark.
    EXPECT_EQ(times(), (QStringList{"20:00", "02:00+", "03:00+", "06:00+", "", ""}));

    // a day shift clears the marks again
    pick = QStringLiteral("D1");
    QTest::mouseClick(form.btnLoadShift, Qt::LeftButton);
    EXPECT_EQ(times(), (QStringList{"08:00", "12:00", "13:00", "17:00", "", ""}));

    // a cancelled pick changes nothing
    SignCardHooks::pickShift = [](QWidget *, QString &) { return false; };
    // 07:00 differs from the 08:00 of the shift loaded before, so finding it unchanged proves that
    // the cancelled pick did not reload anything.
    form.edtTimes[go1]->setText(QStringLiteral("07:00"));
    QTest::mouseClick(form.btnLoadShift, Qt::LeftButton);
    EXPECT_EQ(times().first(), QStringLiteral("07:00"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(SignCardFormTest, NightShiftLoadedStoresItsNextDayTimesOnTheNextDay)
{
    SignCardHooks::pickShift = [](QWidget *, QString &code) {
        code = QStringLiteral("N1");
        return true;
    };
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.PickedEmpNos = QStringList{"P002"};
    form.show();
    form.dtpFrom->setDate(Dec(14));
    form.dtpTo->setDate(Dec(14));
    // Neither the dates nor the persons come from the shift; the click fills in just the times and
    // their marks.
    QTest::mouseClick(form.btnLoadShift, Qt::LeftButton);
    form.cbxRandom->setChecked(false);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted) << messages.last().toStdString();
    // One shift on the 14th spreads over two dates: 20:00 on the 14th, and the three marked times
    // on the 15th.
    EXPECT_EQ(stored(), (QStringList{"P002 2026-12-14 20:00", "P002 2026-12-15 02:00", "P002 2026-12-15 03:00",
                                     "P002 2026-12-15 06:00"}));
}

TEST_F(SignCardFormTest, RefusalsKeepTheFormAndThePersons)
{
    struct Case {
        const char *what;
        QStringList persons;
        QDate from, to;
        QString dn1;
        QString message;
    };
    // The account's term ends on the 31st of December, so the 2nd of January lies outside it, as
    // start date or as end date alone. 25:00 gets past the mask, which only asks for digits, and
    // is refused when the form is saved.
    const QList<Case> cases = {
        {"no persons", {}, Dec(8), Dec(8), "17:00", "请选择人员!"},
        {"two days after the term", {"P001", "P002"}, QDate(2027, 1, 2), QDate(2027, 1, 2), "17:00",
         "日期超出本月帐套范围!"},
        {"to two days after the term", {"P001"}, Dec(31), QDate(2027, 1, 2), "17:00", "日期超出本月帐套范围!"},
        {"from after to", {"P001"}, Dec(9), Dec(8), "17:00", "到日期不能小於从日期!"},
        {"no clock time", {"P001"}, Dec(8), Dec(8), "25:00", "时间格式不正确: 25:00"},
    };
    for (const Case &c : cases) {
        messages.clear();
        TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
        form.PickedEmpNos = c.persons;
        form.show();
        form.dtpFrom->setDate(c.from);
        form.dtpTo->setDate(c.to);
        // setText skips the focus-out reaction, so the time reaches the save exactly as given, the
        // impossible one too.
        form.edtTimes[go1]->setText(QStringLiteral("08:00"));
        form.edtTimes[dn1]->setText(c.dn1);
        form.cbxRandom->setChecked(false);
        QTest::mouseClick(form.btnOk, Qt::LeftButton);

        // Exactly one message: the form stops at the first refusal. The assertion also protects
        // the access to the first entry below.
        ASSERT_EQ(messages.shown.size(), 1) << c.what;
        EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Error) << c.what;
        EXPECT_EQ(messages.last(), c.message) << c.what;
        EXPECT_TRUE(form.isVisible()) << c.what;
        // The chosen persons stay, so the clerk can correct the entry and save again without
        // picking them anew.
        EXPECT_EQ(form.PickedEmpNos, c.persons) << c.what;
        EXPECT_TRUE(stored().isEmpty()) << c.what;
    }

    // the morning after the term's last day is still taken
    messages.clear();
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.PickedEmpNos = QStringList{"P001"};
    form.show();
    // One day past the term is accepted, as a night shift of the 31st ends on that morning; the
    // 2nd was refused above.
    form.dtpFrom->setDate(QDate(2027, 1, 1));
    form.dtpTo->setDate(QDate(2027, 1, 1));
    form.edtTimes[go1]->setText(QStringLiteral("06:00"));
    form.cbxRandom->setChecked(false);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(stored(), QStringList{"P001 2027-01-01 06:00"});
}

TEST_F(SignCardFormTest, DatabaseFailureShowsTheReasonStoresNothingAndKeepsTheForm)
{
    // the database fails on the third punch of the batch
    const ProcedureInfo *real = ProcedureRegistry::instance().find(QStringLiteral("At_QianKa"));
    ASSERT_NE(real, nullptr);
    // The real procedure is fetched before the spy takes its place under the same name. Looked up
    // later, the wrapper would find itself.
    const ProcFunction run = real->run;
    int calls = 0;
    // Two persons with two times make four punches. The first two run for real and the third
    // throws, so there is stored work to be undone.
    ProcedureSpy failing(QStringLiteral("At_QianKa"), [&calls, run](ProcContext &ctx) {
        if (++calls == 3)
            throw DbError(QStringLiteral("磁盘已满"));
        run(ctx);
    });

    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.PickedEmpNos = QStringList{"P001", "P002"};
    form.show();
    form.dtpFrom->setDate(Dec(8));
    form.dtpTo->setDate(Dec(8));
    form.edtTimes[go1]->setText(QStringLiteral("08:00"));
    form.edtTimes[dn1]->setText(QStringLiteral("17:00"));
    form.cbxRandom->setChecked(false);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);

    // Three calls and not four: the batch stops at the failure and does not go on with the
    // remaining punch.
    EXPECT_EQ(calls, 3);
    // The fixed text comes first, then a line break and the text of the database error.
    EXPECT_EQ(messages.texts(), QStringList{"执行该操作发生错误,数据保存失败!\n磁盘已满"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.PickedEmpNos, (QStringList{"P001", "P002"}));
    // the two punches before the failure went with the batch
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(SignCardFormTest, CancelStoresNothing)
{
    // The handler has to be waiting before ShowSignCardBatch is called, since that call returns
    // only after the form has closed.
    whenModal<TFrmGatherRec_ad>([this](TFrmGatherRec_ad *form) {
        form->PickedEmpNos = QStringList{"P001"};
        form->dtpFrom->setDate(Dec(8));
        form->dtpTo->setDate(Dec(8));
        form->edtTimes[go1]->setText(QStringLiteral("08:00"));
        // The recorder answers the question that the cancel button raises.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(ShowSignCardBatch(QStringLiteral("Append"), QStringLiteral("刷卡记录增加")));
    EXPECT_TRUE(stored().isEmpty());

    // The same entries again, this time confirmed: the call returns true and the punch is stored,
    // so the empty table above was due to the cancelling.
    whenModal<TFrmGatherRec_ad>([](TFrmGatherRec_ad *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("刷卡记录增加"));
        form->PickedEmpNos = QStringList{"P001"};
        form->dtpFrom->setDate(Dec(8));
        form->dtpTo->setDate(Dec(8));
        form->edtTimes[go1]->setText(QStringLiteral("08:00"));
        form->cbxRandom->setChecked(false);
        QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowSignCardBatch(QStringLiteral("Append"), QStringLiteral("刷卡记录增加")));
    EXPECT_EQ(stored(), QStringList{"P001 2026-12-08 08:00"});
}

TEST_F(SignCardFormTest, ASelectionAnotherWindowLeftIsNotTaken)
{
    // another form picked these and stays open
    TFrmGatherRec_ad other(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    other.show();
    // Works the selection dialog: marks the entries that begin with the two numbers, moves them
    // across and confirms. The dialog opens on the button click further down.
    whenModal<TFrmSelPerson2>([](TFrmSelPerson2 *d) {
        for (int i = 0; i < d->SrcList->count(); ++i) {
            const QString text = d->SrcList->item(i)->text();
            d->SrcList->item(i)->setSelected(text.startsWith(u"P001") || text.startsWith(u"P002"));
        }
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(other.btnSelect, Qt::LeftButton);
    // Without a real selection in the other form, the refusal below would prove nothing.
    ASSERT_EQ(other.PickedEmpNos, (QStringList{"P001", "P002"}));
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    form.dtpFrom->setDate(Dec(8));
    form.dtpTo->setDate(Dec(8));
    form.edtTimes[go1]->setText(QStringLiteral("08:00"));
    form.cbxRandom->setChecked(false);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    // The list belongs to the form it was picked in. The second form has none of its own, so it
    // refuses although the first is still open.
    EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(stored().isEmpty());
    // nor shown as the persons' punches
    EXPECT_EQ(form.dsExisting->rowCount(), 0);
}

TEST_F(SignCardFormTest, ExistingGridShowsTheChosenPersonsPunchesInTheRange)
{
    // besides the fixture's punches of the 10th (P001 07:58 and 17:31, P002 08:03)
    fixture.terminalPunch(QStringLiteral("P001"), Dec(9), QStringLiteral("08:09"));
    // Each extra punch tests one limit: the 9th and the 12th lie just outside the first range, and
    // P003 lies inside it but is not chosen.
    fixture.terminalPunch(QStringLiteral("P001"), Dec(11), QStringLiteral("08:11"));
    fixture.terminalPunch(QStringLiteral("P001"), Dec(12), QStringLiteral("08:12"));
    fixture.terminalPunch(QStringLiteral("P003"), Dec(11), QStringLiteral("08:30"));

    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    form.dtpFrom->setDate(Dec(10));
    form.dtpTo->setDate(Dec(11));
    // nobody chosen yet: nothing shown
    EXPECT_EQ(form.dsExisting->rowCount(), 0);

    // Sorts the rows as text, so the checks are about which punches are shown and not about the
    // order the grid puts them in.
    auto shown = [&form] {
        QStringList out;
        for (int row = 0; row < form.dsExisting->rowCount(); ++row)
            out << form.dsExisting->value(row, QStringLiteral("emp_no")).toString().trimmed() + u' ' +
                       form.dsExisting->value(row, QStringLiteral("att_time")).toString();
        out.sort();
        return out;
    };
    whenModal<TFrmSelPerson2>([](TFrmSelPerson2 *d) {
        for (int i = 0; i < d->SrcList->count(); ++i) {
            const QString text = d->SrcList->item(i)->text();
            d->SrcList->item(i)->setSelected(text.startsWith(u"P001") || text.startsWith(u"P002"));
        }
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnSelect, Qt::LeftButton);
    EXPECT_EQ(form.PickedEmpNos, (QStringList{"P001", "P002"}));
    // From the 10th come 07:58, 17:31 and 08:03, from the 11th 08:11. The 08:30 of P003 is missing
    // although its date fits.
    EXPECT_EQ(shown(), (QStringList{"P001 07:58", "P001 08:11", "P001 17:31", "P002 08:03"}));

    // both ends of the range count
    form.dtpTo->setDate(Dec(12));
    // Changing a date is enough to reload the grid; no button is pressed between these checks.
    EXPECT_EQ(shown(), (QStringList{"P001 07:58", "P001 08:11", "P001 08:12", "P001 17:31", "P002 08:03"}));
    form.dtpFrom->setDate(Dec(12));
    EXPECT_EQ(shown(), QStringList{"P001 08:12"});
    // The start goes back to the 9th first and the end follows, so the range is never turned round
    // on the way.
    form.dtpFrom->setDate(Dec(9));
    form.dtpTo->setDate(Dec(9));
    EXPECT_EQ(shown(), QStringList{"P001 08:09"});

    // the columns the grid shows
    QStringList fields;
    // Names are compared in lower case because their spelling in the columns may differ in case.
    for (const GridColumn &c : form.dsExisting->columns())
        fields << c.field.toLower();
    EXPECT_EQ(fields, (QStringList{"emp_no", "emp_name", "deptment", "attdatetime", "flag", "incept_time", "reason"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(SignCardFormTest, EnterMovesToTheNextControl)
{
    TFrmGatherRec_ad form(QStringLiteral("Append"), QStringLiteral("刷卡记录增加"));
    form.show();
    // Qt reports a focus widget only for the active window, so the form is activated before the
    // focus is set and checked.
    QApplication::setActiveWindow(&form);
    form.edtTimes[go1]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.edtTimes[go1]);
    // through the six times in their order, then on to the reason
    for (int slot = dn1; slot <= dn3; ++slot) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.edtTimes[slot]) << "slot " << slot;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.cbxReason);
    // Enter is no 确定
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

}  // namespace

}  // namespace testfile_attendance_records_signcardform_dbtest
