#include "tests/common/testdb.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"

#include <QCoreApplication>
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

TestDatabase::TestDatabase() : m_kind(kindFromEnvironment())
{
    // The data folder of the test on both kinds: the embedded databases live
    // there, and the default photo and scan folders are made there.
    qputenv("ATTEND_DATA_DIR", m_dataDir.path().toLocal8Bit());
    m_settings = serverSettings(m_kind);
    m_settings.database = uniqueName(QStringLiteral("attendtest"));
    InstallImage::createDatabase(m_settings, imagePath());
    m_db = std::make_unique<Database>();
    m_db->open(m_settings, true);
}

TestDatabase::~TestDatabase()
{
    m_db.reset();
    try {
        dropDatabase(m_settings);
    } catch (const DbError &) {
    }
}
