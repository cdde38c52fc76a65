// 员工工资帐套设置 driven through its widgets, on both books: persons set
// into a pay account (F2, the lower list's pop-up and double-click), moved,
// removed one by one and all at once under a filter, resigned and hidden
// persons, the refusals of empty lists, rights on every path, each change
// one transaction when another workstation holds a person, and the menu
// command.

#include "core/grid/gridmodel.h"
#include "core/grid/savedfilters.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/tablechanges.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "payroll/payaccpersstore.h"
#include "payroll/windows/frmpayaccpers.h"
#include "payroll/windows/payrollwindows.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_payroll_payaccpers_dbtest {

using namespace Qt::StringLiterals;

namespace {

// The refusal a row command gives when its list has nothing to act on; EmptyListsRefuseEveryChange
// counts it once for each attempt.
const QString kNoRows = u"没有记录可操作!"_s;

// Tests put their rows in with plain SQL, work the window's widgets, and then read the membership
// columns back from the database through membership(), so a list that merely looks right is not
// enough to pass.
class PayAccPersTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // The setting lives outside the window and outlasts a test, so it is put back here and
        // again in TearDown.
        ShowHiddenPersons = false;
    }
    void TearDown() override
    {
        // Tests install pickers that capture their own local variables by reference. One left
        // installed would refer to variables that are gone when the next test presses F2.
        TFrmPayAccPers::setPersonPicker(nullptr);
        ShowHiddenPersons = false;
        ProgramDbTest::TearDown();
    }

    // Switches one way: nothing in this fixture goes back to the A books within a test, so tables
    // of cases list the A books first.
    void useBBooks()
    {
        dmsys.BBookMode = 1;
        ApplyBookSuffix(AccountName.left(6), true);
    }
    // Built anew at each call, so a test that changes books between two calls does not go on with
    // a store made for the earlier book.
    PayAccPersStore store() { return PayAccPersStore(db(), AccountCode); }
    void addPayAccounts(const QStringList &names)
    {
        // Numbers start at 1 on each call, in the order of the names. That order is also the order
        // of the box and of the 移到 entries, and a second call on the same table would repeat the
        // numbers.
        int no = 0;
        for (const QString &n : names)
            db().exec(u"insert into %1 (accno, accname) values (?, ?)"_s.arg(store().accountTable()), {++no, n});
    }
    // The defaults describe a live, visible person without a pay account in either book. cz 1
    // means resigned, accname belongs to the A books and accname_k to the B books.
    struct Person {
        QString empNo;
        int cz = 0;
        int invisible = 0;
        QVariant accname;
        QVariant accnameK;
    };
    // The name is 名 followed by the number, so P2 is called 名P2, which is the text the
    // double-click question quotes. A default QVariant is stored as NULL.
    void addPersons(const QList<Person> &persons)
    {
        for (const Person &p : persons)
            db().exec(u"insert into %1 (emp_no, emp_name, cz, invisible, accname, accname_k) values (?, ?, ?, ?, ?, ?)"_s
                          .arg(store().personTable()),
                      {p.empNo, u"名"_s + p.empNo, p.cz, p.invisible, p.accname, p.accnameK});
    }
    // "accname/accname_k" of the person, "-" for NULL
    QString membership(const QString &empNo)
    {
        QSqlQuery q = db().query(u"select accname, accname_k from %1 where emp_no=?"_s.arg(store().personTable()), {empNo});
        if (!nextRow(q))
            return u"<none>"_s;
        auto text = [](const QVariant &v) { return v.isNull() ? u"-"_s : v.toString(); };
        return text(q.value(0)) + u'/' + text(q.value(1));
    }
    // Collects the employee numbers in list order from the rows the model presently shows; rows
    // hidden by a filter are not among them, which the F5 test relies on.
    static QStringList shown(GridModel *model)
    {
        QStringList out;
        const int f = model->fieldIndex(u"emp_no"_s);
        model->forEachRow([&](int, const QVariantList &values) {
            out << values.value(f).toString();
            return true;
        });
        return out;
    }
    // Select adds to what is already selected, so the old selection is cleared first; the Rows
    // flag widens the cell of column 0 to its whole row.
    static void selectRows(DataGrid *grid, const QList<int> &rows)
    {
        grid->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void doubleClickRow(DataGrid *grid, int row)
    {
        grid->setCurrentRow(row);
        // visualRect answers in viewport coordinates, so the click has to go to the viewport and
        // not to the grid itself.
        const QRect r = grid->visualRect(grid->model()->index(row, 2));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Replaces the login by an operator whose rights come from one admission row for C1, the
    // command that opens this window. The row leaves the command itself enabled; edit, export and
    // print follow the arguments.
    void loginAsClerk(bool edit, bool exportRows = false, bool print = false)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'C1', '员工工资帐套设置', 1, ?, ?, ?)"_s,
                  {int(edit), int(exportRows), int(print)});
    }

    TempConfigFolder config;
    // Records the questions and messages instead of showing them. A question with no prepared
    // answer lets the change go ahead, as the move test shows; a test that wants a No puts it into
    // answers first.
    MessageRecorder messages;
};

