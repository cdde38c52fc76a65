// 员工奖惩记录 and its dialog driven through their widgets: the list and its
// quick filter, adding for picked persons and for a typed number, changing,
// deleting, the rights and the menu.

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "database/dialect.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "database/rowread.h"
#include "personnel/personjfa.h"
#include "personnel/windows/frmpersonjfa.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/personnel_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_personnel_personjfawindow_dbtest {

namespace {

// Runs the reward and penalty list and its entry dialog against the test database and compares
// what the widgets show with what the tables hold. Rows go in directly through addRow, and
// stored() and totals() read the outcome back without the window's help. The dialog is modal, so a
// test hands whenModal a script before the key or click that opens it, and that script also ends
// the dialog. Message boxes are collected in messages; an answer queued there is used up by the
// next question, and with none queued the question is accepted.
class PersonJfaWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        // Set here because other tests flip this switch. The persons below carry invisible 0, so
        // the tests do not turn on hiding at all.
        ShowHiddenPersons = false;
        // The dialog takes its names from these persons: picking C3 and A12 writes rows that the
        // list later shows as 王三 and 张一. All four are live, with cz 0.
        for (const auto &[no, name] : QList<std::pair<QString, QString>>{{QStringLiteral("A12"), QStringLiteral("张一")},
                                                                          {QStringLiteral("B12"), QStringLiteral("李二")},
                                                                          {QStringLiteral("C3"), QStringLiteral("王三")},
                                                                          {QStringLiteral("D123"), QStringLiteral("赵四")}})
            db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                                     "values (?, ?, '001', '生产部', 0, 0)")
                          .arg(TableSuffix),
                      {no, name});
    }
    void TearDown() override
    {
        PersonnelDbTest::TearDown();
    }
    // Writes the row behind the window's back, so no person totals are recomputed; a test that
    // needs them runs the procedure itself. The name is stored in the row and need not match a
    // person. The kind 嘉奖, the reason 加班, the number 0001 and the date 2026-12-01 are fixed, and
    // the F3 test expects exactly these in the dialog. Passing cz 1 makes a row that has been
    // given up.
    void addRow(const QString &no, const QString &name, const QString &style, int amount, int cz = 0)
    {
        db().exec(QStringLiteral("insert into personjfa%1 (emp_no, emp_name, jfastyle, jfatype, amount, reason, Number, "
                                 "jfadate, cz) values (?, ?, ?, '嘉奖', ?, '加班', '0001', ?, ?)")
                      .arg(AccountCode),
                  {no, name, style, amount, Dialect::dateToDb(db().kind(), QDate(2026, 12, 1)), cz});
    }
    // Call it before building the window, as the rights test does with a fresh window after each
    // login. edit becomes the ledit flag of menu N95, while opening, export and print stay
    // granted.
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        // A test may log in twice with different rights; without the delete the clerk would have
        // two rows that contradict each other.
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'N95', '员工奖惩记录', 1, ?, 1, 1)"),
                  {int(edit)});
    }
    // Reads through the window, so the result has the order and the filter of the grid. Values are
    // trimmed, so padding from the database does not count as a difference.
    static QStringList listed(const TFrmPersonJfa &w, const QString &field = QStringLiteral("emp_no"))
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, field).toString().trimmed();
        return out;
    }
    // "emp_no jfastyle jfatype amount" of the live rows in entry order
    QStringList stored()
    {
        QStringList out;
        // Ordering by issue keeps the sequence of writing apart from the list's own order by
        // number: picks made as C3, A12 come back in that sequence here, though the grid shows A12
        // first.
        QSqlQuery q = db().query(QStringLiteral("select emp_no, jfastyle, jfatype, amount from personjfa%1 where cz=0 "
                                                "order by issue")
                                     .arg(AccountCode));
        while (nextRow(q))
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join(u' ');
        return out;
    }
    // Builds a new store per call, so the figures are those in the database now. The four values
    // are count and amount of rewards, then count and amount of penalties: {1, 300, 0, 0} is one
    // reward of 300.
    PersonJfaStore::Totals totals(const QString &no) { return PersonJfaStore(db(), AccountCode).totals(no); }

    // A member rather than a local of the tests, so it outlives the windows they create and the
    // TearDown that follows.
    TempConfigFolder config;
};

