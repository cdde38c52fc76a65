#pragma once

#include <QString>

// Where the one database of the system lives. The server "(LOCAL)" means the
// embedded SQLite file named after the database in the data folder; any other
// server is a PostgreSQL host ("host", "host:port" or a socket folder).
struct ConnectionSettings {
    QString server = QStringLiteral("(LOCAL)");
    QString database;
    QString login = QStringLiteral("sa");
    QString password;
    bool integrated = false;
    QString applicationName;

    bool isEmbedded() const;
    bool operator==(const ConnectionSettings &o) const = default;
};

// Folder of the embedded database files: $ATTEND_DATA_DIR, else the XDG data
// location of the program.
QString embeddedDataFolder();
// File of an embedded database; throws DbError for a name that cannot be a
// file name of its own (empty, a path separator, "." or "..").
QString embeddedDatabaseFile(const QString &database);
