#include "tests/common/testdb.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "database/rowread.h"
#include "tests/common/lockcheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QHash>
#include <condition_variable>
#include <cstring>
#include <elf.h>
#include <link.h>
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
void copyTemplate(Database &server, const QString &source, const QString &name)
{
    const bool fileCopy = server.scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
    server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                    .arg(Dialect::quoteIdent(name), Dialect::quoteIdent(source),
                         fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
}

// What names the test program's code, and with it what its fixtures
// prepare: the build ID the linker gives the program, else a checksum of
// the program's file.
QString programBuild()
{
    static const QString build = [] {
        QByteArray id;
        dl_iterate_phdr(
            [](dl_phdr_info *info, size_t, void *out) -> int {
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                    if (segment.p_type != PT_NOTE)
                        continue;
                    const size_t align = segment.p_align == 8 ? 8 : 4;
                    const auto pad = [align](size_t n) { return (n + align - 1) & ~(align - 1); };
                    const char *p = reinterpret_cast<const char *>(info->dlpi_addr + segment.p_vaddr);
                    const char *end = p + segment.p_memsz;
                    while (p + sizeof(ElfW(Nhdr)) <= end) {
                        const auto *note = reinterpret_cast<const ElfW(Nhdr) *>(p);
                        const char *name = p + sizeof(ElfW(Nhdr));
                        const char *desc = name + pad(note->n_namesz);
                        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0
                            && desc + note->n_descsz <= end) {
                            *static_cast<QByteArray *>(out) = QByteArray(desc, int(note->n_descsz)).toHex();
                            return 1;
                        }
                        p = desc + pad(note->n_descsz);
                    }
                }
                return 1;  // the program itself comes first
            },
            &id);
        if (id.isEmpty()) {
            QFile program(QStringLiteral("/proc/self/exe"));
            if (program.open(QIODevice::ReadOnly))
                id = QCryptographicHash::hash(program.readAll(), QCryptographicHash::Md5).toHex();
        }
        return QString::fromLatin1(id);
    }();
    return build;
}

// A fixture's template: the install image's template with the fixture's
// preparation run on it, filled under another name and renamed when
// complete, under the lock the image's template is made under. Its comment
// names the program file, the fixture and the text order, so that a new build of the
// program removes the templates its earlier builds made (a cluster kept
// for development would otherwise gather one per build).
QString fixtureTemplate(Database &maintenance, const ConnectionSettings &server, const QString &fixture,
                        const std::function<void(Database &)> &prepare, const QString &locale)
{
    const QString base = postgresTemplate(maintenance, server, locale);
    const QByteArray key = (base + u'|' + fixture + u'|' + programBuild()).toUtf8();
    const QString wanted =
        QStringLiteral("attendfx_") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Md5).toHex().left(20));
    // the text order belongs to the owner: a program's fixture is prepared in
    // each order its tests ask for, and one order's template never drops
    // another's
    const QString owner = QStringLiteral("attend test fixture|%1|%2|%3")
                              .arg(QCoreApplication::applicationFilePath(), fixture, locale);

    // another program may be preparing it: the wait has no lock timeout
    const int lockTimeout = maintenance.lockTimeout();
    maintenance.setLockTimeout(0);
    maintenance.scalar(QStringLiteral("SELECT pg_advisory_lock(7312024)"));
    maintenance.setLockTimeout(lockTimeout);
    ConnectionSettings filling = server;
    filling.database = wanted + QStringLiteral("_filling");
    try {
        if (!maintenance.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {wanted})) {
            TestDatabase::dropDatabase(filling);
            copyTemplate(maintenance, base, filling.database);
            {
                Database prepared;
                prepared.open(filling);
                prepare(prepared);
            }
            maintenance.exec(QStringLiteral("COMMENT ON DATABASE %1 IS %2")
                                 .arg(Dialect::quoteIdent(filling.database), Dialect::quoteLiteral(owner)));
            maintenance.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                 .arg(Dialect::quoteIdent(filling.database), Dialect::quoteIdent(wanted)));
            QSqlQuery earlier = maintenance.query(
                QStringLiteral("SELECT datname FROM pg_database WHERE shobj_description(oid, 'pg_database') = ? "
                               "AND datname <> ?"),
                {owner, wanted});
            QStringList stale;
            while (nextRow(earlier))
                stale << earlier.value(0).toString();
            for (const QString &old : stale) {
                try {
                    // not forced: a copy being made from it keeps it
                    maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Dialect::quoteIdent(old)));
                } catch (const DbError &) {
                }
            }
        }
    } catch (...) {
        try {
            TestDatabase::dropDatabase(filling);
        } catch (const DbError &) {
        }
        maintenance.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
        throw;
    }
    maintenance.scalar(QStringLiteral("SELECT pg_advisory_unlock(7312024)"));
    return wanted;
}

