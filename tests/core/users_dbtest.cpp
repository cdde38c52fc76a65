// Users and what acts on them while the program runs: the lock, the password
// change, the user editor's checks and rules, rename and delete with the
// rights rows, the re-login and the account switch; the working rows of the
// rights and shortcut editors written and read back.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/menurights.h"
#include "core/users.h"
#include "database/dialect.h"
#include "kernel/passwordhash.h"
#include "kernel/passwordscramble.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QSet>
#include <gtest/gtest.h>

namespace testfile_core_users_dbtest {

namespace {

// Role text as it stands in loginuser.logintype. Roles are compared as whole strings, so this
// literal has to equal the one the program uses for an administrator, otherwise the rows added
// here would count as some other role.
const QString kAdmin = QStringLiteral("系统管理员");
const QString kOper = QStringLiteral("操作员");

// The test database is reached in two ways: through db(), for functions that take a Database, and
// through dmsys's own connection, for functions without such a parameter, such as ReLogin and
// LoadMenuShortcuts. Tests insert through the first and often check through the second.
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opens dmsys's connection with the settings of t, so that both ways lead to the same
        // database. This comes before DMSYS is set, so the global refers to a data module that is
        // already connected.
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        // The path lies in the temporary folder, so VerifyLogin and ReLogin do not depend on the
        // settings of an installation on the machine running the tests.
        install = InstallSettings::read(config.filePath(QStringLiteral("attend.ini")));
        // Three users for three relations: clerk acts, clerk2 is another operator whose password
        // must not count for clerk, and boss is an administrator. The capital in the password of
        // boss lets later tests type it in another case.
        addUser(QStringLiteral("clerk"), QStringLiteral("abc123"), kOper);
        addUser(QStringLiteral("clerk2"), QStringLiteral("zzz"), kOper);
        addUser(QStringLiteral("boss"), QStringLiteral("Boss1"), kAdmin);
        // The login is set by hand, without VerifyLogin, so a test starts as the operator clerk
        // outside the B books. Rights looked up for the current login are therefore those of
        // clerk.
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = kOper;
        dmsys.BBookMode = 0;
    }
    void TearDown() override
    {
        // DMSYS points at a member of this fixture, which is destroyed after TearDown; the pointer
        // must not outlive it. The account globals are process-wide as well and would otherwise
        // carry a suffix or a term into the next test.
        DMSYS = nullptr;
        ClearAccountState();
    }
    // The password goes through Users::storedPassword, so the row looks like one the program wrote
    // itself. A test that needs the older scrambled form has to insert its row directly.
    void addUser(const QString &name, const QString &password, const QString &type)
    {
        db().exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values (?, ?, ?)"),
                  {name, Users::storedPassword(password), type});
    }
    // Returns the column as stored, not the password. Compare it with an earlier value of the same
    // call, or hand it to passwordMatches or PasswordHash::isHash.
    QString stored(const QString &name)
    {
        return db().scalar(QStringLiteral("select password from loginuser where loginname=?"), {name}).toString();
    }
    // Counts rows whatever their flags: a login with saved rights that are all off still has rows
    // here.
    int admissionRows(const QString &name)
    {
        return db().scalar(QStringLiteral("select count(*) from admission where loginname=?"), {name}).toInt();
    }
    // Leaves menutext empty, which is enough for tests that count or move rows by login. The flags
    // are bound as 0 or 1; export and print stay 0.
    void grant(const QString &login, const QString &menuName, bool enable, bool edit = false)
    {
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values (?, ?, '', ?, ?, 0, 0)"),
                  {login, menuName, int(enable), int(edit)});
    }
    Database &db() { return t.db(); }

    // Members are destroyed in reverse order, so the database declared first outlives dmsys, whose
    // connection was opened from its settings.
    TestDatabase t;
    TempConfigFolder config;
    TDMSYS dmsys;
    MessageRecorder messages;
    InstallSettings install;
};

