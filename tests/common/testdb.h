#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dbkind.h"

#include <QTemporaryDir>
#include <memory>

// A fresh database made from the install image for one test, on the kind
// the test program was started for (ATTEND_TEST_DB = sqlite or postgres), and
// removed again afterwards. PostgreSQL is reached through ATTEND_TEST_PGHOST,
// ATTEND_TEST_PGPORT and ATTEND_TEST_PGUSER, which ./test.sh sets.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    Database &db() { return *m_db; }
    DbKind kind() const { return m_kind; }
    ConnectionSettings settings() const { return m_settings; }

    static DbKind kindFromEnvironment();
    // The server of the test kind, without a database name.
    static ConnectionSettings serverSettings(DbKind kind);
    static QString imagePath();
    // A database name nobody else uses.
    static QString uniqueName(const QString &prefix);
    // Removes a database made by a test (ignores one that does not exist).
    static void dropDatabase(const ConnectionSettings &settings);

private:
    DbKind m_kind;
    QTemporaryDir m_dataDir;
    ConnectionSettings m_settings;
    std::unique_ptr<Database> m_server;  // PostgreSQL: the server, to make and drop the database
    std::unique_ptr<Database> m_db;
};
