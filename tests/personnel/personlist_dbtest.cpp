// Which persons a node of the person list's tree selects, the quick filter,
// and the list's commands.

#include "core/tablechanges.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "personnel/personlist.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

namespace testfile_personnel_personlist_dbtest {

namespace {



// Checks the queries and commands behind the person list without opening a window. A PersonNode
// stands for the selected tree node; listQuery turns it, together with an optional quick filter,
// into SQL text and bound values, and numbersOf runs that and keeps the employee numbers in the
// order returned. Expectations are therefore short lists of numbers in which the order counts.
// Commands are judged by querying again afterwards or by listening to TableChanges. Ages are
// reckoned from a fixed day, so the results do not move with the calendar.
class PersonListTest : public PersonnelDbTest {
protected:
    QStringList numbersOf(const SqlPart &q)
    {
        QStringList out;
        QSqlQuery r = db().query(q.sql, q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("emp_no")).toString();
        return out;
    }
    // Without a second argument the quick filter is empty and the node alone decides.
    QStringList listed(const PersonNode &node, const SqlPart &quick = {})
    {
        return numbersOf(PersonList::listQuery(node, quick, kToday));
    }
    const QDate kToday{2025, 6, 1};
};

// A department includes those whose number begins with its own, so 001 takes 00101 too. Person 4
// sits in 00102 but has cz 1 and stays out. Read as a pattern, 0_1 would also match 001 and 00101,
// and % would match everybody; both must be taken literally.
TEST_F(PersonListTest, DepartmentNodeTakesSubDepartmentsAndNoWildcards)
{
    addPerson(db(), u"1"_qs, u"a"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"2"_qs, u"b"_qs, {{u"dept_no"_qs, u"00101"_qs}});
    addPerson(db(), u"3"_qs, u"c"_qs, {{u"dept_no"_qs, u"002"_qs}});
    addPerson(db(), u"4"_qs, u"d"_qs, {{u"dept_no"_qs, u"00102"_qs}, {u"cz"_qs, 1}});
    addPerson(db(), u"5"_qs, u"e"_qs, {{u"dept_no"_qs, u"0_1"_qs}});
    EXPECT_EQ(listed(PersonNode::department(u"001"_qs)), (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(listed(PersonNode::department(u"00101"_qs)), (QStringList{u"2"_qs}));
    EXPECT_EQ(listed(PersonNode::department(u"0_1"_qs)), (QStringList{u"5"_qs}));
    EXPECT_EQ(listed(PersonNode::department(u"%"_qs)), QStringList());
}

TEST_F(PersonListTest, CategoryNodesAndTheirValues)
{
    // The trailing blank is deliberate: "湖南 " and "湖南" must appear as one value, and the node for
    // it must find both persons.
    addPerson(db(), u"1"_qs, u"a"_qs, {{u"sex"_qs, u"男"_qs}, {u"jg"_qs, u"湖南 "_qs}});
    addPerson(db(), u"2"_qs, u"b"_qs, {{u"sex"_qs, u"女"_qs}, {u"jg"_qs, u"湖南"_qs}});
    addPerson(db(), u"3"_qs, u"c"_qs, {{u"sex"_qs, u""_qs}, {u"jg"_qs, u"o'brien"_qs}});
    addPerson(db(), u"4"_qs, u"d"_qs, {{u"sex"_qs, u"女"_qs}, {u"cz"_qs, 1}, {u"jg"_qs, u"广东"_qs}});
    // The empty sex of person 3 makes no node, and neither does 广东 below, which belongs only to
    // the resigned person 4.
    EXPECT_EQ(PersonList::categoryValues(db(), u"sex"_qs), (QStringList{u"女"_qs, u"男"_qs}));
    EXPECT_EQ(PersonList::categoryValues(db(), u"jg"_qs), (QStringList{u"o'brien"_qs, u"湖南"_qs}));
    EXPECT_EQ(listed(PersonNode::category(u"sex"_qs, u"女"_qs)), (QStringList{u"2"_qs}));
    EXPECT_EQ(listed(PersonNode::category(u"jg"_qs, u"湖南"_qs)), (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(listed(PersonNode::category(u"jg"_qs, u"o'brien"_qs)), (QStringList{u"3"_qs}));
    // A column name cannot be bound like a value, so a name that is no known category is refused.
    // The error comes while the query is being built; nothing is sent to the database.
    EXPECT_THROW(PersonList::nodeQuery(PersonNode::category(u"emp_no;--"_qs, u"x"_qs), kToday), DbError);
}

TEST_F(PersonListTest, AgeCountsTheDay)
{
    addPerson(db(), u"1"_qs, u"a"_qs, {{u"birth"_qs, QDate(1990, 6, 30)}});  // 34 on 2025-06-01
    addPerson(db(), u"2"_qs, u"b"_qs, {{u"birth"_qs, QDate(1990, 6, 1)}});   // 35 that day
    addPerson(db(), u"3"_qs, u"c"_qs, {{u"birth"_qs, QDate(1991, 6, 2)}});   // 33
    addPerson(db(), u"4"_qs, u"d"_qs);                                         // no birth date: no age
    // 2025 minus 1990 gives 35, but 30 June has not come round by 1 June, so one year is taken
    // off.
    EXPECT_EQ(PersonList::ageOn(QDate(1990, 6, 30), kToday), 34);
    // The ages are distinct and ascending; the person without a birth date adds none.
    EXPECT_EQ(PersonList::ages(db(), kToday), (QList<int>{33, 34, 35}));
    EXPECT_EQ(listed(PersonNode::age(34)), (QStringList{u"1"_qs}));
    EXPECT_EQ(listed(PersonNode::age(35)), (QStringList{u"2"_qs}));
    EXPECT_EQ(listed(PersonNode::age(33)), (QStringList{u"3"_qs}));
}

TEST_F(PersonListTest, InsuranceHireMonthAndStatusNodes)
{
    // 31 March here and 1 April on the next person lie on either side of a month's end, so a range
    // that is a day too wide would show up.
    addPerson(db(), u"1"_qs, u"a"_qs, {{u"BX_YangLaoOK"_qs, u"是"_qs}, {u"rz_date"_qs, QDate(2006, 3, 31)},
                                       {u"emp_status"_qs, u"在职"_qs}});
    addPerson(db(), u"2"_qs, u"b"_qs, {{u"rz_date"_qs, QDate(2006, 4, 1)}, {u"emp_status"_qs, u"试用"_qs}});
    addPerson(db(), u"3"_qs, u"c"_qs, {{u"emp_status"_qs, u"转正"_qs}, {u"sqlz"_qs, u"是"_qs}});
    addPerson(db(), u"4"_qs, u"d"_qs, {{u"rz_date"_qs, QDate(2006, 3, 1)}, {u"cz"_qs, 1}});

    EXPECT_EQ(listed(PersonNode::insurance(u"BX_YangLaoOK"_qs, true)), (QStringList{u"1"_qs}));
    // Persons 2 and 3 have no entry for this insurance at all, and a missing entry counts as not
    // insured. Person 4 is resigned and left out.
    EXPECT_EQ(listed(PersonNode::insurance(u"BX_YangLaoOK"_qs, false)), (QStringList{u"2"_qs, u"3"_qs}));

    const auto months = PersonList::hireMonths(db());  // resigned persons count too
    // March and April 2006. Asserted, because months[0] is read next.
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].text(), u"2006年03月"_qs);
    // Person 4 was also hired in March 2006 but has resigned: such a person makes the month
    // appear, yet is not listed under it.
    EXPECT_EQ(listed(PersonNode::hireMonth(2006, 3)), (QStringList{u"1"_qs}));

    // 在职 covers everyone not resigned, whatever emp_status says, so 2 on trial and 3 made regular
    // belong to it. 待离职 follows the sqlz mark, 离职 follows cz, and 全部 takes in both the present and
    // the resigned.
    const struct { QString node; QStringList expected; } cases[] = {
        {u"在职"_qs, {u"1"_qs, u"2"_qs, u"3"_qs}}, {u"试用"_qs, {u"2"_qs}},   {u"转正"_qs, {u"3"_qs}},
        {u"待离职"_qs, {u"3"_qs}},                 {u"离职"_qs, {u"4"_qs}},   {u"全部"_qs, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed(PersonNode::status(c.node)), c.expected) << c.node.toStdString();
    // A node without any settings selects the same persons as 在职.
    EXPECT_EQ(listed(PersonNode{}), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
}

TEST_F(PersonListTest, HiddenPersonsOnlyLeftOutInTheBBooks)
{
    addPerson(db(), u"1"_qs, u"a"_qs, {{u"sex"_qs, u"女"_qs}});
    addPerson(db(), u"2"_qs, u"b"_qs, {{u"sex"_qs, u"男"_qs}, {u"invisible"_qs, 1}, {u"rz_date"_qs, QDate(2020, 1, 2)}});
    EXPECT_EQ(listed(PersonNode::status(u"全部"_qs)).size(), 2);
    // Hiding needs both settings: this mode on and ShowHiddenPersons off. With either one
    // different, person 2 is listed.
    dmsys.BBookMode = 1;
    ShowHiddenPersons = false;
    EXPECT_EQ(listed(PersonNode::status(u"全部"_qs)), (QStringList{u"1"_qs}));
    EXPECT_EQ(PersonList::categoryValues(db(), u"sex"_qs), (QStringList{u"女"_qs}));
    // Person 2 is the only one with a hire date, so once he is hidden no month is left. The tree's
    // values follow the same rule as the list and do not give him away.
    EXPECT_TRUE(PersonList::hireMonths(db()).isEmpty());
    ShowHiddenPersons = true;
    EXPECT_EQ(listed(PersonNode::status(u"全部"_qs)).size(), 2);
    ShowHiddenPersons = false;
}

TEST_F(PersonListTest, QuickFilterBindsTypedText)
{
    addPerson(db(), u"A10"_qs, u"张三"_qs);
    addPerson(db(), u"A21"_qs, u"李四"_qs);
    addPerson(db(), u"B31"_qs, u"张五"_qs);
    addPerson(db(), u"C%1"_qs, u"王'六"_qs);
    const PersonNode all;
    // All four numbers contain a 1, and a name of blanks adds no condition.
    EXPECT_EQ(listed(all, PersonList::quickFilter(u"1"_qs, u"  "_qs, {})).size(), 4);
    EXPECT_EQ(listed(all, PersonList::quickFilter(u""_qs, u"张"_qs, {})), (QStringList{u"A10"_qs, u"B31"_qs}));
    EXPECT_EQ(listed(all, PersonList::quickFilter(u"%"_qs, u""_qs, {})), (QStringList{u"C%1"_qs}));
    // The quote stands in the middle of 王'六, so names are matched anywhere and not just from the
    // beginning.
    EXPECT_EQ(listed(all, PersonList::quickFilter(u""_qs, u"'"_qs, {})), (QStringList{u"C%1"_qs}));
    // picked persons: at most those, and only where the number matches
    EXPECT_EQ(listed(all, PersonList::quickFilter(u"1"_qs, u""_qs, {u"A21"_qs, u"C%1"_qs})),
              (QStringList{u"A21"_qs, u"C%1"_qs}));
    // 3 occurs only in B31, which was not picked. Picks and typed text must both hold, so nobody
    // is left.
    EXPECT_EQ(listed(all, PersonList::quickFilter(u"3"_qs, u""_qs, {u"A21"_qs, u"A10"_qs})), QStringList());
    // An empty SQL text tells the caller that there is nothing to add to the node's query.
    EXPECT_TRUE(PersonList::quickFilter(u" "_qs, u""_qs, {}).sql.isEmpty());
}

TEST_F(PersonListTest, QuickFilterIgnoresCaseOnBothDatabases)
{
    addPerson(db(), u"ab1"_qs, u"Tom"_qs);
    addPerson(db(), u"AB2"_qs, u"TOMMY"_qs);
    addPerson(db(), u"c3"_qs, u"Ann"_qs);
    // The numbers and names are stored in mixed case, and the typed text differs from them in
    // either direction: aB has to find ab1 and AB2, tom has to find Tom and TOMMY.
    const struct {
        QString number, name;
        QStringList expected;
    } cases[] = {
        {u"aB"_qs, QString(), {u"AB2"_qs, u"ab1"_qs}},
        {QString(), u"tom"_qs, {u"AB2"_qs, u"ab1"_qs}},
        {u"B2"_qs, u"Tommy"_qs, {u"AB2"_qs}},
        {u"C"_qs, u"ANN"_qs, {u"c3"_qs}},
    };
    for (const auto &c : cases) {
        // the order of mixed case differs between the databases' collations
        QStringList got = listed(PersonNode{}, PersonList::quickFilter(c.number, c.name, {}));
        // Sorting in the program goes by character code, capitals first, which is why the expected
        // lists put AB2 before ab1.
        got.sort();
        EXPECT_EQ(got, c.expected) << c.number.toStdString() << " " << c.name.toStdString();
    }
}

TEST_F(PersonListTest, DeleteResignRegulariseHide)
{
    const qint64 a = addPerson(db(), u"1"_qs, u"a"_qs);
    const qint64 b = addPerson(db(), u"2"_qs, u"b"_qs);
    const qint64 c = addPerson(db(), u"3"_qs, u"c"_qs, {{u"emp_status"_qs, u"试用"_qs}});
    // The commands take the row's key that addPerson returns, not the employee number.
    PersonList::deletePersons(db(), {a, b});
    EXPECT_EQ(listed(PersonNode{}), (QStringList{u"3"_qs}));

    // The first call moves a person from trial to regular and records the day, the second goes
    // back and empties the date again.
    EXPECT_EQ(PersonList::toggleRegular(db(), c, kToday), u"转正"_qs);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), c, u"fullmemberdate"_qs)), kToday);
    EXPECT_EQ(PersonList::toggleRegular(db(), c, kToday), u"试用"_qs);
    EXPECT_TRUE(personValue(db(), c, u"fullmemberdate"_qs).isNull());

    PersonList::setHidden(db(), c, true);
    EXPECT_EQ(numbersOf(PersonList::hiddenPersonsQuery()), (QStringList{u"3"_qs}));
    PersonList::setHidden(db(), c, false);
    EXPECT_TRUE(numbersOf(PersonList::hiddenPersonsQuery()).isEmpty());

    // The reason is stored without the blanks around it, and the leaving date is the one handed
    // in, here the day before kToday.
    PersonList::resign(db(), c, {QDate(2025, 5, 31), u" 回家 "_qs, u"辞职"_qs});
    EXPECT_EQ(listed(PersonNode::status(u"离职"_qs)), (QStringList{u"3"_qs}));
    EXPECT_EQ(personValue(db(), c, u"reason"_qs).toString(), u"回家"_qs);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), c, u"cz_date"_qs)), QDate(2025, 5, 31));
}

