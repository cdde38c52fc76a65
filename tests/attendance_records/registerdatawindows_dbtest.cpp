// 外勤数据, 休息数据, 直落数据, 调班数据 and 缺勤数据 driven through their
// widgets: each lists only its person's rows, adds for that person and
// changes a row in the register's own editor, deletes with the recompute of
// the row's days, 缺勤数据 refuses an addition while the leave unit is blank,
// and a clerk without the register's edit right reaches no write path.

#include "attendance_records/dayflagstore.h"
#include "attendance_records/diaobanstore.h"
#include "attendance_records/leaverecstore.h"
#include "attendance_records/windows/frmdayflagrec.h"
#include "attendance_records/windows/frmdiaoban.h"
#include "attendance_records/windows/frmleaverec.h"
#include "attendance_records/windows/frmregisterdata.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "database/dialect.h"
#include "tests/attendance_records/support/registerwindowtest.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_registerdatawindows_dbtest {

namespace {

// A number with a quote in it is a plain value to every viewer.
const QString kQuoted = QStringLiteral("0'1");

// Two persons share one database and one month. Rows are put in through the stores, the viewers
// under test read and change them, and the results are checked both in the viewer's model and by
// direct SQL, so a stale list and a wrong table show up separately.
class RegisterDataWindowTest : public RegisterWindowTest {
protected:
    // The base set-up runs first, because the month is taken from AccountCode and the persons are
    // added to the account that it prepares.
    void SetUp() override
    {
        RegisterWindowTest::SetUp();
        CurrentPersonContext = {};
        // The first six characters of AccountCode are read as year and month. 202612, for example,
        // becomes 20261201 and so the 1st of December 2026.
        month = QDate::fromString(AccountCode.left(6) + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(kQuoted, QStringLiteral("李四"));
    }
    // Runs after a test that stopped half-way too, so the clerk's menu command, any dialog still
    // open and the global person context do not reach the next test. The base class is torn down
    // last.
    void TearDown() override
    {
        MenuCommands::remove(QStringLiteral("T1"));
        closeLeftOpen<TFrmRegisterData, TFrmDayFlagRec_ad, TFrmDiaoBan_ad, TFrmLeaveRec_ad>();
        CurrentPersonContext = {};
        RegisterWindowTest::TearDown();
    }

    // Day numbers start at 1, so day(1) is month itself and day(14) adds 13 days.
    QDate day(int d) const { return month.addDays(d - 1); }
    // Builds the same "number, space, ISO date" text that recomputed() yields, so that the two
    // sets can be compared directly.
    QString personDay(const QString &empNo, int d) const { return empNo + u' ' + day(d).toString(Qt::ISODate); }
    // "emp_no yyyy-MM-dd" of every day handed to the recompute.
    static QSet<QString> recomputed(const ProcedureSpy &spy) { return RegisterWindowTests::RecomputedDays(spy); }
    // Goes through the model in row order, so the result also tells how the viewer sorts.
    // Converting each value with dateFromDb first makes the text independent of how the database
    // hands dates back.
    static QStringList shownDates(const GridModel &model, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << Dialect::dateFromDb(model.value(r, field)).toString(Qt::ISODate);
        return out;
    }
    // Counts only rows with cz=0. The table name has to be part of the SQL text, but the number is
    // bound, which is what lets the person with a quote in the number be counted.
    int liveRows(const QString &table, const QString &empNo)
    {
        return db().scalar(QStringLiteral("select count(*) from %1 where emp_no=? and cz=0").arg(table), {empNo}).toInt();
    }
    // The same day is passed as start and end, so each call registers a single day.
    void addDayFlag(const DayFlagKind &kind, const QString &empNo, int d, const QString &flag)
    {
        DayFlagStore(db(), AccountCode, kind).addForPerson(empNo, day(d), day(d), flag);
    }
    // Both ends are stored at midnight and the last day still belongs to the leave: 12 to 14
    // covers three days, as the recompute after its deletion shows.
    void addLeave(const QString &empNo, int from, int to)
    {
        LeaveRecs::Entry e;
        e.from = QDateTime(day(from), QTime(0, 0));
        e.to = QDateTime(day(to), QTime(0, 0));
        e.kind = QStringLiteral("事假");
        LeaveRecStore(db(), AccountCode).add({empNo}, e);
    }
    // The first day ends up in fromdate and the other one in todate, the two fields the swap test
    // looks rows up by.
    void addSwap(const QString &empNo, int d, int other)
    {
        DiaoBanStore(db(), AccountCode).addForPerson(empNo, DiaoBanStore::Swap{ShiftSwaps::kTwoDays, day(d), day(other), QString()});
    }
    // Gives the first row with that date, or -1 when the date is not listed. The result is passed
    // to the grid as a row number, so it relies on model and grid sharing one row order, and it
    // must be worked out again after each reload.
    int rowOf(const TFrmRegisterData &v, const QString &field, int d) const
    {
        return int(shownDates(*v.dset1, field).indexOf(day(d).toString(Qt::ISODate)));
    }

    // First day of the account's month, set in SetUp; day() counts from it.
    QDate month;
};

// One register seen from its three sides: the screen gives the kind and its flags, the view builds
// the viewer, and show is the opener that runs it modally. The functions are called only when the
// test loop reaches the case.
struct DayFlagCase {
    const char *name;
    const DayFlagScreen &(*screen)();
    const RegisterDataView &(*view)();
    void (*show)(const QString &);
};

// The name is also the expected caption: the viewer shows it as it stands and the editor adds 增加
// or 修改 to it.
const DayFlagCase kDayFlagCases[] = {
    {"外勤数据", DayFlagScreens::FieldWork, RegisterDataViews::FieldWork, ShowOutData},
    {"休息数据", DayFlagScreens::Rest, RegisterDataViews::Rest, ShowRestData},
    {"直落数据", DayFlagScreens::ContinuousWork, RegisterDataViews::ContinuousWork, ShowFallData},
};

// Deleting a rest or continuous-work row used to leave the daily results as
// they were until the next computation; here every delete recomputes its
// day, as the registers' own lists do, so the results never show a deleted
// registration.
TEST_F(RegisterDataWindowTest, TheDayFlagViewersListAddChangeAndDeleteTheirPersonsRows)
{
    // Nothing is removed between passes, and the counts 4, 3 and 1 are the same for each kind.
    // They hold because the table name is derived from the kind.
    for (const DayFlagCase &c : kDayFlagCases) {
        SCOPED_TRACE(c.name);
        const DayFlagScreen &screen = c.screen();
        const DayFlagKind &kind = *screen.kind;
        const QString table = DayFlagStore(db(), AccountCode, kind).tableName();
        // The column names come from the kind's stem: the date field is looked up in lower case
        // here, while the flag column further down is built from the stem unchanged.
        const QString dateField = kind.stem.toLower() + QStringLiteral("_date");
        addDayFlag(kind, QStringLiteral("001"), 9, kind.flags.first());
        // The 5th is stored before the 3rd, yet the viewer is expected to list the 3rd first, so
        // the order comes from the viewer and not from the insertion.
        addDayFlag(kind, kQuoted, 5, kind.flags.first());
        addDayFlag(kind, kQuoted, 3, kind.flags.first());

        // the person the daily window points at, found by the opener
        CurrentPersonContext = {kQuoted, QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("生产部")};
        // The handler is registered before the opener is called, because the opener blocks until
        // its dialog closes. Each handler therefore has to close the dialog itself, here with
        // Escape.
        whenModal<TFrmRegisterData>([&](TFrmRegisterData *v) {
            EXPECT_EQ(v->windowTitle(), QString::fromUtf8(c.name));
            EXPECT_EQ(v->lblPerson->text(), QStringLiteral("工号: 0'1    姓名: 李四"));
            EXPECT_EQ(shownDates(*v->dset1, dateField),
                      (QStringList{day(3).toString(Qt::ISODate), day(5).toString(Qt::ISODate)}));
            QTest::keyClick(v, Qt::Key_Escape);
        });
        c.show(kQuoted);
        whenModal<TFrmRegisterData>([&](TFrmRegisterData *v) {
            EXPECT_EQ(v->dset1->rowCount(), 0);
            v->reject();
        });
        // Pasted into the SQL, this text would match every row. As a plain value it equals no
        // person's number, so the list opens empty.
        c.show(QStringLiteral("001' or '1'='1"));

        // No answer is queued in this test, so the delete question further down gets the
        // recorder's default reply, and the delete goes ahead on it.
        MessageRecorder messages;
        TFrmRegisterData v(c.view(), AccountCode, kQuoted, QStringLiteral("李四"));
        // F2: the register's addition for this one person
        whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.name) + QStringLiteral("增加"));
            EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 0'1    姓名: 李四"));
            // A range of two days makes two rows, which takes the viewer from 2 rows to 4 and has
            // both days recomputed.
            d->dtpFrom->setDate(day(7));
            d->dtpTo->setDate(day(8));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        {
            // The block ends this spy before another one is put on the same procedure for the
            // delete, and it keeps the recompute of the change out of both sets.
            ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
            QTest::keyClick(&v, Qt::Key_F2);
            EXPECT_EQ(recomputed(recompute), (QSet<QString>{personDay(kQuoted, 7), personDay(kQuoted, 8)}));
        }
        // The model and the table are checked separately: the first shows that the viewer reloaded
        // itself after the addition, the second that the rows were stored.
        EXPECT_EQ(v.dset1->rowCount(), 4);
        EXPECT_EQ(liveRows(table, kQuoted), 4);