TEST_F(UsersTest, LockOpensForTheOwnOrAnAdministratorsPasswordInAnyCase)
{
    // an administrator still holding an older scrambled password
    db().exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values (?, ?, ?)"),
              {QStringLiteral("oldboss"), ScramblePassword(QStringLiteral("OLD9")), kAdmin});
    // One database state serves the whole table, so the order of the cases does not matter. The
    // scrambled row of oldboss must open as well as the hashed ones, whereas an empty text must
    // match nothing and a password short of its last character is not enough.
    const struct {
        const char *typed;
        bool opens;
    } cases[] = {
        {"abc123", true},  {"ABC123", true}, {" abc123 ", true},  // own password, trimmed, any case
        {"boss1", true},   {"old9", true},   {"rusto", true},     // every administrator
        {"zzz", false},    {"", false},      {"abc12", false},    // another operator, nothing, almost
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Users::unlockMatches(db(), QStringLiteral("clerk"), QString::fromUtf8(c.typed)), c.opens);
    }
    // a login without a row of its own opens only with an administrator's password
    EXPECT_FALSE(Users::unlockMatches(db(), QStringLiteral("ghost"), QStringLiteral("abc123")));
    // The typed capitals match the stored mixed-case password of boss, although the login itself
    // has no row: the administrators' passwords are tried independently of the own one.
    EXPECT_TRUE(Users::unlockMatches(db(), QStringLiteral("ghost"), QStringLiteral("BOSS1")));
}

TEST_F(UsersTest, PasswordChangeRefusesInOrderAndWritesNothingOnARefusal)
{
    // Kept as the raw column value. A check with passwordMatches alone would not notice the same
    // password being written again in another form.
    const QString before = stored(QStringLiteral("clerk"));
    // The expected order is old password, then a missing new one, then the confirmation. In the
    // third case the old password passes in capitals, and the empty new password is reported
    // although the confirmation "x" differs too. In the last case a trailing space alone makes the
    // confirmation wrong.
    const struct {
        const char *old, *next, *confirm;
        QString message;
        UserField focus;
    } refused[] = {
        // the old password is checked first, even when the rest is wrong too
        {"wrong", "", "x", kOldPasswordWrongMessage, UserField::OldPassword},
        {"abc123", "", "", kPasswordRequiredMessage, UserField::Password},
        {"ABC123", "", "x", kPasswordRequiredMessage, UserField::Password},
        // the new password and its confirmation compare exactly
        {"abc123", "new1", "NEW1", kConfirmPasswordWrongMessage, UserField::Confirm},
        {"abc123", "new1", "new1 ", kConfirmPasswordWrongMessage, UserField::Confirm},
    };
    for (const auto &c : refused) {
        // The std::string in the middle makes this a string concatenation; two C string pointers
        // cannot be added.
        SCOPED_TRACE(c.old + std::string("/") + c.next + "/" + c.confirm);
        const UserCheck check = Users::changeOwnPassword(db(), QStringLiteral("clerk"), QString::fromUtf8(c.old),
                                                         QString::fromUtf8(c.next), QString::fromUtf8(c.confirm));
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
        // Checked after each refusal rather than once at the end, so a failure names the case that
        // wrote something.
        EXPECT_EQ(stored(QStringLiteral("clerk")), before);
    }

    // The accepted change has spaces around the login name and another case in the old password;
    // neither may lead to a refusal.
    EXPECT_TRUE(Users::changeOwnPassword(db(), QStringLiteral(" clerk "), QStringLiteral("Abc123"),
                                         QStringLiteral("New1"), QStringLiteral("New1"))
                    .ok());
    const QString after = stored(QStringLiteral("clerk"));
    EXPECT_TRUE(PasswordHash::isHash(after));
    // Saved as "New1" and matched as "new1": the exact comparison applies to the confirmation box,
    // not to later use of the password.
    EXPECT_TRUE(Users::passwordMatches(after, QStringLiteral("new1")));
    EXPECT_FALSE(Users::passwordMatches(after, QStringLiteral("abc123")));
    // other users keep theirs
    EXPECT_TRUE(Users::passwordMatches(stored(QStringLiteral("clerk2")), QStringLiteral("zzz")));
}

