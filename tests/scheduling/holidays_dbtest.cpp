// Holidays: the checks of an added range, the days already defined that an
// add skips, renames and deletes, the recompute of the day's results for
// every live person, and the list and editor driven through their widgets
// with the rights of the login.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/unsavedchanges.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "scheduling/holidays.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmholiday.h"
#include "scheduling/windows/frmholiday_ad.h"
#include "scheduling/windows/scheduling.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_scheduling_holidays_dbtest {

namespace {

QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Fixture on the December 2026 account with an ordinary, a hidden and a resigned person. The tests
// drive first the store and then the windows, and judge both by the same two views: the holiday
// rows and the computed results. Every expected result names P1 and P2 and leaves out P3, so a
// change to these three persons reaches most of the tests.
class HolidayTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // the installed account: December 2026, term 12-01..12-31
        ASSERT_EQ(AccountCode, QStringLiteral("202612"));
        // The shift must exist because addPerson puts its code into all 31 day cells, and the
        // results are computed from these.
        AddDayShift(db(), AccountCode, QStringLiteral("A01"), QStringLiteral("白班"));
        addPerson(QStringLiteral("P1"), 0);
        addPerson(QStringLiteral("P2"), 0, 1);  // hidden: computed all the same
        addPerson(QStringLiteral("P3"), 1);     // resigned
    }

    // Builds the columns d1 to d31, their placeholders and their values in one loop, so that the
    // three stay in step. The five values put in first match the five question marks written out
    // in the SQL, which makes 5 + 31 = 36 bound values. A new column with a bound value has to be
    // added at the same place in both.
    void addPerson(const QString &no, int cz, int invisible = 0)
    {
        QStringList cells, marks;
        QVariantList values{no, QStringLiteral("员工") + no, cz, invisible, QStringLiteral("否")};
        for (int d = 1; d <= 31; ++d) {
            cells << QStringLiteral("d%1").arg(d);
            marks << QStringLiteral("?");
            values << QStringLiteral("A01");
        }
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt, %2) "
                                 "values (?, ?, '101', '生产部', ?, ?, ?, %3)")
                      .arg(TableSuffix, cells.join(u','), marks.join(u',')),
                  values);
    }
    // Registers a day of rest for one person, which is what makes add refuse a range containing
    // that day.
    void addRest(const QString &no, const QDate &d)
    {
        db().exec(QStringLiteral("insert into RestRec%1 (emp_no, emp_name, Rest_date, Rest_flag, cz) values (?, '', ?, '是', 0)")
                      .arg(AccountCode),
                  {no, Dialect::dateToDb(db().kind(), d)});
    }
    // A new store for each call, so a check after a change cannot be met by something the earlier
    // object had kept.
    HolidayStore store() { return HolidayStore(db(), AccountCode); }
    // Date and name of each holiday in the order the store lists them, which the tests expect to
    // be by date. Without an argument it reads the book of the current account; a code reads
    // another book.
    QList<std::pair<QDate, QString>> holidays(const QString &code = AccountCode)
    {
        QList<std::pair<QDate, QString>> out;
        for (const Holiday &h : HolidayStore(db(), code).list())
            out << std::pair{h.date, h.name};
        return out;
    }
    // "emp_no:isholiday" of the stored results of the day, by emp_no.
    QStringList results(const QDate &d)
    {
        // A person without a stored row is missing from the list, which differs from one with the
        // flag 0: "P1:0" means computed as an ordinary day.
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select emp_no, isholiday from attendrec%1 where fdate=? order by emp_no")
                                     .arg(AccountCode),
                                 {Dialect::dateToDb(db().kind(), d)});
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u':' + QString::number(q.value(1).toInt());
        return out;
    }
    // Counts over all days and persons, to catch results computed outside the days a test looks
    // at.
    int resultCount()
    {
        return db().scalar(QStringLiteral("select count(*) from attendrec%1").arg(AccountCode)).toInt();
    }
    // Adds an admission row without removing an earlier one, so call it once per test. A test that
    // wants other rights afterwards updates that row.
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'N44', '节日定义', 1, ?, 0, 0)"),
                  {int(edit)});
    }

    MessageRecorder messages;
};

