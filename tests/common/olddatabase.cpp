#include "tests/common/olddatabase.h"
#include "core/backup.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#ifndef ATTEND_SOURCE_DIR
#error "ATTEND_SOURCE_DIR must name the source tree"
#endif

namespace {

void restoreDump(const ConnectionSettings &settings, const QString &dump)
{
    const QStringList hostPort = settings.server.split(u':');
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), hostPort.value(0));
    if (hostPort.size() > 1)
        env.insert(QStringLiteral("PGPORT"), hostPort.value(1));
    env.insert(QStringLiteral("PGUSER"), settings.login);
    env.insert(QStringLiteral("PGDATABASE"), settings.database);
    if (!settings.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), settings.password);
    QProcess psql;
    psql.setProcessEnvironment(env);
    psql.start(Backup::postgresTool(QStringLiteral("psql")),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-f"), dump});
    if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        throw DbError(QStringLiteral("psql: ") + QString::fromLocal8Bit(psql.readAllStandardError()));
}

}  // namespace

QString OldDatabase::fixturePath(const QString &fileName)
{
    return QStringLiteral(ATTEND_SOURCE_DIR "/tests/database/fixtures/") + fileName;
}

OldDatabase::OldDatabase(const QString &fixture) : m_kind(TestDatabase::kindFromEnvironment())
{
    qputenv("ATTEND_DATA_DIR", m_dataDir.path().toLocal8Bit());
    m_settings = TestDatabase::serverSettings(m_kind);
    m_settings.database = TestDatabase::uniqueName(QStringLiteral("attendold"));
    if (m_kind == DbKind::SQLite) {
        const QString file = embeddedDatabaseFile(m_settings.database);
        if (!QFile::copy(fixturePath(fixture + QStringLiteral(".db")), file))
            throw DbError(QStringLiteral("cannot copy the fixture ") + fixture);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        {
            Database server;
            server.open(m_settings, false);
            server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                            .arg(Dialect::quoteIdent(m_settings.database)));
        }
        restoreDump(m_settings, fixturePath(fixture + QStringLiteral(".sql")));
    }
    m_db = std::make_unique<Database>();
    m_db->open(m_settings, true);
}

OldDatabase::~OldDatabase()
{
    m_db.reset();
    try {
        TestDatabase::dropDatabase(m_settings);
    } catch (const DbError &) {
    }
}
