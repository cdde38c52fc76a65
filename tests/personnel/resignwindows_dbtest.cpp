// 离职资料, 离职复职 and 离职审核 driven through their widgets: what they list,
// the reinstatement with its refusals, deleting a resigned person, the
// approval dialog one by one and in batch, the rights and the menu.

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/trees.h"
#include "database/dialect.h"
#include "facilities/rawretn.h"
#include "personnel/personlist.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmresign.h"
#include "personnel/windows/frmresignapprove.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personnel.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace testfile_personnel_resignwindows_dbtest {

namespace {

// Builds the windows over a fresh set of persons and drives them with key presses, clicks and menu
// actions, then compares the list, the recorded messages and the stored person row. Each test
// first writes its persons through the helpers, then constructs the window, so the list is read
// from rows already there. Dialogs run modally, so a handler is armed with whenModal before the
// key that opens them; it fills in and closes the dialog from inside. Login, book mode, hooks and
// the input handler are global state shared between tests, which is why they are set back here or
// in the test body. A derived fixture adds applicants for the approval window.
class ResignWindowsTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        // A global setting: with it on, the hidden person would stay in the list in book mode 1,
        // and the expectation there would fail.
        ShowHiddenPersons = false;
        addProductionDepartments();
    }
    void TearDown() override
    {
        // The handler a test installs holds references to that test's locals, and the hooks may
        // lead to windows, so both are cleared before anything else is torn down.
        SetInputQueryHandler({});
        PersonHooks::showReinstate = nullptr;
        PersonHooks::showPersonOther = nullptr;
        PersonHooks::openPersonUdFlds = nullptr;
        PersonHooks::exportToOA = nullptr;
        PersonHooks::printRegistrationForm = nullptr;
        // the windows the openers made; their pop-up menus go with them
        QList<QPointer<QWidget>> opened;
        // Windows declared on a test's stack are already destroyed when this runs; what is left
        // are those created by the menu commands.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmResignApprove *>(w) || qobject_cast<TFrmResign *>(w))
                opened << w;
        // Deleting one window can take another from the list with it. The QPointer is then null,
        // and deleting null does nothing, so no window is deleted twice.
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
        PersonnelDbTest::TearDown();
    }

    // Adds a live person and resigns it through PersonList::resign, so the row carries what a real
    // resignation writes. Returns the row's key, which stays the same when the number changes on
    // reinstatement.
    qint64 resigned(const QString &empNo, const QString &name, const QDate &left, QVariantMap values = {})
    {
        const qint64 p = addPerson(db(), empNo, name, values);
        PersonList::resign(db(), p, {left, u"个人原因"_qs, u"辞职"_qs});
        return p;
    }
    // Gives the clerk one rights row for one menu entry: enabled, with editing as asked, export
    // and print off. The earlier rows go first, so that no older right for the clerk can count.
    void loginAsClerk(const QString &menu, const QString &caption, bool edit)
    {
        dmsys.LoginName = u"clerk"_qs;
        dmsys.UserRole = u"操作员"_qs;
        db().exec(u"delete from admission where loginname='clerk'"_qs);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', ?, ?, 1, ?, 0, 0)"_qs,
                  {menu, caption, int(edit)});
    }
    // The field's values in the order of the grid's rows, so comparing the result checks both
    // membership and sorting. Trimmed, so padding in a column doesn't matter.
    static QStringList listed(const PersonListFrame &w, const QString &field = u"emp_no"_qs)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, field).toString().trimmed();
        return out;
    }
    // A node by its text; 所有部门 is the root, whose code is empty.
    static QStandardItem *node(TTreeCombo *combo, const QString &text)
    {
        if (text == u"所有部门"_qs)
            return combo->treeModel()->item(0);
        // Departments can lie below the root, and findItems looks at the top level alone without
        // MatchRecursive. The text must match whole, code included, as in "001 生产部"; null when
        // there is no such node.
        const QList<QStandardItem *> found =
            combo->treeModel()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Counts in the card record table of the current account, whose name ends in AccountCode.
    int cardRecordsOf(const QString &empNo)
    {
        return db().scalar(u"select count(*) from gatherrec%1 where emp_no=?"_qs.arg(AccountCode), {empNo}).toInt();
    }
};

