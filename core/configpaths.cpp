#include "core/configpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace ConfigPaths {

QString configFolder()
{
    const QString env = qEnvironmentVariable("ATTEND_CONFIG_DIR");
    if (!env.isEmpty())
        return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/attend");
}

QString systemFolder()
{
    return configFolder() + QStringLiteral("/system");
}

QString configFile(const QString &name)
{
    return QDir(configFolder()).filePath(name);
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

}  // namespace ConfigPaths
