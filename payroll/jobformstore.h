#pragma once

// The production notices (JobForm), the products each notice orders
// (jobprod) and the processes of each ordered product with their piece
// prices (jobextra). Names are copied from the code lists when a row is
// saved. A notice or product takes its rows below it along when its number
// changes or it is deleted, so no row is left behind under a number that a
// later notice could take again.

#include "database/rowset.h"
#include "payroll/piececodes.h"

#include <QString>

class Database;

struct JobFormRow {
    QString jobNo, poNo, custNo;
};

struct JobProdRow {
    QString prdNo;
    QString qty;  // as typed; empty for none
};

struct JobExtraRow {
    QString extraNo, unit, part;
    QString price;  // as typed; empty for none
};

class JobFormStore {
public:
    explicit JobFormStore(Database &db) : m_db(db) {}

    RowSet notices();                                              // by job_no
    RowSet products(const QString &jobNo);                         // by prd_no
    RowSet processes(const QString &jobNo, const QString &prdNo);  // by extra_no
    // The process row of a notice's product, for the piece-work editor.
    RowSet process(const QString &jobNo, const QString &prdNo, const QString &extraNo);

    // Each saves a new row when the stored key is empty, else the row stored
    // under it; PieceRefused with the field to focus, or DbError.
    void saveNotice(const JobFormRow &row, const QString &storedJobNo);
    void saveProduct(const QString &jobNo, const JobProdRow &row, const QString &storedPrdNo);
    void saveProcess(const QString &jobNo, const QString &prdNo, const JobExtraRow &row,
                     const QString &storedExtraNo);

    // A notice goes with its products and their processes; a product with
    // its processes.
    void removeNotice(const QString &jobNo);
    void removeProduct(const QString &jobNo, const QString &prdNo);
    void removeProcess(const QString &jobNo, const QString &prdNo, const QString &extraNo);

private:
    void announce();
    Database &m_db;
};
