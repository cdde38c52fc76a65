#pragma once

// The calculate-attendance run over persons and days: the person-day
// computation of At_ExecCalAtt for many person-days at once, with its reads
// batched by chunks of persons, one transaction per chunk, progress and
// cancel. The calculate-attendance dialog calls it.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

namespace Attendance {

struct RangeProgress {
    int personIndex = 0;       // 0-based entry of the list
    int personCount = 0;
    int dayIndex = 0;          // 0-based day of the range
    int dayCount = 0;
    QString empNo;
    QString empName;
    QDate day;
};

struct RangeOutcome {
    int personDays = 0;        // computed (listed duplicates count each time)
    int written = 0;           // rows inserted or rewritten
    bool cancelled = false;    // stopped by the cancel check; whole chunks stay committed
    int persons = 0;           // persons with a day computed, each once
    int days = 0;              // days of the range inside the account term
};

using RangeProgressFn = std::function<void(const RangeProgress &)>;
using CancelFn = std::function<bool()>;

// Recomputes every day of [from, to] for each listed person (emp_no texts,
// duplicates computed once but counted for each entry); a leaver of the
// month has the days up to resigning computed, after the live persons
// (attendance_results/leaverdays.h). Other persons without a
// live row or exempt from computation (uncalatt "是") are passed over; days
// outside the account term and approved rows are left alone. Persons go in
// chunks of 500 in emp_no order, one transaction each; a chunk is read only
// once its persons' lock is held (core/personlock.h), so a clerk's change
// of one of them is either read or waits until the chunk has committed, and
// a stored day is never older than a clerk's change. Cancel is asked
// between persons; the chunk in progress is then rolled back, and the chunks
// before it stay committed. Throws DbError with nothing of the failing chunk
// written.
RangeOutcome CalcAttendanceRange(Database &db, const QString &filename, const QStringList &empNos,
                                 const QDate &from, const QDate &to, bool useFuzzy,
                                 const RangeProgressFn &progress = {}, const CancelFn &cancel = {});
// The same in chunks of chunkPersons (tests: several chunks of a few persons).
RangeOutcome CalcAttendanceRangeInChunks(Database &db, const QString &filename, const QStringList &empNos,
                                         const QDate &from, const QDate &to, bool useFuzzy,
                                         const RangeProgressFn &progress, const CancelFn &cancel, int chunkPersons);

}  // namespace Attendance
