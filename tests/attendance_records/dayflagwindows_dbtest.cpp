// 外勤登记, 直落登记 and 休息登记 driven through their widgets, one table of
// the three registers where they behave alike: an addition over a date range
// for two persons, the question about a day that exists, F3's new flag, F4
// with its recompute, the daily results window's addition for its one
// person, the holiday refusal of rest, a clerk without the edit right on
// every path, and the way in from the menu.

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmdayflagrec.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/termday.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "scheduling/holidays.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/attendance_records/support/registerwindowtest.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_dayflagwindows_dbtest {

namespace {

struct Register {
    const char *name;  // the test's name
    const DayFlagScreen &(*screen)();
    const char *menuItem;
};

const Register kRegisters[] = {
    {"FieldWork", DayFlagScreens::FieldWork, "N63"},
    {"ContinuousWork", DayFlagScreens::ContinuousWork, "N64"},
    {"Rest", DayFlagScreens::Rest, "R1"},
};

class DayFlagWindowTest : public RegisterWindowTest {
protected:
    void SetUp() override
    {
        RegisterWindowTest::SetUp();
        day0 = QDate::fromString(AccountCode.left(6) + QStringLiteral("03"), QStringLiteral("yyyyMMdd"));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"));
    }
    void TearDown() override
    {
        for (const Register &r : kRegisters)
            MenuCommands::remove(QString::fromLatin1(r.menuItem));
        closeLeftOpen<TFrmDayFlagRec, TFrmDayFlagRec_ad>();
        RegisterWindowTest::TearDown();
    }

    QString table(const DayFlagScreen &s) const { return s.kind->base + AccountCode; }
    QString dateColumn(const DayFlagScreen &s) const { return s.kind->stem + QStringLiteral("_date"); }
    QString flagColumn(const DayFlagScreen &s) const { return s.kind->stem + QStringLiteral("_flag"); }

    // A row as the register stores it.
    void addRow(const DayFlagScreen &s, const QString &empNo, const QDate &day, const QString &flag)
    {
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, %2, %3, cz) "
                                 "values (?, '', '01', '生产部', ?, ?, 0)")
                      .arg(table(s), dateColumn(s), flagColumn(s)),
                  {empNo, Dialect::dateToDb(db().kind(), day), flag});
    }
    // "emp_no yyyy-MM-dd flag" of the stored rows, by person, date and issue.
    QStringList stored(const DayFlagScreen &s)
    {
        QSqlQuery q = db().query(QStringLiteral("select emp_no, %2, %3 from %1 where cz=0 order by emp_no, %2, issue")
                                     .arg(table(s), dateColumn(s), flagColumn(s)));
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u' ' + Dialect::dateFromDb(q.value(1)).toString(Qt::ISODate)
                       + u' ' + q.value(2).toString().trimmed();
        return out;
    }
    // The flag the person-day's results show.
    QString shownFlag(const DayFlagScreen &s, const QString &empNo, const QDate &day)
    {
        return db().scalar(QStringLiteral("select %2 from attendrec%1 where emp_no=? and fdate=?")
                               .arg(AccountCode, flagColumn(s).toLower()),
                           {empNo, Dialect::dateToDb(db().kind(), day)})
            .toString()
            .trimmed();
    }
    // "emp_no yyyy-MM-dd" of each day the recompute was given.
    static QStringList recomputed(const ProcedureSpy &spy)
    {
        QStringList out;
        for (const QVariantList &call : spy.calls) {
            for (const QVariant &entry : call.value(1).toList()) {
                const QVariantList e = entry.toList();
                for (QDate d = e.value(1).toDate(); d <= e.value(2).toDate(); d = d.addDays(1))
                    out << e.value(0).toString() + u' ' + d.toString(Qt::ISODate);
            }
        }
        return out;
    }
    QString row(const char *empNo, int day, const QString &flag) const
    {
        return QString::fromLatin1(empNo) + u' ' + day0.addDays(day).toString(Qt::ISODate) + u' ' + flag;
    }
    // The editor's range day0+from .. day0+to and its flag (by position).
    void fill(TFrmDayFlagRec_ad *d, int from, int to, int flag)
    {
        d->dtpFrom->setDate(day0.addDays(from));
        d->dtpTo->setDate(day0.addDays(to));
        d->rbFlags.at(flag)->setChecked(true);
    }

    QDate day0;
};

class DayFlagWindows : public DayFlagWindowTest, public ::testing::WithParamInterface<Register> {
protected:
    const DayFlagScreen &screen() const { return GetParam().screen(); }
    QString flag(int i) const { return screen().kind->flags.at(i); }
};

