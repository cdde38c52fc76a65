#pragma once

#include "core/kserverini.h"
#include "database/connectionsettings.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

// What the login does apart from its window: the installation's settings,
// server.cfg, the first connection, the check of a user and the load of the
// newest attendance account. The re-login calls CheckLogin again.

// Settings of the installation, kept in attend.ini of the configuration
// folder, section [Install]:
// - DefaultPassword: the initial password of a new installation, which the
//   login window's hint tells the clerks (delivered value "rusto");
// - BBookPassword: the password of the reserved B-book login. Kept as a hash
//   of the upper-cased password; a plain value written there by hand is
//   accepted and replaced by its hash. Without the key the delivered value
//   applies, held here only as its hash.
struct InstallSettings {
    QString defaultPassword;
    QString bBookPasswordHash;

    static QString path();
    // Reads the file; a missing file or key gives the delivered values.
    static InstallSettings read(const QString &iniPath = path());
};

// The optional file "server.cfg" beside the program: line 1 a server name
// (shown nowhere, not used to connect); with three or more lines, lines 2 and
// 3 pre-fill the user and the password.
struct ServerCfg {
    bool exists = false;
    QString server;
    bool hasLogin = false;
    QString user;
    QString password;

    static QString path();
    static ServerCfg read(const QString &filePath = path());
};

// The name the connection carries after a successful login.
inline constexpr const char *kLoginApplicationName = "Marrowind";

// Connection settings of KServer.ini, with or without the application name;
// also sets ServerName, CatalogName and DatabaseName of the data module.
ConnectionSettings LoginConnectionSettings(const KServerValues &values, bool withApplicationName);

// The first connection, before the user has typed anything: true when the
// shared connection is open. Says nothing when it fails.
bool ConnectFirst(const QString &kserverIni = KServerIni::path());

enum class LoginResult {
    Ok,
    ConnectFailed,   // after "服务器登录出错!..." and the database's reason
    WrongPassword,   // after "用户名或密码错误,未能登录,系统退出!"
};

// Reconnects with the application name and checks the user: the reserved
// B-book login, else the row of loginuser. Passwords compare without regard
// to case. A row still holding an older scrambled password is upgraded to a
// hash once it matched. Sets LoginName, UserRole, BBookMode and LoginServer
// and keeps the server's clock offset. The caller ends the program on a
// result other than Ok.
LoginResult CheckLogin(const QString &userName, const QString &password,
                       const InstallSettings &install = InstallSettings::read(),
                       const QString &kserverIni = KServerIni::path());

// The database's schema, checked after CheckLogin and before the account is
// loaded: a database of this program's schema lets the login go on; an older
// one is upgraded by a 系统管理员 (asked first) and keeps other users out; a
// newer one keeps everyone out and is not touched.
enum class SchemaAtLogin { Current, Older, OlderNotAdmin, Newer };
SchemaAtLogin CheckSchemaAtLogin();
// Upgrades the shared connection's database (database/schemaupgrade.h) with
// the seed rows of the install image beside the program. Throws DbError when
// it fails; the database is then unchanged. Returns the message of a
// success: what the upgrade could not repair named after it.
QString UpgradeSchemaAtLogin();
// "数据库升级完成!", with the first of those lines after it.
QString SchemaUpgradedText(const QStringList &notRestored);
// The upgrade's lock of the persons whose payment rows it writes.
void LockPersonsForUpgrade(Database &db, const AcctCode &code, const QStringList &empNos);
// The question, and the messages of the other outcomes.
QString SchemaUpgradeQuestion();
QString SchemaNewerMessage();
inline const QString kSchemaAskAdminMessage =
    QStringLiteral("数据库需要升级后才能使用,请系统管理员登录后升级数据库!系统退出!");
inline const QString kSchemaUpgradeFailedMessage = QStringLiteral("数据库升级失败,数据库没有改变!系统退出!");
inline const QString kSchemaUpgradedMessage = QStringLiteral("数据库升级完成!");

// Sets the account state from an account row: AccountName, AccountCode and
// TableSuffix by the book suffix rule, AccountYear and AccountMonth from the
// code's "YYYYMM", the term. False when the name does not begin with a
// year and month.
bool SetAccountState(const QString &accname, const QDate &termFrom, const QDate &termTo, bool bBook);

// Loads the account whose name sorts last into the login state. Without any
// account the state is cleared and the run goes on without one; a newest
// name that is not usable leaves the state as it was. Says nothing: the
// login shows kBadAccountMessage and ends the run, the main window shows
// kNoAccountMessage.
enum class AccountLoad { Loaded, NoAccount, BadName };
AccountLoad LoadNewestAccount();

inline const QString kNoAccountMessage = QStringLiteral(
    "数据库中还没有考勤帐套,与帐套有关的菜单暂不能使用!\n"
    "请系统管理员在“系统管理”菜单的“帐套管理”中新建帐套,建立后即可继续工作.");
inline const QString kBadAccountMessage = QStringLiteral("考勤帐套名称无效,系统退出!");
inline const QString kWrongPasswordMessage = QStringLiteral("用户名或密码错误,未能登录,系统退出!");
// A database that opened but cannot be read during the login.
inline const QString kOpenFailedMessage = QStringLiteral("数据库打开失败!");
inline const QString kServerLoginMessage =
    QStringLiteral("服务器登录出错!可能是SQLSERVER没有启动或者是数据库脱机,系统退出!");