// The template a test's database is copied from: the fixture's, or the
// install image's when the test has no fixture to prepare.
QString templateFor(const ConnectionSettings &server, const QString &fixture,
                    const std::function<void(Database &)> &prepare, const QString &locale)
{
    static std::mutex knownMutex;  // the supply thread does not ask, but keep it plain
    static QHash<QString, QString> known;  // locale + fixture -> template
    const QString key = locale + u'|' + (prepare ? fixture : QString());
    {
        std::lock_guard lock(knownMutex);
        if (const auto it = known.constFind(key); it != known.cend())
            return *it;
    }
    Database maintenance;
    maintenance.open(server, false);
    const QString name = prepare ? fixtureTemplate(maintenance, server, fixture, prepare, locale)
                                 : postgresTemplate(maintenance, server, locale);
    std::lock_guard lock(knownMutex);
    known.insert(key, name);
    return name;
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
    // of a copy that failed. The next copy is made ahead from the same
    // template (a test program's tests mostly share their fixture); one
    // made from another is dropped.
    QString take(const QString &source)
    {
        std::unique_lock lock(m_mutex);
        m_source = source;
        m_wanted = true;
        m_changed.notify_all();
        for (;;) {
            m_changed.wait(lock, [this] { return !m_ready.isEmpty() || m_failure; });
            if (m_failure) {
                const DbError failure = *m_failure;
                m_failure.reset();
                m_wanted = false;
                throw failure;
            }
            if (m_readySource == source)
                break;
            m_drops.push_back(std::exchange(m_ready, QString()));
            m_changed.notify_all();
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
                const QString source = m_source;
                lock.unlock();
                QString name = TestDatabase::uniqueName(QStringLiteral("attendtest"));
                std::optional<DbError> failure;
                try {
                    if (!server.isOpen())
                        server.open(m_server, false);
                    copyTemplate(server, source, name);
                } catch (const DbError &e) {
                    failure = e;
                    name.clear();
                }
                lock.lock();
                m_ready = name;
                m_readySource = source;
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
    QString m_source;       // the template of the next copy
    QString m_ready;
    QString m_readySource;  // the template m_ready was copied from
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

// SQLite: a fixture's prepared database, kept by the test program for its
// next tests, which copy the file.
QHash<QString, QString> &preparedSqliteFiles()
{
    static QHash<QString, QString> files;
    return files;
}

QTemporaryDir &preparedSqliteFolder()
{
    static QTemporaryDir folder;
    return folder;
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

TestDatabase::TestDatabase() : TestDatabase(QString(), {}, TestCollation::Default) {}

TestDatabase::TestDatabase(TestCollation collation) : TestDatabase(QString(), {}, collation) {}

TestDatabase::TestDatabase(const QString &fixture, const std::function<void(Database &)> &prepare,
                           TestCollation collation)
    : m_kind(kindFromEnvironment())
{
    // The data folder of the test on both kinds: the embedded databases live
    // there, and the default photo and scan folders are made there.
    qputenv("ATTEND_DATA_DIR", m_dataDir.path().toLocal8Bit());
    m_settings = serverSettings(m_kind);
    if (m_kind == DbKind::PostgreSQL) {
        const QString source = templateFor(serverSettings(m_kind), fixture, prepare, icuLocale(collation));
        if (moreToCome()) {
            m_settings.database = supply(serverSettings(m_kind)).take(source);
        } else {
            m_settings.database = uniqueName(QStringLiteral("attendtest"));
            Database maintenance;
            maintenance.open(serverSettings(m_kind), false);
            copyTemplate(maintenance, source, m_settings.database);
        }
    } else {
        m_settings.database = uniqueName(QStringLiteral("attendtest"));
        const QString file = embeddedDatabaseFile(m_settings.database);
        const QString prepared = prepare ? preparedSqliteFiles().value(fixture) : QString();
        if (!prepared.isEmpty()) {
            if (!QFile::copy(prepared, file))
                throw DbError(QStringLiteral("cannot copy the prepared database ") + prepared);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        } else {
            InstallImage::createDatabase(m_settings, imagePath());  // a file copy
            if (prepare) {
                {
                    Database filling;
                    filling.open(m_settings, true);
                    prepare(filling);
                }
                // closed, so the file holds every page: kept for the
                // fixture's next tests in this program
                const QString kept = preparedSqliteFolder().filePath(fixture + QStringLiteral(".db"));
                if (QFile::copy(file, kept))
                    preparedSqliteFiles().insert(fixture, kept);
            }
        }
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