// The rows are entered as C3, A12, B12 so that entry order and list order differ; otherwise the
// order check could pass without any sorting.
TEST_F(PersonJfaWindowTest, TheListShowsTheLiveRowsWithTheirTitles)
{
    addRow(QStringLiteral("C3"), QStringLiteral("王三"), QStringLiteral("处罚"), 50);
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("奖励"), 100);
    addRow(QStringLiteral("B12"), QStringLiteral("李二"), QStringLiteral("奖励"), 100, 1);
    TFrmPersonJfa w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("员工奖惩记录"));
    QStringList titles;
    for (const GridColumn &c : w.DBGrid1->columns())
        titles << c.title;
    // Compared as one list, so a missing, added or moved column fails just as a renamed one does.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("员工工号"), QStringLiteral("员工姓名"), QStringLiteral("部门编号"),
                                   QStringLiteral("部门名称"), QStringLiteral("编号"), QStringLiteral("奖惩类型"),
                                   QStringLiteral("金额(元)"), QStringLiteral("奖惩原因"), QStringLiteral("奖罚类别"),
                                   QStringLiteral("记录日期")}));
    QStringList buttons;
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F6BTN, w.F10BTN, w.EscBTN})
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("F2增加"), QStringLiteral("F3修改"), QStringLiteral("F4删除"),
                                    QStringLiteral("F6寻找"), QStringLiteral("F10筛选"), QStringLiteral("ESC退出")}));
    // by emp_no, the row given up left out
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("A12"), QStringLiteral("C3")}));
    // Opening the window on ordinary data must raise no message; on failure the text of the last
    // one is printed.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(PersonJfaWindowTest, F6FindsTheFirstRowByTheBeginningOfNumberOrName)
{
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("奖励"), 100);
    addRow(QStringLiteral("C3"), QStringLiteral("王三"), QStringLiteral("处罚"), 50);
    TFrmPersonJfa w;
    w.show();
    QString answer;
    QStringList prompts;
    // Takes the place of the input box. Returning true stands for OK, and value carries the typed
    // text back to the caller.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        EXPECT_EQ(caption, QStringLiteral("查找"));
        prompts << prompt;
        value = answer;
        return true;
    });
    answer = QStringLiteral("C");
    w.mnuFindNo->trigger();
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    // The list stands on row 1 by now and the match is row 0, so the search has to look above the
    // current row as well.
    answer = QStringLiteral("张");
    w.mnuFindName->trigger();
    EXPECT_EQ(w.DBGrid1->currentRow(), 0);
    // 李二 exists as a person but has no row here. The find looks at the rows listed, so it ends in
    // a message.
    answer = QStringLiteral("李");
    w.mnuFindName->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有相匹配的记录!")});
    // The handler holds references to answer and prompts, so it must be gone before they leave
    // scope.
    SetInputQueryHandler(nullptr);
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("工号: "), QStringLiteral("姓名: "), QStringLiteral("姓名: ")}));
}

// F6 pressed as a key opens the same find menu; 1 in it asks "工号: ".
TEST_F(PersonJfaWindowTest, F6KeyOpensTheFindMenu)
{
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("奖励"), 100);
    addRow(QStringLiteral("C3"), QStringLiteral("王三"), QStringLiteral("处罚"), 50);
    TFrmPersonJfa w;
    w.show();
    // Starts on row 0 so that standing on row 1 at the end can only come from the find.
    w.DBGrid1->setCurrentRow(0);
    QStringList prompts;
    SetInputQueryHandler([&](const QString &, const QString &prompt, QString &value) {
        prompts << prompt;
        value = QStringLiteral("C");
        return true;
    });
    QTest::keyClick(&w, Qt::Key_F6);
    // The next key goes to the menu itself, which makes sense only while the menu is open; hence
    // an assertion that stops the test.
    ASSERT_TRUE(w.FindMenu->isVisible());
    QTest::keyClick(w.FindMenu, Qt::Key_1);
    SetInputQueryHandler(nullptr);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("工号: ")});
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
}

