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
// The warehouse, goods and materials: sp_updaterawbalance, Sp_CopyLastRawRec,
// Sp_ReleaseRaw, sp_deleteRawData, sp_updateRawData and At_Raw_CL_BAL.
void registerRawProcedures(ProcedureRegistry &r);
// Sp_totalraw, Sp_totalMonraw and their materials forms: the stock totals
// the warehouse reports read.
void registerRawTotalsProcedures(ProcedureRegistry &r);
// SP_AutoInsertToRaw: the goods movement of a returnable-goods register row.
void registerRawRetnProcedures(ProcedureRegistry &r);
// St_CalSt: a person's canteen charge over a date range.
void registerCanteenProcedures(ProcedureRegistry &r);

}  // namespace Procs
