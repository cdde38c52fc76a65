// The score and grade of a person's appraisal sheet.

#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/procedures.h"
#include "personnel/appraisal.h"
#include "personnel/procs/personnelprocs.h"
#include "personnel/procs/personrow.h"

using namespace Qt::StringLiterals;

namespace {

// exec At_UpdatePaScore :filename,:emp_no[,:issue]
//
// PaScore and Level_name of the person row (:issue, which must hold the
// number; else the live row of the number, or its only row) from the sheet's
// lines and the grade levels, by the rule of PaGrading
// (personnel/appraisal.h): the weighted mean sum(score * weight) /
// sum(weight) to two places, the level whose bounds hold it. Without a
// weighted line both are cleared. A resigned namesake's score stays as it
// was.
void updatePaScore(ProcContext &ctx)
{
    Database &db = ctx.db();
    // both books share the person table
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString person = AccountTables::sharedTable(u"person"_s, code);
    const QString empNo = ctx.text(1).trimmed();
    const QVariant issue = Procs::meantPersonRow(db, person, empNo, Procs::issueArgument(ctx, 2));
    if (!issue.isValid())
        return;
    // the row's person before the scores are read
    PersonLock::TakeRows(db, code, {issue.toLongLong()});
    const QList<PaLine> sheet = ReadPaLines(
        db, u"select id,TemplateName,kpi_issue,kpi_name,quanzhong,score from PaCont where emp_no=? order by id"_s,
        {empNo});
    const std::optional<Decimal> score = PaGrading::weightedScore(sheet);
    const QString level = score ? PaGrading::levelFor(*score, ReadPaLevels(db)) : QString();
    db.exec(u"update %1 set PaScore=?, Level_name=? where issue=?"_s.arg(person),
            {score ? score->toSqlValue() : QVariant(), level.isEmpty() ? QVariant() : QVariant(level), issue});
}

}  // namespace

namespace Procs {

void registerAppraisalProcedures(ProcedureRegistry &r)
{
    r.add(u"At_UpdatePaScore"_s, 2, 3, updatePaScore);
}

}  // namespace Procs
