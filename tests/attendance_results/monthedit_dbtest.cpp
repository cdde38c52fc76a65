// 月出勤记录维护: the store's one save (figures, approval, zero fill, the
// year so far, all or nothing), the frozen approved month, rows changed by
// another workstation meanwhile, the B books' twins, and the dialog driven
// from the month results window (F3, double click, 结果修改, 下笔, closing,
// a failed save, the rights). On the month computed by the procedures
// (support/resultsmonth.h): 002 has an early leave on 12-14 and a day of
// absence on 12-15.

#include "attendance_results/monthedit.h"
#include "attendance_results/windows/frmmonproc.h"
#include "attendance_results/windows/frmmonproc_ad.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/attendance_results/support/resultsmonth.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace testfile_attendance_results_monthedit_dbtest {

namespace {

// Runs saves of a person's corrected month against a real database, first through MonthEditStore
// alone and then through the editor dialog opened from the month results window. The store tests
// follow one path: read a row, copy it, change the copy, then hand both to save, which uses the
// first as its picture of what was stored and refuses when the table has moved on. A row read
// before an earlier successful save is therefore stale and has to be read again. Results are
// checked by reading the person table directly, so the store's own read cannot hide a wrong write.
// The window tests add clicks and keys on top of the same fixture and helpers.
class MonthEditTest : public ResultsMonthDbTest {
protected:
    // Looks only at the live row (cz=0), so a test that sets cz=1 has to fetch the issue
    // beforehand; afterwards this query no longer finds the person.
    qint64 issueOf(const QString &empNo)
    {
        return db().scalar(QStringLiteral("select issue from person%1 where emp_no=? and cz=0").arg(kCode), {empNo})
            .toLongLong();
    }
    // A person column as a number without trailing zeros, "null" for NULL.
    QString fig(const QString &empNo, const QString &column)
    {
        // A column name cannot be bound as a parameter, so it goes into the text through
        // checkedIdentifier, while the number is bound. The cz=0 condition keeps a resigned row
        // with the same number out of the answer.
        const QVariant v = db().scalar(
            QStringLiteral("select %1 from person%2 where emp_no=? and cz=0").arg(Dialect::checkedIdentifier(column), kCode),
            {empNo});
        // Told apart from zero before any conversion, because the zero fill tests depend on the
        // difference between NULL and 0.
        if (v.isNull())
            return QStringLiteral("null");
        // Normalizing lets a stored 0.50 compare equal to the "0.5" a test expects, whatever scale
        // the database returns. A value that is not a decimal comes back as its plain text.
        const std::optional<Decimal> d = Decimal::fromVariant(v);
        return d ? d->normalized().toString() : v.toString();
    }
    // The code selects the books: kCode reads the plain columns, kCodeB their twins, while the
    // issue comes from the same person table for both. A missing row is recorded as a failure but
    // does not stop the test, which goes on with an empty row.
    MonthEditRow readRow(const QString &empNo, const QString &code = kCode)
    {
        const std::optional<MonthEditRow> r = MonthEditStore(db(), code).read(issueOf(empNo));
        EXPECT_TRUE(r.has_value()) << empNo.toStdString();
        return r.value_or(MonthEditRow());
    }
    static std::optional<Decimal> num(const char *text) { return Decimal::parse(QString::fromLatin1(text)); }
    // Another workstation on the same database.
    std::unique_ptr<Database> otherConnection()
    {
        // A connection of its own has its own transaction, so what it locks really blocks db(). It
        // closes when the returned pointer goes out of scope.
        auto other = std::make_unique<Database>(QStringLiteral("monthedit_other"));
        other->open(t.settings());
        return other;
    }

