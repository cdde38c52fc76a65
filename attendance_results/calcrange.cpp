#include "attendance_results/calcrange.h"

#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/dayresultwriter.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QHash>
#include <QMap>

namespace Attendance {

namespace {

constexpr int kChunkPersons = 500;

// The listed entries of each person, in emp_no order.
struct Listed {
    QString empNo;
    int entries = 0;
};

QList<Listed> listedPersons(const QStringList &empNos)
{
    QMap<QString, int> counts;
    for (const QString &e : empNos)
        ++counts[e];
    QList<Listed> out;
    out.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << Listed{it.key(), it.value()};
    return out;
}

}  // namespace

RangeOutcome CalcAttendanceRange(Database &db, const QString &filename, const QStringList &empNos, const QDate &from,
                                 const QDate &to, bool useFuzzy, const RangeProgressFn &progress,
                                 const CancelFn &cancel)
{
    RangeOutcome outcome;
    DayInputsReader reader(db, filename);
    if (empNos.isEmpty() || !from.isValid() || !to.isValid() || from > to)
        return outcome;
    const AccountContext account = reader.readAccount();

    // only the days of the term are computed; the bars count every day
    const int dayCount = int(from.daysTo(to)) + 1;
    const QDate first = qMax(from, account.termFrom);
    const QDate last = qMin(to, account.termTo);
    const bool anyDay = first <= last;

    const QList<Listed> persons = listedPersons(empNos);
    RangeProgress step;
    step.personCount = int(empNos.size());
    step.dayCount = dayCount;
    int entryIndex = 0;

    for (qsizetype start = 0; start < persons.size(); start += kChunkPersons) {
        const qsizetype end = qMin(start + kChunkPersons, persons.size());
        QStringList chunk;
        chunk.reserve(end - start);
        for (qsizetype i = start; i < end; ++i)
            chunk << persons.at(i).empNo;

        int chunkPersonDays = 0;
        bool cancelled = false;
        try {
            // the writer outlives the transaction: its statements are freed
            // after a rollback, not inside the failed transaction
            DayResultWriter writer(db, reader.code());
            Transaction tx(db);
            const QHash<QString, PersonRange> inputs =
                anyDay ? reader.readPersons(chunk, first, last, useFuzzy, account) : QHash<QString, PersonRange>();
            for (qsizetype i = start; i < end && !cancelled; ++i) {
                if (cancel && cancel()) {
                    cancelled = true;
                    break;
                }
                const Listed &listed = persons.at(i);
                const auto it = inputs.constFind(listed.empNo);
                const PersonRange *person = it == inputs.constEnd() || it->exempt() ? nullptr : &*it;
                int computed = 0;
                if (person) {
                    for (QDate d = first; d <= last; d = d.addDays(1)) {
                        if (person->approvedDays.contains(d))
                            continue;
                        const DayResult r = ComputePersonDay(account, *person, d, useFuzzy);
                        ++computed;
                        if (r.write)
                            writer.add(r);
                    }
                }
                chunkPersonDays += computed * listed.entries;
                if (progress) {
                    step.empNo = listed.empNo;
                    step.empName = person ? person->info.empName : QString();
                    for (int e = 0; e < listed.entries; ++e, ++entryIndex) {
                        step.personIndex = entryIndex;
                        for (int k = 0; k < dayCount; ++k) {
                            step.dayIndex = k;
                            step.day = from.addDays(k);
                            progress(step);
                        }
                    }
                } else {
                    entryIndex += listed.entries;
                }
            }
            if (cancelled) {
                // a cancelled chunk leaves nothing of itself: the committed
                // chunks before it stay whole
                tx.rollback();
            } else {
                writer.flush();
                tx.commit();
                outcome.personDays += chunkPersonDays;
                outcome.written += int(writer.written());
            }
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("考勤计算失败 (%1 - %2): %3").arg(chunk.first(), chunk.last(), e.reason()),
                          e.statement());
        }
        if (cancelled) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

}  // namespace Attendance