// The persons are added latest leaver first, so the expected list, R4 (09-01), R3 (10-01), R2
// (11-20), R1 (11-25), is the reverse of insertion and can't come about by chance. A1 is still
// employed and must be missing.
TEST_F(ResignWindowsTest, ResignedListShowsResignedPersonsInTheOrderTheyLeft)
{
    addPerson(db(), u"A1"_qs, u"在职"_qs);
    resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25));
    resigned(u"R2"_qs, u"张二"_qs, QDate(2026, 11, 20));
    resigned(u"R3"_qs, u"李三"_qs, QDate(2026, 10, 1));
    resigned(u"R4"_qs, u"隐藏"_qs, QDate(2026, 9, 1), {{u"invisible"_qs, 1}});

    TFrmResign w;
    EXPECT_EQ(w.windowTitle(), u"离职资料"_qs);
    EXPECT_EQ(listed(w), (QStringList{u"R4"_qs, u"R3"_qs, u"R2"_qs, u"R1"_qs}));
    EXPECT_EQ(listed(w, u"reason"_qs).first(), u"个人原因"_qs);
    QStringList titles;
    for (const GridColumn &c : w.DBGrid1->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{u"员工工号"_qs, u"员工姓名"_qs, u"部门编号"_qs, u"部门名称"_qs, u"性别"_qs,
                                   u"出生日期"_qs, u"卡号"_qs, u"入职日期"_qs, u"工种"_qs, u"职务"_qs, u"离职日期"_qs,
                                   u"离职类型"_qs, u"离职原因"_qs}));
    // isVisible is false for any child of a window not yet shown, so the button checks need this
    // first.
    w.show();
    EXPECT_FALSE(w.F2BTN->isVisible());
    for (QPushButton *b : {w.F3BTN, w.F4BTN, w.F6BTN, w.F7BTN, w.F8BTN, w.F10BTN, w.EscBTN})
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(w.F3BTN->text(), u"F3复职"_qs);

    // the B books leave hidden persons out unless the settings show them
    dmsys.BBookMode = 1;
    // A second window, built after the mode has changed; the first one stays as it was and is used
    // again below.
    TFrmResign b;
    EXPECT_EQ(listed(b), (QStringList{u"R3"_qs, u"R2"_qs, u"R1"_qs}));
    // The mode is global and would otherwise carry over into later tests.
    dmsys.BBookMode = 0;

    // 寻找 按姓名: the first name that begins with the text, asked with the
    // window's own prompt
    QString prompt;
    SetInputQueryHandler([&prompt](const QString &, const QString &asked, QString &value) {
        prompt = asked;
        value = u"张"_qs;
        return true;
    });
    // From the top the list reads 隐藏, 李三, 张二, 张一, so the first name with 张 is R2, although R1 was
    // added before it.
    w.mnuFindName->trigger();
    EXPECT_EQ(w.currentValue(u"emp_no"_qs).toString(), u"R2"_qs);
    EXPECT_EQ(prompt, u"姓名: "_qs);
}

TEST_F(ResignWindowsTest, F3ReinstatesThroughTheDialogAndTheListLetsThePersonGo)
{
    const qint64 p = resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25),
                              {{u"dept_no"_qs, u"00101"_qs}, {u"deptment"_qs, u"一车间"_qs}, {u"zw_name"_qs, u"组长"_qs},
                               {u"card_no"_qs, u"C1"_qs}});
    resigned(u"R2"_qs, u"张二"_qs, QDate(2026, 11, 26));
    TFrmResign w;
    w.show();
    // F3 works on the current row, so R1 is made current first.
    ASSERT_TRUE(w.locate(u"emp_no"_qs, u"R1"_qs));

    QStringList shown;
    // Records what the dialog offers before typing over it. The handler must be in place before
    // F3, because the key press doesn't return until the dialog closes.
    whenModal<TFrmResignFZ>([&](TFrmResignFZ *d) {
        shown << d->windowTitle() << d->edtemp_no->text() << d->edtemp_name->text()
              << QString::number(d->edtemp_name->isEnabled()) << d->TreeCombo1->currentText()
              << d->ComboBox1->currentText() << d->edtcard_no->text()
              << QString::number(d->rzdate->date() == dmsys.serverNow().date());
        d->edtemp_no->setText(u"N1"_qs);
        // Moves the person from 00101 to its parent-level code 001; the node's text ends up as two
        // columns, dept_no 001 and deptment 生产部.
        d->TreeCombo1->setSelectedItem(node(d->TreeCombo1, u"001 生产部"_qs));
        d->edtcard_no->setText(u"C9"_qs);
        d->rzdate->setDate(QDate(2026, 12, 14));
        QTest::mouseClick(d->btnok, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);

    // The "0" is the name field being disabled, the last "1" the hire date starting at the
    // server's today. The card is empty although R1 was added with C1: the old card isn't proposed
    // again.
    EXPECT_EQ(shown, (QStringList{u"离职复职"_qs, u"R1"_qs, u"张一"_qs, u"0"_qs, u"00101 一车间"_qs, u"组长"_qs,
                                  QString(), u"1"_qs}));
    // No answer was queued for the question, and it counts as yes; the tests that want a refusal
    // queue a No.
    EXPECT_EQ(messages.texts(), (QStringList{u"你确定要将该员工复职吗?"_qs,
                                             u"员工复职OK! 你可以去人事档案中进一步修改其他的人事信息"_qs}));
    EXPECT_EQ(listed(w), QStringList{u"R2"_qs});
    // zw_name was not touched in the dialog and keeps its value; cz goes back from 1, resigned, to
    // 0.
    const QList<std::pair<QString, QString>> expected = {{u"emp_no"_qs, u"N1"_qs},     {u"dept_no"_qs, u"001"_qs},
                                                         {u"deptment"_qs, u"生产部"_qs}, {u"card_no"_qs, u"C9"_qs},
                                                         {u"zw_name"_qs, u"组长"_qs},   {u"cz"_qs, u"0"_qs}};
    for (const auto &[column, value] : expected)
        EXPECT_EQ(personValue(db(), p, column).toString(), value) << column.toStdString();
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"rz_date"_qs)), QDate(2026, 12, 14));
}

