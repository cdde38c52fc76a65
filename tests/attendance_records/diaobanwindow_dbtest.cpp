// 调班登记 driven through its widgets: a 两班对调 across two weeks whose two
// days change class, a 单日调班 and a change of its type, F3 with its
// refusal, the batch's question about a person who holds the swap already,
// the daily window's addition for one person, F4 with its recompute, a clerk
// without the edit right on every path, and the way in from the menu (D5).

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmdiaoban.h"
#include "attendance_results/servertoday.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "database/dialect.h"
#include "tests/attendance_records/support/registerwindows.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace testfile_attendance_records_diaobanwindow_dbtest {

namespace {

const QString kTwo = QStringLiteral("两班对调");
const QString kOne = QStringLiteral("单日调班");

class DiaoBanWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        UseFuzzyShift = false;
        const QDate first = QDate::fromString(AccountCode.left(6) + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        monday = first;
        while (monday.dayOfWeek() != Qt::Monday)
            monday = monday.addDays(1);
        // the Sunday of the next week
        sunday = monday.addDays(13);
        // the month is over for the computation whatever day the test runs
        pin = std::make_unique<Attendance::TodayPin>(first.addMonths(1));

        // one day shift 08:00-17:00, as the shift window stores it
        db().exec(QStringLiteral("insert into team%1 (team_no, team_name, special, team_type, haveot, go1, dn1, "
                                 "Rgo1, Rdn1, teamhours, teamhours_1, teamhours_2, breaktimes_1, break_1) "
                                 "values ('A1', '白班', 0, 0, 0, '08:00', '17:00', '06:00', '20:00', '8', '8', '0', "
                                 "60, '13:00')")
                      .arg(AccountCode));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"));
        addPerson(QStringLiteral("003"), QStringLiteral("王五"));
    }
    void TearDown() override
    {
        MenuCommands::remove(QStringLiteral("D5"));
        RegisterWindowTests::DeleteLeftOpen<TFrmDiaoBan, TFrmDiaoBan_ad>();
        pin.reset();
        ProgramDbTest::TearDown();
    }

    // A person with the default shift A1 and the weekend free.
    void addPerson(const QString &no, const QString &name)
    {
        RegisterWindowTests::AddPerson(db(), no, name, QStringLiteral("A1"));
    }
    QString table() const { return QStringLiteral("DiaoBanRec") + AccountCode; }
    int swaps(const QString &empNo)
    {
        return db().scalar(QStringLiteral("select count(*) from %1 where emp_no=? and cz=0").arg(table()), {empNo})
            .toInt();
    }
    // absent_days of the stored daily row, "" when the day has none.
    QString absent(const QString &empNo, const QDate &day)
    {
        const QVariant v = db().scalar(
            QStringLiteral("select absent_days from attendrec%1 where emp_no=? and fdate=? and cz=0").arg(AccountCode),
            {empNo, Dialect::dateToDb(db().kind(), day)});
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
    }
    qint64 lastIssue()
    {
        return db().scalar(QStringLiteral("select max(issue) from %1").arg(table())).toLongLong();
    }
    // A swap stored by the list's editor for the persons.
    void addTwoDays(const QStringList &empNos, const QDate &day, const QDate &other)
    {
        TFrmDiaoBan_ad d(AccountCode, QString(), TFrmDiaoBan_ad::Mode::FromList, ShiftSwapRow{},
                         QStringLiteral("调班登记"));
        d.PickedEmpNos = empNos;
        d.dtpFrom->setDate(day);
        d.dtpTo->setDate(other);
        d.btnOkClick();
        ASSERT_TRUE(d.changed());
    }
    static QStringList shown(TFrmDiaoBan &w) { return RegisterWindowTests::Shown(w); }
    static void doubleClickFirstRow(TFrmDiaoBan &w) { RegisterWindowTests::DoubleClickFirstRow(w); }
    static bool busyWindowShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmProgress *>(w) && w->isVisible())
                return true;
        }
        return false;
    }

    QDate monday;
    QDate sunday;
    std::unique_ptr<Attendance::TodayPin> pin;
};

}  // namespace

