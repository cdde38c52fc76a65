/*
 * Checks and writes the rows of loginuser, and moves the running program to another login or
 * account. An edit or delete takes two calls: checkUser or checkDelete returns the first rule
 * broken, then saveUser or deleteUser writes without checking again, so callers must check first.
 * Every password comparison against loginuser goes through passwordMatches, and every password
 * written there through storedPassword. ReLogin and SwitchAccount work on the shared DMSYS state,
 * which ReLogin changes only after VerifyLogin has succeeded.
 */
#include "core/users.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/passwordhash.h"
#include "kernel/passwordscramble.h"

using namespace Qt::StringLiterals;

bool Actor::isAdmin() const
{
    // An exact comparison: the role must come without padding, which is why loginType and
    // VerifyLogin trim what they read.
    return role == QString::fromUtf8(kAdminRole);
}

namespace Users {

// Both branches fold case, since storedPassword hashes the upper-cased text: a typed "abc1" is
// tested as "ABC1" against a hash, and an unscrambled "Abc1" is folded the same way.
bool passwordMatches(const QString &stored, const QString &typed)
{
    const QString s = stored.trimmed();
    if (PasswordHash::isHash(s))
        return PasswordHash::verify(s, typed.toUpper());
    return UnscramblePassword(s).toUpper() == typed.toUpper();
}

QString storedPassword(const QString &typed)
{
    return PasswordHash::hash(typed.toUpper());
}

QList<UserRow> list(Database &db)
{
    QList<UserRow> rows;
    // Sorting by type first keeps the users of one role together, by name within it.
    QSqlQuery q = db.query(u"select loginname,logintype from loginuser order by logintype,loginname"_s);
    while (nextRow(q))
        rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return rows;
}

bool exists(Database &db, const QString &loginName)
{
    return db.hasRows(u"select loginname from loginuser where loginname=?"_s, {loginName});
}

QString loginType(Database &db, const QString &loginName)
{
    return db.scalar(u"select logintype from loginuser where loginname=?"_s, {loginName}).toString().trimmed();
}

int adminCount(Database &db)
{
    return db.scalar(u"select count(*) from loginuser where logintype=?"_s, {QString::fromUtf8(kAdminRole)}).toInt();
}

// Tries the login's own row first, then each administrator's row until one matches; a login
// without a row can still be unlocked by an administrator's password.
bool unlockMatches(Database &db, const QString &loginName, const QString &typed)
{
    const QString t = typed.trimmed();
    QSqlQuery own = db.query(u"select password from loginuser where loginname=?"_s, {loginName});
    if (nextRow(own) && passwordMatches(own.value(0).toString(), t))
        return true;
    QSqlQuery admins = db.query(u"select password from loginuser where logintype=?"_s, {QString::fromUtf8(kAdminRole)});
    while (nextRow(admins)) {
        if (passwordMatches(admins.value(0).toString(), t))
            return true;
    }
    return false;
}

UserCheck changeOwnPassword(Database &db, const QString &loginName, const QString &oldPassword,
                            const QString &newPassword, const QString &confirm)
{
    const QString name = loginName.trimmed();
    QSqlQuery q = db.query(u"select password from loginuser where loginname=?"_s, {name});
    if (!nextRow(q))
        return {kNoUserRowMessage, UserField::None};
    if (!passwordMatches(q.value(0).toString(), oldPassword.trimmed()))
        return {kOldPasswordWrongMessage, UserField::OldPassword};
    if (newPassword.isEmpty())
        return {kPasswordRequiredMessage, UserField::Password};
    // This comparison keeps case although the stored hash does not: "abc" confirmed as "ABC" is
    // refused.
    if (newPassword != confirm)
        return {kConfirmPasswordWrongMessage, UserField::Confirm};
    db.exec(u"update loginuser set password=? where loginname=?"_s, {storedPassword(confirm), name});
    return {};
}

UserCheck checkUser(Database &db, const UserEdit &edit, const Actor &actor)
{
    const QString admin = QString::fromUtf8(kAdminRole);
    const QString name = edit.loginName.trimmed();
    if (name.isEmpty())
        return {kUserNameRequiredMessage, UserField::Name};
    if (edit.password != edit.confirm)
        return {kPasswordMismatchMessage, UserField::Password};
    if (edit.isNew() && edit.password.isEmpty())
        return {kPasswordRequiredMessage, UserField::Password};
    // A change of case alone is no rename here: "Bob" to "bob" skips the exists check, which could
    // otherwise find the user's own row.
    const bool renamed = !edit.isNew() && edit.originalName.compare(name, Qt::CaseInsensitive) != 0;
    if ((edit.isNew() || renamed) && exists(db, name))
        return {kRecordExistsMessage, UserField::Name};
    // Looked up under the original name, because the row still carries it until saveUser runs.
    const QString storedType = edit.isNew() ? QString() : loginType(db, edit.originalName);
    // Testing both the new and the stored type stops an operator from promoting anyone to
    // administrator and from editing an existing one.
    if (!actor.isAdmin() && (edit.loginType == admin || storedType == admin))
        return {kOnlyAdminSetsAdminMessage, UserField::Type};
    // An empty password passes, as it changes nothing, and users may still set their own.
    if (!actor.isAdmin() && !edit.isNew() && !edit.password.isEmpty()
        && edit.originalName.compare(actor.loginName, Qt::CaseInsensitive) != 0)
        return {kOnlyAdminSetsPasswordMessage, UserField::Password};
    // With one administrator left the change of type is refused; with two it passes and leaves
    // one. A new user has an empty storedType and never gets caught here.
    if (storedType == admin && edit.loginType != admin && adminCount(db) <= 1)
        return {kLastAdminTypeMessage, UserField::Type};
    return {};
}

void saveUser(Database &db, const UserEdit &edit)
{
    const QString name = edit.loginName.trimmed();
    // One transaction covers both tables, so a failed second update cannot leave the rights rows
    // under a name that loginuser no longer has.
    Transaction tx(db);
    if (edit.isNew()) {
        db.exec(u"insert into loginuser (loginname,password,logintype) values (?,?,?)"_s,
                {name, storedPassword(edit.password), edit.loginType});
    } else {
        // A statement of its own, so that an empty box leaves the password column untouched
        // instead of storing the hash of an empty text.
        if (edit.password.isEmpty()) {
            db.exec(u"update loginuser set loginname=?,logintype=? where loginname=?"_s,
                    {name, edit.loginType, edit.originalName});
        } else {
            db.exec(u"update loginuser set loginname=?,logintype=?,password=? where loginname=?"_s,
                    {name, edit.loginType, storedPassword(edit.password), edit.originalName});
        }
        // Case counts here, unlike in checkUser: "Bob" to "bob" rewrites the rights rows too,
        // keeping the spelling equal in both tables.
        if (name != edit.originalName)
            db.exec(u"update admission set LoginName=? where LoginName=?"_s, {name, edit.originalName});
    }
    TableChanges::announceAfterCommit(db, {u"loginuser"_s, u"admission"_s});
    tx.commit();
}

UserCheck checkDelete(Database &db, const QString &loginName, const Actor &actor)
{
    if (!actor.isAdmin())
        return {kOnlyAdminDeletesMessage, UserField::None};
    if (loginName.compare(actor.loginName, Qt::CaseInsensitive) == 0)
        return {kUserInUseMessage, UserField::None};
    // Still needed after the check on the actor's own name: the reserved login acts as
    // administrator without a loginuser row, so the one administrator in the table may be somebody
    // else.
    if (loginType(db, loginName) == QString::fromUtf8(kAdminRole) && adminCount(db) <= 1)
        return {kLastAdminMessage, UserField::None};
    return {};
}

void deleteUser(Database &db, const QString &loginName)
{
    Transaction tx(db);
    // Rights rows go first, so at no step do they name a user who is already gone.
    db.exec(u"delete FROM admission where LoginName=?"_s, {loginName});
    db.exec(u"delete from loginuser where loginname=?"_s, {loginName});
    TableChanges::announceAfterCommit(db, {u"loginuser"_s, u"admission"_s});
    tx.commit();
}

}  // namespace Users