        // F3: a new flag for the row of the 5th
        v.DBGrid1->setCurrentRow(rowOf(v, dateField, 5));
        whenModal<TFrmDayFlagRec_ad>([&](TFrmDayFlagRec_ad *d) {
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.name) + QStringLiteral("修改"));
            EXPECT_EQ(d->dtpFrom->date(), day(5));
            // The rows were added with the first flag, so choosing the second is a real change.
            // This needs at least two flags in the kind and radio buttons in the order of
            // kind.flags.
            d->rbFlags.at(1)->setChecked(true);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        QTest::keyClick(&v, Qt::Key_F3);
        // The flag is read from the table and not from the grid, so the check proves the change
        // was saved. Trimming lets a value padded by the column still compare equal.
        EXPECT_EQ(db().scalar(QStringLiteral("select %1 from %2 where emp_no=? and %3=?")
                                  .arg(kind.stem + QStringLiteral("_flag"), table, dateField),
                              {kQuoted, Dialect::dateToDb(db().kind(), day(5))})
                      .toString()
                      .trimmed(),
                  kind.flags.at(1));

        // F4 on the row of the 3rd: asked, deleted, its day recomputed
        v.DBGrid1->setCurrentRow(rowOf(v, dateField, 3));
        messages.clear();
        // Created only now, so the set holds the deletion's own day and nothing from the addition
        // or the change before it.
        ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
        QTest::keyClick(&v, Qt::Key_F4);
        EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
        EXPECT_EQ(recomputed(recompute), QSet<QString>{personDay(kQuoted, 3)});
        // -1 means the date has left the reloaded list. Four rows less one leave three, and the
        // other person's single row is untouched.
        EXPECT_EQ(rowOf(v, dateField, 3), -1);
        EXPECT_EQ(liveRows(table, kQuoted), 3);
        EXPECT_EQ(liveRows(table, QStringLiteral("001")), 1);
    }
}

