// Procedures of the shift table.

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "scheduling/procs/schedulingprocs.h"

namespace {

// The table name is spliced into SQL text and cannot be bound like a value, so the raw account
// code goes through AccountTables::checked first.
QString shiftTableOf(const QString &raw)
{
    return AccountTables::bookTable(QStringLiteral("team"), AccountTables::checked(raw));
}

// execute At_copyteam :filename,:team_nosour,:team_nodest,:team_name
// A new shift under the target code and name with every other value of the
// source shift. The target must be a new code: copying never overwrites.
void copyTeam(ProcContext &ctx)
{
    Database &db = ctx.db();
    const QString table = shiftTableOf(ctx.text(0));
    const QString source = ctx.text(1).trimmed();
    const QString target = ctx.text(2).trimmed();
    const QString name = ctx.text(3).trimmed();

    if (target.isEmpty())
        throw DbError(QStringLiteral("目的班别代号不能为空!"));
    // Both lengths are counted after trimming and in QChar units, so a name of 20 Chinese
    // characters still passes.
    if (target.size() > 3 || name.size() > 20)
        throw DbError(QStringLiteral("班别代号最多3位，班别名称最多20位!"));
    if (!db.tableExists(table))
        throw DbError(QStringLiteral("数据表不存在: %1").arg(table));
    if (!db.hasRows(QStringLiteral("select team_no from %1 where team_no=?").arg(table), {source}))
        throw DbError(QStringLiteral("没有这样的班次!"));
    if (db.hasRows(QStringLiteral("select team_no from %1 where team_no=?").arg(table), {target}))
        throw DbError(QStringLiteral("记录已经存在!"));

    // The columns are read from the table itself, so a column added to it later is copied without
    // a change here. The code and name are left out because the insert supplies them itself.
    QStringList others;
    for (const QString &column : SchemaOps::tableColumns(db, table)) {
        if (column != QLatin1String("team_no") && column != QLatin1String("team_name"))
            others << Dialect::checkedIdentifier(column);
    }
    const QString rest = others.isEmpty() ? QString() : QStringLiteral(",") + others.join(u',');
    // %2 stands in both column lists, which keeps the inserted and selected columns in the same
    // order. With columns a and b this reads insert into T (team_no,team_name,a,b) select ?,?,a,b
    // from T where team_no=?; the first two marks take the target and name, the last the source.
    db.exec(QStringLiteral("insert into %1 (team_no,team_name%2) select ?,?%2 from %1 where team_no=?").arg(table, rest),
            {target, name, source});
}

}  // namespace

namespace Procs {

void registerSchedulingProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_copyteam"), 4, copyTeam);
    registerScheduleProcedures(r);
    registerDefaultProcedures(r);
    registerCalendarProcedures(r);
    registerPerTeamProcedures(r);
}

}  // namespace Procs