// The membership column of the book: F2 in the A books writes accname, in
// the B books accname_k, the other column left as it was; the picker is
// asked for the persons without a pay account of that book.
TEST_F(PayAccPersTest, F2SetsTheMembershipColumnOfTheBook)
{
    struct Case {
        bool bBooks;
        QString condition;
        QString after;  // membership of P1 afterwards
    };
    const Case cases[] = {
        {false, u" and (accname is null) "_s, u"计时/月薪"_s},
        {true, u" and (accname_k is null) "_s, u"月薪/计时"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bBooks ? "B books" : "A books");
        if (c.bBooks)
            useBBooks();
        // P1 and P2 are inserted again in each round, so the persons of the round before have to
        // go first.
        db().exec(u"delete from %1"_s.arg(store().personTable()));
        addPayAccounts({u"计时"_s, u"月薪"_s});
        // P1 has the other book's pay account; P2 has resigned and stays out
        addPersons({{u"P1"_s, 0, 0, c.bBooks ? QVariant(u"月薪"_s) : QVariant(), c.bBooks ? QVariant() : QVariant(u"月薪"_s)},
                    {u"P2"_s, 1}});
        QStringList asked;
        // The picker returns P1 twice and the resigned P2 as well, so the window has to cope with
        // a repeated number and with one that may not be set.
        TFrmPayAccPers::setPersonPicker([&](const QString &condition, const QString &department) {
            asked << condition << department;
            return QStringList{u"P1"_s, u"P2"_s, u"P1"_s};
        });
        TFrmPayAccPers w;
        w.show();
        EXPECT_EQ(w.chosenPayAccount(), u"计时"_s);
        EXPECT_EQ(shown(w.dset2), QStringList{u"P1"_s});
        QTest::keyClick(&w, Qt::Key_F2);
        // Each call of the picker appends two strings, so a list of exactly two also proves that
        // it was asked once.
        EXPECT_EQ(asked, (QStringList{c.condition, u"所有部门"_s}));
        // In the A books P1 starts as -/月薪 and becomes 计时/月薪; in the B books it starts as 月薪/- and
        // becomes 月薪/计时.
        EXPECT_EQ(membership(u"P1"_s), c.after);
        EXPECT_EQ(membership(u"P2"_s), u"-/-"_s);
        EXPECT_EQ(shown(w.dset1), QStringList{u"P1"_s});
        EXPECT_TRUE(shown(w.dset2).isEmpty());
        // F2 asks for no confirmation, and leaving P2 out is not reported either.
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(PayAccPersTest, ThreeSelectedMembersMovedEndUpOnlyInTheTarget)
{
    addPayAccounts({u"计时"_s, u"月薪"_s, u"计件"_s});
    addPersons({{u"A1"_s, 0, 0, u"计时"_s}, {u"A2"_s, 0, 0, u"计时"_s}, {u"A3"_s, 0, 0, u"计时"_s},
                {u"A4"_s, 0, 0, u"计时"_s}, {u"B1"_s, 0, 0, u"计件"_s}});
    TFrmPayAccPers w;
    w.show();
    QStringList entries;
    for (QAction *a : w.MoveToMenu->actions())
        entries << a->text();
    // The menu offers the pay accounts in accno order, the one being shown included, so entry 1 is
    // 月薪.
    EXPECT_EQ(entries, (QStringList{u"计时"_s, u"月薪"_s, u"计件"_s}));
    ASSERT_EQ(shown(w.dset1), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s}));

    // Rows 0, 2 and 3 are A1, A3 and A4. The gap at A2 shows that the selection is moved, not a
    // range or just the current row.
    selectRows(w.DBGrid1, {0, 2, 3});
    w.MoveToMenu->actions().at(1)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"确定要移到“月薪”吗?"_s});
    EXPECT_EQ(shown(w.dset1), QStringList{u"A2"_s});
    for (const QString &p : {u"A1"_s, u"A3"_s, u"A4"_s})
        EXPECT_EQ(membership(p), u"月薪/-"_s) << p.toStdString();
    // Moved persons go straight from one pay account to the other and do not turn up among those
    // without one.
    EXPECT_TRUE(shown(w.dset2).isEmpty());
    w.cbxPayAcc->setCurrentText(u"月薪"_s);
    EXPECT_EQ(shown(w.dset1), (QStringList{u"A1"_s, u"A3"_s, u"A4"_s}));
    w.cbxPayAcc->setCurrentText(u"计件"_s);
    EXPECT_EQ(shown(w.dset1), QStringList{u"B1"_s});

    // answered No: nothing moves
    messages.answers = {Msg::Answer::No};
    // With 计件 chosen, row 0 is B1. Making it the current row is enough for a command, without
    // selecting rows.
    w.DBGrid1->setCurrentRow(0);
    w.MoveToClick(u"计时"_s);
    EXPECT_EQ(membership(u"B1"_s), u"计件/-"_s);
}

