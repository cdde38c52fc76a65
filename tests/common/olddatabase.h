#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dbkind.h"

#include <QTemporaryDir>
#include <memory>

// A database made by an earlier build, loaded for one test from the fixtures
// of tests/database/fixtures on the kind the test program was started for:
// <name>.db, the SQLite file that build's install image gave, or <name>.sql,
// the plain dump of the PostgreSQL database that build created from it
// (restored with psql). Removed again afterwards.
class OldDatabase {
public:
    explicit OldDatabase(const QString &fixture);
    ~OldDatabase();

    Database &db() { return *m_db; }
    DbKind kind() const { return m_kind; }
    ConnectionSettings settings() const { return m_settings; }

    static QString fixturePath(const QString &fileName);

private:
    DbKind m_kind;
    QTemporaryDir m_dataDir;
    ConnectionSettings m_settings;
    std::unique_ptr<Database> m_db;
};