void PrintTo(const Register &r, std::ostream *os)
{
    *os << r.name;
}

std::string RegisterName(const ::testing::TestParamInfo<Register> &info)
{
    return info.param.name;
}

}  // namespace

TEST_P(DayFlagWindows, ARangeForTwoPersonsStoresOneRowPerDateAndRecomputesThem)
{
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmDayFlagRec w(screen());
    EXPECT_EQ(w.windowTitle(), screen().caption);
    EXPECT_EQ(w.F2BTN->text(), screen().addText);
    whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), screen().caption + QStringLiteral("增加"));
        EXPECT_TRUE(d->btnSelect->isVisibleTo(d));
        EXPECT_FALSE(d->lblPerson->isVisibleTo(d));
        EXPECT_EQ(d->lblDate->text(), screen().dateLabel);
        EXPECT_EQ(d->grpFlag->title(), screen().groupTitle);
        ASSERT_EQ(d->rbFlags.size(), 3);
        EXPECT_TRUE(d->rbFlags.first()->isChecked());
        EXPECT_EQ(d->dtpFrom->date(), ProposedDay());
        // the to-picker starts from the from-date the first time it is entered
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->dtpFrom->setDate(day0.addDays(7));
        d->dtpTo->setFocus();
        EXPECT_EQ(d->dtpTo->date(), day0.addDays(7));
        d->dtpFrom->setFocus();
        d->dtpFrom->setDate(day0.addDays(8));
        d->dtpTo->setFocus();
        EXPECT_EQ(d->dtpTo->date(), day0.addDays(7));
        fill(d, 0, 0, 0);

        // nobody picked yet
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});
        messages.clear();
        d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
        // a to-date before the from-date
        fill(d, 2, 1, 1);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"到日期不能小於从日期!"});
        EXPECT_TRUE(stored(screen()).isEmpty());
        messages.clear();

        fill(d, 0, 2, 1);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    QStringList rows;
    QStringList days;
    for (const char *no : {"001", "002"}) {
        for (int day = 0; day < 3; ++day) {
            rows << row(no, day, flag(1));
            days << QString::fromLatin1(no) + u' ' + day0.addDays(day).toString(Qt::ISODate);
            EXPECT_EQ(shownFlag(screen(), QString::fromLatin1(no), day0.addDays(day)), flag(1)) << no << " " << day;
        }
    }
    EXPECT_EQ(stored(screen()), rows);
    EXPECT_EQ(recomputed(recompute), days);
    EXPECT_EQ(w.dset1->rowCount(), 6);

    // equal dates register the one day
    whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001")};
        fill(d, 5, 5, 0);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.F2BTN, Qt::LeftButton);
    EXPECT_TRUE(stored(screen()).contains(row("001", 5, flag(0))));
    EXPECT_EQ(stored(screen()).size(), 7);
}

// Field work and rest ask whether to skip a day the person has with the flag
// (是 skips it, 全部 skips it and every later one, 取消 stores nothing and
// keeps the editor open); continuous work refuses the range with its
// message. The older editor kept the days stored before a Cancel or a
// refusal; every check now runs before the first write, so nothing is kept.
TEST_P(DayFlagWindows, ADayThatExistsIsAskedAboutOrRefused)
{
    struct Case {
        QList<Msg::Answer> answers;
        int asked;
        int stored;  // beside the two rows there already
        bool open;
    };
    const bool asks = screen().kind->askOnExisting;
    const QList<Case> cases = asks ? QList<Case>{{{Msg::Answer::Cancel}, 1, 0, true},
                                                 {{Msg::Answer::Yes, Msg::Answer::Yes}, 2, 4, false},
                                                 {{Msg::Answer::All}, 1, 4, false}}
                                   : QList<Case>{{{}, 0, 0, true}};
    TFrmDayFlagRec w(screen());
    for (const Case &c : cases) {
        db().exec(QStringLiteral("delete from %1").arg(table(screen())));
        addRow(screen(), QStringLiteral("001"), day0.addDays(1), flag(0));
        addRow(screen(), QStringLiteral("002"), day0.addDays(1), flag(0));
        // another flag on the same day is no obstacle
        addRow(screen(), QStringLiteral("002"), day0.addDays(2), flag(2));
        MessageRecorder messages;
        messages.answers = c.answers;
        bool open = false;
        whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
            d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
            fill(d, 0, 2, 0);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            open = d->isVisible();
        }, LeftOpen::Closes);
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(stored(screen()).size(), 3 + c.stored);
        if (asks) {
            ASSERT_EQ(messages.shown.size(), c.asked);
            EXPECT_EQ(messages.shown.first().kind, Msg::Kind::ConfirmAll);
            EXPECT_EQ(messages.shown.first().text,
                      "001 张三 " + day0.addDays(1).toString(Qt::ISODate) + u' ' + flag(0) + screen().kind->skipQuestion());
            if (c.asked == 2)
                EXPECT_TRUE(messages.shown.at(1).text.startsWith(QStringLiteral("002 李四 ")));
        } else {
            EXPECT_EQ(messages.texts(), QStringList{screen().kind->existsText()});
        }
        if (c.stored > 0)
            EXPECT_TRUE(stored(screen()).contains(row("002", 2, flag(0))));
    }
}