    TempConfigFolder config;
};

// The approved month keeps the hand figures through a totals run; an
// unapproved one is totalled again from the daily rows. The year so far
// follows the month either way.
TEST_F(MonthEditTest, AHandEditThenATotalsRun)
{
    // The approved pass runs first and the unapproved one starts from the same figures, which
    // works only because the approval is taken off again at the end of the pass.
    for (const bool approved : {true, false}) {
        // Sets the starting point from the daily rows: the absence on 12-15 gives absent_days 1.
        // In the second pass this also replaces the 0.5 left by the first.
        totalMonth(QStringLiteral("002"));
        ASSERT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("1"));
        const MonthEditRow before = readRow(QStringLiteral("002"));
        ASSERT_FALSE(before.approved);
        MonthEditRow edited = before;
        // Both values differ from what the totals run computes (0.5 against 1, 5 against 20), so
        // the checks after the second run can tell which side won.
        edited.figures[QStringLiteral("absent_days")] = num("0.5");
        edited.figures[QStringLiteral("early_times")] = num("5");
        edited.approved = approved;
        MonthEditStore(db(), kCode).save(before, edited, true);
        EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("0.5"));
        EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00")), QStringLiteral("0.5"));
        EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("approved")), approved ? QStringLiteral("1") : QStringLiteral("0"));

        // The same run as at the start, now over the saved row. With approval, absent_days stays
        // 0.5 and early_times 5; without it they return to 1 and 20, and absent_days_00 moves
        // along with absent_days.
        totalMonth(QStringLiteral("002"));
        const QString absent = approved ? QStringLiteral("0.5") : QStringLiteral("1");
        EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), absent) << approved;
        EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00")), absent) << approved;
        EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("early_times")), approved ? QStringLiteral("5") : QStringLiteral("20"));
        // Without this reset the next pass would total an approved row, absent_days would stay 0.5
        // and the assertion on 1 at its start would stop the test.
        db().exec(QStringLiteral("update person%1 set approved=0 where emp_no='002'").arg(kCode));
    }
}

TEST_F(MonthEditTest, BlankFiguresAreZeroFilledOrStayNullAndTheYearFollows)
{
    // The nulls in water and elect give the zero fill something to do. nightamt=3 and gsjts=1 are
    // real values, so that finding them NULL after the second save proves they were blanked and
    // had not been empty all along.
    db().exec(QStringLiteral("update person%1 set water=null, elect=null, nightamt=3, gsjts=1 where emp_no='001'").arg(kCode));
    MonthEditRow before = readRow(QStringLiteral("001"));
    MonthEditRow edited = before;
    edited.figures[QStringLiteral("rwork_days")] = num("12.5");
    edited.figures[QStringLiteral("restover_times")] = num("4");
    edited.figures[QStringLiteral("late_cs")] = num("2");
    MonthEditStore(db(), kCode).save(before, edited, true);
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days_00")), QStringLiteral("12.5"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("Restover_times_00")), QStringLiteral("4"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("late_cs_00")), QStringLiteral("2"));
    // nightamt was not edited here; its 3 came in by SQL. The save still brings its yearly column
    // up to date, so the sums are not limited to changed figures.
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("nightamt_00")), QStringLiteral("3"));

    // every figure left blank
    before = readRow(QStringLiteral("001"));
    edited = before;
    // Going through FigureColumns instead of a written list means a column added there is tested
    // too, and must then either become 0 or be named in stayNull.
    for (const QString &c : MonthEdit::FigureColumns())
        edited.figures[c] = std::nullopt;
    MonthEditStore(db(), kCode).save(before, edited, true);
    // For these six a blank is stored as NULL; the other figure columns get 0 in its place.
    const QStringList stayNull = {"nightamt", "gsjts", "cjts", "hjts", "njts", "qtjts"};
    for (const QString &c : MonthEdit::FigureColumns()) {
        EXPECT_EQ(fig(QStringLiteral("001"), c), stayNull.contains(c) ? QStringLiteral("null") : QStringLiteral("0"))
            << c.toStdString();
    }
    // Neither save in this test gave water a value, so the 0 comes from the fill replacing the
    // NULL set at the start.
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("water")), QStringLiteral("0"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("elect")), QStringLiteral("0"));
    // the year so far counts a blank as nothing
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days_00")), QStringLiteral("0"));
    // The month keeps NULL for nightamt while its yearly column becomes 0, down from the 3 of the
    // first save.
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("nightamt_00")), QStringLiteral("0"));
    // a charge already there stays
    db().exec(QStringLiteral("update person%1 set water=12.3 where emp_no='001'").arg(kCode));
    before = readRow(QStringLiteral("001"));
    // The same row on both sides is a save without any edit. It still runs the fill, and 12.3
    // surviving shows that the fill replaces only NULL.
    MonthEditStore(db(), kCode).save(before, before, true);
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("water")), QStringLiteral("12.3"));
}

