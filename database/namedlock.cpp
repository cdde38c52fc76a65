/*
 * Hashes a space and a name down to the 64-bit number that PostgreSQL's advisory locks take.
 */
#include "database/namedlock.h"

#include "database/database.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace NamedLock {

qint64 key(const QString &space, const QString &name)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(space.toUtf8());
    // The zero byte marks the boundary: without it "ab" + "c" and "a" + "bc" would give one key.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(name.toUtf8());
    // The fixed byte order makes the first eight digest bytes the same number on every processor.
    return qFromBigEndian<qint64>(hash.result().constData());
}

void lockForTransaction(Database &db, const QString &space, const QString &name)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    db.exec(QStringLiteral("select pg_advisory_xact_lock(?)"), {key(space, name)});
}

}  // namespace NamedLock
