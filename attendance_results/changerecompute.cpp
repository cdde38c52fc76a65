#include "attendance_results/changerecompute.h"

#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/dayresultwriter.h"
#include "attendance_results/leaverdays.h"
#include "core/figuresbehind.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace Attendance {

namespace {

constexpr int kChunkPersons = 500;

}  // namespace

QMap<QString, QList<QDate>> DaysAfterChange(const QList<ChangedSpan> &changes, const QDate &termFrom,
                                            const QDate &termTo)
{
    // gathered by number first (a file's changes are a day of a person each,
    // thousands of them), then sorted and put in number order once
    QHash<QString, QList<QDate>> days;
    days.reserve(changes.size());
    for (const ChangedSpan &c : changes) {
        const QString empNo = c.empNo.trimmed();
        if (empNo.isEmpty() || !c.from.isValid() || !c.to.isValid() || c.from > c.to)
            continue;
        const QDate first = qMax(c.from.addDays(-1), termFrom);
        const QDate last = qMin(c.to.addDays(1), termTo);
        if (first > last)
            continue;
        QList<QDate> &list = days[empNo];
        for (QDate d = first; d <= last; d = d.addDays(1))
            list << d;
    }
    QMap<QString, QList<QDate>> out;
    for (auto it = days.begin(); it != days.end(); ++it) {
        QList<QDate> &list = it.value();
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        out.insert(it.key(), list);
    }
    return out;
}

ChangeOutcome RecomputeAfterChange(Database &db, const QString &filename, const QList<ChangedSpan> &changes,
                                   bool useFuzzy)
{
    ChangeOutcome outcome;
    if (changes.isEmpty())
        return outcome;
    DayInputsReader reader(db, filename);
    reader.setLockResultRows(true);
    // the writer outlives the savepoint: its statements are freed after a
    // rollback, not inside the failed transaction
    DayResultWriter writer(db, reader.code());
    Transaction tx(db);
    AccountContext account = reader.readTerm();
    const QMap<QString, QList<QDate>> days = DaysAfterChange(changes, account.termFrom, account.termTo);
    // another workstation changing these persons waits until this one has
    // committed, and reads the days' inputs only then: the shifts and the
    // calendar too, which a shift or holiday saved meanwhile has changed
    PersonLock::Take(db, reader.code(), days.keys());
    // their month figures are older than their days until totalled again
    FiguresBehind::mark(db, reader.code(), days.keys());
    reader.readShared(account);

    // persons whose days are alike are read together, in chunks
    QMap<QList<QDate>, QStringList> byDays;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        byDays[it.value()] << it.key();
    for (auto group = byDays.cbegin(); group != byDays.cend(); ++group) {
        const QList<QDate> &list = group.key();
        const QStringList &persons = group.value();
        for (qsizetype start = 0; start < persons.size(); start += kChunkPersons) {
            const QStringList chunk = persons.mid(start, kChunkPersons);
            const QHash<QString, PersonRange> inputs =
                reader.readPersons(chunk, list.first(), list.last(), useFuzzy, account);
            for (const QString &empNo : chunk) {
                const auto it = inputs.constFind(empNo);
                if (it == inputs.constEnd())
                    continue;
                for (const QDate &d : list) {
                    if (it->approvedDays.contains(d)) {
                        ++outcome.approvedKept;
                        continue;
                    }
                    const DayResult r = ComputePersonDay(account, *it, d, useFuzzy);
                    if (r.write)
                        writer.add(r);
                }
            }
        }
    }
    writer.flush();
    // a leaver of the month's days up to resigning are theirs
    const LeaverOutcome leavers = ComputeLeaverDays(db, filename, days, useFuzzy, false);
    tx.commit();
    outcome.written = int(writer.written()) + leavers.written;
    outcome.approvedKept += leavers.approvedKept;
    return outcome;
}

}  // namespace Attendance