// ----------------------------------------------------------------- re-login ---

LoginCheck VerifyLogin(Database &db, const QString &userName, const QString &password, const InstallSettings &install)
{
    // When this fails, control falls through to the table, so a loginuser row of the same name can
    // still log in with its own password, in book mode 0.
    if (userName.toUpper() == "ADMIN"_L1 && PasswordHash::verify(install.bBookPasswordHash, password.toUpper()))
        return {true, QString::fromUtf8(kAdminRole), 1};
    QSqlQuery q = db.query(u"select logintype,password from loginuser where loginname=?"_s, {userName});
    // An unknown name and a wrong password give the same result, ok false.
    if (!nextRow(q) || !Users::passwordMatches(q.value(1).toString(), password))
        return {};
    return {true, q.value(0).toString().trimmed(), 0};
}

bool ReLogin(const QString &userName, const QString &password, const InstallSettings &install)
{
    const QString name = userName.trimmed();
    // Trimmed here because VerifyLogin takes both texts as they are.
    const LoginCheck check = VerifyLogin(DMSYS->ADOConnection1, name, password.trimmed(), install);
    if (!check.ok) {
        Msg::error(kReLoginFailedMessage);
        return false;
    }
    DMSYS->LoginName = name;
    DMSYS->UserRole = check.role;
    DMSYS->BBookMode = check.bBookMode;
    ApplyBookSuffix(AccountCode, check.bBookMode == 1);
    return true;
}

// --------------------------------------------------------- account switch ---

QList<AccountTerm> AccountsNewestFirst(Database &db)
{
    QList<AccountTerm> out;
    // The order is that of the names, so "newest first" holds as long as later accounts have names
    // that sort higher.
    QSqlQuery q = db.query(u"select accname,termfrom,termto from attaccount order by accname desc"_s);
    while (nextRow(q))
        out.append({q.value(0).toString().trimmed(), Dialect::dateFromDb(q.value(1)), Dialect::dateFromDb(q.value(2))});
    return out;
}

AccountTerm AccountTermOf(Database &db, const QString &accname)
{
    const QString name = accname.trimmed();
    QSqlQuery q = db.query(u"select accname,termfrom,termto from attaccount where accname=?"_s, {name});
    // An unknown account still returns its name, so callers must test the dates to notice it.
    if (!nextRow(q))
        return {name, {}, {}};
    return {name, Dialect::dateFromDb(q.value(1)), Dialect::dateFromDb(q.value(2))};
}

bool SwitchAccount(const AccountTerm &account)
{
    // The book mode stays as the last login set it; only the account and its term change.
    return SetAccountState(account.name, account.from, account.to, DMSYS->BBookMode == 1);
}
