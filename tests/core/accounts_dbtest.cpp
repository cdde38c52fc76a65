// Attendance accounts: the proposal of the next account, the checks of the
// account dialog, creating and dropping both books in one transaction.

#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "kernel/accountcode.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <gtest/gtest.h>

namespace testfile_core_accounts_dbtest {

namespace {

// Checks creating and deleting attendance accounts, and the dialog that does both, against a real
// test database with a user already logged in. A test usually asks for the account after the
// newest one, creates it with CreatePeriodTables or through the dialog, then reads the database
// back through Accounts and the table list. The failure tests swap a registered procedure for one
// scope to break the work at the B book. Whatever the program shows lands in the fixture's
// recorder, which also hands out queued answers.
class AccountsCoreTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The tests use AccountName and TableSuffix as those of the logged-in account, so the
        // login has to be done before a test body starts.
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    // Starts from the newest name in the database at the moment of the call, so after an account
    // is created it proposes the month after that one. Tests therefore keep the first result in p
    // instead of calling this again.
    AccountProposal next() { return Accounts::proposeAfter(Accounts::newestName()); }

    // GoogleTest builds a new fixture for each test, so recorded messages and queued answers do
    // not carry over from one test to the next.
    MessageRecorder messages;
};

// Replaces a procedure for one test and puts the real one back afterwards.
class ProcedureOverride {
public:
    // The name must already be registered, because the result of find is dereferenced at once. The
    // entry is copied in the initializer list, before add puts the wrapper under the same name.
    ProcedureOverride(const QString &name, std::function<void(ProcContext &, const ProcFunction &)> wrapper)
        : m_name(name), m_saved(*ProcedureRegistry::instance().find(name))
    {
        // The wrapper gets this copy of the original function. Looking the name up again inside
        // the wrapper would find the wrapper itself and recurse.
        const ProcFunction real = m_saved.run;
        ProcedureRegistry::instance().add(name, m_saved.parameterCount,
                                          [real, wrapper](ProcContext &ctx) { wrapper(ctx, real); });
    }
    // Runs at the end of the enclosing scope, so code after the closing brace works with the real
    // procedure again. The tests rely on this when they repeat the same operation and expect
    // success.
    ~ProcedureOverride() { ProcedureRegistry::instance().add(m_name, m_saved.parameterCount, m_saved.run); }

private:
    QString m_name;
    ProcedureInfo m_saved;
};

TEST_F(AccountsCoreTest, CreatesBothBooksWithTheRowAndCarriesOverPersons)
{
    // These rows go into the tables of the logged-in account. They are looked for further down in
    // the tables of the new code, which shows that creation copied them.
    db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, '001', '生产部')").arg(TableSuffix));
    db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                             "values ('A001', '张三', '001', '生产部', 0, 0)").arg(TableSuffix));
    const AccountProposal p = next();
    ASSERT_FALSE(Accounts::exists(p.name));
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);

    EXPECT_TRUE(Accounts::exists(p.name));
    EXPECT_EQ(Accounts::listNames().last(), p.name);
    const AccountInfo info = Accounts::read(p.name);
    EXPECT_EQ(info.termFrom, p.termFrom);
    EXPECT_EQ(info.termTo, p.termTo);
    EXPECT_TRUE(info.created.isValid());
    // Each declared table is looked up under the plain code and under the code with K, for example
    // 202701 and 202701K, so a book that was left out or half made fails here.
    for (const TableDef &def : Schema::accountTables()) {
        EXPECT_TRUE(db().tableExists(def.nameFor(p.code))) << def.base.toStdString();
        EXPECT_TRUE(db().tableExists(def.nameFor(p.code + u'K'))) << def.base.toStdString();
    }
    // Exactly 1, so a department copied once for each book would fail as well as one not copied.
    EXPECT_EQ(count(QStringLiteral("select count(*) from perdet%1 where dept_no='001'").arg(p.code)), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select deptment from person%1 where emp_no='A001'").arg(p.code)).toString(),
              QStringLiteral("生产部"));
    // The new account is not the current one until the user switches to it.
    EXPECT_NE(AccountName, p.name);
}

