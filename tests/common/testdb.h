#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dbkind.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// A fresh database made from the install image for one test, on the kind
// the test program was started for (ATTEND_TEST_DB = sqlite or postgres), and
// removed again afterwards (on PostgreSQL made ahead and dropped by a thread
// of the program, see testdb.cpp). PostgreSQL is reached through ATTEND_TEST_PGHOST,
// ATTEND_TEST_PGPORT and ATTEND_TEST_PGUSER, which ./test.sh sets.
//
// The text order of a PostgreSQL test database: the cluster's own (the
// "C" order on the test clusters), or a language's, where "a010" sorts
// before "B013" and "A_10" before "AB13" as on a server installed with a
// Chinese or English locale. ATTEND_TEST_PGCOLLATION names an ICU locale
// ("zh-CN", "en-US") every database of the program then takes; ctest runs
// the two-clerk suites a third time that way ("pgicu." tests, see
// tests/CMakeLists.txt). TestCollation::Language asks for it in one test
// whatever the run (zh-CN unless the variable names another). SQLite
// compares text by code point either way.
enum class TestCollation { Default, Language };

class TestDatabase {
public:
    TestDatabase();
    explicit TestDatabase(TestCollation collation);
    // A fresh database on which `prepare` has run: what a fixture sets up
    // alike for each of its tests (an account, its shifts, a pay account).
    // On PostgreSQL the prepared database is kept as a template of its own,
    // named by the install image's template (with its text order), the
    // fixture's name and the test program's build, made once and copied for
    // each test; on SQLite the prepared file is kept by the test program and
    // copied for its next tests. `prepare` writes nothing but the database
    // and reports trouble by throwing; a fixture's name is unique within its
    // test program.
    TestDatabase(const QString &fixture, const std::function<void(Database &)> &prepare,
                 TestCollation collation = TestCollation::Default);
    ~TestDatabase();

    Database &db() { return *m_db; }
    DbKind kind() const { return m_kind; }
    ConnectionSettings settings() const { return m_settings; }

    static DbKind kindFromEnvironment();
    // The server of the test kind, without a database name.
    static ConnectionSettings serverSettings(DbKind kind);
    static QString imagePath();
    // The ICU locale a PostgreSQL test database asked for this way is made
    // with; empty for the cluster's own order.
    static QString icuLocale(TestCollation collation);
    // A database name nobody else uses.
    static QString uniqueName(const QString &prefix);
    // Removes a database made by a test (ignores one that does not exist).
    static void dropDatabase(const ConnectionSettings &settings);
    // From the test programs' main, before any test: PostgreSQL databases
    // are then made ahead while the test before runs, as long as
    // moreTestsFollow says another test is to come, and dropped behind.
    static void prepareAhead(std::function<bool()> moreTestsFollow);
    // From the test programs' main: the PostgreSQL databases check every
    // write of a person's rows against the persons' lock (lockcheck.h).
    static void checkPersonLocks();
    // After the last test: drops what the program's tests left to drop, and
    // a database made ahead for a test that did not come.
    static void endOfRun();

private:
    DbKind m_kind;
    QTemporaryDir m_dataDir;
    ConnectionSettings m_settings;
    std::unique_ptr<Database> m_db;
};
