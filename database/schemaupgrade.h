#pragma once

#include "database/schema.h"

#include <QString>
#include <QStringList>
#include <functional>

class AcctCode;
class Database;

// Brings a database made by an earlier program up to the schema this one
// declares: it compares the entries with the database's catalogue and adds
// what is missing, in one transaction, then writes the version. Only adds:
// a table, column, index or row the entries no longer name stays as it is.
//
// What it adds: every global table; for every account of attaccount, every
// per-account table in both books; the columns of existing tables with their
// defaults; their indexes (found by name); the SQL functions on PostgreSQL;
// the seed rows of a global table it creates; the rows a per-account table
// it creates derives from the account's other tables (the residents' stays
// from the person rows); a column taking over another's values (the rent
// rate) filled from it; the stints an earlier upgrade wrote wrongly for a
// continued employment, repaired; the missing seed rows of an
// existing table only where the program owns the rows (SeedOwner::Program),
// found by key (a table without a key gets them only while empty); and the
// fixed person columns of each account's column catalogue.
class SchemaUpgrade {
public:
    enum class State {
        Current,  // the version and digest of this program
        Older,    // made by an earlier program, or before versions were kept
        Newer,    // made by a later program: refused, left untouched
    };

    explicit SchemaUpgrade(Database &db);

    // The stored version; 0 for a database made before versions were kept.
    int storedVersion();
    State state();

    // Runs the upgrade. The seed rows are read from the install image at
    // imagePath, which holds what the entries and their data files give a new
    // installation. Throws DbError when anything fails; the database is then
    // as it was. Refuses a newer database.
    void run(const QString &imagePath);

    // The older records of leavers' files (a database before version 5) the
    // upgrade could not read, one line each ("{account} {pay account}
    // {file}：{persons}"): carried as pending files whose persons are paid
    // only once the clerk says whether the file reached the bank.
    QStringList unreadOlderFiles() const { return m_unreadOlderFiles; }

    // Takes the persons' locks (core/personlock.h: live and resigned rows
    // of the numbers) before the upgrade writes their rows of the payment
    // record; the login sets it.
    std::function<void(Database &db, const AcctCode &code, const QStringList &empNos)> lockPersons;

    // What the last run could not repair, one line a person: a continued
    // row (a 复职 the older program dated on or before the last day worked)
    // that the version-4 program wrote again before this upgrade kept no
    // trace of its first hire, and the days its punches show before its
    // first employment stay nobody's. Each line is also written to the log.
    const QStringList &notRestored() const { return m_notRestored; }

    // Called before each table is brought up to date, with its name.
    std::function<void(const QString &table)> beforeTable;

    // Writes this program's version row (a new install image, the upgrade's
    // last step).
    static void writeVersion(Database &db);

private:
    struct Stored {
        int version = 0;
        QString hash;
    };
    Stored stored();
    QStringList accountCodes();
    // Creates the table or adds its missing columns and indexes; true when
    // it was created.
    bool upgradeTable(const TableDef &t, const QString &actualName);
    void addSeedRows(Database &image, const TableDef &t, bool created);
    // The rows a table it created in an existing account derives from the
    // account's other tables (TableDef::deriveSelect).
    void fillDerived(const TableDef &t, const QString &actualName, const AcctCode &code);
    // A database the version-4 upgrade gave its stints: a row an older
    // program left after a 复职 dated on or before its last day worked is
    // one employment from its first hire (SchemaTables::continuedStintRepair).
    void repairContinuedStints(const QString &stintTable, const AcctCode &code);
    // A database before version 5: each file the leavers' record (leavepaid)
    // names becomes a done 离职人员 file of the payment record, paying each
    // row the amount of its amount item; a file with a row it cannot read
    // (no amount, an item no longer there) becomes a pending one. The lines
    // of those not read.
    QStringList carryOlderLeaverFiles(const AcctCode &code);

    // The lines of notRestored() for the account's rows.
    void noteDaysNotRestored(const QString &stintTable, const AcctCode &code);

    Database &m_db;
    QStringList m_unreadOlderFiles;
    QStringList m_notRestored;
};

// The workstation a file carried over from an older record is recorded on.
inline const QString kOlderRecordHost = QStringLiteral("升级前的记录");

inline const QString kSchemaNewerMessage =
    QStringLiteral("数据库的版本(第%1版)比本程序(第%2版)新,不能打开!请使用新版本的程序.");
