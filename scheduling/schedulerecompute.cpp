#include "scheduling/schedulerecompute.h"

#include "core/accounts.h"
#include "database/database.h"
#include "database/procedures.h"

#include <QDate>
#include <QPair>
#include <algorithm>

namespace Schedule {

void RecomputeScheduleChanges(Database &db, const AcctCode &code, const ScheduleChanges &changes, bool useFuzzy)
{
    const QDate first(code.year(), code.month(), 1);
    if (!first.isValid())
        return;
    // persons that share a range are computed in one call
    QMap<QPair<int, int>, QStringList> byRange;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const auto [lo, hi] = std::minmax_element(it.value().cbegin(), it.value().cend());
        byRange[{*lo, *hi}] << it.key();
    }
    for (auto it = byRange.cbegin(); it != byRange.cend(); ++it) {
        const QDate from = first.addDays(it.key().first - 1);
        // the day after the last change: its window starts where the changed day ends
        const QDate to = first.addDays(it.key().second);
        executeProcedure(db, QStringLiteral("exec At_CalAttPersons :filename,:fd,:td,:emp_nos,:usefuzzy"),
                         {code.text(), from, to, it.value(), useFuzzy});
    }
}

void RecomputePersonsTerm(Database &db, const AcctCode &code, const QStringList &empNos, bool useFuzzy)
{
    if (empNos.isEmpty())
        return;
    const auto [from, to] = Accounts::termOf(db, code);
    executeProcedure(db, QStringLiteral("exec At_CalAttPersons :filename,:fd,:td,:emp_nos,:usefuzzy"),
                     {code.text(), from, to, empNos, useFuzzy});
}


}  // namespace Schedule
