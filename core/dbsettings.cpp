/*
 * Carries the database settings dialog from typed values to an open connection, a new database or
 * a written ini file. Errors thrown as DbError by these steps are caught here and shown through
 * Msg, so the window learns the outcome from a bool or from the message alone. Creating a database
 * is a chain of early returns: confirmation, name, server connection, existing name, image, then
 * the creation itself.
 */
#include "core/dbsettings.h"
#include "core/configpaths.h"
#include "core/messages.h"
#include "core/newdatabase.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/installimage.h"

#include <QDir>
#include <QFileInfo>

QStringList InstallImageCandidates()
{
    return {QDir::current().filePath(InstallImage::fileName()),
            QDir(ConfigPaths::programFolder()).filePath(InstallImage::fileName())};
}

DbSettingsLogic::DbSettingsLogic(Database &connection, Mode mode)
    : m_db(connection), m_mode(mode)
{
    imageCandidates = InstallImageCandidates();
    iniPath = KServerIni::path();
}

bool DbSettingsLogic::connectWithSettings(const KServerValues &values, bool silent, bool withCatalog)
{
    try {
        m_db.open(KServerIni::connectionOf(values), withCatalog);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("连接失败!") + u'\n' + e.reason());
        return false;
    }
    if (!silent)
        Msg::information(QStringLiteral("连接成功!"));
    return true;
}

bool DbSettingsLogic::testConnection(const KServerValues &values)
{
    // Dbsetup leaves the catalog out, so its test can succeed while the named database does not
    // exist yet.
    return connectWithSettings(values, false, m_mode == Mode::Attend);
}

QString DbSettingsLogic::findImage()
{
    for (const QString &c : imageCandidates)
        if (QFileInfo(c).isFile())
            return c;
    if (!Msg::confirm(QStringLiteral("当前目录中没有“安装数据库.db”这个文件，现在查找吗?")))
        return QString();
    // With no chooser set, a yes gives the same empty text as a no, and createDatabase ends on it
    // without a message.
    return chooseImageFile ? chooseImageFile() : QString();
}

void DbSettingsLogic::createDatabase(const KServerValues &values)
{
    if (!Msg::confirm(QStringLiteral("确定要建立数据库吗?")))
        return;
    if (values.database.trimmed().isEmpty()) {
        Msg::error(QStringLiteral("数据库名称不能为空!"));
        return;
    }
    // The database to be made cannot be opened yet, hence no catalog. A failure has already been
    // shown by the call, so nothing is added here.
    if (!connectWithSettings(values, true, false))
        return;
    const ConnectionSettings settings = KServerIni::connectionOf(values);
    try {
        // Tested before the image is looked for, so that nobody is asked to find a file for a name
        // already taken. The creation can still answer AlreadyExists.
        if (InstallImage::databaseTaken(settings)) {
            Msg::error(QStringLiteral("数据库已经存在!"));
            return;
        }
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("数据库建立失败!") + u'\n' + e.reason());
        return;
    }
    const QString image = findImage();
    if (image.isEmpty())
        return;
    const QString name = settings.database.trimmed();
    InstallImage::WhileWaiting waiting;
    // The lambda refers to name, which must therefore outlive the create call below. With no
    // callback set, waiting stays empty.
    if (whileWaiting)
        waiting = [this, &name](int waitedMs) { return whileWaiting(name, waitedMs); };
    try {
        switch (NewDatabase::create(settings, image, today ? today() : QDate(), waiting)) {
        case InstallImage::CreateResult::AlreadyExists:
            Msg::error(QStringLiteral("数据库已经存在!"));
            return;
        case InstallImage::CreateResult::Cancelled:
            Msg::information(QStringLiteral("已取消, 没有建立数据库!"));
            return;
        case InstallImage::CreateResult::Created:
            break;
        }
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("数据库建立失败!") + u'\n' + e.reason());
        return;
    }
    Msg::information(QStringLiteral("数据库建立成功!"));
}

QString DbSettingsLogic::waitingText(const QString &database)
{
    return QStringLiteral("另一个程序正在建立数据库 %1, 正在等它完成...").arg(database);
}

QString DbSettingsLogic::validateForSave(const KServerValues &values)
{
    // Trimmed, so a text of blanks counts as empty. With both values missing, the server's message
    // is the one shown.
    if (values.server.trimmed().isEmpty())
        return QStringLiteral("数据库服务器不能为空!");
    if (values.database.trimmed().isEmpty())
        return QStringLiteral("数据库名称不能为空!");
    return QString();
}

bool DbSettingsLogic::save(const KServerValues &values)
{
    const QString problem = validateForSave(values);
    if (!problem.isEmpty()) {
        Msg::error(problem);
        return false;
    }
    try {
        KServerIni::write(values, iniPath);
    } catch (const DbError &e) {
        Msg::error(e.reason());
        return false;
    }
    // Attend works on the shared connection, which is closed once the new settings are written; a
    // failed write returns earlier and leaves it open.
    if (m_mode == Mode::Attend)
        m_db.close();
    return true;
}
