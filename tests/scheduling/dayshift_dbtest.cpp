// 改班次: the dialog's groups for the kinds of shifts, the shift chosen with
// the picker, and the change of a person-day that its opener makes in one
// transaction with the results of the days around it computed again.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "scheduling/dayshift.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmdteam.h"
#include "scheduling/windows/teamsele.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_scheduling_dayshift_dbtest {

namespace {

// A Saturday inside the month of account 202612. Its day number picks the schedule column, so the
// tests read and expect changes in d5.
const QDate kDay(2026, 12, 5);

// The two flags decide which optional groups the dialog shows: twoPeriods brings the second,
// overtime the third. The first group shows for each kind.
struct ShiftKind {
    const char *code;
    bool twoPeriods;
    bool overtime;
};

// Gives each test four shifts and one person, P1, who has S1 on the 4th to the 7th. The neighbours
// of kDay need a shift of their own, because a change of the 5th also computes the days beside it
// and those results are compared.
class DayShiftTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // kDay, the d columns and the expected results all belong to December 2026. With another
        // account they would miss the month, so the fatal check ends SetUp here.
        ASSERT_EQ(AccountCode, QStringLiteral("202612"));
        for (const ShiftKind &k : kinds())
            addShift(k);
        // Only d4 to d7 are filled. The other cells read as empty, which lets a later test see a
        // write that lands in d1 by mistake.
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt, "
                                 "d4, d5, d6, d7) values ('P1', '张三', '101', '生产部', 0, 0, '否', 'S1', 'S1', 'S1', 'S1')")
                      .arg(TableSuffix));
    }

    // All four combinations of the two flags. The picker test relies on there being four and on T2
    // coming last, so a new kind here means changing its count and row index.
    static QList<ShiftKind> kinds()
    {
        return {{"S1", false, false}, {"S2", false, true}, {"T1", true, false}, {"T2", true, true}};
    }

    // Hours that show in the titles: 8 + 0.5 in the first period, 4 + 1.5 in
    // the second, 2 fixed overtime.
    void addShift(const ShiftKind &k)
    {
        ShiftRecord s = ShiftRecord::newShift();
        s.code = QString::fromLatin1(k.code);
        s.name = s.code + QStringLiteral("班");
        s.twoPeriods = k.twoPeriods;
        s.haveOvertime = k.overtime;
        s.starts[0] = QStringLiteral("08:00");
        // The single period runs 08:00 to 17:30 less a 60 minute break, which is 8.5 hours, or 8 +
        // 0.5. With two periods the first lasts only four hours, yet its title is still expected
        // to say 8 + 0.5: the titles show the stored figures, not the clock times.
        s.ends[0] = k.twoPeriods ? QStringLiteral("12:00") : QStringLiteral("17:30");
        s.punchFrom[0] = QStringLiteral("06:00");
        s.punchUntil[0] = k.twoPeriods ? QStringLiteral("12:30") : QStringLiteral("18:00");
        s.breakMinutes[0] = k.twoPeriods ? 0 : 60;
        // Hours are held in hundredths: 800 shows as 8, 50 as 0.5 and 150 as 1.5. Both periods get
        // figures even when the shift has only one, so a hidden second group is due to the flag
        // and not to missing hours.
        s.periodHours = {800, 400};
        s.periodOvertime = {50, 150};
        // The punch windows follow each other without overlap: the first ends at 12:30 and this
        // one starts at 12:31. The overtime window likewise starts at 19:01, after 19:00.
        if (k.twoPeriods) {
            s.starts[1] = QStringLiteral("13:00");
            s.ends[1] = QStringLiteral("18:30");
            s.punchFrom[1] = QStringLiteral("12:31");
            s.punchUntil[1] = QStringLiteral("19:00");
        }
        // Overtime sits at index 2 whether or not index 1 is used, so S2 fills 0 and 2 and leaves
        // 1 as newShift() made it. Only overtimeLate is set, so that the test can tell the late
        // box from the early one.
        if (k.overtime) {
            s.starts[2] = QStringLiteral("19:00");
            s.ends[2] = QStringLiteral("21:00");
            s.punchFrom[2] = QStringLiteral("19:01");
            s.punchUntil[2] = QStringLiteral("23:00");
            s.fixedOvertime = 200;
            s.overtimeLate = true;
        }
        ShiftStore(db(), AccountCode).save(s, QString());
    }

    // The column name is put into the SQL text because a name cannot be bound as a value. A NULL
    // cell comes back as an empty string, so this helper does not tell NULL from empty text.
    QString cell(const QString &column)
    {
        return db().scalar(QStringLiteral("select %1 from person%2 where emp_no='P1'").arg(column, TableSuffix)).toString();
    }
    // day of month -> the shift of the stored result
    QMap<int, QString> results()
    {
        // Keyed by the day number alone, which is enough while all results lie in one month. Code
        // and name are trimmed and joined by a space, giving for example "S1 S1班".
        QMap<int, QString> out;
        QSqlQuery q = db().query(QStringLiteral("select fdate, team_no, team_name from attendrec%1 where emp_no='P1'")
                                     .arg(AccountCode));
        while (nextRow(q))
            out.insert(Dialect::dateFromDb(q.value(0)).day(),
                       q.value(1).toString().trimmed() + u' ' + q.value(2).toString().trimmed());
        return out;
    }
    // Matches the row inserted in SetUp, with S1 as the present shift of kDay. It returns a new
    // value on each call, so a test may alter the day without touching the others.
    static DayShiftPerson person()
    {
        return {QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("101"), QStringLiteral("生产部"), kDay,
                QStringLiteral("六"), QStringLiteral("S1"), QStringLiteral("S1班")};
    }

    // Tests compare the whole list of recorded texts, so an extra message fails them just as a
    // missing one does.
    MessageRecorder messages;
};

