/*
 * Computes daily results for people who resigned during the account's term. CalcLeaverRange cuts a
 * date range into chunks of persons and gives each chunk its own transaction around
 * ComputeLeaverDays, which can also be called directly with separate days for each person. That
 * function takes the locks, reads all inputs for the widest span of days, computes day by day and
 * writes through one DayResultWriter. It opens no transaction itself, so the caller must hold one.
 */
#include "attendance_results/leaverdays.h"

#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/dayresultwriter.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace Attendance {

QStringList LeaversOfMonth(Database &db, const AcctCode &code, const QStringList &empNos)
{
    if (empNos.isEmpty())
        return {};
    return Employment::Scope::ofAccount(db, code).leaverNumbers(empNos);
}

LeaverOutcome ComputeLeaverDays(Database &db, const QString &filename, const QMap<QString, QList<QDate>> &days,
                                bool useFuzzy, bool skipExempt)
{
    LeaverOutcome outcome;
    if (days.isEmpty())
        return outcome;
    const AcctCode code = AccountTables::checked(filename);
    const QStringList leavers = LeaversOfMonth(db, code, days.keys());
    if (leavers.isEmpty())
        return outcome;
    DayInputsReader reader(db, filename);
    reader.setLeavers(true);
    reader.setLockResultRows(true);
    AccountContext account = reader.readTerm();
    // their rows are held before their days' inputs are read, the shifts
    // and holidays too, as a live person's are
    PersonLock::TakeResigned(db, code, leavers);
    reader.readShared(account);
    // One read covers everybody, from the earliest first day to the latest last day. Only the ends
    // of each list are looked at, so the lists must be in ascending order: with 3 to 5 for one
    // person and 10 for another, 3 to 10 is read for both.
    QDate first, last;
    for (const QString &e : leavers) {
        const QList<QDate> list = days.value(e);
        if (list.isEmpty())
            continue;
        first = first.isValid() ? qMin(first, list.first()) : list.first();
        last = last.isValid() ? qMax(last, list.last()) : list.last();
    }
    if (!first.isValid())
        return outcome;
    const QHash<QString, PersonRange> inputs = reader.readPersons(leavers, first, last, useFuzzy, account);
    if (inputs.isEmpty())
        return outcome;
    DayResultWriter writer(db, reader.code(), DayResultWriter::LeaverRows{});
    writer.readExistingDays(inputs.keys(), first, last);
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
        if (skipExempt && it->exempt())
            continue;
        int computed = 0;
        // Goes by the person's own list, not by the common span, so days read only for others are
        // not computed.
        for (const QDate &d : days.value(it.key())) {
            // the days after resigning are no longer the person's
            if (d > it->resignedOn)
                continue;
            if (it->approvedDays.contains(d)) {
                ++outcome.approvedKept;
                continue;
            }
            // A day counts as computed even when its result asks for no write, so personDays can
            // exceed the rows written.
            const DayResult r = ComputePersonDay(account, *it, d, useFuzzy);
            ++computed;
            if (r.write)
                writer.add(r);
        }
        outcome.personDays += computed;
        if (computed > 0)
            ++outcome.persons;
    }
    // The count of written rows is taken only after the flush.
    writer.flush();
    outcome.written = int(writer.written());
    return outcome;
}

LeaverOutcome CalcLeaverRange(Database &db, const QString &filename, const QStringList &empNos, const QDate &first,
                              const QDate &last, bool useFuzzy, int chunkPersons)
{
    LeaverOutcome outcome;
    if (!first.isValid() || !last.isValid() || first > last)
        return outcome;
    const AcctCode code = AccountTables::checked(filename);
    const QStringList leavers = LeaversOfMonth(db, code, empNos);
    if (leavers.isEmpty())
        return outcome;
    // Built in ascending order, as ComputeLeaverDays expects of its lists.
    QList<QDate> range;
    for (QDate d = first; d <= last; d = d.addDays(1))
        range << d;
    // a chunk of persons a transaction, as the live persons go: a clerk's
    // save waits for one chunk, not for all of them
    const int chunk = qMax(1, chunkPersons);
    for (qsizetype start = 0; start < leavers.size(); start += chunk) {
        QMap<QString, QList<QDate>> days;
        for (const QString &e : leavers.mid(start, chunk))
            days.insert(e, range);
        // A failure in a later chunk leaves the chunks before it committed.
        Transaction tx(db);
        // The leavers are looked up again inside the transaction, and exempt persons are passed
        // over in this run.
        const LeaverOutcome part = ComputeLeaverDays(db, filename, days, useFuzzy, true);
        tx.commit();
        outcome.persons += part.persons;
        outcome.personDays += part.personDays;
        outcome.written += part.written;
        outcome.approvedKept += part.approvedKept;
    }
    return outcome;
}

}  // namespace Attendance
