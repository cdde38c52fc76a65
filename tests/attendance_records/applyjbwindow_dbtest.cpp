// 加班申请登记 driven through its widgets: the bulk entry for two persons
// over two days, a span past midnight and the days it recomputes, the time
// checks, a replaced application, F3 and F4 with their recompute, the report
// dialog's choices with bound values, the rights on every path, and the way
// in from the menu (N19).

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmapplyjb.h"
#include "attendance_records/windows/frmprnrep.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/termday.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/personscopepanel.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "platform/ui/reportpreview.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/common/reporttexts.h"
#include "tests/common/programdbtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_applyjbwindow_dbtest {

namespace {

// Fixture for the tests that work the window through its widgets. It seeds persons and
// departments, writes applications straight into the table, and reads results back three ways:
// stored() from the database, shown() from the window's data set, recomputed() from the spy's
// record of calls. A test arms whenModal before it presses the key, because the key press opens a
// modal dialog and returns only when that dialog closes; the armed handler does the clerk's part
// meanwhile.
class ApplyJbWindowTest : public ProgramDbTest {
protected:
    // The base fixture and the login come first, since the rows below are written to tables named
    // after AccountCode and TableSuffix. The person context is emptied so that no person chosen by
    // an earlier test leaks into the windows.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        CurrentPersonContext = {};
        // The first six characters of the account code are read as year and month, so a code
        // starting 200712 gives 2007-12-03. Starting on the 3rd leaves room for the offsets the
        // tests use, up to nine days on and one day back, without leaving the month.
        day0 = QDate::fromString(AccountCode.left(6) + QStringLiteral("03"), QStringLiteral("yyyyMMdd"));
        // The departments are hung under the tree's root, the row whose parent is 0; its key has
        // to be looked up because the new rows store it as their parent.
        const int root = db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(TableSuffix)).toInt();
        // Department "0" gets no persons of its own, yet its code is the beginning of "01" and
        // "02". The report test uses that to tell an exact match from a prefix match.
        for (const char *dept : {"0", "01", "02"})
            db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (?, ?, ?)").arg(TableSuffix),
                      {root, QString::fromLatin1(dept), deptName(QString::fromLatin1(dept))});
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("01"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("01"));
        // The quote in this number would break or change any statement that pasted it in as text,
        // so it shows whether values are bound.
        addPerson(QStringLiteral("00'1"), QStringLiteral("王五"), QStringLiteral("02"));
        // the applications count (a new database leaves them out; the last
        // test here shows what the clerk is told then)
        db().exec(QStringLiteral("update attsyssetup set enable_jbapply=1"));
    }
    // Undoes what a test may leave outside its own scope: the N19 command, open top-level windows
    // and the current person. This comes before the base teardown, so no window outlives the
    // fixture it was opened under.
    void TearDown() override
    {
        MenuCommands::remove(QStringLiteral("N19"));
        // Windows are gathered first and deleted afterwards. Deleting one may destroy another that
        // it owns; the QPointer then turns null, and deleting null does nothing, where a plain
        // pointer would be deleted twice.
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmApplyJb *>(w) || qobject_cast<TFrmApplyJb_ad *>(w)
                || qobject_cast<TFrmApplyJbEdt_ad *>(w) || qobject_cast<TFrmPrnRep *>(w))
                left << w;
        }
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        CurrentPersonContext = {};
        ProgramDbTest::TearDown();
    }

    // Adds a person with cz=0, the state the window accepts as employed; ABatchStoresAllOrNothing
    // sets cz to 1 to make someone leave.
    void addPerson(const QString &no, const QString &name, const QString &dept)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                                 "values (?, ?, ?, ?, 0, 0, '否')")
                      .arg(TableSuffix),
                  {no, name, dept, deptName(dept)});
    }
    // Any code other than "0" and "01" falls through to 品管部, so a further department needs a
    // branch of its own here.
    static QString deptName(const QString &code)
    {
        return code == QStringLiteral("0") ? QStringLiteral("总部")
               : code == QStringLiteral("01") ? QStringLiteral("生产部")
                                              : QStringLiteral("品管部");
    }
    // Applications are kept in a table per account, named with the account code, while persons and
    // departments use TableSuffix.
    QString table() const { return QStringLiteral("ApplyJb") + AccountCode; }
    // An application as an earlier session left it.
    void addApplication(const QString &empNo, const QDate &day, const QString &go, const QString &dn)
    {
        // The name and department are copied from the person row, so an unknown number inserts
        // nothing and raises no error. Both dates are bound to the same day: a span past midnight
        // cannot be seeded with this helper. The window's checks and its recompute are bypassed.
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, date_go3, go3, date_dn3, dn3, cz) "
                                 "select emp_no, emp_name, dept_no, deptment, ?, ?, ?, ?, 0 from person%2 where emp_no=?")
                      .arg(table(), TableSuffix),
                  {Dialect::dateToDb(db().kind(), day), go, Dialect::dateToDb(db().kind(), day), dn, empNo});
    }
    // "emp_no date go-dn" of the live rows, by number and date.
    QStringList stored()
    {
        // Rows with another cz are left out, and the ordering makes the result comparable as a
        // list, whatever order the rows were inserted in.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, date_go3, go3, date_dn3, dn3 from %1 where cz=0 order by emp_no, date_go3")
                .arg(table()));
        QStringList out;
        while (nextRow(q)) {
            const QDate go = Dialect::dateFromDb(q.value(1));
            const QDate dn = Dialect::dateFromDb(q.value(3));
            // The date is cut to its day of the month, and a T before the end time marks an end
            // date that differs from the start. 22:00 on the 3rd to 02:00 on the 4th reads "001 3
            // 22:00-T02:00"; a T alone does not say how many days later the end is.
            out << QStringLiteral("%1 %2 %3-%4%5")
                       .arg(q.value(0).toString().trimmed())
                       .arg(go.day())
                       .arg(q.value(2).toString().trimmed(), dn == go ? QString() : QStringLiteral("T"),
                            q.value(4).toString().trimmed());
        }
        return out;
    }
    // Reads the window's data set, not the database, so comparing it with stored() shows whether
    // the list was refreshed after a change.
    static QStringList shown(TFrmApplyJb &w)
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed();
        return out;
    }
    // The recompute's spans (emp_no, from, to) over all its calls.
    struct Span {
        QString empNo;
        QDate from, to;
    };
    // Flattens the spy's record. The second argument of a call is a list whose entries are
    // themselves lists of number, first day and last day. A missing element yields an empty value
    // instead of a crash, and the span then simply fails to match in covers().
    static QList<Span> recomputed(const ProcedureSpy &spy)
    {
        QList<Span> out;
        for (const QVariantList &call : spy.calls)
            for (const QVariant &entry : call.value(1).toList()) {
                const QVariantList e = entry.toList();
                out << Span{e.value(0).toString(), e.value(1).toDate(), e.value(2).toDate()};
            }
        return out;
    }
    // One single span must hold the whole range: spans 3 to 3 and 4 to 4 do not cover 3 to 4, as
    // they are not joined. A wider span passes too, so this proves that days were recomputed, not
    // that others were left alone.
    static bool covers(const QList<Span> &spans, const QString &empNo, const QDate &from, const QDate &to)
    {
        for (const Span &s : spans)
            if (s.empNo == empNo && s.from <= from && s.to >= to)
                return true;
        return false;
    }
    // Only sets the fields. The persons go in separately through PickedEmpNos, which stands in for
    // the picking dialog, and nothing is checked or stored until the test clicks btnOk.
    void fill(TFrmApplyJb_ad *d, const QDate &from, const QDate &to, const QString &go, const QString &dn, bool nextDay)
    {
        d->dtpFrom->setDate(from);
        d->dtpTo->setDate(to);
        d->edtGo3->setText(go);
        d->edtDn3->setText(dn);
        d->cbxNextDay->setChecked(nextDay);
    }

    // Base day of the seeded and entered applications. Expected strings are built from its day
    // number, which works only while the offsets stay in the same month.
    QDate day0;
};

}  // namespace

