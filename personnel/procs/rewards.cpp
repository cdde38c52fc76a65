// The procedures of the rewards and penalties register.

#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/procs/personnelprocs.h"

#include <QSqlQuery>

namespace {

// exec At_TotalJfa :filename,:emp_no
// A person's totals in the account's book: of the live rows (cz 0) of
// personjfa, those typed 奖励 give the reward count and the sum of their
// amounts, those typed 处罚 the penalty count and sum; rows of any other
// type count in neither. The totals are kept in jfatotal, one row per
// person; a person left without live rows has none.
void totalJfa(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString rows = AccountTables::bookTable(QStringLiteral("personjfa"), code);
    const QString totals = AccountTables::bookTable(QStringLiteral("jfatotal"), code);
    const QString empNo = ctx.text(1).trimmed();
    // the person's totals are the person's rows: under the person's lock (a
    // leaver's under the leaver's), also when called on its own
    PersonLock::Take(db, code, {empNo});
    PersonLock::TakeResigned(db, code, {empNo});

    QSqlQuery q = db.query(
        QStringLiteral("select "
                       "sum(case when trim(jfastyle)=? then 1 else 0 end), "
                       "sum(case when trim(jfastyle)=? then coalesce(amount,0) else 0 end), "
                       "sum(case when trim(jfastyle)=? then 1 else 0 end), "
                       "sum(case when trim(jfastyle)=? then coalesce(amount,0) else 0 end), "
                       "count(*) "
                       "from %1 where emp_no=? and cz=0")
            .arg(rows),
        {QStringLiteral("奖励"), QStringLiteral("奖励"), QStringLiteral("处罚"), QStringLiteral("处罚"), empNo});
    nextRow(q);
    const QVariantList values{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    const int live = q.value(4).toInt();
    q.finish();

    db.exec(QStringLiteral("delete from %1 where emp_no=?").arg(totals), {empNo});
    if (live == 0)
        return;
    db.exec(QStringLiteral("insert into %1 (emp_no, jl_count, jl_amount, cf_count, cf_amount) values (?, ?, ?, ?, ?)")
                .arg(totals),
            QVariantList{empNo} + values);
}

}  // namespace

namespace Procs {

void registerRewardProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_TotalJfa"), 2, totalJfa);
}

}  // namespace Procs
