// 日刷卡数据, 月刷卡数据 and the single punch editor driven through their widgets: the
// day stepping, the append day, terminal rows protected, the delete with its
// recompute of the day and the day before, the editor's refusals keeping it
// open, 取消, and the rights of the daily results window.

#include "attendance_records/punchstore.h"
#include "attendance_records/windows/frmgatherdata.h"
#include "attendance_records/windows/frmgatherdatamonthly.h"
#include "attendance_records/windows/frmgatherrecedt_ad.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testfile_attendance_records_gatherdata_dbtest {

namespace {

// Seeds one person and four punches around one day of the open account, then lets each test drive
// the windows and compare three views of the same data: stored() reads the punch table, column()
// and shownDate() read the grid, and recomputed() against calls() tells which person-days were
// computed again. Message boxes end up in the recorder, so a question or a refusal is checked as a
// list of texts. The daily and the monthly window share the static helpers through their common
// base, PersonPunchesDialog.
class GatherDataWindowsTest : public ProgramDbTest {
protected:
    // The order matters: the term is read under AccountCode after the login, day is derived from
    // the term, and the punches are dated from day.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // Both are globals that outlive a single test, so they get a known value before any window
        // is built.
        UseFuzzyShift = false;
        CurrentPersonContext = {};
        const PunchStore store(db(), AccountCode);
        termFrom = store.termFrom();
        termTo = store.termTo();
        // Nine days in, so a term starting on the 1st gives the 10th. The days next to it then lie
        // inside the term too, and calls() clips nothing unless a test goes to the edge of the
        // term on purpose.
        day = termFrom.addDays(9);
        addPerson(QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("C001"));
        // Two terminal punches (07:55 and 08:00) and two sign-cards (17:30 and 08:01). On day
        // itself 17:30 goes in before 08:00, so a list that kept the order of insertion would fail
        // the checks by time. Many tests count on exactly these four rows.
        addPunch(QStringLiteral("P1"), day.addDays(-1), QStringLiteral("07:55"), false);
        addPunch(QStringLiteral("P1"), day, QStringLiteral("17:30"), true);
        addPunch(QStringLiteral("P1"), day, QStringLiteral("08:00"), false);
        addPunch(QStringLiteral("P1"), day.addDays(1), QStringLiteral("08:01"), true);
    }
    // The person context is emptied once more, since a window may have set it during the test and
    // the next test would inherit it.
    void TearDown() override
    {
        CurrentPersonContext = {};
        ProgramDbTest::TearDown();
    }

