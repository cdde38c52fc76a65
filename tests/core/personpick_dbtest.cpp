/*
 * Tests how persons are listed, narrowed and picked. PersonPickQueries reads items of number and
 * name from the database within a scope of active or resigned persons, and free functions then
 * filter those lists or move items between them without going back to the database. The same scope
 * has to hold for the department, hire date, shift and advanced filter queries. It also depends on
 * the global book mode and the hidden-persons setting. The last tests drive the picker window and
 * the filter dialog over the same data.
 */
#include "tests/core/personpick_fixture.h"

#include "core/grid/gridfilter.h"
#include "core/grid/gridmodel.h"
#include "core/employment.h"
#include "core/personpick.h"
#include "core/ui/frmperfilter.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace testfile_core_personpick_dbtest {

namespace {

// Cuts items such as "001 张三" down to their numbers, so the expected lists need no names.
QStringList nos(const QStringList &items)
{
    return EmpNosOfItems(items);
}

}  // namespace

TEST_F(PersonPickDbTest, ScopedListIsActiveVisiblePersonsByNumber)
{
    PersonPickQueries q(db());
    // The order is that of text, not of numeric value: A100 comes before A2.
    EXPECT_EQ(nos(q.scoped()), (QStringList{"001", "002", "003", "004", "A100", "A2", "H01", "XA1"}));
    EXPECT_TRUE(q.scoped().contains(QStringLiteral("001 张三")));

    PersonPickQueries resigned(db(), true);
    EXPECT_EQ(nos(resigned.scoped()), QStringList{"R01"});
}

// The pickers of the windows that write a leaver's days: the leaver of the
// term (L01, resigned on 2026-04-10) beside the active persons; a leaver of
// an earlier term (R01) is not listed, and L01 is no leaver of May.
TEST_F(PersonPickDbTest, TermRowsAddTheLeaversOfTheTerm)
{
    addPerson(QStringLiteral("L01"), QStringLiteral("钱七"), QStringLiteral("101"), QDate(2025, 6, 1), 1);
    db().exec(QStringLiteral("update person%1 set cz_date=? where emp_no='L01'").arg(TableSuffix),
              {Dialect::dateToDb(db().kind(), QDate(2026, 4, 10))});
    const Employment::Scope april(db(), AcctCode(AccountName.left(6)), QDate(2026, 4, 1), QDate(2026, 4, 30));
    PersonPickQueries q(db());
    // Widens the scope for every later query of this object until it is set again, so the
    // department list below has to include L01 as well.
    q.setTermRows(april.termRows());
    EXPECT_EQ(nos(q.scoped()), (QStringList{"001", "002", "003", "004", "A100", "A2", "H01", "L01", "XA1"}));
    EXPECT_EQ(nos(q.departmentTree(QStringLiteral("101"))), (QStringList{"001", "002", "H01", "L01"}));

    // Account code and person table are the same as for April and only the dates differ, so it is
    // the term alone that drops L01.
    const Employment::Scope may(db(), AcctCode(AccountName.left(6)), QDate(2026, 5, 1), QDate(2026, 5, 31));
    q.setTermRows(may.termRows());
    EXPECT_FALSE(nos(q.scoped()).contains(QStringLiteral("L01")));
}