TEST_F(PayAccPersTest, LowerListSetsByPopupAndDoubleClick)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"P1"_s}, {u"P2"_s}, {u"P3"_s}});
    TFrmPayAccPers w;
    w.show();
    ASSERT_EQ(shown(w.dset2), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s}));

    selectRows(w.DBGrid2, {0, 2});
    w.mnuSet2->trigger();
    EXPECT_EQ(messages.last(), u"确定要设置员工到\"计时\"吗?"_s);
    EXPECT_EQ(shown(w.dset1), (QStringList{u"P1"_s, u"P3"_s}));
    EXPECT_EQ(shown(w.dset2), QStringList{u"P2"_s});

    // P1 and P3 have left the lower list, so P2 is now its row 0.
    doubleClickRow(w.DBGrid2, 0);
    EXPECT_EQ(messages.last(), u"确定要将 名P2 设置成 计时 吗?"_s);
    EXPECT_EQ(membership(u"P2"_s), u"计时/-"_s);
    EXPECT_TRUE(shown(w.dset2).isEmpty());

    // a double-click on a member takes it out
    messages.clear();
    // The upper list now reads P1, P2, P3, which puts P2 in row 1. The messages were cleared so
    // that only this question is compared.
    doubleClickRow(w.DBGrid1, 1);
    EXPECT_EQ(messages.texts(), QStringList{u"确定要移除吗?"_s});
    EXPECT_EQ(membership(u"P2"_s), u"-/-"_s);
    EXPECT_EQ(shown(w.dset1), (QStringList{u"P1"_s, u"P3"_s}));
}

