// The per-person list frame and the default shift and default rest windows
// driven through their widgets: the lists and the hidden rule, the keys and
// rights on every path, the finders, the editors' checks and saves, and
// F4删除 over several rows.

#include "core/ui/unsavedchanges.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmperfilter.h"
#include "core/ui/frmflashloc.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dialect.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmrestdefault.h"
#include "scheduling/windows/frmteamdefault.h"
#include "scheduling/windows/scheduling.h"
#include "scheduling/windows/teamsele.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_scheduling_defaultwindows_dbtest {

namespace {

// Fixture for both list windows. It logs in on the installed account and adds two shifts and three
// live persons, so that a list in number order shows P1, P2 and Q3 as rows 0, 1 and 2. The tests
// use these row numbers directly. Most of them press a key on a window, let the editor or question
// run inside that key press, and then compare the list, the person table and the computed results.
class DefaultWindowsTest : public ProgramDbTest {
protected:
    // The login comes before the inserts because addShift writes under AccountCode and addPerson
    // into the table named by TableSuffix. A further person whose number sorts between these three
    // would shift the row numbers used below.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // Both switches are globals. They are set here so that a value left by an earlier test
        // cannot decide which rows are listed.
        UseFuzzyShift = false;
        ShowHiddenPersons = false;
        addShift(QStringLiteral("A01"), QStringLiteral("早班"));
        addShift(QStringLiteral("B02"), QStringLiteral("中班"));
        addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        addPerson(QStringLiteral("Q3"), QStringLiteral("王三"));
    }
    void TearDown() override
    {
        // The finder test installs a handler that captures its own locals by reference. Left in
        // place, it would point at variables that no longer exist.
        SetInputQueryHandler(nullptr);
        // The test of the B books ends with this switch on, so it is put back for whatever runs
        // next.
        ShowHiddenPersons = false;
        ProgramDbTest::TearDown();
    }