// Each refusal names itself, writes nothing and leaves the dialog open.
TEST_F(ResignWindowsTest, ReinstatementRefusals)
{
    const qint64 p = resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25), {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"L1"_qs, u"在职"_qs, {{u"card_no"_qs, u"C1"_qs}});
    addPerson(db(), u"L2"_qs, u"隐藏"_qs, {{u"card_no"_qs, u"C2"_qs}, {u"invisible"_qs, 1}});
    dmsys.BBookMode = 1;  // hidden persons are still checked
    // What is typed and chosen, the answers queued, the messages expected and where the focus
    // should land. The cases also pin the order of the checks: the root department is refused
    // before the question is asked, a taken number or card only after a yes, and a No ends it
    // before either is looked at. R1's own number is no clash, as the card cases get past it.
    struct Case {
        QString number, card, node;
        QList<Msg::Answer> answers;
        QStringList texts;
        bool focusOnCard;
    } const cases[] = {
        {u"R1"_qs, QString(), u"所有部门"_qs, {}, {u"你不可以选择所有部门!"_qs}, false},
        {u"L1"_qs, QString(), u"001 生产部"_qs, {}, {u"你确定要将该员工复职吗?"_qs, u"工号已经存在!"_qs}, false},
        {u"L2"_qs, QString(), u"001 生产部"_qs, {}, {u"你确定要将该员工复职吗?"_qs, u"工号已经存在!"_qs}, false},
        {u"R1"_qs, u"C1"_qs, u"001 生产部"_qs, {}, {u"你确定要将该员工复职吗?"_qs, u"卡号已经存在!"_qs}, true},
        {u"R1"_qs, u"C2"_qs, u"001 生产部"_qs, {}, {u"你确定要将该员工复职吗?"_qs, u"卡号已经存在!"_qs}, true},
        {u"R1"_qs, QString(), u"001 生产部"_qs, {Msg::Answer::No}, {u"你确定要将该员工复职吗?"_qs}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.number + u'/' + c.card).toStdString());
        // A new dialog for each case on the same person, which works because the refusals before
        // it left the row resigned.
        TFrmResignFZ d(p);
        d.show();
        d.edtemp_no->setText(c.number);
        d.edtcard_no->setText(c.card);
        QStandardItem *chosen = node(d.TreeCombo1, c.node);
        ASSERT_TRUE(chosen);
        d.TreeCombo1->setSelectedItem(chosen);
        // Messages pile up over the test, so each case starts from an empty record.
        messages.clear();
        messages.answers = c.answers;
        // the focus starts elsewhere than where the refusal puts it
        (c.focusOnCard ? d.edtemp_no : d.edtcard_no)->setFocus();
        QTest::mouseClick(d.btnok, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), c.texts);
        EXPECT_TRUE(d.isVisible());
        // Two messages mean the question was followed by a clash, and only then is the focus
        // expected to move to the offending field.
        if (c.texts.size() == 2) {
            EXPECT_EQ(d.focusWidget(), c.focusOnCard ? d.edtcard_no : d.edtemp_no);
        }
        // Still 1: the person remains resigned after the refusal.
        EXPECT_EQ(personValue(db(), p, u"cz"_qs).toInt(), 1);
    }
    dmsys.BBookMode = 0;
}

