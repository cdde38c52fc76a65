#pragma once

class ProcedureRegistry;

// The facilities' stored procedures, registered into the procedures component.
namespace Procs {

void registerFacilitiesProcedures(ProcedureRegistry &r);
// At_BedMove: the occupants of two beds exchanged.
void registerDormProcedures(ProcedureRegistry &r);
// Sp_totalraw, Sp_totalMonraw and their materials forms: the stock totals
// the warehouse reports read.
void registerRawTotalsProcedures(ProcedureRegistry &r);

}  // namespace Procs
