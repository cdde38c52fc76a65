/*
 * Turns a password into a self-describing Argon2 text and checks typed passwords against such
 * texts. hash() and needsRehash() both take their cost from currentCost(), so raising it there
 * makes weaker stored hashes count as outdated. verify() and needsRehash() first pass the stored
 * text through storedBuffer(), which refuses a value of the wrong form or length before libsodium
 * reads it.
 */
#include "kernel/passwordhash.h"

#include "kernel/sodiuminit.h"

#include <QByteArray>
#include <QStringList>

#include <sodium.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace {

std::atomic<bool> minimumCost{false};

struct Cost {
    unsigned long long ops;
    size_t memory;  // bytes
};

Cost currentCost()
{
    if (minimumCost.load())
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// The "m=<KiB>,t=<passes>" of a stored hash ("$argon2id$v=19$m=65536,t=2,p=1$...").
bool storedCost(const QString &stored, Cost &cost)
{
    // The text begins with "$", so part 0 is empty, part 1 the algorithm, part 2 the version and
    // part 3 the cost list.
    const QStringList parts = stored.split(u'$');
    if (parts.size() < 5)
        return false;
    bool memoryOk = false, opsOk = false;
    for (const QString &field : parts.at(3).split(u',')) {
        if (field.startsWith(QLatin1String("m=")))
            cost.memory = size_t(field.mid(2).toULongLong(&memoryOk)) * 1024u;
        else if (field.startsWith(QLatin1String("t=")))
            cost.ops = field.mid(2).toULongLong(&opsOk);
    }
    // A field that is absent leaves its flag false, so a cost counts as read only when both
    // numbers were found.
    return memoryOk && opsOk;
}

// The stored form as a NUL-terminated buffer of the size libsodium reads.
bool storedBuffer(const QString &stored, char (&buffer)[crypto_pwhash_STRBYTES])
{
    const QByteArray bytes = stored.toLatin1();
    // The strict limit leaves at least one byte of the zeroed buffer after the text, which is its
    // terminating NUL.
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
    const Cost cost = currentCost();
    const int rc = crypto_pwhash_str(out, bytes.constData(), (unsigned long long)bytes.size(), cost.ops, cost.memory);
    // Wiped before the result is checked, so the UTF-8 copy is gone on the throwing path too.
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
    // The cost and salt come from the stored text itself, so hashes made at another cost still
    // verify.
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
    const Cost wanted = currentCost();
    const int rc = crypto_pwhash_str_needs_rehash(buffer, wanted.ops, wanted.memory);
    if (rc <= 0)
        return rc < 0;  // not a hash libsodium reads, or made at exactly this cost
    // other settings: only weaker ones are replaced
    Cost made{};
    // One weaker setting is enough. With 2 passes wanted, a hash of 3 passes and equal memory is
    // kept; one of 3 passes and half the memory is replaced.
    return !storedCost(stored, made) || made.ops < wanted.ops || made.memory < wanted.memory;
}

void useMinimumCostForTests(bool on)
{
    minimumCost.store(on);
}

} // namespace PasswordHash