TEST_F(ResignWindowsTest, F4DeletesTheResignedPersonWithTheOtherRecords)
{
    const qint64 p = resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25));
    resigned(u"R2"_qs, u"张二"_qs, QDate(2026, 11, 26));
    // One card record for each of the two, so the delete can be seen to take R1's and leave R2's.
    db().exec(u"insert into gatherrec%1 (emp_no, emp_name, cz) values ('R1', '张一', 1), ('R2', '张二', 1)"_qs.arg(AccountCode));
    TFrmResign w;
    w.show();
    ASSERT_TRUE(w.locate(u"emp_no"_qs, u"R1"_qs));

    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{u"确定要删除吗?"_qs});
    EXPECT_EQ(listed(w).size(), 2);

    // The queued No was used up by the first F4, so this time the question is answered yes.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(listed(w), QStringList{u"R2"_qs});
    EXPECT_FALSE(db().hasRows(u"select 1 from %1 where issue=?"_qs.arg(PersonRecord::tableName()), {p}));
    EXPECT_EQ(cardRecordsOf(u"R1"_qs), 0);
    EXPECT_EQ(cardRecordsOf(u"R2"_qs), 1);
}

TEST_F(ResignWindowsTest, F7ShowsThePersonReadOnlyAndF8TheOtherRecords)
{
    resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25));
    TFrmResign w;
    w.show();
    struct Case {
        Qt::Key key;
        QString dialog;
    } const cases[] = {{Qt::Key_F7, u"TFrmPerson_ad"_qs}, {Qt::Key_F8, u"TfrmPersonOther"_qs}};
    // modalOpenedBy gives the class name of the dialog the key press opened, or an empty string if
    // there was none. The single row is current without being located.
    for (const Case &c : cases)
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, c.key); }), c.dialog);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Without the right to edit, 复职 and 删除 do nothing by any path.
TEST_F(ResignWindowsTest, WithoutEditRightNothingChanges)
{
    resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25));
    // The menu entry is enabled and only editing is withheld, so the window opens and lists, but
    // offers no change.
    loginAsClerk(u"N37"_qs, u"离职资料"_qs, false);
    TFrmResign w;
    w.show();
    EXPECT_FALSE(w.F3BTN->isEnabled());
    EXPECT_FALSE(w.F4BTN->isEnabled());
    EXPECT_FALSE(w.mnuReinstate->isEnabled());
    EXPECT_FALSE(w.mnuDelete->isEnabled());
    EXPECT_TRUE(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }).isEmpty());
    QTest::keyClick(&w, Qt::Key_F4);
    // Calls the handler directly, past the disabled button, so the handler has to check the right
    // itself. Not even the delete question may appear.
    w.F4BTNClick();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(listed(w), QStringList{u"R1"_qs});
}

TEST_F(ResignWindowsTest, MenuCommandsAndThePersonListsReinstateHook)
{
    // Fills in the menu commands and the showReinstate hook; the hook is cleared again in
    // TearDown.
    RegisterPersonnelOpeners();
    EXPECT_TRUE(MenuCommands::has(u"N53"_qs));
    EXPECT_TRUE(MenuCommands::has(u"N37"_qs));
    const qint64 p = resigned(u"R1"_qs, u"张一"_qs, QDate(2026, 11, 25));
    ASSERT_TRUE(PersonHooks::showReinstate);
    QString number;
    whenModal<TFrmResignFZ>([&](TFrmResignFZ *d) {
        number = d->edtemp_no->text();
        // Rejected, so R1 stays resigned; only the number shown matters here.
        d->reject();
    });
    PersonHooks::showReinstate(nullptr, p);
    EXPECT_EQ(number, u"R1"_qs);

    // the resigned list is one window, the approval a new one each time
    MenuCommands::run(u"N37"_qs);
    MenuCommands::run(u"N37"_qs);
    MenuCommands::run(u"N53"_qs);
    MenuCommands::run(u"N53"_qs);
    int lists = 0, approvals = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The condition is a bool, adding 1 for a visible window of the class and 0 otherwise.
        lists += qobject_cast<TFrmResign *>(w) && w->isVisible();
        approvals += qobject_cast<TFrmResignApprove *>(w) && w->isVisible();
    }
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(approvals, 2);
}