// Deleting a swap used to recompute its 调班日期 alone, leaving the 对调日期
// computed with the swap that no longer exists; here both days are
// recomputed.
TEST_F(RegisterDataWindowTest, TheShiftSwapViewerAddsChangesAndDeletesWithBothDaysRecomputed)
{
    const QString table = DiaoBanStore(db(), AccountCode).tableName();
    // The other person's swap has to be there before the viewer is built: it must neither be
    // listed nor be touched by the deletion at the end.
    addSwap(QStringLiteral("001"), 4, 5);
    addSwap(kQuoted, 10, 11);
    MessageRecorder messages;
    // The viewer loads its rows while it is constructed, so the rows it should start with are
    // stored before this line.
    TFrmRegisterData v(RegisterDataViews::ShiftSwaps(), AccountCode, kQuoted, QStringLiteral("李四"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("调班数据"));
    EXPECT_EQ(shownDates(*v.dset1, QStringLiteral("fromdate")), QStringList{day(10).toString(Qt::ISODate)});

    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班数据增加"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 0'1    姓名: 李四"));
        d->rbTwoDays->setChecked(true);
        d->dtpFrom->setDate(day(2));
        d->dtpTo->setDate(day(3));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&v, Qt::Key_F2);
    // One stored swap plus the one just added makes two, in the table as in the list.
    EXPECT_EQ(liveRows(table, kQuoted), 2);
    EXPECT_EQ(v.dset1->rowCount(), 2);

    v.DBGrid1->setCurrentRow(rowOf(v, QStringLiteral("fromdate"), 2));
    whenModal<TFrmDiaoBan_ad>([&](TFrmDiaoBan_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调班数据修改"));
        EXPECT_EQ(d->dtpFrom->date(), day(2));
        // Only the second date moves, from the 3rd to the 6th. The first stays on the 2nd, so the
        // row can still be found by it.
        d->dtpTo->setDate(day(6));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&v, Qt::Key_F3);
    // The other listed swap ends on the 11th, so exactly one row with the 6th means the change
    // replaced the old date and added no second row.
    EXPECT_EQ(shownDates(*v.dset1, QStringLiteral("todate")).count(day(6).toString(Qt::ISODate)), 1);

    v.DBGrid1->setCurrentRow(rowOf(v, QStringLiteral("fromdate"), 10));
    messages.clear();
    // The spy starts after the addition and the change, whose days would otherwise mix with the
    // two expected from the deletion.
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    QTest::keyClick(&v, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(recomputed(recompute), (QSet<QString>{personDay(kQuoted, 10), personDay(kQuoted, 11)}));
    EXPECT_EQ(liveRows(table, kQuoted), 1);
    EXPECT_EQ(liveRows(table, QStringLiteral("001")), 1);
    EXPECT_EQ(v.dset1->rowCount(), 1);
}

TEST_F(RegisterDataWindowTest, TheLeaveViewerRefusesAnAdditionWhileTheLeaveUnitIsBlank)
{
    MessageRecorder messages;
    TFrmRegisterData v(RegisterDataViews::Leave(), AccountCode, kQuoted, QStringLiteral("李四"));
    // The viewer is built once and the setting is changed under it, so the leave unit has to be
    // looked up at each F2. Spaces alone and NULL both count as blank.
    for (const char *blank : {"update attsyssetup set leave_unit='  '", "update attsyssetup set leave_unit=NULL"}) {
        db().exec(QString::fromLatin1(blank));
        messages.clear();
        // An empty string from modalOpenedBy means that no dialog came up: the refusal comes
        // before the editor and not when it is saved.
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&v, Qt::Key_F2); }), QString()) << blank;
        EXPECT_EQ(messages.texts(), QStringList{LeaveRecs::kNoLeaveUnit}) << blank;
    }
}

