/*
 * Fills the one shared ProcedureRegistry with the procedures of each module, so that a program
 * block needs one call and no knowledge of the modules.
 */
#include "app/modules.h"

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "attendance_results/procs/attendanceresultsprocs.h"
#include "core/procs/coreprocs.h"
#include "database/procedures.h"
#include "facilities/procs/facilitiesprocs.h"
#include "payroll/procs/payrollprocs.h"
#include "personnel/procs/personnelprocs.h"
#include "scheduling/procs/schedulingprocs.h"

void RegisterModuleProcedures()
{
    // The initializer of a local static runs on the first call only, so a repeated call registers
    // nothing twice.
    static const bool once = [] {
        ProcedureRegistry &r = ProcedureRegistry::instance();
        Procs::registerCoreProcedures(r);
        Procs::registerPersonnelProcedures(r);
        Procs::registerSchedulingProcedures(r);
        Procs::registerAttendanceResultsProcedures(r);
        Procs::registerAttendanceRecordsProcedures(r);
        Procs::registerPayrollProcedures(r);
        Procs::registerFacilitiesProcedures(r);
        return true;
    }();
    (void)once;
}