// The two boxes filter on every change; persons picked last narrow the rows
// to theirs.
TEST_F(PersonJfaWindowTest, TheQuickFilterFollowsTheBoxesAndThePickedPersons)
{
    for (const QString &no : {QStringLiteral("A12"), QStringLiteral("B12"), QStringLiteral("C3"), QStringLiteral("D123")})
        addRow(no, QString(), QStringLiteral("奖励"), 10);
    // X12 is no seeded person, and the four rows above have no name. It is therefore the one row a
    // name filter can find, which shows that the filter reads the name stored in the row.
    addRow(QStringLiteral("X12"), QStringLiteral("张一"), QStringLiteral("奖励"), 10);
    TFrmPersonJfa w;
    w.show();
    const QStringList all{QStringLiteral("A12"), QStringLiteral("B12"), QStringLiteral("C3"), QStringLiteral("D123"),
                          QStringLiteral("X12")};
    EXPECT_EQ(listed(w), all);

    // The digits match anywhere in the number: at the end of A12, B12 and X12 and in the middle of
    // D123. C3 drops out.
    QTest::keyClicks(w.EdtEmp_no, QStringLiteral("12"));
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("A12"), QStringLiteral("B12"), QStringLiteral("D123"),
                                      QStringLiteral("X12")}));
    // typed as an input method would: the text arrives at once
    w.EdtEmp_name->insert(QStringLiteral("张"));
    // Both boxes apply together. The person A12 is called 张一 too, but the row of A12 carries no
    // name and stays out.
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("X12")});
    w.EdtEmp_name->clear();

    // a quote or a percent sign is a plain character of the value
    w.EdtEmp_no->setText(QStringLiteral("1'2"));
    EXPECT_TRUE(listed(w).isEmpty());
    // Taken as a wildcard, this would bring back all five rows.
    w.EdtEmp_no->setText(QStringLiteral("%"));
    EXPECT_TRUE(listed(w).isEmpty());

    // the persons of the window's last addition narrow it further
    w.NarrowedEmpNos = {QStringLiteral("B12"), QStringLiteral("C3"), QStringLiteral("D123")};
    w.EdtEmp_no->setText(QStringLiteral("12"));
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("B12"), QStringLiteral("D123")}));
    w.EdtEmp_no->clear();
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("B12"), QStringLiteral("C3"), QStringLiteral("D123")}));

    w.NarrowedEmpNos.clear();
    // The box is already empty here, so clearing it again would change nothing and start no new
    // read. A blank is a change, yet counts as no condition, and the five rows return.
    w.EdtEmp_no->setText(QStringLiteral(" "));
    EXPECT_EQ(listed(w), all);
}

TEST_F(PersonJfaWindowTest, F2AddsForThePickedPersonsWithTheFirstKindOfTheType)
{
    TFrmPersonJfa w;
    w.show();
    // Registered before F2 is pressed, because the key press does not return until the dialog has
    // closed.
    whenModal<TFrmPersonJfa_ad>([&](TFrmPersonJfa_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工奖惩记录增加"));
        EXPECT_FALSE(d->editing());
        EXPECT_TRUE(d->btnSelPerson->isVisible());
        EXPECT_FALSE(d->LabelPerson->isVisible());
        EXPECT_EQ(d->EdtNo->text(), AccountCode);
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("处罚"));
        EXPECT_EQ(d->LabelKind->text(), QStringLiteral("处罚类别:"));
        EXPECT_TRUE(d->dblPunish->isVisible());
        EXPECT_FALSE(d->dblBonus->isVisible());
        // The default date comes from the server's clock, so it is compared with that and not with
        // this machine's date.
        EXPECT_EQ(d->fromdate->date(), dmsys.serverNow().date());

        // Changing the type swaps the label and exchanges the penalty box for the reward box; the
        // two are not visible together.
        d->ComboBox1->setCurrentText(QStringLiteral("奖励"));
        EXPECT_EQ(d->LabelKind->text(), QStringLiteral("奖励类别:"));
        EXPECT_TRUE(d->dblBonus->isVisible());
        EXPECT_FALSE(d->dblPunish->isVisible());
        d->Edit2->setValue(300);

        // Nobody is picked yet, so OK must refuse and leave the dialog open for the second attempt
        // below.
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择人员!")});
        EXPECT_TRUE(d->isVisible());

        // Stands in for the selection behind btnSelPerson. C3 comes first on purpose, so that the
        // stored order can be told from the order by number.
        d->PickedEmpNos = {QStringLiteral("C3"), QStringLiteral("A12")};
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);

    // The script did not touch the kind, so 嘉奖 is what the reward box offers by itself. Both
    // persons receive the same amount, in one row each.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("C3 奖励 嘉奖 300"), QStringLiteral("A12 奖励 嘉奖 300")}));
    EXPECT_EQ(totals(QStringLiteral("C3")), (PersonJfaStore::Totals{1, 300, 0, 0}));
    // the picked persons narrow the list until the next pick
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("A12"), QStringLiteral("C3")}));
    EXPECT_EQ(listed(w, QStringLiteral("emp_name")), (QStringList{QStringLiteral("张一"), QStringLiteral("王三")}));
}

