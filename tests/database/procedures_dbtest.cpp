// The procedures component: texts, binding by position, outputs by name,
// datasets, errors and rollback, on the caller's connection.

#include "database/dberror.h"
#include "database/procedures.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_database_procedures_dbtest {

namespace {

// Test procedures: one that writes and echoes, one that writes and fails.
void registerTestProcedures()
{
    // SetUp calls this before every test, but the registry outlives a single test, so the flag
    // lets the procedures be added only once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &r = ProcedureRegistry::instance();
    // The 3 counts the markers of the call, output included: two inputs read by position, then
    // joined. A call with two markers is refused.
    r.add(QStringLiteral("At_TestEcho"), 3, [](ProcContext &ctx) {
        ctx.db().exec(QStringLiteral("insert into mz (fcode, nation) values (?, ?)"), {ctx.text(0), ctx.text(1)});
        ctx.setOutput(QStringLiteral("joined"), ctx.text(0) + u'|' + ctx.text(1));
    });
    // The row is written before the throw, so a test can tell a rollback from a procedure that did
    // nothing.
    r.add(QStringLiteral("At_TestFail"), 1, [](ProcContext &ctx) {
        ctx.db().exec(QStringLiteral("insert into mz (fcode, nation) values (?, ?)"), {ctx.text(0), QStringLiteral("半途")});
        throw DbError(QStringLiteral("故意失败"));
    });
    r.add(QStringLiteral("At_TestRows"), 1, [](ProcContext &ctx) {
        // The order by fixes which row is 0 and which is 1, and the alias mz is the name the
        // caller reads nation under.
        QSqlQuery q = ctx.db().query(QStringLiteral("select fcode, nation as mz from mz where fcode like ? order by fcode"),
                                     {ctx.text(0) + u'%'});
        ctx.setRows(RowSet::fromQuery(q));
    });
    // Nothing here creates tmp_caller; the calling test has to do so first, on the connection it
    // passes in.
    r.add(QStringLiteral("At_TestTemp"), 0, [](ProcContext &ctx) {
        ctx.setOutput(QStringLiteral("n"), ctx.db().scalar(QStringLiteral("select count(*) from tmp_caller")));
    });
}

// GoogleTest builds a new fixture for each test, so every test has its own TestDatabase member
// while the registered procedures are shared.
class ProceduresTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestProcedures(); }
    int count(const QString &fcode)
    {
        return t.db().scalar(QStringLiteral("select count(*) from mz where fcode=?"), {fcode}).toInt();
    }
    TestDatabase t;
};

TEST_F(ProceduresTest, AcceptsEveryCallWordAndBindsByPosition)
{
    int n = 0;
    for (const QString &word : {QStringLiteral("execute"), QStringLiteral("exec"), QStringLiteral("EXEC")}) {
        ProcCommand cmd(t.db());
        // A new code per round, T1 to T3, keeps the count at exactly 1 after each call.
        const QString code = QStringLiteral("T%1").arg(++n);
        // The marker names do not select the values: position does.
        cmd.setCommandText(word + QStringLiteral(" At_TestEcho :zz,:aa,:joined output"));
        // Two values serve three markers, since the output needs none. The first goes to :zz and
        // becomes fcode, so round one gives T1|测试族.
        cmd.setParameters({code, QStringLiteral("测试族")});
        cmd.execute();
        EXPECT_EQ(cmd.output(QStringLiteral("joined")).toString(), code + QStringLiteral("|测试族")) << word.toStdString();
        // Output names are found whatever their case.
        EXPECT_EQ(cmd.output(QStringLiteral("JOINED")).toString(), code + QStringLiteral("|测试族"));
        EXPECT_EQ(count(code), 1);
    }
}

TEST_F(ProceduresTest, ValuesForEveryMarkerIncludingOutputsAreAccepted)
{
    ProcCommand cmd(t.db());
    cmd.setCommandText(QStringLiteral("exec At_TestEcho :a,:b,:joined output"));
    // The null only fills the output's place; the procedure still reads its inputs from positions
    // 0 and 1.
    cmd.setParameters({QStringLiteral("T9"), QStringLiteral("x"), QVariant()});
    cmd.execute();
    EXPECT_EQ(cmd.output(QStringLiteral("joined")).toString(), QStringLiteral("T9|x"));
}