// Monday takes the rest of the Sunday a week later and that Sunday the
// Monday's work: the stored daily rows of both days show it at once. (The
// list's addition used to recompute no day, leaving the results wrong until
// the next computation; every register now recomputes what it stores.)
TEST_F(DiaoBanWindowTest, ATwoDaySwapAcrossTwoWeeksSwapsTheDayClassesOfBothDates)
{
    MessageRecorder messages;
    TFrmDiaoBan w;
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班登记增加"));
        EXPECT_TRUE(d->rbTwoDays->isChecked());
        EXPECT_TRUE(d->dtpTo->isVisibleTo(d));
        EXPECT_FALSE(d->cbxDayType->isVisibleTo(d));
        EXPECT_FALSE(d->lblPerson->isVisibleTo(d));
        d->PickedEmpNos = {QStringLiteral("001")};
        d->dtpFrom->setDate(monday);
        d->dtpTo->setDate(sunday);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select dbtype from %1").arg(table())).toString().trimmed(), kTwo);
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select fromdate from %1").arg(table()))), monday);
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select todate from %1").arg(table()))), sunday);
    EXPECT_EQ(absent(QStringLiteral("001"), monday), QStringLiteral("0.00"));
    EXPECT_EQ(absent(QStringLiteral("001"), sunday), QStringLiteral("8.00"));
    EXPECT_EQ(shown(w), QStringList{"001"});
}

// The type box shows for a 单日调班 only; without a type it is refused, and
// no other day is stored. A change of the type recomputes the day.
TEST_F(DiaoBanWindowTest, AOneDaySwapTakesItsTypeAndAChangeOfTheTypeRecomputes)
{
    MessageRecorder messages;
    TFrmDiaoBan w;
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001")};
        QTest::mouseClick(d->rbOneDay, Qt::LeftButton);
        EXPECT_FALSE(d->dtpTo->isVisibleTo(d));
        EXPECT_TRUE(d->cbxDayType->isVisibleTo(d));
        EXPECT_EQ(d->cbxDayType->count(), 3);
        d->dtpFrom->setDate(monday);
        d->dtpTo->setDate(monday);  // ignored: a 单日调班 has one day
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"选择了单日调班，则调后类型不能为空,!"});
        EXPECT_TRUE(d->isVisible());
        d->cbxDayType->setCurrentIndex(d->cbxDayType->findText(QStringLiteral("休息日")));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(db().scalar(QStringLiteral("select dbtype from %1").arg(table())).toString().trimmed(), kOne);
    EXPECT_TRUE(db().scalar(QStringLiteral("select todate from %1").arg(table())).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("select dbweek from %1").arg(table())).toString().trimmed(),
              QStringLiteral("休息日"));
    EXPECT_EQ(absent(QStringLiteral("001"), monday), QStringLiteral("0.00"));

    messages.clear();
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班登记修改"));
        EXPECT_TRUE(d->rbOneDay->isChecked());
        EXPECT_FALSE(d->rbOneDay->isVisibleTo(d));
        EXPECT_EQ(d->cbxDayType->currentText(), QStringLiteral("休息日"));
        d->cbxDayType->setCurrentIndex(d->cbxDayType->findText(QStringLiteral("非休息日")));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select dbweek from %1").arg(table())).toString().trimmed(),
              QStringLiteral("非休息日"));
    EXPECT_EQ(absent(QStringLiteral("001"), monday), QStringLiteral("8.00"));
}

// The editor's checks in their order: equal dates first, then the persons.
TEST_F(DiaoBanWindowTest, TheEditorRefusesEqualDatesBeforeAskingForPersons)
{
    MessageRecorder messages;
    TFrmDiaoBan_ad d(AccountCode, QString(), TFrmDiaoBan_ad::Mode::FromList, ShiftSwapRow{},
                     QStringLiteral("调班登记"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("调班登记维护"));
    d.show();
    // entering 对调日期 the first time starts it from the 调班日期
    d.dtpFrom->setDate(monday);
    QFocusEvent enter(QEvent::FocusIn);
    QApplication::sendEvent(d.dtpTo, &enter);
    EXPECT_EQ(d.dtpTo->date(), monday);
    d.dtpFrom->setDate(sunday);
    QApplication::sendEvent(d.dtpTo, &enter);
    EXPECT_EQ(d.dtpTo->date(), monday);
    d.dtpFrom->setDate(monday);
    d.btnOkClick();
    EXPECT_EQ(messages.texts(), QStringList{"调班日期和对调日期不能相同!"});
    EXPECT_EQ(d.focusWidget(), d.dtpTo);
    messages.clear();
    d.dtpTo->setDate(sunday);
    d.btnOkClick();
    EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});
    EXPECT_FALSE(d.changed());
    EXPECT_EQ(swaps(QStringLiteral("001")), 0);
}

