#pragma once

#include "database/connectionsettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// The database upgrade tool: moves the data of an older database into a
// database of the current version of the same kind on the same server (for
// the embedded database: another file of the data folder). The target gets
// every attendance account of the source, the person columns the source has
// and it lacks, and then the rows of every table both have, column by column
// where the names match. The program's own connection is never switched: the
// tool works on connections of its own.
namespace DbTool {

// The databases the lists offer: the PostgreSQL server's databases but its
// own (postgres, the templates) and the names a server keeps for itself; or
// the embedded databases of the data folder. Sorted by name.
QStringList listDatabases(const ConnectionSettings &server);

// The message that refuses the two names (trimmed), or empty when they may
// be used: either empty, the same name in any letter case, a source or
// target that does not exist.
QString checkUpgradeDatabases(const ConnectionSettings &server, const QString &source, const QString &target);

struct SourceAccount {
    QString code;  // the first six characters of accname
    QString accname;
    QDate termFrom;
    QDate termTo;
};
// The source's attaccount rows, by name.
QList<SourceAccount> readAccounts(Database &source);

struct Progress {
    std::function<void(const QString &)> status;  // the status text
    std::function<void(int)> tablesTotal;         // the progress bar's total
    std::function<void()> tableDone;              // one table further
};

struct TableResult {
    QString table;
    QString reason;  // empty when copied
};

struct Report {
    QStringList accounts;       // codes re-created in the target
    QStringList copied;         // tables whose rows were copied
    QList<TableResult> failed;  // tables left as they were, with the reason
    QStringList skipped;        // missing from the target, or no common column
    bool ok() const { return failed.isEmpty(); }
};

// Re-creates each account of the source in the target (At_DelAttAccount and
// At_AddNewAttAccount for the code and its B twin, then At_AddFldsToPerson).
// A database error stops it; accounts done before stay.
void createAccounts(Database &target, const QString &sourceName, const QList<SourceAccount> &accounts,
                    const Progress &progress, Report &report);

// Copies the rows of every table of the source that the target has, through
// the columns both have (source order); a column only the target has keeps
// its default. Each table is emptied and filled in one transaction of its
// own: a table that fails is left as it was and named in the report, and the
// copy goes on with the next.
void copyUserTables(Database &source, Database &target, const Progress &progress, Report &report);

// The whole upgrade on connections of its own: accounts, then tables.
// Throws DbError when a database cannot be opened or an account fails.
Report upgrade(const ConnectionSettings &server, const QString &source, const QString &target,
               const Progress &progress);

}  // namespace DbTool
