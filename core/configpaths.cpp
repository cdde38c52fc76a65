/*
 * Works out the folders for configuration, program and data, and turns the photo and scan settings
 * into usable paths. Both settings go through settingFolder, which differs for them just in the
 * default name.
 */
#include "core/configpaths.h"
#include "database/connectionsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace ConfigPaths {

QString configFolder()
{
    // The variable names the folder itself: no "/attend" is added to it.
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

QString dataFolder()
{
    return embeddedDataFolder();
}

namespace {

// A folder already ending in either kind of slash is returned as it is, so no separator is
// doubled.
QString withSeparator(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString settingFolder(const QString &setting, const QString &defaultName)
{
    const QString f = setting.trimmed();
    if (f.isEmpty() || f == QStringLiteral("\\")) {
        // The default must work without any setup: nobody is asked to make it.
        const QString folder = QDir(dataFolder()).absoluteFilePath(defaultName);
        QDir().mkpath(folder);
        return withSeparator(folder);
    }
    // Folders named by a setting are not created, unlike the default. "pics" becomes "pics/" under
    // the program's folder, whatever the working directory is.
    if (QDir::isAbsolutePath(f))
        return withSeparator(f);
    return withSeparator(QDir(programFolder()).filePath(f));
}

}  // namespace

QString photoFolder(const QString &setting)
{
    return settingFolder(setting, QStringLiteral("photos"));
}

QString scanFolder(const QString &setting)
{
    return settingFolder(setting, QStringLiteral("scans"));
}

}  // namespace ConfigPaths
