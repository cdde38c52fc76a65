/*
 * Fetches the largest or smallest daily figures through a procedure, and maps an item's caption
 * back to its column in the daily table.
 */
#include "attendance_results/dailyextremes.h"

#include "attendance_results/itemcrosstab.h"
#include "attendance_results/monthfigures.h"
#include "database/procedures.h"

namespace DailyExtremes {

RowSet read(Database &db, const QString &accountCode, bool largest)
{
    ProcCommand cmd(db);
    cmd.setCommandText(QStringLiteral("exec at_maxmin :filename,:ismax"));
    cmd.setParameters({accountCode, largest ? 1 : 0});
    return cmd.openDataSet();
}

QString columnOf(const QString &item)
{
    // the figures of the item list, the two detail entries aside
    const QString caption = item.trimmed();
    // A matching caption is not enough: an entry whose code has no daily column is passed over.
    for (const Attendance::CrossTabItem &i : Attendance::CrossTabItems())
        if (i.caption == caption && Attendance::DailyColumnOf(i.code) >= 0)
            return i.code;
    return QString();
}

}  // namespace DailyExtremes
