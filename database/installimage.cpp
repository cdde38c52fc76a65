#include "database/installimage.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "database/schemaupgrade.h"
#include "database/writeturn.h"
#include "kernel/accountcode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InstallImage {

static const char kAdminPasswordPlaceholder[] = "@ADMIN_DEFAULT_PASSWORD@";

QString fileName()
{
    return QStringLiteral("安装数据库.db");
}

void loadSeedFile(Database &db, const TableDef &t, const QString &dataFolder)
{
    const QString path = QDir(dataFolder).filePath(t.seedFile.fileName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("找不到数据文件: %1").arg(path));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const QStringList header = in.readLine().split(u'\t');
    // Where each table column's value stands in a line; -1: the column stays null.
    QList<int> from(t.columns.size(), -1);
    for (const auto &[tableColumn, fileColumn] : t.seedFile.columns) {
        const qsizetype at = header.indexOf(fileColumn);
        const QString &wanted = tableColumn;  // Clang 14 lambdas cannot capture structured bindings
        const qsizetype to = std::distance(t.columns.begin(),
            std::find_if(t.columns.begin(), t.columns.end(), [&](const ColumnDef &c) { return c.name == wanted; }));
        if (to == t.columns.size())
            throw DbError(QStringLiteral("数据表 %1 没有字段 %2").arg(t.base, tableColumn));
        if (at < 0)
            throw DbError(QStringLiteral("数据文件 %1 没有字段 %2").arg(path, fileColumn));
        from[to] = int(at);
    }
    int lineNo = 1;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != header.size())
            throw DbError(QStringLiteral("数据文件 %1 第%2行的字段个数不符").arg(path).arg(lineNo));
        QVariantList values;
        for (int i : from)
            values << (i < 0 ? QVariant() : QVariant(fields.at(i)));
        try {
            SchemaOps::insertRow(db, t, t.base, values);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("数据文件 %1 第%2行: %3").arg(path).arg(lineNo).arg(e.message()));
        }
    }
}

void build(const QString &path, const QDate &firstAccountMonth, const QString &adminPasswordHash,
           const QString &dataFolder)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("文件已经存在: %1").arg(path));
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    {
        Database db;
        db.openSqliteFile(part);
        Transaction tx(db);
        for (const TableDef &t : Schema::globalTables()) {
            SchemaOps::createTable(db, t, t.base);
            for (const SeedRow &seed : t.seeds) {
                QVariantList values = seed.values;
                for (QVariant &v : values)
                    if (v.typeId() == QMetaType::QString && v.toString() == QLatin1String(kAdminPasswordPlaceholder))
                        v = adminPasswordHash;
                SchemaOps::insertRow(db, t, t.base, values);
            }
            if (!t.seedFile.fileName.isEmpty())
                loadSeedFile(db, t, dataFolder);
        }
        const QDate first(firstAccountMonth.year(), firstAccountMonth.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        const AcctCode code = AcctCode::of(first.year(), first.month());
        const QString accname = code.text() + QStringLiteral("月份帐套");
        const QString call = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
        for (Book book : {Book::A, Book::B})
            executeProcedure(db, call, {code.inBook(book).text(), accname, first, last, 1});
        SchemaUpgrade::writeVersion(db);
        tx.commit();
        // The image ships as one file in rollback-journal mode: a WAL file
        // would want a -shm beside it to be read by anything but this
        // program's read-only open.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.exec(QStringLiteral("VACUUM"));
    }
    QFile::remove(WriteTurn::fileOf(part));
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw DbError(QStringLiteral("无法写入文件: %1").arg(path));
    }
}

// Why the file cannot be read ("" when it can): opened and its first byte
// read as the program itself would.
static QString unreadableReason(const QString &path, bool hasBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return err == EACCES || err == EPERM ? QStringLiteral("没有读取权限")
                                              : QString::fromLocal8Bit(std::strerror(err));
    }
    char byte;
    const ssize_t got = hasBytes ? ::read(fd, &byte, 1) : 0;
    const int err = errno;
    ::close(fd);
    if (got < 0)
        return err == EACCES || err == EPERM ? QStringLiteral("没有读取权限")
                                              : QString::fromLocal8Bit(std::strerror(err));
    return QString();
}

