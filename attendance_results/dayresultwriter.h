#pragma once

// Writes daily result rows into attendrec<code> with one upsert on the live
// row key (emp_no, fdate) where cz = 0: a new row is inserted unapproved, an
// existing unapproved row is rewritten in every computed column, and an
// approved row is left as it stands. remark is never written.

#include "attendance_results/daycompute.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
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
    // The rows of leavers of the term (cz = 1): an unapproved row of the
    // day is rewritten, an approved one left alone, a missing one inserted
    // with cz = 1, in batches as the live rows are.
    struct LeaverRows {};
    DayResultWriter(Database &db, const AcctCode &code, LeaverRows);
    // Leaver rows: reads which of the persons' days [from, to] have a row
    // already, in one query, before their rows are added; a person not
    // read so is looked up a day at a time.
    void readExistingDays(const QStringList &empNos, const QDate &from, const QDate &to);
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
    QSet<QString> m_known;                             // persons whose days were read
    QHash<QPair<QString, QDate>, qint64> m_existing;   // their days' rows (issue)
};

}  // namespace Attendance