// Three applicants, marked by sqlz 是, and A4 without the mark, who must not be listed. A1 already
// has the goods flag set, so the dialog can be seen to start from stored flags.
class ResignApproveWindowTest : public ResignWindowsTest {
protected:
    void SetUp() override
    {
        ResignWindowsTest::SetUp();
        // the goods page reads the register where the program block points it
        PersonHooks::goodsNotReturned = [this](const QString &empNo) {
            return RawRetn::outstandingOfPerson(db(), empNo);
        };
        a = addPerson(db(), u"A1"_qs, u"甲"_qs, {{u"sqlz"_qs, u"是"_qs}, {u"raw_Approved"_qs, u"是"_qs}});
        b = addPerson(db(), u"A2"_qs, u"乙"_qs, {{u"sqlz"_qs, u"是"_qs}});
        c = addPerson(db(), u"A3"_qs, u"丙"_qs, {{u"sqlz"_qs, u"是"_qs}});
        addPerson(db(), u"A4"_qs, u"丁"_qs);
    }
    void TearDown() override
    {
        // The hook captures this fixture and must not outlive it.
        PersonHooks::goodsNotReturned = nullptr;
        ResignWindowsTest::TearDown();
    }
    // The two approvals as "goods/advances", for example 是/否 when only the goods are approved. A
    // person added without flags reads 否/否.
    QString flags(qint64 p)
    {
        return personValue(db(), p, u"raw_Approved"_qs).toString() + u'/' + personValue(db(), p, u"prepay_Approved"_qs).toString();
    }
    // Row keys of A1, A2 and A3, which are grid rows 0, 1 and 2 in the approval window.
    qint64 a = 0, b = 0, c = 0;
};

TEST_F(ResignApproveWindowTest, ListsApplicantsWithWhatEachStillHolds)
{
    // Two movements of one article: 2.5 out and 1.2 back must come out as a single row with 1.3
    // outstanding.
    db().exec(u"insert into rawretn (emp_no, st_no, stcode, barcode, fin, fout, unit) values "
              "('A2', 'S1', '工衣', 'X', 0, 2.5, '件'), ('A2', 'S1', '工衣', 'X', 1.2, 0, '件')"_qs);
    // An advance of 300 with 101 paid back leaves 199. The column names are quoted because IN is
    // an SQL keyword.
    db().exec(u"insert into personprepay (emp_no, \"in\", \"out\", cz) values ('A2', 300, 101, 0)"_qs);
    TFrmResignApprove w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"离职审核"_qs);
    EXPECT_EQ(listed(w), (QStringList{u"A1"_qs, u"A2"_qs, u"A3"_qs}));
    EXPECT_EQ(w.PageControl1->tabText(0), u"未归还物品"_qs);
    EXPECT_EQ(w.PageControl1->tabText(1), u"借款未还金额"_qs);
    // The first row, A1, is current at the start and holds nothing.
    EXPECT_EQ(w.DBGrid2->rowCount(), 0);

    w.DBGrid1->setCurrentRow(1);
    ASSERT_EQ(w.DBGrid2->rowCount(), 1);
    EXPECT_EQ(w.DBGrid2->item(0, 1)->text(), u"工衣"_qs);
    // lent minus returned, exactly
    EXPECT_EQ(w.DBGrid2->item(0, 3)->text(), u"1.3"_qs);
    EXPECT_EQ(w.dbgrid3->item(0, 0)->text(), u"199"_qs);

    w.DBGrid1->setCurrentRow(2);
    EXPECT_EQ(w.DBGrid2->rowCount(), 0);
    // With no advance the cell is empty, not 0, and A2's 199 must be gone after the row changes.
    EXPECT_EQ(w.dbgrid3->item(0, 0)->text(), QString());
}