// A number typed in the 工号 box becomes the one person when it is a live
// one; an unknown number changes nothing.
TEST_F(PersonJfaWindowTest, ATypedNumberPicksOnePerson)
{
    TFrmPersonJfa w;
    w.show();
    whenModal<TFrmPersonJfa_ad>([&](TFrmPersonJfa_ad *d) {
        // entering the box selects 工号
        QFocusEvent in(QEvent::FocusIn);
        // The event is sent by hand, so the check does not depend on the test window really
        // getting the focus.
        QApplication::sendEvent(d->edtemp_no, &in);
        EXPECT_TRUE(d->RadioEmpNo->isChecked());
        QTest::keyClicks(d->edtemp_no, QStringLiteral("b12"));
        EXPECT_EQ(d->edtemp_no->text(), QStringLiteral("B12"));
        // Called directly in place of moving the focus away; this is the step that looks up the
        // number and takes over the person.
        d->EmpNoExit();
        EXPECT_EQ(d->edtemp_name->text(), QStringLiteral("李二"));
        EXPECT_EQ(d->PickedEmpNos, QStringList{QStringLiteral("B12")});

        d->edtemp_no->setText(QStringLiteral("ZZ9"));
        d->EmpNoExit();
        EXPECT_EQ(d->edtemp_name->text(), QStringLiteral("李二"));
        EXPECT_EQ(d->PickedEmpNos, QStringList{QStringLiteral("B12")});

        // Position 3 of the penalty box is 罚款, as the stored row confirms.
        d->dblPunish->setCurrentIndex(3);
        d->Edit2->setValue(20);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    w.F2BTNClick();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("B12 处罚 罚款 20")});
    EXPECT_EQ(totals(QStringLiteral("B12")), (PersonJfaStore::Totals{0, 0, 1, 20}));
}