// F3 (and a double click) shows the row; moving its 对调日期 onto another
// live swap of the person with the same values is refused, a move to a free
// day is stored and the day it left is computed back (a change used to
// recompute only the days it now names, so the left day kept the swap's
// class).
TEST_F(DiaoBanWindowTest, AChangeFromTheListIsRefusedOnADuplicateAndRecomputesOldAndNewDays)
{
    const QDate saturday = sunday.addDays(-1);
    addTwoDays({QStringLiteral("001")}, monday, sunday);
    addTwoDays({QStringLiteral("001")}, monday, saturday);
    ASSERT_EQ(absent(QStringLiteral("001"), sunday), QStringLiteral("8.00"));
    MessageRecorder messages;
    TFrmDiaoBan w;
    ASSERT_EQ(w.dset1->rowCount(), 2);
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班登记修改"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_FALSE(d->rbTwoDays->isVisibleTo(d));
        EXPECT_EQ(d->dtpFrom->date(), monday);
        EXPECT_EQ(d->dtpTo->date(), sunday);
        d->dtpTo->setDate(saturday);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"相同的记录已经存在!"});
        EXPECT_TRUE(d->isVisible());
        d->dtpTo->setDate(sunday.addDays(-3));  // a Thursday: work either way
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    doubleClickFirstRow(w);
    EXPECT_EQ(messages.texts(), QStringList{"相同的记录已经存在!"});
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(
                  QStringLiteral("select todate from %1 where issue=(select min(issue) from %1)").arg(table()))),
              sunday.addDays(-3));
    // the Sunday is a rest day again
    EXPECT_EQ(absent(QStringLiteral("001"), sunday), QStringLiteral("0.00"));
    EXPECT_EQ(swaps(QStringLiteral("001")), 2);
}

// The list's batch asks about a person who holds the swap: Cancel stores
// nothing and leaves the editor open without the busy window; Yes skips that
// person; All skips every later one without asking. (Cancel used to keep the
// rows stored before the question; the batch now asks every question before
// its first write, so a cancelled run leaves nothing half done.)
TEST_F(DiaoBanWindowTest, TheBatchAsksAboutAPersonWhoHoldsTheSwapAlready)
{
    addTwoDays({QStringLiteral("002")}, monday, sunday);
    MessageRecorder messages;
    const QString question = QStringLiteral("002 李四 ") + monday.toString(Qt::ISODate)
                             + QStringLiteral(" 调班记录已经存在!, 是否跳过?");
    TFrmDiaoBan w;
    messages.answers = {Msg::Answer::Cancel};
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
        d->dtpFrom->setDate(monday);
        d->dtpTo->setDate(sunday);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{question});
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(busyWindowShown());
        EXPECT_EQ(swaps(QStringLiteral("001")), 0);
        messages.clear();
        messages.answers = {Msg::Answer::Yes};
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_EQ(swaps(QStringLiteral("001")), 1);
    EXPECT_EQ(swaps(QStringLiteral("002")), 1);
    EXPECT_EQ(swaps(QStringLiteral("003")), 1);
    EXPECT_EQ(absent(QStringLiteral("003"), sunday), QStringLiteral("8.00"));

    // all three hold it now: All is asked once
    messages.clear();
    messages.answers = {Msg::Answer::All};
    TFrmDiaoBan_ad again(AccountCode, QString(), TFrmDiaoBan_ad::Mode::FromList, ShiftSwapRow{},
                         QStringLiteral("调班登记"));
    again.PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    again.dtpFrom->setDate(monday);
    again.dtpTo->setDate(sunday);
    again.btnOkClick();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(table())).toInt(), 3);
}

