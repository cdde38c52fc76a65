#include "tests/common/testdb.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "tests/common/lockcheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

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

QString TestDatabase::icuLocale(TestCollation collation)
{
    const QString chosen = qEnvironmentVariable("ATTEND_TEST_PGCOLLATION");
    if (!chosen.isEmpty() || collation == TestCollation::Default)
        return chosen;
    return QStringLiteral("zh-CN");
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

bool &lockCheckOn()
{
    static bool on = false;
    return on;
}

// An ICU locale enters SQL text (CREATE DATABASE takes no bound values):
// letters, digits, "-" and "_" only.
QString checkedLocale(const QString &locale)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    if (!plain.match(locale).hasMatch())
        throw DbError(QStringLiteral("ATTEND_TEST_PGCOLLATION 不是 ICU 区域名: %1").arg(locale));
    return locale;
}

// The PostgreSQL database every test copies: filled from the install image
// once per image and text order (its name carries the image's checksum and
// the locale), by whichever test program gets there first; the others wait
// on an advisory lock. Copying a template costs a fraction of filling a
// database from the image. A language's order needs a database made from
// template0 with ICU as its provider, filled from the image in place.
QString postgresTemplate(Database &maintenance, const ConnectionSettings &server, const QString &locale)
{
    static std::map<QString, QString> made;  // locale -> template
    static std::mutex madeMutex;             // the supply thread asks too
    {
        std::lock_guard lock(madeMutex);
        if (const auto it = made.find(locale); it != made.end())
            return it->second;
    }
    QFile image(TestDatabase::imagePath());
    if (!image.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("找不到安装数据库: %1").arg(image.fileName()));
    const QByteArray sum = QCryptographicHash::hash(image.readAll(), QCryptographicHash::Md5).toHex().left(16);
    QString wanted = QStringLiteral("attendtemplate_") + QString::fromLatin1(sum);
    if (lockCheckOn()) {
        const QByteArray check = LockCheck::installStatements().join(u'\n').toUtf8();
        wanted += QStringLiteral("_lc") +
                  QString::fromLatin1(QCryptographicHash::hash(check, QCryptographicHash::Md5).toHex().left(8));
    }
    if (!locale.isEmpty())
        wanted += QStringLiteral("_icu_") + checkedLocale(locale).toLower().replace(u'-', u'_');

    // Another test program fills the template meanwhile: on a loaded
    // machine that takes longer than any lock timeout, so the wait has none.
    const int lockTimeout = maintenance.lockTimeout();
    maintenance.setLockTimeout(0);
    maintenance.scalar(QStringLiteral("SELECT pg_advisory_lock(7312024)"));
    maintenance.setLockTimeout(lockTimeout);
    try {
        if (!maintenance.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {wanted})) {
            // Filled under another name and renamed when complete, so a
            // template that exists is always whole.
            ConnectionSettings filling = server;
            filling.database = wanted + QStringLiteral("_filling");
            TestDatabase::dropDatabase(filling);
            if (locale.isEmpty()) {
                InstallImage::createDatabase(filling, TestDatabase::imagePath());
            } else {
                maintenance.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE %2 "
                                                "TEMPLATE template0")
                                     .arg(Dialect::quoteIdent(filling.database), Dialect::quoteLiteral(locale)));
                Database target;
                target.open(filling, true);
                InstallImage::fillDatabase(target, TestDatabase::imagePath());
            }
            if (lockCheckOn()) {
                Database template_;
                template_.open(filling);
                LockCheck::install(template_);
            }
            maintenance.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                 .arg(Dialect::quoteIdent(filling.database), Dialect::quoteIdent(wanted)));
        }
    } catch (...) {
        maintenance.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
        throw;
    }
    maintenance.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
    std::lock_guard lock(madeMutex);
    made[locale] = wanted;
    return wanted;
}

// CREATE DATABASE copies the template's files: FILE_COPY (PostgreSQL 15 and
// later) does it in a third of the time of the default WAL-logged copy, and
// a throwaway test database needs no WAL of its own.
void createFromTemplate(Database &server, const ConnectionSettings &serverSettings, const QString &name,
                        const QString &locale)
{
    const QString source = postgresTemplate(server, serverSettings, locale);
    const bool fileCopy = server.scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
    server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                    .arg(Dialect::quoteIdent(name), Dialect::quoteIdent(source),
                         fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
}

// Set by the test programs' main: whether another test is still to come.
// Unset (in the benchmarks) every database is made and dropped in place.
std::function<bool()> &moreToCome()
{
    static std::function<bool()> more;
    return more;
}

// PostgreSQL: CREATE and DROP DATABASE each wait for a checkpoint, which
// made up much of a short test's time. A thread of the test program with a
// server connection of its own therefore copies the template for the next
// test while the current one runs, and drops the databases tests are done
// with; a test waits only when the thread is behind.
class DatabaseSupply {
public:
    explicit DatabaseSupply(const ConnectionSettings &server) : m_server(server), m_thread([this] { run(); }) {}
    ~DatabaseSupply()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // A fresh copy of the template, made ahead or now; throws the DbError
    // of a copy that failed.
    QString take()
    {
        std::unique_lock lock(m_mutex);
        m_wanted = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_ready.isEmpty() || m_failure; });
        if (m_failure) {
            const DbError failure = *m_failure;
            m_failure.reset();
            m_wanted = false;
            throw failure;
        }
        const QString name = m_ready;
        m_ready.clear();
        m_wanted = moreToCome()();
        m_changed.notify_all();
        return name;
    }

    void drop(const QString &name)
    {
        {
            std::lock_guard lock(m_mutex);
            m_drops.push_back(name);
        }
        m_changed.notify_all();
    }