    // Only number, name and card vary between calls. Everybody goes into department 01 with cz 0,
    // invisible 0 and uncalatt 否.
    void addPerson(const QString &no, const QString &name, const QString &card)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, card_no, FINGER_NO, cz, "
                                 "invisible, uncalatt) values (?, ?, '01', '生产部', ?, '9', 0, 0, '否')")
                      .arg(TableSuffix),
                  {no, name, card});
    }
    // A live punch; a terminal one carries terminal 3.
    void addPunch(const QString &no, const QDate &d, const QString &time, bool signCard)
    {
        // The time has to be written as HH:mm, otherwise the QTime is invalid. All the time
        // columns come from this one clock and therefore agree: 17:30 gives att_timem 17 * 60 + 30
        // = 1050.
        const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm"));
        // The one flag signCard decides three columns: true stores mac_no 0, flag 1 and calqk 是,
        // false stores 3, 0 and 否. Name, department and card are 张一's even when another number is
        // passed, so nothing but emp_no marks a punch as another person's.
        db().exec(QStringLiteral("insert into gatherrec%1 (emp_no, emp_name, dept_no, deptment, card_no, att_date, "
                                 "att_time, att_timem, attdatetime, mac_no, flag, calqk, cz, lhide) "
                                 "values (?, '张一', '01', '生产部', 'C001', ?, ?, ?, ?, ?, ?, ?, 0, 0)")
                      .arg(AccountCode),
                  {no, Dialect::dateToDb(db().kind(), d), time, clock.hour() * 60 + clock.minute(),
                   Dialect::dateTimeToDb(db().kind(), QDateTime(d, clock)), signCard ? 0 : 3, int(signCard),
                   signCard ? QStringLiteral("是") : QStringLiteral("否")});
    }
    // "yyyy-MM-dd HH:MM flag mac_no card_no calqk" of P1's live punches.
    QStringList stored()
    {
        // Goes to the table and not through a window, so a test can tell what was written from
        // what is shown. The rows are sorted by date and time, which lets the tests compare whole
        // lists, and trimming keeps trailing blanks out of the comparison.
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select att_date, att_time, flag, mac_no, card_no, calqk from gatherrec%1 "
                                                "where emp_no='P1' and cz=0 order by att_date, att_time")
                                     .arg(AccountCode));
        while (nextRow(q))
            out << Dialect::dateFromDb(q.value(0)).toString(QStringLiteral("yyyy-MM-dd")) + u' '
                       + q.value(1).toString().trimmed() + u' ' + q.value(2).toString() + u' ' + q.value(3).toString()
                       + u' ' + q.value(4).toString().trimmed() + u' ' + q.value(5).toString().trimmed();
        return out;
    }
    // Builds one expected entry of stored(), so rest has to follow its order: time, flag, mac_no,
    // card_no, calqk. A seeded terminal punch reads "08:00 0 3 C001 否", a seeded sign-card "17:30
    // 1 0 C001 是".
    QString line(const QDate &d, const QString &rest) { return d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + rest; }
    // This overload hides the base method of the same name, hence the qualified call. The menu
    // entry is fixed to 日出勤记录 because the writing commands of the punch windows are tested against
    // the edit right of that entry.
    void loginAsClerk(bool edit)
    {
        ProgramDbTest::loginAsClerk(QStringLiteral("d2"), QStringLiteral("日出勤记录"), edit);
    }
    PunchPerson person() const
    {
        return {QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("01"), QStringLiteral("生产部")};
    }
    // Values come in the order of the rows, so a comparison checks the sorting as well as the
    // content.
    static QStringList column(const PersonPunchesDialog &w, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, field).toString().trimmed();
        return out;
    }
    // The cell holds the date as the database delivers it; going through the dialect gives the
    // same text for each kind of database.
    static QString shownDate(const PersonPunchesDialog &w, int row)
    {
        return Dialect::dateFromDb(w.valueAt(row, QStringLiteral("att_date"))).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Puts the list on the row of the time.
    static void selectTime(PersonPunchesDialog &w, const QString &time)
    {
        // Takes the first row with that time, so the time has to be unique in the list. A failed
        // ASSERT leaves only this helper and not the calling test, which then goes on with
        // whatever row was current before.
        const int r = column(w, QStringLiteral("att_time")).indexOf(time);
        ASSERT_GE(r, 0) << time.toStdString();
        w.DBGrid1->setCurrentRow(r);
    }
    static void doubleClick(PersonPunchesDialog &w, const QPoint &at)
    {
        // The plain click comes first, as it does with a real mouse, so the row under the point is
        // current when the double click arrives.
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }
    static QString recomputed(const RecomputeSpy &spy) { return DayLines(spy.days()).join(u','); }
    // The person-days of P1 the recompute reaches: each day with its
    // neighbours inside the term.
    QString calls(std::initializer_list<QDate> days)
    {
        // For day this gives day - 1, day and day + 1. For termFrom the day before is dropped and
        // two remain; for termTo + 1 only termTo is left. Two adjacent days share neighbours,
        // hence the check for duplicates, and sorting makes the order of the arguments irrelevant.
        QList<PersonDay> reached;
        for (const QDate &d : days) {
            for (const QDate &n : {d.addDays(-1), d, d.addDays(1)}) {
                if (n >= termFrom && n <= termTo && !reached.contains(PersonDay{QStringLiteral("P1"), n}))
                    reached << PersonDay{QStringLiteral("P1"), n};
            }
        }
        std::sort(reached.begin(), reached.end());
        return DayLines(reached).join(u',');
    }

    // Members are constructed before SetUp runs, so the configuration folder and the recorder are
    // in place before the login.
    TempConfigFolder config;
    MessageRecorder messages;
    // Both ends belong to the term. day is the day the windows are opened for, apart from the
    // delete test that also opens the first day.
    QDate termFrom, termTo, day;
};

