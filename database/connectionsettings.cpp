/*
 * Tells embedded connections from server ones and maps a database name to its file path, reading
 * the environment afresh on each call.
 */
#include "database/connectionsettings.h"
#include "database/dberror.h"

#include <QDir>
#include <QStandardPaths>

bool ConnectionSettings::isEmbedded() const
{
    // Blank server text counts as embedded too.
    const QString s = server.trimmed();
    return s.isEmpty() || s.compare(QStringLiteral("(LOCAL)"), Qt::CaseInsensitive) == 0
           || s.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0;
}

QString embeddedDataFolder()
{
    const QByteArray env = qgetenv("ATTEND_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/attend");
}

QString embeddedDatabaseFile(const QString &database)
{
    const QString name = database.trimmed();
    // Refusing separators keeps the file directly inside the data folder; " v1.2 " passes and
    // gives "v1.2.db".
    if (name.isEmpty() || name == u'.' || name == QStringLiteral("..") || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(0)))
        throw DbError(QStringLiteral("数据库名称不能作为文件名: %1").arg(database));
    // Only builds the path; Database::open checks that the file exists.
    return QDir(embeddedDataFolder()).filePath(name + QStringLiteral(".db"));
}
