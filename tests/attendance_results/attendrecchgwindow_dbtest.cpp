// 调动人员考勤明细 driven through its widgets: F2 with a person picked in the
// editor and the hours following the typed days, F3 and the double click on
// the stored row's person, F4 asking first, a failed save keeping the editor
// and what was typed, a clerk without the edit right on every path, and the
// way in from the menu (C3).

#include "attendance_results/transferstore.h"
#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/frmattendrecchg.h"
#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/common/modaldialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace testfile_attendance_results_attendrecchgwindow_dbtest {

namespace {

using namespace Attendance;

// Each test drives the real window and editor by keys and clicks, then compares two views of the
// result: rows() reads the table and shown() reads what the grid holds. Rows a test needs
// beforehand go in through addRow(), without the window.
class AttendRecChgWindowTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        ResultsDbTest::SetUp();
        // H01 is the hidden person: the A books must offer it in the selection and the B books
        // must leave it out.
        addPerson(QStringLiteral("H01"), QStringLiteral("隐名"), QStringLiteral("201"));
        db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no='H01'").arg(TableSuffix));
    }
    void TearDown() override
    {
        // The menu test registers C3 for the whole process, so the command is taken out again
        // here, as are the windows it opened.
        MenuCommands::remove(QStringLiteral("C3"));
        // Deleting one window may also delete another that it owns. The QPointer to that one then
        // turns null and its delete does nothing, where a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmAttendRecChg *>(w) || qobject_cast<TFrmAttendRecChg_ad *>(w))
                left << w;
        }
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        // The book mode is global and the B books test sets it to 1; left so, it would reach the
        // tests that run afterwards.
        dmsys.BBookMode = 0;
        ResultsDbTest::TearDown();
    }

    // The name is built anew on each call, so once a test has switched AccountCode to the B books,
    // rows() and the queries follow to that table.
    QString table() const { return QStringLiteral("attendrecChg") + AccountCode; }
    // Returns the issue number of the new row, by which an editor can be opened on it directly.
    // The days and hours must be valid numbers, since the parse results are dereferenced
    // unchecked. Both are stored as given: the hours are not worked out from the days here.
    qint64 addRow(const QString &empNo, const QString &deptNo, const QString &days, const QString &hours)
    {
        TransferRow r;
        r.empNo = empNo;
        r.deptNo = deptNo;
        r.figures.insert(QStringLiteral("rwork_days"), *Decimal::parse(days));
        r.figures.insert(QStringLiteral("rteamhours"), *Decimal::parse(hours));
        return TransferStore(db(), AccountCode, PersonScope::Hidden::Listed).add(r);
    }
    // The stored rows: "emp_no name dept deptment days hours".
    QStringList rows()
    {
        // Ordering by issue gives the rows a fixed order, so tests can compare whole lists.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no,emp_name,dept_no,deptment,rwork_days,rteamhours from %1 order by issue").arg(table()));
        QStringList out;
        while (nextRow(q)) {
            QStringList line;
            for (int i = 0; i < 4; ++i)
                line << q.value(i).toString().trimmed();
            // Normalizing drops trailing zeros, so a stored 20.00 reads as 20 however many
            // decimals the column returns.
            for (int i = 4; i < 6; ++i)
                line << Decimal::fromVariantOrZero(q.value(i)).normalized().toString();
            out << line.join(u' ');
        }
        return out;
    }
    // Reads the window's own dataset and not the database, so a window that did not reload after a
    // save or delete shows up as a difference from rows().
    static QStringList shown(TFrmAttendRecChg &w)
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed() + u' ' +
                       Decimal::fromVariantOrZero(w.dset1->value(r, QStringLiteral("rteamhours"))).normalized().toString();
        return out;
    }
    // 选择人员... in the editor: the persons offered, and the one chosen.
    static QStringList pick(TFrmAttendRecChg_ad *d, const QString &empNo)
    {
        QStringList offered;
        // The handler has to be in place before the click on btnSelect below, because that click
        // returns only once the dialog has closed. For the same reason offered is already filled
        // when pick() returns it.
        whenModal<TFrmFlashFind>([&offered, empNo](TFrmFlashFind *f) {
            for (int i = 0; i < f->SrcList->count(); ++i) {
                offered << f->SrcList->item(i)->text().section(u' ', 0, 0);
                // This matches by prefix and does not stop at the first hit, so of several numbers
                // beginning with empNo the last one listed is chosen.
                if (f->SrcList->item(i)->text().startsWith(empNo))
                    f->SrcList->setCurrentRow(i);
            }
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnSelect, Qt::LeftButton);
        return offered;
    }
    static void chooseDept(TFrmAttendRecChg_ad *d, const QString &deptNo)
    {
        // The combo box carries the department code as item data. A code it does not hold gives
        // index -1, which clears the choice instead of failing.
        d->cbDept->setCurrentIndex(d->cbDept->findData(deptNo));
    }
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        // Selecting everything first makes the keys replace the old text. Real key events also
        // emit textEdited, which setText() would not, so the editor sees the input as a clerk's
        // typing.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

}  // namespace