TEST_F(UsersTest, PasswordChangeOfALoginWithoutAUserRowIsRefused)
{
    // The new password and its confirmation agree and are not empty, so the missing row is the
    // reason left for a refusal. It gets its own message instead of the one for a wrong old
    // password.
    const UserCheck check = Users::changeOwnPassword(db(), QStringLiteral("nobody"), QString(), QStringLiteral("a"),
                                                     QStringLiteral("a"));
    EXPECT_EQ(check.message, kNoUserRowMessage);
    // The refused change must not create the user as a side effect.
    EXPECT_FALSE(Users::exists(db(), QStringLiteral("nobody")));
}

TEST_F(UsersTest, EditorChecks)
{
    // The acting user is passed in as name and role, so these checks do not depend on the login
    // held in dmsys.
    const Actor admin{QStringLiteral("boss"), kAdmin};
    const Actor oper{QStringLiteral("clerk"), kOper};
    // A UserEdit lists the old name, the new name, the password, its confirmation and the type. An
    // empty old name means a new user, and two empty password boxes on an existing one mean no
    // change. An empty expected message with UserField::None means the edit is accepted. "CLERK2"
    // collides with clerk2 because names are compared without case, yet clerk may become "Clerk",
    // since that row is his own.
    const struct {
        const char *what;
        UserEdit edit;
        Actor actor;
        QString message;
        UserField focus;
    } cases[] = {
        {"new user", {{}, "newbie", "pw", "pw", kOper}, oper, {}, UserField::None},
        {"no name", {{}, "  ", "pw", "pw", kOper}, admin, kUserNameRequiredMessage, UserField::Name},
        {"boxes differ", {{}, "newbie", "pw", "PW", kOper}, admin, kPasswordMismatchMessage, UserField::Password},
        {"new without password", {{}, "newbie", "", "", kOper}, admin, kPasswordRequiredMessage, UserField::Password},
        {"name taken", {{}, "CLERK2", "pw", "pw", kOper}, admin, kRecordExistsMessage, UserField::Name},
        {"rename onto another", {"clerk", "clerk2", "", "", kOper}, admin, kRecordExistsMessage, UserField::Name},
        {"unchanged name not checked", {"clerk", "clerk", "", "", kOper}, admin, {}, UserField::None},
        {"case of own name", {"clerk", "Clerk", "", "", kOper}, admin, {}, UserField::None},
        {"operator makes an admin", {{}, "newbie", "pw", "pw", kAdmin}, oper, kOnlyAdminSetsAdminMessage, UserField::Type},
        {"operator changes an admin", {"boss", "boss", "", "", kAdmin}, oper, kOnlyAdminSetsAdminMessage, UserField::Type},
        {"operator promotes", {"clerk2", "clerk2", "", "", kAdmin}, oper, kOnlyAdminSetsAdminMessage, UserField::Type},
        {"operator sets another's password", {"clerk2", "clerk2", "p", "p", kOper}, oper, kOnlyAdminSetsPasswordMessage, UserField::Password},
        {"operator sets his own password", {"clerk", "clerk", "p", "p", kOper}, oper, {}, UserField::None},
        {"operator renames another", {"clerk2", "clerk3", "", "", kOper}, oper, {}, UserField::None},
        {"admin sets another's password", {"clerk2", "clerk2", "p", "p", kOper}, admin, {}, UserField::None},
        {"admin promotes", {"clerk2", "clerk2", "", "", kAdmin}, admin, {}, UserField::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // checkUser judges the edit without saving it, so each case still finds the users that
        // SetUp added.
        const UserCheck check = Users::checkUser(db(), c.edit, c.actor);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
    }
}

TEST_F(UsersTest, TheLastAdministratorStaysOne)
{
    const Actor admin{QStringLiteral("boss"), kAdmin};
    // two administrators: admin and boss
    EXPECT_TRUE(Users::checkUser(db(), {"boss", "boss", "", "", kOper}, admin).ok());
    EXPECT_TRUE(Users::checkDelete(db(), QStringLiteral("admin"), admin).ok());
    // deleteUser takes no actor, so the question who may delete whom has to be put to checkDelete
    // beforehand. Here it removes the second administrator to set up the refusals below.
    Users::deleteUser(db(), QStringLiteral("admin"));
    EXPECT_EQ(Users::adminCount(db()), 1);

    // The same edit passed a few lines above. What has changed is the number of administrators,
    // from two to one, so making boss an operator would now leave none.
    EXPECT_EQ(Users::checkUser(db(), {"boss", "boss", "", "", kOper}, admin).message, kLastAdminTypeMessage);
    // A different actor is needed here: boss deleting boss would be refused as the login in use,
    // and the rule about the last administrator would not show.
    const Actor other{QStringLiteral("someone"), kAdmin};
    EXPECT_EQ(Users::checkDelete(db(), QStringLiteral("boss"), other).message, kLastAdminMessage);
}

TEST_F(UsersTest, DeleteRules)
{
    // An empty message means the deletion is allowed. The actor "BOSS" against the login "boss"
    // shows that the login in use is recognised without regard to case. The last case passes
    // because boss remains as an administrator.
    const struct {
        const char *what;
        const char *login;
        Actor actor;
        QString message;
    } cases[] = {
        {"operator deletes", "clerk2", {"clerk", kOper}, kOnlyAdminDeletesMessage},
        {"the login in use", "boss", {"BOSS", kAdmin}, kUserInUseMessage},
        {"an operator", "clerk2", {"boss", kAdmin}, {}},
        {"another administrator", "admin", {"boss", kAdmin}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Users::checkDelete(db(), QString::fromUtf8(c.login), c.actor).message, c.message);
    }
}

TEST_F(UsersTest, EditingWithoutPasswordKeepsItAndRenameCarriesTheRights)
{
    // Two rows for clerk and one for clerk2 on a shared menu item: after the rename the counts 0,
    // 2 and 1 show that the rows moved with their login and that the other user's row was left
    // alone.
    grant(QStringLiteral("clerk"), QStringLiteral("H1"), true);
    grant(QStringLiteral("clerk"), QStringLiteral("N47"), true, true);
    grant(QStringLiteral("clerk2"), QStringLiteral("H1"), true);

    // The old name finds the row, the new name replaces it, and the empty password boxes leave the
    // stored password as it is. The rights rows refer to the login by name, so they must be
    // renamed too or the user would lose his rights.
    Users::saveUser(db(), {"clerk", "typist", "", "", kOper});
    EXPECT_FALSE(Users::exists(db(), QStringLiteral("clerk")));
    EXPECT_EQ(Users::loginType(db(), QStringLiteral("typist")), kOper);
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), 0);
    EXPECT_EQ(admissionRows(QStringLiteral("typist")), 2);
    EXPECT_EQ(admissionRows(QStringLiteral("clerk2")), 1);
    // he logs in with the same password as before
    EXPECT_TRUE(VerifyLogin(db(), QStringLiteral("typist"), QStringLiteral("ABC123"), install).ok);

    // Old and new name are equal and the boxes are filled, so this save replaces the password and
    // nothing else. The old one must stop working at the next login.
    Users::saveUser(db(), {"typist", "typist", "new9", "new9", kOper});
    EXPECT_FALSE(VerifyLogin(db(), QStringLiteral("typist"), QStringLiteral("abc123"), install).ok);
    EXPECT_TRUE(VerifyLogin(db(), QStringLiteral("typist"), QStringLiteral("new9"), install).ok);

    // An empty old name makes saveUser insert a row. The password is stored as a hash and still
    // accepted in lower case by VerifyLogin.
    Users::saveUser(db(), {{}, "newbie", "Pw", "Pw", kOper});
    EXPECT_TRUE(PasswordHash::isHash(stored(QStringLiteral("newbie"))));
    EXPECT_TRUE(VerifyLogin(db(), QStringLiteral("newbie"), QStringLiteral("pw"), install).ok);
}