TEST_F(GatherDataWindowsTest, ShowsTheDayAndStepsToItsNeighbours)
{
    TFrmGatherData w(person(), day);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("日刷卡数据"));
    EXPECT_EQ(w.lblHeading->text(),
              QStringLiteral("工号: P1    姓名: 张一    日期: ") + day.toString(QStringLiteral("yyyy-MM-dd")));
    QStringList titles;
    for (const GridColumn &c : w.DBGrid1->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("刷卡日期"), QStringLiteral("刷卡时间"), QStringLiteral("考勤机号"),
                                   QStringLiteral("手工签卡"), QStringLiteral("采集/签卡时间"), QStringLiteral("记签卡次数"),
                                   QStringLiteral("隐藏")}));
    // the day's punches by time; the flags and 是/否 show as check boxes
    EXPECT_EQ(column(w, QStringLiteral("att_time")), (QStringList{QStringLiteral("08:00"), QStringLiteral("17:30")}));
    EXPECT_EQ(shownDate(w, 0), day.toString(QStringLiteral("yyyy-MM-dd")));
    // Model column 3 is 手工签卡 and column 5 is 记签卡次数. Row 0 is the terminal punch of 08:00, row 1
    // the sign-card of 17:30, so each column is seen once ticked and once not.
    EXPECT_EQ(w.dset1->data(w.dset1->index(0, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(w.dset1->data(w.dset1->index(1, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(w.dset1->data(w.dset1->index(0, 5), Qt::CheckStateRole).toInt(), Qt::Unchecked);  // 否
    EXPECT_EQ(w.dset1->data(w.dset1->index(1, 5), Qt::CheckStateRole).toInt(), Qt::Checked);    // 是

    // 前一天 and 下一天 count from the day shown, 当天 returns to the day the window was opened for. The
    // clicks below therefore show day - 1, day, day + 1 and day + 2, and the last of these has no
    // punch, which covers the empty list.
    w.btnPrior->click();
    EXPECT_EQ(w.shownDay(), day.addDays(-1));
    EXPECT_EQ(column(w, QStringLiteral("att_time")), QStringList{QStringLiteral("07:55")});
    w.btnToday->click();
    EXPECT_EQ(w.shownDay(), day);
    w.btnNext->click();
    // 前一天, 当天, 下一天: the day after the opened-for day
    EXPECT_EQ(w.shownDay(), day.addDays(1));
    EXPECT_EQ(column(w, QStringLiteral("att_time")), QStringList{QStringLiteral("08:01")});
    EXPECT_EQ(shownDate(w, 0), day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    w.btnNext->click();
    EXPECT_EQ(w.rowCount(), 0);
    // the heading keeps the day the list was opened for
    EXPECT_TRUE(w.lblHeading->text().endsWith(day.toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(GatherDataWindowsTest, AnAppendDefaultsToTheOpenedForDayEvenAfterStepping)
{
    // Two steps put the shown day at day + 2 while the editor has to offer day. A default taken
    // from the shown day would fail here.
    TFrmGatherData w(person(), day);
    w.show();
    w.btnNext->click();
    w.btnNext->click();
    RecomputeSpy spy;
    // The callback is registered before the command because trigger() does not come back until the
    // modal editor is closed. For the same reason the callback has to end with a click that closes
    // it.
    whenModal<TFrmGatherRecEdt_ad>([&](TFrmGatherRecEdt_ad *e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("日刷卡数据补卡"));
        EXPECT_EQ(e->lblPerson->text(), QStringLiteral("工号: P1    姓名: 张一"));
        EXPECT_EQ(e->edtatt_date->date(), day);
        EXPECT_TRUE(e->cbxcalqk->isChecked());
        EXPECT_TRUE(e->timeText().isEmpty());
        // the reasons of qkcode
        EXPECT_GE(e->cbxreason->findText(QStringLiteral("01 忘记打卡")), 0);
        // Only the time is typed. Date and tick keep their defaults, so the stored row is 12:05 on
        // day with calqk 是.
        e->edtatt_time->setText(QStringLiteral("12:05"));
        e->btnOk->click();
    });
    w.miSingle->trigger();
    // Comparing the whole table shows that the four seeded punches are untouched. The card C001 of
    // the new row was neither typed nor part of the person handed to the window.
    EXPECT_EQ(stored(), (QStringList{line(day.addDays(-1), QStringLiteral("07:55 0 3 C001 否")),
                                     line(day, QStringLiteral("08:00 0 3 C001 否")),
                                     line(day, QStringLiteral("12:05 1 0 C001 是")),
                                     line(day, QStringLiteral("17:30 1 0 C001 是")),
                                     line(day.addDays(1), QStringLiteral("08:01 1 0 C001 是"))}));
    EXPECT_EQ(recomputed(spy), calls({day}));
    // the list stays on the day it shows
    EXPECT_EQ(w.shownDay(), day.addDays(2));
    w.btnToday->click();
    EXPECT_EQ(column(w, QStringLiteral("att_time")),
              (QStringList{QStringLiteral("08:00"), QStringLiteral("12:05"), QStringLiteral("17:30")}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// F2 pops its menu; 单个签卡 is reached from it by its letter.
TEST_F(GatherDataWindowsTest, F2PopsTheMenuOfBothAdds)
{
    TFrmGatherData w(person(), day);
    w.show();
    bool menuShown = false;
    // The key press further down does not return while the menu is open, so the check is queued
    // first and runs inside the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu";
            return;
        }
        menuShown = menu == w.PopupMenu1;
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("单个签卡(&S)"), QStringLiteral("批量签卡(&B)")}));
        // Registered before the letter is sent, because the letter opens the editor at once. It is
        // cancelled with nothing typed, so the count stays at four.
        whenModal<TFrmGatherRecEdt_ad>([](TFrmGatherRecEdt_ad *e) { e->btnCancel->click(); });
        QTest::keyClick(menu, Qt::Key_S);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(stored().size(), 4);
}

// A terminal punch can be neither changed nor deleted here, by key, button
// or double click; a sign-card can.
TEST_F(GatherDataWindowsTest, TerminalPunchesCanBeNeitherChangedNorDeleted)
{
    TFrmGatherData w(person(), day);
    w.show();
    selectTime(w, QStringLiteral("08:00"));
    // modalOpenedBy() gives the class name of the dialog that the action opened, and an empty
    // string when none came up.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.F3BTN->click(); }), QString());
    // Row 0 is the 08:00 punch. visualRect() answers in viewport coordinates, which is what the
    // mouse calls on the viewport expect.
    const QPoint at = w.DBGrid1->visualRect(w.dset1->index(0, 0)).center();
    EXPECT_EQ(modalOpenedBy([&] { doubleClick(w, at); }), QString());
    // One refusal for each way in: key, button, double click.
    EXPECT_EQ(messages.texts(), QStringList(3, QStringLiteral("原始记录不可以修改!")));

    messages.clear();
    RecomputeSpy spy;
    selectTime(w, QStringLiteral("08:00"));
    // Once by key and once by button. A question asked before the refusal would show up as an
    // extra text in the list.
    QTest::keyClick(&w, Qt::Key_F4);
    w.F4BTN->click();
    // refused before the question
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("原始记录不可以删除!")));
    EXPECT_EQ(stored().size(), 4);
    EXPECT_TRUE(spy.calls() == 0);

    // The same key on the sign-card does open the editor, so the refusal depends on the row and
    // not on the command.
    selectTime(w, QStringLiteral("17:30"));
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QStringLiteral("TFrmGatherRecEdt_ad"));
}

// Deleting a sign-card recomputes its day and its neighbours, the first day
// of the account included (the day before it lies outside the term).
TEST_F(GatherDataWindowsTest, DeleteRecomputesTheDayAndItsNeighbours)
{
    // Gives the second pass something to delete. The first pass goes from five punches to four,
    // the second from four to three, which is why the count is read anew in each pass.
    addPunch(QStringLiteral("P1"), termFrom, QStringLiteral("09:00"), true);
    for (const QDate &d : {day, termFrom}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        TFrmGatherData w(person(), d);
        w.show();
        const QString time = d == day ? QStringLiteral("17:30") : QStringLiteral("09:00");
        const int before = stored().size();

        // No keeps it
        RecomputeSpy spy;
        messages.clear();
        // The No is meant for this one question. In the second half nothing is queued and the
        // delete goes through, so the recorder's default answer counts as consent.
        messages.answers = {Msg::Answer::No};
        selectTime(w, time);
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
        EXPECT_EQ(stored().size(), before);
        EXPECT_TRUE(spy.calls() == 0);

        messages.clear();
        selectTime(w, time);
        w.F4BTN->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
        EXPECT_EQ(stored().size(), before - 1);
        EXPECT_FALSE(column(w, QStringLiteral("att_time")).contains(time));
        // The spy has been watching since before the refused attempt, so these person-days come
        // from the confirmed delete alone.
        EXPECT_EQ(recomputed(spy), calls({d}));
    }
}

// Refusals show their message and keep the editor open with the input; the
// morning after the term's last day is accepted.
TEST_F(GatherDataWindowsTest, TheEditorsRefusalsKeepItOpen)
{
    // Each case breaks one rule only: the blank time comes with a valid date and the dates outside
    // the range with a valid time, so the message can be traced to its cause. The upper limit lies
    // between termTo + 1, accepted at the end, and termTo + 2, refused here.
    struct Case {
        const char *name;
        QString time;
        QDate date;
        QString message;
    };
    const QList<Case> cases = {
        {"blank time", QString(), day, QStringLiteral("刷卡时间不能为空!")},
        {"two days after the term", QStringLiteral("08:00"), termTo.addDays(2), QStringLiteral("日期超出本月帐套范围!")},
        {"before the term", QStringLiteral("08:00"), termFrom.addDays(-1), QStringLiteral("日期超出本月帐套范围!")},
    };
    TFrmGatherData w(person(), day);
    w.show();
    RecomputeSpy spy;
    // One editor goes through all the cases, each overwriting the input of the one before. The
    // valid entry at the end closes it; without that, trigger() would not return.
    whenModal<TFrmGatherRecEdt_ad>([&](TFrmGatherRecEdt_ad *e) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            messages.clear();
            e->edtatt_time->setText(c.time);
            e->edtatt_date->setDate(c.date);
            e->btnOk->click();
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(e->edtatt_date->date(), c.date);
        }
        // a time that is no clock time is refused with a message of its own
        messages.clear();
        // The wording of this refusal is left open; only the number of messages is fixed.
        e->edtatt_time->setText(QStringLiteral("25:70"));
        e->edtatt_date->setDate(day);
        e->btnOk->click();
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(e->isVisible());
        // Checked after all four refusals together: nothing was written and nothing computed again
        // on the way.
        EXPECT_EQ(stored().size(), 4);
        EXPECT_TRUE(spy.calls() == 0);

        messages.clear();
        e->edtatt_time->setText(QStringLiteral("06:10"));
        e->edtatt_date->setDate(termTo.addDays(1));
        e->btnOk->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_FALSE(e->isVisible());
    });
    w.miSingle->trigger();
    // The punch dated one day after the term is kept in this account's own table, the one stored()
    // reads.
    EXPECT_TRUE(stored().contains(line(termTo.addDays(1), QStringLiteral("06:10 1 0 C001 是"))));
}

TEST_F(GatherDataWindowsTest, CancelStoresNothing)
{
    TFrmGatherData w(person(), day);
    w.show();
    const QStringList before = stored();
    RecomputeSpy spy;
    whenModal<TFrmGatherRecEdt_ad>([this](TFrmGatherRecEdt_ad *e) {
        e->edtatt_time->setText(QStringLiteral("12:00"));
        // Queued before the click because the editor may ask about the typed time. No lets it
        // close without storing, here for a new punch and below for a changed one.
        messages.answers = {Msg::Answer::No};  // 放弃
        e->btnCancel->click();
    });
    w.miSingle->trigger();
    selectTime(w, QStringLiteral("17:30"));
    whenModal<TFrmGatherRecEdt_ad>([this](TFrmGatherRecEdt_ad *e) {
        e->edtatt_time->setText(QStringLiteral("18:00"));
        messages.answers = {Msg::Answer::No};  // 放弃
        e->btnCancel->click();
    });
    w.F3BTN->click();
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(spy.calls() == 0);
}

// F3 on a sign-card opens the editor on that row; the change is stored and
// the list shows it.
TEST_F(GatherDataWindowsTest, F3ChangesTheSignCard)
{
    // addPunch() leaves these two columns out, so they are set by SQL. The editor can then only
    // show them by reading the row. The time picks out a single punch of the fixture.
    db().exec(QStringLiteral("update gatherrec%1 set reason='02 卡片遗失', item_no=7 where att_time='17:30'").arg(AccountCode));
    TFrmGatherData w(person(), day);
    w.show();
    selectTime(w, QStringLiteral("17:30"));
    RecomputeSpy spy;
    whenModal<TFrmGatherRecEdt_ad>([&](TFrmGatherRecEdt_ad *e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("日刷卡数据修改"));
        EXPECT_EQ(e->timeText(), QStringLiteral("17:30"));
        EXPECT_EQ(e->edtatt_date->date(), day);
        EXPECT_EQ(e->cbxreason->currentText(), QStringLiteral("02 卡片遗失"));
        EXPECT_EQ(e->edtitem_no->value(), 7);
        EXPECT_TRUE(e->cbxcalqk->isChecked());
        e->edtatt_time->setText(QStringLiteral("17:45"));
        // Unticking the box turns calqk from 是 to 否, while flag and mac_no remain 1 and 0.
        e->cbxcalqk->setChecked(false);
        e->btnOk->click();
    });
    w.F3BTN->click();
    // The pair of checks tells a change from an addition: the new values are there and the old row
    // is gone.
    EXPECT_TRUE(stored().contains(line(day, QStringLiteral("17:45 1 0 C001 否"))));
    EXPECT_FALSE(stored().contains(line(day, QStringLiteral("17:30 1 0 C001 是"))));
    EXPECT_EQ(column(w, QStringLiteral("att_time")), (QStringList{QStringLiteral("08:00"), QStringLiteral("17:45")}));
    EXPECT_EQ(recomputed(spy), calls({day}));
}

TEST_F(GatherDataWindowsTest, EnterMovesThroughTheEditorFromTheTime)
{
    // Opened directly, without a window behind it or a modal loop, so the keys can be sent from
    // the test body.
    TFrmGatherRecEdt_ad e(person(), 0, day, QStringLiteral("日刷卡数据补卡"), QStringLiteral("APPEND"));
    e.show();
    // focusWidget() answers only for the active window, so the editor is made active before the
    // focus is checked.
    QApplication::setActiveWindow(&e);
    EXPECT_EQ(QApplication::focusWidget(), e.edtatt_time);
    QTest::keyClick(e.edtatt_time, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e.edtatt_date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e.cbxreason);
}

// The writing commands follow the edit right of 日出勤记录 on every path.
TEST_F(GatherDataWindowsTest, WritingCommandsFollowTheDailyResultsEditRight)
{
    // Both passes take the same paths. Without the right no path leads to an editor or a question,
    // with it each one does.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        loginAsClerk(edit);
        TFrmGatherData w(person(), day);
        w.show();
        // Stepping through the days writes nothing and stays available without the right.
        EXPECT_TRUE(w.btnPrior->isEnabled());
        for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
            EXPECT_EQ(b->isEnabled(), edit) << b->text().toStdString();
        selectTime(w, QStringLiteral("17:30"));
        const QString editor = edit ? QStringLiteral("TFrmGatherRecEdt_ad") : QString();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), editor);
        // The slots are called directly because a disabled button swallows clicks; only this way
        // is the check inside the slot reached.
        EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { w.miSingleClick(); }), editor);
        // Row 1 is the 17:30 sign-card. A terminal row would be refused even with the right and
        // prove nothing here.
        const QPoint at = w.DBGrid1->visualRect(w.dset1->index(1, 0)).center();
        EXPECT_EQ(modalOpenedBy([&] { doubleClick(w, at); }), editor);

        messages.clear();
        // Two answers for two attempts, one by key and one by the slot. Both are No, so the next
        // pass starts from the same four punches.
        messages.answers = {Msg::Answer::No, Msg::Answer::No};
        QTest::keyClick(&w, Qt::Key_F4);
        w.F4BTNClick();
        EXPECT_EQ(messages.texts(), edit ? QStringList(2, QStringLiteral("确定要删除吗?")) : QStringList());
        // Without the right no question is asked and both answers are left over; they must not
        // reach the next pass.
        messages.answers.clear();
        EXPECT_EQ(stored().size(), 4);
    }
}

}  // namespace

