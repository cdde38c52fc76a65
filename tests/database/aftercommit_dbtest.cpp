// Database::afterCommit: work that waits for the commit of the change it
// belongs to (the table change notices), on both databases. It runs once the
// outermost transaction committed, when another connection already sees
// the change, and never for work that was rolled back.

#include "tests/common/testdb.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace testfile_database_aftercommit_dbtest {

namespace {

class AfterCommitTest : public ::testing::Test {
protected:
    void SetUp() override { db().exec(QStringLiteral("create table notes (txt varchar(20))")); }
    Database &db() { return t.db(); }
    void insert(const QString &text) { db().exec(QStringLiteral("insert into notes (txt) values (?)"), {text}); }
    // the action notes its name and whether another connection sees the row
    // of that name by then
    void afterCommit(const QString &name)
    {
        db().afterCommit([this, name] {
            const bool seen = other().hasRows(QStringLiteral("select txt from notes where txt=?"), {name});
            ran << name + (seen ? QStringLiteral(" seen") : QStringLiteral(" unseen"));
        });
    }
    Database &other()
    {
        if (!m_other) {
            m_other = std::make_unique<Database>();
            m_other->open(t.settings());
        }
        return *m_other;
    }

    TestDatabase t;
    std::unique_ptr<Database> m_other;
    QStringList ran;
};

TEST_F(AfterCommitTest, OutsideATransactionTheActionRunsAtOnce)
{
    insert(QStringLiteral("a"));
    afterCommit(QStringLiteral("a"));
    EXPECT_EQ(ran, QStringList{QStringLiteral("a seen")});
}

TEST_F(AfterCommitTest, RunsOnceTheOutermostTransactionCommitted)
{
    {
        Transaction outer(db());
        insert(QStringLiteral("a"));
        afterCommit(QStringLiteral("a"));
        {
            Transaction inner(db());
            insert(QStringLiteral("b"));
            afterCommit(QStringLiteral("b"));
            inner.commit();
        }
        // a savepoint's commit is not the change's commit
        EXPECT_TRUE(ran.isEmpty());
        outer.commit();
        EXPECT_EQ(ran, (QStringList{QStringLiteral("a seen"), QStringLiteral("b seen")}));
    }
    EXPECT_EQ(ran.size(), 2);  // once only
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(AfterCommitTest, NeverRunsForWorkRolledBack)
{
    const struct {
        const char *what;
        bool outerCommits;
        bool innerCommits;
        QStringList expected;
    } cases[] = {
        {"outer rolls back", false, true, {}},
        {"inner rolls back", true, false, {QStringLiteral("before seen"), QStringLiteral("after seen")}},
        {"both roll back", false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ran.clear();
        db().exec(QStringLiteral("delete from notes"));
        {
            Transaction outer(db());
            insert(QStringLiteral("before"));
            afterCommit(QStringLiteral("before"));
            {
                Transaction inner(db());
                insert(QStringLiteral("inner"));
                afterCommit(QStringLiteral("inner"));
                if (c.innerCommits)
                    inner.commit();
            }
            insert(QStringLiteral("after"));
            afterCommit(QStringLiteral("after"));
            if (c.outerCommits)
                outer.commit();
        }
        EXPECT_EQ(ran, c.expected);
    }
}

TEST_F(AfterCommitTest, ASavepointCommittedEarlierSurvivesALaterOneRolledBack)
{
    Transaction outer(db());
    {
        Transaction first(db());
        insert(QStringLiteral("kept"));
        afterCommit(QStringLiteral("kept"));
        first.commit();
    }
    {
        Transaction second(db());
        insert(QStringLiteral("dropped"));
        afterCommit(QStringLiteral("dropped"));
    }
    outer.commit();
    EXPECT_EQ(ran, QStringList{QStringLiteral("kept seen")});
}

TEST_F(AfterCommitTest, ClosingTheConnectionDropsWaitingActions)
{
    {
        Transaction tx(db());
        insert(QStringLiteral("a"));
        afterCommit(QStringLiteral("a"));
        db().close();
    }
    // the next transaction's commit does not run the lost one
    Transaction tx(db());
    insert(QStringLiteral("b"));
    tx.commit();
    EXPECT_TRUE(ran.isEmpty());
}

}  // namespace

}  // namespace testfile_database_aftercommit_dbtest