TEST_F(UsersTest, DeletingAUserDeletesHisRightsAndAFailureChangesNothing)
{
    // Both users hold a right on the same item, so a deletion that did not select by login would
    // also show in the count for clerk.
    grant(QStringLiteral("clerk2"), QStringLiteral("H1"), true);
    grant(QStringLiteral("clerk"), QStringLiteral("H1"), true);
    Users::deleteUser(db(), QStringLiteral("clerk2"));
    EXPECT_FALSE(Users::exists(db(), QStringLiteral("clerk2")));
    EXPECT_EQ(admissionRows(QStringLiteral("clerk2")), 0);
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), 1);

    // the rights go only together with the user
    db().exec(QStringLiteral("drop table loginuser"));
    // Without the loginuser table the user cannot be deleted, so deleteUser has to throw. The row
    // of clerk must still be there afterwards: rights removed while the user stays would be half a
    // deletion.
    EXPECT_ANY_THROW(Users::deleteUser(db(), QStringLiteral("clerk")));
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), 1);
}

TEST_F(UsersTest, ReLoginToAnotherUserAndBack)
{
    // ReLogin is given no account. What it changes about the account code starts from these
    // globals, so they must be set before the first call.
    AccountName = QStringLiteral("202403月份帐套");
    ApplyBookSuffix(QStringLiteral("202403"), false);

    EXPECT_TRUE(ReLogin(QStringLiteral(" boss "), QStringLiteral("boss1"), install));
    EXPECT_EQ(dmsys.LoginName, QStringLiteral("boss"));
    EXPECT_EQ(dmsys.UserRole, kAdmin);

    // a wrong password keeps the login that was running
    messages.clear();
    // The refusal gives exactly one message, and neither name nor role of the running login may
    // have been touched by the attempt.
    EXPECT_FALSE(ReLogin(QStringLiteral("clerk"), QStringLiteral("nope"), install));
    EXPECT_EQ(messages.texts(), QStringList{kReLoginFailedMessage});
    EXPECT_EQ(dmsys.LoginName, QStringLiteral("boss"));
    EXPECT_EQ(dmsys.UserRole, kAdmin);

    // the reserved B-book login turns the code into the B book's, keeping the suffix
    EXPECT_TRUE(ReLogin(QStringLiteral("admin"), QStringLiteral("kwple"), install));
    // In the B book the code is the suffix with a K, 202403 becoming 202403K, while the table
    // suffix and the account name stay the same.
    EXPECT_EQ(dmsys.BBookMode, 1);
    EXPECT_EQ(AccountCode, QStringLiteral("202403K"));
    EXPECT_EQ(TableSuffix, QStringLiteral("202403"));
    EXPECT_EQ(AccountName, QStringLiteral("202403月份帐套"));

    // An ordinary login leaves the B book again. The code has to be rebuilt from the suffix; if it
    // were kept, the K would remain on the account of clerk.
    EXPECT_TRUE(ReLogin(QStringLiteral("clerk"), QStringLiteral("abc123"), install));
    EXPECT_EQ(dmsys.BBookMode, 0);
    EXPECT_EQ(dmsys.UserRole, kOper);
    EXPECT_EQ(AccountCode, QStringLiteral("202403"));
    EXPECT_EQ(TableSuffix, QStringLiteral("202403"));
}