TEST_F(ResignApproveWindowTest, ApproveOneShowsTheFlagsAndWritesTheTicks)
{
    TFrmResignApprove w;
    w.show();
    // The cases run in order on one database, each starting from what the last one wrote: A1 opens
    // with goods only, as set up, is saved as 是/是, opens with both ticked and is saved as 否/否. A2
    // has had no approval and opens with neither.
    struct Case {
        int row;
        bool goods, advances;
        QString label;
        bool wasGoods, wasAdvances;
        QString flags;
    } const cases[] = {
        {0, true, true, u"员工工号：A1  员工姓名：甲"_qs, true, false, u"是/是"_qs},
        {0, false, false, u"员工工号：A1  员工姓名：甲"_qs, true, true, u"否/否"_qs},  // unticking writes 否
        {1, false, true, u"员工工号：A2  员工姓名：乙"_qs, false, false, u"否/是"_qs},
    };
    for (const Case &k : cases) {
        w.DBGrid1->setCurrentRow(k.row);
        QString label;
        bool wasGoods = false, wasAdvances = false;
        whenModal<TFrmResignApprove_ad>([&](TFrmResignApprove_ad *d) {
            label = d->lblemp_no->text();
            wasGoods = d->CheckBox1->isChecked();
            wasAdvances = d->CheckBox2->isChecked();
            d->CheckBox1->setChecked(k.goods);
            d->CheckBox2->setChecked(k.advances);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_EQ(label, k.label);
        EXPECT_EQ(wasGoods, k.wasGoods);
        EXPECT_EQ(wasAdvances, k.wasAdvances);
        EXPECT_EQ(flags(k.row == 0 ? a : b), k.flags);
        // the grid shows what was written
        EXPECT_EQ(w.valueAt(k.row, u"raw_Approved"_qs).toString() + u'/' + w.valueAt(k.row, u"prepay_Approved"_qs).toString(),
                  k.flags);
    }
    // cancelled: nothing written
    whenModal<TFrmResignApprove_ad>([](TFrmResignApprove_ad *d) {
        d->CheckBox1->setChecked(true);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    // A3 is made current only now, but still before F3 opens the dialog; the tick made there is
    // dropped by the cancel.
    w.DBGrid1->setCurrentRow(2);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(flags(c), u"否/否"_qs);
}

TEST_F(ResignApproveWindowTest, BatchApprovesTheSelectedRowsOrAll)
{
    TFrmResignApprove w;
    w.show();
    // Runs F2 once with the given ticks, closing with OK or Cancel. In batch the label names no
    // person and both boxes start unticked, whatever the rows hold, since the ticks are written to
    // several persons at once.
    auto batch = [&](bool goods, bool advances, bool ok) {
        QString label;
        bool started = true;
        whenModal<TFrmResignApprove_ad>([&](TFrmResignApprove_ad *d) {
            label = d->lblemp_no->text();
            started = d->CheckBox1->isChecked() || d->CheckBox2->isChecked();
            d->CheckBox1->setChecked(goods);
            d->CheckBox2->setChecked(advances);
            QTest::mouseClick(ok ? d->btnOk : d->btnCancel, Qt::LeftButton);
        });
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(label, u"员工工号："_qs);
        EXPECT_FALSE(started);
    };
    // two rows selected
    w.DBGrid1->selectionModel()->select(w.dset1->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Adds to the selection instead of replacing it, leaving rows 0 and 2 selected with row 1
    // between them untouched.
    w.DBGrid1->selectionModel()->select(w.dset1->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    batch(true, false, true);
    EXPECT_EQ((QStringList{flags(a), flags(b), flags(c)}), (QStringList{u"是/否"_qs, u"否/否"_qs, u"是/否"_qs}));
    // The selection is dropped after a batch; the later calls depend on this to stand for "nothing
    // selected".
    EXPECT_TRUE(w.DBGrid1->selectedRowNumbers().isEmpty());

    batch(true, true, false);  // cancelled
    EXPECT_EQ(flags(b), u"否/否"_qs);

    // nothing selected: every row listed
    batch(true, true, true);
    EXPECT_EQ((QStringList{flags(a), flags(b), flags(c)}), (QStringList{u"是/是"_qs, u"是/是"_qs, u"是/是"_qs}));
    EXPECT_TRUE(messages.texts().isEmpty());

    // no rows at all
    db().exec(u"update %1 set sqlz='否'"_qs.arg(PersonRecord::tableName()));
    // The window keeps the rows it has read, so it must query again to see that nobody is an
    // applicant any more.
    w.requery();
    ASSERT_EQ(w.rowCount(), 0);
    // The label check inside batch shows that the dialog still opens on an empty list; the message
    // is what tells the clerk there was nobody to approve.
    batch(false, false, true);
    EXPECT_EQ(messages.texts(), QStringList{u"没有选择任何范围!"_qs});
}

}  // namespace

}  // namespace testfile_personnel_resignwindows_dbtest