namespace {

// An approved day next to the punch keeps its figures, and the editor says so.
TEST_F(GatherDataWindowsTest, TheEditorSaysHowManyApprovedDaysItLeftAlone)
{
    // One approved row on day - 1. The new punch on day reaches day - 1, day and day + 1, so
    // exactly one approved day is among them and the message says 1.
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved) values ('P1', ?, 0, 1)").arg(AccountCode),
              {Dialect::dateToDb(db().kind(), day.addDays(-1))});
    TFrmGatherRecEdt_ad e(person(), 0, day, QStringLiteral("日刷卡数据补卡"), QStringLiteral("APPEND"));
    e.show();
    e.edtatt_time->setText(QStringLiteral("12:05"));
    e.btnOk->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("已核准的记录不重新计算: 1 天")});
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Information);
    // The notice does not hold back the punch itself.
    EXPECT_TRUE(stored().contains(line(day, QStringLiteral("12:05 1 0 C001 是"))));
}

}  // namespace

namespace {

// 月刷卡数据: the same fixture, the person's punches of the whole account.
class MonthPunchesWindowTest : public GatherDataWindowsTest {
protected:
    // "MM-dd HH:MM" of the rows the window shows, in order.
    static QStringList shownPunches(const TFrmGatherDataMonthly &w)
    {
        // mid(5) cuts the year and its dash: "2024-03-10" becomes "03-10". md() builds the
        // expected entries in the same form.
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << shownDate(w, r).mid(5) + u' ' + w.valueAt(r, QStringLiteral("att_time")).toString().trimmed();
        return out;
    }
    QString md(const QDate &d, const char *time) const
    {
        return d.toString(QStringLiteral("MM-dd")) + u' ' + QString::fromLatin1(time);
    }
};

// Only the person's live punches from the account's first day, by date and
// time: another person's, a deleted one and one of the day before the term
// stay out; the morning after the term, which the night shift reads, is in.
TEST_F(MonthPunchesWindowTest, ListsThePersonsLivePunchesFromTheFirstDay)
{
    // Nine punches in all, of which six are to be listed. Each one that stays out has a time of
    // its own (08:03, 08:10, 12:00), so a wrong row in the list points to the rule that let it in.
    addPerson(QStringLiteral("P2"), QStringLiteral("王二"), QStringLiteral("C002"));
    addPunch(QStringLiteral("P2"), day, QStringLiteral("08:03"), false);
    addPunch(QStringLiteral("P1"), termFrom.addDays(-1), QStringLiteral("08:10"), true);
    addPunch(QStringLiteral("P1"), termFrom, QStringLiteral("08:20"), false);
    addPunch(QStringLiteral("P1"), termTo.addDays(1), QStringLiteral("06:00"), true);
    addPunch(QStringLiteral("P1"), day, QStringLiteral("12:00"), true);
    db().exec(QStringLiteral("update gatherrec%1 set cz=1 where att_time='12:00'").arg(AccountCode));

    TFrmGatherDataMonthly w(person(), day);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("月刷卡数据"));
    EXPECT_EQ(w.lblHeading->text(), QStringLiteral("工号: P1    姓名: 张一"));
    QStringList titles;
    for (const GridColumn &c : w.DBGrid1->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("刷卡日期"), QStringLiteral("刷卡时间"), QStringLiteral("考勤机号"),
                                   QStringLiteral("手工签卡"), QStringLiteral("采集/签卡时间")}));
    EXPECT_EQ(shownPunches(w), (QStringList{md(termFrom, "08:20"), md(day.addDays(-1), "07:55"), md(day, "08:00"),
                                            md(day, "17:30"), md(day.addDays(1), "08:01"),
                                            md(termTo.addDays(1), "06:00")}));
    // Rows 2 and 3 are the 08:00 and 17:30 punches of day, after the 08:20 of the first day and
    // the 07:55 of the day before.
    EXPECT_EQ(w.dset1->data(w.dset1->index(2, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(w.dset1->data(w.dset1->index(3, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// A terminal punch can be neither changed nor deleted; the refusal comes
// before any question and writes nothing.
TEST_F(MonthPunchesWindowTest, TerminalPunchesCanBeNeitherChangedNorDeleted)
{
    TFrmGatherDataMonthly w(person(), day);
    w.show();
    RecomputeSpy spy;
    // Selected once for both keys: a refused F3 leaves the row current, so F4 meets the same punch
    // and the two refusals follow each other.
    selectTime(w, QStringLiteral("08:00"));
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("原始记录不可以修改!"), QStringLiteral("原始记录不可以删除!")}));
    EXPECT_EQ(stored().size(), 4);
    EXPECT_TRUE(spy.calls() == 0);

    // a sign-card opens the editor on its own day
    selectTime(w, QStringLiteral("08:01"));
    whenModal<TFrmGatherRecEdt_ad>([&](TFrmGatherRecEdt_ad *e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("月刷卡数据修改"));
        // The window was opened for day and the row lies one day later, so the two possible
        // sources of the date can be told apart.
        EXPECT_EQ(e->edtatt_date->date(), day.addDays(1));
        e->btnCancel->click();
    });
    QTest::keyClick(&w, Qt::Key_F3);
}

// Deleting the last punch of the list recomputes its day (with the
// neighbours the recompute reaches); a typed punch defaults to the daily
// row's day.
TEST_F(MonthPunchesWindowTest, DeleteOfASignCardRecomputesItsDay)
{
    TFrmGatherDataMonthly w(person(), day);
    w.show();
    // The row is chosen by its position, so the next check makes sure it is the 08:01 punch before
    // anything is deleted.
    w.DBGrid1->setCurrentRow(w.rowCount() - 1);
    ASSERT_EQ(w.valueAt(w.currentRow(), QStringLiteral("att_time")).toString().trimmed(), QStringLiteral("08:01"));
    RecomputeSpy spy;
    w.F4BTN->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(stored(), (QStringList{line(day.addDays(-1), QStringLiteral("07:55 0 3 C001 否")),
                                     line(day, QStringLiteral("08:00 0 3 C001 否")),
                                     line(day, QStringLiteral("17:30 1 0 C001 是"))}));
    EXPECT_EQ(recomputed(spy), calls({day.addDays(1)}));
    EXPECT_EQ(w.rowCount(), 3);

    // another user deleted the sign-card meanwhile: said, and the list follows
    selectTime(w, QStringLiteral("17:30"));
    // Plain SQL behind the window's back: the list still shows 17:30 when the button is clicked.
    // The question therefore comes first, and only the delete itself finds the row gone.
    db().exec(QStringLiteral("delete from gatherrec%1 where att_time='17:30'").arg(AccountCode));
    messages.clear();
    w.F4BTN->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("确定要删除吗?"), QStringLiteral("该刷卡记录已被其他用户删除!")}));
    EXPECT_EQ(w.rowCount(), 2);

    whenModal<TFrmGatherRecEdt_ad>([&](TFrmGatherRecEdt_ad *e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("月刷卡数据补卡"));
        EXPECT_EQ(e->edtatt_date->date(), day);
        e->btnCancel->click();
    });
    w.miSingle->trigger();
}

