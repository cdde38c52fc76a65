/*
 * Reads and writes the connection settings of an ini file and turns them into ConnectionSettings.
 * Text values pass through a byte reversal, while the password goes through SecretBox with a key
 * file that lies beside the ini file. Reading does not stop at an unreadable password: it hands
 * back the other values with passwordProblem filled. Writing reports its failures as DbError.
 */
#include "core/kserverini.h"
#include "core/configpaths.h"
#include "database/dberror.h"
#include "kernel/gbk.h"
#include "kernel/inifile.h"
#include "kernel/secretbox.h"

namespace KServerIni {

namespace {
const QString kLink = QStringLiteral("ADODBLink");
const QString kCompany = QStringLiteral("COMPANY");
const QString kPasswordUnreadable = QStringLiteral("数据库密码无法读出，请在数据库设置中重新输入密码!");

// Every text key reads with the default "0".
QString readReversed(const IniFile &ini, const QString &section, const QString &key)
{
    // The bytes are reversed before decoding. A GBK character can take two bytes, so reversing the
    // decoded text instead would not give the original back.
    return fromGbk(reverseBytes(ini.readBytes(section, key, QByteArrayLiteral("0"))));
}

void writeReversed(IniFile &ini, const QString &section, const QString &key, const QString &text)
{
    // Mirror of readReversed(): encode first, then reverse the bytes, so that "sa" is stored as
    // "as".
    ini.writeBytes(section, key, reverseBytes(toGbk(text)));
}

// The password of the file, or an empty one and why it could not be read.
void readPassword(const IniFile &ini, const QString &keyPath, KServerValues &v)
{
    const QByteArray raw = ini.readBytes(kLink, QStringLiteral("P"), QByteArrayLiteral("0"));
    const QString stored = QString::fromLatin1(raw);
    // The stored form itself tells which way to read it, so files of both kinds work without a
    // version mark.
    if (!SecretBox::isProtected(stored)) {
        v.password = fromGbk(reverseBytes(raw));  // an older file: the password reversed
        return;
    }
    QString reason;
    // The box is made inside the try, so an error from the key file and one from the decryption
    // both end up as the reason shown to the user.
    try {
        SecretBox box(keyPath);
        const SecretBox::Unprotected p = box.unprotect(stored);
        switch (p.status) {
        case SecretBox::Status::Ok:
            v.password = p.text;
            return;
        case SecretBox::Status::KeyMissing:
            reason = QStringLiteral("密钥文件 %1 不存在").arg(keyPath);
            break;
        case SecretBox::Status::Undecryptable:
        case SecretBox::Status::NotProtected:
            reason = QStringLiteral("密码无法用密钥文件 %1 解开 (密钥文件已更换或已损坏，或 KServer.ini 已损坏)").arg(keyPath);
            break;
        }
    } catch (const SecretBoxError &e) {
        reason = e.message();
    }
    // Reached only when no password was obtained; each successful path has returned before.
    v.password.clear();
    v.passwordProblem = kPasswordUnreadable + u'\n' + reason;
}
}  // namespace

QString path()
{
    return ConfigPaths::configFile(QStringLiteral("KServer.ini"));
}

QString keyFile()
{
    return ConfigPaths::configFile(QStringLiteral("KServer.key"));
}

static QString keyFileBeside(const QString &iniPath)
{
    // Keeps the slash, so "/data/KServer.ini" gives "/data/KServer.key". A path without a slash
    // gives the bare file name, relative to the working directory like the ini file itself.
    const int slash = iniPath.lastIndexOf(u'/');
    return (slash >= 0 ? iniPath.left(slash + 1) : QString()) + QStringLiteral("KServer.key");
}

KServerValues read(const QString &iniPath)
{
    const IniFile ini(iniPath);
    KServerValues v;
    // Asked first because readReversed() would give "0" for a missing key; without the section the
    // company stays empty.
    if (ini.sectionExists(kCompany))
        v.company = readReversed(ini, kCompany, QStringLiteral("UNIT"));
    if (ini.sectionExists(kLink)) {
        v.hasLinkSection = true;
        v.server = readReversed(ini, kLink, QStringLiteral("S"));
        v.database = readReversed(ini, kLink, QStringLiteral("D"));
        v.login = readReversed(ini, kLink, QStringLiteral("L"));
        readPassword(ini, keyFileBeside(iniPath), v);
        v.integrated = ini.readBool(kLink, QStringLiteral("I"), false);
    } else {
        v.server = QStringLiteral("(LOCAL)");
        v.login = QStringLiteral("sa");
    }
    return v;
}

void write(const KServerValues &values, const QString &iniPath)
{
    IniFile ini(iniPath);
    QString protectedPassword;
    // The password is encrypted before any value is set in ini, so a key failure leaves the
    // settings file as it was.
    try {
        SecretBox box(keyFileBeside(iniPath));
        protectedPassword = box.protect(values.password);
    } catch (const SecretBoxError &e) {
        throw DbError(e.message());
    }
    try {
        writeReversed(ini, kLink, QStringLiteral("S"), values.server);
        writeReversed(ini, kLink, QStringLiteral("D"), values.database);
        ini.writeBool(kLink, QStringLiteral("I"), values.integrated);
        writeReversed(ini, kLink, QStringLiteral("L"), values.login);
        ini.writeString(kLink, QStringLiteral("P"), protectedPassword);
        // The writers throw invalid_argument for text the file format cannot hold, and it is
        // turned into the DbError that callers expect.
        writeReversed(ini, kCompany, QStringLiteral("UNIT"), values.company);
    } catch (const std::invalid_argument &) {
        throw DbError(QStringLiteral("配置参数中不能有换行符"));
    }
    if (!ini.save())
        throw DbError(QStringLiteral("无法写入 KServer.ini: %1").arg(ini.errorString()));
}

ConnectionSettings connectionOf(const KServerValues &values)
{
    // Blanks around the values are cut off here only; KServerValues keeps them as read.
    ConnectionSettings s;
    s.server = values.server.trimmed();
    s.database = values.database.trimmed();
    s.login = values.login.trimmed();
    s.password = values.password.trimmed();
    s.integrated = values.integrated;
    return s;
}

}  // namespace KServerIni