// Another workstation holding the person row (PostgreSQL) or the database
// (SQLite), or the year's sums failing after the figures were written:
// nothing of the save stays.
TEST_F(MonthEditTest, AFailedSaveLeavesFiguresAndYearAsTheyWere)
{
    // Gives month and year the value 1, so that a half finished save with 3 would show up in
    // either column.
    totalMonth(QStringLiteral("002"));
    const MonthEditRow before = readRow(QStringLiteral("002"));
    MonthEditRow edited = before;
    edited.figures[QStringLiteral("absent_days")] = num("3");
    {
        const std::unique_ptr<Database> other = otherConnection();
        Transaction held(*other);
        // Setting cz to itself changes no data but takes the lock, which is held until the
        // rollback because the statement runs inside the transaction.
        other->exec(QStringLiteral("update person%1 set cz=cz where emp_no='002'").arg(kCode));
        // Keeps the wait for the held lock short; the save is expected to run into this limit and
        // throw.
        db().setLockTimeout(300);
        EXPECT_THROW(MonthEditStore(db(), kCode).save(before, edited, true), DbError);
        // The failed save must have closed its own transaction. One left open would take in the
        // statements that follow, and the later saves would no longer stand alone.
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("1"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00")), QStringLiteral("1"));

    // an earlier month of the year whose person table lacks the figures
    db().exec(QStringLiteral("insert into attaccount (accname) values ('202601月份帐套')"));
    // The table exists but has no figure columns, so summing the year over it fails inside the
    // save, at a later point than the lock did.
    db().exec(QStringLiteral("create table person202601 (issue integer, emp_no varchar(20), cz integer)"));
    // The row read at the start can be used again because the first failure wrote nothing; had it
    // left a 3 behind, the picture would no longer match.
    EXPECT_THROW(MonthEditStore(db(), kCode).save(before, edited, true), DbError);
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("1"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00")), QStringLiteral("1"));

    // Only the table goes; its line in attaccount stays. The save that follows succeeds, so an
    // account listed without a person table does not stop the year's sums.
    db().exec(QStringLiteral("drop table person202601"));
    MonthEditStore(db(), kCode).save(before, edited, true);
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("3"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00")), QStringLiteral("3"));
}

TEST_F(MonthEditTest, AnApprovedMonthChangesOnlyWithItsApprovalWithdrawn)
{
    db().exec(QStringLiteral("update person%1 set approved=1, rwork_days=20 where emp_no='001'").arg(kCode));
    const MonthEditRow before = readRow(QStringLiteral("001"));
    ASSERT_TRUE(before.approved);
    // The copy keeps approved set, and that is what gets the changed figure refused: 18 in place
    // of 20 while the month remains approved.
    MonthEditRow edited = before;
    edited.figures[QStringLiteral("rwork_days")] = num("18");
    try {
        MonthEditStore(db(), kCode).save(before, edited, true);
        ADD_FAILURE() << "saved";
    } catch (const MonthEditRefused &e) {
        EXPECT_EQ(e.message, MonthEdit::kApproved);
    }
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("20"));

    // kept approved and unchanged: the year so far is brought up to date
    MonthEditStore(db(), kCode).save(before, before, true);
    // The 20 was put into the month by SQL without touching the yearly column, so finding it here
    // shows that the save recomputed the sum.
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days_00")), QStringLiteral("20"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("approved")), QStringLiteral("1"));

    // 核准 unchecked: the figures and the withdrawn approval in one save
    edited.approved = false;
    // The edited row still carries the 18 from the refused attempt, now with the approval off. The
    // stored side is read anew because a save has gone through since the first read.
    MonthEditStore(db(), kCode).save(readRow(QStringLiteral("001")), edited, true);
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("18"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days_00")), QStringLiteral("18"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("approved")), QStringLiteral("0"));
}

// What another workstation did between the read and the save stands: the
// save is refused with nothing written.
TEST_F(MonthEditTest, RowsChangedMeanwhileAreRefusedNotOverwritten)
{
    // Each case is one change made behind the editor's back, the message it must lead to and the
    // rwork_days that must be left. The clerk's own value is 9 throughout, so a 9 in the table
    // would mean an overwrite.
    struct Case {
        const char *name;
        const char *otherChange;  // on 002, from the other connection
        QString refusal;
        const char *rworkDays;    // 002's figure afterwards
    };
    // The first case shows which message wins: a row approved meanwhile is reported as that and
    // not as a general change. A row with cz=1 counts as gone although it is still in the table.
    const Case cases[] = {
        {"approved", "approved=1", MonthEdit::kApprovedMeanwhile, "0"},
        {"totalled", "rwork_days=7", MonthEdit::kChangedMeanwhile, "7"},
        {"resigned", "cz=1", MonthEdit::kRowGone, "0"},
    };
    for (const Case &c : cases) {
        // Undoes the previous case. It has to come before the issue is looked up, since that
        // lookup finds live rows only.
        db().exec(QStringLiteral("update person%1 set cz=0, approved=0, rwork_days=0 where emp_no='002'").arg(kCode));
        // Kept for the whole case: after cz=1 the row can be reached only by its issue.
        const qint64 issue = issueOf(QStringLiteral("002"));
        const MonthEditRow before = readRow(QStringLiteral("002"));
        MonthEditRow edited = before;
        edited.figures[QStringLiteral("rwork_days")] = num("9");
        // The connection is a temporary that closes at the end of this statement, so the save
        // meets a finished change and not a lock.
        otherConnection()->exec(
            QStringLiteral("update person%1 set %2 where issue=?").arg(kCode, QString::fromLatin1(c.otherChange)), {issue});
        try {
            MonthEditStore(db(), kCode).save(before, edited, true);
            ADD_FAILURE() << c.name << ": saved";
        } catch (const MonthEditRefused &e) {
            EXPECT_EQ(e.message, c.refusal) << c.name;
        }
        // Asked by issue and not through fig, which skips rows with cz=1. Comparing as doubles
        // keeps the number of decimals returned by the database out of the test.
        EXPECT_EQ(db().scalar(QStringLiteral("select rwork_days from person%1 where issue=?").arg(kCode), {issue})
                      .toString()
                      .toDouble(),
                  QString::fromLatin1(c.rworkDays).toDouble())
            << c.name;
    }
}

TEST_F(MonthEditTest, RefusalsWriteNothing)
{
    // One read serves every case because a refused save must not change the row. The accepted save
    // at the end uses it too and would be refused if a case had written something.
    const MonthEditRow before = readRow(QStringLiteral("001"));
    struct Case {
        const char *column;
        const char *value;
        bool mayEdit;
        QString refusal;
    };
    // The value 2 in the first case is valid, so only the missing right can refuse it. The others
    // have the right and fail on the value: a fraction in a count, a third decimal, an amount that
    // is too large. Their messages put the field's caption in front of the reason.
    const Case cases[] = {
        {"rwork_days", "2", false, MonthEdit::kNoRight},
        {"late_cs", "1.5", true, QStringLiteral("迟到次数: ") + MonthEdit::kWholeNumber},
        {"rwork_days", "1.234", true, QStringLiteral("上班天数: ") + MonthEdit::kTwoPlaces},
        {"nightamt", "10000000000000000", true, QStringLiteral("夜补金额: ") + MonthEdit::kTooLarge},
    };
    for (const Case &c : cases) {
        MonthEditRow edited = before;
        edited.figures[QString::fromLatin1(c.column)] = num(c.value);
        try {
            MonthEditStore(db(), kCode).save(before, edited, c.mayEdit);
            ADD_FAILURE() << c.column << " " << c.value << ": saved";
        } catch (const MonthEditRefused &e) {
            EXPECT_EQ(e.message, c.refusal);
        }
        EXPECT_EQ(fig(QStringLiteral("001"), QString::fromLatin1(c.column)), QStringLiteral("0")) << c.column;
    }
    // two places, and a whole count written as "2.00"
    MonthEditRow edited = before;
    edited.figures[QStringLiteral("nightamt")] = num("1234.56");
    // Whole is judged by the value and not by the way it is written: 2.00 passes where 1.5 was
    // refused.
    edited.figures[QStringLiteral("late_cs")] = num("2.00");
    MonthEditStore(db(), kCode).save(before, edited, true);
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("nightamt")), QStringLiteral("1234.56"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("late_cs")), QStringLiteral("2"));
}

// The B books correct and approve their twins; the A books' month, which
// A-book payroll reads, stays as it was.
TEST_F(MonthEditTest, TheBBooksWriteOnlyTheirTwins)
{
    useBBook();
    // Each set of books is totalled by itself, so absent_daysK and absent_days both start at 1 and
    // a write to the wrong one can be seen.
    totalMonth(QStringLiteral("002"), kCodeB);
    totalMonth(QStringLiteral("002"));
    // Must follow the totals run, which leaves an approved month alone. With approved=1 on the A
    // side, the later save also shows that an approved A month does not freeze the B one.
    db().exec(QStringLiteral("update person%1 set water=null, approved=1 where emp_no='002'").arg(kCode));
    ASSERT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_daysK")), QStringLiteral("1"));
    const MonthEditRow before = readRow(QStringLiteral("002"), kCodeB);
    EXPECT_FALSE(before.approved);  // approvedK
    // The figures are keyed by the plain column name in both books, although the value was read
    // from absent_daysK; tests and dialog need no K names.
    EXPECT_EQ(before.figures.value(QStringLiteral("absent_days")), num("1"));
    MonthEditRow edited = before;
    edited.figures[QStringLiteral("absent_days")] = num("0.5");
    // Leaves a NULL in nightamtK, while the plain nightamt must still hold its 0 afterwards.
    edited.figures[QStringLiteral("nightamt")] = std::nullopt;
    edited.approved = true;
    MonthEditStore(db(), kCodeB).save(before, edited, true);

    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_daysK")), QStringLiteral("0.5"));
    // The twin of a yearly column carries its K at the very end, after the _00.
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00K")), QStringLiteral("0.5"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("approvedK")), QStringLiteral("1"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("nightamtK")), QStringLiteral("null"));
    // The zero fill of water reaches the plain column even when the save comes from the B books.
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("water")), QStringLiteral("0"));
    // the A books untouched
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days")), QStringLiteral("1"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("absent_days_00")), QStringLiteral("1"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("nightamt")), QStringLiteral("0"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("approved")), QStringLiteral("1"));

    // 核准 unchecked clears approvedK only
    MonthEditRow cleared = readRow(QStringLiteral("002"), kCodeB);
    ASSERT_TRUE(cleared.approved);
    // save needs the row as it was stored, so the copy has to be taken before the approval is
    // cleared.
    const MonthEditRow approvedRow = cleared;
    cleared.approved = false;
    MonthEditStore(db(), kCodeB).save(approvedRow, cleared, true);
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("approvedK")), QStringLiteral("0"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("approved")), QStringLiteral("1"));
}

