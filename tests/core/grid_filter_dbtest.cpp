// Grid filters on both databases: bound values, LIKE wildcards in values,
// case, ranges, non-matching rows; the person filter.

#include "core/grid/gridfilter.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "database/dberror.h"
#include "tests/common/messagerecorder.h"
#include "tests/core/support/gridfixture.h"

namespace testfile_core_grid_filter_dbtest {

namespace {

using GridFilterTest = GridFixture;

// A condition on a single value. By default it ignores case and keeps the rows that match; non
// turns it round to keep the others.
FilterCondition cond(const QString &field, MatchType m, const QString &value, bool cs = false, bool non = false)
{
    FilterCondition c;
    c.field = field;
    c.match = m;
    c.value = value;
    c.caseSensitive = cs;
    c.nonMatching = non;
    return c;
}

// An empty end leaves the range open on that side: "" to "75" means everything up to 75.
FilterCondition range(const QString &field, const QString &from, const QString &to, bool non = false)
{
    FilterCondition c;
    c.field = field;
    c.match = MatchType::Range;
    c.rangeStart = from;
    c.rangeEnd = to;
    c.nonMatching = non;
    return c;
}

TEST_F(GridFilterTest, ConditionsMatchTheRightRows)
{
    // The expected numbers are the ids of the rows left over. Wildcards in a value must count as
    // plain characters: "%" finds row 2 alone, whereas an unescaped pattern would match every note
    // that is not null. The case "non-matching keeps nulls" needs care too, since in SQL the
    // negation of a comparison with null is null and would drop the row. Several conditions must
    // all hold.
    struct Case {
        const char *what;
        QList<FilterCondition> conditions;
        QList<int> expected;
    } cases[] = {
        {"quote", {cond("note", MatchType::Anywhere, "'")}, {1}},
        {"percent", {cond("note", MatchType::Anywhere, "%")}, {2}},
        {"underscore", {cond("note", MatchType::Anywhere, "_")}, {3}},
        {"backslash", {cond("note", MatchType::Anywhere, "\\")}, {5}},
        {"exact with underscore", {cond("note", MatchType::Exact, "a_b")}, {3}},
        {"start with underscore", {cond("note", MatchType::StartsWith, "a_")}, {3}},
        {"start with percent", {cond("note", MatchType::StartsWith, "50%")}, {2}},
        {"end", {cond("note", MatchType::EndsWith, "c")}, {4}},
        {"exact ignoring case", {cond("emp_name", MatchType::Exact, "zhao")}, {4, 5}},
        {"exact with case", {cond("emp_name", MatchType::Exact, "zhao", true)}, {5}},
        {"start with case", {cond("emp_name", MatchType::StartsWith, "Zh", true)}, {4}},
        {"anywhere ignoring case", {cond("note", MatchType::Anywhere, "B")}, {3, 4, 5, 6}},
        {"anywhere with case", {cond("note", MatchType::Anywhere, "B", true)}, {}},
        {"glob characters with case", {cond("note", MatchType::Anywhere, "*", true)}, {}},
        {"chinese", {cond("emp_name", MatchType::Anywhere, "四")}, {2}},
        {"number range", {range("pay", "100", "200")}, {1, 2}},
        {"number exact", {cond("pay", MatchType::Exact, "300.25")}, {3}},
        {"number open range", {range("pay", "", "75")}, {5, 6}},
        {"date range", {range("born", "1985-01-01", "1995-12-31")}, {1, 2, 5}},
        {"date range month-day-year", {range("born", "1/1/1990", "")}, {1, 3, 5}},
        {"flag", {cond("flag", MatchType::Exact, "True")}, {1, 3, 5}},
        {"flag by start", {cond("flag", MatchType::StartsWith, "False")}, {2, 4, 6}},
        {"non-matching", {cond("emp_name", MatchType::Anywhere, "张", false, true)}, {2, 3, 4, 5, 6}},
        {"non-matching keeps nulls", {range("pay", "100", "200", true)}, {3, 4, 5, 6}},
        {"two conditions", {cond("emp_no", MatchType::StartsWith, "000"), range("pay", "", "100")}, {5, 6}},
        {"none", {cond("note", MatchType::None, "x")}, {1, 2, 3, 4, 5, 6}},
        {"empty value", {cond("note", MatchType::Anywhere, "")}, {1, 2, 3, 4, 5, 6}},
        {"sql in a value", {cond("note", MatchType::Exact, "x' or '1'='1")}, {}},
    };
    // One model serves all cases, which works because setFilterConditions replaces the earlier
    // conditions instead of adding to them.
    GridModel m(t.db());
    openModel(m);
    for (const Case &c : cases) {
        m.setFilterConditions(c.conditions);
        EXPECT_EQ(ids(m), c.expected) << c.what;
        EXPECT_EQ(m.rowCount(), c.expected.size()) << c.what;
    }
}

TEST_F(GridFilterTest, AValueTheFieldCannotTakeChangesNothing)
{
    GridModel m(t.db());
    openModel(m);
    m.setFilterConditions({cond("emp_name", MatchType::Exact, "张三")});
    ASSERT_EQ(m.rowCount(), 1);
    // One value that does not convert for each kind of field: no number, a date in month 13, and
    // no truth value. Each must be refused before the model changes anything, so the filter on 张三
    // and its one row are still there afterwards.
    for (const FilterCondition &bad : {range("pay", "abc", ""), range("born", "2020-13-45", ""),
                                       cond("flag", MatchType::Exact, "maybe")})
        EXPECT_THROW(m.setFilterConditions({bad}), FilterValueError);
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.filterConditions().first().value, "张三");
}

TEST_F(GridFilterTest, ConditionsOnUnknownFieldsAreLeftOut)
{
    GridModel m(t.db());
    openModel(m);
    QList<FilterCondition> skipped;
    // The name holds a quote and SQL text. It matches no field of the model, so the condition is
    // dropped and handed back through skipped, and the other one still narrows the rows to id 2.
    FilterCondition evil = cond("note\" or 1=1 --", MatchType::Anywhere, "x");
    m.setFilterConditions({evil, cond("emp_no", MatchType::Exact, "0002")}, &skipped);
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(ids(m), QList<int>({2}));
}

TEST_F(GridFilterTest, TheFilterObjectShowsBadValuesAndApplies)
{
    MessageRecorder messages;
    GridModel m(t.db());
    openModel(m);
    GridFilter filter(&m);
    filter.conditions = {range("pay", "x", "")};
    // Where the model throws FilterValueError, the filter object shows a message that starts with
    // the field's name and throws AbortAction.
    EXPECT_THROW(filter.apply(), AbortAction);
    EXPECT_EQ(messages.last(), "pay: 请输入数值!");
    // An unknown field does not abort: the message names "gone", and the condition on emp_no is
    // applied all the same.
    filter.conditions = {cond("emp_no", MatchType::EndsWith, "3"), cond("gone", MatchType::Exact, "1")};
    filter.apply();
    EXPECT_EQ(ids(m), QList<int>({3}));
    EXPECT_TRUE(messages.last().contains("gone"));
    // Empties the conditions as well as lifting the filter, so all six rows return.
    ApplyGridFilter(filter);
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_TRUE(filter.conditions.isEmpty());
}

TEST_F(GridFilterTest, FilterAndSortTogether)
{
    GridModel m(t.db());
    openModel(m);
    m.setFilterConditions({cond("flag", MatchType::Exact, "1")});
    // The flag true sorts downwards: row 3 has 300.25, row 1 lies between 100 and 200, and row 5
    // is at most 75.
    m.setSortKeys({{"pay", true}});
    EXPECT_EQ(ids(m), QList<int>({3, 1, 5}));
    // Reading the data again must keep both the filter and the order.
    m.refresh();
    EXPECT_EQ(ids(m), QList<int>({3, 1, 5}));
}

TEST_F(GridFilterTest, FilterPersonsKeepsTheChosenPersons)
{
    MessageRecorder messages;
    GridModel m(t.db());
    openModel(m);
    GridFilter filter(&m);
    // This matches ids 3 to 6 in the table; the calls below then divide them into active and
    // resigned persons.
    filter.conditions = {cond("note", MatchType::Anywhere, "b")};

    // active persons only: 3 has left
    EXPECT_EQ(PersonsMatchingFilter(m, filter, "gridcase", false, true), QStringList({"0004", "0005", "0006"}));
    EXPECT_EQ(PersonsMatchingFilter(m, filter, "gridcase", true, true), QStringList({"0003"}));

    QStringList offered;
    // The callback stands in for the user's choice: it receives the candidates and returns the
    // numbers to keep.
    FilterPersons(m, filter, "gridcase", false, true, [&](const QStringList &candidates, bool resigned) {
        offered = candidates;
        EXPECT_FALSE(resigned);
        return QStringList({"0004", "0006"});
    });
    EXPECT_EQ(offered.size(), 3);
    EXPECT_EQ(ids(m), QList<int>({4, 6}));

    // choosing nobody leaves the rows as they were
    FilterPersons(m, filter, "gridcase", false, true, [](const QStringList &, bool) { return QStringList(); });
    EXPECT_EQ(ids(m), QList<int>({4, 6}));
    // The choice is held as a filter on keys, apart from the conditions. The conditions in filter
    // served to find the candidates and were never applied to the model, so clearing the keys
    // brings back all six rows.
    m.clearKeyFilter();
    EXPECT_EQ(m.rowCount(), 6);
}

TEST_F(GridFilterTest, FilterPersonsWithoutMatchesStops)
{
    MessageRecorder messages;
    GridModel m(t.db());
    openModel(m);
    GridFilter filter(&m);
    filter.conditions = {cond("emp_name", MatchType::Exact, "nobody")};
    // With no candidates the call stops with a message, and the model keeps its rows.
    EXPECT_THROW(FilterPersons(m, filter, "gridcase", false, true), AbortAction);
    EXPECT_EQ(messages.last(), "没有符合条件的人员记录，无法过滤!");
    EXPECT_EQ(m.rowCount(), 6);
}

TEST_F(GridFilterTest, FilterPersonsRefusesUnsafeNames)
{
    GridModel m(t.db());
    openModel(m);
    GridFilter filter(&m);
    // The table name becomes part of the SQL text and cannot be bound as a value, so a name that
    // is not a plain identifier raises DbError.
    EXPECT_THROW(PersonsMatchingFilter(m, filter, "gridcase; drop table gridcase", false, true), DbError);
    filter.conditions = {cond("note) or (1=1", MatchType::Anywhere, "x")};
    // Stricter than setFilterConditions, which leaves out a field it does not know: here such a
    // field name ends the whole call.
    EXPECT_THROW(PersonsMatchingFilter(m, filter, "gridcase", false, true), DbError);
    EXPECT_TRUE(t.db().tableExists("gridcase"));
}

}  // namespace

}  // namespace testfile_core_grid_filter_dbtest
