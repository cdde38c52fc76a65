#pragma once

#include "core/login.h"
#include "database/database.h"

#include <QDate>
#include <QList>
#include <QString>

// The users who may log in (loginuser) and what acts on them while the
// program runs: the screen lock, the password change, the user editor and
// the delete of a user with his rights, the re-login and the account switch.
// Passwords are kept as hashes of the upper-cased text (as the login checks
// them); an older scrambled value is still accepted where one is compared.

inline const QString kOperatorRole = QStringLiteral("操作员");

inline const QString kLockWrongPasswordMessage = QStringLiteral("密码错误,请重新输入!");
inline const QString kOldPasswordWrongMessage = QStringLiteral("旧密码错误!");
inline const QString kPasswordRequiredMessage = QStringLiteral("为了系统安全,这里必须输入一个密码!");
inline const QString kConfirmPasswordWrongMessage = QStringLiteral("确认新密码错误!");
inline const QString kNoUserRowMessage = QStringLiteral("该登录不是系统中的用户,不能修改密码!");
inline const QString kPasswordMismatchMessage = QStringLiteral("密码和密码确认不同，请检查!");
inline const QString kRecordExistsMessage = QStringLiteral("记录已经存在!");
inline const QString kUserNameRequiredMessage = QStringLiteral("用户名称不能为空!");
inline const QString kOnlyAdminSetsAdminMessage = QStringLiteral("只有系统管理员才能设置或修改系统管理员!");
inline const QString kOnlyAdminSetsPasswordMessage = QStringLiteral("只有系统管理员才能修改其他用户的密码!");
inline const QString kOnlyAdminDeletesMessage = QStringLiteral("只有系统管理员才能删除用户!");
inline const QString kLastAdminMessage = QStringLiteral("不能删除最后一个系统管理员!");
inline const QString kUserInUseMessage = QStringLiteral("不能删除当前正在使用的用户!");
inline const QString kLastAdminTypeMessage = QStringLiteral("不能把最后一个系统管理员改为操作员!");
inline const QString kDeleteFailedMessage = QStringLiteral("执行该操作发生错误!");
inline const QString kOnlyAdminRightsMessage = QStringLiteral("只能由系统管理员分配权限!");
inline const QString kAdminHasAllRightsMessage = QStringLiteral("系统管理员自动拥有所有权限,无须设定!");
inline const QString kBadAccountNameMessage = QStringLiteral("考勤帐套名称无效!");
inline const QString kReLoginFailedMessage = QStringLiteral("用户名或密码错误,未能重新登录!仍以原用户继续工作.");

// Password boxes take at most this many characters.
inline constexpr int kPasswordMaxLength = 6;
inline constexpr int kLoginNameMaxLength = 20;

struct UserRow {
    QString loginName;
    QString loginType;
};

// The outcome of a check: empty message when it passed, else the message and
// the box that gets the focus.
enum class UserField { None, Name, Password, Confirm, Type, OldPassword };
struct UserCheck {
    QString message;
    UserField focus = UserField::None;
    bool ok() const { return message.isEmpty(); }
};

// What the user editor hands over. originalName is empty for a new user.
// Empty password boxes keep the stored password.
struct UserEdit {
    QString originalName;
    QString loginName;
    QString password;
    QString confirm;
    QString loginType;
    bool isNew() const { return originalName.isEmpty(); }
};

// Who acts: the current login and its role.
struct Actor {
    QString loginName;
    QString role;
    bool isAdmin() const;
};

namespace Users {

// Whether a typed password matches a stored value (hash or older scramble),
// without regard to case.
bool passwordMatches(const QString &stored, const QString &typed);
// The value stored for a typed password.
QString storedPassword(const QString &typed);

QList<UserRow> list(Database &db);
bool exists(Database &db, const QString &loginName);
QString loginType(Database &db, const QString &loginName);
int adminCount(Database &db);

// The lock opens for the login's own password or that of any 系统管理员.
bool unlockMatches(Database &db, const QString &loginName, const QString &typed);

// The password change of the current login: checks in order, then writes.
UserCheck changeOwnPassword(Database &db, const QString &loginName, const QString &oldPassword,
                            const QString &newPassword, const QString &confirm);

// The editor's checks, in the order the boxes stand.
UserCheck checkUser(Database &db, const UserEdit &edit, const Actor &actor);
// Writes a checked user; a rename renames his rights rows as well.
void saveUser(Database &db, const UserEdit &edit);

UserCheck checkDelete(Database &db, const QString &loginName, const Actor &actor);
// Deletes the user and his rights rows together.
void deleteUser(Database &db, const QString &loginName);

}  // namespace Users

// ----------------------------------------------------------------- re-login ---

// The role and book of a user and password, without touching the login
// state: the reserved B-book login, else the row of loginuser. False when
// they do not match.
struct LoginCheck {
    bool ok = false;
    QString role;
    int bBookMode = 0;
};
LoginCheck VerifyLogin(Database &db, const QString &userName, const QString &password,
                       const InstallSettings &install = InstallSettings::read());

// Another user takes over: on a match sets LoginName, UserRole and BBookMode
// and applies the book suffix to the current account; otherwise shows
// kReLoginFailedMessage and leaves the state as it was.
bool ReLogin(const QString &userName, const QString &password,
             const InstallSettings &install = InstallSettings::read());

// --------------------------------------------------------- account switch ---

struct AccountTerm {
    QString name;
    QDate from;
    QDate to;
};
// Every account, newest first.
QList<AccountTerm> AccountsNewestFirst(Database &db);
// The term of one account (trimmed name); invalid dates when none.
AccountTerm AccountTermOf(Database &db, const QString &accname);
// Makes the account current in the current book, as the login does.
bool SwitchAccount(const AccountTerm &account);