// F3 writes a new flag on the row's date (the pickers show it and stay
// shut); a flag the date has already is refused with the register's message.
// Keeping the row's flag meets its own row for field work and rest (the
// message, nothing changed) and stores it unchanged for continuous work.
TEST_P(DayFlagWindows, F3ChangesTheFlagOfTheRow)
{
    addRow(screen(), QStringLiteral("001"), day0, flag(0));
    addRow(screen(), QStringLiteral("001"), day0, flag(2));
    db().exec(QStringLiteral("update %1 set emp_name='张三'").arg(table(screen())));
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmDayFlagRec w(screen());
    ASSERT_EQ(w.dset1->rowCount(), 2);
    w.DBGrid1->setCurrentRow(0);
    whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), screen().caption + QStringLiteral("修改"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_EQ(d->dtpFrom->date(), day0);
        EXPECT_FALSE(d->dtpFrom->isEnabled());
        EXPECT_FALSE(d->dtpTo->isEnabled());
        EXPECT_TRUE(d->rbFlags.at(0)->isChecked());

        d->rbFlags.at(2)->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{screen().kind->existsText()});
        messages.clear();

        d->rbFlags.at(0)->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        if (screen().kind->keptFlagIsChecked) {
            EXPECT_EQ(messages.texts(), QStringList{screen().kind->existsText()});
            messages.clear();
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(recompute.calls.isEmpty());
            d->rbFlags.at(1)->setChecked(true);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        }
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const QString kept = screen().kind->keptFlagIsChecked ? flag(1) : flag(0);
    EXPECT_EQ(stored(screen()), (QStringList{row("001", 0, kept), row("001", 0, flag(2))}));
    EXPECT_EQ(recomputed(recompute), QStringList{"001 " + day0.toString(Qt::ISODate)});
}

// F4 deletes the rows and computes their dates again. The older list left
// deleted rest days as they were computed; every register recomputes here.
TEST_P(DayFlagWindows, F4DeletesTheRowAndRecomputesItsDate)
{
    addRow(screen(), QStringLiteral("001"), day0, flag(0));
    addRow(screen(), QStringLiteral("002"), day0.addDays(1), flag(0));
    MessageRecorder messages;
    TFrmDayFlagRec w(screen());
    ASSERT_EQ(w.dset1->rowCount(), 2);
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(stored(screen()).size(), 2);

    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    w.DBGrid1->clearSelection();
    w.DBGrid1->setCurrentRow(1);
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(stored(screen()), QStringList{row("001", 0, flag(0))});
    EXPECT_EQ(recomputed(recompute), QStringList{"002 " + day0.addDays(1).toString(Qt::ISODate)});
    EXPECT_EQ(w.dset1->rowCount(), 1);
}

// The daily results window's addition works on its one person: a day that
// exists refuses the range (the older editor kept the days before it), and
// rest may be registered over a holiday from there.
TEST_P(DayFlagWindows, TheDailyWindowsAdditionIsForItsOnePerson)
{
    HolidayStore(db(), AccountCode).add(day0.addDays(1), day0.addDays(1), QStringLiteral("节日"), false);
    addRow(screen(), QStringLiteral("001"), day0.addDays(4), flag(0));
    MessageRecorder messages;
    whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), screen().dailyCaption + QStringLiteral("增加"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_TRUE(d->dtpFrom->isEnabled());
        fill(d, 3, 5, 0);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{screen().kind->existsText()});
        EXPECT_EQ(stored(screen()).size(), 1);
        fill(d, 0, 2, 0);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(AddDayFlagsForPerson(*screen().kind, QStringLiteral("001"), QStringLiteral("张三"), screen().caption));
    EXPECT_EQ(stored(screen()),
              (QStringList{row("001", 0, flag(0)), row("001", 1, flag(0)), row("001", 2, flag(0)),
                           row("001", 4, flag(0))}));
    EXPECT_EQ(shownFlag(screen(), QStringLiteral("001"), day0.addDays(1)), flag(0));
}

