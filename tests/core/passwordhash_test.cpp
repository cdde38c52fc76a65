/*
 * Checks that password hashes are salted, accept only the right password and ask to be replaced
 * when they are weaker than the cost in force. That cost is a process-wide switch: hash() and
 * needsRehash() follow it, while verify() works from the stored string. The tests therefore depend
 * on the switch being back at the minimum whenever ProgramCost is not alive.
 */
#include "kernel/passwordhash.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <QList>

namespace testfile_core_passwordhash_test {

namespace {

// The test programs hash at the minimum cost; this one switches to the
// program's own cost while it lives.
class ProgramCost {
public:
    ProgramCost() { PasswordHash::useMinimumCostForTests(false); }
    // Runs on an early return from a failed ASSERT too. It sets the minimum cost, not the value
    // found before, so of two nested objects the inner one would end the effect of both.
    ~ProgramCost() { PasswordHash::useMinimumCostForTests(true); }
};

// "m=<KiB>,t=<passes>,p=1" as a stored hash carries it.
QString settingsOf(size_t memoryBytes, unsigned long long passes)
{
    // libsodium gives its limit in bytes, the hash carries KiB: 67108864 becomes m=65536.
    return QStringLiteral("m=%1,t=%2,p=1").arg(memoryBytes / 1024).arg(passes);
}

}  // namespace

TEST(PasswordHashTest, VerifiesTheRightPasswordOnly)
{
    const QString stored = PasswordHash::hash(QStringLiteral("ADMIN密码"));
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_FALSE(PasswordHash::needsRehash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("ADMIN密码")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("admin密码"))); // callers upper-case, not us
    EXPECT_FALSE(PasswordHash::verify(stored, QString()));
}

TEST(PasswordHashTest, HashesAreSalted)
{
    const QString first = PasswordHash::hash(QString());
    const QString second = PasswordHash::hash(QString());
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHash::verify(first, QString()));
    EXPECT_TRUE(PasswordHash::verify(second, QString()));
}

TEST(PasswordHashTest, OldScrambledValuesAreNotHashes)
{
    // Plain text, nothing, a cut-off prefix and a prefix with a broken body: each must fail to
    // verify and still be marked for replacement.
    for (const QString &value : {QStringLiteral("fil"), QString(), QStringLiteral("$argon"), QStringLiteral("$argon2id$junk")}) {
        EXPECT_FALSE(PasswordHash::verify(value, QStringLiteral("abc"))) << value.toStdString();
        EXPECT_TRUE(PasswordHash::needsRehash(value)) << value.toStdString();
    }
    EXPECT_FALSE(PasswordHash::isHash(QStringLiteral("fil")));
    // isHash() goes by the form of the beginning; what follows here is no real salt or hash.
    EXPECT_TRUE(PasswordHash::isHash(QStringLiteral("$argon2i$v=19$...")));
}

TEST(PasswordHashTest, TheProgramHashesAtTheInteractiveCostAndEitherCostVerifies)
{
    QString real;
    {
        ProgramCost program;
        real = PasswordHash::hash(QStringLiteral("ADMIN密码"));
    }
    const QString cheap = PasswordHash::hash(QStringLiteral("ADMIN密码"));
    // "$argon2id$v=19$<settings>$<salt>$<hash>"
    const QStringList realParts = real.split(u'$');
    // The leading $ makes the first part empty, so five fields split into six parts and the
    // settings are at index 3.
    ASSERT_EQ(realParts.size(), 6) << real.toStdString();
    EXPECT_EQ(realParts.at(1), QStringLiteral("argon2id"));
    EXPECT_EQ(realParts.at(3), settingsOf(crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_OPSLIMIT_INTERACTIVE));
    EXPECT_EQ(realParts.at(3), QStringLiteral("m=65536,t=2,p=1"));
    const QStringList cheapParts = cheap.split(u'$');
    ASSERT_EQ(cheapParts.size(), 6) << cheap.toStdString();
    EXPECT_EQ(cheapParts.at(3), settingsOf(crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_OPSLIMIT_MIN));

    for (const QString &stored : {real, cheap}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("ADMIN密码")));
        EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("ADMIN")));
    }

    // only a weaker hash than the one hash() makes now is replaced at login:
    // the program replaces a cheap one, and the tests keep the real one
    EXPECT_FALSE(PasswordHash::needsRehash(real));
    // The minimum cost is in force here, and a hash of equal cost is not weaker.
    EXPECT_FALSE(PasswordHash::needsRehash(cheap));
    ProgramCost program;
    EXPECT_FALSE(PasswordHash::needsRehash(real));
    EXPECT_TRUE(PasswordHash::needsRehash(cheap));
    // Only the settings text changes, from two passes to three. The literal must match the
    // settings checked above, or the replacement would change nothing.
    const QString stronger = QString(real).replace(QStringLiteral("m=65536,t=2,"), QStringLiteral("m=65536,t=3,"));
    EXPECT_FALSE(PasswordHash::needsRehash(stronger));
}

}  // namespace testfile_core_passwordhash_test