void openImage(Database &image, const QString &imagePath)
{
    const QFileInfo info(imagePath);
    if (!info.isFile())
        throw DbError(QStringLiteral("找不到安装数据库: %1").arg(imagePath));
    const auto damaged = [&](const QString &why) {
        return DbError(QStringLiteral("安装数据库已损坏: %1 (%2)").arg(imagePath, why));
    };
    // An image the program may not read (its modes, an unreadable disk) is
    // told as such: "damaged" would send the clerk for a new copy of a
    // sound file.
    if (const QString why = unreadableReason(imagePath, info.size() > 0); !why.isEmpty())
        throw DbError(QStringLiteral("无法读取安装数据库: %1 (%2)").arg(imagePath, why));
    if (info.size() == 0)
        throw damaged(QStringLiteral("文件是空的"));
    try {
        image.openSqliteFileReadOnly(imagePath);
        // every page read once: a truncated or overwritten image is told
        // now, before anything was taken from it
        const QString check = image.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (check != QLatin1String("ok"))
            throw DbError(QStringLiteral("数据库文件已损坏"));
    } catch (const DbError &e) {
        image.close();
        throw damaged(e.reason());
    }
    if (!image.tableExists(QStringLiteral("attaccount"))) {
        image.close();
        throw DbError(QStringLiteral("不是安装数据库: %1").arg(imagePath));
    }
}

static bool postgresDatabaseExists(Database &server, const QString &name)
{
    return server.hasRows(QStringLiteral("select datname from pg_database where datname=?"), {name});
}

bool databaseExists(const ConnectionSettings &settings)
{
    if (settings.isEmbedded())
        return QFileInfo::exists(embeddedDatabaseFile(settings.database));
    Database server;
    server.open(settings, false);
    return postgresDatabaseExists(server, settings.database.trimmed());
}

static void createEmbedded(const ConnectionSettings &settings, const QString &imagePath, const PrepareNew &prepare)
{
    const QString target = embeddedDatabaseFile(settings.database);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw DbError(QStringLiteral("无法建立数据目录: %1").arg(QFileInfo(target).absolutePath()));
    {
        Database image;
        openImage(image, imagePath);
    }
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(imagePath, part))
        throw DbError(QStringLiteral("无法复制安装数据库: %1").arg(imagePath));
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // Check the copy before it takes the database's name.
    try {
        Database check;
        check.openSqliteFile(part);
        if (check.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
            throw DbError(QStringLiteral("安装数据库已损坏: %1").arg(imagePath));
        if (!check.tableExists(QStringLiteral("attaccount")))
            throw DbError(QStringLiteral("不是安装数据库: %1").arg(imagePath));
        if (prepare)
            prepare(check);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(WriteTurn::fileOf(part));
        throw;
    }
    QFile::remove(WriteTurn::fileOf(part));
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw DbError(QStringLiteral("无法建立数据库文件: %1").arg(target));
    }
}