// ---- the store ----

TEST_F(HolidayTest, RangeAddsOneRowPerDay)
{
    struct Case {
        QDate from, to;
        QList<QDate> added;
    };
    // The first range runs over the end of a month, from 30 April to 2 May, and both ends belong
    // to it. The second begins and ends on the same day and still gives one row.
    const QList<Case> cases = {
        {day(2008, 4, 30), day(2008, 5, 2), {day(2008, 4, 30), day(2008, 5, 1), day(2008, 5, 2)}},
        {day(2026, 10, 1), day(2026, 10, 1), {day(2026, 10, 1)}},
    };
    for (const Case &c : cases) {
        const HolidayAddOutcome out = store().add(c.from, c.to, QStringLiteral("节"), false);
        EXPECT_EQ(out.added, c.added);
        EXPECT_TRUE(out.skipped.isEmpty());
    }
    // Three days from the first range and one from the second.
    EXPECT_EQ(holidays().size(), 4);
    EXPECT_EQ(holidays().first(), (std::pair{day(2008, 4, 30), QStringLiteral("节")}));
    // days outside the account's term have no results to compute
    EXPECT_EQ(resultCount(), 0);
}

TEST_F(HolidayTest, RefusedRangesAddNothing)
{
    addRest(QStringLiteral("P3"), day(2026, 12, 26));  // anybody's rest counts
    struct Case {
        QDate from, to;
        QString message;
        bool focusToDate;
    };
    // The rest day is the last day of one range and the whole of another, so the end date has to
    // be included in the check. Only the reversed range asks for the focus on the to date.
    const QList<Case> cases = {
        {day(2026, 12, 25), day(2026, 12, 24), HolidayText::ToBeforeFrom, true},
        {day(2026, 12, 24), day(2026, 12, 26), HolidayText::RestInRange, false},
        {day(2026, 12, 26), day(2026, 12, 26), HolidayText::RestInRange, false},
    };
    for (const Case &c : cases) {
        // Caught by hand because the message and the focus flag inside the exception are checked
        // as well as its type.
        try {
            store().add(c.from, c.to, QStringLiteral("节"), false);
            ADD_FAILURE() << "added " << c.from.toString().toStdString();
        } catch (const HolidayRefused &r) {
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.focusToDate, c.focusToDate) << r.message.toStdString();
        }
    }
    // 12-24 and 12-25 had no rest registered and still must not appear: one bad day refuses the
    // whole range before anything is written.
    EXPECT_TRUE(holidays().isEmpty());
    EXPECT_EQ(resultCount(), 0);

    // the days around the rest day are free
    EXPECT_EQ(store().add(day(2026, 12, 27), day(2026, 12, 28), QString(), false).added.size(), 2);
}

TEST_F(HolidayTest, DaysAlreadyDefinedAreSkippedAndKeepTheirName)
{
    store().add(day(2026, 12, 25), day(2026, 12, 25), QStringLiteral("圣诞节"), false);
    // The range covers three days and the middle one is taken. 12-24 and 12-26 get the new name,
    // while 12-25 is reported as skipped and stays 圣诞节.
    const HolidayAddOutcome out = store().add(day(2026, 12, 24), day(2026, 12, 26), QStringLiteral("年假"), false);
    EXPECT_EQ(out.added, (QList<QDate>{day(2026, 12, 24), day(2026, 12, 26)}));
    EXPECT_EQ(out.skipped, QList<QDate>{day(2026, 12, 25)});
    EXPECT_EQ(holidays(), (QList<std::pair<QDate, QString>>{{day(2026, 12, 24), QStringLiteral("年假")},
                                                           {day(2026, 12, 25), QStringLiteral("圣诞节")},
                                                           {day(2026, 12, 26), QStringLiteral("年假")}}));
    // a range of days all defined adds nothing
    EXPECT_EQ(store().add(day(2026, 12, 24), day(2026, 12, 25), QStringLiteral("x"), false).skipped.size(), 2);
    EXPECT_EQ(holidays().size(), 3);
}

