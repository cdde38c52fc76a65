// 缺勤登记 driven through its widgets: the leave unit that F2 waits for, the
// editor's checks and kinds, an addition for two persons where one overlaps,
// F4 with its recompute, the literal quick boxes, a clerk without the edit
// right on every path, and the way in from the menu (L1).

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmleaverec.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "database/dialect.h"
#include "tests/attendance_records/support/registerwindows.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/attendance_records/support/registerwindowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <QLabel>

namespace testfile_attendance_records_leaverecwindow_dbtest {

namespace {

// Each test starts with three persons, a filled leave unit and absences switched off. Rows for
// existing leave are written straight to the table by addLeave, so the editor's checks run only on
// what a test enters through the widgets.
class LeaveRecWindowTest : public RegisterWindowTest {
protected:
    void SetUp() override
    {
        RegisterWindowTest::SetUp();
        AbsentRegEnabled = false;
        // The first six characters of the account code are read as year and month. With 202405 as
        // an example, day0 becomes 2024-05-03, a day inside the month whose table the tests use.
        day0 = QDate::fromString(AccountCode.left(6) + QStringLiteral("03"), QStringLiteral("yyyyMMdd"));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"));
        // The quote in this number is there for the quick box test, where a typed ' must find
        // exactly this person.
        addPerson(QStringLiteral("00'1"), QStringLiteral("王五"));
        // Without a unit F2 stops at a message, so every test that adds through the window depends
        // on this value.
        db().exec(QStringLiteral("update attsyssetup set leave_unit='小时'"));
    }
    void TearDown() override
    {
        MenuCommands::remove(QStringLiteral("L1"));
        // Windows a test left open are closed before the base class tears down, and the global
        // switch returns to false even after the test that turned it on.
        closeLeftOpen<TFrmLeaveRec, TFrmLeaveRec_ad>();
        AbsentRegEnabled = false;
        RegisterWindowTest::TearDown();
    }

    QString table() const { return QStringLiteral("LeaveRec") + AccountCode; }
    // The row gets an empty name and the kind 事假, on day0 at whole hours. Numbers and times are
    // bound as parameters, so 00'1 needs no escaping; a table name cannot be bound and is put into
    // the text instead.
    void addLeave(const QString &empNo, int hourFrom, int hourTo)
    {
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, fromdate, todate, leave_type, leave_yx, cz) "
                                 "values (?, '', ?, ?, '事假', 0, 0)")
                      .arg(table()),
                  {empNo, Dialect::dateTimeToDb(db().kind(), QDateTime(day0, QTime(hourFrom, 0))),
                   Dialect::dateTimeToDb(db().kind(), QDateTime(day0, QTime(hourTo, 0)))});
    }
    // Only rows with cz=0 count, so a result of 0 after a deletion does not tell whether the row
    // is gone or merely marked.
    int leaveRows(const QString &empNo)
    {
        return db().scalar(QStringLiteral("select count(*) from %1 where emp_no=? and cz=0").arg(table()), {empNo})
            .toInt();
    }
    static QStringList shown(TFrmLeaveRec &w) { return RegisterWindowTests::Shown(w); }
    // The editor's span on day0 from..to o'clock and its kind.
    void fill(TFrmLeaveRec_ad *d, int from, int to, const QString &kind)
    {
        d->dtpFrom->setDateTime(QDateTime(day0, QTime(from, 0)));
        d->dtpTo->setDateTime(QDateTime(day0, QTime(to, 0)));
        // findText returns -1 for a text that is not in the list, and setCurrentIndex(-1) leaves
        // nothing selected. Passing an empty kind is therefore how a test enters no kind at all.
        d->cbxKind->setCurrentIndex(d->cbxKind->findText(kind));
    }

    QDate day0;
};

}  // namespace

TEST_F(LeaveRecWindowTest, AddWaitsForTheLeaveUnitButChangeAndDeleteDoNot)
{
    addLeave(QStringLiteral("001"), 8, 10);
    // Two blanks rather than an empty text: a unit of spaces alone must count as not chosen.
    db().exec(QStringLiteral("update attsyssetup set leave_unit='  '"));
    MessageRecorder messages;
    TFrmLeaveRec w;
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{"系统设置中请假登记采用的单位为空，请先去系统设置中进行选择!"});
    // The unit is still blank here, so the opened editor shows that F3 does not ask for it. The
    // row added above gives F3 something to change.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QStringLiteral("TFrmLeaveRec_ad"));
}