// ---- the dialog from the month results window

class MonthEditWindowTest : public MonthEditTest {
protected:
    // Rows are found by number because their position depends on the window's order and may change
    // when it reloads. The number is trimmed in case it is stored padded; -1 means it is not
    // shown.
    static int rowOf(const TFrmMonProc &w, const QString &empNo)
    {
        for (int r = 0; r < w.PersonRecords->rowCount(); ++r)
            if (w.PersonRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() == empNo)
                return r;
        return -1;
    }
    static void doubleClick(TFrmMonProc &w, int row)
    {
        // visualRect answers in viewport coordinates, so the clicks below go to the viewport and
        // not to the grid widget itself.
        const QPoint at = w.DBGrid1->visualRect(w.PersonRecords->index(row, 0)).center();
        // The single click makes the row current first, so the double click opens the editor on
        // that person.
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }
    static void type(QLineEdit *e, const QString &text)
    {
        // Selecting everything first makes the typed text replace the figure shown; otherwise 9
        // would be added to the digits already there. Real key events are used because setText
        // bypasses a field's read-only state and does not signal an edit.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

TEST_F(MonthEditWindowTest, F3DoubleClickAndTheMenuOpenTheEditorOnTheCurrentPerson)
{
    TFrmMonProc w;
    w.show();
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("002")));
    // The checks inside the callback run only if a dialog appears. Without this flag an F3 that
    // opened nothing would pass unnoticed.
    bool looked = false;
    // Has to be registered before the key is sent, because the modal dialog holds up the caller
    // until it is closed.
    whenModal<TFrmMonProc_ad>([&](TFrmMonProc_ad *d) {
        looked = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("月出勤记录修改"));
        EXPECT_EQ(d->edEmpNo->text(), QStringLiteral("002"));
        EXPECT_EQ(d->edEmpName->text(), QStringLiteral("李四"));
        EXPECT_EQ(d->edDeptNo->text(), QStringLiteral("10101"));
        EXPECT_TRUE(d->edEmpNo->isReadOnly());
        EXPECT_FALSE(d->edits.value(QStringLiteral("rwork_days"))->isReadOnly());
        EXPECT_EQ(d->edits.size(), 23);
        // the year so far is not shown
        EXPECT_TRUE(d->PageControl1->isTabVisible(0));
        EXPECT_FALSE(d->PageControl1->isTabVisible(1));
        EXPECT_EQ(d->PageControl1->tabText(0), QStringLiteral("当月"));
        // Closing from inside the callback is what lets the key click below return.
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
    });
    // A keyboard shortcut is delivered only in the active window, so the window is made active
    // before F3 is sent.
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(looked);
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, QStringLiteral("002")));

    EXPECT_EQ(modalOpenedBy([&] { w.mnuEdit->trigger(); }), QStringLiteral("TFrmMonProc_ad"));
    EXPECT_EQ(modalOpenedBy([&] { doubleClick(w, rowOf(w, QStringLiteral("001"))); }), QStringLiteral("TFrmMonProc_ad"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// 下笔 after a change saves it the one way (the year follows) and moves;
// closing with a change saves it too; the window comes back on the person
// the dialog ended on, with the new figures. A move used to post the change
// without the zero fill and without the year's sums (the year then lagged
// behind the month), and closing used to drop it unsaved: both now save as
// 保存 does, so no correction is half written or silently lost.
TEST_F(MonthEditWindowTest, MovesAndClosingSaveAPendingChange)
{
    TFrmMonProc w;
    w.show();
    const int first = rowOf(w, QStringLiteral("001"));
    // The moves below rely on 002 being the row right after 001; if the order differed, every
    // later check would look at the wrong person.
    ASSERT_EQ(rowOf(w, QStringLiteral("002")), first + 1);
    w.DBGrid1->setCurrentRow(first);
    whenModal<TFrmMonProc_ad>([&](TFrmMonProc_ad *d) {
        type(d->edits.value(QStringLiteral("rwork_days")), QStringLiteral("9"));
        EXPECT_TRUE(d->pending());
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        EXPECT_EQ(d->edEmpNo->text(), QStringLiteral("002"));
        // Read while the dialog is still open: the move itself has written month and year, not the
        // closing later on.
        EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("9"));
        EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days_00")), QStringLiteral("9"));
        // back: the saved figure shown; on without a change: nothing written
        QTest::mouseClick(d->btnPrior, Qt::LeftButton);
        EXPECT_EQ(d->edits.value(QStringLiteral("rwork_days"))->text().toDouble(), 9.0);
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        type(d->edits.value(QStringLiteral("late_times")), QStringLiteral("15"));
        // late_times on 002 is still unsaved here, so the 15 found in the table afterwards can
        // only come from closing.
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::mouseClick(w.F3BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("late_times")), QStringLiteral("15"));
    EXPECT_EQ(fig(QStringLiteral("002"), QStringLiteral("late_times_00")), QStringLiteral("15"));
    // The dialog was opened on 001, so the window has to follow it to 002 and show the 15 without
    // being reopened.
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, QStringLiteral("002")));
    EXPECT_EQ(w.PersonRecords->value(rowOf(w, QStringLiteral("002")), QStringLiteral("late_times")).toInt(), 15);
}

