// The resignation table of the personnel statistics.

#include "core/accounts.h"
#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/personstats.h"
#include "personnel/procs/personnelprocs.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// exec At_dimissionRate :filename,:accountname
// One row per department over the account's term (its first to its last
// day): 部门, 离职率% (PersonStats::resignationRate), 期初人数 (hired before
// the term and not resigned before it), 本月入职 (hired in the term),
// 本月离职 (resigned in the term) and 期末人数 (hired by the term's end and
// not resigned by then). Departments without any of these are left out;
// the rows come by department. The account name only labels the call.
void dimissionRate(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    const auto [first, last] = Accounts::termOf(db, code);
    const QVariant from = Dialect::dateToDb(db.kind(), first);
    const QVariant to = Dialect::dateToDb(db.kind(), last);

    // resigned before a day: cz 1 with a resignation date before it
    QSqlQuery q = db.query(
        QStringLiteral("select coalesce(deptment,''), "
                       "sum(case when in_date < ? and not (cz=1 and cz_date < ?) then 1 else 0 end), "
                       "sum(case when in_date >= ? and in_date <= ? then 1 else 0 end), "
                       "sum(case when cz=1 and cz_date >= ? and cz_date <= ? then 1 else 0 end), "
                       "sum(case when in_date <= ? and not (cz=1 and cz_date <= ?) then 1 else 0 end) "
                       "from %1 group by coalesce(deptment,'') order by coalesce(deptment,'')")
            .arg(person),
        {from, from, from, to, from, to, to, to});
    RowSet rows({QStringLiteral("部门"), QStringLiteral("离职率%"), QStringLiteral("期初人数"),
                 QStringLiteral("本月入职"), QStringLiteral("本月离职"), QStringLiteral("期末人数")});
    while (nextRow(q)) {
        const int atStart = q.value(1).toInt(), hired = q.value(2).toInt(), left = q.value(3).toInt(),
                  atEnd = q.value(4).toInt();
        if (atStart == 0 && hired == 0 && left == 0 && atEnd == 0)
            continue;
        rows.addRow({q.value(0).toString().trimmed(),
                     PersonStats::resignationRate(left, atStart, hired).toString(), atStart, hired, left, atEnd});
    }
    ctx.setRows(rows);
}

}  // namespace

namespace Procs {

void registerStatisticsProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_dimissionRate"), 2, dimissionRate);
}

}  // namespace Procs