// Fills a new PostgreSQL database with the tables and rows of the image.
static void fillFromImage(Database &target, Database &image)
{
    Transaction tx(target);
    for (const QString &stmt : Schema::postgresPreamble())
        target.exec(stmt);
    QSqlQuery tables = image.exec(QStringLiteral(
        "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"));
    QStringList names;
    while (nextRow(tables))
        names << tables.value(0).toString();
    for (const QString &name : names) {
        const TableDef *def = Schema::findByActualName(name);
        if (!def)
            throw DbError(QStringLiteral("安装数据库中有未知的数据表: %1").arg(name));
        SchemaOps::createTable(target, *def, name);
        QSqlQuery rows = image.exec(QStringLiteral("select * from %1").arg(Dialect::quoteIdent(name)));
        const QSqlRecord rec = rows.record();
        QList<const ColumnDef *> cols;
        QStringList colNames, marks;
        for (int i = 0; i < rec.count(); ++i) {
            const ColumnDef *c = def->column(rec.fieldName(i));
            if (!c)
                throw DbError(QStringLiteral("安装数据库中有未知的字段: %1.%2").arg(name, rec.fieldName(i)));
            cols << c;
            colNames << Dialect::quoteIdent(c->name.toLower());
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(Dialect::quoteIdent(name.toLower()), colNames.join(u','), marks.join(u','));
        while (nextRow(rows)) {
            QVariantList values;
            for (int i = 0; i < cols.size(); ++i)
                values << SchemaOps::toDbValue(target, *cols.at(i), rows.value(i));
            target.exec(insert, values);
        }
        SchemaOps::resetIdentity(target, *def, name);
    }
    tx.commit();
}

void fillDatabase(Database &target, const QString &imagePath)
{
    if (target.kind() != DbKind::PostgreSQL)
        throw DbError(QStringLiteral("只能填充 PostgreSQL 数据库"));
    Database image;
    openImage(image, imagePath);
    fillFromImage(target, image);
}

// Whether a PostgreSQL database holds anything of its own: a table, view or
// sequence outside the server's own schemas. One made empty for the program
// (by a DBA, where the clerk's role may not create databases) holds none.
static bool holdsTables(Database &db)
{
    return db.hasRows(QStringLiteral(
        "select 1 from pg_class c join pg_namespace n on n.oid=c.relnamespace"
        " where c.relkind in ('r','p','v','m','f','S')"
        " and n.nspname not in ('pg_catalog','information_schema')"
        " and n.nspname not like 'pg\\_toast%' and n.nspname not like 'pg\\_temp%'"));
}

static bool postgresDatabaseTaken(const ConnectionSettings &settings)
{
    Database db;
    db.open(settings, true);
    return holdsTables(db);
}

bool databaseTaken(const ConnectionSettings &settings)
{
    if (!databaseExists(settings))
        return false;
    return settings.isEmbedded() || postgresDatabaseTaken(settings);
}

// A database made empty for the program, filled where it stands: it cannot
// be built under another name (the role may not create or rename
// databases), so the tables, the rows and the preparation are one
// transaction, and a filling cut short leaves it empty again. Refused when it
// holds anything by now.
static CreateResult fillInPlace(const ConnectionSettings &settings, Database &image, const PrepareNew &prepare)
{
    Database target;
    target.open(settings, true);
    Transaction tx(target);
    if (holdsTables(target))
        return CreateResult::AlreadyExists;
    fillFromImage(target, image);
    if (prepare)
        prepare(target);
    tx.commit();
    return CreateResult::Created;
}

// The name a new database is built under until it is whole: known from its
// final name alone, so that the next creation of that name finds what one
// cut short (killed, a power cut) left behind. Short enough for any name.
static QString buildingName(const QString &name)
{
    return QStringLiteral("attend_building_") +
           QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(24));
}

// A PostgreSQL database is built and filled under its building name and
// takes its own name only when whole (ALTER DATABASE ... RENAME is one
// step): a creation cut short leaves no database of that name behind, only
// a building one, which the next creation of the name drops. Creations of
// one name take turns (CreationTurn).
static CreateResult createPostgres(const ConnectionSettings &settings, const QString &imagePath,
                                   const PrepareNew &prepare, int waitForOtherMs, const WhileWaiting &whileWaiting)
{
    const QString name = settings.database.trimmed();
    if (name.isEmpty() || name.toUtf8().size() > 63 || name.contains(QChar(0)))
        throw DbError(QStringLiteral("数据库名称不合法: %1").arg(name));
    Database image;
    openImage(image, imagePath);

    CreationTurn turn(settings);
    if (!turn.take(waitForOtherMs, whileWaiting))
        return CreateResult::Cancelled;
    Database server;
    server.open(settings, false);
    const QString building = buildingName(name);
    if (postgresDatabaseExists(server, name))  // made empty for the program, or by another while this one waited
        return fillInPlace(settings, image, prepare);
    // what a creation cut short left behind
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Dialect::quoteIdent(building)));
    server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(Dialect::quoteIdent(building)));
    try {
        {
            Database target;
            ConnectionSettings s = settings;
            s.database = building;
            target.open(s, true);
            fillFromImage(target, image);
            if (prepare)
                prepare(target);
        }  // closed: a database is renamed with nobody connected
        server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                        .arg(Dialect::quoteIdent(building), Dialect::quoteIdent(name)));
    } catch (...) {
        // A database that could not be filled is not left behind.
        try {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Dialect::quoteIdent(building)));
        } catch (...) {
        }
        throw;
    }
    return CreateResult::Created;
}

