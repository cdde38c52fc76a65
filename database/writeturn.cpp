#include "database/writeturn.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct flock turnRange(short type)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return l;
}

// One try: true when taken (or let go); false when another holds it or the
// lock failed otherwise (errno tells).
bool tryLock(int fd, short type)
{
    struct flock l = turnRange(type);
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &l) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

QByteArray turnPath(const QString &databaseFile)
{
    return QFile::encodeName(WriteTurn::fileOf(databaseFile));
}

bool hasFile(const QString &databaseFile)
{
    return !databaseFile.isEmpty() && databaseFile != QLatin1String(":memory:");
}

}  // namespace

WriteTurn::WriteTurn(const QString &databaseFile) : m_file(databaseFile)
{
    if (!hasFile(databaseFile))
        return;
    const QByteArray database = QFile::encodeName(databaseFile);
    const QByteArray path = turnPath(databaseFile);
    struct stat db {};
    const bool haveDatabase = ::stat(database.constData(), &db) == 0;
    // the database file's read and write bits; the umask would take some off
    const mode_t mode = haveDatabase ? (db.st_mode & 0666) : 0666;
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (m_fd < 0) {
        const int error = errno;
        // a database this program may only read needs no turn
        if (haveDatabase && ::access(database.constData(), W_OK) == 0)
            m_problem = QStringLiteral("无法使用写入次序文件 %1: %2")
                            .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    // Made by this program (or an older one): the database's permissions
    // and group, so that the other users who write the database can open it.
    struct stat turn {};
    if (haveDatabase && ::fstat(m_fd, &turn) == 0 && turn.st_uid == ::geteuid()) {
        if ((turn.st_mode & 0777) != mode)
            (void)::fchmod(m_fd, mode);
        if (turn.st_gid != db.st_gid)
            (void)::fchown(m_fd, uid_t(-1), db.st_gid);  // allowed where this user is in that group
    }
}

bool WriteTurn::isTaken(const QString &databaseFile)
{
    if (!hasFile(databaseFile))
        return false;
    const int fd = ::open(turnPath(databaseFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l = turnRange(F_WRLCK);
    const bool taken = fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return taken;
}

WriteTurn::~WriteTurn()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

WriteTurn::Outcome WriteTurn::take(QDeadlineTimer deadline)
{
    if (m_fd < 0)
        return Outcome::NoTurn;
    // Tried again at short intervals: a blocking wait (F_OFD_SETLKW) has no
    // bound. The interval grows to a few milliseconds, a small part of a
    // run's chunk, which is what a turn is waited for.
    int pause = 1;
    for (;;) {
        if (tryLock(m_fd, F_WRLCK))
            return Outcome::Taken;
        if (errno != EAGAIN && errno != EACCES)
            return Outcome::NoTurn;  // a file system without such locks
        if (deadline.hasExpired())
            return Outcome::TimedOut;
        QThread::msleep(qMin<qint64>(pause, qMax<qint64>(1, deadline.remainingTime())));
        pause = qMin(pause * 2, 8);
    }
}

void WriteTurn::release()
{
    if (m_fd >= 0)
        tryLock(m_fd, F_UNLCK);
}