    // The shifts made here have the same times, so the tests can tell them apart only by code and
    // name.
    void addShift(const QString &code, const QString &name)
    {
        AddDayShift(db(), AccountCode, code, name, {QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("06:00"), QStringLiteral("20:00"), 0});
    }
    // With cz 0 the person is live and listed, with cz 1 left out; invisible 1 makes a hidden
    // person. The default shift and the seven week columns are not set, so they start with
    // whatever the table gives a new row.
    void addPerson(const QString &no, const QString &name, int cz = 0, int invisible = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                                 "values (?, ?, '01', '生产部', ?, ?)")
                      .arg(TableSuffix),
                  {no, name, cz, invisible});
    }
    // Reads one column of a live person straight from the database, past the list. NULL comes back
    // as "<null>", which keeps it apart from an empty text. The column name is put into the SQL
    // text, since a name cannot be bound, so pass a plain column name.
    QString column(const QString &no, const QString &name)
    {
        const QVariant v =
            db().scalar(QStringLiteral("select %1 from person%2 where emp_no=? and cz=0").arg(name, TableSuffix), {no});
        return v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed();
    }
    // Counts the stored result rows of one person. Nothing here inserts such rows by hand, so 0
    // means that the person was not computed and a whole term means that a save or delete did it.
    int resultDays(const QString &no)
    {
        return db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no=?").arg(AccountCode), {no}).toInt();
    }
    // Switches the login to an operator with a single admission row. The old row is deleted first,
    // so the helper can be called in a loop. menuname stays E2 even for the rest list, and that
    // list still gets its rights: it is the caption in menutext that has to match the window. Call
    // it before the window is created.
    void loginAsClerk(const QString &caption, bool edit, bool exportRight = false, bool print = false)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'E2', ?, 1, ?, ?, ?)"),
                  {caption, int(edit), int(exportRight), int(print)});
    }
    // The values of one field in the order the list shows them. Surrounding blanks are dropped,
    // and a NULL comes out as an empty text, so use column() where that difference matters.
    static QStringList shown(const PersonListFrame &w, const QString &field = QStringLiteral("emp_no"))
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, field).toString().trimmed();
        return out;
    }
    // The first number becomes the current row, then each row is added to the selection without
    // moving the current one. The order therefore counts: {1, 0, 2} selects the same rows as {0,
    // 1, 2} but makes row 1 current. The list of rows must not be empty.
    static void selectRows(PersonListFrame &w, const QList<int> &rows)
    {
        w.DBGrid1->setCurrentRow(rows.first());
        for (int r : rows)
            w.DBGrid1->selectionModel()->select(w.dset1->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A user's double click on the first row: the press of the first click,
    // then the double click.
    static void doubleClickFirstRow(PersonListFrame &w)
    {
        // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to
        // the grid itself. The window has to be shown and hold a row, or there is no cell to hit.
        const QPoint at = w.DBGrid1->visualRect(w.dset1->index(0, 0)).center();
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList titles(const PersonListFrame &w)
    {
        QStringList out;
        for (const GridColumn &c : w.DBGrid1->columns())
            out << c.title;
        return out;
    }

    TempConfigFolder config;
    // Collects the texts shown and answers the questions. Entries in answers are used up first;
    // with none left a question is answered so that the command goes ahead, which the F4 tests
    // rely on when they prepare nothing.
    MessageRecorder messages;
};

// Titles are compared in full and in order, so a column that is added, dropped or moved has to be
// changed here too. Other tests depend on that order, such as the click on section 4.
TEST_F(DefaultWindowsTest, TheFrameOfTheDefaultShiftList)
{
    TFrmTeamDefault w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("默认班次"));
    EXPECT_EQ(w.TitleLabel->text(), QStringLiteral("默认班次"));
    EXPECT_EQ(w.btnQuickFind->text(), QStringLiteral("快速查找..."));
    QStringList buttons;
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F6BTN, w.F10BTN, w.EscBTN})
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("F2设定默认"), QStringLiteral("F3单人更改"), QStringLiteral("F4删除"),
                                    QStringLiteral("F6寻找"), QStringLiteral("F10筛选"), QStringLiteral("ESC退出")}));
    EXPECT_EQ(titles(w), (QStringList{QStringLiteral("员工工号"), QStringLiteral("员工姓名"), QStringLiteral("部门代号"),
                                      QStringLiteral("部门名称"), QStringLiteral("默认班别代号"),
                                      QStringLiteral("默认班别名称")}));
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("Q3")}));
    // F4 works on several rows, which needs the extended selection. Cells cannot be edited in
    // place: a change has to go through the editor, where the code is checked.
    EXPECT_EQ(w.DBGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(w.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_NE(w.ToolBar1->btnColumns, nullptr);

    QStringList finds;
    for (QAction *a : w.FindMenu->actions())
        finds << a->text();
    EXPECT_EQ(finds, (QStringList{QStringLiteral("&1.  按工号"), QStringLiteral("&2.  按姓名")}));

    // F10 and Ctrl+F open the window's filter and the quick finder
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F10); }), QStringLiteral("TFrmFilter"));
    // modalOpenedBy gives the class name of the dialog that the action opened, or an empty text
    // when none opened. The empty answer is how later tests show that a command was refused.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier); }),
              QStringLiteral("TFrmFlashloc"));
    // The streamed part is evaluated only when the check fails, so last() is not called on an
    // empty recorder in the normal case.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// The codes run against the order of the numbers, so that a sort by code can be told from the
