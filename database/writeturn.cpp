#include "database/writeturn.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool lockFile(int fd, short type)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLKW, &l) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

int openTurn(const QString &databaseFile)
{
    if (databaseFile.isEmpty() || databaseFile == QLatin1String(":memory:"))
        return -1;
    const QByteArray path = QFile::encodeName(databaseFile + QStringLiteral("-turn"));
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

}  // namespace

WriteTurn::WriteTurn(const QString &databaseFile) : m_file(databaseFile), m_fd(openTurn(databaseFile)) {}

bool WriteTurn::isTaken(const QString &databaseFile)
{
    const int fd = openTurn(databaseFile);
    if (fd < 0)
        return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    const bool taken = fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return taken;
}

WriteTurn::~WriteTurn()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WriteTurn::take()
{
    return m_fd >= 0 && lockFile(m_fd, F_WRLCK);
}

void WriteTurn::release()
{
    if (m_fd >= 0)
        lockFile(m_fd, F_UNLCK);
}