TEST_F(ApplyJbWindowTest, TheListShowsItsColumnsAndKeys)
{
    // The row is written before the window is built, because the test reads the list as it opened
    // and never refreshes it.
    addApplication(QStringLiteral("001"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    TFrmApplyJb w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("加班申请登记"));
    QStringList keys;
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F6BTN, w.F8BTN, w.F10BTN, w.EscBTN})
        keys << b->text();
    EXPECT_EQ(keys, (QStringList{"F2申请", "F3更改", "F4删除", "F6寻找", "F8列印", "F10筛选", "ESC退出"}));
    QStringList titles;
    for (const GridColumn &c : w.DBGrid1->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"员工工号", "员工姓名", "部门编号", "部门名称", "上班日期", "上班时间", "下班日期",
                                   "下班时间", "电脑号"}));
    EXPECT_EQ(shown(w), QStringList{"001"});
    EXPECT_FALSE(w.edtEmpNo);
}

// Every person picked, every date of the range; one recompute for the batch.
// The batch is one transaction and recomputes its days, which the older
// entry did not (it stored call by call and recomputed nothing).
TEST_F(ApplyJbWindowTest, BulkEntryForTwoPersonsOverTwoDays)
{
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmApplyJb w;
    // The handler is armed first and runs while the key press below is still waiting inside the
    // dialog. It gets no LeftOpen::Closes, since the last click is expected to store the batch and
    // close the dialog.
    whenModal<TFrmApplyJb_ad>([&](TFrmApplyJb_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("加班申请登记增加"));
        // The proposed dates are checked before fill() overwrites them.
        EXPECT_EQ(d->dtpFrom->date(), ProposedDay());
        EXPECT_EQ(d->dtpTo->date(), ProposedDay());
        fill(d, day0, day0.addDays(1), QStringLiteral("18:00"), QStringLiteral("20:30"), false);
        // nobody picked yet: the dialog stays
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});
        EXPECT_TRUE(d->isVisible());
        messages.clear();
        // The numbers are given in descending order; stored() sorts by number, so the check below
        // does not depend on the order of writing.
        d->PickedEmpNos = {QStringLiteral("002"), QStringLiteral("001")};
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // The text after << is evaluated only when the expectation fails, so last() is not called on
    // an empty list while the test passes.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const QString d0 = QString::number(day0.day()), d1 = QString::number(day0.addDays(1).day());
    // Two persons times two days make four rows. With day0 on the 3rd they are 001 on 3 and 4,
    // then 002 on 3 and 4.
    EXPECT_EQ(stored(), (QStringList{"001 " + d0 + " 18:00-20:30", "001 " + d1 + " 18:00-20:30",
                                     "002 " + d0 + " 18:00-20:30", "002 " + d1 + " 18:00-20:30"}));
    EXPECT_EQ(recompute.calls.size(), 1);
    const QList<Span> spans = recomputed(recompute);
    // Each person and day is asked for separately, so the test accepts one span of two days as
    // well as two spans of one day.
    for (const char *p : {"001", "002"})
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(covers(spans, QString::fromLatin1(p), day0.addDays(i), day0.addDays(i))) << p << " " << i;
    // the names and departments come from the person rows
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where emp_name='张三' and deptment='生产部'").arg(table()))
                  .toInt(),
              2);
    // The open window must show the four new rows without being reopened.
    EXPECT_EQ(shown(w).size(), 4);
}