TEST_F(PersonPickDbTest, PinyinInitialsOverTheBaseList)
{
    const QStringList base = PersonPickQueries(db()).scoped();
    struct Case {
        const char *typed;
        QStringList expected;
    };
    // Each typed sign stands for one character of the name from its start, and "?" takes whatever
    // is there. A name may be longer than the typed text but not shorter: "z" finds 张三, "zsa" does
    // not. Upper and lower case are the same, and no input keeps the whole list.
    const Case cases[] = {
        {"zs", {"001", "002", "H01"}},
        {"ZS", {"001", "002", "H01"}},
        {"z?", {"001", "002", "H01"}},  // 张 (one character) is too short
        {"z", {"001", "002", "003", "H01"}},
        {"zsa", {}},
        {"?s", {"001", "002", "004", "H01"}},  // 亍 (level 2) matches only "?"
        {"c", {}},
        {"wxh", {"XA1"}},
        {"t", {}},      // Latin names are read in byte pairs
        {"?", {"001", "002", "003", "004", "A100", "A2", "H01", "XA1"}},
        {"??", {"001", "002", "004", "A100", "H01", "XA1"}},  // Tom is 3 bytes
        {"", {"001", "002", "003", "004", "A100", "A2", "H01", "XA1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nos(FilterByInitials(base, QString::fromUtf8(c.typed))), c.expected) << c.typed;
}

TEST_F(PersonPickDbTest, NumberContainsWithoutCase)
{
    const QStringList base = PersonPickQueries(db()).scoped();
    EXPECT_EQ(nos(FilterByEmpNo(base, QStringLiteral("a1"))), (QStringList{"A100", "XA1"}));
    // The digits may stand anywhere in the number, so A100 is found along with 001 to 004.
    EXPECT_EQ(nos(FilterByEmpNo(base, QStringLiteral("00"))), (QStringList{"001", "002", "003", "004", "A100"}));
    EXPECT_EQ(FilterByEmpNo(base, QString()), base);
}

TEST_F(PersonPickDbTest, DepartmentByPrefixIncludesSubDepartments)
{
    PersonPickQueries q(db());
    EXPECT_EQ(nos(q.departmentTree(QStringLiteral("101"))), (QStringList{"001", "002", "H01"}));
    // 002 belongs to the sub-department 10101, which is why 101 finds it as a prefix while
    // departmentOnly() below leaves it out.
    EXPECT_EQ(nos(q.departmentTree(QStringLiteral("10101"))), QStringList{"002"});
    EXPECT_EQ(nos(q.departmentTree(QStringLiteral("2"))), (QStringList{"A2", "XA1"}));
    // wildcards in a code are plain characters
    EXPECT_TRUE(q.departmentTree(QStringLiteral("1_1")).isEmpty());
    // As a LIKE pattern this would match every department; as a plain character it begins no code
    // here.
    EXPECT_TRUE(q.departmentTree(QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(q.departmentTree(QStringLiteral("1' or '1'='1")).isEmpty());
    // the filter's department option takes that department only
    EXPECT_EQ(nos(q.departmentOnly(QStringLiteral("101"))), (QStringList{"001", "H01"}));
}

TEST_F(PersonPickDbTest, DepartmentCodeOfComboText)
{
    EXPECT_EQ(DepartmentCodeOfText(QStringLiteral(" 所有部门 ")), QString());
    // The code ends at the first blank. The combo items put three blanks before the name, and this
    // text has one.
    EXPECT_EQ(DepartmentCodeOfText(QStringLiteral("101 生产部")), QStringLiteral("101"));
    EXPECT_EQ(DepartmentItems(db()).first(), QStringLiteral("101   生产部"));
    EXPECT_EQ(DepartmentItems(db()).size(), 4);
}

TEST_F(PersonPickDbTest, HireDateRangeIsInclusive)
{
    PersonPickQueries q(db());
    EXPECT_EQ(nos(q.hiredBetween(QDate(2026, 1, 5), QDate(2026, 2, 28))), (QStringList{"001", "002", "A100"}));
    // A range of one day still finds the person hired on that day.
    EXPECT_EQ(nos(q.hiredBetween(QDate(2026, 2, 1), QDate(2026, 2, 1))), QStringList{"002"});
    // A range whose start is after its end gives an empty list; the two dates are not swapped.
    EXPECT_TRUE(q.hiredBetween(QDate(2026, 3, 2), QDate(2026, 3, 1)).isEmpty());
}

TEST_F(PersonPickDbTest, ExtraConditionNarrowsEveryList)
{
    // The condition is a piece of SQL that brings its own leading "and". A100 is in the plain
    // list, so its absence here comes from the condition.
    PersonPickQueries q(db(), false, QStringLiteral(" and (rlname is null) "));
    EXPECT_FALSE(nos(q.scoped()).contains(QStringLiteral("A100")));
    EXPECT_TRUE(q.departmentTree(QStringLiteral("102")).size() == 2);
    EXPECT_FALSE(nos(q.hiredBetween(QDate(2026, 2, 28), QDate(2026, 2, 28))).contains(QStringLiteral("A100")));
    // an "or" in the condition cannot reach resigned persons
    PersonPickQueries withOr(db(), false, QStringLiteral(" and (1=0) or (1=1)"));
    // In SQL "and" binds tighter than "or", so appended without brackets the text would read as
    // (scope and 1=0) or 1=1 and let everybody in. The scope must stay outside the whole
    // condition.
    EXPECT_FALSE(nos(withOr.scoped()).contains(QStringLiteral("R01")));
}

TEST_F(PersonPickDbTest, HiddenPersonsOnlyInTheBBooksWithoutTheSetting)
{
    struct Case {
        int bBook;
        bool showHidden;
        bool listed;
    };
    // Of the four combinations, only the B book with the setting off hides H01.
    const Case cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {0, true, true}};
    for (const Case &c : cases) {
        // Both globals are set before the queries object of the round is made.
        dmsys.BBookMode = c.bBook;
        ShowHiddenPersons = c.showHidden;
        PersonPickQueries q(db());
        // Every way of listing or looking up a person is asked in turn, since a query that left
        // out the hidden rule would show H01 in one window and not in another.
        EXPECT_EQ(nos(q.scoped()).contains(QStringLiteral("H01")), c.listed) << c.bBook << c.showHidden;
        EXPECT_EQ(nos(q.departmentTree(QStringLiteral("101"))).contains(QStringLiteral("H01")), c.listed);
        EXPECT_EQ(q.wholeCompany().contains(QStringLiteral("H01")), c.listed);
        EXPECT_EQ(q.nameOf(QStringLiteral("H01")).has_value(), c.listed);
        EXPECT_EQ(nos(q.unscheduled(2026, 4, c.bBook == 1)).contains(QStringLiteral("H01")), c.listed);
        GridModel model(db());
        const SqlPart advanced = q.advancedFilterQuery();
        model.open(advanced.sql, advanced.params);
        EXPECT_EQ(nos(PersonPickQueries::itemsOf(model)).contains(QStringLiteral("H01")), c.listed);
    }
}

TEST_F(PersonPickDbTest, AdvancedFilterOverThePersonColumns)
{
    PersonPickQueries q(db());
    GridModel model(db());
    model.setUniqueKey(PersonPickQueries::advancedFilterKey());  // as 选择人员 does
    const SqlPart advanced = q.advancedFilterQuery();
    model.open(advanced.sql, advanced.params);
    // Without conditions the grid rows turn back into the same items in the same order as
    // scoped(), so the filter starts from the list the picker shows.
    EXPECT_EQ(PersonPickQueries::itemsOf(model), q.scoped());
    FilterCondition c;
    c.field = QStringLiteral("dept_no");
    c.match = MatchType::StartsWith;
    c.value = QStringLiteral("2");
    model.setFilterConditions({c});
    EXPECT_EQ(nos(PersonPickQueries::itemsOf(model)), (QStringList{"A2", "XA1"}));

    // the catalogue gives the fields and their captions
    const QList<PersonColumnCaption> columns = PersonColumnCaptions(db());
    ASSERT_FALSE(columns.isEmpty());
    bool hasName = false;
    for (const PersonColumnCaption &col : columns)
        hasName = hasName || col.field.compare(QStringLiteral("emp_name"), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(hasName);
}

TEST_F(PersonPickDbTest, UnscheduledPersonsCountNullAndEmptyCellsAsEmpty)
{
    const QString person = QStringLiteral("person") + TableSuffix;
    // 001: all NULL; 002: all ''; A100: a shift on day 5; XA1: a shift on
    // day 30 only; 003: not calculated; 004: a shift in the B book only
    QStringList blanks;
    // Every day has two cells, one for each book, the B book's ending in K. Both are blanked, so
    // 002 differs from 001 only in holding empty text instead of NULL.
    for (int d = 1; d <= 31; ++d)
        blanks << QStringLiteral("d%1=''").arg(d) << QStringLiteral("d%1K=''").arg(d);
    db().exec(QStringLiteral("update %1 set %2 where emp_no='002'").arg(person, blanks.join(u',')));
    db().exec(QStringLiteral("update %1 set d5='A', d5K='A' where emp_no='A100'").arg(person));
    db().exec(QStringLiteral("update %1 set d30='A', d30K='A' where emp_no='XA1'").arg(person));
    db().exec(QStringLiteral("update %1 set uncalatt='是' where emp_no='003'").arg(person));
    db().exec(QStringLiteral("update %1 set d3K='B' where emp_no='004'").arg(person));

    PersonPickQueries q(db());
    struct Case {
        int year, month;
        bool bBook;
        QStringList expected;
    };
    // Only the days that the month has are looked at. April has 30, so the shift on d30 makes XA1
    // scheduled; February 2012 has 29, so the same cell does not count and XA1 is listed. 004 has
    // only d3K filled and is therefore listed for the A book but not for the B book. 003 appears
    // in no case because it is not calculated.
    const Case cases[] = {
        {2026, 4, false, {"001", "002", "004", "A2", "H01"}},
        {2012, 2, false, {"001", "002", "004", "A2", "H01", "XA1"}},  // d1..d29 only
        {2026, 4, true, {"001", "002", "A2", "H01"}},
        {2012, 2, true, {"001", "002", "A2", "H01", "XA1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nos(q.unscheduled(c.year, c.month, c.bBook)), c.expected) << c.year << "-" << c.month << c.bBook;
}

TEST_F(PersonPickDbTest, WholeCompanyAndNameLookupFollowTheScope)
{
    PersonPickQueries active(db());
    EXPECT_EQ(active.wholeCompany().size(), 8);
    EXPECT_EQ(active.nameOf(QStringLiteral("001")).value_or(QString()), QStringLiteral("张三"));
    // The name lookup keeps to the scope too: a resigned person is unknown to the active queries
    // and found by the resigned ones.
    EXPECT_FALSE(active.nameOf(QStringLiteral("R01")).has_value());
    EXPECT_FALSE(active.nameOf(QStringLiteral("001' or '1'='1")).has_value());
    PersonPickQueries resigned(db(), true);
    EXPECT_EQ(resigned.wholeCompany(), QStringList{"R01"});
    EXPECT_EQ(resigned.nameOf(QStringLiteral("R01")).value_or(QString()), QStringLiteral("周五"));
}

TEST_F(PersonPickDbTest, MovesSkipDuplicatesAndKeepTheOrder)
{
    QStringList source = PersonPickQueries(db()).scoped();
    QStringList target;
    // ">" of rows 1 and 0
    MoveSelected(source, {1, 0}, target);
    // The rows were given as 1 and 0, yet the target comes out by number, so the order of
    // selection does not matter.
    EXPECT_EQ(nos(target), (QStringList{"001", "002"}));
    EXPECT_EQ(source.size(), 6);

    // a new search brings 001 and 002 back; ">>" leaves no duplicates
    source = FilterByInitials(PersonPickQueries(db()).scoped(), QStringLiteral("z"));
    MoveAll(source, target);
    // MoveAll empties the source completely, including 001 and 002, which the target already had.
    // MoveSelected below leaves such a duplicate where it is.
    EXPECT_TRUE(source.isEmpty());
    EXPECT_EQ(nos(target), (QStringList{"001", "002", "003", "H01"}));

    // a selected text already in the target stays in the source
    source = {QStringLiteral("001 张三"), QStringLiteral("A2 Tom")};
    MoveSelected(source, {0, 1}, target);
    EXPECT_EQ(source, QStringList{"001 张三"});
    // A2 is added last but is placed before H01, as the target stays in the order of the numbers.
    EXPECT_EQ(nos(target), (QStringList{"001", "002", "003", "A2", "H01"}));
}

TEST_F(PersonPickDbTest, PickerAdvancedFilterKeepsTheListWhenNothingMatches)
{
    TFrmSelPerson2 dialog({});
    dialog.show();
    FilterCondition c;
    c.field = QStringLiteral("dept_no");
    c.match = MatchType::StartsWith;
    c.value = QStringLiteral("20");
    // The conditions are set directly, which spares the test from operating the filter window.
    dialog.advancedFilter().conditions = {c};
    dialog.applyAdvancedFilter();
    EXPECT_EQ(nos(dialog.SrcList->texts()), (QStringList{"A2", "XA1"}));
    // No department code begins with 9. The list must then stay as the previous filter left it
    // instead of becoming empty.
    dialog.advancedFilter().conditions.first().value = QStringLiteral("9");
    dialog.applyAdvancedFilter();
    EXPECT_EQ(nos(dialog.SrcList->texts()), (QStringList{"A2", "XA1"}));
}


TEST_F(PersonPickDbTest, PersonFilterIsTheChooserOfFilterPersons)
{
    GridModel model(db());
    model.open(QStringLiteral("select emp_no,emp_name,dept_no,deptment from person%1 where cz=0 order by emp_no").arg(TableSuffix));
    DataGrid grid;
    grid.setGridModel(&model);
    // Rows count from 0, and the chooser takes the grid's current person as its starting point.
    grid.setCurrentRow(1);  // 002
    GridFilter filter(&model);
    // Has to be queued before FilterPersons(), which does not return while its modal dialog is
    // open; the timer fires inside the dialog's event loop. A failed ASSERT leaves only this
    // lambda, not the test.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFrmPerFilter *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->rb1->setChecked(true);
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    });
    FilterPersons(model, filter, QStringLiteral("person") + TableSuffix, false, true, PersonFilterChooser(grid));
    // Confirming the dialog with rb1 checked narrows the grid to the current person, 002.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("emp_no")).toString(), QStringLiteral("002"));
}

}  // namespace testfile_core_personpick_dbtest
