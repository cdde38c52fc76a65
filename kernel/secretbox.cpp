/*
 * Seals a text with a random nonce and a secret key, and opens it again. The key is read from its
 * file when first needed and stays in m_key until the destructor wipes it. protect() and
 * unprotect() both get it through loadKey(), but only protect() lets a missing file be created.
 * createKeyFile() does not fill m_key: loadKey() reads the file back, so the key in use is the one
 * on disk, whichever program wrote it.
 */
#include "kernel/secretbox.h"

#include "kernel/sodiuminit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kPrefix("ENC1:");

QString systemError()
{
    // Reads errno, so it must be called before anything else can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes a descriptor when it goes out of scope.
struct FdGuard
{
    int fd;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

SecretBoxError::SecretBoxError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

SecretBox::SecretBox(const QString &keyFile)
    : m_keyFile(keyFile)
{
}

SecretBox::~SecretBox()
{
    // Unlike a plain memset, this call is not dropped by the optimiser although the memory is not
    // read again.
    sodium_memzero(m_key.data(), m_key.size());
}

bool SecretBox::isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

bool SecretBox::loadKey(bool create)
{
    // Once loaded, the key is not read again, so this object does not notice a later change of the
    // file.
    if (m_loaded)
        return true;
    ensureSodium();
    if (readKeyFile())
        return true;
    if (!create)
        return false;
    createKeyFile();
    if (!readKeyFile())
        throw SecretBoxError(QStringLiteral("无法读取密钥文件 %1").arg(m_keyFile));
    return true;
}

// False when the file does not exist; throws when it exists but is unsafe or
// unreadable.
bool SecretBox::readKeyFile()
{
    const QByteArray path = QFile::encodeName(m_keyFile);
    // O_NOFOLLOW makes the open fail when the file name itself is a symbolic link; O_CLOEXEC keeps
    // the descriptor out of programs started by exec.
    FdGuard file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0) {
        // Only a missing file may lead to a new key. Any other failure, such as a denied
        // permission, throws, so no creation is attempted.
        if (errno == ENOENT)
            return false;
        throw SecretBoxError(QStringLiteral("无法打开密钥文件 %1: %2").arg(m_keyFile, systemError()));
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the checks hold for the very file that is read
    // below even if the name is replaced meanwhile.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw SecretBoxError(QStringLiteral("密钥文件 %1 不是普通文件").arg(m_keyFile));
    if (info.st_uid != ::geteuid())
        throw SecretBoxError(QStringLiteral("密钥文件 %1 不属于当前用户，拒绝使用").arg(m_keyFile));
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw SecretBoxError(
            QStringLiteral("密钥文件 %1 可被其他用户访问，拒绝使用 (请执行 chmod 600)").arg(m_keyFile));
    if (info.st_size != off_t(m_key.size()))
        throw SecretBoxError(QStringLiteral("密钥文件 %1 已损坏").arg(m_keyFile));
    size_t got = 0;
    // A read may return fewer bytes than asked, so it goes on until the key is full. An end of
    // file before that counts as a failure, and the partial key is wiped.
    while (got < m_key.size()) {
        const ssize_t n = ::read(file.fd, m_key.data() + got, m_key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sodium_memzero(m_key.data(), m_key.size());
            throw SecretBoxError(QStringLiteral("无法读取密钥文件 %1").arg(m_keyFile));
        }
        got += size_t(n);
    }
    m_loaded = true;
    return true;
}

// The key is written to a private temporary file and then linked into
// place, so no other process ever sees a partial key, and of two programs
// creating it at once both end up with the same one.
void SecretBox::createKeyFile()
{
    const QFileInfo info(m_keyFile);
    if (!QDir().mkpath(info.absolutePath()))
        throw SecretBoxError(QStringLiteral("无法建立目录 %1").arg(info.absolutePath()));

    // The temporary file lies in the key file's own directory because a hard link cannot cross
    // file systems. mkstemp() writes the final name into this buffer, which link() and unlink()
    // then use.
    QByteArray temp = QFile::encodeName(m_keyFile) + ".XXXXXX";
    FdGuard file{::mkstemp(temp.data())};
    if (file.fd < 0)
        throw SecretBoxError(QStringLiteral("无法建立密钥文件 %1: %2").arg(m_keyFile, systemError()));

    std::array<unsigned char, crypto_secretbox_KEYBYTES> key{};
    randombytes_buf(key.data(), key.size());
    bool written = ::fchmod(file.fd, S_IRUSR | S_IWUSR) == 0;
    size_t done = 0;
    while (written && done < key.size()) {
        const ssize_t n = ::write(file.fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += size_t(n);
    }
    sodium_memzero(key.data(), key.size());
    // The data must reach the disk before the file gets its final name, or a crash could leave a
    // key file without its content.
    written = written && ::fsync(file.fd) == 0;
    // link() fails when the name already exists, where rename() would replace a key that may
    // already have sealed something.
    const int linked = written ? ::link(temp.constData(), QFile::encodeName(m_keyFile).constData()) : -1;
    // Saved because unlink() may overwrite errno.
    const int linkErrno = errno;
    ::unlink(temp.constData());
    // EEXIST counts as success: another program has put its key in place first, and loadKey()
    // reads that one.
    if (!written || (linked != 0 && linkErrno != EEXIST)) {
        errno = linkErrno;
        throw SecretBoxError(QStringLiteral("无法建立密钥文件 %1: %2").arg(m_keyFile, systemError()));
    }
}

QString SecretBox::protect(const QString &secret)
{
    loadKey(true);
    QByteArray plain = secret.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication code, then the encrypted text. A secret of
    // 10 ASCII characters gives 50 bytes, 68 characters in base64 and 73 with the prefix.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // Each call needs a new nonce, as using one twice with the same key breaks the encryption. The
    // same secret therefore gives a different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          (unsigned long long)plain.size(), nonce, m_key.data());
    sodium_memzero(plain.data(), size_t(plain.size()));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

SecretBox::Unprotected SecretBox::unprotect(const QString &stored)
{
    Unprotected result;
    if (!isProtected(stored))
        return result;
    // The prefix has matched, so from here an early return reports damage unless a later step sets
    // another status.
    result.status = Status::Undecryptable;

    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &sealed = decoded.decoded;
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Keeps the size of the plain buffer below from going negative. Exactly the overhead is valid
    // and stands for an empty secret.
    if (!decoded || sealed.size() < overhead)
        return result;
    if (!loadKey(false)) {
        result.status = Status::KeyMissing;
        return result;
    }

    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              (unsigned long long)(sealed.size() - crypto_secretbox_NONCEBYTES),
                                              nonce, m_key.data());
    // The authentication code did not match: another key or altered bytes. The text stays empty.
    if (rc != 0)
        return result;
    result.status = Status::Ok;
    result.text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return result;
}