TEST_F(AccountsCoreTest, AFailureInTheSecondBookLeavesBothBooksAsTheyWere)
{
    // The pattern % matches every table name, so comparing this list afterwards finds leftover
    // tables of any kind, not just those of the new account.
    const QStringList before = db().tablesLike(QStringLiteral("%"));
    const AccountProposal p = next();
    {
        // Argument 0 is the account code. A code of the B book throws and any other goes on to the
        // real procedure, so the failure comes from the second book alone.
        ProcedureOverride failK(QStringLiteral("At_AddNewAttAccount"), [](ProcContext &ctx, const ProcFunction &real) {
            if (AcctCode(ctx.text(0).trimmed()).isBBook())
                throw DbError(QStringLiteral("磁盘已满"));
            real(ctx);
        });
        EXPECT_THROW(CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo), DbError);
    }
    EXPECT_FALSE(Accounts::exists(p.name));
    EXPECT_EQ(db().tablesLike(QStringLiteral("%")), before);
    // Depth 0 shows that the exception also closed the transaction. One left open would swallow
    // the repeated creation below.
    EXPECT_EQ(db().transactionDepth(), 0);
    // The same account can be made afterwards.
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);
    EXPECT_TRUE(Accounts::exists(p.name));
}

TEST_F(AccountsCoreTest, DroppingFailsWholeWhenTheSecondBookFails)
{
    const AccountProposal p = next();
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);
    // Taken after the creation, so it holds the tables of both books, and the failed drop must
    // leave all of them in place.
    const QStringList before = db().tablesLike(QStringLiteral("%"));
    {
        ProcedureOverride failK(QStringLiteral("At_DelAttAccount"), [](ProcContext &ctx, const ProcFunction &real) {
            if (AcctCode(ctx.text(0).trimmed()).isBBook())
                throw DbError(QStringLiteral("被锁定"));
            real(ctx);
        });
        EXPECT_THROW(DropPeriodTables(p.code), DbError);
    }
    EXPECT_TRUE(Accounts::exists(p.name));
    EXPECT_EQ(db().tablesLike(QStringLiteral("%")), before);

    // The override's scope has ended, so this drop runs the real procedure for both books.
    DropPeriodTables(p.code);
    EXPECT_FALSE(Accounts::exists(p.name));
    for (const TableDef &def : Schema::accountTables()) {
        EXPECT_FALSE(db().tableExists(def.nameFor(p.code))) << def.base.toStdString();
        EXPECT_FALSE(db().tableExists(def.nameFor(p.code + u'K'))) << def.base.toStdString();
    }
}

TEST_F(AccountsCoreTest, TheCurrentAccountCannotBeDeleted)
{
    const AccountProposal p = next();
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);
    // The leading blank shows that the name is trimmed before it is compared with the current
    // account. The refusal itself carries the name without the blank.
    EXPECT_EQ(Accounts::deleteRefusal(QStringLiteral(" ") + AccountName), AccountName + QStringLiteral("正在使用,不能删除!"));
    // An empty text means that deletion is allowed.
    EXPECT_EQ(Accounts::deleteRefusal(p.name), QString());
}

TEST_F(AccountsCoreTest, TheLastAccountCannotBeDeleted)
{
    const QString installed = AccountName;
    const QString lastMessage = QStringLiteral("是数据库中最后一个考勤帐套,不能删除!");
    // alone, the current account is kept as the last one
    EXPECT_EQ(Accounts::deleteRefusal(installed), installed + lastMessage);

    // another workstation works in the next account and removed this one:
    // the one left is the last although it is not current here
    const AccountProposal p = next();
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);
    // The first six characters of the name are the code, as in 202612 from 202612月份帐套. Calling
    // DropPeriodTables directly goes past deleteRefusal, which would have refused the account in
    // use.
    DropPeriodTables(installed.left(6));
    EXPECT_EQ(Accounts::deleteRefusal(p.name), p.name + lastMessage);
    // a name that is not in the database is not the last account
    EXPECT_EQ(Accounts::deleteRefusal(QStringLiteral("209901月份帐套")), QString());
}

TEST_F(AccountsCoreTest, AccountCommandsWorkOnlyInTheABooks)
{
    // In the A books the check returns true and shows nothing; in the B books it returns false and
    // has already told the user, so a caller only needs to stop.
    EXPECT_TRUE(RequireABook());
    EXPECT_TRUE(messages.shown.isEmpty());
    dmsys.BBookMode = 1;
    EXPECT_FALSE(RequireABook());
    EXPECT_EQ(messages.last(), QStringLiteral("只能在A帐中操作!"));
}

}  // namespace

// ---- the dialog 帐套管理

}  // namespace testfile_core_accounts_dbtest

