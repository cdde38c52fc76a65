#pragma once

// Writes daily result rows into attendrec<code> with one upsert on the live
// row key (emp_no, fdate) where cz = 0: a new row is inserted unapproved, an
// existing unapproved row is rewritten in every computed column, and an
// approved row is left as it stands. remark is never written.

#include "attendance_results/daycompute.h"
#include "kernel/accountcode.h"

#include <QStringList>

#include <memory>

class BulkUpsert;
class Database;

namespace Attendance {

class DayResultWriter {
public:
    // Rows go one statement each on SQLite and in batches on PostgreSQL
    // (database/bulkupsert.h); rowsPerBatch 0 takes the default.
    DayResultWriter(Database &db, const AcctCode &code, int rowsPerBatch = 0);
    // The rows of leavers of the month (cz = 1): an unapproved row of the
    // day is rewritten, an approved one left alone, a missing one inserted
    // with cz = 1; one statement a row (leavers are few).
    struct LeaverRows {};
    DayResultWriter(Database &db, const AcctCode &code, LeaverRows);
    ~DayResultWriter();
    DayResultWriter(const DayResultWriter &) = delete;
    DayResultWriter &operator=(const DayResultWriter &) = delete;

    // Run inside the caller's transaction; rows may be buffered until flush().
    void add(const DayResult &r);
    void flush();

    // Rows inserted or rewritten (approved rows left alone do not count).
    qint64 written() const;

    // The columns written, in binding order.
    static const QStringList &columns();

private:
    std::unique_ptr<BulkUpsert> m_upsert;
    // leavers' rows: the rows not yet there
    std::unique_ptr<BulkUpsert> m_insert;
    Database *m_db = nullptr;
    QString m_table;
};

}  // namespace Attendance
