/*
 * Carries a login from the settings files to a loaded account. The connection is opened from
 * KServer.ini, the user is checked against the B-book password or the loginuser table, and the
 * schema version and the newest account are then looked up over that same connection. The steps
 * share DMSYS: CheckLogin() sets UserRole and BBookMode, which CheckSchemaAtLogin() and
 * LoadNewestAccount() read later, so it has to come first.
 */
#include "core/login.h"

#include "core/configpaths.h"
#include "core/dbsettings.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/schemaupgrade.h"
#include "core/personlock.h"
#include "kernel/accountcode.h"
#include "kernel/gbk.h"
#include "kernel/inifile.h"
#include "kernel/passwordhash.h"
#include "kernel/passwordscramble.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString kInstallSection = QStringLiteral("Install");
const QString kDeliveredDefaultPassword = QStringLiteral("rusto");
// Hash of the delivered B-book password (upper-cased); the password itself
// is not part of the program.
const QString kDeliveredBBookHash = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$hQFRbCLmdlmGYVA9q97qYA$uxlSy8xTjeGIqsO+ZQFvNGFrAWBkIIbmEFK61g9/iB8");

// Whether the typed password matches a stored value: a hash of the
// upper-cased password, or an older database's scrambled password.
bool passwordMatches(const QString &stored, const QString &typed)
{
    // Both branches compare in upper case, so "Abc" and "ABC" are the same password. Hashes must
    // therefore be made from upper-cased text, as upgradeStoredPassword() does.
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, typed.toUpper());
    return UnscramblePassword(stored).toUpper() == typed.toUpper();
}

// Replaces a scrambled or weakly hashed password by a current hash. A
// failure leaves the old value, which still works, for the next login.
void upgradeStoredPassword(const QString &loginName, const QString &stored, const QString &typed)
{
    // A hash with current parameters needs no write, so an ordinary login leaves the row alone.
    if (PasswordHash::isHash(stored) && !PasswordHash::needsRehash(stored))
        return;
    try {
        DMSYS->ADOConnection1.exec(QStringLiteral("update loginuser set password=:p where loginname=:l"),
                                   {PasswordHash::hash(typed.toUpper()), loginName});
    } catch (const DbError &) {
    } catch (const std::runtime_error &) {
    }
}

}  // namespace

// ------------------------------------------------------------ installation ---

QString InstallSettings::path()
{
    return ConfigPaths::configFile(QStringLiteral("attend.ini"));
}

// The B-book entry has three cases: empty uses the delivered hash, a hash is taken as it stands,
// and plain text is hashed and written back. Whichever applies, bBookPasswordHash holds a hash
// afterwards, which CheckLogin() relies on.
InstallSettings InstallSettings::read(const QString &iniPath)
{
    IniFile ini(iniPath);
    InstallSettings s;
    s.defaultPassword = ini.readString(kInstallSection, QStringLiteral("DefaultPassword"), kDeliveredDefaultPassword);
    const QString bBook = ini.readString(kInstallSection, QStringLiteral("BBookPassword"), QString());
    if (bBook.isEmpty()) {
        s.bBookPasswordHash = kDeliveredBBookHash;
    } else if (PasswordHash::isHash(bBook)) {
        s.bBookPasswordHash = bBook;
    } else {
        // A password typed into the file by hand: keep only its hash.
        s.bBookPasswordHash = PasswordHash::hash(bBook.toUpper());
        // The hash is already in the result, so this run can use it even if the file refuses the
        // new value.
        try {
            ini.writeString(kInstallSection, QStringLiteral("BBookPassword"), s.bBookPasswordHash);
            ini.save();
        } catch (const std::invalid_argument &) {
        }
    }
    return s;
}

// -------------------------------------------------------------- server.cfg ---

QString ServerCfg::path()
{
    return ConfigPaths::programFolder() + QStringLiteral("/server.cfg");
}

ServerCfg ServerCfg::read(const QString &filePath)
{
    // When the file cannot be opened, exists stays false and the other fields keep their defaults.
    ServerCfg cfg;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return cfg;
    cfg.exists = true;
    QStringList lines = fromGbk(file.readAll()).split(u'\n');
    // A line end after the last line does not make another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The split was made at LF only, so the CR of a Windows line end is still there and would
    // become part of the server name or password.
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // value(0) gives an empty string for an empty file, where at(0) would be out of range.
    cfg.server = lines.value(0);
    // User and password count only together: a file of two lines gives the server and leaves
    // hasLogin false.
    if (lines.size() > 2) {
        cfg.hasLogin = true;
        cfg.user = lines.at(1);
        cfg.password = lines.at(2);
    }
    return cfg;
}

// -------------------------------------------------------------- connection ---

