#include "core/backup.h"

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVersionNumber>

#include <functional>
#include <memory>

#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

std::function<void(const QString &)> g_stepHook;

// Lets a test interrupt the work between its steps.
void reached(const QString &step)
{
    if (g_stepHook)
        g_stepHook(step);
}

// A copy in progress is left behind only by a run that was cut off; one
// still written to (another workstation's backup) is younger than this.
constexpr qint64 kLeftoverAgeSeconds = 3600;

void removeOldParts(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    for (const QFileInfo &f : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden))
        if (f.lastModified().toUTC() < before)
            QFile::remove(f.absoluteFilePath());
}

// ------------------------------------------------------------------ SQLite ---

sqlite3 *sqliteHandle(Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw BackupError(u"数据库没有连接"_s);
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h)
        throw BackupError(u"数据库没有连接"_s);
    return h;
}

// Copies every page of one open database into another, in one step: the
// destination changes in a single write transaction or not at all.
void copyPages(sqlite3 *from, sqlite3 *to)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw BackupError(DbReason::fromSqliteHandle(to));
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE)
        throw BackupError(DbReason::fromSqlite(step, QString::fromUtf8(sqlite3_errstr(step))));
    if (finish != SQLITE_OK)
        throw BackupError(DbReason::fromSqliteHandle(to));
}

void removeSqliteFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    QFile::remove(path + u"-journal"_s);
}

// Opens an SQLite file as the program does (its collations and functions
// registered, which the integrity check of its indexes needs) and checks
// that it is whole and holds this system's tables.
void checkSqliteCopy(Database &check, const QString &path)
{
    try {
        check.openSqliteFile(path);
        QSqlQuery rows = check.query(u"PRAGMA integrity_check"_s);
        QStringList problems;
        while (nextRow(rows))
            problems << rows.value(0).toString();
        if (problems != QStringList{u"ok"_s})
            throw BackupError(u"备份文件已损坏: "_s + problems.mid(0, 3).join(u"; "_s));
        if (!check.tableExists(u"attaccount"_s) || !check.tableExists(u"loginuser"_s))
            throw BackupError(u"不是本系统的数据库备份"_s);
    } catch (const DbError &e) {
        check.close();
        throw BackupError(u"备份文件无法读取: "_s + e.reason());
    } catch (...) {
        check.close();
        throw;
    }
}

// What the database's own check finds wrong with the open SQLite database;
// "" when it is whole.
QString sqliteDamage(Database &db)
{
    try {
        QSqlQuery rows = db.query(u"PRAGMA quick_check"_s);
        QStringList problems;
        while (nextRow(rows))
            problems << rows.value(0).toString();
        return problems == QStringList{u"ok"_s} ? QString() : problems.mid(0, 3).join(u"; "_s);
    } catch (const DbError &e) {
        return e.reason();
    }
}

// A name in the folder that nothing else uses, for a copy in progress.
QString reserveTemporary(const QString &folder, const QString &pattern)
{
    QTemporaryFile f(QDir(folder).filePath(pattern));
    f.setAutoRemove(false);
    if (!f.open())
        throw BackupError(u"无法在文件夹中建立文件: "_s + folder + u" ("_s + f.errorString() + u')');
    const QString path = f.fileName();
    f.close();
    return path;
}

// Gives the finished copy its name: the first of base, base_2, base_3, ...
// that does not exist. The rename never replaces a file, so a backup made
// in the same second (here or on another workstation) is kept.
QString nameWithoutReplacing(const QString &temporary, const QString &wanted)
{
    const QFileInfo info(wanted);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? wanted : stem + u'_' + QString::number(n) + suffix;
        if (QFileInfo::exists(candidate))
            continue;
        if (QFile::rename(temporary, candidate))
            return candidate;
        if (!QFileInfo::exists(candidate))
            throw BackupError(u"无法写入备份文件: "_s + candidate);
    }
    throw BackupError(u"同名备份文件太多: "_s + wanted);
}