TEST_P(DayFlagWindows, AClerkWithoutTheEditRightReachesNoWritePath)
{
    addRow(screen(), QStringLiteral("001"), day0, flag(0));
    loginAsClerk(QString::fromLatin1(GetParam().menuItem), screen().caption, false);
    MessageRecorder messages;
    TFrmDayFlagRec w(screen());
    ASSERT_EQ(w.dset1->rowCount(), 1);
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { doubleClickFirstRow(w); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());

    // an editor reached some other way writes nothing either
    TFrmDayFlagRec_ad add(screen(), AccountCode, QString(), DayFlagTarget(), screen().caption);
    add.PickedEmpNos = {QStringLiteral("002")};
    fill(&add, 0, 1, 0);
    QTest::mouseClick(add.btnOk, Qt::LeftButton);
    DayFlagTarget one;
    one.empNo = QStringLiteral("002");
    TFrmDayFlagRec_ad daily(screen(), AccountCode, QString(), one, screen().caption);
    fill(&daily, 0, 1, 0);
    QTest::mouseClick(daily.btnOk, Qt::LeftButton);
    DayFlagTarget theRow;
    theRow.issue = db().scalar(QStringLiteral("select max(issue) from %1").arg(table(screen()))).toLongLong();
    theRow.empNo = QStringLiteral("001");
    theRow.date = day0;
    theRow.flag = flag(0);
    TFrmDayFlagRec_ad change(screen(), AccountCode, QString(), theRow, screen().caption);
    change.rbFlags.at(1)->setChecked(true);
    QTest::mouseClick(change.btnOk, Qt::LeftButton);
    EXPECT_EQ(stored(screen()), QStringList{row("001", 0, flag(0))});
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_P(DayFlagWindows, TheMenuItemOpensTheOneList)
{
    const QString item = QString::fromLatin1(GetParam().menuItem);
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(item));
    EXPECT_TRUE(MenuCommands::run(item));
    EXPECT_TRUE(MenuCommands::run(item));
    QStringList lists;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *list = qobject_cast<TFrmDayFlagRec *>(w))
            lists << list->windowTitle();
    }
    EXPECT_EQ(lists, QStringList{screen().caption});
}

INSTANTIATE_TEST_SUITE_P(Registers, DayFlagWindows, ::testing::ValuesIn(kRegisters), RegisterName);

// Rest from the list may not cover a day of the account's holidays: the
// message, and nothing of the range stored.
TEST_F(DayFlagWindowTest, RestOverAHolidayIsRefused)
{
    const DayFlagScreen &rest = DayFlagScreens::Rest();
    HolidayStore(db(), AccountCode).add(day0.addDays(1), day0.addDays(1), QStringLiteral("节日"), false);
    MessageRecorder messages;
    TFrmDayFlagRec w(rest);
    whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
        fill(d, 0, 2, 0);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"日期段中有日期定义为节日，不能登记休息!"});
        EXPECT_TRUE(d->isVisible());
        // the days after it are free
        fill(d, 2, 3, 0);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(stored(rest).size(), 4);
}

// Another workstation at work on the same rows: a person row it holds stops
// the whole batch with the reason and nothing stored (the editor stays open
// for another try), and a row it deleted meanwhile closes F3's editor with
// the message and leaves the list without it.
TEST_F(DayFlagWindowTest, AnotherClerksWorkOnTheSameRowsIsMetCleanly)
{
    const DayFlagScreen &fieldWork = DayFlagScreens::FieldWork();
    addRow(fieldWork, QStringLiteral("001"), day0.addDays(5), QStringLiteral("全天"));
    MessageRecorder messages;
    TFrmDayFlagRec w(fieldWork);
    ASSERT_EQ(w.dset1->rowCount(), 1);
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        other.exec(QStringLiteral("update person%1 set emp_name=emp_name where emp_no='002'").arg(TableSuffix));
        db().setLockTimeout(300);
        whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
            d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
            fill(d, 0, 1, 0);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_TRUE(messages.last().startsWith(QStringLiteral("保存失败!"))) << messages.last().toStdString();
            EXPECT_TRUE(d->isVisible());
        }, LeftOpen::Closes);
        QTest::keyClick(&w, Qt::Key_F2);
        held.rollback();
    }
    EXPECT_EQ(stored(fieldWork), QStringList{row("001", 5, QStringLiteral("全天"))});

    messages.clear();
    whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
        other.exec(QStringLiteral("delete from %1").arg(table(fieldWork)));
        d->rbFlags.at(1)->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"该记录已被其他用户删除!"});
    EXPECT_EQ(w.dset1->rowCount(), 0);
}

}  // namespace testfile_attendance_records_dayflagwindows_dbtest