TEST_F(UsersTest, AccountSwitchTakesYearAndMonthFromTheAccountAsTheLoginDoes)
{
    // Empties the table first, so that the three accounts added below are the whole list and its
    // size can be checked.
    db().exec(QStringLiteral("delete from attaccount"));
    // The dates go through Dialect::dateToDb with the kind of the test database, because the
    // stored form of a date depends on it.
    const auto add = [this](const char *name, QDate from, QDate to) {
        db().exec(QStringLiteral("insert into attaccount (accname, termfrom, termto) values (?, ?, ?)"),
                  {QString::fromUtf8(name), Dialect::dateToDb(t.kind(), from), Dialect::dateToDb(t.kind(), to)});
    };
    // Inserted out of order on purpose of the check: the expected list 202403, 202402, 202312
    // matches neither the order of insertion nor its reverse.
    add("202402月份帐套", QDate(2024, 1, 26), QDate(2024, 2, 25));
    add("202403月份帐套", QDate(2024, 2, 26), QDate(2024, 3, 25));
    add("202312月份帐套", QDate(2023, 11, 26), QDate(2023, 12, 25));

    const QList<AccountTerm> all = AccountsNewestFirst(db());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).name, QStringLiteral("202403月份帐套"));
    EXPECT_EQ(all.at(2).name, QStringLiteral("202312月份帐套"));

    // The name is looked up with spaces around it and must still find the February account.
    const AccountTerm feb = AccountTermOf(db(), QStringLiteral(" 202402月份帐套 "));
    EXPECT_EQ(feb.from, QDate(2024, 1, 26));
    EXPECT_EQ(feb.to, QDate(2024, 2, 25));
    ASSERT_TRUE(SwitchAccount(feb));
    // the term starts in January; the account is February's
    EXPECT_EQ(AccountYear, 2024);
    // The term runs from 26 January to 25 February. Taking the month from its start would give 1;
    // the account name and the end of the term both say February.
    EXPECT_EQ(AccountMonth, 2);
    EXPECT_EQ(AccountCode, QStringLiteral("202402"));
    EXPECT_EQ(AccountTermFrom, QDate(2024, 1, 26));

    // Set before the switch, because SwitchAccount builds the code for the book that is active:
    // 202312 becomes 202312K, and the suffix stays plain.
    dmsys.BBookMode = 1;
    ASSERT_TRUE(SwitchAccount(AccountTermOf(db(), QStringLiteral("202312月份帐套"))));
    EXPECT_EQ(AccountCode, QStringLiteral("202312K"));
    EXPECT_EQ(TableSuffix, QStringLiteral("202312"));
    EXPECT_EQ(AccountYear, 2023);
    EXPECT_EQ(AccountMonth, 12);
}