TEST_F(ApplyJbWindowTest, AnApplicationPastMidnightEndsNextDayAndRecomputesBothDays)
{
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmApplyJb w;
    whenModal<TFrmApplyJb_ad>([&](TFrmApplyJb_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001")};
        // The date range is a single day; the ticked 跨天 moves only the end of the span. Without it
        // 02:00 would be refused as earlier than 22:00.
        fill(d, day0, day0, QStringLiteral("22:00"), QStringLiteral("02:00"), true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(stored(), QStringList{"001 " + QString::number(day0.day()) + " 22:00-T02:00"});
    // The T in stored() says only that the two dates differ, so the end date itself is checked to
    // be exactly the next day.
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select date_dn3 from %1").arg(table()))), day0.addDays(1));
    // The hours after midnight belong to the second day, so a recompute of the starting day alone
    // would leave that day out of date.
    EXPECT_TRUE(covers(recomputed(recompute), QStringLiteral("001"), day0, day0.addDays(1)));
}

// The older entry sent the times unchecked; here they are "HH:MM" and the end
// after the start unless 跨天 is ticked, else nothing is stored.
TEST_F(ApplyJbWindowTest, BadTimesAreRefusedWithTheirMessageAndNothingIsStored)
{
    struct Case {
        const char *go, *dn;
        bool nextDay;
        const char *message;
        bool onGo;  // the focus goes to 上班, else to 下班
    };
    // The first three cases fail on the start time, the rest on the end. An hour of 25 and a
    // minute of 61 are both out of range, an empty time counts as malformed, and 18:00 to 18:00 is
    // refused because the end must be strictly later. A malformed time is quoted in its message,
    // so an empty one leaves nothing after the colon.
    const Case cases[] = {
        {"25:00", "20:00", false, "上班时间格式不正确: 25:00", true},
        {"18:61", "20:00", false, "上班时间格式不正确: 18:61", true},
        {"", "20:00", false, "上班时间格式不正确: ", true},
        {"18:00", "", false, "下班时间格式不正确: ", false},
        {"18:00", "17:00", false, "下班时间必须晚于上班时间, 跨天请勾选跨天!", false},
        {"18:00", "18:00", false, "下班时间必须晚于上班时间, 跨天请勾选跨天!", false},
    };
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmApplyJb w;
    // One window serves all the cases, while each F2 opens a dialog of its own. The messages are
    // cleared per case so that exactly one is expected each time.
    for (const Case &c : cases) {
        messages.clear();
        whenModal<TFrmApplyJb_ad>([&](TFrmApplyJb_ad *d) {
            // Two persons over three days would give six rows, so anything stored before the check
            // would show up after the loop.
            d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
            fill(d, day0, day0.addDays(2), QString::fromUtf8(c.go), QString::fromUtf8(c.dn), c.nextDay);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible()) << c.go << "-" << c.dn;
            // focusWidget() of the dialog names the child that last took the focus inside it, so
            // the check does not need the dialog to be the active window.
            EXPECT_EQ(d->focusWidget(), c.onGo ? d->edtGo3 : d->edtDn3) << c.go << "-" << c.dn;
        }, LeftOpen::Closes);
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.go << "-" << c.dn;
    }
    // Checked once after the loop, which covers the six refused entries together.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(recompute.calls.isEmpty());
}

// A person who left between the pick and 确定 stops the whole batch: the
// others' rows are not kept (the older rule kept the calls made before).
TEST_F(ApplyJbWindowTest, ABatchStoresAllOrNothing)
{
    MessageRecorder messages;
    TFrmApplyJb w;
    whenModal<TFrmApplyJb_ad>([&](TFrmApplyJb_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
        fill(d, day0, day0, QStringLiteral("18:00"), QStringLiteral("20:00"), false);
        // The person leaves after the pick but before the click, so the refusal can only come from
        // a check made when storing. 001 is still valid and is picked first; its missing row below
        // is what shows that nothing of the batch is kept.
        db().exec(QStringLiteral("update person%1 set cz=1 where emp_no='002'").arg(TableSuffix));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
    }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{"002 不是在职人员"});
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ApplyJbWindowTest, AReplacedApplicationIsNamed)
{
    // Only 001 has an application on that day. The batch enters both persons, so the message must
    // name 001 and stay silent about 002.
    addApplication(QStringLiteral("001"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    MessageRecorder messages;
    TFrmApplyJb w;
    whenModal<TFrmApplyJb_ad>([&](TFrmApplyJb_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
        fill(d, day0, day0, QStringLiteral("19:00"), QStringLiteral("21:00"), false);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(messages.shown.size(), 1);
    // An information and not a warning: the batch has been stored, and the message only tells the
    // clerk what it overwrote.
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Information);
    // The line quotes the times that were lost, 18:00-20:00, not the new 19:00-21:00, so the clerk
    // can enter them again if the replacement was a mistake.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("以下原有的加班申请已被替换:\n001 张三 ") +
                                          day0.toString(Qt::ISODate) + QStringLiteral(" 18:00-20:00"));
    const QString d0 = QString::number(day0.day());
    EXPECT_EQ(stored(), (QStringList{"001 " + d0 + " 19:00-21:00", "002 " + d0 + " 19:00-21:00"}));
}

TEST_F(ApplyJbWindowTest, F3ChangesTheRowAndRecomputesTheOldAndTheNewDays)
{
    // Two applications of the same person: the first is edited, the second, five days later, is
    // there to be collided with.
    addApplication(QStringLiteral("001"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    addApplication(QStringLiteral("001"), day0.addDays(5), QStringLiteral("18:00"), QStringLiteral("20:00"));
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmApplyJb w;
    w.DBGrid1->setCurrentRow(0);
    // Three attempts are made in one open dialog: an end before the start, a day already taken,
    // and a valid move. The first two must leave the dialog open with its fields intact for the
    // next one.
    whenModal<TFrmApplyJbEdt_ad>([&](TFrmApplyJbEdt_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("加班申请记录维护"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_EQ(d->dtpGoDate->date(), day0);
        EXPECT_EQ(d->edtGo3->text(), QStringLiteral("18:00"));
        EXPECT_EQ(d->dtpDnDate->date(), day0);
        EXPECT_EQ(d->edtDn3->text(), QStringLiteral("20:00"));
        // the times are checked here too
        d->edtDn3->setText(QStringLiteral("17:00"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"下班时间必须晚于上班时间, 跨天请勾选跨天!"});
        EXPECT_EQ(d->focusWidget(), d->edtDn3);
        // a day that holds the person's other application
        messages.clear();
        // The end still reads 17:00 but now lies on the following day, so the time check passes
        // and the refusal has to come from the other application on the starting day.
        d->dtpGoDate->setDate(day0.addDays(5));
        d->dtpDnDate->setDate(day0.addDays(6));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"该员工这一天已有加班申请!"});
        // the next day, past midnight
        messages.clear();
        // Moves the application from day0 to the next day, 22:00 to 01:00 of the day after. With
        // day0 on the 3rd it now runs from the 4th into the 5th.
        d->dtpGoDate->setDate(day0.addDays(1));
        d->dtpDnDate->setDate(day0.addDays(2));
        d->edtGo3->setText(QStringLiteral("22:00"));
        d->edtDn3->setText(QStringLiteral("01:00"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(stored(), (QStringList{"001 " + QString::number(day0.day() + 1) + " 22:00-T01:00",
                                     "001 " + QString::number(day0.day() + 5) + " 18:00-20:00"}));
    // One call in total, so the two refused attempts recomputed nothing.
    ASSERT_EQ(recompute.calls.size(), 1);
    const QList<Span> spans = recomputed(recompute);
    // The day the application left must be recomputed as well, or its results would still count
    // the old 18:00 to 20:00. The new span then needs both days it touches.
    EXPECT_TRUE(covers(spans, QStringLiteral("001"), day0, day0));
    EXPECT_TRUE(covers(spans, QStringLiteral("001"), day0.addDays(1), day0.addDays(2)));
}

// Another workstation deleted the row while the editor was open.
TEST_F(ApplyJbWindowTest, F3OfARowDeletedMeanwhileStoresNothing)
{
    addApplication(QStringLiteral("001"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    MessageRecorder messages;
    TFrmApplyJb w;
    whenModal<TFrmApplyJbEdt_ad>([&](TFrmApplyJbEdt_ad *d) {
        // Runs while the editor is open and already holds the row's values, so the save meets a
        // row that no longer exists.
        db().exec(QStringLiteral("delete from %1").arg(table()));
        d->edtDn3->setText(QStringLiteral("21:00"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
    }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"该记录已被其他用户删除!"});
    // The save must not bring the deleted row back by inserting it again.
    EXPECT_TRUE(stored().isEmpty());
}

// The older delete recomputed nothing; here the days lose the span at once.
TEST_F(ApplyJbWindowTest, F4AsksOnceThenDeletesAndRecomputes)
{
    addApplication(QStringLiteral("001"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    addApplication(QStringLiteral("002"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmApplyJb w;
    ASSERT_EQ(shown(w), (QStringList{"001", "002"}));
    // The recorder answers the coming question with No, which must leave both the rows and the
    // recompute untouched.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(stored().size(), 2);
    EXPECT_TRUE(recompute.calls.isEmpty());

    // No answer is queued for the second round; the test relies on the recorder then agreeing to
    // the deletion.
    messages.clear();
    // The selection is dropped before row 0 is made current, so that the deletion concerns 001
    // alone and 002 is left to be found afterwards.
    w.DBGrid1->clearSelection();
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(stored(), QStringList{"002 " + QString::number(day0.day()) + " 18:00-20:00"});
    ASSERT_EQ(recompute.calls.size(), 1);
    EXPECT_TRUE(covers(recomputed(recompute), QStringLiteral("001"), day0, day0));
    EXPECT_EQ(shown(w), QStringList{"002"});
}

// ---------------------------------------------------------------- report ---

namespace {

// Adds to the window fixture a report dialog and rows to print: three persons with an application
// on each of two days, and one application of 001 outside those days. The dialog's showReport hook
// collects each finished document in shown, so a test can read its pages without a preview
// opening.
class ApplyJbReportTest : public ApplyJbWindowTest {
protected:
    void SetUp() override
    {
        ApplyJbWindowTest::SetUp();
        for (const char *p : {"001", "002", "00'1"}) {
            addApplication(QString::fromUtf8(p), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
            addApplication(QString::fromUtf8(p), day0.addDays(1), QStringLiteral("19:00"), QStringLiteral("21:00"));
        }
        // outside the dates asked for
        addApplication(QStringLiteral("001"), day0.addDays(9), QStringLiteral("18:00"), QStringLiteral("20:00"));
        // Built only after the login and the rows are in place, which is why the member is an
        // optional and not a plain dialog.
        dialog.emplace();
        dialog->showReport = [this](const Report::Document &doc) { shown << doc; };
        dialog->dtFrom->setDate(day0);
        dialog->dtTo->setDate(day0.addDays(1));
    }
    void TearDown() override
    {
        // The dialog must go before the base teardown, which deletes every TFrmPrnRep still found
        // among the top-level windows. This one lives inside the optional, not on the heap, so it
        // must not be deleted that way.
        dialog.reset();
        ApplyJbWindowTest::TearDown();
    }
    // The dialog is shown without a modal loop, so the click has run to its end when this returns,
    // and its report or message can be checked at once.
    void ok() { QTest::mouseClick(dialog->btnOk, Qt::LeftButton); }
    // The persons on the report's lines, each once in the order printed.
    static QStringList printedPersons(const Report::Document &doc)
    {
        // Persons are recognised by a text starting with "00". That fits the three seeded numbers;
        // a person whose number starts otherwise would be missed, and a time such as 00:30 would
        // be taken for a person.
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const QString &t : ReportPageTexts(doc, p))
                if (t.startsWith(QStringLiteral("00")) && !out.contains(t))
                    out << t;
        return out;
    }

    MessageRecorder messages;
    std::optional<TFrmPrnRep> dialog;
    // Documents in the order they were made. The name hides the base class's shown() function, so
    // in these tests it means the reports and not the list's rows.
    QList<Report::Document> shown;
};

}  // namespace

TEST_F(ApplyJbReportTest, AChoiceHoldingAQuoteIsBoundAsItStands)
{
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("报表列印"));
    QTest::mouseClick(dialog->Scope->rbmulti, Qt::LeftButton);
    // an empty choice is refused rather than printing nothing or everyone
    ok();
    EXPECT_EQ(messages.texts(), QStringList{"请选择人员!"});
    EXPECT_TRUE(shown.isEmpty());

    messages.clear();
    // Replaces the picking dialog with a fixed answer, so that clicking btnSelect returns two
    // numbers, one of them with a quote.
    dialog->Scope->setPicker([] { return QStringList{QStringLiteral("00'1"), QStringLiteral("002")}; });
    QTest::mouseClick(dialog->Scope->btnSelect, Qt::LeftButton);
    ok();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const Report::Document &doc = shown[0];
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = ReportPageTexts(doc, 0);
    EXPECT_EQ(texts.first(), QStringLiteral("员工申请加班报表"));
    EXPECT_TRUE(texts.contains(QStringLiteral("日期: 从 %1 到 %2")
                                   .arg(day0.toString(Qt::ISODate), day0.addDays(1).toString(Qt::ISODate))));
    EXPECT_TRUE(texts.contains(QStringLiteral("页号: 1/1")));
    for (const char *head : {"员工工号", "员工姓名", "部门名称", "上班日期", "上班时间", "下班日期", "下班时间"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(head))) << head;
    // One line for each of the two days. The texts are compared whole, so 001 would be found only
    // if it was really printed, for instance because the quote had been lost from 00'1.
    EXPECT_EQ(texts.count(QStringLiteral("00'1")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("002")), 2);
    EXPECT_FALSE(texts.contains(QStringLiteral("001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("品管部")));
    EXPECT_TRUE(texts.contains(QStringLiteral("21:00")));
}

TEST_F(ApplyJbReportTest, ANumberADepartmentOrEveryoneWithAPagePerPerson)
{
    dialog->show();
    // a number is a value, never SQL
    dialog->Scope->edtemp_no->setText(QStringLiteral("001' or '1'='1"));
    // Pasted into the statement, this text would select everyone. Bound as a value it is a number
    // nobody has, so the only result is the message that no record matches.
    ok();
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, Msg::Kind::Warning);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("没有符合条件的记录!"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("确认"));

    dialog->Scope->edtemp_no->setText(QStringLiteral("002"));
    ok();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(printedPersons(shown[0]), QStringList{"002"});

    // the department's code exactly, not as the start of others
    QTest::mouseClick(dialog->Scope->rbdept, Qt::LeftButton);
    dialog->Scope->selectDepartment(QStringLiteral("0"));
    // Makes sure the choice took effect; otherwise an empty report would say nothing about how the
    // code is matched. A prefix match on "0" would find the persons of 01 and 02.
    ASSERT_EQ(dialog->Scope->departmentCode(), QStringLiteral("0"));
    messages.clear();
    ok();
    EXPECT_EQ(messages.texts(), QStringList{"没有符合条件的记录!"});
    EXPECT_EQ(shown.size(), 1);
    dialog->Scope->selectDepartment(QStringLiteral("01"));
    ASSERT_EQ(dialog->Scope->departmentCode(), QStringLiteral("01"));
    dialog->cbxPerPage->setChecked(true);
    ok();
    ASSERT_EQ(shown.size(), 2);
    // Department 01 holds 001 and 002, so a page per person gives two pages. The second must carry
    // its own page number and column heads.
    EXPECT_EQ(printedPersons(shown[1]), (QStringList{"001", "002"}));
    ASSERT_EQ(shown[1].pageCount(), 2);
    EXPECT_TRUE(ReportPageTexts(shown[1], 1).contains(QStringLiteral("页号: 2/2")));
    EXPECT_TRUE(ReportPageTexts(shown[1], 1).contains(QStringLiteral("员工工号")));

    QTest::mouseClick(dialog->Scope->rball, Qt::LeftButton);
    dialog->cbxPerPage->setChecked(false);
    ok();
    ASSERT_EQ(shown.size(), 3);
    // The same rows of all three persons fit on one page once the page per person is switched off.
    EXPECT_EQ(printedPersons(shown[2]).size(), 3);
    EXPECT_EQ(shown[2].pageCount(), 1);
}

TEST_F(ApplyJbReportTest, DatesOutOfOrderAreRefused)
{
    dialog->show();
    // The end is set one day before the start: with day0 on the 3rd, from the 3rd to the 2nd.
    // Equal dates are not tried here.
    dialog->dtTo->setDate(day0.addDays(-1));
    ok();
    EXPECT_EQ(messages.texts(), QStringList{"到日期不能小於从日期!"});
    EXPECT_EQ(dialog->focusWidget(), dialog->dtTo);
    EXPECT_TRUE(shown.isEmpty());
}

// F8 of the list opens the dialog on the current row's person; the preview
// prints, and exports only with the export right. The older form left F8
// open to anyone who could open the list; printing now needs the print
// right, as the other report windows ask.
TEST_F(ApplyJbReportTest, F8OpensTheDialogOnTheCurrentPersonAndThePreviewFollowsTheRights)
{
    // This test logs in as another user and opens its own dialogs, so the one built under the
    // first login is dropped. The reset in TearDown then finds the optional empty.
    dialog.reset();
    loginAsClerk(QStringLiteral("N19"), QStringLiteral("加班申请登记"), false);
    db().exec(QStringLiteral("update admission set lexport=0 where loginname='clerk'"));
    TFrmApplyJb w;
    // A row other than the first is made current, so the dialog cannot pass by simply taking the
    // top one. The assert pins down that the row belongs to 002.
    w.DBGrid1->setCurrentRow(2);
    const QString current = w.dset1->value(2, QStringLiteral("emp_no")).toString().trimmed();
    ASSERT_EQ(current, QStringLiteral("002"));
    bool previewed = false;
    whenModal<TFrmPrnRep>([&](TFrmPrnRep *d) {
        EXPECT_EQ(d->Scope->edtemp_no->text(), current);
        d->dtFrom->setDate(day0);
        d->dtTo->setDate(day0.addDays(1));
        // Armed inside the first handler, because the preview opens from the dialog's own OK
        // click. That click returns only after the preview is rejected; Cancel then closes the
        // dialog and lets the F8 key press return.
        whenModal<Report::PreviewDialog>([&](Report::PreviewDialog *p) {
            previewed = true;
            EXPECT_EQ(p->windowTitle(), QStringLiteral("员工申请加班报表"));
            EXPECT_TRUE(p->actPrint->isEnabled());
            EXPECT_FALSE(p->actExport->isEnabled());
            p->reject();
        });
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F8);
    // If no preview opened, the expectations in its handler would not run at all and could not
    // fail; this flag catches that.
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();

    // without the print right neither F8 nor the dialog makes a report
    db().exec(QStringLiteral("update admission set lprint=0 where loginname='clerk'"));
    TFrmApplyJb noPrint;
    EXPECT_FALSE(noPrint.F8BTN->isEnabled());
    // An empty string means that no modal window came up. The key is tried as well as the button,
    // since a shortcut may reach the handler by another way.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&noPrint, Qt::Key_F8); }), QString());
    TFrmPrnRep reached;
    reached.showReport = [this](const Report::Document &doc) { shown << doc; };
    reached.dtFrom->setDate(day0);
    reached.dtTo->setDate(day0.addDays(1));
    // 所有人 is chosen by rball so that the dialog has records to print; an empty choice would be
    // refused for that reason and would prove nothing about the right.
    QTest::mouseClick(reached.Scope->rball, Qt::LeftButton);
    QTest::mouseClick(reached.btnOk, Qt::LeftButton);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// ------------------------------------------------------------ the rights ---

TEST_F(ApplyJbWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    addApplication(QStringLiteral("001"), day0, QStringLiteral("18:00"), QStringLiteral("20:00"));
    loginAsClerk(QStringLiteral("N19"), QStringLiteral("加班申请登记"), false);
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmApplyJb w;
    ASSERT_EQ(shown(w), QStringList{"001"});
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.F8BTN->isEnabled());
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    // Calling the handlers directly goes round the disabled buttons, so each handler has to check
    // the right itself.
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    // The grid needs a real size and must be visible before a cell has a position that can be
    // double-clicked.
    w.resize(900, 600);
    w.show();
    // visualRect() gives viewport coordinates, which is why the double click below is sent to the
    // viewport and not to the grid.
    const QPoint at = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 0)).center();
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());

    // the dialogs reached some other way write nothing either
    TFrmApplyJb_ad batch(AccountCode, QString());
    EXPECT_EQ(batch.windowTitle(), QStringLiteral("加班申请登记维护"));
    // 002 has no application yet, so a write by this dialog would appear as an extra row.
    batch.PickedEmpNos = {QStringLiteral("002")};
    fill(&batch, day0, day0, QStringLiteral("18:00"), QStringLiteral("20:00"), false);
    QTest::mouseClick(batch.btnOk, Qt::LeftButton);
    ApplyJbRow row;
    // The table holds one row, so its key is the one of 001. With a real key and an end of 22:00,
    // a save that got through would be seen as 18:00-22:00.
    row.issue = db().scalar(QStringLiteral("select issue from %1").arg(table())).toLongLong();
    row.empNo = QStringLiteral("001");
    row.goDate = row.dnDate = day0;
    row.go = QStringLiteral("18:00");
    row.dn = QStringLiteral("22:00");
    TFrmApplyJbEdt_ad editor(AccountCode, row);
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringList{"001 " + QString::number(day0.day()) + " 18:00-20:00"});
    EXPECT_TRUE(recompute.calls.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ApplyJbWindowTest, TheMenuItemOpensTheOneList)
{
    // Registers N19 for this test; TearDown removes it again and deletes the window that the
    // command opens.
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N19")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N19")));
    // The second run has to reuse the open list, which the count of top-level windows shows.
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N19")));
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        lists += qobject_cast<TFrmApplyJb *>(w) ? 1 : 0;
    EXPECT_EQ(lists, 1);
}

// With 启用加班申请登记 off, as a new database has it, the computation reads
// no application: the window says so when it opens and after each save, and
// still stores what was entered.
TEST_F(ApplyJbWindowTest, WithTheSettingOffTheWindowSaysApplicationsDoNotCount)
{
    // Takes back what SetUp switched on. It has to happen before the window is built, as the
    // notice appears during construction; for the same reason the recorder exists before the
    // window.
    db().exec(QStringLiteral("update attsyssetup set enable_jbapply=0"));
    const QString notCounted = QStringLiteral("未启用加班申请登记, 加班申请不参与考勤计算: 系统设置 > 考勤设置");
    MessageRecorder messages;
    TFrmApplyJb w;
    EXPECT_EQ(messages.texts(), QStringList{notCounted});
    messages.clear();
    whenModal<TFrmApplyJb_ad>([&](TFrmApplyJb_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001")};
        fill(d, day0, day0, QStringLiteral("18:00"), QStringLiteral("20:00"), false);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // Exactly one notice after the save: neither the dialog nor the refreshed list may repeat it.
    EXPECT_EQ(messages.texts(), QStringList{notCounted});
    EXPECT_EQ(stored(), QStringList{"001 " + QString::number(day0.day()) + " 18:00-20:00"});
    messages.clear();
    w.DBGrid1->setCurrentRow(0);
    whenModal<TFrmApplyJbEdt_ad>([&](TFrmApplyJbEdt_ad *d) {
        d->edtDn3->setText(QStringLiteral("21:00"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{notCounted});
    EXPECT_EQ(stored(), QStringList{"001 " + QString::number(day0.day()) + " 18:00-21:00"});

    // switched on, the window says nothing
    db().exec(QStringLiteral("update attsyssetup set enable_jbapply=1"));
    messages.clear();
    TFrmApplyJb again;
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// A clerk closing last month's account in this month is proposed the term's
// last day, not today; inside the term today stays.
TEST_F(ApplyJbWindowTest, TheBulkEntryProposesADayOfTheAccountsTerm)
{
    const QDate today = DMSYS->serverNow().date();
    // The term is global state shared with other tests, so it is kept and put back at the end. The
    // loop uses EXPECT and not ASSERT, which would leave the test on failure and skip the
    // restoring.
    const QDate keptFrom = AccountTermFrom, keptTo = AccountTermTo;
    struct Case {
        QDate from, to, proposed;
    };
    // Only the year and month of this date are used. From 31 March 2008, addMonths(-1) gives 29
    // February; the term then starts on 1 February, and one month on less one day ends it on 29
    // February.
    const QDate lastMonth = today.addMonths(-1);
    const QDate lastFrom(lastMonth.year(), lastMonth.month(), 1);
    const QDate lastTo = lastFrom.addMonths(1).addDays(-1);
    // Today lies after the first term, so its last day is proposed; the second term reaches three
    // days to either side of today, so today is kept.
    for (const Case &c : {Case{lastFrom, lastTo, lastTo}, Case{today.addDays(-3), today.addDays(3), today}}) {
        AccountTermFrom = c.from;
        AccountTermTo = c.to;
        // A new dialog for each term, since the dates are proposed when it is built.
        TFrmApplyJb_ad d(AccountCode, QString(), nullptr);
        EXPECT_EQ(d.dtpFrom->date(), c.proposed) << c.to.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.dtpTo->date(), c.proposed);
    }
    AccountTermFrom = keptFrom;
    AccountTermTo = keptTo;
}

}  // namespace testfile_attendance_records_applyjbwindow_dbtest