TEST_F(ProceduresTest, RowReturningProcedureOpensAsDataSet)
{
    executeProcedure(t.db(), QStringLiteral("execute At_TestEcho :a,:b,:c output"), {QStringLiteral("R1"), QStringLiteral("甲")});
    executeProcedure(t.db(), QStringLiteral("execute At_TestEcho :a,:b,:c output"), {QStringLiteral("R2"), QStringLiteral("乙")});
    ProcCommand cmd(t.db());
    cmd.setCommandText(QStringLiteral("execute At_TestRows :prefix"));
    cmd.setParameters({QStringLiteral("R")});
    // The rows handed to setRows come back here. The prefix R becomes the pattern R%, which
    // matches R1 and R2.
    const RowSet rows = cmd.openDataSet();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("FCODE")).toString(), QStringLiteral("R1"));
    EXPECT_EQ(rows.value(1, QStringLiteral("mz")).toString(), QStringLiteral("乙"));
}

TEST_F(ProceduresTest, ErrorsAreClearAndChangeNothing)
{
    struct Case {
        QString text;
        QVariantList values;
        QString expected;  // part of the message
    };
    // In order: an unknown name, one value for two inputs, two markers where three are registered,
    // a text that is no call, and a literal with a second statement among the markers.
    const QList<Case> cases = {
        {QStringLiteral("execute At_NoSuchThing :a"), {1}, QStringLiteral("找不到存储过程: At_NoSuchThing")},
        {QStringLiteral("execute At_TestEcho :a,:b,:c output"), {QStringLiteral("E1")}, QStringLiteral("参数个数不符")},
        {QStringLiteral("execute At_TestEcho :a,:b"), {QStringLiteral("E1"), QStringLiteral("x")}, QStringLiteral("参数个数不符")},
        {QStringLiteral("select * from mz"), {}, QStringLiteral("不是存储过程调用")},
        {QStringLiteral("execute At_TestEcho :a,'x';drop table mz,:c output"), {}, QStringLiteral("参数格式错误")},
    };
    for (const Case &c : cases) {
        ProcCommand cmd(t.db());
        cmd.setCommandText(c.text);
        cmd.setParameters(c.values);
        try {
            cmd.execute();
            // Without this, a call that wrongly succeeds would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
        }
    }
    // Two of the refused calls carry E1, so a zero shows they were stopped before the insert; the
    // table check shows the drop never ran.
    EXPECT_EQ(count(QStringLiteral("E1")), 0);
    EXPECT_TRUE(t.db().tableExists(QStringLiteral("mz")));
}

TEST_F(ProceduresTest, FailingProcedureRollsBackItsOwnWorkOnly)
{
    // Alone: nothing of it remains.
    EXPECT_THROW(executeProcedure(t.db(), QStringLiteral("execute At_TestFail :a"), {QStringLiteral("F1")}), DbError);
    EXPECT_EQ(count(QStringLiteral("F1")), 0);
    // A depth of 0 means the failed call left no transaction open on the connection.
    EXPECT_EQ(t.db().transactionDepth(), 0);

    // Inside the caller's transaction: the caller's own work is kept and can
    // still be committed.
    {
        Transaction tx(t.db());
        t.db().exec(QStringLiteral("insert into mz (fcode, nation) values ('F2', '调用者')"));
        // The exception is caught inside the block, so tx is still open and the commit keeps F2
        // although F3 was undone.
        EXPECT_THROW(executeProcedure(t.db(), QStringLiteral("execute At_TestFail :a"), {QStringLiteral("F3")}), DbError);
        tx.commit();
    }
    EXPECT_EQ(count(QStringLiteral("F2")), 1);
    EXPECT_EQ(count(QStringLiteral("F3")), 0);

    // The caller's transaction rolled back takes the procedure's work along.
    {
        // There is no commit, so leaving the block rolls back, and F4 goes too although its
        // procedure succeeded.
        Transaction tx(t.db());
        executeProcedure(t.db(), QStringLiteral("execute At_TestEcho :a,:b,:c output"), {QStringLiteral("F4"), QStringLiteral("x")});
    }
    EXPECT_EQ(count(QStringLiteral("F4")), 0);
}

TEST_F(ProceduresTest, RunsOnTheCallersConnectionAndSeesItsTemporaryTables)
{
    // A temporary table is visible only to the connection that made it, so reading 3 proves the
    // procedure ran on this one.
    t.db().exec(QStringLiteral("create temporary table tmp_caller (n integer)"));
    t.db().exec(QStringLiteral("insert into tmp_caller values (1), (2), (3)"));
    ProcCommand cmd(t.db());
    cmd.setCommandText(QStringLiteral("EXEC At_TestTemp"));
    cmd.execute();
    EXPECT_EQ(cmd.output(QStringLiteral("n")).toInt(), 3);
    // An output the procedure never set raises an error instead of giving an empty value.
    EXPECT_THROW(cmd.output(QStringLiteral("missing")), DbError);
}

}  // namespace

}  // namespace testfile_database_procedures_dbtest
