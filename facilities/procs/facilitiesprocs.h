#pragma once

class ProcedureRegistry;

// The facilities' stored procedures, registered into the procedures component.
namespace Procs {

void registerFacilitiesProcedures(ProcedureRegistry &r);
// At_BedMove: the occupants of two beds exchanged.
void registerDormProcedures(ProcedureRegistry &r);
// At_UpdateWaterElecRec: the rooms' meter rows kept in step with the tree;
// At_CalWaterElect: one resident's charges.
void registerWaterElecProcedures(ProcedureRegistry &r);
// St_CalSt: a person's canteen charge over a date range.
void registerCanteenProcedures(ProcedureRegistry &r);

}  // namespace Procs