TEST_F(PersonJfaWindowTest, F3ChangesTheCurrentRow)
{
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("奖励"), 100);
    TFrmPersonJfa w;
    w.show();
    whenModal<TFrmPersonJfa_ad>([&](TFrmPersonJfa_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工奖惩记录修改"));
        EXPECT_TRUE(d->editing());
        EXPECT_FALSE(d->btnSelPerson->isVisible());
        // While editing, the person is fixed: the label names him and the button for choosing
        // persons is gone.
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: A12    姓名: 张一"));
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("奖励"));
        EXPECT_EQ(d->dblBonus->currentText(), QStringLiteral("嘉奖"));
        EXPECT_EQ(d->Edit2->value(), 100);
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("加班"));
        EXPECT_EQ(d->EdtNo->text(), QStringLiteral("0001"));
        EXPECT_EQ(d->fromdate->date(), QDate(2026, 12, 1));

        d->dblBonus->setCurrentText(QStringLiteral("大功"));
        d->Edit2->setValue(150);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("A12 奖励 大功 150")});
    // addRow left the totals untouched, so these figures come from saving the change. The new
    // amount replaces the old one: 150, not 250.
    EXPECT_EQ(totals(QStringLiteral("A12")), (PersonJfaStore::Totals{1, 150, 0, 0}));
    EXPECT_EQ(listed(w, QStringLiteral("amount")), QStringList{QStringLiteral("150")});

    // 取消 writes nothing
    whenModal<TFrmPersonJfa_ad>([&](TFrmPersonJfa_ad *d) {
        // Gives the cancel something to lose; had it been written, the stored row would end in 1.
        d->Edit2->setValue(1);
        // Queued before the click, since the question comes up while the click is still being
        // handled.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("A12 奖励 大功 150")});
}

TEST_F(PersonJfaWindowTest, F4DeletesTheRowAndRecomputesItsPersonsTotals)
{
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("奖励"), 100);
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("处罚"), 40);
    // addRow writes no totals, so the procedure is run here to start from a reward of 100 and a
    // penalty of 40.
    executeProcedure(db(), QStringLiteral("exec At_TotalJfa :filename,:emp_no"), {AccountCode, QStringLiteral("A12")});
    TFrmPersonJfa w;
    w.show();
    w.DBGrid1->setCurrentRow(1);
    // Both rows have the number A12, so the order by number does not settle which one is on row 1.
    // The test notes its type and derives the expected remainder from it.
    const QString deleted = w.currentValue(QStringLiteral("jfastyle")).toString();

    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(stored().size(), 2);

    // The queued No is used up, so this time the question is accepted and the row goes.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(stored().size(), 1);
    EXPECT_FALSE(stored().first().contains(deleted));
    EXPECT_EQ(w.rowCount(), 1);
    const PersonJfaStore::Totals left = totals(QStringLiteral("A12"));
    // If the reward of 100 was deleted, the penalty of 40 remains as {0, 0, 1, 40}; otherwise the
    // reward remains as {1, 100, 0, 0}.
    EXPECT_EQ(left, deleted == QStringLiteral("奖励") ? (PersonJfaStore::Totals{0, 0, 1, 40})
                                                       : (PersonJfaStore::Totals{1, 100, 0, 0}));
}

// Without RightEdit the writing commands do nothing, by key, button or
// double click.
TEST_F(PersonJfaWindowTest, WritingCommandsFollowTheEditRight)
{
    addRow(QStringLiteral("A12"), QStringLiteral("张一"), QStringLiteral("奖励"), 100);
    for (const bool edit : {false, true}) {
        loginAsClerk(edit);
        TFrmPersonJfa w;
        w.show();
        for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
            EXPECT_EQ(b->isEnabled(), edit) << b->text().toStdString();
        // An empty name means that no modal dialog came up.
        const QString dialog = edit ? QStringLiteral("TFrmPersonJfa_ad") : QString();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), dialog);
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), dialog);
        // Calls the handler past the disabled button, so the right has to be checked there as well
        // as in the button's state.
        EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), dialog);
        messages.clear();
        // No keeps the row for the second round. In the round without the right nothing is asked
        // and the answer stays queued, which is why it is cleared at the end of the loop.
        messages.answers = {Msg::Answer::No};
        w.F4BTNClick();
        EXPECT_EQ(messages.texts(), edit ? QStringList{QStringLiteral("确定要删除吗?")} : QStringList());
        messages.answers.clear();
    }
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(PersonJfaWindowTest, TheMenuOpensTheListOnce)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N95")));
    MenuCommands::run(QStringLiteral("N95"));
    MenuCommands::run(QStringLiteral("N95"));
    // The menu creates the window itself and hands out no pointer, so it is found among the
    // top-level widgets. The second run must reuse the first window, not add one.
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TFrmPersonJfa *>(top); w && w->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPersonJfa *>(top))
            top->close();
    // The command table is shared by the whole program; the entry would otherwise still be there
    // for later tests.
    MenuCommands::remove(QStringLiteral("N95"));
}

}  // namespace

}  // namespace testfile_personnel_personjfawindow_dbtest