QString backupSqlite(Database &db, const QString &folder, const QDateTime &now)
{
    const QString temporary = reserveTemporary(folder, u".DB_XXXXXX.part"_s);
    try {
        sqlite3 *copy = nullptr;
        const QByteArray path = QFile::encodeName(temporary);
        if (sqlite3_open_v2(path.constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString reason = DbReason::fromSqliteHandle(copy);
            sqlite3_close(copy);
            throw BackupError(reason);
        }
        try {
            reached(u"backup.copy"_s);
            copyPages(sqliteHandle(db), copy);
        } catch (...) {
            sqlite3_close(copy);
            throw;
        }
        sqlite3_close(copy);
        reached(u"backup.check"_s);
        {
            Database check;
            try {
                checkSqliteCopy(check, temporary);
            } catch (const BackupError &) {
                // the copy holds the database's pages as they are: a copy
                // that fails its check shows the database's own damage
                if (const QString damage = sqliteDamage(db); !damage.isEmpty())
                    throw BackupError(u"当前数据库已损坏, 无法备份: "_s + damage);
                throw;
            }
            check.close();
        }
        // the check leaves no journal files once closed
        QFile::remove(temporary + u"-wal"_s);
        QFile::remove(temporary + u"-shm"_s);
        reached(u"backup.name"_s);
        return nameWithoutReplacing(temporary, Backup::fileName(folder, now));
    } catch (...) {
        removeSqliteFile(temporary);
        throw;
    }
}

// A restore's working copy beside the SQLite file, locked (flock) for as
// long as the restore works on it. The lock ends with the process, so a
// copy whose lock can be taken was left by a restore that was cut off,
// however young it is, and one still locked is at work.
class RestoreCopy {
public:
    explicit RestoreCopy(const QString &folder)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(u".restore_XXXXXX.part"_s));
            m_file->setAutoRemove(false);
            if (!m_file->open())
                throw BackupError(u"无法在文件夹中建立文件: "_s + folder + u" ("_s + m_file->errorString() + u')');
            // a clean-up may have taken the new file for a leftover before
            // the lock was on it: then it is no longer the file of its name
            if (::flock(m_file->handle(), LOCK_EX | LOCK_NB) == 0 && sameFile(m_file->handle(), m_file->fileName()))
                return;
            m_file.reset();
        }
        throw BackupError(u"无法在文件夹中建立文件: "_s + folder);
    }
    ~RestoreCopy()
    {
        // the files go before the lock is given back
        removeSqliteFile(path());
    }
    RestoreCopy(const RestoreCopy &) = delete;
    RestoreCopy &operator=(const RestoreCopy &) = delete;

    QString path() const { return m_file->fileName(); }

    // The backup's bytes, into the locked file.
    void copyFrom(const QString &file)
    {
        QFile from(file);
        if (!from.open(QIODevice::ReadOnly))
            throw BackupError(u"无法读取备份文件: "_s + file);
        QByteArray chunk;
        for (;;) {
            chunk = from.read(1 << 20);
            if (chunk.isEmpty())
                break;
            if (m_file->write(chunk) != chunk.size())
                throw BackupError(u"无法复制备份文件: "_s + path() + u" ("_s + m_file->errorString() + u')');
        }
        if (from.error() != QFileDevice::NoError)
            throw BackupError(u"无法读取备份文件: "_s + file);
        if (!m_file->flush())
            throw BackupError(u"无法复制备份文件: "_s + path() + u" ("_s + m_file->errorString() + u')');
    }

    static bool sameFile(int fd, const QString &path)
    {
        struct stat held {}, named {};
        return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

private:
    std::unique_ptr<QTemporaryFile> m_file;
};

// The restore copies in the folder whose restore is gone (no lock held on
// them), with their journal files, and journal files left without a copy.
void removeAbandonedRestoreCopies(const QString &folder)
{
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList({u".restore_*.part"_s}, QDir::Files | QDir::Hidden)) {
        QFile probe(f.absoluteFilePath());
        if (!probe.open(QIODevice::ReadOnly) || ::flock(probe.handle(), LOCK_EX | LOCK_NB) != 0)
            continue;  // a restore at work
        removeSqliteFile(f.absoluteFilePath());
    }
    for (const QFileInfo &f : dir.entryInfoList({u".restore_*.part-*"_s}, QDir::Files | QDir::Hidden)) {
        const QString name = f.absoluteFilePath();
        if (!QFileInfo::exists(name.left(name.lastIndexOf(u".part"_s) + 5)))
            QFile::remove(name);
    }
}

