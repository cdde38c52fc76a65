/*
 * Gives each test its own throwaway copy of a stored old database. For SQLite the fixture file is
 * copied; for PostgreSQL the dump is restored through psql into a template database, which CREATE
 * DATABASE then clones. The slow restore is shared between processes by an advisory lock and a
 * checksum name, and within one process by a map. The constructor ends with the copy open, and the
 * destructor closes it before dropping it.
 */
#include "tests/common/olddatabase.h"
#include "core/backup.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/common/testdb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#ifndef ATTEND_SOURCE_DIR
#error "ATTEND_SOURCE_DIR must name the source tree"
#endif

namespace {

void restoreDump(const ConnectionSettings &settings, const QString &dump)
{
    // "db1:5433" gives PGHOST db1 and PGPORT 5433; without a colon, any PGPORT inherited from the
    // environment stays in force.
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
    // ON_ERROR_STOP makes psql exit non-zero at the first failing statement; otherwise a
    // half-restored dump would pass the exit code check below. -X keeps a user's psqlrc from
    // changing the run.
    psql.start(Backup::postgresTool(QStringLiteral("psql")),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-f"), dump});
    if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        throw DbError(QStringLiteral("psql: ") + QString::fromLocal8Bit(psql.readAllStandardError()));
}

// The database a dump gives, restored once per dump (its name carries the
// dump's checksum) by whichever test program gets there first, under the
// lock the test databases' templates are made under; each test copies it.
// Filled under another name and renamed when complete, so a template that
// exists is always whole.
QString restoredTemplate(const ConnectionSettings &serverSettings, const QString &dump)
{
    static QHash<QString, QString> known;
    const auto found = known.constFind(dump);
    if (found != known.cend())
        return *found;
    QFile file(dump);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read the fixture ") + dump);
    // Changed dump content yields a new name, so a stale template is not picked up. With
    // "_filling" added the name has 38 characters, within PostgreSQL's 63-byte limit.
    const QString wanted = QStringLiteral("attendold_") +
                           QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().left(20));
    Database server;
    server.open(serverSettings, false);
    // Taken before the existence check, so a second program waits here and then finds the finished
    // template. The lock belongs to the session, so it needs no transaction, inside which CREATE
    // DATABASE could not run.
    server.scalar(QStringLiteral("SELECT pg_advisory_lock(7312024)"));
    ConnectionSettings filling = serverSettings;
    filling.database = wanted + QStringLiteral("_filling");
    try {
        if (!server.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {wanted})) {
            // A run killed midway may have left this name behind, which would make the CREATE
            // fail.
            TestDatabase::dropDatabase(filling);
            server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                            .arg(Dialect::quoteIdent(filling.database)));
            restoreDump(filling, dump);
            server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                            .arg(Dialect::quoteIdent(filling.database), Dialect::quoteIdent(wanted)));
        }
    } catch (...) {
        // A failed cleanup is swallowed so that the lock is still released and the original error
        // is the one rethrown.
        try {
            TestDatabase::dropDatabase(filling);
        } catch (const DbError &) {
        }
        server.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
        throw;
    }
    server.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
    known.insert(dump, wanted);
    return wanted;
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
        // QFile::copy carries the permissions over, so a read-only fixture would give a copy the
        // test cannot write to.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        const QString source = restoredTemplate(TestDatabase::serverSettings(m_kind),
                                                fixturePath(fixture + QStringLiteral(".sql")));
        Database server;
        server.open(m_settings, false);
        // FILE_COPY (PostgreSQL 15 and later): as the test databases are copied
        const bool fileCopy = server.scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
        // Version 14.11 reports 140011 and gets no STRATEGY clause; 15.0 reports 150000 and does.
        server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                        .arg(Dialect::quoteIdent(m_settings.database), Dialect::quoteIdent(source),
                             fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
    }
    m_db = std::make_unique<Database>();
    m_db->open(m_settings, true);
}

OldDatabase::~OldDatabase()
{
    // Closed first because an open session can block the drop; a DbError from the drop must not
    // leave a destructor.
    m_db.reset();
    try {
        TestDatabase::dropDatabase(m_settings);
    } catch (const DbError &) {
    }
}
