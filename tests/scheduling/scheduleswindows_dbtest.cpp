// The monthly schedule list and the shift replacement driven through their
// widgets: the day columns of the account month, 未排班人员, the department
// box, the copy from the work calendars in each book, finding, rights, and
// the replacement's checks in order and the persons and days it touches.

#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/trees.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/database.h"
#include "database/rowread.h"
#include "scheduling/shifts.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmteamsche.h"
#include "scheduling/windows/frmteamsche_ad.h"
#include "scheduling/windows/frmteamschereplace.h"
#include "scheduling/windows/scheduling.h"
#include "scheduling/windows/teamsele.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/procedurespy.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace testfile_scheduling_scheduleswindows_dbtest {

namespace {

// The same question is asked in two places, when the list opens in a B book and when F8 is
// pressed, so the tests compare both with this text.
const QString kSyncQuestion = QStringLiteral("确定要同步日历表(将日历表对应的班次复制过来)吗?");

// These tests drive real windows, which take the account, the login and the current person from
// program globals. A test sets the globals first and builds its window afterwards.
class ScheduleWindowsTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base set-up and the login come first. The helpers below build table names from
        // TableSuffix and AccountCode, so useAccount() has to run before the first insert.
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // Globals live as long as the test program. They are reset here so that a value left by
        // another test cannot change what the list shows.
        ShowHiddenPersons = false;
        UseFuzzyShift = false;
        CurrentPersonContext = {};
        SetInputQueryHandler(nullptr);
        useAccount(AccountCode.left(6), false);

        addDept(QStringLiteral("101"), QStringLiteral("生产部"));
        addDept(QStringLiteral("10101"), QStringLiteral("一车间"));
        addDept(QStringLiteral("201"), QStringLiteral("仓库"));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("101"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("10101"));
        addPerson(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("201"));
        // These three codes are the whole shift table. The picker lists them in this order, and a
        // test selects them by position.
        for (const char *code : {"A1", "B2", "N1"})
            addShift(QString::fromLatin1(code));
    }
    void TearDown() override
    {
        // A test may have installed a handler that holds references to its own local variables.
        // Those are gone once the test body ends, so the handler must go before anything can ask
        // for input again.
        SetInputQueryHandler(nullptr);
        CurrentPersonContext = {};
        dmsys.BBookMode = 0;
        ProgramDbTest::TearDown();
    }

    // Follows the account in use, so month lengths are right for any installed account, and again
    // after a test has switched to another one.
    int daysInMonth() const { return QDate(AccountYear, AccountMonth, 1).daysInMonth(); }
    // The column depends on the book in use: day 5 is d5 in the A books and d5K in the B books. A
    // helper called before useAccount() would work on the other book's column.
    QString dayColumn(int day) const
    {
        return QStringLiteral("d%1%2").arg(day).arg(dmsys.BBookMode == 1 ? QStringLiteral("K") : QString());
    }

    // Every department gets the same parent, so a sub-department is known by its code alone: 10101
    // begins with 101.
    void addDept(const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, ?, ?)").arg(TableSuffix),
                  {code, name});
    }
    // No day column is set, so a new person counts as unscheduled until fillMonth() runs.
    void addPerson(const QString &no, const QString &name, const QString &dept)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                                 "values (?, ?, ?, '', 0, 0, '否')")
                      .arg(TableSuffix),
                  {no, name, dept});
    }
    // The shift goes into the account in use at the time of the call. A test that switches to the
    // B book later does not get these rows copied over.
    void addShift(const QString &code)
    {
        AddDayShift(db(), AccountCode, code, QString(), {QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("06:00"), QStringLiteral("20:00"), 0});
    }
    // Every day of the month of the person (this book) set to the code.
    void fillMonth(const QString &no, const QString &code)
    {
        // Goes through setDay(), so the month filled is that of the book in use.
        for (int day = 1; day <= daysInMonth(); ++day)
            setDay(no, day, code);
    }
    // Writes straight to the table. A list that is already open has to be queried again before it
    // shows the change.
    void setDay(const QString &no, int day, const QVariant &code)
    {
        db().exec(QStringLiteral("update person%1 set %2=? where emp_no=?").arg(TableSuffix, dayColumn(day)),
                  {code, no});
    }
    QString day(const QString &no, int day)
    {
        QSqlQuery q = db().query(
            QStringLiteral("select %1 from person%2 where emp_no=?").arg(dayColumn(day), TableSuffix), {no});
        return nextRow(q) ? q.value(0).toString().trimmed() : QStringLiteral("<none>");
    }
    // Switches to a user with limited rights who may open A1 (lenable 1) and may change schedules
    // only if edit is true. The old admission row is deleted first, so calling this twice in a
    // test leaves one row. Call it before building the list under test.
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'A1', '员工排班', 1, ?, 0, 0)"),
                  {int(edit)});
    }

    // Returns the numbers in the order of the rows, so a comparison checks the sorting as well as
    // the selection.
    static QStringList empNos(const TFrmTeamSche &list)
    {
        QStringList out;
        for (int r = 0; r < list.dset1->rowCount(); ++r)
            out << list.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed();
        return out;
    }
    // The department box's node of the code, at any depth.
    static QStandardItem *deptNode(TTreeCombo *combo, const QString &code)
    {
        // A std::function is used because the lambda calls itself. Each node is tested before its
        // children, and the first match ends the search.
        std::function<QStandardItem *(QStandardItem *)> walk = [&](QStandardItem *item) -> QStandardItem * {
            // A node's text is the code, a blank and the name, so the part before the first blank
            // is the code. Comparing that part whole keeps 101 from matching 10101.
            if (item->text().section(u' ', 0, 0) == code)
                return item;
            for (int i = 0; i < item->rowCount(); ++i)
                if (QStandardItem *found = walk(item->child(i)))
                    return found;
            return nullptr;
        };
        // The model has no single root item, so each top-level node is walked. The result is
        // nullptr for an unknown code.
        QStandardItemModel *model = combo->treeModel();
        for (int i = 0; i < model->rowCount(); ++i)
            if (QStandardItem *found = walk(model->item(i)))
                return found;
        return nullptr;
    }

    // Records message boxes and answers them, so no test waits for a user. Answers are queued
    // before the action that asks; with none queued a question counts as agreed, which the B-book
    // test relies on.
    MessageRecorder messages;
};

