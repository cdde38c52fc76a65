#include "tests/common/testdb.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

#ifndef ATTEND_INSTALL_IMAGE
#error "ATTEND_INSTALL_IMAGE must name the built install image"
#endif

DbKind TestDatabase::kindFromEnvironment()
{
    return qEnvironmentVariable("ATTEND_TEST_DB") == QLatin1String("postgres") ? DbKind::PostgreSQL : DbKind::SQLite;
}

ConnectionSettings TestDatabase::serverSettings(DbKind kind)
{
    ConnectionSettings s;
    if (kind == DbKind::SQLite)
        return s;
    const QString host = qEnvironmentVariable("ATTEND_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    const QString port = qEnvironmentVariable("ATTEND_TEST_PGPORT");
    s.server = port.isEmpty() ? host : host + u':' + port;
    s.login = qEnvironmentVariable("ATTEND_TEST_PGUSER", QStringLiteral("postgres"));
    s.password = qEnvironmentVariable("ATTEND_TEST_PGPASSWORD");
    return s;
}

QString TestDatabase::imagePath()
{
    return QString::fromUtf8(ATTEND_INSTALL_IMAGE);
}

QString TestDatabase::uniqueName(const QString &prefix)
{
    return QStringLiteral("%1_%2_%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->bounded(1000000));
}

void TestDatabase::dropDatabase(const ConnectionSettings &settings)
{
    if (settings.isEmbedded()) {
        QFile::remove(embeddedDatabaseFile(settings.database));
        return;
    }
    Database server;
    server.open(settings, false);
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Dialect::quoteIdent(settings.database)));
}

namespace {

// The PostgreSQL database every test copies: filled from the install image
// once per image (its name carries the image's checksum), by whichever test
// program gets there first; the others wait on an advisory lock. Copying a
// template costs a fraction of filling a database from the image.
QString postgresTemplate(Database &maintenance, const ConnectionSettings &server)
{
    static QString name;
    if (!name.isEmpty())
        return name;
    QFile image(TestDatabase::imagePath());
    if (!image.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("找不到安装数据库: %1").arg(image.fileName()));
    const QByteArray sum = QCryptographicHash::hash(image.readAll(), QCryptographicHash::Md5).toHex().left(16);
    const QString wanted = QStringLiteral("attendtemplate_") + QString::fromLatin1(sum);

    maintenance.scalar(QStringLiteral("SELECT pg_advisory_lock(7312024)"));
    try {
        if (!maintenance.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {wanted})) {
            // Filled under another name and renamed when complete, so a
            // template that exists is always whole.
            ConnectionSettings filling = server;
            filling.database = wanted + QStringLiteral("_filling");
            TestDatabase::dropDatabase(filling);
            InstallImage::createDatabase(filling, TestDatabase::imagePath());
            maintenance.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                 .arg(Dialect::quoteIdent(filling.database), Dialect::quoteIdent(wanted)));
        }
    } catch (...) {
        maintenance.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
        throw;
    }
    maintenance.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
    name = wanted;
    return name;
}

// CREATE DATABASE copies the template's files: FILE_COPY (PostgreSQL 15 and
// later) does it in a third of the time of the default WAL-logged copy, and
// a throwaway test database needs no WAL of its own.
void createFromTemplate(Database &server, const ConnectionSettings &serverSettings, const QString &name)
{
    const QString source = postgresTemplate(server, serverSettings);
    const bool fileCopy = server.scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
    server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                    .arg(Dialect::quoteIdent(name), Dialect::quoteIdent(source),
                         fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
}

}  // namespace

TestDatabase::TestDatabase() : m_kind(kindFromEnvironment())
{
    // The data folder of the test on both kinds: the embedded databases live
    // there, and the default photo and scan folders are made there.
    qputenv("ATTEND_DATA_DIR", m_dataDir.path().toLocal8Bit());
    m_settings = serverSettings(m_kind);
    m_settings.database = uniqueName(QStringLiteral("attendtest"));
    if (m_kind == DbKind::PostgreSQL) {
        // one connection to the server makes and drops the test's database:
        // each new connection starts a server process
        ConnectionSettings server = m_settings;
        server.database.clear();
        m_server = std::make_unique<Database>();
        m_server->open(server, false);
        createFromTemplate(*m_server, server, m_settings.database);
    } else
        InstallImage::createDatabase(m_settings, imagePath());  // a file copy
    m_db = std::make_unique<Database>();
    m_db->open(m_settings, true);
}

TestDatabase::~TestDatabase()
{
    m_db.reset();
    try {
        if (m_server)
            m_server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                               .arg(Dialect::quoteIdent(m_settings.database)));
        else
            dropDatabase(m_settings);
    } catch (const DbError &) {
    }
}
