#include "kernel/passwordhash.h"

#include "kernel/sodiuminit.h"

#include <QByteArray>

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace {

// The stored form as a NUL-terminated buffer of the size libsodium reads.
bool storedBuffer(const QString &stored, char (&buffer)[crypto_pwhash_STRBYTES])
{
    const QByteArray bytes = stored.toLatin1();
    if (!PasswordHash::isHash(stored) || bytes.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    sodium_memzero(buffer, sizeof buffer);
    memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return true;
}

} // namespace

namespace PasswordHash {

QString hash(const QString &password)
{
    ensureSodium();
    QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, bytes.constData(), (unsigned long long)bytes.size(),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (rc != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &typed)
{
    ensureSodium();
    char buffer[crypto_pwhash_STRBYTES];
    if (!storedBuffer(stored, buffer))
        return false;
    QByteArray bytes = typed.toUtf8();
    const bool ok = crypto_pwhash_str_verify(buffer, bytes.constData(), (unsigned long long)bytes.size()) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok;
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool needsRehash(const QString &stored)
{
    ensureSodium();
    char buffer[crypto_pwhash_STRBYTES];
    if (!storedBuffer(stored, buffer))
        return true;
    return crypto_pwhash_str_needs_rehash(buffer, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace PasswordHash
