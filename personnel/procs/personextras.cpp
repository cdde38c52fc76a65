// Procedures of the person file's extras: the catalogue after a user column
// is dropped, and the row of the registration form.

#include "core/accounttables.h"
#include "core/personscope.h"
#include "database/database.h"
#include "database/procedures.h"
#include "database/rowset.h"
#include "personnel/personudflds.h"
#include "personnel/procs/personnelprocs.h"
#include "personnel/procs/personrow.h"
#include "personnel/regform.h"

#include <QSqlQuery>

namespace {

// exec At_ReIndexPerItems :filename,:fld
void reindexPerItems(ProcContext &ctx)
{
    PersonUdf::Store(ctx.db(), ctx.text(0)).reindexCatalogue(ctx.text(1));
}

// exec At_RegTable :filename,:emp_no[,:issue]
// :filename is the table suffix. One row: the person row :issue (which must
// hold the number), else the live person of the number, else its newest
// resigned row; no row when nobody has the number.
void regTable(ProcContext &ctx)
{
    Database &db = ctx.db();
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), AccountTables::checked(ctx.text(0)));
    const QString empNo = ctx.text(1).trimmed();
    const QVariant issue = Procs::issueArgument(ctx, 2);
    if (issue.isValid()) {
        QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where issue=? and rtrim(emp_no)=?")
                                   .arg(RegForm::columns().join(u','), table),
                               {issue, empNo});
        ctx.setRows(RowSet::fromQuery(q));
        return;
    }
    QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where emp_no=? order by cz,issue desc limit 1")
                               .arg(RegForm::columns().join(u','), table),
                           {empNo});
    ctx.setRows(RowSet::fromQuery(q));
}

}  // namespace

namespace Procs {

void registerPersonExtraProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_ReIndexPerItems"), 2, reindexPerItems);
    r.add(QStringLiteral("At_RegTable"), 2, 3, regTable);
}

}  // namespace Procs