TEST_F(AttendRecChgWindowTest, F2StoresARowForThePickedPersonWithHoursFromTheDays)
{
    TFrmAttendRecChg w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("调动人员考勤明细"));
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F7BTN, w.EscBTN})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(w.F2BTN->text(), QStringLiteral("F2新增"));
    EXPECT_EQ(w.F7BTN->text(), QStringLiteral("F7导出"));
    // Only sets up what happens in the editor; it runs when F2 is pressed at the end of the test.
    whenModal<TFrmAttendRecChg_ad>([&](TFrmAttendRecChg_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调动人员考勤明细增加"));
        EXPECT_FALSE(d->btnSelect->isHidden());
        EXPECT_TRUE(d->lblPerson->isHidden());
        // no person yet: the box is named
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"员工工号不能为空!"});
        // live persons only; the A books list the hidden one
        EXPECT_EQ(pick(d, QStringLiteral("002")), (QStringList{"001", "002", "003", "H01"}));
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("002"));
        EXPECT_EQ(d->edtEmpName->text(), QStringLiteral("李四"));
        chooseDept(d, QStringLiteral("101"));
        EXPECT_EQ(d->edtDeptment->text(), QStringLiteral("生产部"));

        QLineEdit *days = d->edits.value(QStringLiteral("rwork_days"));
        QLineEdit *hours = d->edits.value(QStringLiteral("rteamhours"));
        type(days, QStringLiteral("2.5"));
        QTest::keyClick(days, Qt::Key_Return);
        // The hours follow at 8 per day: 2.5 days give 20.
        EXPECT_EQ(hours->text(), QStringLiteral("20"));
        // the hours may then be overwritten; passing through the days again
        // without typing keeps them
        type(hours, QStringLiteral("21"));
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Return);
        EXPECT_EQ(hours->text(), QStringLiteral("21"));
        // A figure that is not a number is refused at OK, and the editor stays open so that it can
        // be corrected.
        type(d->edits.value(QStringLiteral("late_times")), QStringLiteral("abc"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("请输入数字!"));
        EXPECT_TRUE(d->isVisible());
        type(d->edits.value(QStringLiteral("late_times")), QStringLiteral("15"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // The two messages are the missing number and the figure that was no number; a third would
    // mean that the final save complained.
    EXPECT_EQ(messages.texts().size(), 2) << messages.last().toStdString();
    EXPECT_EQ(rows(), QStringList{"002 李四 101 生产部 2.5 21"});
    EXPECT_EQ(shown(w), QStringList{"002 21"});
    // rows() does not read late_times, so the corrected figure is checked by itself.
    EXPECT_EQ(db().scalar(QStringLiteral("select late_times from %1").arg(table())).toInt(), 15);
}

TEST_F(AttendRecChgWindowTest, TheBBooksOfferNoHiddenPersonAndStoreInTheirOwnTable)
{
    dmsys.BBookMode = 1;
    // The first six characters are the plain account code; the B books' code has a K at the end.
    ApplyBookSuffix(AccountCode.left(6), true);
    ASSERT_TRUE(AccountCode.endsWith(u'K'));
    TFrmAttendRecChg w;
    whenModal<TFrmAttendRecChg_ad>([&](TFrmAttendRecChg_ad *d) {
        EXPECT_EQ(pick(d, QStringLiteral("001")), (QStringList{"001", "002", "003"}));
        type(d->edits.value(QStringLiteral("rwork_days")), QStringLiteral("1"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // No department was chosen, so code and name are both empty and three blanks stand in a row.
    // The 8 hours come from the one day typed, without Return being pressed.
    EXPECT_EQ(rows(), QStringList{"001 张三   1 8"});
    // The table under the plain six-character code must stay empty, or the row went into the wrong
    // books.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrecChg%1").arg(AccountCode.left(6))).toInt(), 0);
}

TEST_F(AttendRecChgWindowTest, F3AndTheDoubleClickShowTheRowsPersonAndOfferNoOther)
{
    addRow(QStringLiteral("001"), QStringLiteral("201"), QStringLiteral("1"), QStringLiteral("8"));
    addRow(QStringLiteral("002"), QStringLiteral("101"), QStringLiteral("2.5"), QStringLiteral("20"));
    TFrmAttendRecChg w;
    w.resize(900, 600);
    // The double click further down needs a laid out grid, since its position comes from
    // visualRect().
    w.show();
    ASSERT_EQ(shown(w), (QStringList{"001 8", "002 20"}));
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmAttendRecChg_ad>([&](TFrmAttendRecChg_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调动人员考勤明细修改"));
        EXPECT_TRUE(d->btnSelect->isHidden());
        EXPECT_FALSE(d->lblPerson->isHidden());
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 002    姓名: 李四"));
        EXPECT_EQ(d->edits.value(QStringLiteral("rwork_days"))->text(), QStringLiteral("2.5"));
        EXPECT_EQ(d->edtDeptment->text(), QStringLiteral("生产部"));
        // 选择人员... is not there to press
        d->btnSelectClick();
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("002"));
        chooseDept(d, QStringLiteral("10101"));
        // 2.5 days would give 20 hours; as the days are not typed again, the 19.5 entered here is
        // what gets stored.
        type(d->edits.value(QStringLiteral("rteamhours")), QStringLiteral("19.5"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(rows(), (QStringList{"001 张三 201 仓库 1 8", "002 李四 10101 一车间 2.5 19.5"}));
    // The reload after the save must leave the cursor on the edited row, or the next F3 or F4
    // would act on another one.
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);

    // the double click opens the same editor; 取消 leaves the row
    const QPoint at = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 1)).center();
    // Without this flag the test would pass even if the double click opened nothing, as the checks
    // inside the handler would then never run.
    bool opened = false;
    whenModal<TFrmAttendRecChg_ad>([&](TFrmAttendRecChg_ad *d) {
        opened = true;
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        type(d->edits.value(QStringLiteral("rteamhours")), QStringLiteral("99"));
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    // A real double click begins with a plain click, which also moves the cursor from the second
    // row to the first.
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows(), (QStringList{"001 张三 201 仓库 1 8", "002 李四 10101 一车间 2.5 19.5"}));
}

TEST_F(AttendRecChgWindowTest, F4AsksBeforeTheRowGoes)
{
    addRow(QStringLiteral("001"), QStringLiteral("201"), QStringLiteral("1"), QStringLiteral("8"));
    addRow(QStringLiteral("002"), QStringLiteral("101"), QStringLiteral("2.5"), QStringLiteral("20"));
    TFrmAttendRecChg w;
    w.DBGrid1->setCurrentRow(1);
    // One answer is queued, for the first F4 only. The second F4 finds none left, and the dialogs'
    // default answer lets the delete go ahead.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(rows().size(), 2);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(rows(), QStringList{"001 张三 201 仓库 1 8"});
    EXPECT_EQ(shown(w), QStringList{"001 8"});
}

// A failed save shows the database's reason; the editor stays with what
// was typed, so the clerk may try again.
TEST_F(AttendRecChgWindowTest, AColleaguesLockKeepsTheEditorOpenWithWhatWasTyped)
{
    addRow(QStringLiteral("002"), QStringLiteral("101"), QStringLiteral("2.5"), QStringLiteral("20"));
    Database other;
    other.open(t.settings());
    TFrmAttendRecChg w;
    whenModal<TFrmAttendRecChg_ad>([&](TFrmAttendRecChg_ad *d) {
        QLineEdit *hours = d->edits.value(QStringLiteral("rteamhours"));
        type(hours, QStringLiteral("18"));
        {
            Transaction held(other);
            // Without a where clause this covers the row being edited, so the save is blocked
            // whether the database locks single rows or the whole file.
            other.exec(QStringLiteral("update %1 set late_times=1").arg(table()));
            // short only for the refused save: the saves and reads after it
            // must not fail because a loaded machine kept a lock longer
            const int lockTimeout = db().lockTimeout();
            db().setLockTimeout(200);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            db().setLockTimeout(lockTimeout);
            // Lets go of the lock before the second OK and drops late_times=1, so the colleague's
            // change is never stored.
            held.rollback();
        }
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("执行该操作发生错误,数据保存失败!")))
            << messages.last().toStdString();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(hours->text(), QStringLiteral("18"));
        EXPECT_EQ(rows(), QStringList{"002 李四 101 生产部 2.5 20"});
        // The second OK is pressed without typing again: the 18 still in the box is what must be
        // stored.
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(rows(), QStringList{"002 李四 101 生产部 2.5 18"});
}

TEST_F(AttendRecChgWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    const qint64 issue = addRow(QStringLiteral("002"), QStringLiteral("101"), QStringLiteral("2.5"), QStringLiteral("20"));
    // The last argument is the edit right; the row above was added beforehand, straight through
    // the store.
    loginAsClerk(QStringLiteral("C3"), QStringLiteral("调动人员考勤明细"), false);
    TFrmAttendRecChg w;
    ASSERT_EQ(shown(w), QStringList{"002 20"});
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.F7BTN->isEnabled());
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    // Calls the handlers past the disabled buttons, so they have to refuse by themselves and not
    // rely on the button state.
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    w.resize(900, 600);
    w.show();
    const QPoint at = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 0)).center();
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());

    // editors reached some other way write nothing either
    TFrmAttendRecChg_ad adding(AccountCode, QString(), 0);
    EXPECT_EQ(adding.windowTitle(), QStringLiteral("调动人员考勤明细维护"));
    adding.edtEmpNo->setText(QStringLiteral("001"));
    QTest::mouseClick(adding.btnOk, Qt::LeftButton);
    EXPECT_FALSE(adding.saved());
    TFrmAttendRecChg_ad changing(AccountCode, QString(), issue);
    type(changing.edits.value(QStringLiteral("rteamhours")), QStringLiteral("1"));
    QTest::mouseClick(changing.btnOk, Qt::LeftButton);
    EXPECT_FALSE(changing.saved());
    EXPECT_EQ(rows(), QStringList{"002 李四 101 生产部 2.5 20"});

    // a right taken away while the editor is open is read at the save
    loginAsClerk(QStringLiteral("C3"), QStringLiteral("调动人员考勤明细"), true);
    // Built while the clerk still has the right, so only a check made at the save itself can stop
    // the write after the right is withdrawn.
    TFrmAttendRecChg_ad late(AccountCode, QString(), issue);
    type(late.edits.value(QStringLiteral("rteamhours")), QStringLiteral("2"));
    loginAsClerk(QStringLiteral("C3"), QStringLiteral("调动人员考勤明细"), false);
    QTest::mouseClick(late.btnOk, Qt::LeftButton);
    EXPECT_FALSE(late.saved());
    EXPECT_EQ(rows(), QStringList{"002 李四 101 生产部 2.5 20"});

    // without the export and print rights F7 and the toolbar's 导出 and 打印 are off
    db().exec(QStringLiteral("update admission set lexport=0, lprint=0 where loginname='clerk'"));
    TFrmAttendRecChg plain;
    EXPECT_FALSE(plain.F7BTN->isEnabled());
    EXPECT_FALSE(plain.ToolBar1->btnExport->isEnabled());
    EXPECT_FALSE(plain.ToolBar1->btnPrint->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&plain, Qt::Key_F7); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(AttendRecChgWindowTest, TheMenuItemOpensOneWindow)
{
    RegisterAttendanceResultsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("C3")));
    MenuCommands::run(QStringLiteral("C3"));
    // The second run must bring back the window already open; a second one would make the count
    // below 2.
    MenuCommands::run(QStringLiteral("C3"));
    EXPECT_EQ(VisibleWindows<TFrmAttendRecChg>(), 1);
}

}  // namespace testfile_attendance_results_attendrecchgwindow_dbtest