// ---- the list

TEST_F(ScheduleWindowsTest, FebruaryShowsItsDaysOnlyTitledByWeekday)
{
    // February 2026 begins on a Sunday and has 28 days
    useAccount(QStringLiteral("202602"), false);
    // The columns are built for the account month, so the switch to 202602 has to come before the
    // list.
    TFrmTeamSche list;
    list.show();
    EXPECT_EQ(list.year(), 2026);
    EXPECT_EQ(list.month(), 2);
    const QList<GridColumn> columns = list.dset1->columns();
    // Four columns describe the person and the rest are days, so day d stands at index d + 3:
    // index 4 is the 1st and index 10 the 7th.
    ASSERT_EQ(columns.size(), 4 + 28);
    const QStringList titles = {"员工工号", "员工姓名", "部门编号", "部门名称"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(columns[i].title, titles[i]);
    EXPECT_EQ(columns[4].field.toLower(), QStringLiteral("d1"));
    EXPECT_EQ(columns[4].title, QStringLiteral("1号~(周日)"));
    // The design width of a day is 3 characters; "(周日)" needs more in any
    // CJK font, so a day takes 4 and its weekday shows whole.
    EXPECT_EQ(columns[4].width, 4);
    EXPECT_EQ(columns[10].title, QStringLiteral("7号~(周六)"));
    EXPECT_EQ(columns.last().field.toLower(), QStringLiteral("d28"));
    EXPECT_EQ(columns.last().title, QStringLiteral("28号~(周六)"));
    // the title shows in two lines
    EXPECT_EQ(list.dset1->headerData(4, Qt::Horizontal).toString(), QStringLiteral("1号\n(周日)"));

    // a leap February has its 29th; the B books name the K columns
    const QList<GridColumn> leap = TFrmTeamSche::BuildScheduleColumns(2028, 2, true);
    // The column builder takes year, month and book as arguments, so a leap year can be checked
    // without an account for it.
    ASSERT_EQ(leap.size(), 4 + 29);
    EXPECT_EQ(leap.last().field, QStringLiteral("d29K"));
    EXPECT_EQ(leap.last().title, QStringLiteral("29号~(周二)"));
}

TEST_F(ScheduleWindowsTest, UnscheduledShowsPersonsWithAnEmptyDay)
{
    fillMonth(QStringLiteral("001"), QStringLiteral("A1"));
    fillMonth(QStringLiteral("002"), QStringLiteral("A1"));
    // The gaps are put on the last day here and on the first day for 003, the two ends that a
    // wrong loop limit would miss.
    setDay(QStringLiteral("002"), daysInMonth(), QString());  // the last day empty
    fillMonth(QStringLiteral("003"), QStringLiteral("B2"));
    // A null of type string is bound as NULL, so 002 and 003 cover the two ways a day can be
    // empty.
    setDay(QStringLiteral("003"), 1, QVariant(QMetaType(QMetaType::QString)));  // a null day counts as empty
    TFrmTeamSche list;
    list.show();
    EXPECT_EQ(empNos(list), (QStringList{"001", "002", "003"}));
    // Changing the box is enough to query again. Switching it off must bring back 001, whose month
    // is full.
    list.cbUnscheduled->setChecked(true);
    EXPECT_EQ(empNos(list), (QStringList{"002", "003"}));
    list.cbUnscheduled->setChecked(false);
    EXPECT_EQ(empNos(list), (QStringList{"001", "002", "003"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(ScheduleWindowsTest, DepartmentBoxTakesTheSubDepartments)
{
    // 1010 begins with 101 but not with 10101, so 004 belongs to the first department's list and
    // not to that of the second.
    addPerson(QStringLiteral("004"), QStringLiteral("赵六"), QStringLiteral("1010"));  // not under 10101
    TFrmTeamSche list;
    list.show();
    ASSERT_GT(list.cbDept->treeModel()->rowCount(), 0);
    EXPECT_EQ(list.cbDept->currentText(), QStringLiteral("所有部门"));
    EXPECT_EQ(empNos(list), (QStringList{"001", "002", "003", "004"}));

    const struct {
        const char *code;
        QStringList persons;
    } cases[] = {
        {"101", {"001", "002", "004"}},
        {"10101", {"002"}},
        {"201", {"003"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        QStandardItem *node = deptNode(list.cbDept, QString::fromLatin1(c.code));
        // Stops here if the code has no node, because the calls below need a real item.
        ASSERT_NE(node, nullptr);
        list.cbDept->setSelectedItem(node);
        EXPECT_EQ(list.departmentCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(empNos(list), c.persons);
    }
    // The first top-level node is the one for all departments. It has no code, so the query runs
    // without a department condition.
    list.cbDept->setSelectedItem(list.cbDept->treeModel()->item(0));
    EXPECT_EQ(list.departmentCode(), QString());
    EXPECT_EQ(empNos(list).size(), 4);

    // the department and 未排班人员 together
    fillMonth(QStringLiteral("001"), QStringLiteral("A1"));
    // Department 101 gives 001, 002 and 004. Only 001 has a full month, so the second condition
    // leaves 002 and 004.
    list.cbDept->setSelectedItem(deptNode(list.cbDept, QStringLiteral("101")));
    list.cbUnscheduled->setChecked(true);
    EXPECT_EQ(empNos(list), (QStringList{"002", "004"}));

    // 过滤人员 outlives the box and the check box, and is not the editor's
    // set of persons
    list.cbUnscheduled->setChecked(false);
    // The filter holds 001 and 003. Department 101 is still chosen, so 003 is hidden now and
    // appears only when the box goes back to all departments. The unscheduled box had to be off,
    // or 001 with its full month would be missing.
    list.ToolBar1->onPersonsFiltered({QStringLiteral("001"), QStringLiteral("003")});
    EXPECT_EQ(empNos(list), QStringList{"001"});
    list.cbDept->setSelectedItem(list.cbDept->treeModel()->item(0));
    EXPECT_EQ(empNos(list), (QStringList{"001", "003"}));
    // An empty list of numbers lifts the filter; it does not mean "show nobody".
    list.ToolBar1->onPersonsFiltered({});
    EXPECT_EQ(empNos(list).size(), 4);
}

// The copy can be started by the button, by the F8 key and by the handler itself. Hiding the
// button closes only the first way, so the other two are tried as well.
TEST_F(ScheduleWindowsTest, ABooksHaveNoCalendarCopy)
{
    ProcedureSpy copy(QStringLiteral("At_CopyTeamScheFromCalendar"));
    TFrmTeamSche list;
    list.show();
    EXPECT_FALSE(list.F8BTN->isVisible());
    QTest::keyClick(&list, Qt::Key_F8);
    list.F8BTNClick();
    EXPECT_TRUE(copy.calls.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(ScheduleWindowsTest, BBooksCopyTheCalendarsOnlyWhenTheUserAgrees)
{
    // Switches to the B book before the month is filled, so the A1 codes go into the K columns
    // that this list shows.
    useAccount(AccountCode.left(6), true);
    fillMonth(QStringLiteral("001"), QStringLiteral("A1"));
    ProcedureSpy copy(QStringLiteral("At_CopyTeamScheFromCalendar"));
    // The procedure expects the month with two digits, so February is passed as "02".
    const QString month = QStringLiteral("%1").arg(AccountMonth, 2, 10, QLatin1Char('0'));
    // the last marker gives back the approved days left alone
    const QVariantList expected = {AccountCode, month, QVariant()};

    {
        SCOPED_TRACE("opening, answered No");
        // Queued before the list exists, because the question is asked while the list opens.
        messages.answers = {Msg::Answer::No};
        TFrmTeamSche list;
        list.show();
        EXPECT_EQ(messages.texts(), QStringList{kSyncQuestion});
        EXPECT_TRUE(copy.calls.isEmpty());
        EXPECT_EQ(empNos(list).size(), 3);
        EXPECT_TRUE(list.F8BTN->isVisible());
        EXPECT_TRUE(list.F8BTN->isEnabled());
        // The month still shows A1, so answering No left the days alone as well as skipping the
        // call.
        EXPECT_EQ(day(QStringLiteral("001"), 1), QStringLiteral("A1"));

        // F8 asks the same and copies on yes
        messages.clear();
        messages.answers = {Msg::Answer::No};
        QTest::mouseClick(list.F8BTN, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{kSyncQuestion});
        EXPECT_TRUE(copy.calls.isEmpty());
        messages.clear();
        // No answer is queued for this click, so the recorder agrees and the procedure runs
        // exactly once.
        QTest::mouseClick(list.F8BTN, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{kSyncQuestion});
        ASSERT_EQ(copy.calls.size(), 1);
        EXPECT_EQ(copy.calls[0], expected);
    }
    {
        // The first list has been destroyed by now and the recorded calls are cleared, so the one
        // call counted below comes from opening this list.
        SCOPED_TRACE("opening, answered Yes");
        copy.calls.clear();
        messages.clear();
        TFrmTeamSche list;
        list.show();
        EXPECT_EQ(messages.texts(), QStringList{kSyncQuestion});
        ASSERT_EQ(copy.calls.size(), 1);
        EXPECT_EQ(copy.calls[0], expected);
    }
    {
        SCOPED_TRACE("without the right to edit: no question, no copy");
        // The question would lead to a write, so a user without the right to edit is not asked at
        // all, neither on opening nor by F8.
        loginAsClerk(false);
        copy.calls.clear();
        messages.clear();
        TFrmTeamSche list;
        list.show();
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_FALSE(list.F8BTN->isEnabled());
        QTest::keyClick(&list, Qt::Key_F8);
        list.F8BTNClick();
        EXPECT_TRUE(copy.calls.isEmpty());
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(ScheduleWindowsTest, FailedCalendarCopyKeepsTheRows)
{
    useAccount(AccountCode.left(6), true);
    // The handler given to the spy runs in place of the procedure and fails the way the database
    // would.
    ProcedureSpy copy(QStringLiteral("At_CopyTeamScheFromCalendar"),
                      [](ProcContext &) { throw DbError(QStringLiteral("日历表出错")); });
    // The copy on opening is declined, so that the failure comes from the click below and not from
    // the opening.
    messages.answers = {Msg::Answer::No};
    TFrmTeamSche list;
    list.show();
    ASSERT_EQ(empNos(list).size(), 3);
    messages.clear();
    QTest::mouseClick(list.F8BTN, Qt::LeftButton);
    // Two messages are expected: the question, which is agreed to, and then the error text. The
    // rows must still be there after it.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("日历表出错"))) << messages.last().toStdString();
    EXPECT_EQ(empNos(list).size(), 3);
}

TEST_F(ScheduleWindowsTest, WritingCommandsNeedTheRightToEditOnEveryPath)
{
    // The clerk may open the list but not change it. Each way to a writing command is tried,
    // because a disabled button stops neither a shortcut, a double click nor a direct call.
    loginAsClerk(false);
    TFrmTeamSche list;
    list.show();
    ASSERT_EQ(empNos(list).size(), 3);
    for (QPushButton *b : {list.F2BTN, list.F3BTN, list.F5BTN})
        EXPECT_FALSE(b->isEnabled());
    // Commands that write nothing stay available without the right to edit.
    for (QPushButton *b : {list.F6BTN, list.F10BTN, list.EscBTN})
        EXPECT_TRUE(b->isEnabled());
    // modalOpenedBy() returns the class name of the dialog the action opened, and an empty text
    // when none appeared.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, key); }), QString()) << key;
    const QModelIndex cell = list.dset1->index(0, 0);
    EXPECT_EQ(modalOpenedBy([&] {
                  QTest::mouseDClick(list.DBGrid1->viewport(), Qt::LeftButton, {},
                                     list.DBGrid1->visualRect(cell).center());
              }),
              QString());
    // Calling the handlers directly goes past the disabled buttons, so each handler has to check
    // the right itself.
    EXPECT_EQ(modalOpenedBy([&] { list.F2BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { list.F3BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { list.F5BTNClick(); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_TRUE(list.isVisible());

    // with the right F5 opens the replacement, F3 the editor
    loginAsClerk(true);
    // A new list is built after the login changes, so it starts with the clerk's new right.
    TFrmTeamSche editing;
    editing.show();
    // The positive case gives the empty results above their meaning: the same keys do open the
    // dialogs once the right is there.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&editing, Qt::Key_F5); }), QStringLiteral("TFrmTeamScheReplace"));
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&editing, Qt::Key_F3); }), QStringLiteral("TFrmTeamSche_ad"));
}

TEST_F(ScheduleWindowsTest, SingleChangeReturnsToThePerson)
{
    TFrmTeamSche list;
    list.show();
    // The second row is chosen on purpose. A list that fell back to its first row after the save
    // would land on 001 and fail.
    list.DBGrid1->setCurrentRow(1);
    ASSERT_EQ(list.currentEmpNo(), QStringLiteral("002"));
    const qint64 issue = list.currentIssue();
    // Has to be set up before the key press: F3 runs the editor as a modal dialog, and the test
    // gets control back only after it closes. The function works inside that dialog and ends it by
    // saving.
    whenModal<TFrmTeamSche_ad>([](TFrmTeamSche_ad *editor) {
        EXPECT_TRUE(editor->isEditMode());
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral("员工排班修改")));
        QStringList days = editor->dayTexts();
        ASSERT_FALSE(days.isEmpty());
        days[0] = QStringLiteral("N1");
        editor->setDayTexts(days);
        editor->SaveClick();
    });
    QTest::keyClick(&list, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(list.currentIssue(), issue);
    // The new code is read from the list's own data, so the list must have fetched the row again
    // after the save as well as found it.
    EXPECT_EQ(list.dset1->value(list.DBGrid1->currentRow(), list.dset1->fieldIndex(dayColumn(1))).toString().trimmed(),
              QStringLiteral("N1"));
}

TEST_F(ScheduleWindowsTest, FindMovesByTheBeginningOfNumberOrName)
{
    // This person separates the cases: "010" fits only 0105, "张小" must pass over 001, whose name
    // shares just the first character, and "小明" stands inside the name and must not match.
    addPerson(QStringLiteral("0105"), QStringLiteral("张小明"), QStringLiteral("201"));
    TFrmTeamSche list;
    list.show();
    struct Asked {
        QString caption, prompt;
    };
    QList<Asked> asked;
    QString answer;
    // Stands in for the input box. It notes what was asked, fills in the answer of the current
    // case and returns true, as if the user had pressed OK. It refers to local variables, which is
    // why TearDown removes it.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        asked << Asked{caption, prompt};
        value = answer;
        return true;
    });
    const struct {
        bool byName;
        const char *text;
        const char *found;  // nullptr: no match
    } cases[] = {
        {false, "010", "0105"}, {false, "002", "002"}, {false, "9", nullptr},
        {true, "张小", "0105"},  {true, "王", "003"},    {true, "小明", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the first row, so a found person is the result of this search and
        // not of the one before.
        list.DBGrid1->setCurrentRow(0);
        messages.clear();
        asked.clear();
        answer = QString::fromUtf8(c.text);
        (c.byName ? list.mnuFindName : list.mnuFindNo)->trigger();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].caption, QStringLiteral("查找"));
        EXPECT_EQ(asked[0].prompt, c.byName ? QStringLiteral("姓名:  ") : QStringLiteral("工号:  "));
        if (c.found) {
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_EQ(list.currentEmpNo(), QString::fromUtf8(c.found));
        } else {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].text, QStringLiteral("没有相匹配的记录!"));
            EXPECT_EQ(messages.shown[0].title, QStringLiteral("确认"));
            // A search without a match leaves the current row where it was.
            EXPECT_EQ(list.currentEmpNo(), QStringLiteral("001"));
        }
    }
    EXPECT_EQ(list.FindMenu->actions(), (QList<QAction *>{list.mnuFindNo, list.mnuFindName}));
    EXPECT_EQ(list.mnuFindNo->text(), QStringLiteral("&1.  按工号"));
    EXPECT_EQ(list.mnuFindName->text(), QStringLiteral("&2.  按姓名"));

    // an empty list has nothing to find
    messages.clear();
    // Department 10101 has only person 002. With that month full, the unscheduled list of the
    // department is empty.
    list.cbDept->setSelectedItem(deptNode(list.cbDept, QStringLiteral("10101")));
    list.cbUnscheduled->setChecked(true);
    fillMonth(QStringLiteral("002"), QStringLiteral("A1"));
    // fillMonth() wrote behind the list's back, so the rows must be fetched again before the count
    // can drop to 0.
    list.RequeryList();
    ASSERT_EQ(list.dset1->rowCount(), 0);
    QTest::mouseClick(list.F6BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});
    // F6 normally opens the menu with the two searches; on an empty list the message takes its
    // place.
    EXPECT_FALSE(list.FindMenu->isVisible());
}

TEST_F(ScheduleWindowsTest, TheMenuOpensOneList)
{
    RegisterSchedulingOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("A1")));
    MenuCommands::run(QStringLiteral("A1"));
    // The second run must bring up the window that is already there. Two visible lists would mean
    // a new one was created.
    MenuCommands::run(QStringLiteral("A1"));
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TFrmTeamSche *>(top); w && w->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    // gone before the test's database goes: the list hears of person changes
    QList<TFrmTeamSche *> lists;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TFrmTeamSche *>(top))
            lists << w;
    // The windows were opened by the menu command, so the test does not own them on its stack and
    // has to delete them itself. They are collected first and deleted after the loop.
    qDeleteAll(lists);
    // The command table is shared by the whole program, so the entries are taken out again for the
    // tests that follow.
    MenuCommands::remove(QStringLiteral("N47"));
    MenuCommands::remove(QStringLiteral("A1"));
}

// ---- the replacement

TEST_F(ScheduleWindowsTest, ReplacementStartsFromTheTermAndTheCallingPerson)
{
    {
        // The block ends this dialog's life before the current person is set, so the second dialog
        // is the only one that starts from it.
        TFrmTeamScheReplace d;
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("班次替换"));
        EXPECT_EQ(d.dtFrom->date(), AccountTermFrom);
        EXPECT_EQ(d.dtTo->date(), AccountTermTo);
        // The scope begins with one person by number, and only the inputs of the chosen option are
        // enabled. The checks below follow that as the option changes.
        EXPECT_TRUE(d.Scope->rbemp->isChecked());
        EXPECT_TRUE(d.Scope->edtemp_no->isEnabled());
        EXPECT_FALSE(d.Scope->cbxdept->isEnabled());
        EXPECT_FALSE(d.Scope->btnSelect->isEnabled());
        ASSERT_EQ(d.Scope->cbxdept->count(), 3);
        // The codes are padded to a common width so the names line up: 101 is followed by three
        // blanks and 10101 by one. departmentCode() gives the code without them.
        EXPECT_EQ(d.Scope->cbxdept->itemText(0), QStringLiteral("101   生产部"));
        EXPECT_EQ(d.Scope->cbxdept->itemText(1), QStringLiteral("10101 一车间"));
        EXPECT_EQ(d.departmentCode(), QStringLiteral("101"));
        d.Scope->rbmulti->setChecked(true);
        EXPECT_FALSE(d.Scope->edtemp_no->isEnabled());
        EXPECT_TRUE(d.Scope->btnSelect->isEnabled());
        d.Scope->rbdept->setChecked(true);
        EXPECT_TRUE(d.Scope->cbxdept->isEnabled());
        EXPECT_FALSE(d.Scope->btnSelect->isEnabled());
    }
    // The context holds number, name, department code and department name. It must be set before
    // the dialog is built, which takes its starting values from it.
    CurrentPersonContext = {QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("10101"), QStringLiteral("一车间")};
    TFrmTeamScheReplace d;
    d.show();
    EXPECT_EQ(d.Scope->edtemp_no->text(), QStringLiteral("002"));
    EXPECT_EQ(d.Scope->edtemp_name->text(), QStringLiteral("李四"));
    EXPECT_EQ(d.departmentCode(), QStringLiteral("10101"));
}

TEST_F(ScheduleWindowsTest, ReplacementChecksInOrderBeforeAnythingRuns)
{
    ProcedureSpy replace(QStringLiteral("At_TeamScheReplace"));
    const QDate from = AccountTermFrom, to = AccountTermTo;
    struct Step {
        const char *what;
        std::function<void(TFrmTeamScheReplace &)> set;
        const char *message;
        std::function<QWidget *(TFrmTeamScheReplace &)> focus;
    };
    // The steps build on each other in one dialog: each repairs the mistake of the step before and
    // brings in the next. Their order is the order of the checks, and a step moved elsewhere would
    // meet a different message.
    const QList<Step> steps = {
        {"from before the term", [&](TFrmTeamScheReplace &d) { d.dtFrom->setDate(from.addDays(-1)); },
         "日期不能超出帐套日期!", [](TFrmTeamScheReplace &d) { return d.dtFrom; }},
        {"to after the term",
         [&](TFrmTeamScheReplace &d) {
             // Puts the "from" date back inside the term, so that the "to" date is the only one
             // outside it.
             d.dtFrom->setDate(from);
             d.dtTo->setDate(to.addDays(1));
         },
         "日期不能超出帐套日期!", [](TFrmTeamScheReplace &d) { return d.dtTo; }},
        {"from after to",
         [&](TFrmTeamScheReplace &d) {
             // Both dates lie inside the term, five and four days after its start, so only their
             // order is wrong.
             d.dtFrom->setDate(from.addDays(5));
             d.dtTo->setDate(from.addDays(4));
         },
         "到日期不能小於从日期!", [](TFrmTeamScheReplace &d) { return d.dtTo; }},
        {"no old code", [&](TFrmTeamScheReplace &d) { d.dtTo->setDate(to); }, "原班次不能为空!",
         [](TFrmTeamScheReplace &d) { return d.edtOldTeam; }},
        {"no new code", [](TFrmTeamScheReplace &d) { d.edtOldTeam->setText(QStringLiteral("A1")); },
         "替换班次不能为空!", [](TFrmTeamScheReplace &d) { return d.edtNewTeam; }},
        {"an unknown new code", [](TFrmTeamScheReplace &d) { d.edtNewTeam->setText(QStringLiteral("ZZ")); },
         "没有这样的班次!", [](TFrmTeamScheReplace &d) { return d.edtNewTeam; }},
        {"the same code", [](TFrmTeamScheReplace &d) { d.edtNewTeam->setText(QStringLiteral(" A1")); },
         "替换班次和原班次不能相同!", [](TFrmTeamScheReplace &d) { return d.edtNewTeam; }},
        {"an unknown person",
         [](TFrmTeamScheReplace &d) {
             // B2 settles the codes. Persons are checked after them, which is why the unknown
             // number 999 comes this late.
             d.edtNewTeam->setText(QStringLiteral("B2"));
             d.Scope->edtemp_no->setText(QStringLiteral("999"));
         },
         "没有这个员工工号!", nullptr},
        {"no person picked",
         [](TFrmTeamScheReplace &d) {
             // With several persons chosen, the number 999 left in the box no longer counts. What
             // is missing now is a picked person.
             d.Scope->rbmulti->setChecked(true);
         },
         "请选择人员!", nullptr},
    };
    TFrmTeamScheReplace d;
    d.show();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        messages.clear();
        s.set(d);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(s.message)});
        if (s.focus) {
            // the focus check only where the field was reachable
            QWidget *field = s.focus(d);
            // The keyboard focus of a compound field such as a date box can sit in a child widget,
            // so an ancestor of the focused widget is accepted too. The dialog's own focusWidget()
            // is asked, which does not need the window to be active.
            EXPECT_TRUE(field == d.focusWidget() || field->isAncestorOf(d.focusWidget()))
                << (d.focusWidget() ? d.focusWidget()->metaObject()->className() : "none");
        }
        EXPECT_TRUE(d.isVisible());
        // Checked after every step: none of the refusals may have reached the procedure.
        EXPECT_TRUE(replace.calls.isEmpty());
    }
}