TEST_F(PayAccPersTest, F5UnderAFilterRemovesOnlyTheRowsShown)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"A1"_s, 0, 0, u"计时"_s}, {u"A2"_s, 0, 0, u"计时"_s}, {u"B1"_s, 0, 0, u"计时"_s}});
    TFrmPayAccPers w;
    w.show();
    // The condition keeps A1 and A2 in the list and hides B1, which is a member of the same pay
    // account.
    FilterCondition onlyA;
    onlyA.field = u"emp_no"_s;
    onlyA.match = MatchType::StartsWith;
    onlyA.value = u"A"_s;
    w.dset1->setFilterConditions({onlyA});
    ASSERT_EQ(shown(w.dset1), (QStringList{u"A1"_s, u"A2"_s}));

    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{u"确定要移除该帐套下的全部员工吗?"_s});
    EXPECT_EQ(membership(u"A1"_s), u"-/-"_s);
    EXPECT_EQ(membership(u"A2"_s), u"-/-"_s);
    EXPECT_EQ(membership(u"B1"_s), u"计时/-"_s);
    // the filter stays on the reloaded list
    EXPECT_TRUE(shown(w.dset1).isEmpty());
    EXPECT_EQ(shown(w.dset2), (QStringList{u"A1"_s, u"A2"_s}));
}

TEST_F(PayAccPersTest, ResignedMemberStaysListedAndCanBeRemoved)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"R1"_s, 1, 0, u"计时"_s}, {u"L1"_s, 0, 0, u"计时"_s}, {u"R2"_s, 1}});
    TFrmPayAccPers w;
    w.show();
    // R1 was inserted first but comes second: the list is sorted by employee number. That is why
    // row 1 below is the resigned person.
    EXPECT_EQ(shown(w.dset1), (QStringList{u"L1"_s, u"R1"_s}));
    EXPECT_TRUE(shown(w.dset2).isEmpty());

    w.DBGrid1->setCurrentRow(1);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(membership(u"R1"_s), u"-/-"_s);
    EXPECT_EQ(membership(u"L1"_s), u"计时/-"_s);
    EXPECT_EQ(shown(w.dset1), QStringList{u"L1"_s});
    // out of every pay account, but resigned: never in the lower list
    EXPECT_TRUE(shown(w.dset2).isEmpty());
}

// In the B books hidden persons are left out of both lists unless the
// settings show them; the A books list them.
TEST_F(PayAccPersTest, HiddenPersonsFollowTheBookRule)
{
    struct Case {
        bool bBooks;
        bool showHidden;
        QStringList members;
        QStringList without;
    };
    // The persons are inserted once, with the same pay account in both columns, so one set of rows
    // serves both books and only the rule for hidden persons makes the difference.
    const Case cases[] = {
        {false, false, {u"H1"_s, u"V1"_s}, {u"H2"_s, u"V2"_s}},
        {true, false, {u"V1"_s}, {u"V2"_s}},
        {true, true, {u"H1"_s, u"V1"_s}, {u"H2"_s, u"V2"_s}},
    };
    addPersons({{u"H1"_s, 0, 1, u"计时"_s, u"计时"_s}, {u"V1"_s, 0, 0, u"计时"_s, u"计时"_s}, {u"H2"_s, 0, 1},
                {u"V2"_s, 0, 0}});
    bool accountsAdded[2] = {false, false};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bBooks ? (c.showHidden ? "B books, shown" : "B books") : "A books");
        if (c.bBooks)
            useBBooks();
        // The third case is in the B books again; adding 计时 a second time would put a duplicate
        // into that book's accounts. The bool serves as index, 0 for the A books and 1 for the B
        // books.
        if (!accountsAdded[c.bBooks]) {
            addPayAccounts({u"计时"_s});
            accountsAdded[c.bBooks] = true;
        }
        // Has to be set before the window is made: the constructor already fills both lists, and
        // they are read here without show().
        ShowHiddenPersons = c.showHidden;
        TFrmPayAccPers w;
        EXPECT_EQ(shown(w.dset1), c.members);
        EXPECT_EQ(shown(w.dset2), c.without);
    }
}