// ------------------------------------------------------------------ rights ---

TEST_F(UsersTest, RightsOfALoginWithoutRowsAreAllOffAndSavedOnePerItem)
{
    // Counted from the menu itself instead of written as a number, so the test keeps working when
    // the menu gains or loses an item.
    int items = 0;
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &, int) { ++items; });
    QList<RightsRow> rows = MenuRights::load(db(), QStringLiteral("clerk"));
    ASSERT_EQ(rows.size(), items);
    for (const RightsRow &r : rows)
        EXPECT_FALSE(r.enable || r.edit || r.print || r.exportRows) << r.menuName.toStdString();

    // Rows are written for items without a single right too, which is why the count equals the
    // number of menu items and not the number of ticks.
    MenuRights::save(db(), QStringLiteral("clerk"), rows);
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), items);
    // the indentation by menu level
    const auto textOf = [this](const char *name) {
        return db().scalar(QStringLiteral("select menutext from admission where loginname='clerk' and menuname=?"),
                           {QString::fromLatin1(name)}).toString();
    };
    // Four spaces stand for one level: N34 at the top has none, H1 and miPerformance one level
    // down have four, N25 two levels down has eight.
    EXPECT_EQ(textOf("N34"), QStringLiteral("人事管理"));
    EXPECT_EQ(textOf("H1"), QStringLiteral("    人事档案"));
    EXPECT_EQ(textOf("miPerformance"), QStringLiteral("    绩效管理"));
    EXPECT_EQ(textOf("N25"), QStringLiteral("        关键绩效指标KPI"));
}

TEST_F(UsersTest, RightsWrittenAndReadBackReachTheMenuAndTheWindows)
{
    QList<RightsRow> rows = MenuRights::load(db(), QStringLiteral("clerk"));
    // N47 gets three rights without export, and H1 gets export alone. As the two patterns are
    // opposite in each column, flags swapped while saving or loading would be noticed.
    for (RightsRow &r : rows) {
        if (r.menuName == QLatin1String("N47")) {
            r.enable = true;
            r.edit = true;
            r.print = true;
        }
        if (r.menuName == QLatin1String("H1"))
            r.exportRows = true;
    }
    MenuRights::save(db(), QStringLiteral("clerk"), rows);
    const QList<RightsRow> back = MenuRights::load(db(), QStringLiteral("clerk"));
    for (const RightsRow &r : back) {
        SCOPED_TRACE(r.menuName.toStdString());
        EXPECT_EQ(r.enable, r.menuName == QLatin1String("N47"));
        EXPECT_EQ(r.edit, r.menuName == QLatin1String("N47"));
        EXPECT_EQ(r.print, r.menuName == QLatin1String("N47"));
        EXPECT_EQ(r.exportRows, r.menuName == QLatin1String("H1"));
    }
    // H1 was saved with the export right but without access, so its menu item stays off: the menu
    // goes by the enable flag.
    const QHash<QString, bool> menu = LoadMenuRightsOfLogin(QStringLiteral("clerk"), kOper);
    EXPECT_TRUE(menu.value(QStringLiteral("N47")));
    EXPECT_FALSE(menu.value(QStringLiteral("H1")));
    // Windows look up their rights by title, not by menu name. The title is that of N47 and is
    // found although the saved menu text is indented; the login comes from dmsys.
    const WindowRights window = LoadWindowRights(QStringLiteral("班次设定"));
    EXPECT_TRUE(window.enable && window.edit && window.print);
    EXPECT_FALSE(window.exportRows);

    // saved again, the login's rows are replaced, not added to
    MenuRights::save(db(), QStringLiteral("clerk"), back);
    EXPECT_EQ(admissionRows(QStringLiteral("clerk")), back.size());
}