// The daily window's 调班数据 adds for its one person: the same swap again
// is refused with its own text and the editor stays open.
TEST_F(DiaoBanWindowTest, TheAdditionForOnePersonStoresAndRecomputesAndRefusesTheSameSwap)
{
    MessageRecorder messages;
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班数据增加"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_TRUE(d->rbTwoDays->isVisibleTo(d));
        d->dtpFrom->setDate(monday);
        d->dtpTo->setDate(sunday);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(AddShiftSwapForPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("调班数据增加"),
                                      QStringLiteral("调班登记")));
    EXPECT_EQ(absent(QStringLiteral("001"), monday), QStringLiteral("0.00"));
    EXPECT_EQ(absent(QStringLiteral("001"), sunday), QStringLiteral("8.00"));

    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        d->dtpFrom->setDate(monday);
        d->dtpTo->setDate(sunday);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"相同记录已经存在!"});
        EXPECT_TRUE(d->isVisible());
    }, LeftOpen::Closes);
    EXPECT_FALSE(AddShiftSwapForPerson(QStringLiteral("001"), QStringLiteral("张三"),
                                       QStringLiteral("调班数据增加"), QStringLiteral("调班登记")));
    EXPECT_EQ(swaps(QStringLiteral("001")), 1);

    // its F3: the Sunday goes back to rest, the Saturday takes the work
    ShiftSwapRow row;
    row.issue = lastIssue();
    row.empNo = QStringLiteral("001");
    row.empName = QStringLiteral("张三");
    row.swap = DiaoBanStore::Swap{kTwo, monday, sunday, QString()};
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班数据修改"));
        d->dtpTo->setDate(sunday.addDays(-1));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ChangeShiftSwap(row, QStringLiteral("调班数据修改"), QStringLiteral("调班登记")));
    EXPECT_EQ(absent(QStringLiteral("001"), sunday), QStringLiteral("0.00"));
    EXPECT_EQ(absent(QStringLiteral("001"), sunday.addDays(-1)), QStringLiteral("8.00"));
}

// A 单日调班 has no 对调日期: the same day with the same type again is the
// same swap (a comparison with an empty 对调日期 would never match it), while
// another type for the day is a swap of its own.
TEST_F(DiaoBanWindowTest, TheSameOneDaySwapTwiceIsRefusedForOnePerson)
{
    MessageRecorder messages;
    struct Case {
        const char *type;
        bool stored;
    };
    for (const Case &c : {Case{"休息日", true}, Case{"休息日", false}, Case{"节日", true}}) {
        messages.clear();
        whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
            QTest::mouseClick(d->rbOneDay, Qt::LeftButton);
            d->dtpFrom->setDate(monday);
            d->cbxDayType->setCurrentIndex(d->cbxDayType->findText(QString::fromUtf8(c.type)));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        }, LeftOpen::Closes);
        EXPECT_EQ(AddShiftSwapForPerson(QStringLiteral("001"), QStringLiteral("张三"),
                                        QStringLiteral("调班数据增加"), QStringLiteral("调班登记")),
                  c.stored)
            << c.type;
        EXPECT_EQ(messages.texts(), c.stored ? QStringList() : QStringList{"相同记录已经存在!"}) << c.type;
    }
    EXPECT_EQ(swaps(QStringLiteral("001")), 2);
}

// Another clerk deleted the row while the editor had it open: the change
// says so and stores nothing.
TEST_F(DiaoBanWindowTest, AChangeOfARowAnotherClerkDeletedIsRefused)
{
    addTwoDays({QStringLiteral("001")}, monday, sunday);
    MessageRecorder messages;
    TFrmDiaoBan w;
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        Database other;
        other.open(t.settings());
        other.exec(QStringLiteral("update %1 set cz=1").arg(table()));
        d->dtpTo->setDate(sunday.addDays(-3));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"该记录已被其他用户删除!"});
    }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where cz=0").arg(table())).toInt(), 0);
    EXPECT_EQ(absent(QStringLiteral("001"), sunday.addDays(-3)), QString());
}