TEST_F(PersonListTest, CommandsAnnounceThePersonsOnceCommitted)
{
    QObject window;
    QStringList told;
    // A bare QObject serves as the subscriber in place of a window. The callback appends the table
    // names, so the length of told is the number of announcements.
    TableChanges::subscribe(&window, {PersonRecord::tableName()},
                            [&told](const QStringList &tables) { told << tables; });
    const QString table = PersonRecord::tableName();
    const qint64 a = addPerson(db(), u"1"_qs, u"a"_qs);
    const qint64 b = addPerson(db(), u"2"_qs, u"b"_qs);
    const qint64 c = addPerson(db(), u"3"_qs, u"c"_qs);
    // addPerson writes without announcing, so what is counted below comes from the commands alone.
    EXPECT_TRUE(told.isEmpty());

    PersonList::toggleRegular(db(), c, kToday);
    PersonList::setHidden(db(), c, true);
    PersonList::resign(db(), c, {kToday, u"回家"_qs, u"辞职"_qs});
    // one transaction per person deleted: each tells on its own
    PersonList::deletePersons(db(), {a, b});
    // Three commands on c and two deletions make five entries.
    EXPECT_EQ(told, QStringList(5, table));

    // inside a caller's transaction nothing is told before it commits, and
    // nothing at all when it rolls back
    told.clear();
    const qint64 d = addPerson(db(), u"4"_qs, u"d"_qs);
    {
        // Leaves the block without commit, which rolls both commands back; cz is still 0
        // afterwards.
        Transaction caller(db());
        PersonList::setHidden(db(), d, true);
        PersonList::resign(db(), d, {kToday, u"回家"_qs, u"辞职"_qs});
        EXPECT_TRUE(told.isEmpty());
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(personValue(db(), d, u"cz"_qs).toInt(), 0);
    {
        Transaction caller(db());
        PersonList::setHidden(db(), d, true);
        caller.commit();
    }
    // The same command as in the block above, now committed, is announced once.
    EXPECT_EQ(told, QStringList{table});
}

// Pure functions over lists, so this needs neither the fixture nor a database. The finders return
// a position, or -1 when nothing fits.
TEST(PersonListPlain, FindersAndResignApproval)
{
    const QStringList numbers{u"001"_qs, u"0010"_qs}, names{u"张三丰"_qs, u"张三"_qs};
    // The typed number is trimmed and must match whole: 001 comes first in the list but is not
    // taken for 0010.
    EXPECT_EQ(PersonList::findByNumber(numbers, u" 0010 "_qs), 1);
    EXPECT_EQ(PersonList::findByNumber(numbers, u"01"_qs), -1);
    // Names match from their beginning and the first hit wins, so 张三丰 at 0 is found before the
    // exact 张三 at 1.
    EXPECT_EQ(PersonList::findByName(names, u"张三"_qs), 0);
    EXPECT_EQ(PersonList::findByName(names, u"三"_qs), -1);
    // whole cards by the card rule, no longer the beginning of one
    const QStringList cards{u"00123 "_qs, u"00456"_qs, u"A77"_qs, u"456"_qs};
    EXPECT_EQ(PersonList::findByCard(cards, u"004"_qs), -1);
    EXPECT_EQ(PersonList::findByCard(cards, u"00123"_qs), 0);
    // Leading zeros do not count: 000000123 and 123 both mean the card stored as "00123 ", whose
    // trailing blank is ignored too.
    EXPECT_EQ(PersonList::findByCard(cards, u"000000123"_qs), 0);
    EXPECT_EQ(PersonList::findByCard(cards, u"123"_qs), 0);
    EXPECT_EQ(PersonList::findByCard(cards, u"456"_qs), 3);  // the exact card before the same number
    EXPECT_EQ(PersonList::findByCard(cards, u"A7"_qs), -1);
    // Cards with letters are compared with their case.
    EXPECT_EQ(PersonList::findByCard(cards, u"a77"_qs), -1);
    EXPECT_EQ(PersonList::findByCard(cards, u" "_qs), -1);
    // An empty text means the resignation may go ahead. When approval is not required, the two
    // marks are not looked at.
    EXPECT_EQ(PersonList::resignRefusal(false, u"a"_qs, u"否"_qs, u"否"_qs), QString());
    // The first mark stands for the goods and the second for the advance pay; the message names
    // the one that is missing.
    EXPECT_EQ(PersonList::resignRefusal(true, u"a"_qs, u"否"_qs, u"是"_qs), u"a物品未审核，不能继续"_qs);
    EXPECT_EQ(PersonList::resignRefusal(true, u"a"_qs, u"是"_qs, u"否"_qs), u"a借支未审核，不能继续"_qs);
}

}  // namespace

}  // namespace testfile_personnel_personlist_dbtest