TEST_F(LeaveRecWindowTest, EditorChecksTheSpanThenTheKindAndThePaidFlagFollowsTheKind)
{
    MessageRecorder messages;
    TFrmLeaveRec w;
    // The handler is set up before F2 is pressed, because its checks have to run while the modal
    // editor is open.
    whenModal<TFrmLeaveRec_ad>([&](TFrmLeaveRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("缺勤登记增加"));
        EXPECT_EQ(d->edtNumber->text(), AccountCode);
        // 旷工 only while absences may be registered
        EXPECT_EQ(d->cbxKind->count(), 9);
        EXPECT_EQ(d->cbxKind->findText(QStringLiteral("旷工")), -1);
        // Setting the person directly skips the picking dialog and keeps the refusal for a missing
        // person out of the way of the two checks under test.
        d->PickedEmpNos = {QStringLiteral("001")};
        // a span ending when it begins
        fill(d, 8, 8, QString());
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"到日期必须大于从日期!"});
        // Cleared so that the next comparison sees the second refusal alone.
        messages.clear();
        // The span is now a valid hour, from 8 to 9, which leaves the missing kind as the only
        // thing to refuse.
        fill(d, 8, 9, QString());
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"请选择缺勤类型!"});
        // Changing the selection is enough to move the paid box; no click on it is needed. A paid
        // kind comes first, so the unpaid one after it must actually clear the box.
        d->cbxKind->setCurrentIndex(d->cbxKind->findText(QStringLiteral("年假")));
        EXPECT_TRUE(d->cbxPaid->isChecked());
        d->cbxKind->setCurrentIndex(d->cbxKind->findText(QStringLiteral("事假")));
        // Both entries were refused, so the editor is still open at this point and has to be
        // closed for the key press to return.
        EXPECT_FALSE(d->cbxPaid->isChecked());
    }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(leaveRows(QStringLiteral("001")), 0);

    AbsentRegEnabled = true;
    // A new editor is built after the switch changes and offers ten kinds instead of nine. The
    // empty title argument makes it fall back to its own default title.
    TFrmLeaveRec_ad withAbsent(AccountCode, QString(), nullptr);
    EXPECT_EQ(withAbsent.cbxKind->count(), 10);
    EXPECT_EQ(withAbsent.windowTitle(), QStringLiteral("缺勤记录维护"));
}

