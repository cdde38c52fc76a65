/*
 * Runs a table of folders and moments through Backup::fileName and compares each result with a
 * path written out in full.
 */
#include "core/backup.h"

#include <gtest/gtest.h>

namespace testfile_core_backup_test {

namespace {

TEST(BackupFileName, FolderDateAndTime)
{
    const QDateTime at(QDate(2008, 2, 23), QTime(16, 41, 19));
    // The first two rows differ only in the folder's trailing slash and want the same path: a
    // slash already there is not doubled.
    const struct {
        const char *folder;
        QDateTime now;
        const char *want;
    } cases[] = {
        {"/srv/backup", at, "/srv/backup/DB20080223_164119.BAK"},
        {"/srv/backup/", at, "/srv/backup/DB20080223_164119.BAK"},
        // hours 00-23, every field two digits
        {"/b", QDateTime(QDate(2026, 1, 5), QTime(0, 3, 9)), "/b/DB20260105_000309.BAK"},
        {"/b", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "/b/DB20261231_235959.BAK"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Backup::fileName(QString::fromUtf8(c.folder), c.now), QString::fromUtf8(c.want)) << c.folder;
}

}  // namespace

}  // namespace testfile_core_backup_test