// order in which the list starts.
TEST_F(DefaultWindowsTest, TitleClicksSortAndCtrlTKeepsTheChosenPersons)
{
    db().exec(QStringLiteral("update person%1 set team_no='B02' where emp_no='P1'").arg(TableSuffix));
    db().exec(QStringLiteral("update person%1 set team_no='A01' where emp_no='Q3'").arg(TableSuffix));
    // B01 is not among the shifts added in SetUp. The list shows the code stored with the person,
    // so sorting does not need a shift behind it.
    db().exec(QStringLiteral("update person%1 set team_no='B01' where emp_no='P2'").arg(TableSuffix));
    TFrmTeamDefault w;
    w.show();

    // a click on 默认班别代号 sorts by it, a second one the other way
    QTest::mouseClick(w.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w.DBGrid1->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    // Ascending by code: A01 of Q3, B01 of P2, B02 of P1.
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("Q3"), QStringLiteral("P2"), QStringLiteral("P1")}));
    // The position of section 4 is asked for again, and the click lands five pixels inside its
    // left edge and five below the top of the header.
    QTest::mouseClick(w.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w.DBGrid1->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("Q3")}));

    // Ctrl+T: only the person chosen in the person filter stays
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) {
        // The handler is set up before the key is pressed. The dialog runs modally inside
        // keyClick, so code after that call would come too late to fill it in.
        d->rb1->setChecked(true);
        d->edtemp_no->setText(QStringLiteral("P2"));
        d->edtemp_name->setText(QStringLiteral("李二"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // Ctrl+T is sent to the grid and not to the window as F10 was, so the window is made active
    // and the grid given the focus first.
    QApplication::setActiveWindow(&w);
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("P2")});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// The grid's layout is saved with 格式 under the form's name and comes back
// with the next list.
TEST_F(DefaultWindowsTest, TheSavedLayoutReturnsWithTheNextList)
{
    // Declared outside the block because the first list must be gone before the second is built,
    // while its layout is still needed for the comparison.
    QList<GridColumn> saved;
    {
        TFrmRestDefault list;
        list.show();
        // Two things differ from the default: three columns are left out of eleven, and one has a
        // new width. Both have to come back.
        QList<GridColumn> columns = list.DBGrid1->columns().mid(0, 3);
        columns[1].width = 30;
        list.DBGrid1->setColumns(columns);
        // Read back from the grid, so the later comparison is with what the grid really holds and
        // not with what was handed to it.
        saved = list.DBGrid1->columns();
        QTest::mouseClick(list.ToolBar1->btnFormat, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("格式保存OK!")});
    }
    TFrmRestDefault again;
    again.show();
    EXPECT_EQ(again.DBGrid1->columns(), saved);
    // the other list keeps its own
    TFrmTeamDefault other;
    // The shift list still has its six default columns. With a layout shared between the forms it
    // would come up with the three saved above.
    EXPECT_EQ(other.DBGrid1->columns().size(), 6);
}

// In the B books hidden persons are listed only when the settings show them.
TEST_F(DefaultWindowsTest, TheBBooksLeaveOutHiddenPersons)
{
    // H1 is live but hidden, R1 is resigned but not hidden, so each of the two rules is tested by
    // a person of its own.
    addPerson(QStringLiteral("H1"), QStringLiteral("隐藏"), 0, 1);
    addPerson(QStringLiteral("R1"), QStringLiteral("离职"), 1);
    struct Case {
        bool bBook;
        bool showHidden;
        bool listsHidden;
    };
    // The cases are the ordinary books, the B books with the switch off and the B books with it
    // on. In the ordinary books the hidden person is listed although the switch is off.
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        dmsys.BBookMode = c.bBook ? 1 : 0;
        // Mode and suffix are set together and before the lists are built. The lists are not shown
        // in this test, so their rows must already be there after construction.
        ApplyBookSuffix(AccountName.left(6), c.bBook);
        ShowHiddenPersons = c.showHidden;
        TFrmTeamDefault shift;
        TFrmRestDefault rest;
        // The two addresses have different types, and a braced list in a range for needs one
        // common type, hence the casts to the shared base.
        for (const PersonListFrame *w : {static_cast<const PersonListFrame *>(&shift), static_cast<const PersonListFrame *>(&rest)}) {
            EXPECT_EQ(shown(*w).contains(QStringLiteral("H1")), c.listsHidden) << c.bBook << c.showHidden;
            EXPECT_FALSE(shown(*w).contains(QStringLiteral("R1")));
            // P1, P2 and Q3 make three rows, and H1 the fourth where hidden persons are listed. R1
            // does not count in either case.
            EXPECT_EQ(shown(*w).size(), c.listsHidden ? 4 : 3);
        }
    }
}

