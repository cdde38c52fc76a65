#pragma once

class ProcedureRegistry;

// The personnel module's stored procedures: departments, persons, the
// user's own person columns, rewards and penalties, training, statistics,
// the appraisal score.
namespace Procs {

void registerPersonnelProcedures(ProcedureRegistry &r);
void registerDepartmentProcedures(ProcedureRegistry &r);
void registerPersonProcedures(ProcedureRegistry &r);
void registerPersonExtraProcedures(ProcedureRegistry &r);
void registerRewardProcedures(ProcedureRegistry &r);
void registerTrainingProcedures(ProcedureRegistry &r);
void registerStatisticsProcedures(ProcedureRegistry &r);
void registerAppraisalProcedures(ProcedureRegistry &r);

}  // namespace Procs