TEST_F(HolidayTest, EveryChangeComputesTheDayForTheLivePersons)
{
    const QDate d = day(2026, 12, 25);
    // From here on the results table fills only through the store's own recompute, since the
    // fixture stores no results.
    store().add(d, d, QStringLiteral("圣诞节"), false);
    const QStringList holiday{QStringLiteral("P1:1"), QStringLiteral("P2:1")};
    EXPECT_EQ(results(d), holiday);  // the resigned P3 has none
    // the days around it too: a day's windows are cut against its neighbours
    EXPECT_EQ(results(d.addDays(1)), (QStringList{QStringLiteral("P1:0"), QStringLiteral("P2:0")}));
    EXPECT_EQ(results(d.addDays(-1)), (QStringList{QStringLiteral("P1:0"), QStringLiteral("P2:0")}));
    // The recompute reaches one day to each side and no further.
    EXPECT_TRUE(results(d.addDays(2)).isEmpty());

    // a rename computes the day again
    db().exec(QStringLiteral("delete from attendrec%1").arg(AccountCode));
    // The results were emptied just before, so the rows found for the day can only come from the
    // rename.
    store().rename(d, QStringLiteral("节日"), false);
    EXPECT_EQ(holidays(), (QList<std::pair<QDate, QString>>{{d, QStringLiteral("节日")}}));
    EXPECT_EQ(results(d), holiday);

    store().remove(d, false);
    EXPECT_TRUE(holidays().isEmpty());
    // Removing the holiday does not remove the results. The day is computed again and its flag
    // falls back to 0.
    EXPECT_EQ(results(d), (QStringList{QStringLiteral("P1:0"), QStringLiteral("P2:0")}));
    // Three days, 12-24 to 12-26, for two persons give 6 rows. The results were emptied before the
    // rename, so this also shows that rename and remove did not reach beyond the neighbouring
    // days.
    EXPECT_EQ(resultCount(), 6);
}

TEST_F(HolidayTest, EachBookKeepsItsOwnHolidays)
{
    // The code handed to the store decides which book is written. The holiday must then be found
    // under that code and not under the account's own.
    HolidayStore(db(), QStringLiteral("202612K")).add(day(2026, 12, 1), day(2026, 12, 1), QStringLiteral("B"), false);
    EXPECT_TRUE(holidays().isEmpty());
    EXPECT_EQ(holidays(QStringLiteral("202612K")).size(), 1);
}

// ---- the windows ----

TEST_F(HolidayTest, EditorShowsTheChecksAndStaysOpen)
{
    // The rest lies in the middle of the range tried second, so neither of its ends gives it away.
    addRest(QStringLiteral("P1"), day(2026, 12, 10));
    // The mode is written append here, APPEND and Edit in other tests, so it has to be understood
    // whatever its case.
    TFrmHoliday_ad editor(QStringLiteral("append"), QStringLiteral("节日定义增加"), Holiday());
    editor.show();
    EXPECT_TRUE(editor.DateTimePicker1->isEnabled());
    EXPECT_EQ(editor.DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(editor.DateTimePicker2->date(), QDate::currentDate());

    editor.DateTimePicker1->setDate(day(2026, 12, 11));
    editor.DateTimePicker2->setDate(day(2026, 12, 9));
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("到日期不能小於从日期!")});
    // The refusal carries a flag for the to date, and the editor follows it by putting the focus
    // there, ready for the correction.
    EXPECT_EQ(editor.focusWidget(), editor.DateTimePicker2);
    EXPECT_TRUE(editor.isVisible());

    messages.clear();
    editor.DateTimePicker1->setDate(day(2026, 12, 9));
    editor.DateTimePicker2->setDate(day(2026, 12, 11));
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("日期段中有日期在休息登记中登记为休息!")});
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Error);
    EXPECT_TRUE(editor.isVisible());
    // Neither attempt may leave a row behind, not even for 12-09 or 12-11, which are free.
    EXPECT_TRUE(holidays().isEmpty());
}