// Without RightEdit the writing commands do nothing on any path: key,
// button, double click.
TEST_F(DefaultWindowsTest, WritingCommandsFollowTheEditRight)
{
    struct Case {
        bool row;  // an admission row for the caption
        bool edit;
    };
    // A clerk without a row for this caption, one whose row lacks the edit right, and one who has
    // it. In the first case a row exists too, but under another caption, and must give nothing.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        loginAsClerk(c.row ? QStringLiteral("默认班次") : QStringLiteral("别的窗口"), c.edit, true, false);
        TFrmTeamDefault w;
        w.show();
        for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
            EXPECT_EQ(b->isEnabled(), c.edit) << b->text().toStdString();
        // The export right is set in all three cases, so the button depends only on whether the
        // row belongs to this window. Printing is refused in all of them and stays off.
        EXPECT_EQ(w.ToolBar1->btnExport->isEnabled(), c.row);
        EXPECT_FALSE(w.ToolBar1->btnPrint->isEnabled());

        // Each way in is expected to open the editor with the right, and nothing at all without
        // it.
        const QString editor = c.edit ? QStringLiteral("TFrmTeamDefault_ad") : QString();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), editor);
        // Calling the slots directly goes round the disabled buttons, so the right has to be
        // checked in the command itself. Disabling the button alone would not pass here.
        EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { doubleClickFirstRow(w); }), editor);

        messages.clear();
        // One No for the key and one for the direct call. The rows stay as they are, so both calls
        // find the same list.
        messages.answers = {Msg::Answer::No, Msg::Answer::No};
        QTest::keyClick(&w, Qt::Key_F4);
        w.F4BTNClick();
        // Without the right the question must not even be asked, so no text may appear.
        EXPECT_EQ(messages.texts().size(), c.edit ? 2 : 0);
        // When the commands were refused, the two answers are still waiting and would be given to
        // the next question.
        messages.answers.clear();
    }

    // the rest list is the same frame: no double click, the same rights
    loginAsClerk(QStringLiteral("默认休息"), true);
    TFrmRestDefault rest;
    rest.show();
    EXPECT_TRUE(rest.F2BTN->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&rest, Qt::Key_F3); }), QStringLiteral("TFrmRestDefault_ad"));
    EXPECT_EQ(modalOpenedBy([&] { doubleClickFirstRow(rest); }), QString());
}

