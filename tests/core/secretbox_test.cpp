/*
 * Checks that protected text comes back intact and that each kind of failure is told apart: a
 * status for text that is unprotected, undecryptable or without its key file, an exception for a
 * key file of the wrong size or open to others. Boxes share a key by being given the same path in
 * the test's temporary folder. The key file appears on the first protect, so the tests call that
 * before they unprotect or change permissions.
 */
#include "kernel/secretbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testfile_core_secretbox_test {

namespace {

class SecretBoxTest : public ::testing::Test
{
protected:
    QString keyPath(const QString &name = QStringLiteral("secret.key")) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SecretBoxTest, RoundTripCreatesAPrivateKeyFile)
{
    SecretBox box(keyPath(QStringLiteral("new/folder/secret.key")));
    const QString stored = box.protect(QStringLiteral("Database-Password-密码;x=1"));
    EXPECT_TRUE(SecretBox::isProtected(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("ENC1:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Database-Password")));

    const QFile key(keyPath(QStringLiteral("new/folder/secret.key")));
    EXPECT_EQ(key.size(), 32);
    // Any bit left after masking is a group, other or execute right. Qt can report the same rights
    // under both Owner and User, so both pairs are masked out.
    EXPECT_EQ(key.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());

    // A second instance reads the same key.
    SecretBox again(keyPath(QStringLiteral("new/folder/secret.key")));
    const SecretBox::Unprotected result = again.unprotect(stored);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text, QStringLiteral("Database-Password-密码;x=1"));
    // Protected empty text must unprotect as ok, whereas a bare empty string counts as
    // NotProtected.
    EXPECT_TRUE(again.unprotect(again.protect(QString())).ok());
}

TEST_F(SecretBoxTest, NonceMakesEachProtectionDifferent)
{
    SecretBox box(keyPath());
    EXPECT_NE(box.protect(QStringLiteral("pw")), box.protect(QStringLiteral("pw")));
}

TEST_F(SecretBoxTest, TellsOldFormFromUndecryptable)
{
    SecretBox box(keyPath());
    const QString stored = box.protect(QStringLiteral("pw"));
    SecretBox other(keyPath(QStringLiteral("other.key")));
    // Without this call other.key would not exist, and the last check on this box would give
    // KeyMissing instead of Undecryptable.
    other.protect(QStringLiteral("makes its own key"));

    // The ENC1: prefix decides: text without it is NotProtected, and with it an empty, malformed
    // or altered body is Undecryptable. The last case swaps the final four characters, so the
    // length stays the same.
    const struct
    {
        QString text;
        SecretBox::Status status;
    } cases[] = {
        {QStringLiteral("as"), SecretBox::Status::NotProtected},
        {QString(), SecretBox::Status::NotProtected},
        {QStringLiteral("ENC1:"), SecretBox::Status::Undecryptable},
        {QStringLiteral("ENC1:!!not base64!!"), SecretBox::Status::Undecryptable},
        {stored.left(stored.size() - 4) + QStringLiteral("AAA="), SecretBox::Status::Undecryptable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(box.unprotect(c.text).status, c.status) << c.text.toStdString();
    EXPECT_EQ(other.unprotect(stored).status, SecretBox::Status::Undecryptable);
    EXPECT_TRUE(box.unprotect(stored).ok());
}

TEST_F(SecretBoxTest, MissingKeyIsNotCreatedToUnprotect)
{
    const QString stored = SecretBox(keyPath()).protect(QStringLiteral("pw"));
    SecretBox fresh(keyPath(QStringLiteral("missing.key")));
    EXPECT_EQ(fresh.unprotect(stored).status, SecretBox::Status::KeyMissing);
    EXPECT_FALSE(QFile::exists(keyPath(QStringLiteral("missing.key"))));
}

TEST_F(SecretBoxTest, RefusesAKeyFileOthersCanUse)
{
    const QString stored = SecretBox(keyPath()).protect(QStringLiteral("pw"));
    // Each round adds a single right for group or others to the owner's two; one is enough for
    // refusal, in both directions.
    for (const QFile::Permissions permissions :
         {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther,
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther}) {
        ASSERT_TRUE(QFile::setPermissions(keyPath(), permissions));
        SecretBox box(keyPath());
        EXPECT_THROW(box.protect(QStringLiteral("pw")), SecretBoxError);
        EXPECT_THROW(box.unprotect(stored), SecretBoxError);
    }
}

TEST_F(SecretBoxTest, RefusesADamagedKeyFile)
{
    QFile file(keyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    // Owner-only rights leave the length, 5 bytes instead of 32, as the reason for the refusal.
    ASSERT_TRUE(QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner));
    SecretBox box(keyPath());
    EXPECT_THROW(box.protect(QStringLiteral("pw")), SecretBoxError);
}

}  // namespace testfile_core_secretbox_test
