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

// Whether typed is the password of the stored hash, whatever the cost it was
// made at. False for a stored value that is not a hash.
bool verify(const QString &stored, const QString &typed);

// Whether the stored value is a hash rather than an old scrambled password.
bool isHash(const QString &stored);

// Whether a stored hash was made with weaker settings than hash() uses now,
// so the caller should store a new one after a successful login. A hash made
// at a higher cost is kept.
bool needsRehash(const QString &stored);

// For test programs only, called by their common main before any test runs:
// hash() then works at libsodium's minimum cost instead of the interactive
// one, as hashing at the real cost was most of the time of the tests that
// add users and log in. The program never calls it, and nothing a user can
// set reaches it. Off again with false (the test of the real cost).
void useMinimumCostForTests(bool on = true);

} // namespace PasswordHash