TEST_F(PayAccPersTest, EmptyListsRefuseEveryChange)
{
    addPayAccounts({u"计时"_s, u"月薪"_s});
    TFrmPayAccPers w;
    w.show();
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_F5);
    w.mnuRemove->trigger();
    w.mnuRemoveAll->trigger();
    w.MoveToMenu->actions().at(1)->trigger();
    w.mnuSet2->trigger();
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseDClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // Two keys, four menu entries and two double-clicks make eight attempts, and each must give
    // exactly one refusal.
    EXPECT_EQ(messages.texts(), QStringList(8, kNoRows));
}

TEST_F(PayAccPersTest, NoPayAccountShowsEmptyListsAndChangesNothing)
{
    addPersons({{u"P1"_s}});
    bool picked = false;
    TFrmPayAccPers::setPersonPicker([&](const QString &, const QString &) {
        picked = true;
        return QStringList{u"P1"_s};
    });
    TFrmPayAccPers w;
    w.show();
    EXPECT_EQ(w.cbxPayAcc->count(), 0);
    EXPECT_TRUE(w.MoveToMenu->actions().isEmpty());
    EXPECT_TRUE(shown(w.dset1).isEmpty());
    QTest::keyClick(&w, Qt::Key_F2);
    w.mnuSet2->trigger();
    // F2 stops before the picker opens when there is no pay account to set persons into.
    EXPECT_FALSE(picked);
    EXPECT_EQ(membership(u"P1"_s), u"-/-"_s);
}

TEST_F(PayAccPersTest, WithoutEditRightNoPathChangesAnything)
{
    addPayAccounts({u"计时"_s, u"月薪"_s});
    addPersons({{u"M1"_s, 0, 0, u"计时"_s}, {u"P1"_s}});
    // Export is granted and print is not, so the toolbar checks below would notice the two rights
    // being mixed up.
    loginAsClerk(false, true, false);
    bool picked = false;
    TFrmPayAccPers::setPersonPicker([&](const QString &, const QString &) {
        picked = true;
        return QStringList{u"P1"_s};
    });
    TFrmPayAccPers w;
    w.show();
    for (QPushButton *b : {w.keys.set, w.keys.remove, w.keys.removeAll})
        EXPECT_FALSE(b->isEnabled());
    for (QAction *a : {w.mnuSet1, w.mnuRemove, w.mnuRemoveAll, w.mnuSet2})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(w.MoveToMenu->isEnabled());
    // export as the row says, print not
    for (GridToolbar *bar : {w.ToolBar1, w.ToolBar2}) {
        EXPECT_TRUE(bar->btnExport->isEnabled());
        EXPECT_FALSE(bar->btnPrint->isEnabled());
    }

    // Both lists hold a row, M1 and P1, so the silence expected below comes from the missing right
    // and not from an empty list, which would have given a message.
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_F5);
    doubleClickRow(w.DBGrid1, 0);
    doubleClickRow(w.DBGrid2, 0);
    // Calling the handlers directly goes round the disabled buttons and menu entries, so this
    // checks that the handlers themselves test the right.
    w.btnSetClick();
    w.btnRemoveClick();
    w.btnRemoveAllClick();
    w.SetPayAccClick();
    w.MoveToClick(u"月薪"_s);
    EXPECT_FALSE(picked);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(membership(u"M1"_s), u"计时/-"_s);
    EXPECT_EQ(membership(u"P1"_s), u"-/-"_s);
}