// Runs the dialog once per kind and checks that groups, titles and times come from the shift whose
// code is in Edit1. Fields of a hidden group are not checked.
TEST_F(DayShiftTest, GroupsFollowTheKindOfShift)
{
    const QString first = QStringLiteral("第一时段：(计上班8小时,加班0.5小时)");
    const QString second = QStringLiteral("第二时段：(计上班4小时,加班1.5小时)");
    const QString third = QStringLiteral("第三时段：(固定加班2小时)");
    struct Case {
        QString code;
        bool secondShown, thirdShown;
    };
    const QList<Case> cases = {
        {QStringLiteral("S1"), false, false},
        {QStringLiteral("S2"), false, true},
        {QStringLiteral("T1"), true, false},
        {QStringLiteral("T2"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        TFrmDteam dialog;
        dialog.Edit1->setText(c.code);
        // Qt reports a child as visible only while its window is shown, so without show() the
        // visibility checks below would give false for every group.
        dialog.show();
        EXPECT_EQ(dialog.GroupBox1->title(), first);
        EXPECT_EQ(dialog.go1->text(), QStringLiteral("08:00"));
        EXPECT_EQ(dialog.Rgo1->text(), QStringLiteral("06:00"));
        EXPECT_EQ(dialog.GroupBox2->isVisible(), c.secondShown);
        EXPECT_EQ(dialog.GroupBox3->isVisible(), c.thirdShown);
        EXPECT_EQ(dialog.haveot->isChecked(), c.thirdShown);
        if (c.secondShown) {
            EXPECT_EQ(dialog.GroupBox2->title(), second);
            EXPECT_EQ(dialog.go2->text(), QStringLiteral("13:00"));
            EXPECT_EQ(dialog.Rdn2->text(), QStringLiteral("19:00"));
        }
        if (c.thirdShown) {
            EXPECT_EQ(dialog.GroupBox3->title(), third);
            EXPECT_EQ(dialog.dn3->text(), QStringLiteral("21:00"));
            EXPECT_TRUE(dialog.cal_late->isChecked());
            EXPECT_FALSE(dialog.cal_early->isChecked());
        }
    }
}

// An empty code and an unknown one must look the same: the figures drop out of the title while its
// words stay, and the fields are blank instead of keeping older values.
TEST_F(DayShiftTest, NoShiftShowsEmptyValuesAndOnlyTheFirstGroup)
{
    for (const QString &code : {QString(), QStringLiteral("ZZ")}) {
        TFrmDteam dialog;
        dialog.Edit1->setText(code);
        dialog.show();
        EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("第一时段：(计上班小时,加班小时)"));
        for (QLineEdit *e : {dialog.go1, dialog.dn1, dialog.Rgo1, dialog.Rdn1, dialog.breaktimes_1, dialog.noon})
            EXPECT_TRUE(e->text().isEmpty());
        EXPECT_FALSE(dialog.GroupBox2->isVisible());
        EXPECT_FALSE(dialog.GroupBox3->isVisible());
    }
    // The argument is in hundredths of an hour. Zero hours give "0" and not an empty text, which
    // keeps a shift with no hours apart from no shift at all.
    EXPECT_EQ(PlainHoursText(825), QStringLiteral("8.25"));
    EXPECT_EQ(PlainHoursText(0), QStringLiteral("0"));
}

// Goes through the three ways out of the picker. Each handler is registered before the click that
// opens the picker, since the picker is modal and has to be answered while that click is still
// being handled.
TEST_F(DayShiftTest, PickerChangesTheShownShift)
{
    TFrmDteam dialog;
    dialog.Edit1->setText(QStringLiteral("S1"));
    dialog.Edit2->setText(QStringLiteral("S1班"));
    dialog.show();
    ASSERT_FALSE(dialog.GroupBox2->isVisible());

    // cancelled, or nothing ticked: nothing changes
    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    QTest::mouseClick(dialog.SpeedButton3, Qt::LeftButton);
    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); });
    QTest::mouseClick(dialog.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("S1"));

    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) {
        // One row for each entry of kinds(). The count is checked first because index 3 is used
        // next.
        ASSERT_EQ(d->CheckListBox1->count(), 4);
        d->CheckListBox1->item(3)->setCheckState(Qt::Checked);  // T2
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(dialog.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("T2"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("T2班"));
    // The dialog stayed open throughout, so the groups hidden for S1 must appear as soon as the
    // pick is taken over, without showing the dialog again.
    EXPECT_TRUE(dialog.GroupBox2->isVisible());
    EXPECT_TRUE(dialog.GroupBox3->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The warning does not keep the dialog open: it still ends as Accepted. An opener therefore cannot
// take Accepted to mean that a shift was chosen and has to look at the code as well.
TEST_F(DayShiftTest, OkWithoutShiftWarnsAndClosesAsOk)
{
    TFrmDteam dialog;
    dialog.show();
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择一个班次!")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Follows one change from start to end: the opener fills the dialog, the handler enters T1 and
// presses OK, then the schedule cell and the results are read back from the database.
TEST_F(DayShiftTest, OpenerGivesTheDayTheShiftAndComputesTheDaysAround)
{
    whenModal<TFrmDteam>([](TFrmDteam *d) {
        EXPECT_EQ(d->LblEmp_no->text(), QStringLiteral("P1"));
        EXPECT_EQ(d->Lblfdate->text(), QStringLiteral("2026-12-05"));
        EXPECT_EQ(d->Lblfweek->text(), QStringLiteral("六"));
        EXPECT_EQ(d->Edit2->text(), QStringLiteral("S1班"));
        EXPECT_EQ(d->GroupBox1->title(), QStringLiteral("第一时段：(计上班8小时,加班0.5小时)"));
        d->Edit1->setText(QStringLiteral("T1"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(ChangeDayShift(nullptr, person()));
    // The streamed part is evaluated only if the check fails, so last() is not called on an empty
    // list when all went well.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("T1"));
    EXPECT_EQ(cell(QStringLiteral("d5K")), QString());  // the B book keeps its own month
    // The 7th has S1 as well but gets no result, which pins the computed range to one day on
    // either side of the changed one. The 4th and 6th keep their own shift.
    EXPECT_EQ(results(), (QMap<int, QString>{{4, QStringLiteral("S1 S1班")},
                                              {5, QStringLiteral("T1 T1班")},
                                              {6, QStringLiteral("S1 S1班")}}));
}

// The cancelled run must stay silent although T1 was typed in. The second run ends as Accepted
// with an empty code, so the single message comes from it, and the opener still returns false.
TEST_F(DayShiftTest, OpenerChangesNothingWhenCancelledOrWithoutShift)
{
    whenModal<TFrmDteam>([](TFrmDteam *d) {
        d->Edit1->setText(QStringLiteral("T1"));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(ChangeDayShift(nullptr, person()));
    whenModal<TFrmDteam>([](TFrmDteam *d) {
        d->Edit1->clear();
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_FALSE(ChangeDayShift(nullptr, person()));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择一个班次!")});
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("S1"));
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(DayShiftTest, FailedRecomputeLeavesTheScheduleAsItWas)
{
    // the computation reads the holidays: without the table it fails after
    // the schedule cell was written
    db().exec(QStringLiteral("drop table holiday%1").arg(AccountCode));
    whenModal<TFrmDteam>([](TFrmDteam *d) {
        d->Edit1->setText(QStringLiteral("T1"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_FALSE(ChangeDayShift(nullptr, person()));
    // Fatal, because last() and first() below need an entry to read.
    ASSERT_EQ(messages.texts().size(), 1);
    // Only the beginning is compared: the text after the line break is not fixed by this test.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("执行该操作发生错误,数据保存失败!\n")));
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Error);
    // The cell is back at S1 although it was written before the failure, so the write and the
    // computation must stay in the same transaction.
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("S1"));
    EXPECT_TRUE(results().isEmpty());
}

// The row mixes upper and lower case keys and pads the number as "P1 ", yet the dialog must show
// "P1": names are matched without regard to case and the value is trimmed. Weekday, department and
// shift name are not in the row.
TEST_F(DayShiftTest, RowOfTheDailyResultsOpensTheDialogFilled)
{
    QVariantMap row{{QStringLiteral("EMP_NO"), QStringLiteral("P1 ")},
                    {QStringLiteral("emp_name"), QStringLiteral("张三")},
                    {QStringLiteral("fdate"), Dialect::dateToDb(db().kind(), kDay)},
                    {QStringLiteral("team_no"), QStringLiteral("S1")}};
    whenModal<TFrmDteam>([](TFrmDteam *d) {
        EXPECT_EQ(d->LblEmp_no->text(), QStringLiteral("P1"));
        EXPECT_EQ(d->Lblfdate->text(), QStringLiteral("2026-12-05"));
        d->Edit1->setText(QStringLiteral("S2"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(ChangeDayShiftOfRow(nullptr, row));
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("S2"));
}

}  // namespace

namespace {

// A schedule cell holds a day of the account's month: a date outside it has
// no cell here (the column of its day number is another day's), and an
// approved row keeps its figures, so it cannot follow a new shift.
TEST_F(DayShiftTest, ADateOutsideTheMonthOrAnApprovedRowIsRefused)
{
    // Calling the store directly lets the refusal be caught as an exception. The second half goes
    // through the opener, where the same refusal becomes a message.
    DayShiftStore store(db(), AccountCode);
    // The day after the month, the day before it, and the 5th of December a year later. The last
    // would pass a check that looked at month and day only and would then overwrite d5.
    for (const QDate &d : {QDate(2027, 1, 1), QDate(2026, 11, 30), QDate(2027, 12, 5)}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        try {
            store.change(QStringLiteral("P1"), d, QStringLiteral("T1"), false);
            ADD_FAILURE() << "changed";
        } catch (const DayShiftRefused &r) {
            EXPECT_EQ(r.message, DayShiftText::OutsideMonth);
        }
    }
    EXPECT_EQ(cell(QStringLiteral("d1")), QString());
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("S1"));
    EXPECT_TRUE(results().isEmpty());

    // the dialog's opener says so and changes nothing
    DayShiftPerson morningAfter = person();
    morningAfter.day = QDate(2027, 1, 1);
    whenModal<TFrmDteam>([](TFrmDteam *d) {
        d->Edit1->setText(QStringLiteral("T1"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_FALSE(ChangeDayShift(nullptr, morningAfter));
    EXPECT_EQ(messages.texts(), QStringList{DayShiftText::OutsideMonth});
    EXPECT_EQ(cell(QStringLiteral("d1")), QString());

    // an approved day
    store.change(QStringLiteral("P1"), kDay, QStringLiteral("S2"), false);
    db().exec(QStringLiteral("update attendrec%1 set approved=1 where emp_no='P1' and fdate=?").arg(AccountCode),
              {Dialect::dateToDb(db().kind(), kDay)});
    try {
        store.change(QStringLiteral("P1"), kDay, QStringLiteral("T1"), false);
        ADD_FAILURE() << "changed";
    } catch (const DayShiftRefused &r) {
        EXPECT_EQ(r.message, DayShiftText::Approved);
    }
    // Cell and result must both still say S2. Had the cell been written before the refusal, the
    // schedule would show T1 beside an approved result for S2.
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("S2"));
    EXPECT_EQ(results().value(5), QStringLiteral("S2 S2班"));
}

}  // namespace

}  // namespace testfile_scheduling_dayshift_dbtest