namespace {

QString otherCreating(const QString &name)
{
    return QStringLiteral("另一个程序正在建立数据库 %1, 请等它完成后再试").arg(name);
}

// The key of the session lock of a name's creation: the same on every
// workstation.
const QString kTryLockSql = QStringLiteral("select pg_try_advisory_lock(7312025, hashtext(?))");
const QString kUnlockSql = QStringLiteral("select pg_advisory_unlock(7312025, hashtext(?))");

}  // namespace

CreationTurn::CreationTurn(const ConnectionSettings &settings) : m_name(settings.database.trimmed())
{
    if (settings.isEmbedded()) {
        // a folder that cannot be made or opened creates without a turn;
        // the copy itself then says what is wrong
        const QString folder = QFileInfo(embeddedDatabaseFile(settings.database)).absolutePath();
        QDir().mkpath(folder);
        m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return;
    }
    m_server = std::make_unique<Database>();
    m_server->open(settings, false);
}

CreationTurn::~CreationTurn()
{
    if (m_folder >= 0)
        ::close(m_folder);  // lets the lock go
    if (m_held && m_server) {
        try {
            m_server->scalar(kUnlockSql, {m_name});
        } catch (const DbError &) {
            // the lock ends with the session
        }
    }
}

bool CreationTurn::tryTake(int pauseMs)
{
    if (pauseMs > 0)
        QThread::msleep(pauseMs);
    if (m_server) {
        m_held = m_server->scalar(kTryLockSql, {m_name}).toBool();
        return m_held;
    }
    if (m_folder < 0)
        return m_held = true;
    for (;;) {
        if (::flock(m_folder, LOCK_EX | LOCK_NB) == 0)
            return m_held = true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            return m_held = true;  // a file system without such locks
    }
}

bool CreationTurn::take(int waitMs, const WhileWaiting &whileWaiting)
{
    if (m_held || tryTake(0))
        return true;
    // Tried again in steps rather than waited for in one call: the clerk
    // is told that the wait goes on and may give it up.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (whileWaiting && !whileWaiting(int(waited.elapsed())))
            return false;
        const qint64 left = waitMs - waited.elapsed();
        if (left <= 0)
            throw DbError(otherCreating(m_name));
        if (tryTake(int(qMin<qint64>(left, kWaitStepMs))))
            return true;
    }
}

CreateResult createDatabase(const ConnectionSettings &settings, const QString &imagePath, const PrepareNew &prepare,
                            int waitForOtherMs, const WhileWaiting &whileWaiting)
{
    if (!QFileInfo(imagePath).isFile())
        throw DbError(QStringLiteral("找不到安装数据库: %1").arg(imagePath));
    if (!settings.isEmbedded())
        return createPostgres(settings, imagePath, prepare, waitForOtherMs, whileWaiting);
    if (databaseExists(settings))
        return CreateResult::AlreadyExists;
    // A second program creating the name used to copy over the first's
    // working copy: it waits for the first and then finds its database.
    CreationTurn turn(settings);
    if (!turn.take(waitForOtherMs, whileWaiting))
        return CreateResult::Cancelled;
    if (databaseExists(settings))
        return CreateResult::AlreadyExists;
    createEmbedded(settings, imagePath, prepare);
    return CreateResult::Created;
}

}  // namespace InstallImage
