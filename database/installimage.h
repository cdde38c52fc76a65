#pragma once

#include "database/connectionsettings.h"
#include "database/schema.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class Database;

// The install image "安装数据库.db": an SQLite file holding the global tables
// with the rows a new installation starts with and the first attendance
// account. A new database of either kind is created from it.
namespace InstallImage {

QString fileName();

// Writes a new image (the file must not exist yet). The first account is the
// month of firstAccountMonth; the user admin gets the given password hash.
// The tables' data files are read from dataFolder (database/data).
void build(const QString &path, const QDate &firstAccountMonth, const QString &adminPasswordHash,
           const QString &dataFolder);

// Inserts the rows of the table's data file from dataFolder; throws DbError
// when the file is missing or a line does not fit.
void loadSeedFile(Database &db, const TableDef &t, const QString &dataFolder);

// Opens the image read-only and checks it whole; throws DbError naming the
// image and its path when it is missing, unreadable (with the reason),
// damaged (truncated, zeroed, another
// kind of file) or another database, so that no message reads as if the
// clerk's own database were at fault.
void openImage(Database &image, const QString &imagePath);

// Whether the database named in the settings exists on their server.
bool databaseExists(const ConnectionSettings &settings);
// Whether it exists and holds anything: an empty PostgreSQL database, made
// for the program by someone else, is filled by createDatabase instead.
bool databaseTaken(const ConnectionSettings &settings);

// Fills an empty PostgreSQL database, made by the caller (with a collation
// of its choosing, say), with the tables and rows of the image in one
// transaction. Throws DbError when it fails.
void fillDatabase(Database &target, const QString &imagePath);

// Cancelled: the clerk gave up waiting for another program's creation of
// the name; nothing was made.
enum class CreateResult { Created, AlreadyExists, Cancelled };
// Work on the new database before it takes its name (embedded) or before it
// is handed over (PostgreSQL); what it throws undoes the creation.
using PrepareNew = std::function<void(Database &db)>;
// How long a creation waits for another program's creation of the same
// name before it says so.
constexpr int kOtherCreationWaitMs = 3 * 60 * 1000;
// While a creation waits for another program's creation of the same name it
// tells so about every kWaitStepMs, with the time waited; false gives the
// wait up.
using WhileWaiting = std::function<bool(int waitedMs)>;
constexpr int kWaitStepMs = 100;

// Creations of one name take turns, program with program: on PostgreSQL
// under a lock of a server session; embedded databases under a lock of
// their data folder (flock), which leaves no file behind. Either ends with
// the program holding it, so a creation cut short never blocks the next one.
class CreationTurn {
public:
    // Opens a session of the server (PostgreSQL); throws DbError when it cannot.
    explicit CreationTurn(const ConnectionSettings &settings);
    ~CreationTurn();
    CreationTurn(const CreationTurn &) = delete;
    CreationTurn &operator=(const CreationTurn &) = delete;

    // Waits for the turn, tried again every step: true once held; false when
    // whileWaiting gave the wait up. Past waitMs it throws DbError saying
    // that another program is creating the database.
    bool take(int waitMs, const WhileWaiting &whileWaiting = {});

private:
    // One try, after a pause of pauseMs.
    bool tryTake(int pauseMs);

    QString m_name;
    std::unique_ptr<Database> m_server;  // PostgreSQL
    int m_folder = -1;                   // embedded: the data folder, opened
    bool m_held = false;
};

// Creates the database named in the settings from the image: a copy of the
// file for the embedded database, a new PostgreSQL database filled from it
// otherwise (or an empty one that exists filled in one transaction), then
// runs prepare on it. A second creation of the name waits for the first
// (CreationTurn) and then finds the database made. Throws DbError when it
// fails; nothing is left half-created. AlreadyExists: a database of the
// name holds something.
CreateResult createDatabase(const ConnectionSettings &settings, const QString &imagePath,
                            const PrepareNew &prepare = {}, int waitForOtherMs = kOtherCreationWaitMs,
                            const WhileWaiting &whileWaiting = {});

}  // namespace InstallImage