// Each case starts on row 0 and no match lies there, so a successful search is always seen as a
// move and a failed one as staying put.
TEST_F(DefaultWindowsTest, FindByNumberAndNameMoveToTheFirstRowThatBeginsWithTheText)
{
    TFrmTeamDefault w;
    w.show();
    QString answer;
    QStringList prompts;
    bool ok = true;
    // Takes the place of the input box: it writes the prepared answer through the reference and
    // returns whether the box was confirmed. The locals are captured by reference, so the loop
    // below changes the next answer just by assigning to them.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        EXPECT_EQ(caption, QStringLiteral("查找"));
        prompts << prompt;
        value = answer;
        return ok;
    });
    struct Case {
        bool byName;
        const char *text;
        bool confirmed;
        int row;  // -1: stays; the warning is shown when warned
        bool warned;
    };
    // The number "Q" finds Q3 in row 2 because it begins with it, while "2" finds nothing although
    // both P2 and its text contain it. "李" finds 李二 in row 1 by the same rule for names.
    const Case cases[] = {
        {false, "P2", true, 1, false},
        {false, "Q", true, 2, false},
        {false, "p", true, -1, true},  // the beginning of the number, case counts
        {false, "2", true, -1, true},  // not any part of it
        {true, "李", true, 1, false},
        {true, "王三", true, 2, false},
        {true, "赵", true, -1, true},
        {false, "", true, -1, false},    // an empty answer does nothing
        {false, "P2", false, -1, false}, // nor a cancelled box
    };
    for (const Case &c : cases) {
        w.DBGrid1->setCurrentRow(0);
        messages.clear();
        answer = QString::fromUtf8(c.text);
        ok = c.confirmed;
        (c.byName ? w.mnuFindName : w.mnuFindNo)->trigger();
        EXPECT_EQ(w.DBGrid1->currentRow(), c.row < 0 ? 0 : c.row) << c.text;
        // The warning belongs to a search that was made and found nothing. Empty and cancelled
        // answers end before the search and must stay silent.
        if (c.warned) {
            ASSERT_EQ(messages.shown.size(), 1) << c.text;
            EXPECT_EQ(messages.shown.first().text, QStringLiteral("没有相匹配的记录!"));
            EXPECT_EQ(messages.shown.first().title, QStringLiteral("确认"));
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << c.text;
        }
    }
    EXPECT_EQ(prompts.first(), QStringLiteral("工号:  "));
    EXPECT_TRUE(prompts.contains(QStringLiteral("姓名:  ")));

    // F6 shows its menu over a list with rows, and refuses an empty one
    QTest::mouseClick(w.F6BTN, Qt::LeftButton);
    EXPECT_TRUE(w.FindMenu->isVisible());
    // Hidden by hand, so that the check for an invisible menu further down can only be met by the
    // refusal.
    w.FindMenu->hide();
    // With everybody resigned the list has no rows left. The update goes past the window, so
    // requery is needed before the window knows it.
    db().exec(QStringLiteral("update person%1 set cz=1").arg(TableSuffix));
    w.requery();
    messages.clear();
    QTest::mouseClick(w.F6BTN, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});
    EXPECT_FALSE(w.FindMenu->isVisible());
    messages.clear();
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
    QTest::keyClick(&w, Qt::Key_F4);
    // One warning came from F3 and one from F4, and neither opened anything else.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("没有记录可操作!"), QStringLiteral("没有记录可操作!")}));
}