TEST_F(UsersTest, AnItemNewToTheMenuStartsWithoutRights)
{
    // A small menu of its own, handed to load and setOnSubtree in place of the main menu, so that
    // an item can be added between saving and loading.
    const QList<MenuEntry> before = {MenuEntry{QStringLiteral("T1"), QStringLiteral("甲菜单(&A)"),
                                               {MenuEntry{QStringLiteral("T2"), QStringLiteral("甲一(&A)"), {}},
                                                MenuEntry{QStringLiteral("T4"), QStringLiteral("甲三(&C)"), {}}}}};
    QList<RightsRow> rows = MenuRights::load(db(), QStringLiteral("clerk"), before);
    // The empty name stands for the whole menu: T1 and both items below it get the access right.
    MenuRights::setOnSubtree(rows, QString(), RightKind::Enable, true, before);
    MenuRights::save(db(), QStringLiteral("clerk"), rows);

    QList<MenuEntry> after = before;
    // T3 goes between T2 and T4, so loading yields T1, T2, T3, T4. Matching the saved rows by
    // position would give T3 the tick of T4; matching by name leaves it off.
    after[0].items.insert(1, MenuEntry{QStringLiteral("T3"), QStringLiteral("甲二(&B)"), {}});
    const QList<RightsRow> back = MenuRights::load(db(), QStringLiteral("clerk"), after);
    ASSERT_EQ(back.size(), 4);
    EXPECT_TRUE(back.at(1).enable);  // T2
    EXPECT_EQ(back.at(2).menuName, QStringLiteral("T3"));
    EXPECT_FALSE(back.at(2).enable);
    EXPECT_TRUE(back.at(3).enable);  // T4
}

TEST_F(UsersTest, ATickAppliesToTheWholeSubtreeOfOneRight)
{
    QList<RightsRow> rows = MenuRights::load(db(), QStringLiteral("clerk"));
    MenuRights::setOnSubtree(rows, QStringLiteral("N34"), RightKind::Enable, true);
    const MenuEntry *personnel = FindMenuEntry(QStringLiteral("N34"));
    QStringList below;
    // The walk starts with N34 itself, so the list holds the branch together with its root. The
    // tick is expected on both.
    ForEachMenuItem({*personnel}, [&](const MenuEntry &e, int) { below << e.name; });
    for (const RightsRow &r : rows) {
        SCOPED_TRACE(r.menuName.toStdString());
        EXPECT_EQ(r.enable, below.contains(r.menuName));
        EXPECT_FALSE(r.edit);
    }
    // items of the submenu 绩效管理 too
    EXPECT_TRUE(below.contains(QStringLiteral("N29")));

    // Clears a branch inside the ticked one. miPerformance and N29 below it go off, while H1,
    // which lies outside that submenu, keeps its tick.
    MenuRights::setOnSubtree(rows, QStringLiteral("miPerformance"), RightKind::Enable, false);
    for (const RightsRow &r : rows) {
        if (r.menuName == QLatin1String("N29") || r.menuName == QLatin1String("miPerformance"))
            EXPECT_FALSE(r.enable);
        if (r.menuName == QLatin1String("H1"))
            EXPECT_TRUE(r.enable);
    }
}

// --------------------------------------------------------------- shortcuts ---