TEST_F(LeaveRecWindowTest, AnAdditionForTwoPersonsStoresTheOneWithoutOverlapAndRecomputes)
{
    // The stored span of 8 to 12 and the new one of 11 to 13 share the hour from 11 to 12, for 001
    // only; 002 has no leave yet.
    addLeave(QStringLiteral("001"), 8, 12);
    MessageRecorder messages;
    messages.answers = {Msg::Answer::Yes, Msg::Answer::No};  // the overlap text, then 继续添加? No
    // The spy has to exist before the save, or the calls made by it would go unrecorded.
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmLeaveRec w;
    whenModal<TFrmLeaveRec_ad>([&](TFrmLeaveRec_ad *d) {
        d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002")};
        fill(d, 11, 13, QStringLiteral("事假"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // The message quotes the span being entered, 11 to 13, and not the stored one it collides
    // with.
    const QString span = day0.toString(Qt::ISODate) + QStringLiteral(" 11:00:00 至 ") + day0.toString(Qt::ISODate) +
                         QStringLiteral(" 13:00:00");
    EXPECT_EQ(messages.texts(),
              (QStringList{"001 张三 " + span + " 存在有交集的记录!", "保存OK！还要继续添加吗?"}));
    // The one row of 001 is the earlier leave; a second would mean that the overlapping span was
    // stored as well.
    EXPECT_EQ(leaveRows(QStringLiteral("001")), 1);
    EXPECT_EQ(leaveRows(QStringLiteral("002")), 1);
    EXPECT_FALSE(recompute.calls.isEmpty());
    // the list shows the new row
    EXPECT_EQ(shown(w), (QStringList{"001", "002"}));
}

// A 旷工 row stored while absences were registered: with them off the list
// no longer offers 旷工, yet a change of the row keeps its kind instead of
// asking for one.
TEST_F(LeaveRecWindowTest, AChangeKeepsAnAbsenceKindTheListNoLongerOffers)
{
    addLeave(QStringLiteral("001"), 8, 12);
    // No where clause is needed, as the table holds only the row just added.
    db().exec(QStringLiteral("update %1 set leave_type='旷工'").arg(table()));
    MessageRecorder messages;
    TFrmLeaveRec w;
    whenModal<TFrmLeaveRec_ad>([&](TFrmLeaveRec_ad *d) {
        // The kind is shown although absences are off, so the stored value has to reach the box by
        // another way than the usual offer.
        EXPECT_EQ(d->cbxKind->currentText(), QStringLiteral("旷工"));
        d->edtReason->setText(QStringLiteral("未到"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    doubleClickFirstRow(w);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    // The value is trimmed before comparing, so padding from the column does not matter.
    EXPECT_EQ(db().scalar(QStringLiteral("select leave_type from %1").arg(table())).toString().trimmed(),
              QStringLiteral("旷工"));
    EXPECT_EQ(db().scalar(QStringLiteral("select leave_reason from %1").arg(table())).toString().trimmed(),
              QStringLiteral("未到"));
}

// A change of the reason alone keeps the span, skips the overlap check and
// still recomputes the span's days; a double click opens it as F3 does.
TEST_F(LeaveRecWindowTest, AChangeFromTheListStoresTheRowAndRecomputes)
{
    addLeave(QStringLiteral("001"), 8, 12);
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmLeaveRec w;
    whenModal<TFrmLeaveRec_ad>([&](TFrmLeaveRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("缺勤登记修改"));
        // The name is empty because addLeave stores none. The person table has 张三 for 001, so the
        // label shows the row's own name and does not look it up.
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: "));
        // isVisibleTo asks whether the button itself is hidden within the editor. A change stays
        // with the person of the row, so there is nobody to pick.
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_EQ(d->dtpTo->dateTime(), QDateTime(day0, QTime(12, 0)));
        EXPECT_EQ(d->cbxKind->currentText(), QStringLiteral("事假"));
        d->edtReason->setText(QStringLiteral("家事"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    doubleClickFirstRow(w);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select leave_reason from %1").arg(table())).toString().trimmed(),
              QStringLiteral("家事"));
    // One changed row leads to exactly one recompute call, even though only the reason is
    // different.
    EXPECT_EQ(recompute.calls.size(), 1);
}

TEST_F(LeaveRecWindowTest, F4DeletesTheSelectedRowsAndRecomputesTheirDays)
{
    addLeave(QStringLiteral("001"), 8, 10);
    addLeave(QStringLiteral("002"), 8, 10);
    MessageRecorder messages;
    TFrmLeaveRec w;
    ASSERT_EQ(shown(w), (QStringList{"001", "002"}));
    // The first attempt is answered No and must leave the row in place; the second one below goes
    // through.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(leaveRows(QStringLiteral("001")), 1);

    // Created after the refused attempt, so the single call counted below belongs to the real
    // deletion.
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    // The selection is reduced to the first row, 001. F4 works on the selected rows, and 002 has
    // to survive.
    w.DBGrid1->clearSelection();
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(leaveRows(QStringLiteral("001")), 0);
    EXPECT_EQ(leaveRows(QStringLiteral("002")), 1);
    EXPECT_EQ(recompute.calls.size(), 1);
    EXPECT_EQ(shown(w), QStringList{"002"});
}

// The 工号 box finds a hidden person only where hidden persons are shown:
// always in the A books, in the B books only while the console shows them.
// (It used to find H01 in the B books and store its leave.)
TEST_F(LeaveRecWindowTest, TheNumberBoxFindsNoHiddenPersonWhileTheyAreNotShown)
{
    db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                             "values ('H01', '隐身', '01', '生产部', 0, 1, '否')")
                  .arg(TableSuffix));
    const QString month = AccountCode.left(6);
    // The A books are tried with hidden persons switched off, since they must be found there
    // regardless. The B books are tried with the switch both ways.
    const struct {
        bool bBook;
        bool showHidden;
        bool found;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "B books " << c.bBook << ", shown " << c.showHidden);
        // Both globals are set before the editor is built, so that its whole life falls under the
        // case being tried.
        dmsys.BBookMode = c.bBook ? 1 : 0;
        ShowHiddenPersons = c.showHidden;
        // The B books have their own table, named with a K after the month: for 202405 that is
        // LeaveRec202405K.
        const QString code = c.bBook ? month + QStringLiteral("K") : month;
        const QString leaves = QStringLiteral("LeaveRec") + code;
        // Emptied in each round, so the count below holds only what this round stored.
        db().exec(QStringLiteral("delete from %1").arg(leaves));
        MessageRecorder messages;
        TFrmLeaveRec_ad d(code, QStringLiteral("缺勤登记增加"), nullptr);
        d.edtEmpNo->setText(QStringLiteral("H01"));
        // setText does not move the focus, so the lookup that follows leaving the box is called by
        // hand.
        d.empNoExit();
        fill(&d, 8, 10, QStringLiteral("事假"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        const int stored =
            db().scalar(QStringLiteral("select count(*) from %1 where emp_no='H01'").arg(leaves)).toInt();
        if (c.found) {
            EXPECT_EQ(d.edtEmpName->text(), QStringLiteral("隐身"));
            EXPECT_EQ(stored, 1);
        } else {
            // The first message comes from the failed lookup, the second from the OK click, which
            // then has no person to store for.
            EXPECT_EQ(messages.texts(), (QStringList{"找不到匹配的人名，请检查输入的工号是否正确!", "请选择人员!"}));
            EXPECT_TRUE(d.edtEmpName->text().isEmpty());
            EXPECT_EQ(stored, 0);
        }
    }
    // These globals outlive the test, so they are put back for whichever test runs next.
    dmsys.BBookMode = 0;
    ShowHiddenPersons = false;
}

TEST_F(LeaveRecWindowTest, QuickBoxesMatchTheTypedTextLiterally)
{
    for (const char *no : {"001", "002", "00'1"})
        addLeave(QString::fromUtf8(no), 8, 10);
    TFrmLeaveRec w;
    struct Case {
        const char *empNo;
        const char *name;
        QStringList rows;
    };
    // The number matches anywhere within the text: 0' finds 00'1 from its second character on. As
    // wildcards % and _ would find every row; taken literally they find none. An empty box does
    // not filter, and no name contains a quote.
    const QList<Case> cases = {
        {"'", "", {"00'1"}},
        {"0'", "", {"00'1"}},
        {"%", "", {}},
        {"_", "", {}},
        {"00", "", {"001", "002", "00'1"}},
        {"", "张", {"001"}},
        {"", "'", {}},
    };
    for (const Case &c : cases) {
        // the name comes from the person row at registration; these rows
        // were stored without it, so the names are set here
        db().exec(QStringLiteral("update %1 set emp_name=(select emp_name from person%2 p where p.emp_no=%1.emp_no)")
                      .arg(table(), TableSuffix));
        // The names were changed behind the open window, so the list has to load them again before
        // the boxes can filter on them.
        w.refresh();
        // Both boxes are set in every round, which also removes the filter left by the previous
        // case.
        w.edtEmpNo->setText(QString::fromUtf8(c.empNo));
        w.edtEmpName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(shown(w), c.rows) << c.empNo << " " << c.name;
    }
}

TEST_F(LeaveRecWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    addLeave(QStringLiteral("001"), 8, 10);
    // The login comes before the window is built, so the buttons are judged under the clerk's
    // rights. The last argument withholds the edit right; the list itself can still be read, as
    // the row below shows.
    loginAsClerk(QStringLiteral("L1"), QStringLiteral("缺勤登记"), false);
    MessageRecorder messages;
    TFrmLeaveRec w;
    ASSERT_EQ(shown(w), QStringList{"001"});
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.F8BTN->isEnabled());
    // A disabled button only stops the mouse, so the keys, the handlers and the double click are
    // each tried separately.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    // Calling the handlers directly goes round the disabled buttons, so each handler has to check
    // the right itself.
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { doubleClickFirstRow(w); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(leaveRows(QStringLiteral("001")), 1);

    // an editor reached some other way writes nothing either
    TFrmLeaveRec_ad editor(AccountCode, QStringLiteral("缺勤登记增加"), nullptr);
    editor.PickedEmpNos = {QStringLiteral("002")};
    // Person, span and kind are all valid here, which leaves the missing right as the reason why
    // nothing is stored.
    fill(&editor, 8, 9, QStringLiteral("事假"));
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(leaveRows(QStringLiteral("002")), 0);
}

TEST_F(LeaveRecWindowTest, TheMenuItemOpensTheOneList)
{
    // The menu command runs twice and one list must remain, so the second run may not open another
    // beside the first.
    EXPECT_EQ(ListsAfterRunningTwice<TFrmLeaveRec>(QStringLiteral("L1")), 1);
}

}  // namespace testfile_attendance_records_leaverecwindow_dbtest