TEST_F(HolidayTest, EditorAddsAndSaysHowManyDaysItSkipped)
{
    // Two of the four days of the range are defined beforehand, one inside it and one at its end.
    store().add(day(2026, 12, 31), day(2026, 12, 31), QStringLiteral("除夕"), false);
    store().add(day(2026, 12, 29), day(2026, 12, 29), QStringLiteral("厂庆"), false);
    TFrmHoliday_ad editor(QStringLiteral("APPEND"), QStringLiteral("节日定义增加"), Holiday());
    editor.show();
    editor.DateTimePicker1->setDate(day(2026, 12, 28));
    editor.DateTimePicker2->setDate(day(2026, 12, 31));
    editor.Edit1->setText(QStringLiteral("元旦"));
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{HolidayText::skipped(2)});
    // The line above compares the text with the function that makes it. This one makes sure that
    // the number really appears in it.
    EXPECT_TRUE(messages.last().contains(u'2'));
    // The editor was opened with show() and not run modally, so the result is read from the dialog
    // afterwards. Days that were skipped do not keep it from closing as accepted.
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The list can use this date to find the new row. Here it is the from date, which is also the
    // first day added.
    EXPECT_EQ(editor.savedDate(), day(2026, 12, 28));
    EXPECT_EQ(holidays(), (QList<std::pair<QDate, QString>>{{day(2026, 12, 28), QStringLiteral("元旦")},
                                                           {day(2026, 12, 29), QStringLiteral("厂庆")},
                                                           {day(2026, 12, 30), QStringLiteral("元旦")},
                                                           {day(2026, 12, 31), QStringLiteral("除夕")}}));
    EXPECT_EQ(results(day(2026, 12, 30)), (QStringList{QStringLiteral("P1:1"), QStringLiteral("P2:1")}));
}

TEST_F(HolidayTest, EditorChangesOnlyTheName)
{
    const QDate d = day(2026, 12, 25);
    store().add(d, d, QStringLiteral("圣诞节"), false);
    TFrmHoliday_ad editor(QStringLiteral("Edit"), QStringLiteral("节日定义修改"), Holiday{d, QStringLiteral("圣诞节")});
    editor.show();
    // A holiday is found by its date when it is renamed, so the dates are shown but locked and
    // only the name can change.
    EXPECT_FALSE(editor.DateTimePicker1->isEnabled());
    EXPECT_FALSE(editor.DateTimePicker2->isEnabled());
    EXPECT_EQ(editor.DateTimePicker1->date(), d);
    EXPECT_EQ(editor.DateTimePicker2->date(), d);
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("圣诞节"));
    editor.Edit1->clear();  // an empty name is kept as empty
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(holidays(), (QList<std::pair<QDate, QString>>{{d, QString()}}));
}