TEST_F(ScheduleWindowsTest, ReplacementTouchesItsPersonsAndDatesOnly)
{
    for (const char *no : {"001", "002", "003"})
        fillMonth(QString::fromLatin1(no), QStringLiteral("A1"));
    // Without a handler the spy only records and the real procedure runs, so both the arguments
    // and the changed days can be checked.
    ProcedureSpy replace(QStringLiteral("At_TeamScheReplace"));
    const QDate from = AccountTermFrom.addDays(4), to = AccountTermFrom.addDays(9);  // days 5..10

    // the department option takes exactly its code, not the sub-department
    {
        TFrmTeamScheReplace d;
        d.show();
        // Typed in lower case with a trailing blank. It is passed on as "a1" and still finds the
        // stored A1.
        d.edtOldTeam->setText(QStringLiteral("a1 "));
        d.edtNewTeam->setText(QStringLiteral("B2"));
        d.dtFrom->setDate(from);
        d.dtTo->setDate(to);
        d.Scope->rbdept->setChecked(true);
        // Chosen by the code kept as item data, because the visible text also holds padding and
        // the name.
        d.Scope->cbxdept->setCurrentIndex(d.Scope->cbxdept->findData(QStringLiteral("101")));
        d.PickedEmpNos = QStringList{QStringLiteral("003")};  // not taken by this option
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    ASSERT_EQ(replace.calls.size(), 1);
    const QVariantList &call = replace.calls[0];
    ASSERT_EQ(call.size(), 8);  // the last is the count of approved days left alone
    EXPECT_EQ(call[0].toString(), AccountCode);
    EXPECT_EQ(call[1].toDate(), from);
    EXPECT_EQ(call[2].toDate(), to);
    EXPECT_EQ(call[3].toString(), QStringLiteral("a1"));
    EXPECT_EQ(call[4].toString(), QStringLiteral("B2"));
    EXPECT_EQ(call[5].toString(), QStringLiteral("dept"));
    // Even a single department is passed as a list. The picked 003 does not appear in it, since
    // that list belongs to another option.
    EXPECT_EQ(call[6].toStringList(), QStringList{QStringLiteral("101")});
    // Every day of the month is compared, so the days next to the range, 4 and 11, must still be
    // A1. 002 sits in the sub-department 10101 and 003 in another department.
    for (int dd = 1; dd <= daysInMonth(); ++dd) {
        SCOPED_TRACE(dd);
        const bool inRange = dd >= 5 && dd <= 10;
        EXPECT_EQ(day(QStringLiteral("001"), dd), inRange ? QStringLiteral("B2") : QStringLiteral("A1"));
        EXPECT_EQ(day(QStringLiteral("002"), dd), QStringLiteral("A1"));
        EXPECT_EQ(day(QStringLiteral("003"), dd), QStringLiteral("A1"));
    }

    // picked persons, and one person by number
    const struct {
        const char *what;
        std::function<void(TFrmTeamScheReplace &)> set;
        const char *keyword;
        QStringList values;
        const char *changed;
    } cases[] = {
        {"picked", [](TFrmTeamScheReplace &d) {
             // The option is set together with its persons. In the other case the default option
             // stays and the number is typed with a leading blank, which must be trimmed.
             d.Scope->rbmulti->setChecked(true);
             d.PickedEmpNos = QStringList{QStringLiteral("002")};
         }, "list", {"002"}, "002"},
        {"by number", [](TFrmTeamScheReplace &d) { d.Scope->edtemp_no->setText(QStringLiteral(" 003")); }, "emp", {"003"},
         "003"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The spy lives through both cases, so the calls of the one before are dropped to keep the
        // count at one.
        replace.calls.clear();
        TFrmTeamScheReplace d;
        d.show();
        d.edtOldTeam->setText(QStringLiteral("A1"));
        d.edtNewTeam->setText(QStringLiteral("N1"));
        // A range of a single day, the last of the term: the day before it must keep A1.
        d.dtFrom->setDate(AccountTermTo);
        d.dtTo->setDate(AccountTermTo);
        c.set(d);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        ASSERT_EQ(replace.calls.size(), 1);
        EXPECT_EQ(replace.calls[0][5].toString(), QString::fromLatin1(c.keyword));
        EXPECT_EQ(replace.calls[0][6].toStringList(), c.values);
        EXPECT_EQ(day(QString::fromLatin1(c.changed), daysInMonth()), QStringLiteral("N1"));
        EXPECT_EQ(day(QString::fromLatin1(c.changed), daysInMonth() - 1), QStringLiteral("A1"));
    }
    // 001 belonged to neither case, so its last day is still the A1 from the start.
    EXPECT_EQ(day(QStringLiteral("001"), daysInMonth()), QStringLiteral("A1"));
}

TEST_F(ScheduleWindowsTest, ReplacementTakesTwoPickedCodes)
{
    fillMonth(QStringLiteral("001"), QStringLiteral("A1"));
    TFrmTeamScheReplace d;
    d.show();
    d.edtOldTeam->setText(QStringLiteral("A1"));
    // Prepared before the click, because the picker is modal and the click returns only after it
    // has closed.
    whenModal<Tfrmteamsele>([](Tfrmteamsele *picker) {
        // A1, B2, N1 in code order
        picker->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        // Positions 1 and 2 are B2 and N1. Two ticked codes come back as one cell text joined by a
        // comma, which is the form a day column holds.
        picker->CheckListBox1->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(picker->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnPickTeam, Qt::LeftButton);
    EXPECT_EQ(d.edtNewTeam->text(), QStringLiteral("B2,N1"));
    EXPECT_EQ(d.btnPickTeam->toolTip(), QStringLiteral("选择班次"));

    // the number's name shows when the field is left
    d.Scope->edtemp_no->setText(QStringLiteral("001"));
    // The event is sent by hand, so the look-up of the name does not depend on the window system
    // moving the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(d.Scope->edtemp_no, &out);
    EXPECT_EQ(d.Scope->edtemp_name->text(), QStringLiteral("张三"));

    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_FALSE(d.isVisible());
    // The dates were left at the term's own limits and the scope at one person, so day 1 of 001 is
    // among the replaced days.
    EXPECT_EQ(day(QStringLiteral("001"), 1), QStringLiteral("B2,N1"));
}

TEST_F(ScheduleWindowsTest, ReplacementFailureKeepsTheDialogOpen)
{
    // The spy's handler throws in place of the procedure, so the dialog meets a database error
    // after all its own checks have passed.
    ProcedureSpy replace(QStringLiteral("At_TeamScheReplace"),
                         [](ProcContext &) { throw DbError(QStringLiteral("替换出错")); });
    TFrmTeamScheReplace d;
    d.show();
    d.edtOldTeam->setText(QStringLiteral("A1"));
    d.edtNewTeam->setText(QStringLiteral("B2"));
    // The whole company needs no number and no picked persons, so no check of persons can stop the
    // run before the procedure.
    d.Scope->rball->setChecked(true);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    ASSERT_EQ(replace.calls.size(), 1);
    EXPECT_EQ(replace.calls[0][5].toString(), QStringLiteral("all"));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("替换出错"))) << messages.last().toStdString();
    // The dialog closes only after success. Staying open keeps the entries for another try.
    EXPECT_TRUE(d.isVisible());
}

}  // namespace

}  // namespace testfile_scheduling_scheduleswindows_dbtest