// Without the edit right of 日出勤记录 no write path is reached: no editor,
// no batch, no question, no delete.
TEST_F(MonthPunchesWindowTest, AClerkWithoutTheEditRightReachesNoWrite)
{
    loginAsClerk(false);
    TFrmGatherDataMonthly w(person(), day);
    w.show();
    // Reading is not restricted: all four punches are listed.
    EXPECT_EQ(w.rowCount(), 4);
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(w.miSingle->isEnabled());
    EXPECT_FALSE(w.miBatch->isEnabled());
    selectTime(w, QStringLiteral("17:30"));
    RecomputeSpy spy;
    EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.miSingleClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.miBatchClick(); }), QString());
    // Row 3 is the 08:01 sign-card, a row that would open the editor if the right were there.
    const QPoint at = w.DBGrid1->visualRect(w.dset1->index(3, 0)).center();
    EXPECT_EQ(modalOpenedBy([&] { doubleClick(w, at); }), QString());
    // A Yes is kept ready, so a delete that did get as far as its question would go through and
    // show in the count.
    messages.answers = {Msg::Answer::Yes};
    QTest::keyClick(&w, Qt::Key_F4);
    w.F4BTNClick();
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(stored().size(), 4);
    EXPECT_TRUE(spy.calls() == 0);
}

}  // namespace

}  // namespace testfile_attendance_records_gatherdata_dbtest