TEST_F(MonthEditWindowTest, AnApprovedRowIsReadOnlyUntil核准IsUnchecked)
{
    // Set before the window is created, so that the rows it loads already carry the approval.
    db().exec(QStringLiteral("update person%1 set approved=1, rwork_days=20 where emp_no='001'").arg(kCode));
    TFrmMonProc w;
    w.show();
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("001")));
    whenModal<TFrmMonProc_ad>([&](TFrmMonProc_ad *d) {
        QLineEdit *days = d->edits.value(QStringLiteral("rwork_days"));
        EXPECT_TRUE(d->cbApproved->isChecked());
        EXPECT_TRUE(days->isReadOnly());
        d->cbApproved->setChecked(false);
        // Unchecking opens the fields at once, before anything is saved; the stored approval goes
        // only with the save.
        EXPECT_FALSE(days->isReadOnly());
        type(days, QStringLiteral("18"));
        // checked again: the stored figures, read-only
        d->cbApproved->setChecked(true);
        EXPECT_TRUE(days->isReadOnly());
        // The typed 18 is dropped and the stored 20 comes back. The row then equals what was read,
        // which is why nothing is pending.
        EXPECT_EQ(days->text().toDouble(), 20.0);
        EXPECT_FALSE(d->pending());
        d->cbApproved->setChecked(false);
        type(days, QStringLiteral("18"));
        // One save carries both the 18 and the withdrawn approval; sent with the approval still
        // on, the figure would be refused.
        QTest::mouseClick(d->btnSave, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());  // 保存 keeps the dialog
        EXPECT_FALSE(d->cbApproved->isChecked());
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
    });
    QTest::mouseClick(w.F3BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("18"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("approved")), QStringLiteral("0"));
}