// Another workstation holds one of the persons: the change fails with the
// window's sentence and the database's reason, and none of the persons is
// changed, those before the held one included.
TEST_F(PayAccPersTest, ALockedPersonFailsTheWholeChange)
{
    addPayAccounts({u"计时"_s, u"月薪"_s});
    addPersons({{u"A1"_s, 0, 0, u"计时"_s}, {u"A2"_s, 0, 0, u"计时"_s}, {u"A3"_s, 0, 0, u"计时"_s}});
    TFrmPayAccPers w;
    w.show();

    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Setting the name to itself changes no data but takes the lock on A3, which lasts until held
    // is rolled back.
    other.exec(u"update %1 set emp_name=emp_name where emp_no=?"_s.arg(store().personTable()), {u"A3"_s});
    // Limits the wait for the lock, so that the change fails while A3 is still held instead of
    // waiting for a release that comes later in this same test.
    db().setLockTimeout(300);

    selectRows(w.DBGrid1, {0, 1, 2});
    w.MoveToClick(u"月薪"_s);
    // The first message is the question and the second the error.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.at(1).kind, Msg::Kind::Error);
    EXPECT_TRUE(messages.shown.at(1).text.startsWith(u"员工工资帐套没有更改!\n"_s)) << messages.shown.at(1).text.toStdString();
    messages.clear();
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown.at(1).text.startsWith(u"员工工资帐套没有更改!\n"_s));
    // After two failures no transaction may be left open, or the later changes on this connection
    // would run inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    for (const QString &p : {u"A1"_s, u"A2"_s, u"A3"_s})
        EXPECT_EQ(membership(p), u"计时/-"_s) << p.toStdString();
    EXPECT_EQ(shown(w.dset1), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s}));

    // once the other workstation is done, the same change goes through
    QTest::keyClick(&w, Qt::Key_F5);
    for (const QString &p : {u"A1"_s, u"A2"_s, u"A3"_s})
        EXPECT_EQ(membership(p), u"-/-"_s) << p.toStdString();
}

TEST_F(PayAccPersTest, EachListKeepsItsOwnSavedFiltersAndLayoutSection)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"P1"_s}});
    // SavedFilters() hands out one store shared by the program, and the toolbars point its
    // FilePath at their own file. The copy is kept so that the last line can restore it.
    const SavedFilterStore shared = SavedFilters();
    TFrmPayAccPers w;
    w.show();
    EXPECT_EQ(w.ToolBar1->layoutSection(), u"FrmPayAccPers_1"_s);
    EXPECT_EQ(w.ToolBar2->layoutSection(), u"FrmPayAccPers_2"_s);
    // Ctrl+T of each list lives in the box of its own grid
    for (auto [bar, own, other] : {std::tuple{w.ToolBar1, w.DBGrid1, w.DBGrid2}, std::tuple{w.ToolBar2, w.DBGrid2, w.DBGrid1}}) {
        ASSERT_NE(bar->mnuFilterPersons, nullptr);
        QWidget *box = bar->parentWidget();
        EXPECT_TRUE(box->actions().contains(bar->mnuFilterPersons));
        EXPECT_TRUE(box->isAncestorOf(own));
        EXPECT_FALSE(box->isAncestorOf(other));
    }

    FilterCondition c;
    c.field = u"emp_no"_s;
    c.match = MatchType::StartsWith;
    c.value = u"P"_s;
    w.ToolBar2->filter().conditions = {c};
    // Has to be arranged before the trigger: the name dialog is modal, so trigger() does not
    // return until something has answered it.
    whenModal<QInputDialog>([](QInputDialog *d) {
        EXPECT_EQ(d->windowTitle(), u"筛选条件保存"_qs);
        d->setTextValue(u"工号P"_s);
        d->accept();
    });
    w.ToolBar2->mnuSaveFilter->trigger();
    // Read after saving, because it is the lower toolbar's save that turns the shared path to this
    // file.
    const QString lowerFile = SavedFilters().FilePath;
    EXPECT_TRUE(lowerFile.endsWith(u"/system/PayAcc2Filter.txt"_s)) << lowerFile.toStdString();
    EXPECT_TRUE(QFile::exists(lowerFile));

    // the members' list has a file of its own, without that set
    w.ToolBar1->mnuLoadFilter->trigger();
    EXPECT_TRUE(SavedFilters().FilePath.endsWith(u"/system/PayAcc1Filter.txt"_s));
    EXPECT_EQ(messages.texts(), QStringList{u"没有筛选条件！"_s});
    SavedFilters() = shared;
}

