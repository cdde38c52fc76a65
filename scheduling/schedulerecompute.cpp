/*
 * Turns changed schedule days, or whole persons, into the person-day list that
 * ChangedDays::Recompute takes, and hands back its result.
 */
#include "scheduling/schedulerecompute.h"

#include <QDate>

namespace Schedule {

int RecomputeScheduleChanges(Database &db, const AcctCode &code, const ScheduleChanges &changes, bool useFuzzy)
{
    const QDate first(code.year(), code.month(), 1);
    if (!first.isValid())
        return 0;
    QList<ChangedDays::PersonDay> days;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Day 1 is the first itself, hence d - 1; the days must lie in the month, or the date runs
        // into a neighbouring one.
        for (int d : it.value())
            days << ChangedDays::PersonDay{it.key(), first.addDays(d - 1)};
    }
    return ChangedDays::Recompute(db, code, days, useFuzzy);
}

int RecomputePersonsTerm(Database &db, const AcctCode &code, const QStringList &empNos, bool useFuzzy,
                         ChangedDays::Books books)
{
    if (empNos.isEmpty())
        return 0;
    return ChangedDays::Recompute(db, code, ChangedDays::WholeTerm(db, code, empNos), useFuzzy, books);
}

}  // namespace Schedule