// A save that fails (another workstation holds the row) shows the error and
// keeps the dialog with the clerk's figures; 下笔 and closing do not leave
// them unsaved. Once the row is free, closing saves them.
TEST_F(MonthEditWindowTest, AFailedSaveKeepsTheDialogAndTheRow)
{
    TFrmMonProc w;
    w.show();
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("001")));
    db().setLockTimeout(300);
    whenModal<TFrmMonProc_ad>([&](TFrmMonProc_ad *d) {
        type(d->edits.value(QStringLiteral("rwork_days")), QStringLiteral("5"));
        {
            const std::unique_ptr<Database> other = otherConnection();
            Transaction held(*other);
            other->exec(QStringLiteral("update person%1 set cz=cz where emp_no='001'").arg(kCode));
            // The three buttons are tried under the same lock and must end alike: one message, the
            // dialog still open on 001 and the typed 5 in its field. Clearing the messages each
            // time makes the count of one apply to the single button.
            for (QPushButton *b : {d->btnSave, d->btnNext, d->btnExit}) {
                messages.clear();
                QTest::mouseClick(b, Qt::LeftButton);
                EXPECT_EQ(messages.shown.size(), 1) << b->text().toStdString();
                EXPECT_TRUE(d->isVisible()) << b->text().toStdString();
                EXPECT_EQ(d->edEmpNo->text(), QStringLiteral("001"));
                EXPECT_EQ(d->edits.value(QStringLiteral("rwork_days"))->text(), QStringLiteral("5"));
            }
            held.rollback();
        }
        // Checked only after the lock is released, and before the close that is meant to succeed,
        // so the 5 read at the end belongs to that last save.
        EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("0"));
        // Drops the expected error messages, so the check for no messages after the dialog covers
        // just the final close.
        messages.clear();
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::mouseClick(w.F3BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("5"));
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days_00")), QStringLiteral("5"));
}

