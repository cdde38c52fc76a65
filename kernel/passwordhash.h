#pragma once

// Salted, slow hashes of login passwords (Argon2 through libsodium).
//
// Logins compare passwords without regard to case, so callers hash and
// verify the upper-cased text; these functions take the text as given.

#include <QString>

namespace PasswordHash {

// A new hash of the password ("$argon2id$..."). Throws std::runtime_error
// when libsodium cannot work (no memory).
QString hash(const QString &password);

// Whether typed is the password of the stored hash. False for a stored value
// that is not a hash.
bool verify(const QString &stored, const QString &typed);

// Whether the stored value is a hash rather than an old scrambled password.
bool isHash(const QString &stored);

// Whether a stored hash was made with weaker settings than hash() uses now,
// so the caller should store a new one after a successful login.
bool needsRehash(const QString &stored);

} // namespace PasswordHash