// The editor is driven through its refusals in one go while it stays open. The code is checked
// before the persons, so each message is provoked by filling in just what the check before it
// wants.
TEST_F(DefaultWindowsTest, AddingADefaultShiftChecksTheCodeAndThePersons)
{
    TFrmTeamDefault w;
    w.show();
    whenModal<TFrmTeamDefault_ad>([&](TFrmTeamDefault_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("默认班次增加"));
        EXPECT_FALSE(d->editing());
        EXPECT_TRUE(d->btnSelPerson->isVisible());
        EXPECT_FALSE(d->LabelPerson->isVisible());

        // typed codes become upper case, at most three characters
        QTest::keyClicks(d->Edit1, QStringLiteral("b02x"));
        // Four keys were typed: the letter is raised to B and the fourth character, x, finds no
        // room.
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("B02"));

        // the picker: the first ticked shift; cancelled, the code is emptied
        whenModal<Tfrmteamsele>([](Tfrmteamsele *p) {
            // Ticked from the bottom up, so A01 is ticked last. That it is still the one taken
            // shows that the place in the list decides and not the order of the ticks.
            for (int i = p->CheckListBox1->count() - 1; i >= 0; --i)
                p->CheckListBox1->item(i)->setCheckState(Qt::Checked);
            QTest::mouseClick(p->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnSelTeam, Qt::LeftButton);
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("A01"));
        // Set up while the editor's own handler is still running, since the picker opens as a
        // second dialog on top of it.
        whenModal<Tfrmteamsele>([](Tfrmteamsele *p) { QTest::mouseClick(p->BitBtn2, Qt::LeftButton); });
        QTest::mouseClick(d->btnSelTeam, Qt::LeftButton);
        EXPECT_EQ(d->Edit1->text(), QString());

        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        // The empty code gets the same message as an unknown one.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有这样的班次")});
        d->Edit1->setText(QStringLiteral("B02"));
        messages.clear();
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择人员!")});
        EXPECT_TRUE(d->isVisible());

        messages.clear();
        // The picked persons are set directly instead of through the person picker, and not in
        // number order. P2 is left out to see that it stays untouched.
        d->PickedEmpNos = {QStringLiteral("Q3"), QStringLiteral("P1")};
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    });
    // keyClick returns only once the editor has closed, so the checks below see the saved state
    // and the list as read again.
    QTest::keyClick(&w, Qt::Key_F2);

    EXPECT_EQ(shown(w, QStringLiteral("team_no")), (QStringList{QStringLiteral("B02"), QString(), QStringLiteral("B02")}));
    EXPECT_EQ(shown(w, QStringLiteral("team_name")),
              (QStringList{QStringLiteral("中班"), QString(), QStringLiteral("中班")}));
    // the persons' term was computed again, the others' not
    const auto [from, to] = Accounts::termOf(db(), AccountTables::current());
    // One row per day with both ends counted: a term from the 1st to the 31st gives daysTo 30, and
    // 30 + 1 = 31 rows.
    EXPECT_EQ(resultDays(QStringLiteral("P1")), from.daysTo(to) + 1);
    EXPECT_EQ(resultDays(QStringLiteral("P2")), 0);
}