// Ctrl+F in either grid and the button 快速查找... find on the members.
TEST_F(PayAccPersTest, QuickFindRunsFromEitherGridAndTheButton)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"M1"_s, 0, 0, u"计时"_s}, {u"P1"_s}});
    TFrmPayAccPers w;
    w.show();
    // The key goes to the grid and not to the window, so the shortcut has to work from where the
    // user's focus would be.
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(w.DBGrid1, Qt::Key_F, Qt::ControlModifier); }), u"TFrmFlashloc"_s);
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(w.DBGrid2, Qt::Key_F, Qt::ControlModifier); }), u"TFrmFlashloc"_s);
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(w.btnQuickFind, Qt::LeftButton); }), u"TFrmFlashloc"_s);
}

// A change made elsewhere (another window, the person editor) shows once
// the program is idle again; a pay account added elsewhere joins the list
// and 移到.
TEST_F(PayAccPersTest, ChangesAnnouncedElsewhereRequeryTheLists)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"P1"_s}, {u"P2"_s}});
    TFrmPayAccPers w;
    w.show();
    PayAccPersStore other = store();
    other.setPersons({u"P2"_s}, u"计时"_s);
    // The store announces its own change, but the window requeries only when events are processed;
    // without this call the lists would still be the old ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(w.dset1), QStringList{u"P2"_s});
    EXPECT_EQ(shown(w.dset2), QStringList{u"P1"_s});

    db().exec(u"insert into %1 (accno, accname) values (2, '月薪')"_s.arg(store().accountTable()));
    // Plain SQL goes past the store, so the test has to announce the changed table itself.
    TableChanges::announce({store().accountTable()});
    QCoreApplication::processEvents();
    EXPECT_EQ(w.cbxPayAcc->count(), 2);
    // Refilling the box keeps the chosen pay account instead of jumping to another entry.
    EXPECT_EQ(w.chosenPayAccount(), u"计时"_s);
    EXPECT_EQ(w.MoveToMenu->actions().size(), 2);
}

// The store refuses a pay account that is not one of the account's, and
// changes nobody.
TEST_F(PayAccPersTest, StoreRefusesAnUnknownPayAccount)
{
    addPayAccounts({u"计时"_s});
    addPersons({{u"P1"_s}});
    PayAccPersStore s = store();
    // One name that is not among the accounts and one that is no name at all; both must be refused
    // with the same sentence.
    for (const QString &name : {u"月薪"_s, QString()}) {
        try {
            s.setPersons({u"P1"_s}, name);
            // ADD_FAILURE lets the loop go on to the second name, where FAIL would end the test.
            ADD_FAILURE() << "no refusal for " << name.toStdString();
        } catch (const MembershipRefused &r) {
            EXPECT_EQ(r.message, u"工资帐套“%1”不存在!"_s.arg(name));
        }
    }
    EXPECT_EQ(membership(u"P1"_s), u"-/-"_s);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(PayAccPersTest, MenuCommandOpensOneWindow)
{
    // The opener has to be registered before the menu can run C1.
    RegisterPayrollOpeners();
    ASSERT_TRUE(MenuCommands::has(u"C1"_s));
    // Counts visible windows only, so one that is closed but not yet deleted does not count.
    auto windows = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmPayAccPers *>(w) && w->isVisible())
                ++n;
        return n;
    };
    MenuCommands::run(u"C1"_s);
    MenuCommands::run(u"C1"_s);
    EXPECT_EQ(windows(), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TFrmPayAccPers *>(w)) {
            EXPECT_EQ(f->windowTitle(), u"员工工资帐套设置"_s);
            QTest::keyClick(f, Qt::Key_Escape);
        }
    // No event loop runs in the test, so deletions posted by closing the window are carried out
    // here, before the fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows(), 0);
}

}  // namespace

}  // namespace testfile_payroll_payaccpers_dbtest
