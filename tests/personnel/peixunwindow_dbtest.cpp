// 员工培训 and 员工培训维护 driven through their widgets: the courses and the
// participants of the current one, results and removals with the pass
// ratio, the course dialog's duration and date check, and the rights.

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "database/rowread.h"
#include "personnel/training.h"
#include "personnel/windows/frmpeixun.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/personnel_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_personnel_peixunwindow_dbtest {

namespace {

// Each test here runs against four persons and two courses, with all four persons enrolled in one
// course and none in the other. A test picks the current course with locateCourse(), which decides
// what the participant grid shows and what the commands act on, and marks participants with
// selectRows(). Dialogs are answered by handlers queued with whenModal() before the key or click
// that opens them. Results are then checked twice, in the grid's model through column() and in the
// table through stored().
class PeiXunWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        for (const char *no : {"P1", "P2", "P3", "P4"})
            db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, deptment, cz) values (?, '某', '生产部', 0)")
                          .arg(TableSuffix),
                      {QString::fromUtf8(no)});
        // One Course object is saved twice with just its name changed. Both saves have to insert a
        // row, so fire and aid are different courses.
        TrainingStore s(db(), AccountCode);
        Course c;
        c.pxproj = QStringLiteral("消防安全");
        c.begindate = c.enddate = QDate(2026, 12, 1);
        fire = s.save(c);
        c.pxproj = QStringLiteral("急救");
        aid = s.save(c);
        // Only fire gets participants. The empty aid lets a test tell whether the grid and the
        // commands really follow the current course.
        s.addParticipants(fire, {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")});
    }
    // Values come in row order, so comparing the result with a list checks the grid's sorting too.
    static QStringList column(const GridModel &m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, field).toString().trimmed();
        return out;
    }
    // "emp_no pass" of the course's live participants
    QStringList stored(qint64 pxNo)
    {
        QStringList out;
        // The order by makes first() and last() in the tests mean P1 and P4, whatever order the
        // rows were written in.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, pass from person_pxn%1 where px_no=? and cz=0 order by emp_no").arg(AccountCode),
            {pxNo});
        // The outer trim drops the blank left by a missing result: P4 without one gives "P4", not
        // "P4 ".
        while (nextRow(q))
            out << (q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed()).trimmed();
        return out;
    }
    // Clears first, so exactly the given rows end up selected. The numbers are rows of dsPersons
    // counted from 0, and select() leaves the current cell where it was.
    static void selectRows(TFrmPeiXun &w, const QList<int> &rows)
    {
        w.DBGrid2->clearSelection();
        for (int r : rows)
            w.DBGrid2->selectionModel()->select(w.dsPersons->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Call this before the window is built, so that the window opens with the clerk's rights. The
    // old admission row is deleted first, which lets one test call it twice with different rights.
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        // Just ledit varies. Opening, export and print stay granted, so a disabled command can be
        // put down to the edit right.
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'N22', '员工培训', 1, ?, 1, 1)"),
                  {int(edit)});
    }

    qint64 fire = 0, aid = 0;
    // As a member of the fixture it outlives the windows, which are locals of the test bodies.
    TempConfigFolder config;
};

// Goes from a course with four participants to one with none, so a grid that kept its old rows
// would be noticed.
TEST_F(PeiXunWindowTest, TheParticipantsFollowTheCurrentCourse)
{
    TFrmPeiXun w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("员工培训"));
    ASSERT_EQ(w.dsCourses->rowCount(), 2);
    w.locateCourse(fire);
    EXPECT_EQ(column(*w.dsPersons, QStringLiteral("emp_no")),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")}));
    w.locateCourse(aid);
    EXPECT_TRUE(column(*w.dsPersons, QStringLiteral("emp_no")).isEmpty());
    QStringList titles;
    for (const GridColumn &c : w.DBGrid2->columns())
        titles << c.title;
    EXPECT_EQ(titles.last(), QStringLiteral("考核结果"));
}