private:
    bool copyDue() const { return m_wanted && m_ready.isEmpty() && !m_failure; }

    void run()
    {
        Database server;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || copyDue() || !m_drops.empty(); });
            if (copyDue() && !m_stopping) {
                lock.unlock();
                QString name = TestDatabase::uniqueName(QStringLiteral("attendtest"));
                std::optional<DbError> failure;
                try {
                    if (!server.isOpen())
                        server.open(m_server, false);
                    createFromTemplate(server, m_server, name, TestDatabase::icuLocale(TestCollation::Default));
                } catch (const DbError &e) {
                    failure = e;
                    name.clear();
                }
                lock.lock();
                m_ready = name;
                m_failure = failure;
                m_changed.notify_all();
            } else if (!m_drops.empty() || (m_stopping && !m_ready.isEmpty())) {
                QString name;
                if (!m_drops.empty()) {
                    name = m_drops.front();
                    m_drops.pop_front();
                } else {
                    name.swap(m_ready);  // made for a test that did not come
                }
                lock.unlock();
                try {
                    if (!server.isOpen())
                        server.open(m_server, false);
                    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Dialect::quoteIdent(name)));
                } catch (const DbError &) {
                }
                lock.lock();
            } else if (m_stopping) {
                break;
            }
        }
    }

    const ConnectionSettings m_server;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_wanted = false;
    bool m_stopping = false;
    QString m_ready;
    std::optional<DbError> m_failure;
    std::deque<QString> m_drops;
    std::thread m_thread;  // last: starts once the members above exist
};

std::unique_ptr<DatabaseSupply> &supplySlot()
{
    static std::unique_ptr<DatabaseSupply> supply;
    return supply;
}

DatabaseSupply &supply(const ConnectionSettings &server)
{
    std::unique_ptr<DatabaseSupply> &slot = supplySlot();
    if (!slot)
        slot = std::make_unique<DatabaseSupply>(server);
    return *slot;
}

}  // namespace

void TestDatabase::prepareAhead(std::function<bool()> moreTestsFollow)
{
    moreToCome() = std::move(moreTestsFollow);
}

void TestDatabase::checkPersonLocks()
{
    lockCheckOn() = true;
    Database::markUnitsOfWork(LockCheck::unitMark());
}

void TestDatabase::endOfRun()
{
    supplySlot().reset();
}

TestDatabase::TestDatabase() : TestDatabase(TestCollation::Default) {}

TestDatabase::TestDatabase(TestCollation collation) : m_kind(kindFromEnvironment())
{
    const QString locale = icuLocale(collation);
    // the supply makes ahead in the program's own order
    const bool madeAhead = locale == icuLocale(TestCollation::Default) && moreToCome();
    // The data folder of the test on both kinds: the embedded databases live
    // there, and the default photo and scan folders are made there.
    qputenv("ATTEND_DATA_DIR", m_dataDir.path().toLocal8Bit());
    m_settings = serverSettings(m_kind);
    if (m_kind == DbKind::PostgreSQL && madeAhead) {
        m_settings.database = supply(serverSettings(m_kind)).take();
    } else if (m_kind == DbKind::PostgreSQL) {
        m_settings.database = uniqueName(QStringLiteral("attendtest"));
        ConnectionSettings server = m_settings;
        server.database.clear();
        Database maintenance;
        maintenance.open(server, false);
        createFromTemplate(maintenance, server, m_settings.database, locale);
    } else {
        m_settings.database = uniqueName(QStringLiteral("attendtest"));
        InstallImage::createDatabase(m_settings, imagePath());  // a file copy
    }
    m_db = std::make_unique<Database>();
    m_db->open(m_settings, true);
}

TestDatabase::~TestDatabase()
{
    m_db.reset();
    if (m_kind == DbKind::PostgreSQL && moreToCome()) {
        supply(serverSettings(m_kind)).drop(m_settings.database);
        return;
    }
    try {
        dropDatabase(m_settings);
    } catch (const DbError &) {
    }
}