// Another workstation holds a person of the batch: the batch fails as a
// whole with the reason, stores nothing, and the editor stays open for
// another try.
TEST_F(DiaoBanWindowTest, ABatchMeetingAPersonAnotherWorkstationHoldsStoresNothing)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update person%1 set emp_name=emp_name where emp_no='002'").arg(TableSuffix));
    db().setLockTimeout(300);
    MessageRecorder messages;
    TFrmDiaoBan_ad d(AccountCode, QString(), TFrmDiaoBan_ad::Mode::FromList, ShiftSwapRow{},
                     QStringLiteral("调班登记"));
    d.PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
    d.dtpFrom->setDate(monday);
    d.dtpTo->setDate(sunday);
    d.btnOkClick();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("保存失败!"))) << messages.last().toStdString();
    EXPECT_FALSE(d.changed());
    EXPECT_FALSE(busyWindowShown());
    held.rollback();
    EXPECT_EQ(swaps(QStringLiteral("001")), 0);
    EXPECT_EQ(absent(QStringLiteral("001"), monday), QString());
}

TEST_F(DiaoBanWindowTest, F4DeletesTheSelectedRowsAndGivesTheDaysBackTheirClass)
{
    addTwoDays({QStringLiteral("001"), QStringLiteral("002")}, monday, sunday);
    MessageRecorder messages;
    TFrmDiaoBan w;
    ASSERT_EQ(shown(w), (QStringList{"001", "002"}));
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(swaps(QStringLiteral("001")), 1);

    w.DBGrid1->clearSelection();
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(swaps(QStringLiteral("001")), 0);
    EXPECT_EQ(swaps(QStringLiteral("002")), 1);
    EXPECT_EQ(shown(w), QStringList{"002"});
    // a delete used to leave the days as computed with the swap; every
    // register now recomputes the days its deleted rows named
    EXPECT_EQ(absent(QStringLiteral("001"), monday), QStringLiteral("8.00"));
    EXPECT_EQ(absent(QStringLiteral("001"), sunday), QStringLiteral("0.00"));
    EXPECT_EQ(absent(QStringLiteral("002"), monday), QStringLiteral("0.00"));
}

TEST_F(DiaoBanWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    addTwoDays({QStringLiteral("001")}, monday, sunday);
    const qint64 stored = lastIssue();
    loginAsClerk(QStringLiteral("D5"), QStringLiteral("调班登记"), false);
    MessageRecorder messages;
    TFrmDiaoBan w;
    ASSERT_EQ(shown(w), QStringList{"001"});
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.F6BTN->isEnabled());
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { doubleClickFirstRow(w); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(swaps(QStringLiteral("001")), 1);

    // editors reached some other way write nothing either
    TFrmDiaoBan_ad list(AccountCode, QString(), TFrmDiaoBan_ad::Mode::FromList, ShiftSwapRow{},
                        QStringLiteral("调班登记"));
    list.PickedEmpNos = {QStringLiteral("002")};
    list.dtpFrom->setDate(monday);
    list.dtpTo->setDate(sunday);
    list.btnOkClick();
    ShiftSwapRow person;
    person.empNo = QStringLiteral("003");
    TFrmDiaoBan_ad one(AccountCode, QString(), TFrmDiaoBan_ad::Mode::ForPerson, person, QStringLiteral("调班登记"));
    one.dtpFrom->setDate(monday);
    one.dtpTo->setDate(sunday);
    one.btnOkClick();
    ShiftSwapRow row;
    row.issue = stored;
    row.empNo = QStringLiteral("001");
    row.swap = DiaoBanStore::Swap{kTwo, monday, sunday, QString()};
    TFrmDiaoBan_ad change(AccountCode, QString(), TFrmDiaoBan_ad::Mode::Change, row, QStringLiteral("调班登记"));
    change.dtpTo->setDate(sunday.addDays(-3));
    change.btnOkClick();
    EXPECT_EQ(swaps(QStringLiteral("002")), 0);
    EXPECT_EQ(swaps(QStringLiteral("003")), 0);
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select todate from %1 where issue=?").arg(table()),
                                              {stored})),
              sunday);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DiaoBanWindowTest, TheMenuItemOpensTheOneList)
{
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("D5")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("D5")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("D5")));
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *list = qobject_cast<TFrmDiaoBan *>(w)) {
            ++lists;
            EXPECT_EQ(list->windowTitle(), QStringLiteral("调班登记"));
            EXPECT_EQ(list->F2BTN->text(), QStringLiteral("F2设定调班"));
        }
    }
    EXPECT_EQ(lists, 1);
}

}  // namespace testfile_attendance_records_diaobanwindow_dbtest