// F5 adds the persons picked in the person picker to the current course;
// a cancelled picker adds nobody.
TEST_F(PeiXunWindowTest, F5AddsThePickedPersonsToTheCurrentCourse)
{
    TFrmPeiXun w;
    w.show();
    w.locateCourse(aid);
    // Queued before the key press, because a modal dialog holds keyClick() until it is closed.
    whenModal<TFrmSelPerson2>([](TFrmSelPerson2 *d) { d->reject(); }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(stored(aid).isEmpty());

    whenModal<TFrmSelPerson2>(
        [](TFrmSelPerson2 *d) {
            // Takes over everyone the picker offers, here the four persons of SetUp(), and the
            // second click confirms.
            QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        },
        LeftOpen::Closes);
    // The button this time, after the key above, so both ways into the command are covered.
    QTest::mouseClick(w.F5BTN, Qt::LeftButton);
    EXPECT_EQ(stored(aid), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                        QStringLiteral("P4")}));
    EXPECT_EQ(column(*w.dsPersons, QStringLiteral("emp_no")).size(), 4);
    EXPECT_EQ(stored(fire).size(), 4);  // the other course keeps its own
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // message for last() to return.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// 考核合格 on three selected participants writes three results and the ratio
// in one go; the course list shows the new ratio.
TEST_F(PeiXunWindowTest, PassingTheSelectedParticipantsSetsTheRatio)
{
    TFrmPeiXun w;
    w.show();
    w.locateCourse(fire);
    selectRows(w, {0, 1, 2});
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(stored(fire), (QStringList{QStringLiteral("P1 合格"), QStringLiteral("P2 合格"), QStringLiteral("P3 合格"),
                                         QStringLiteral("P4")}));
    // Three of four participants passed: 3 / 4 = 75 %. Formatting with two decimals keeps the
    // comparison independent of how the database returns the number.
    EXPECT_EQ(Decimal::fromVariantOrZero(w.dsCourses->value(w.DBGrid1->currentRow(), QStringLiteral("pxratio"))).toString(2),
              QStringLiteral("75.00"));
    // Showing the new ratio must not move the list to another course, or the next command would
    // work on the wrong participants.
    EXPECT_EQ(w.currentCourse(), fire);

    // Row 3 is P4, the one left without a result.
    selectRows(w, {3});
    w.F8Click();
    EXPECT_EQ(stored(fire).last(), QStringLiteral("P4 不合格"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// Answers No first and lets the second attempt go through, with the same two rows selected both
// times.
TEST_F(PeiXunWindowTest, RemovingParticipantsAsksAndRefreshesEitherWay)
{
    TFrmPeiXun w;
    w.show();
    w.locateCourse(fire);
    selectRows(w, {0, 1});
    // One answer for one question. The second F6 finds none queued and counts as confirmed, as the
    // removal of P1 and P2 shows.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(stored(fire).size(), 4);
    EXPECT_EQ(w.currentCourse(), fire);

    // Selected anew, so the second attempt does not depend on the selection having outlived the
    // first.
    selectRows(w, {0, 1});
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(stored(fire), (QStringList{QStringLiteral("P3"), QStringLiteral("P4")}));
    EXPECT_EQ(column(*w.dsPersons, QStringLiteral("emp_no")), (QStringList{QStringLiteral("P3"), QStringLiteral("P4")}));
}

// Deleting a course keeps its participant rows.
TEST_F(PeiXunWindowTest, DeletingACourseKeepsItsParticipants)
{
    TFrmPeiXun w;
    w.show();
    w.locateCourse(fire);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.dsCourses->rowCount(), 1);
    // stored() counts rows with cz=0 only, so the participants must be neither deleted nor marked
    // as removed.
    EXPECT_EQ(stored(fire).size(), 4);
}

TEST_F(PeiXunWindowTest, TheCourseDialogComputesTheDurationAndChecksTheDates)
{
    TFrmPeiXun w;
    w.show();
    qint64 added = 0;
    whenModal<TFrmPeiXun_ad>([&](TFrmPeiXun_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工培训增加"));
        EXPECT_EQ(d->cmbStyle->count(), 7);
        d->edtProj->setText(QStringLiteral("质量意识"));
        d->edtBeginTime->setText(QStringLiteral("08:00"));
        d->edtEndTime->setText(QStringLiteral("17:30"));
        // Called directly, since setText() does not emit the signals that a user's typing and
        // leaving the field would.
        d->UpdateDuration();
        // 08:00 to 17:30 is nine and a half hours; the half hour is dropped, not rounded up.
        EXPECT_EQ(d->edtLong->value(), 9);
        d->edtBeginTime->setText(QStringLiteral("22:00"));
        d->edtEndTime->setText(QStringLiteral("06:00"));
        d->UpdateDuration();
        // An end before the begin means the next day: 6 - 22 = -16, and 24 more gives 8.
        EXPECT_EQ(d->edtLong->value(), 8);
        // the dates do not enter the duration
        d->edtBegin->setDate(QDate(2026, 5, 1));
        d->edtEnd->setDate(QDate(2026, 5, 3));
        d->edtBeginTime->setText(QStringLiteral("09:00"));
        d->edtEndTime->setText(QStringLiteral("12:00"));
        d->UpdateDuration();
        EXPECT_EQ(d->edtLong->value(), 3);

        // One day before the begin of 1 May. The refusal leaves the dialog open, so the same
        // handler can correct the date and confirm again.
        d->edtEnd->setDate(QDate(2026, 4, 30));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("结束日期不能小於开始日期!")});
        EXPECT_TRUE(d->isVisible());
        d->edtEnd->setDate(QDate(2026, 5, 3));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        // Copied out while the dialog is at hand. It stays 0 if the handler never gets here, which
        // the assertion after the key press catches.
        added = d->savedCourse();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_NE(added, 0);
    // the list stands on the new course
    EXPECT_EQ(w.currentCourse(), added);
    // Read back through a new store, so the values come from the database and not from the window.
    const Course c = TrainingStore(db(), AccountCode).course(added);
    EXPECT_EQ(c.pxproj, QStringLiteral("质量意识"));
    EXPECT_EQ(c.pxlong, 3);
    EXPECT_EQ(c.begintime, QStringLiteral("09:00"));

    // F3 edits the current course, which is the one just added, so no locateCourse() is needed.
    whenModal<TFrmPeiXun_ad>([&](TFrmPeiXun_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工培训修改"));
        EXPECT_EQ(d->edtProj->text(), QStringLiteral("质量意识"));
        EXPECT_EQ(d->edtLong->value(), 3);
        d->edtPlace->setText(QStringLiteral("二楼"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(TrainingStore(db(), AccountCode).course(added).pxplace, QStringLiteral("二楼"));
}

// Every command that writes needs the edit right, 参加人员 (F5) too: a
// view-only clerk's key or call opens no picker and adds nobody.
TEST_F(PeiXunWindowTest, WritingCommandsFollowTheEditRight)
{
    // The order matters: without the right aid must stay empty, and only the second pass fills it.
    // Turned round, the four participants would already be there when 0 is expected.
    for (const bool edit : {false, true}) {
        loginAsClerk(edit);
        TFrmPeiXun w;
        w.show();
        w.locateCourse(fire);
        for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F5BTN, w.F6BTN, w.F7BTN, w.F8BTN})
            EXPECT_EQ(b->isEnabled(), edit) << b->text().toStdString();
        // modalOpenedBy() gives the class name of the dialog, or an empty text when none opens.
        const QString dialog = edit ? QStringLiteral("TFrmPeiXun_ad") : QString();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), dialog);
        // A direct call goes past the disabled button, so the command has to check the right
        // itself.
        EXPECT_EQ(modalOpenedBy([&] { w.F3Click(); }), dialog);
        selectRows(w, {0});
        w.F7Click();

        w.locateCourse(aid);
        if (edit) {
            whenModal<TFrmSelPerson2>(
                [](TFrmSelPerson2 *d) {
                    QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
                    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
                },
                LeftOpen::Closes);
            QTest::keyClick(&w, Qt::Key_F5);
        } else {
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F5); }), QString());
            EXPECT_EQ(modalOpenedBy([&] { w.F5Click(); }), QString());
        }
        EXPECT_EQ(stored(aid).size(), edit ? 4 : 0);
    }
    EXPECT_EQ(stored(fire).first(), QStringLiteral("P1 合格"));
    EXPECT_EQ(stored(fire).size(), 4);
}

TEST_F(PeiXunWindowTest, TheMenuOpensTheListOnce)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N22")));
    MenuCommands::run(QStringLiteral("N22"));
    // The second run must bring up the window already open, so one visible window is counted
    // below.
    MenuCommands::run(QStringLiteral("N22"));
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TFrmPeiXun *>(top); w && w->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPeiXun *>(top))
            top->close();
    // MenuCommands is reached through static calls, so the entry would otherwise still be there
    // after this test.
    MenuCommands::remove(QStringLiteral("N22"));
}

}  // namespace

}  // namespace testfile_personnel_peixunwindow_dbtest