#include "core/ui/frmattmanage.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace testfile_core_accounts_dbtest {

namespace {

TEST_F(AccountsCoreTest, TheDialogProposesAndCreatesTheNextAccount)
{
    // Worked out before the dialog opens, so the values the dialog fills in are compared with an
    // independent call.
    const AccountProposal p = next();
    TFrmAttManage w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("帐套管理"));
    EXPECT_EQ(w.Edit1->text(), AccountName);
    QTest::mouseClick(w.btnadd, Qt::LeftButton);
    EXPECT_TRUE(w.isAdding());
    EXPECT_EQ(w.Edit1->text(), p.name);
    EXPECT_EQ(w.dtp1->date(), p.termFrom);
    EXPECT_EQ(w.dtp2->date(), p.termTo);
    EXPECT_FALSE(w.ListBox1->isEnabled());
    EXPECT_TRUE(w.btnok->isVisibleTo(&w));
    EXPECT_FALSE(w.btnadd->isVisibleTo(&w));

    // A last day in the following month names the account after that month.
    const QDate later = p.termTo.addDays(5);
    // Five days past the end of the month falls in the next one: 2027-01-31 becomes 2027-02-05,
    // and the name changes to 202702月份帐套. The provisional last row of the list has to follow the
    // edit box.
    w.dtp2->setDate(later);
    EXPECT_EQ(w.Edit1->text(), Accounts::nameOfCode(later.toString(QStringLiteral("yyyyMM"))));
    EXPECT_EQ(w.ListBox1->item(w.ListBox1->count() - 1)->text(), w.Edit1->text());
    w.dtp2->setDate(p.termTo);

    // Equal dates are refused and nothing is made.
    w.dtp2->setDate(w.dtp1->date());
    QTest::mouseClick(w.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("从日期与至日期不能相等!"));
    EXPECT_TRUE(w.isAdding());
    // Changing the first day sets the last day of its month.
    w.dtp1->setDate(p.termFrom.addDays(3));
    // The last day stood on the first of the month after the refused attempt, so it reaches the
    // month's end only if changing the first day moves it.
    EXPECT_EQ(w.dtp2->date(), p.termTo);
    w.dtp1->setDate(p.termFrom);

    // Drops the refusal recorded above, so that exactly the question and the success message are
    // counted.
    messages.clear();
    QTest::mouseClick(w.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.at(0).text, Accounts::confirmCreateText(p.name, p.termFrom, p.termTo));
    EXPECT_EQ(messages.last(), p.name + QStringLiteral("建立OK!"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(Accounts::exists(p.name));
}

// A clerk types the dates: the whole date typed over the box's text is taken
// as typed (the box moved on by itself after "2026" and the "-" moved it on
// again: 2026-11-01 became 2026-01-11), and the arrow keys step the part
// under the cursor.
TEST_F(AccountsCoreTest, TheDialogTakesTypedDatesAndStepsThePartUnderTheCursor)
{
    TFrmAttManage w;
    w.show();
    // Qt gives keyboard focus only to widgets in the active window, and the date box needs it for
    // typing and for the Tab that leaves it.
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.btnadd, Qt::LeftButton);
    struct Case {
        const char *typed;
        QDate date;
    };
    for (const Case &c : {Case{"2026-11-01", QDate(2026, 11, 1)}, Case{"2027-02-15", QDate(2027, 2, 15)},
                          Case{"2026-12-31", QDate(2026, 12, 31)}}) {
        w.dtp1->setFocus();
        // With everything selected the first typed character replaces the old date instead of
        // being inserted into it.
        w.dtp1->selectAll();
        QTest::keyClicks(w.dtp1, QString::fromLatin1(c.typed));
        QTest::keyClick(w.dtp1, Qt::Key_Tab);
        EXPECT_EQ(w.dtp1->date(), c.date) << c.typed << " became " << w.dtp1->date().toString(Qt::ISODate).toStdString();
    }
    // The last date typed was 2026-12-31, so the end of the term is the last day of that December.
    EXPECT_EQ(w.dtp2->date(), QDate(2026, 12, 31));

    // the cursor in the month (after "2026-1"): up steps the month, then in
    // the day: down steps the day
    w.dtp1->setDate(QDate(2026, 11, 1));
    w.dtp1->setFocus();
    QLineEdit *edit = w.dtp1->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    // In 2026-11-01 position 6 lies between the month's digits, 9 between the day's and 2 inside
    // the year, so each key press must change only that part.
    edit->setCursorPosition(6);
    QTest::keyClick(w.dtp1, Qt::Key_Up);
    EXPECT_EQ(w.dtp1->date(), QDate(2026, 12, 1));
    edit->setCursorPosition(9);
    QTest::keyClick(w.dtp1, Qt::Key_Up);
    EXPECT_EQ(w.dtp1->date(), QDate(2026, 12, 2));
    edit->setCursorPosition(2);
    QTest::keyClick(w.dtp1, Qt::Key_Down);
    EXPECT_EQ(w.dtp1->date(), QDate(2025, 12, 2));
}

TEST_F(AccountsCoreTest, AnsweringNoRestoresTheDialog)
{
    const int before = Accounts::listNames().size();
    TFrmAttManage w;
    QTest::mouseClick(w.btnadd, Qt::LeftButton);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.btnok, Qt::LeftButton);
    EXPECT_FALSE(w.isAdding());
    // The provisional row added for the proposal must be gone again, or the list would show an
    // account that does not exist.
    EXPECT_EQ(w.ListBox1->count(), before);
    EXPECT_TRUE(w.ListBox1->isEnabled());
    EXPECT_FALSE(w.dtp1->isEnabled());
    EXPECT_TRUE(w.btnadd->isVisibleTo(&w));
    EXPECT_EQ(Accounts::listNames().size(), before);
}

