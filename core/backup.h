#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class Database;

// Backup and restore of the whole database with the database's own means:
// SQLite's online backup for the embedded database, pg_dump and pg_restore
// (run with an argument list, the password in their environment only) for
// PostgreSQL on this machine or another. Backup files live in a folder of the
// workstation (attsyssetup.backupdir).

// A failure of backup or restore: the reason, for the log; the clerk sees
// the system's sentence.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

namespace Backup {

// The folder with a "/" at its end (nothing added to an empty one).
QString withTrailingSeparator(const QString &folder);
// folder + "DB" + yyyyMMdd_hhmmss + ".BAK".
QString fileName(const QString &folder, const QDateTime &now);

// attsyssetup.backupdir; empty when there is no settings row.
QString loadFolder(Database &db);
// Writes backupdir into the settings row, adding the row when there is none.
void saveFolder(Database &db, const QString &folder);

// A full backup into the folder, named by fileName; when a file of that name
// exists already (two backups in the same second) "_2", "_3", ... goes
// before ".BAK", so no backup overwrites another. The copy is checked (a
// whole, readable database or archive) before it gets its name; a failure
// leaves no file. Returns the file written. Throws BackupError.
QString backupDatabase(Database &db, const QString &folder, const QDateTime &now);

// Checks that the file is a whole backup of this system's database of the
// connection's kind; throws BackupError with the reason when it is not.
void checkBackupFile(Database &db, const QString &file);

// Replaces the database by the backup file. The file is checked first; a
// damaged file, or one of another kind, is refused and the database stays as
// it was. SQLite: the pages of the checked file are copied into the open
// database in one write transaction. PostgreSQL: the file is restored into a
// new database, which takes the place of the old one only when it is whole;
// the connection is closed for the swap and opened again, and the swap fails
// while another workstation is connected. Throws BackupError.
void restoreDatabase(Database &db, const QString &file);

// Removes what a backup or restore cut off halfway left: backup copies in
// progress (".part" files older than an hour) in the backup folder, the
// working copies of an SQLite restore beside the database file (with their
// journal files) whose restore is gone, however young, and the scratch
// databases of a PostgreSQL restore. Run at the start of every backup and
// restore and after the login; failures are quiet.
void removeLeftovers(Database &db, const QString &backupFolder);

// Called with the name of each step of a backup or restore as it is reached;
// a test throws from it to cut the work off there. nullptr removes it.
void setStepHook(std::function<void(const QString &step)> hook);

// The PostgreSQL client program (pg_dump, pg_restore): from
// $ATTEND_PG_BINDIR, else the newest server installation's bin folder, else
// the program search path.
QString postgresTool(const QString &name);

}  // namespace Backup
