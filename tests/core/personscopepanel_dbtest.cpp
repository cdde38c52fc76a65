// The person-scope panel of the run dialogs and the person lists behind it:
// each scope's list, the hidden rule of the books, exempt and resigned
// persons, the number check, the picker and the list window's selection.

#include "core/accounts.h"
#include "core/accounttables.h"
#include "database/dialect.h"
#include "core/scopepersons.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/personscopepanel.h"
#include "tests/common/modaldialogs.h"
#include "tests/core/personpick_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QApplication>

namespace testfile_core_personscopepanel_dbtest {

namespace {

// Adds to the common persons what the scope rules need: an exempt person, and a department whose
// only member has resigned. The tests change the book mode and the current person context, both
// global, so TearDown puts them back before the base class cleans up.
class PersonScopePanelTest : public PersonPickDbTest {
protected:
    void SetUp() override
    {
        PersonPickDbTest::SetUp();
        // 004 is exempt from the calculation; 301 has only a resigned person
        db().exec(QStringLiteral("update person%1 set uncalatt='是' where emp_no='004'").arg(TableSuffix));
        addDept(QStringLiteral("301"), QStringLiteral("仓库"));
        addPerson(QStringLiteral("R02"), QStringLiteral("钱七"), QStringLiteral("301"), QDate(2025, 1, 1), 1);
        // The panel can take its first values from this context, so each test starts with an empty
        // one.
        CurrentPersonContext = {};
    }
    void TearDown() override
    {
        CurrentPersonContext = {};
        dmsys.BBookMode = 0;
        PersonPickDbTest::TearDown();
    }
};

TEST_F(PersonScopePanelTest, ListsOfEachScopeByTheBooksHiddenRule)
{
    struct Case {
        const char *what;
        PersonScope::Hidden hidden;
        // Each case brings its own query, which the loop runs on a new ScopePersons built with the
        // hidden rule of that case.
        std::function<QStringList(const ScopePersons &)> list;
        QStringList expected;
    };
    const auto listed = PersonScope::Hidden::Listed;
    const auto leftOut = PersonScope::Hidden::LeftOut;
    // The company list has seven of the eight live persons because 004 is exempt, and six once the
    // hidden H01 is left out too. As a pattern "1%" would match 101, 10101 and 102; taken
    // literally it matches no department.
    const QList<Case> cases = {
        {"company, hidden listed", listed, [](const ScopePersons &s) { return s.company(); },
         {"001", "002", "003", "A100", "A2", "H01", "XA1"}},
        {"company, hidden left out", leftOut, [](const ScopePersons &s) { return s.company(); },
         {"001", "002", "003", "A100", "A2", "XA1"}},
        {"department with its sub-department", listed, [](const ScopePersons &s) { return s.department("101"); },
         {"001", "002", "H01"}},
        {"the sub-department alone", listed, [](const ScopePersons &s) { return s.department("10101"); }, {"002"}},
        {"exempt person left out", listed, [](const ScopePersons &s) { return s.department("102"); },
         {"003", "A100"}},
        {"only resigned persons", listed, [](const ScopePersons &s) { return s.department("301"); }, {}},
        {"a wildcard in the code is plain", listed, [](const ScopePersons &s) { return s.department("1%"); }, {}},
    };
    for (const Case &c : cases) {
        const ScopePersons scope(db(), c.hidden);
        EXPECT_EQ(c.list(scope), c.expected) << c.what;
    }

    const ScopePersons scope(db(), PersonScope::Hidden::Listed);
    // The lookup ignores blanks around the number. It also finds an exempt person, whom the lists
    // leave out, and marks him, so a caller can tell exempt from unknown. The assertion guards the
    // dereference that follows.
    ASSERT_TRUE(scope.find(QStringLiteral(" 004 ")));
    EXPECT_TRUE(scope.find(QStringLiteral("004"))->exempt);
    EXPECT_EQ(scope.find(QStringLiteral("001"))->name, QStringLiteral("张三"));
    EXPECT_FALSE(scope.find(QStringLiteral("001"))->exempt);
    EXPECT_FALSE(scope.find(QStringLiteral("R01")));  // resigned
    // The lookup follows the same hidden rule as the lists, so H01 counts as unknown here.
    EXPECT_FALSE(ScopePersons(db(), PersonScope::Hidden::LeftOut).find(QStringLiteral("H01")));
}

TEST_F(PersonScopePanelTest, ChoicesEnableTheirOwnControls)
{
    TPersonScopePanel panel;
    panel.loadDepartments();
    panel.show();
    // The item shows the code padded with blanks before the name, while departmentCode gives the
    // bare code.
    EXPECT_EQ(panel.cbxdept->itemText(0), QStringLiteral("101   生产部"));
    EXPECT_EQ(panel.departmentCode(), QStringLiteral("101"));
    EXPECT_TRUE(panel.rbemp->isChecked());
    EXPECT_TRUE(panel.rbCustom->isChecked());

    struct Case {
        QRadioButton *choice;
        bool number, department, picker;
    };
    // rbemp is already chosen when the panel opens, so it comes last, where clicking it is a real
    // change. It also leaves the number box enabled for the checks after the loop.
    const QList<Case> cases = {
        {panel.rbdept, false, true, false},
        {panel.rball, false, false, false},
        {panel.rbmulti, false, false, true},
        {panel.rbemp, true, false, false},
    };
    for (const Case &c : cases) {
        QTest::mouseClick(c.choice, Qt::LeftButton);
        EXPECT_EQ(panel.edtemp_no->isEnabled(), c.number) << c.choice->text().toStdString();
        EXPECT_EQ(panel.cbxdept->isEnabled(), c.department) << c.choice->text().toStdString();
        EXPECT_EQ(panel.btnSelect->isEnabled(), c.picker) << c.choice->text().toStdString();
        // The name box only displays what the number lookup found, so none of the choices opens it
        // for typing.
        EXPECT_FALSE(panel.edtemp_name->isEnabled());
    }
    // Taking the rows of the grid switches the whole group off. Going back to rbCustom restores it
    // with the earlier choice, so the number box is usable again.
    QTest::mouseClick(panel.rbGrid, Qt::LeftButton);
    EXPECT_FALSE(panel.GroupBox1->isEnabled());
    EXPECT_FALSE(panel.edtemp_no->isEnabled());
    QTest::mouseClick(panel.rbCustom, Qt::LeftButton);
    EXPECT_TRUE(panel.GroupBox1->isEnabled());
    EXPECT_TRUE(panel.edtemp_no->isEnabled());
}

TEST_F(PersonScopePanelTest, PersonsOfEachChoice)
{
    TPersonScopePanel panel;
    panel.loadDepartments();
    panel.show();

    // a number: checked and named
    panel.edtemp_no->setText(QStringLiteral(" 001 "));
    // Asking for the persons also checks the number and fills in the name, and the blanks around
    // the number are dropped.
    EXPECT_EQ(panel.persons(), QStringList{"001"});
    EXPECT_EQ(panel.edtemp_name->text(), QStringLiteral("张三"));
    EXPECT_TRUE(messages.texts().isEmpty());

    // an unknown or resigned number stops with its message
    for (const QString &no : {QStringLiteral("ZZZ"), QStringLiteral("R01")}) {
        // Messages are cleared in each round, so the comparison proves exactly one message per
        // refused number.
        messages.clear();
        panel.edtemp_no->setText(no);
        // The exception stops the calling action after the message was shown. The name of the
        // number before must be gone as well, or it would stand beside a number that was refused.
        EXPECT_THROW(panel.persons(), AbortAction);
        EXPECT_EQ(messages.texts(), QStringList{"没有这个员工工号!"});
        EXPECT_TRUE(panel.edtemp_name->text().isEmpty());
    }
    messages.clear();

    QTest::mouseClick(panel.rbdept, Qt::LeftButton);
    panel.selectDepartment(QStringLiteral("101"));
    EXPECT_EQ(panel.persons(), (QStringList{"001", "002", "H01"}));
    panel.selectDepartment(QStringLiteral("301"));
    // A department without live persons gives an empty list and no message; only a wrong number
    // aborts.
    EXPECT_TRUE(panel.persons().isEmpty());

    // the B books leave hidden persons out unless shown
    QTest::mouseClick(panel.rball, Qt::LeftButton);
    EXPECT_EQ(panel.persons(), (QStringList{"001", "002", "003", "A100", "A2", "H01", "XA1"}));
    // The panel is not rebuilt here: the book and the setting are read at each call, so a change
    // takes effect at once.
    dmsys.BBookMode = 1;
    EXPECT_EQ(panel.persons(), (QStringList{"001", "002", "003", "A100", "A2", "XA1"}));
    ShowHiddenPersons = true;
    // Seven again means that H01 is back, as the setting overrides the rule of the B books.
    EXPECT_EQ(panel.persons().size(), 7);
    dmsys.BBookMode = 0;

    // 多选 without a choice is an empty list; the choice is kept by the panel
    QTest::mouseClick(panel.rbmulti, Qt::LeftButton);
    EXPECT_TRUE(panel.persons().isEmpty());
    // A function stands in for the picker window, so the click below returns at once with a fixed
    // choice.
    panel.setPicker([] { return QStringList{"A2", "001"}; });
    QTest::mouseClick(panel.btnSelect, Qt::LeftButton);
    // The panel keeps the order the picker gave and does not sort it: A2 stays before 001.
    EXPECT_EQ(panel.persons(), (QStringList{"A2", "001"}));
    panel.clearChosenPersons();
    EXPECT_TRUE(panel.persons().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PersonScopePanelTest, LeavingTheNumberShowsTheNameOnce)
{
    QWidget window;
    auto *panel = new TPersonScopePanel(&window);
    auto *button = new QPushButton(QStringLiteral("确定"), &window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(panel);
    layout->addWidget(other);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus changes reach the widgets only in an active window. Without one the cases below would
    // check nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A case types a number, moves the focus to next and expects the messages in shown and the
    // text in the name box.
    struct Case {
        QString typed;
        QWidget *next;
        QStringList shown;
        QString name;
    };
    // The same unknown number is reported when the focus goes to another field but not when it
    // goes to a button. The button's action asks for the persons and reports it there, so the user
    // would otherwise see the message twice.
    const QList<Case> cases = {
        {"002", other, {}, "赵四"},
        {"ZZZ", other, {"没有这个员工工号!"}, ""},
        {"", other, {}, ""},        // a blank number is left alone
        {"ZZZ", button, {}, ""},    // the button's own action checks it
    };
    for (const Case &c : cases) {
        messages.clear();
        panel->edtemp_no->setFocus();
        panel->edtemp_no->clear();
        QTest::keyClicks(panel->edtemp_no, c.typed);
        EXPECT_TRUE(panel->edtemp_name->text().isEmpty());  // typing clears the old name
        // Moving the focus away is what starts the check; typing alone looks nothing up.
        c.next->setFocus();
        EXPECT_EQ(messages.texts(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(panel->edtemp_name->text(), c.name) << c.typed.toStdString();
    }
}

TEST_F(PersonScopePanelTest, GridSelectionComesThroughItsSource)
{
    TPersonScopePanel panel;
    panel.show();
    QTest::mouseClick(panel.rbGrid, Qt::LeftButton);
    // Without a source the grid choice aborts just as it does with an empty selection, so a run
    // cannot start on no rows by mistake.
    EXPECT_THROW(panel.persons(), AbortAction);
    EXPECT_EQ(messages.texts(), QStringList{"没有选择任何范围!"});

    messages.clear();
    panel.setSelectionSource([] { return QStringList(); });
    EXPECT_THROW(panel.persons(), AbortAction);
    EXPECT_EQ(messages.texts(), QStringList{"没有选择任何范围!"});

    // one entry per selected row, in selection order, duplicates kept
    messages.clear();
    // The entry with a trailing blank comes back trimmed, and it still counts beside the second
    // 002.
    panel.setSelectionSource([] { return QStringList{"002 ", "002", "001"}; });
    EXPECT_EQ(panel.persons(), (QStringList{"002", "002", "001"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PersonScopePanelTest, TheRealPickerHandsItsPickToThePanel)
{
    TPersonScopePanel panel;
    panel.show();
    QTest::mouseClick(panel.rbmulti, Qt::LeftButton);
    // No picker was set, so the button opens the real window. The click on it blocks until that
    // window closes, so the handler has to be in place first.
    whenModal<TFrmSelPerson2>([](TFrmSelPerson2 *d) {
        // The candidates are sorted by number, so the first item is 001.
        d->SrcList->item(0)->setSelected(true);
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(panel.btnSelect, Qt::LeftButton);
    // The pick is held by the panel itself and stays available after the window has closed.
    EXPECT_EQ(panel.chosenPersons(), QStringList{"001"});
}

TEST_F(PersonScopePanelTest, CurrentPersonContextFillsTheFields)
{
    struct Case {
        std::array<QVariant, 4> context;
        QString number, name, department;
    };
    // The context holds number, name, department code and department name. The code is trimmed, so
    // "102 " finds its item. A code without an item selects none and gives an empty code, whereas
    // an empty context leaves the first item, 101, selected.
    const QList<Case> cases = {
        {{QStringLiteral("A100"), QStringLiteral("李明"), QStringLiteral("102 "), QStringLiteral("品管部")}, "A100", "李明",
         "102"},
        {{QString(), QString(), QStringLiteral("201"), QString()}, "", "", "201"},
        {{QString(), QString(), QStringLiteral("999"), QString()}, "", "", ""},  // no such item: none selected
        {{}, "", "", "101"},
    };
    for (const Case &c : cases) {
        CurrentPersonContext = c.context;
        // Each case gets a new panel, so a field left empty cannot keep the value of the case
        // before.
        TPersonScopePanel panel;
        panel.loadDepartments();
        panel.applyPersonContext();
        EXPECT_EQ(panel.edtemp_no->text(), c.number);
        EXPECT_EQ(panel.edtemp_name->text(), c.name);
        EXPECT_EQ(panel.departmentCode(), c.department);
    }
}

}  // namespace

namespace {

// 考勤计算 and 考勤汇总 take the leavers of the month: their 员工工号 box
// accepts a leaver of the term (L01, resigned on the term's fifth day) and
// names him, and still refuses a leaver of an earlier month (R01, no day in
// the term); the company list takes the leaver too.
TEST_F(PersonScopePanelTest, ARunTakingLeaversAcceptsALeaverOfTheTerm)
{
    // The dates are derived from the first day of the current term rather than written out, so the
    // test holds whatever term the account has.
    const auto [from, to] = Accounts::termOf(db(), AccountTables::current());
    addPerson(QStringLiteral("L01"), QStringLiteral("孙八"), QStringLiteral("301"), QDate(2025, 1, 1), 1);
    db().exec(QStringLiteral("update person%1 set cz_date=? where emp_no='L01'").arg(TableSuffix),
              {Dialect::dateToDb(db().kind(), from.addDays(4))});
    // R01 left on the day before the term begins, the closest date that must still be refused.
    db().exec(QStringLiteral("update person%1 set cz_date=? where emp_no='R01'").arg(TableSuffix),
              {Dialect::dateToDb(db().kind(), from.addDays(-1))});

    TPersonScopePanel panel;
    // This date widens the scope from live persons to those who resigned on or after it; without
    // it L01 would be refused like R01.
    panel.setLeaversFrom(from);
    panel.loadDepartments();
    panel.show();
    panel.edtemp_no->setText(QStringLiteral("L01"));
    EXPECT_EQ(panel.persons(), QStringList{"L01"});
    EXPECT_EQ(panel.edtemp_name->text(), QStringLiteral("孙八"));
    EXPECT_TRUE(messages.texts().isEmpty());

    panel.edtemp_no->setText(QStringLiteral("R01"));
    EXPECT_THROW(panel.persons(), AbortAction);
    EXPECT_EQ(messages.texts(), QStringList{"没有这个员工工号!"});
    messages.clear();

    QTest::mouseClick(panel.rball, Qt::LeftButton);
    const QStringList company = panel.persons();
    EXPECT_TRUE(company.contains(QStringLiteral("L01")));
    EXPECT_FALSE(company.contains(QStringLiteral("R01")));
    // R02 has resigned too but was never given a leaving date, and the company list leaves him out
    // as well.
    EXPECT_FALSE(company.contains(QStringLiteral("R02")));
}

}  // namespace

}  // namespace testfile_core_personscopepanel_dbtest
