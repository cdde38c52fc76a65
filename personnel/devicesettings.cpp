#include "personnel/devicesettings.h"

#include "core/configpaths.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace DeviceSettings {

namespace {

const QString kOtherIni = u"Kother.ini"_s;

QString setting(const QString &section, const QString &key)
{
    return IniFile(ConfigPaths::configFile(kOtherIni)).readString(section, key, QString()).trimmed();
}

// A configured library is the only candidate, with no fall back to the defaults. Otherwise the
// copy in the program folder is tried before the bare name.
QStringList candidates(const QString &configured, const QString &defaultName)
{
    if (!configured.isEmpty())
        return {configured};
    // a bare name makes dlopen search the library path
    return {QDir(ConfigPaths::programFolder()).filePath(defaultName), defaultName};
}

}  // namespace

QString idReaderFolder()
{
    const QString f = setting(u"IDReader"_s, u"Folder"_s);
    // Without a setting the folder is "idreader" in the data folder; an absolute path is used as
    // given, and a relative one such as "cards/a" is placed under the data folder.
    const QString folder = f.isEmpty()             ? QDir(ConfigPaths::dataFolder()).absoluteFilePath(u"idreader"_s)
                           : QDir::isAbsolutePath(f) ? f
                                                   : QDir(ConfigPaths::dataFolder()).absoluteFilePath(f);
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QStringList idReaderLibraries()
{
    return candidates(setting(u"IDReader"_s, u"Library"_s), u"libtermb.so"_s);
}

QStringList fingerprintLibraries()
{
    return candidates(setting(u"Fingerprint"_s, u"Library"_s), u"libfpengine.so"_s);
}

QString nationFile(const QString &readerFolder)
{
    // The reader's own folder wins over the program folder; with the file in neither, the result
    // is empty.
    for (const QString &folder : {readerFolder, ConfigPaths::programFolder()}) {
        const QString f = QDir(folder).filePath(u"ICINIT.INI"_s);
        if (QFileInfo::exists(f))
            return f;
    }
    return {};
}

ReaderPort readReaderPort(Database &db)
{
    ReaderPort r;
    QSqlQuery q = db.query(u"select IDRPort,IDRTimeOut from attsyssetup limit 1"_s);
    if (nextRow(q)) {
        // A NULL column, or a table without a row, leaves the default that ReaderPort starts with.
        if (!q.value(0).isNull())
            r.port = q.value(0).toInt();
        if (!q.value(1).isNull())
            r.timeOut = q.value(1).toInt();
    }
    return r;
}

void writeReaderPort(Database &db, const ReaderPort &r)
{
    db.exec(u"update attsyssetup set IDRPort=?,IDRTimeOut=?"_s, {r.port, r.timeOut});
}

std::unique_ptr<IdCardReader> openIdCardReader(QString *error)
{
    const QString folder = idReaderFolder();
    QStringList reasons;
    for (const QString &lib : idReaderLibraries()) {
        QString why;
        if (auto r = IdCardReaderLibrary::load(lib, folder, &why))
            return r;
        reasons << why;
    }
    // Reached only when no library loaded. The text has one line for each library tried; after a
    // success error is left untouched.
    if (error)
        *error = reasons.join(u'\n');
    return std::make_unique<NoIdCardReader>(folder);
}

std::unique_ptr<FingerprintSensor> openFingerprintSensor(QString *error)
{
    QStringList reasons;
    for (const QString &lib : fingerprintLibraries()) {
        QString why;
        if (auto s = FingerprintLibrary::load(lib, &why))
            return s;
        reasons << why;
    }
    if (error)
        *error = reasons.join(u'\n');
    return std::make_unique<NoFingerprintSensor>();
}

}  // namespace DeviceSettings
