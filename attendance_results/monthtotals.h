#pragma once

// The month totals of the attendance results: the month figure columns of
// the person table summed from the daily result rows, the year-to-date
// "_00" columns, the leave columns and the transferred staff's rows. The B
// books write the "K" twins of every column.

#include "attendance_results/monthfigures.h"
#include "database/rowset.h"
#include "database/sqlpart.h"
#include "core/employment.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Database;
class RawRows;

namespace Attendance {

struct TotalsProgress {
    int personIndex = 0;       // 0-based entry of the list
    int personCount = 0;
    QString empNo;
};

using TotalsProgressFn = std::function<void(const TotalsProgress &)>;

// At_TotalAttend followed by At_TotalWholeYearAtt for each listed person,
// the daily rows read in batches, one transaction per chunk of persons.
// Returns the number of persons totalled; cancel is checked between chunks.
// A failing chunk throws DbError with nothing of that chunk written; the
// chunks before it stay committed.
int TotalAttendRange(Database &db, const QString &filename, const QStringList &empNos,
                     const QDate &from, const QDate &to, bool approvedOnly,
                     const TotalsProgressFn &progress = {}, const std::function<bool()> &cancel = {});

// The month totals of one account and book: the SQL of the area. Runs in the
// caller's transaction; every method either completes or throws DbError.
class MonthTotals {
public:
    // Throws DbError "帐套代码错误" for a code that is not one.
    MonthTotals(Database &db, const QString &filename);

    // The account term; the calendar month of the code when the account has
    // no row in attaccount.
    std::pair<QDate, QDate> term();

    // The month figure columns of the person from the daily rows of
    // [from, to] (only approved rows when approvedOnly) and the transfer rows.
    void totalAttend(const QString &empNo, const QDate &from, const QDate &to, bool approvedOnly);
    // The person's year-to-date columns.
    void totalWholeYear(const QString &empNo);
    // totalAttend over the term, every row, then totalWholeYear.
    void execTotalAttend(const QString &empNo);
    // The leave month columns and their year-to-date columns of every person
    // row, resigned ones included.
    void totalLeave();
    // execTotalAttend for every person with transfer rows: the live person
    // of the number for its live rows, the number's leaver of the term for
    // a leaver's rows (or rows of a number no live person holds).
    void totalTransfers();
    // The figures of one transfer row; none when it is gone.
    std::optional<TransferValues> transferRow(qint64 issue);
    // A transfer row changed: the old figures out of the person's month
    // figures, the new ones in, whatever days and rows the clerk's last
    // total took; then the year-to-date columns. A month-approved person
    // keeps the month figures. The person whose row it is: the live person
    // of the number, or for a leaver's row (leaverRow, or a row of a number
    // no live person holds) the number's leaver of the term (their lock
    // taken here).
    void applyTransferChange(const QString &empNo, const TransferValues &removed, const TransferValues &added,
                             bool leaverRow = false);
    // Both parts for many persons, in chunks of chunkSize, each chunk in a
    // transaction of its own, then the leavers of the month among them
    // (their days up to resigning). Returns the persons totalled.
    int totalRange(const QStringList &empNos, const QDate &from, const QDate &to, bool approvedOnly,
                   const TotalsProgressFn &progress = {}, const std::function<bool()> &cancel = {},
                   int chunkSize = 500);

    // One daily item as a cross-tab by day of the month (At_ItemTotal).
    RowSet itemTotal(const QString &item);
    // The largest, or the smallest non-zero, value of each daily figure and
    // who holds it (at_maxmin).
    RowSet maxMin(bool largest);

private:
    enum Parts { MonthPart = 1, YearPart = 2 };
    int totalPersons(const QStringList &empNos, const QDate &from, const QDate &to, bool approvedOnly, int parts);
    // The leavers of the month among the numbers: their rows (cz = 1) of the
    // days up to resigning, in a transaction of its own under their locks.
    int totalLeavers(const QStringList &empNos, const QDate &from, const QDate &to, bool approvedOnly);
    // The person rows totalPersons takes: the live ones, or with m_leavers
    // the rows of m_leaverRows; and the same as the writer's key condition.
    SqlPart personState();
    // Runs the work with the leavers' rows as the persons totalPersons
    // takes (m_leavers, m_leaverRows), and back to the live ones after it.
    // Runs the work for the live person of the number, else as the
    // number's leaver of the term (their lock taken); nothing when neither.
    void onePerson(const QString &empNo, const std::function<void()> &work);
    void asLeavers(const QList<Employment::Person> &leavers, const std::function<void()> &work);
    // A transfer row's difference added to the month figures of the person
    // row of the state, and its year sums.
    void applyTransferDifference(const QString &emp, const TransferValues &removed, const TransferValues &added);
    QString rowKeyState();
    void loadSettings();
    QList<int> earlierMonthsOfYear();
    // Each earlier month of the year, each person's row there (the live
    // one, else the latest; filter narrows them): take reads cols from
    // column 1 on.
    void readEarlierMonths(const QStringList &cols, const QString &filter, const QVariantList &params,
                           const std::function<void(const QString &emp, const RawRows &q)> &take);
    QString suffixed(const QString &column) const;
    QString approvedColumn() const;

    Database &m_db;
    AcctCode m_code;
    bool m_leavers = false;
    // with m_leavers: each number's leaver of the term (core/employment.h)
    QHash<QString, Employment::Person> m_leaverRows;
    QString m_person;      // person<suffix>
    QString m_daily;       // attendrec<code>
    QString m_transfers;   // attendrecChg<code>
    struct Settings;
    std::shared_ptr<Settings> m_settings;
};

}  // namespace Attendance