// Works on a copy of the chosen file, so the backup itself stays untouched.
template <typename Fn>
void withCheckedSqliteCopy(Database &db, const QString &file, Fn fn)
{
    if (!QFileInfo(file).isFile())
        throw BackupError(u"找不到备份文件: "_s + file);
    const QString live = db.handle().databaseName();
    const QString folder = QFileInfo(live).absolutePath();
    removeAbandonedRestoreCopies(folder);
    RestoreCopy copy(folder);
    reached(u"restore.copy"_s);
    copy.copyFrom(file);
    Database check;
    checkSqliteCopy(check, copy.path());
    reached(u"restore.checked"_s);
    fn(check);
    check.close();
}

void restoreSqlite(Database &db, const QString &file)
{
    withCheckedSqliteCopy(db, file, [&db](Database &checked) {
        if (db.transactionDepth() > 0)
            throw BackupError(u"还有未完成的事务"_s);
        copyPages(sqliteHandle(checked), sqliteHandle(db));
    });
}

// -------------------------------------------------------------- PostgreSQL ---

void splitServer(const QString &server, QString *host, int *port)
{
    QString s = server.trimmed();
    *port = -1;
    const int colon = s.lastIndexOf(u':');
    if (colon > 0 && !s.startsWith(u'[')) {
        bool ok = false;
        const int p = s.mid(colon + 1).toInt(&ok);
        if (ok) {
            *port = p;
            s = s.left(colon);
        }
    }
    *host = s;
}

// A value of a libpq connection string, quoted.
QString conninfoValue(const QString &value)
{
    QString v = value;
    v.replace(u'\\', u"\\\\"_s);
    v.replace(u'\'', u"\\'"_s);
    return u'\'' + v + u'\'';
}

struct PgCall {
    QStringList args;
    QProcessEnvironment env;
};

// How the client programs reach a database of the connection's server: the
// same host, port and login as the program, the password only in the
// process environment.
PgCall pgCall(const ConnectionSettings &s, const QString &database)
{
    PgCall c;
    QString host;
    int port = -1;
    splitServer(s.server, &host, &port);
    if (!host.isEmpty() && !(s.integrated && host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0))
        c.args << u"--host"_s << host;
    if (port > 0)
        c.args << u"--port"_s << QString::number(port);
    if (!s.integrated && !s.login.trimmed().isEmpty())
        c.args << u"--username"_s << s.login.trimmed();
    c.args << u"--no-password"_s;
    // a connection string, so that no character of the name is read as an option
    c.args << u"--dbname=dbname="_s + conninfoValue(database.trimmed());
    c.env = QProcessEnvironment::systemEnvironment();
    c.env.remove(u"PGPASSWORD"_s);
    c.env.remove(u"PGSERVICE"_s);
    if (!s.integrated && !s.password.isEmpty())
        c.env.insert(u"PGPASSWORD"_s, s.password);
    c.env.insert(u"PGCONNECT_TIMEOUT"_s, u"10"_s);
    return c;
}

// Runs a client program with an argument list (no shell); its output. A
// failure throws the system's sentence with the program's own (English)
// error text under it.
QString runTool(const QString &tool, const QStringList &args, const QProcessEnvironment &env, const QString &sentence)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(Backup::postgresTool(tool), args);
    if (!p.waitForStarted(-1))
        throw BackupError(sentence + u'\n' + tool + u" 无法运行: "_s + p.errorString());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw BackupError(sentence + u'\n'
                          + (err.isEmpty() ? tool + u": 退出码 "_s + QString::number(p.exitCode()) : err));
    return out;
}

const QString kArchiveUnreadable = u"备份文件无法读取:"_s;

void checkPostgresArchive(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw BackupError(u"找不到备份文件: "_s + file);
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString list = runTool(u"pg_restore"_s, {u"--list"_s, file}, env, kArchiveUnreadable);
    static const QRegularExpression attaccount(u"\\bTABLE public attaccount\\b"_s);
    static const QRegularExpression loginuser(u"\\bTABLE public loginuser\\b"_s);
    if (!attaccount.match(list).hasMatch() || !loginuser.match(list).hasMatch())
        throw BackupError(u"不是本系统的数据库备份"_s);
    // Reading the whole archive as a script decompresses every data block:
    // a cut or damaged file fails here, before anything is changed.
    runTool(u"pg_restore"_s, {u"--file=/dev/null"_s, file}, env, kArchiveUnreadable);
}