TEST_F(UsersTest, ShortcutsWrittenReadBackAndCleared)
{
    db().exec(QStringLiteral("insert into shortcuts (menuname, menutext, shortcut) values ('H1', '    人事档案', ' Ctrl+F2 ')"));
    // a row whose text no longer matches the item counts for nothing
    db().exec(QStringLiteral("insert into shortcuts (menuname, menutext, shortcut) values ('N47', '旧名称', 'F9')"));
    // The row for H1 matches by name and text, and its shortcut is read without the surrounding
    // spaces. The row for N47 carries another text, so that item comes back with no shortcut.
    QList<ShortcutRow> rows = MenuShortcutRows::load(db());
    int items = 0;
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &, int) { ++items; });
    ASSERT_EQ(rows.size(), items);
    for (ShortcutRow &r : rows) {
        if (r.menuName == QLatin1String("H1")) {
            EXPECT_EQ(r.shortcut, QStringLiteral("Ctrl+F2"));
            r.shortcut.clear();
        } else {
            EXPECT_TRUE(r.shortcut.isEmpty()) << r.menuName.toStdString();
        }
        if (r.menuName == QLatin1String("N47"))
            r.shortcut = QStringLiteral("Shift+Ctrl+F1");
    }
    MenuShortcutRows::save(db(), rows);
    // Saving replaces the table contents: the two rows inserted above are gone and each menu item
    // has one row. Of these, N47 alone has a shortcut, because an empty text is stored as null.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from shortcuts")).toInt(), items);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from shortcuts where shortcut is not null")).toInt(), 1);
    EXPECT_TRUE(db().scalar(QStringLiteral("select shortcut from shortcuts where menuname='H1'")).isNull());

    const QHash<QString, QString> applied = LoadMenuShortcuts();
    EXPECT_EQ(applied.value(QStringLiteral("N47")), QStringLiteral("Shift+Ctrl+F1"));
    // a cleared item has a row, so the menu clears it
    EXPECT_TRUE(applied.contains(QStringLiteral("H1")));
    EXPECT_TRUE(applied.value(QStringLiteral("H1")).isEmpty());
}

// Needs neither database nor login, hence a plain test without the fixture.
TEST(ShortcutTexts, EveryOfferedTextIsAKey)
{
    const QStringList &texts = MenuShortcutRows::keyTexts();
    EXPECT_EQ(texts.size(), 108);
    // Putting the texts into a set drops duplicates, so equal sizes mean that no text is offered
    // twice.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
    // Collects the combined key codes. Two differently written texts for the same key would fall
    // together here and make the final count smaller than the list.
    QSet<int> keys;
    for (const QString &t : texts) {
        const QKeySequence seq = ShortcutFromText(t);
        EXPECT_FALSE(seq.isEmpty()) << t.toStdString();
        // An empty sequence has no first key to read; the failure was already recorded by the line
        // above.
        if (!seq.isEmpty())
            keys.insert(seq[0].toCombined());
    }
    EXPECT_EQ(keys.size(), texts.size());
    // Samples for the short names Ins, Del and BkSp and for several modifiers in the order the
    // list uses, each compared with the key built from Qt's own constants.
    const struct {
        const char *text;
        QKeySequence key;
    } samples[] = {
        {"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Ctrl+Alt+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"Shift+Ctrl+F12", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12)},
        {"Ins", QKeySequence(Qt::Key_Insert)},
        {"Ctrl+Del", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Alt+BkSp", QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {"Shift+Alt+BkSp", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace)},
    };
    for (const auto &s : samples)
        EXPECT_EQ(ShortcutFromText(QString::fromLatin1(s.text)), s.key) << s.text;

    // typed texts: accepted when they name a key
    EXPECT_TRUE(MenuShortcutRows::isValidText(QStringLiteral("Alt+F3")));
    // An empty text is valid because it means that the item has no shortcut. An unknown modifier
    // is refused, and so is a sequence of two keys.
    EXPECT_TRUE(MenuShortcutRows::isValidText(QString()));
    EXPECT_FALSE(MenuShortcutRows::isValidText(QStringLiteral("Hyper+Q")));
    EXPECT_FALSE(MenuShortcutRows::isValidText(QStringLiteral("Ctrl+A, Ctrl+B")));
}

}  // namespace

}  // namespace testfile_core_users_dbtest