TEST_F(RegisterDataWindowTest, TheLeaveViewerAddsChangesOnDoubleClickAndDeletesWithEveryDayRecomputed)
{
    const QString table = LeaveRecStore(db(), AccountCode).tableName();
    addLeave(QStringLiteral("001"), 2, 3);
    // A leave over three days, so that the recompute after the deletion can be told from one that
    // takes just the first or the last day.
    addLeave(kQuoted, 12, 14);
    MessageRecorder messages;
    TFrmRegisterData v(RegisterDataViews::Leave(), AccountCode, kQuoted, QStringLiteral("李四"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("缺勤数据"));
    EXPECT_EQ(v.dset1->rowCount(), 1);

    // F2: the editor starts on the viewer's person; it is not kept open for
    // another addition
    messages.answers = {Msg::Answer::No};
    // Unlike the day-flag and swap editors, this one carries the person in edit fields, so both
    // number and name are checked there and not in a label.
    whenModal<TFrmLeaveRec_ad>([&](TFrmLeaveRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("缺勤数据增加"));
        EXPECT_EQ(d->edtEmpNo->text(), kQuoted);
        EXPECT_EQ(d->edtEmpName->text(), QStringLiteral("李四"));
        d->dtpFrom->setDateTime(QDateTime(day(5), QTime(8, 0)));
        d->dtpTo->setDateTime(QDateTime(day(5), QTime(12, 0)));
        d->cbxKind->setCurrentIndex(d->cbxKind->findText(QStringLiteral("事假")));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&v, Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{"保存OK！还要继续添加吗?"});
    EXPECT_EQ(liveRows(table, kQuoted), 2);
    EXPECT_EQ(v.dset1->rowCount(), 2);

    // a double click is F3
    messages.clear();
    v.DBGrid1->setCurrentRow(rowOf(v, QStringLiteral("fromdate"), 5));
    // Registered well before the double click that opens the editor; the grid still has to be
    // shown and the click position found in between.
    whenModal<TFrmLeaveRec_ad>([&](TFrmLeaveRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("缺勤数据修改"));
        d->edtReason->setText(QStringLiteral("看病"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // Checked inside the handler, right after the button: saving a change does not ask whether
        // to go on adding, as saving an addition does.
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    });
    // The grid must have a size and be laid out before visualRect can give a cell position that a
    // mouse click will hit.
    v.resize(700, 400);
    v.show();
    const int r = rowOf(v, QStringLiteral("fromdate"), 5);
    const QPoint at = v.DBGrid1->visualRect(v.DBGrid1->model()->index(r, 0)).center();
    // Item views take their mouse input through the viewport, and visualRect uses its coordinates,
    // so both clicks are sent there and not to DBGrid1.
    QTest::mouseClick(v.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    // The count covers the whole table, so 1 also shows that no other leave received the reason.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where leave_reason=?").arg(table),
                          {QStringLiteral("看病")})
                  .toInt(),
              1);

    // F4 on the leave of the 12th to the 14th: each of its days
    v.DBGrid1->setCurrentRow(rowOf(v, QStringLiteral("fromdate"), 12));
    messages.clear();
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    QTest::keyClick(&v, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    // The leave ends at midnight of the 14th, yet the 14th is recomputed as well: the last day is
    // included whatever its time.
    EXPECT_EQ(recomputed(recompute),
              (QSet<QString>{personDay(kQuoted, 12), personDay(kQuoted, 13), personDay(kQuoted, 14)}));
    EXPECT_EQ(liveRows(table, kQuoted), 1);
    EXPECT_EQ(liveRows(table, QStringLiteral("001")), 1);
}

// Another clerk holding the row: the delete fails whole, with its message,
// and nothing is deleted or recomputed; a row another clerk deleted already
// leaves the list on the next refresh without an error.
TEST_F(RegisterDataWindowTest, TheDeleteMeetsAnotherClerksWorkOnTheSameRowCleanly)
{
    const QString table = LeaveRecStore(db(), AccountCode).tableName();
    // Two leaves for the two halves of the test: the one of the 12th is locked by the other
    // connection, the one of the 20th is deleted by it.
    addLeave(kQuoted, 12, 14);
    addLeave(kQuoted, 20, 21);
    MessageRecorder messages;
    TFrmRegisterData v(RegisterDataViews::Leave(), AccountCode, kQuoted, QStringLiteral("李四"));
    ASSERT_EQ(v.dset1->rowCount(), 2);
    // A second connection to the same database plays the other clerk; its locks and changes are
    // foreign to the viewer's connection.
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        // Without a where clause the update touches every row, so the leave of the 12th stays
        // locked as long as the transaction is open.
        other.exec(QStringLiteral("update %1 set leave_reason='x'").arg(table));
        // The lock is held by this same thread, which cannot roll back while F4 waits for it. The
        // short timeout turns the wait into a failure.
        db().setLockTimeout(300);
        v.DBGrid1->setCurrentRow(rowOf(v, QStringLiteral("fromdate"), 12));
        ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
        QTest::keyClick(&v, Qt::Key_F4);
        // The question comes first and the failure second. Just the start of the failure text is
        // compared; the remainder is left open.
        ASSERT_EQ(messages.texts().size(), 2);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("删除失败!"))) << messages.last().toStdString();
        EXPECT_TRUE(recomputed(recompute).isEmpty());
        // Undoes the x in leave_reason and gives up the locks before the rows are counted below.
        held.rollback();
    }
    EXPECT_EQ(liveRows(table, kQuoted), 2);

    // Takes the leave of the 20th and spares the one of the 12th. The viewer is not told, so its
    // list still offers the deleted row.
    other.exec(QStringLiteral("delete from %1 where fromdate>=?").arg(table),
               {Dialect::dateTimeToDb(other.kind(), QDateTime(day(20), QTime(0, 0)))});
    messages.clear();
    v.DBGrid1->setCurrentRow(rowOf(v, QStringLiteral("fromdate"), 20));
    QTest::keyClick(&v, Qt::Key_F4);
    // Only the question appears: deleting a row that is already gone is not reported as an error,
    // and the reload brings the list down to one row.
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(liveRows(table, kQuoted), 1);
    EXPECT_EQ(v.dset1->rowCount(), 1);
}

