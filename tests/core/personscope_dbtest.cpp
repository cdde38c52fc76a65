// The person scope on both databases: live, resigned or all persons, and the
// hidden rule of the books (the A books list hidden persons, the B books
// leave them out unless ShowHiddenPersons).

#include "core/accounttables.h"
#include "core/personscope.h"
#include "database/rowread.h"
#include "tests/common/programdbtest.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_core_personscope_dbtest {

namespace {

using PersonScope::Hidden;
using PersonScope::State;

class PersonScopeTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ShowHiddenPersons = false;
        person = AccountTables::sharedTable(QStringLiteral("person"));
        // live, live and hidden, resigned, resigned and hidden; all in 生产部
        for (const auto &[no, cz, invisible] : {std::tuple{"L", 0, 0}, {"LH", 0, 1}, {"R", 1, 0}, {"RH", 1, 1}})
            db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, cz, invisible) values (?,?,?,?,?)")
                          .arg(person),
                      {QString::fromLatin1(no), QStringLiteral("某人"), QStringLiteral("001"), cz, invisible});
    }
    void TearDown() override
    {
        ShowHiddenPersons = false;
        ProgramDbTest::TearDown();
    }
    // The persons of the scope, with a marker before it and one after it.
    QStringList persons(const SqlPart &scope)
    {
        QSqlQuery q = db().query(QStringLiteral("select emp_no from %1 where (dept_no=?) and %2 and (emp_name<>?) "
                                                "order by emp_no")
                                     .arg(person, scope.sql),
                                 QVariantList{QStringLiteral("001")} + scope.params + QVariantList{QStringLiteral("无名")});
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString().trimmed();
        return out;
    }
    QString person;
};

TEST_F(PersonScopeTest, TheBooksHiddenRuleAndTheStates)
{
    const struct {
        Book book;
        bool showHidden;
        State state;
        QStringList expected;
    } cases[] = {
        // the A books list hidden persons, whatever the setting
        {Book::A, false, State::Live, {"L", "LH"}},
        {Book::A, false, State::Resigned, {"R", "RH"}},
        {Book::A, false, State::All, {"L", "LH", "R", "RH"}},
        {Book::A, true, State::Live, {"L", "LH"}},
        // the B books leave them out ...
        {Book::B, false, State::Live, {"L"}},
        {Book::B, false, State::Resigned, {"R"}},
        {Book::B, false, State::All, {"L", "R"}},
        // ... unless the settings show them
        {Book::B, true, State::Live, {"L", "LH"}},
        {Book::B, true, State::Resigned, {"R", "RH"}},
        {Book::B, true, State::All, {"L", "LH", "R", "RH"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.book == Book::B ? "B" : "A") << " showHidden=" << c.showHidden
                                        << " state=" << int(c.state));
        EXPECT_EQ(persons(PersonScope::condition(c.state, c.book, c.showHidden)), c.expected);
        // the same by the login's book and settings
        dmsys.BBookMode = c.book == Book::B ? 1 : 0;
        ShowHiddenPersons = c.showHidden;
        EXPECT_EQ(persons(PersonScope::condition(c.state)), c.expected);
    }
}

TEST_F(PersonScopeTest, HiddenPersonsByRuleOrAsTold)
{
    EXPECT_EQ(PersonScope::hiddenRule(Book::A, false), Hidden::Listed);
    EXPECT_EQ(PersonScope::hiddenRule(Book::B, false), Hidden::LeftOut);
    EXPECT_EQ(PersonScope::hiddenRule(Book::B, true), Hidden::Listed);
    // without a data module: the A books
    DMSYS = nullptr;
    EXPECT_EQ(PersonScope::hiddenRule(), Hidden::Listed);
    DMSYS = &dmsys;

    // a lookup that takes hidden persons in every book
    dmsys.BBookMode = 1;
    EXPECT_EQ(persons(PersonScope::condition(State::Live, Hidden::Listed)), (QStringList{"L", "LH"}));
    EXPECT_EQ(persons(PersonScope::condition(State::All, Hidden::LeftOut)), (QStringList{"L", "R"}));
    // nothing to restrict still makes a condition
    EXPECT_EQ(PersonScope::condition(State::All, Hidden::Listed).sql, QStringLiteral("(1=1)"));
    EXPECT_TRUE(PersonScope::condition(State::All, Hidden::Listed).params.isEmpty());
}

}  // namespace

}  // namespace testfile_core_personscope_dbtest