ConnectionSettings LoginConnectionSettings(const KServerValues &values, bool withApplicationName)
{
    ConnectionSettings s = KServerIni::connectionOf(values);
    if (withApplicationName)
        s.applicationName = QString::fromLatin1(kLoginApplicationName);
    // Besides building the settings this records the names in DMSYS, even if the connection then
    // fails. They are the values as read, while those in s are trimmed.
    DMSYS->ServerName = values.server;
    DMSYS->CatalogName = values.database;
    DMSYS->DatabaseName = values.database;
    return s;
}

// A quiet attempt: a failure is told only by the result, without a message, and no application
// name is set.
bool ConnectFirst(const QString &kserverIni)
{
    const ConnectionSettings s = LoginConnectionSettings(KServerIni::read(kserverIni), false);
    try {
        DMSYS->ADOConnection1.open(s, true);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// ------------------------------------------------------------------- check ---

LoginResult CheckLogin(const QString &userName, const QString &password, const InstallSettings &install,
                       const QString &kserverIni)
{
    // Reset before connecting, so a failed attempt does not leave the B-book mode of an earlier
    // login behind.
    DMSYS->BBookMode = 0;
    DMSYS->LoginName = userName;

    // KServer.ini is read again: the settings dialog may have changed it.
    const KServerValues values = KServerIni::read(kserverIni);
    try {
        DMSYS->ADOConnection1.open(LoginConnectionSettings(values, true), true);
    } catch (const DbError &e) {
        // The driver's reason without any statement; a password that could
        // not be read back is the likely cause, so it is named as well.
        QString text = kServerLoginMessage + u'\n' + e.reason();
        if (!values.passwordProblem.isEmpty())
            text += u'\n' + values.passwordProblem;
        Msg::error(text);
        return LoginResult::ConnectFailed;
    }

    // The B-book password is tried first and needs no row in loginuser. If it does not match,
    // ADMIN goes on to the table like other users.
    if (userName.toUpper() == QLatin1String("ADMIN") && PasswordHash::verify(install.bBookPasswordHash, password.toUpper())) {
        DMSYS->BBookMode = 1;
        DMSYS->UserRole = QString::fromUtf8(kAdminRole);
    } else {
        DMSYS->BBookMode = 0;
        SharedQuery &q = DMSYS->ADOQuery1;
        q.open(QStringLiteral("select logintype,loginname,password from loginuser where loginname=:loginname"), {userName});
        // The eof() test comes first, as there is no field to read without a row.
        const QString stored = q.eof() ? QString() : q.fieldByName(QStringLiteral("password")).toString().trimmed();
        // An unknown name and a wrong password give the same message and result. The shared query
        // is closed on this path too.
        if (q.eof() || !passwordMatches(stored, password)) {
            q.close();
            Msg::error(kWrongPasswordMessage);
            return LoginResult::WrongPassword;
        }
        // The fields have to be copied before close(), since the row is gone afterwards.
        DMSYS->UserRole = q.fieldByName(QStringLiteral("logintype")).toString().trimmed();
        // The name as the row holds it, not as typed, so that the password update addresses the
        // stored row.
        const QString storedName = q.fieldByName(QStringLiteral("loginname")).toString();
        q.close();
        upgradeStoredPassword(storedName, stored, password);
    }
    // A B-book login leaves LoginServer as it was.
    if (DMSYS->BBookMode == 0)
        DMSYS->LoginServer = values.server;
    // Comes after the password check, so a refused login does not touch the clock.
    SyncClockWithServer();
    // An embedded database shared by several OS users: a program that
    // cannot take turns at the write lock says so, and works on.
    const QString turn = DMSYS->ADOConnection1.writeTurnProblem();
    if (!turn.isEmpty())
        Msg::warning(turn + QStringLiteral("\n本程序保存时不与其他程序轮流, 在其他程序的长时间计算旁会等候较久。"
                                           "请管理员让该文件与数据库文件的权限相同。"));
    return LoginResult::Ok;
}

// ------------------------------------------------------------------ schema ---

SchemaAtLogin CheckSchemaAtLogin()
{
    // Current and Newer do not depend on the user. Only Older goes on to the role test, which
    // separates users in the admin role from the rest.
    switch (SchemaUpgrade(DMSYS->ADOConnection1).state()) {
    case SchemaUpgrade::State::Current:
        return SchemaAtLogin::Current;
    case SchemaUpgrade::State::Newer:
        return SchemaAtLogin::Newer;
    case SchemaUpgrade::State::Older:
        break;
    }
    return DMSYS->UserRole == QString::fromUtf8(kAdminRole) ? SchemaAtLogin::Older : SchemaAtLogin::OlderNotAdmin;
}

void LockPersonsForUpgrade(Database &db, const AcctCode &code, const QStringList &empNos)
{
    // One question mark for each number, so three numbers give "?,?,?". The numbers themselves are
    // bound in the same order.
    const QStringList marks(empNos.size(), QStringLiteral("?"));
    PersonLock::TakeWhere(db, code.inBook(Book::A),
                          SqlPart{QStringLiteral("emp_no in (%1)").arg(marks.join(u',')),
                                  QVariantList(empNos.cbegin(), empNos.cend())});
}

QString UpgradeSchemaAtLogin()
{
    QString image;
    // Candidates are tried in list order and the first existing file wins; once image is set, the
    // remaining ones are passed over. When none exists, the message names the last candidate.
    for (const QString &c : InstallImageCandidates())
        if (image.isEmpty() && QFileInfo(c).isFile())
            image = c;
    if (image.isEmpty())
        throw DbError(QStringLiteral("找不到安装数据库: %1").arg(InstallImageCandidates().constLast()));
    SchemaUpgrade upgrade(DMSYS->ADOConnection1);
    // The hook has to be in place before run(), which gets no other hint on how persons are to be
    // locked.
    upgrade.lockPersons = LockPersonsForUpgrade;
    upgrade.run(image);
    // The lists of unread files and of persons not restored are results of the run, so both are
    // asked for only after it. Unread files bring a warning but do not make the upgrade fail.
    if (const QStringList unread = upgrade.unreadOlderFiles(); !unread.isEmpty())
        Msg::warning(QStringLiteral("以下升级前的离职人员代发记录不能读取，其中的人员按已代发处理，不再代发；"
                                    "请在银行代发（离职人员）窗口确认这些文件是否已交给银行：\n")
                     + unread.join(u'\n'));
    return SchemaUpgradedText(upgrade.notRestored());
}

QString SchemaUpgradedText(const QStringList &notRestored)
{
    if (notRestored.isEmpty())
        return kSchemaUpgradedMessage;
    // the whole list is in the log; the message shows the first ones
    constexpr int kShown = 20;
    QStringList lines{kSchemaUpgradedMessage, QStringLiteral("以下人员的在职无法完全恢复(旧版程序复职后又改写过的人员), "
                                                             "请核对其入职日期和考勤:")};
    lines += notRestored.mid(0, kShown);
    // With 25 persons the text has the two opening lines, 20 persons and a closing line giving the
    // total of 25. With exactly 20 the closing line is left out.
    if (notRestored.size() > kShown)
        lines << QStringLiteral("…共 %1 人, 详见日志").arg(notRestored.size());
    return lines.join(u'\n');
}

QString SchemaUpgradeQuestion()
{
    // Read from the database each time the question is built, so the text shows the version stored
    // at that moment.
    const int stored = SchemaUpgrade(DMSYS->ADOConnection1).storedVersion();
    return QStringLiteral("数据库需要升级(第%1版升到第%2版)才能在本程序中使用.\n"
                          "升级前请让其他工作站退出系统,并备份数据库.现在升级吗?")
        .arg(stored)
        .arg(kSchemaVersion);
}

QString SchemaNewerMessage()
{
    return kSchemaNewerMessage.arg(SchemaUpgrade(DMSYS->ADOConnection1).storedVersion()).arg(kSchemaVersion);
}

// ----------------------------------------------------------------- account ---

bool SetAccountState(const QString &accname, const QDate &termFrom, const QDate &termTo, bool bBook)
{
    // The name is checked before any global is set, so a false result leaves the earlier account
    // state whole.
    const QString name = accname.trimmed();
    const AcctCode code = AcctCode::ofAccountName(name, bBook ? Book::B : Book::A);
    if (!code.isValid())
        return false;
    AccountName = name;
    AccountYear = code.year();
    AccountMonth = code.month();
    AccountTermFrom = termFrom;
    AccountTermTo = termTo;
    // Year, month and term are set first; the book suffix is applied last, from the code of the
    // chosen book.
    ApplyBookSuffix(code.text(), bBook);
    return true;
}

AccountLoad LoadNewestAccount()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    // The newest account is the last by the order of its name, not by its term dates, so this
    // relies on names that sort by time.
    q.open(QStringLiteral("select accname,termfrom,termto from attaccount order by accname desc limit 1"));
    if (q.eof()) {
        // No account at all clears the state, whereas a name that cannot be read gives BadName and
        // leaves the state as it was.
        q.close();
        ClearAccountState();
        return AccountLoad::NoAccount;
    }
    const bool ok = SetAccountState(q.fieldByName(QStringLiteral("accname")).toString(),
                                    Dialect::dateFromDb(q.fieldByName(QStringLiteral("termfrom"))),
                                    Dialect::dateFromDb(q.fieldByName(QStringLiteral("termto"))),
                                    DMSYS->BBookMode == 1);
    // Closed only after the call above has read all three fields from the row.
    q.close();
    return ok ? AccountLoad::Loaded : AccountLoad::BadName;
}
