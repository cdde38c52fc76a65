#include "kernel/passwordhash.h"

#include <gtest/gtest.h>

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
    for (const QString &value : {QStringLiteral("fil"), QString(), QStringLiteral("$argon"), QStringLiteral("$argon2id$junk")}) {
        EXPECT_FALSE(PasswordHash::verify(value, QStringLiteral("abc"))) << value.toStdString();
        EXPECT_TRUE(PasswordHash::needsRehash(value)) << value.toStdString();
    }
    EXPECT_FALSE(PasswordHash::isHash(QStringLiteral("fil")));
    EXPECT_TRUE(PasswordHash::isHash(QStringLiteral("$argon2i$v=19$...")));
}