// One run through all the keys, each step building on the row the step before left current. Moving
// a step changes what the later ones work on.
TEST_F(HolidayTest, ListAddsRenamesAndDeletesThroughItsKeys)
{
    store().add(day(2026, 12, 1), day(2026, 12, 2), QStringLiteral("厂庆"), false);
    TFrmHoliday list;
    list.show();
    ASSERT_EQ(list.dset1->rowCount(), 2);
    EXPECT_EQ(list.current().date, day(2026, 12, 1));
    EXPECT_EQ(list.dset1->headerData(0, Qt::Horizontal).toString(), QStringLiteral("日期"));
    EXPECT_EQ(list.dset1->headerData(1, Qt::Horizontal).toString(), QStringLiteral("节日名称"));

    // The handler has to be in place before F2 is pressed, because the editor runs modally inside
    // that call.
    whenModal<TFrmHoliday_ad>([](TFrmHoliday_ad *e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("节日定义增加"));
        e->DateTimePicker1->setDate(QDate(2026, 12, 25));
        e->DateTimePicker2->setDate(QDate(2026, 12, 25));
        e->Edit1->setText(QStringLiteral("圣诞节"));
        QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(list.dset1->rowCount(), 3);
    // After adding, the list stands on the new day and not on the first row. The F3 and F4 below
    // depend on this, as nothing moves the row in between.
    EXPECT_EQ(list.current().date, day(2026, 12, 25));

    whenModal<TFrmHoliday_ad>([](TFrmHoliday_ad *e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("节日定义修改"));
        e->Edit1->setText(QStringLiteral("平安夜"));
        QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&list, Qt::Key_F3);
    EXPECT_EQ(list.current(), (Holiday{day(2026, 12, 25), QStringLiteral("平安夜")}));

    // a cancelled editor changes nothing
    whenModal<TFrmHoliday_ad>([this](TFrmHoliday_ad *e) {
        e->Edit1->setText(QStringLiteral("x"));
        // Answers the question about unsaved changes, which comes up because the name was altered
        // before cancelling.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(&list, Qt::Key_F3);
    EXPECT_EQ(holidays().last().second, QStringLiteral("平安夜"));
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    messages.clear();

    // The first F4 is answered with No and must keep all three rows. The second has no answer
    // prepared, so the recorder confirms it and the row goes.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(holidays().size(), 3);
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(holidays().size(), 2);
    EXPECT_EQ(list.dset1->rowCount(), 2);
    // Deleting through the list has to compute the day again just as the store's own remove does.
    EXPECT_EQ(results(day(2026, 12, 25)), (QStringList{QStringLiteral("P1:0"), QStringLiteral("P2:0")}));
}

TEST_F(HolidayTest, ListWithoutRowsRefusesEditAndDelete)
{
    TFrmHoliday list;
    list.show();
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4}) {
        // Cleared for each key, so that both have to give the warning themselves.
        messages.clear();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, key); }), QString());
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});
    }
}

TEST_F(HolidayTest, WritingNeedsTheEditRightOnEveryPath)
{
    // With a row in the list, F3 and F4 have something to work on, so their silence can only come
    // from the missing right.
    store().add(day(2026, 12, 25), day(2026, 12, 25), QStringLiteral("圣诞节"), false);
    loginAsClerk(false);
    TFrmHoliday list;
    list.show();
    for (QPushButton *b : {list.btnAppend, list.btnEdit, list.btnDelete})
        EXPECT_FALSE(b->isEnabled());
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, key); }), QString());
    // The slots are called directly, past the disabled buttons and the keys, so each command has
    // to check the right itself.
    list.AppendClick();
    list.EditClick();
    list.DeleteClick();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(holidays().size(), 1);
    EXPECT_TRUE(list.btnClose->isEnabled());

    // Only compared with null afterwards. The editor it pointed to has been closed by then, so it
    // must not be used.
    TFrmHoliday_ad *opened = nullptr;
    db().exec(QStringLiteral("update admission set ledit=1 where loginname='clerk'"));
    // A second window is created after the right was changed, and it must take the new value from
    // the table.
    TFrmHoliday editable;
    EXPECT_TRUE(editable.btnAppend->isEnabled());
    whenModal<TFrmHoliday_ad>([&opened](TFrmHoliday_ad *e) {
        opened = e;
        QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(editable.btnAppend, Qt::LeftButton);
    EXPECT_NE(opened, nullptr);
}

TEST_F(HolidayTest, MenuItemOpensOneList)
{
    RegisterSchedulingOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N44")));
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N44")));
    // The second call succeeds as well, although it opens nothing new.
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N44")));
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TFrmHoliday *>(w) && w->isVisible()) {
            // Counted before closing, since a closed window is no longer visible. The loop runs
            // over a copy of the window list, so closing one inside it does no harm.
            ++lists;
            w->close();
        }
    }
    EXPECT_EQ(lists, 1);
    // Without a running event loop the closed windows would stay until later, so their deletion is
    // carried out before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace testfile_scheduling_holidays_dbtest