TEST_F(MonthEditWindowTest, AFieldThatIsNoNumberIsNamed)
{
    TFrmMonProc w;
    w.show();
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("001")));
    whenModal<TFrmMonProc_ad>([&](TFrmMonProc_ad *d) {
        // The field accepts a letter; the input is judged when it is saved, and the message names
        // the field by its caption.
        type(d->edits.value(QStringLiteral("late_cs")), QStringLiteral("x"));
        QTest::mouseClick(d->btnSave, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("迟到次数: 请输入数字!")});
        messages.clear();
        type(d->edits.value(QStringLiteral("late_cs")), QStringLiteral("1.5"));
        QTest::mouseClick(d->btnSave, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("迟到次数: 请输入整数!")});
        messages.clear();
        // An empty field is valid input, unlike the x and the 1.5 before it, so closing can save
        // and the dialog goes away.
        d->edits.value(QStringLiteral("late_cs"))->clear();
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::mouseClick(w.F3BTN, Qt::LeftButton);
    // the blank count was saved as 0 on closing
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("late_cs")), QStringLiteral("0"));
}

TEST_F(MonthEditWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    // The clerk is logged in before the window is built, so the window starts out under the
    // reduced rights.
    loginAsClerk(QStringLiteral("M1"), QStringLiteral("月出勤记录"), false);
    TFrmMonProc w;
    w.show();
    w.DBGrid1->setCurrentRow(0);
    EXPECT_FALSE(w.F3BTN->isEnabled());
    EXPECT_FALSE(w.mnuEdit->isEnabled());
    // Makes sure F3 has an active window to arrive in; otherwise no dialog would prove nothing
    // about the right.
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.mnuEdit->trigger(); }), QString());
    // Calls the handler directly, past the disabled button, so the handler itself has to turn the
    // clerk away. EditMonRecord below is tried in the same way, without any widget in between.
    EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { EditMonRecord(QStringLiteral("Edit"), QString(), &w); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { doubleClick(w, 0); }), QString());
    // a dialog reached some other way writes nothing either
    TFrmMonProc_ad d(AccountCode, QString(), {issueOf(QStringLiteral("001"))}, 0, [&w] { return w.rights().edit; });
    type(d.edits.value(QStringLiteral("rwork_days")), QStringLiteral("3"));
    // The dialog was given a function that asks the window for its edit right. The save reports
    // false and leaves the 3 unwritten, with the missing right as its only message.
    EXPECT_FALSE(d.saveClick());
    EXPECT_EQ(messages.texts(), QStringList{MonthEdit::kNoRight});
    EXPECT_EQ(fig(QStringLiteral("001"), QStringLiteral("rwork_days")), QStringLiteral("0"));
}

}  // namespace

}  // namespace testfile_attendance_results_monthedit_dbtest