QString backupPostgres(Database &db, const QString &folder, const QDateTime &now)
{
    const QString temporary = reserveTemporary(folder, u".DB_XXXXXX.part"_s);
    try {
        const PgCall c = pgCall(db.settings(), db.settings().database);
        reached(u"backup.copy"_s);
        runTool(u"pg_dump"_s, QStringList{u"--format=custom"_s, u"--file="_s + temporary} + c.args, c.env,
                u"无法导出数据库, 备份没有完成:"_s);
        reached(u"backup.check"_s);
        checkPostgresArchive(temporary);
        reached(u"backup.name"_s);
        return nameWithoutReplacing(temporary, Backup::fileName(folder, now));
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

QString scratchName(const QString &name, const QString &what)
{
    // at most 63 bytes with the tail
    QString base = name.trimmed();
    while (base.toUtf8().size() > 40)
        base.chop(1);
    return base + u'_' + what + u'_' + QString::number(QRandomGenerator::global()->bounded(100000000));
}

void dropQuietly(Database &server, const QString &name)
{
    try {
        server.exec(u"DROP DATABASE IF EXISTS %1"_s.arg(Dialect::quoteIdent(name)));
    } catch (const DbError &) {
    }
}

// Scratch databases of this database that a cut-off restore left: the new
// copy not yet swapped in, or the old one not yet dropped. The configured
// name itself always holds a whole database (the swap is one transaction).
void dropLeftoverDatabases(Database &server, const QString &name)
{
    const QRegularExpression leftover(u"^"_s + QRegularExpression::escape(name.trimmed())
                                      + u"_(?:restore|replaced)_[0-9]+$"_s);
    QSqlQuery q = server.query(u"select datname from pg_database"_s);
    QStringList names;
    while (nextRow(q))
        names << q.value(0).toString();
    for (const QString &n : names)
        if (leftover.match(n).hasMatch())
            dropQuietly(server, n);
}

Database &openServer(Database &server, const ConnectionSettings &settings)
{
    try {
        server.open(settings, false);
    } catch (const DbError &e) {
        throw BackupError(e.reason());
    }
    return server;
}

void restorePostgres(Database &db, const QString &file)
{
    if (db.transactionDepth() > 0)
        throw BackupError(u"还有未完成的事务"_s);
    checkPostgresArchive(file);
    const ConnectionSettings settings = db.settings();
    const QString name = settings.database.trimmed();
    Database server;
    openServer(server, settings);
    dropLeftoverDatabases(server, name);

    // The archive goes into a new database first: a failure there leaves the
    // running database as it was.
    const QString fresh = scratchName(name, u"restore"_s);
    try {
        reached(u"restore.create"_s);
        server.exec(u"CREATE DATABASE %1 TEMPLATE template0"_s.arg(Dialect::quoteIdent(fresh)));
        reached(u"restore.load"_s);
        const PgCall c = pgCall(settings, fresh);
        runTool(u"pg_restore"_s,
                QStringList{u"--no-owner"_s, u"--no-privileges"_s, u"--exit-on-error"_s, u"--single-transaction"_s}
                    + c.args + QStringList{file},
                c.env,
                u"无法把备份文件还原到新的数据库:"_s);
        reached(u"restore.loaded"_s);
    } catch (const DbError &e) {
        dropQuietly(server, fresh);
        throw BackupError(e.reason());
    } catch (...) {
        dropQuietly(server, fresh);
        throw;
    }

    // The swap: both renames in one transaction, so the configured name never
    // stands empty. The server renames only a database nobody is connected
    // to, so another workstation still at work makes it fail here.
    const QString old = scratchName(name, u"replaced"_s);
    db.close();
    auto reopen = [&db, &settings] {
        try {
            db.open(settings, true);
        } catch (const DbError &) {
        }
    };
    try {
        Transaction swap(server);
        server.exec(u"ALTER DATABASE %1 RENAME TO %2"_s.arg(Dialect::quoteIdent(name), Dialect::quoteIdent(old)));
        reached(u"restore.swap"_s);
        server.exec(u"ALTER DATABASE %1 RENAME TO %2"_s.arg(Dialect::quoteIdent(fresh), Dialect::quoteIdent(name)));
        reached(u"restore.commit"_s);
        swap.commit();
    } catch (const DbError &e) {
        dropQuietly(server, fresh);
        reopen();
        throw BackupError(e.reason());
    } catch (...) {
        dropQuietly(server, fresh);
        reopen();
        throw;
    }
    try {
        reached(u"restore.drop"_s);
        dropQuietly(server, old);
        db.open(settings, true);
    } catch (const DbError &e) {
        reopen();
        throw BackupError(e.reason());
    } catch (...) {
        reopen();
        throw;
    }
}

}  // namespace

namespace Backup {

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString fileName(const QString &folder, const QDateTime &now)
{
    return withTrailingSeparator(folder) + u"DB"_s + now.toString(u"yyyyMMdd_HHmmss"_s) + u".BAK"_s;
}

QString loadFolder(Database &db)
{
    const QVariant v = db.scalar(u"select backupdir from attsyssetup limit 1"_s);
    return v.isNull() ? QString() : v.toString();
}

void saveFolder(Database &db, const QString &folder)
{
    Transaction tx(db);
    if (db.hasRows(u"select backupdir from attsyssetup"_s))
        db.exec(u"update attsyssetup set backupdir=?"_s, {folder});
    else
        db.exec(u"insert into attsyssetup (backupdir) values (?)"_s, {folder});
    tx.commit();
}

QString backupDatabase(Database &db, const QString &folder, const QDateTime &now)
{
    const QString dir = folder.trimmed();
    if (dir.isEmpty())
        throw BackupError(u"没有备份文件夹"_s);
    if (!QDir().mkpath(dir))
        throw BackupError(u"无法建立文件夹: "_s + dir);
    if (!db.isOpen())
        db.reopenIfClosed();
    removeLeftovers(db, dir);
    return db.kind() == DbKind::SQLite ? backupSqlite(db, dir, now) : backupPostgres(db, dir, now);
}

void checkBackupFile(Database &db, const QString &file)
{
    if (db.kind() == DbKind::SQLite)
        withCheckedSqliteCopy(db, file, [](Database &) {});
    else
        checkPostgresArchive(file);
}

void restoreDatabase(Database &db, const QString &file)
{
    if (!db.isOpen())
        db.reopenIfClosed();
    if (db.kind() == DbKind::SQLite)
        restoreSqlite(db, file);
    else
        restorePostgres(db, file);
}

void removeLeftovers(Database &db, const QString &folder)
{
    if (!folder.trimmed().isEmpty())
        removeOldParts(folder.trimmed(), u".DB_*.part*"_s);
    if (!db.isOpen())
        return;
    if (db.kind() == DbKind::SQLite) {
        removeAbandonedRestoreCopies(QFileInfo(db.handle().databaseName()).absolutePath());
        return;
    }
    try {
        Database server;
        openServer(server, db.settings());
        dropLeftoverDatabases(server, db.settings().database);
    } catch (const BackupError &) {
        // the next backup or restore tries again
    } catch (const DbError &) {
    }
}

void setStepHook(std::function<void(const QString &step)> hook)
{
    g_stepHook = std::move(hook);
}

QString postgresTool(const QString &name)
{
    const QString own = qEnvironmentVariable("ATTEND_PG_BINDIR");
    if (!own.isEmpty())
        return QDir(own).filePath(name);
    // The newest installation's client talks to every older server.
    QDir lib(u"/usr/lib/postgresql"_s);
    QString best;
    QVersionNumber bestVersion;
    for (const QString &v : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber n = QVersionNumber::fromString(v);
        const QString tool = lib.filePath(v + u"/bin/"_s + name);
        if (!n.isNull() && QFileInfo(tool).isExecutable() && n > bestVersion) {
            bestVersion = n;
            best = tool;
        }
    }
    return best.isEmpty() ? name : best;
}

}  // namespace Backup