TEST_F(AccountsCoreTest, AnAccountThatExistsIsNotCreatedAgain)
{
    const AccountProposal p = next();
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);
    TFrmAttManage w;
    QTest::mouseClick(w.btnadd, Qt::LeftButton);
    // With p already created the dialog proposes the month after it. Going back to p's first day
    // also moves the last day, and the name follows to p.name.
    w.dtp1->setDate(p.termFrom);  // back to the month that exists
    EXPECT_EQ(w.Edit1->text(), p.name);
    QTest::mouseClick(w.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), p.name + QStringLiteral(" 已经存在"));
    EXPECT_TRUE(w.isAdding());
    EXPECT_EQ(Accounts::listNames().size(), 2);
}

TEST_F(AccountsCoreTest, TheDialogDeletesOnlyAnotherAccount)
{
    const AccountProposal p = next();
    CreatePeriodTables(p.code, p.name, p.termFrom, p.termTo);
    TFrmAttManage w;
    ASSERT_EQ(w.ListBox1->count(), 2);
    // The list runs from oldest to newest, so row 0 is the installed account in use and row 1 the
    // one just created.
    w.ListBox1->setCurrentRow(0);
    QTest::mouseClick(w.btndel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), AccountName + QStringLiteral("正在使用,不能删除!"));

    w.ListBox1->setCurrentRow(1);
    EXPECT_EQ(w.Edit1->text(), p.name);
    QTest::mouseClick(w.btndel, Qt::LeftButton);
    // Skips the refusal from the first attempt, leaving the question and the confirmation in that
    // order.
    EXPECT_EQ(messages.texts().mid(1),
              (QStringList{QStringLiteral("你确定要删除") + p.name + QStringLiteral("吗?"), p.name + QStringLiteral("已被删除!")}));
    EXPECT_FALSE(Accounts::exists(p.name));
    EXPECT_EQ(w.ListBox1->count(), 1);
}

}  // namespace

}  // namespace testfile_core_accounts_dbtest

#include "core/mainmenu.h"

namespace testfile_core_accounts_dbtest {

namespace {

TEST_F(AccountsCoreTest, TheMenuReachesTheAccountAndBaseCodeWindows)
{
    RegisterCoreOpeners();
    EXPECT_TRUE(MenuCommands::has(QStringLiteral("C2")));
    EXPECT_TRUE(MenuCommands::has(QStringLiteral("B1")));
    // In the B books 帐套管理 refuses before opening anything.
    dmsys.BBookMode = 1;
    // The result is true although the window refuses to open: it tells that the command was found,
    // not that it did its work.
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("C2")));
    EXPECT_EQ(messages.last(), QStringLiteral("只能在A帐中操作!"));
    // The openers were registered outside the fixture, so they would otherwise outlast this test.
    MenuCommands::remove(QStringLiteral("C2"));
    MenuCommands::remove(QStringLiteral("B1"));
}

}  // namespace

}  // namespace testfile_core_accounts_dbtest