// The viewers hold the rights of the registers' lists.
TEST_F(RegisterDataWindowTest, AClerkWithoutTheRegistersEditRightReachesNoWritePath)
{
    const struct {
        const RegisterDataView &(*view)();
        const char *rightsOf;
    } cases[] = {
        {RegisterDataViews::FieldWork, "外勤登记"},   {RegisterDataViews::Rest, "休息登记"},
        {RegisterDataViews::ContinuousWork, "直落登记"}, {RegisterDataViews::ShiftSwaps, "调班登记"},
        {RegisterDataViews::Leave, "缺勤登记"},
    };
    // One row per register for the same person, so that each viewer has something a change or a
    // deletion could act on.
    addDayFlag(DayFlags::FieldWork(), QStringLiteral("001"), 3, DayFlags::FieldWork().flags.first());
    addDayFlag(DayFlags::Rest(), QStringLiteral("001"), 3, DayFlags::Rest().flags.first());
    addDayFlag(DayFlags::ContinuousWork(), QStringLiteral("001"), 3, DayFlags::ContinuousWork().flags.first());
    addSwap(QStringLiteral("001"), 4, 5);
    addLeave(QStringLiteral("001"), 2, 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rightsOf);
        const RegisterDataView &view = c.view();
        const QString table = view.table(AccountCode);
        // The previous pass ended logged in as the clerk, so the full login is restored before the
        // first viewer is built.
        loginOnInstalledAccount();
        // a viewer opened while the right was held
        TFrmRegisterData before(view, AccountCode, QStringLiteral("001"), QStringLiteral("张三"));
        // The login changes between the two viewers: one was built while the right was held, the
        // other is built without it.
        loginAsClerk(QStringLiteral("T1"), QString::fromUtf8(c.rightsOf), false);
        MessageRecorder messages;
        TFrmRegisterData v(view, AccountCode, QStringLiteral("001"), QStringLiteral("张三"));
        // The list is still filled without the edit right; a row is also needed for F3, F4 and the
        // double click to have a target.
        ASSERT_EQ(v.dset1->rowCount(), 1);
        for (QPushButton *b : {v.F2BTN, v.F3BTN, v.F4BTN})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        // The keys are tried apart from the buttons, since a disabled button alone does not prove
        // that its key is dead.
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&v, Qt::Key(key)); }), QString()) << key;
        v.resize(700, 400);
        v.show();
        const QPoint at = v.DBGrid1->visualRect(v.DBGrid1->model()->index(0, 0)).center();
        // The double click is a further way to the F3 editor, so it has to be closed off as well.
        EXPECT_EQ(modalOpenedBy([&] { QTest::mouseDClick(v.DBGrid1->viewport(), Qt::LeftButton, {}, at); }),
                  QString());
        // F4 has been pressed by now, so an empty recorder also shows that the delete question was
        // not even asked.
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        // a viewer opened before the right went reads it again: no editor
        // opens, and a delete asked for stores nothing
        EXPECT_EQ(modalOpenedBy([&] {
                      // Calling the handlers directly passes by buttons and keys, so what stops
                      // the editors here is the check inside the handlers.
                      before.F2BTNClick();
                      before.F3BTNClick();
                  }),
                  QString());
        // This viewer still asks, and the default reply agrees, but the row count stays at 1: the
        // right is checked again after the question.
        before.F4BTNClick();
        EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
        EXPECT_EQ(liveRows(table, QStringLiteral("001")), 1);
        // Removed at the end of each pass because the next one logs in under the same command with
        // another register's rights.
        MenuCommands::remove(QStringLiteral("T1"));
    }
}

}  // namespace

}  // namespace testfile_attendance_records_registerdatawindows_dbtest