TEST_F(DefaultWindowsTest, ChangingOnePersonsDefaultShift)
{
    // Code and name are both stored with the person, so both are set here, as the editor would do
    // it.
    db().exec(QStringLiteral("update person%1 set team_no='A01', team_name='早班' where emp_no='P2'").arg(TableSuffix));
    TFrmTeamDefault w;
    w.show();
    // F3 works on the current row, which here is P2.
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmTeamDefault_ad>([&](TFrmTeamDefault_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("默认班次修改"));
        EXPECT_TRUE(d->editing());
        EXPECT_FALSE(d->btnSelPerson->isVisible());
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: P2    姓名: 李二"));
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("A01"));
        d->Edit1->setText(QStringLiteral("ZZ"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有这样的班次")});
        // The refused code must leave the stored one alone, so the check has to come before any
        // writing.
        EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no")), QStringLiteral("A01"));
        // Lower case set from code does not pass through the keyboard as the typed text did in the
        // adding test, and must still be saved as B02.
        d->Edit1->setText(QStringLiteral("b02"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no")), QStringLiteral("B02"));
    // No name was entered. It has to be looked up from the shift that the code stands for, or the
    // list would show B02 beside 早班.
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_name")), QStringLiteral("中班"));
    // After the save the list must still stand on P2, with the new value already read in.
    EXPECT_EQ(w.currentValue(QStringLiteral("team_no")).toString().trimmed(), QStringLiteral("B02"));
    // More than 27 rows stands for a whole month, since the shortest has 28 days, and spares the
    // test from asking for the term.
    EXPECT_GT(resultDays(QStringLiteral("P2")), 27);
    EXPECT_EQ(resultDays(QStringLiteral("P1")), 0);

    // 取消 asks, and 放弃 leaves the person as it was
    messages.clear();
    // No to the question about unsaved changes means to leave without saving. The code is changed
    // first so that there is something to ask about.
    messages.answers = {Msg::Answer::No};
    whenModal<TFrmTeamDefault_ad>([&](TFrmTeamDefault_ad *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no")), QStringLiteral("B02"));
}

// The question names the current person, and 等人 is added when more than one row is selected.
// Deleting here means clearing the default shift; the persons themselves stay in the list.
TEST_F(DefaultWindowsTest, F4AsksAboutTheCurrentPersonAndClearsEverySelectedOne)
{
    db().exec(QStringLiteral("update person%1 set team_no='A01', team_name='早班'").arg(TableSuffix));
    TFrmTeamDefault w;
    w.show();

    // No: nothing changes
    selectRows(w, {0, 1, 2});
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除“张一”等人的默认班次吗？")});
    EXPECT_EQ(shown(w, QStringLiteral("team_no")), QStringList(3, QStringLiteral("A01")));

    // three rows: the current one's name and 等人, all three cleared
    messages.clear();
    // Row 0 is selected as well and lies higher, but row 1 is current, so the question has to name
    // 李二.
    selectRows(w, {1, 0, 2});
    // No answer is prepared this time, so the recorder lets the deletion go ahead.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除“李二”等人的默认班次吗？")});
    EXPECT_EQ(shown(w, QStringLiteral("team_no")), QStringList(3, QString()));
    // The list shows an empty cell for both NULL and an empty text, so the database is asked to
    // make sure that the name is really NULL.
    for (const QString &p : {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("Q3")})
        EXPECT_EQ(column(p, QStringLiteral("team_name")), QStringLiteral("<null>"));
    // The selection must not survive the deletion, or the next F4 would take the same rows again.
    EXPECT_TRUE(w.DBGrid1->selectedRowNumbers().isEmpty());
    // Clearing a default shift changes what the days are computed from, so the results of the term
    // are computed again here too.
    EXPECT_GT(resultDays(QStringLiteral("Q3")), 27);

    // one row: no 等人
    db().exec(QStringLiteral("update person%1 set team_no='A01', team_name='早班'").arg(TableSuffix));
    w.requery();
    messages.clear();
    // Only the current row is set, without selectRows. F4 then works on that one person, and the
    // other two keep A01.
    w.DBGrid1->setCurrentRow(2);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除“王三”的默认班次吗？")});
    EXPECT_EQ(shown(w, QStringLiteral("team_no")), (QStringList{QStringLiteral("A01"), QStringLiteral("A01"), QString()}));
}

// The same frame with seven week columns in place of a shift code. The test goes through adding,
// editing and F4, and checks after each that a day that is not a rest day is stored as 否.
TEST_F(DefaultWindowsTest, TheDefaultRestEditor)
{
    TFrmRestDefault w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("默认休息"));
    // The first two columns, number and name, are skipped.
    EXPECT_EQ(titles(w).mid(2), (QStringList{QStringLiteral("部门编号"), QStringLiteral("部门名称"),
                                             QStringLiteral("默认休息周日"), QStringLiteral("默认休息周一"),
                                             QStringLiteral("默认休息周二"), QStringLiteral("默认休息周三"),
                                             QStringLiteral("默认休息周四"), QStringLiteral("默认休息周五"),
                                             QStringLiteral("默认休息周六")}));

    // adding with no box ticked: every day of every picked person a working day
    whenModal<TFrmRestDefault_ad>([&](TFrmRestDefault_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("默认休息增加"));
        QStringList boxes;
        // The boxes run from Sunday to Saturday, and box i belongs to column week i: cbWeek[0] is
        // 周日 and week0.
        for (QCheckBox *b : d->cbWeek) {
            boxes << b->text();
            EXPECT_FALSE(b->isChecked());
        }
        EXPECT_EQ(boxes, (QStringList{QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                                      QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                                      QStringLiteral("周六")}));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择人员!")});
        d->PickedEmpNos = {QStringLiteral("P1"), QStringLiteral("P2")};
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    for (int day = 0; day < 7; ++day) {
        // Q3 was not picked, so it is compared with what its own column holds and not with a fixed
        // text.
        EXPECT_EQ(shown(w, QStringLiteral("week%1").arg(day)),
                  (QStringList{QStringLiteral("否"), QStringLiteral("否"), column(QStringLiteral("Q3"), QStringLiteral("week%1").arg(day))}));
    }
    EXPECT_GT(resultDays(QStringLiteral("P1")), 27);
    EXPECT_EQ(resultDays(QStringLiteral("Q3")), 0);

    // editing shows "是" ticked and anything else not, and stores 否 for those
    db().exec(QStringLiteral("update person%1 set week0='是', week1='x', week2='TRUE', week3='是', week4='', "
                             "week5='否', week6='1' where emp_no='Q3'")
                  .arg(TableSuffix));
    w.requery();
    w.DBGrid1->setCurrentRow(2);
    whenModal<TFrmRestDefault_ad>([&](TFrmRestDefault_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("默认休息修改"));
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: Q3    姓名: 王三"));
        EXPECT_FALSE(d->btnSelPerson->isVisible());
        QString ticked;
        for (QCheckBox *b : d->cbWeek)
            ticked += b->isChecked() ? u'1' : u'0';
        // Read from week0 to week6, only the first and the fourth hold 是. The values x, TRUE, an
        // empty text and 1 leave their boxes empty just as 否 does.
        EXPECT_EQ(ticked, QStringLiteral("1001000"));
        d->cbWeek[6]->setChecked(true);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    QStringList q3;
    for (int day = 0; day < 7; ++day)
        q3 << column(QStringLiteral("Q3"), QStringLiteral("week%1").arg(day));
    // All seven columns are written on saving, not just the changed box: week0 and week3 stay 是,
    // week6 turns to 是, and the odd values in week1, week2 and week4 become 否.
    EXPECT_EQ(q3, (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("否"), QStringLiteral("是"),
                               QStringLiteral("否"), QStringLiteral("否"), QStringLiteral("是")}));
    EXPECT_GT(resultDays(QStringLiteral("Q3")), 27);

    // F4 makes every day a working day, with a value
    selectRows(w, {2, 0});
    QTest::keyClick(&w, Qt::Key_F4);
    // last() is used because the message from the adding part is still recorded in this test.
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除“王三”等人的默认休息吗？"));
    // Unlike the default shift, which F4 sets to NULL, each day gets the text 否.
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(column(QStringLiteral("Q3"), QStringLiteral("week%1").arg(day)), QStringLiteral("否"));
}

TEST_F(DefaultWindowsTest, TheMenuOpensOneListEach)
{
    RegisterSchedulingOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("E2")));
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("F2")));
    // Counts only windows that are visible and whose class name matches exactly, so an editor such
    // as TFrmTeamDefault_ad or a closed list waiting for its deletion is not taken for an open
    // list.
    auto open = [](const char *className) {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()) == QLatin1String(className))
                out << w;
        return out;
    };
    // The second call for the same menu item must bring back the list that is open and not build
    // another.
    MenuCommands::run(QStringLiteral("E2"));
    MenuCommands::run(QStringLiteral("E2"));
    MenuCommands::run(QStringLiteral("F2"));
    ASSERT_EQ(open("TFrmTeamDefault").size(), 1);
    ASSERT_EQ(open("TFrmRestDefault").size(), 1);

    // Esc closes the list; the menu opens a new one
    QWidget *shift = open("TFrmTeamDefault").first();
    // The pointer turns null when the widget is destroyed, which shows that Esc deletes the window
    // and does not merely hide it.
    QPointer<QWidget> gone = shift;
    QTest::keyClick(shift, Qt::Key_Escape);
    // No event loop runs here, so a deletion put off until later has to be carried out by hand
    // before it can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    MenuCommands::run(QStringLiteral("E2"));
    EXPECT_EQ(open("TFrmTeamDefault").size(), 1);
    // Joining the two results makes a new list, so closing the windows does not disturb the loop.
    for (QWidget *w : open("TFrmTeamDefault") + open("TFrmRestDefault"))
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace testfile_scheduling_defaultwindows_dbtest
