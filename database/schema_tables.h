#pragma once

#include "database/schema.h"

// The table entries, one function per module; Schema::allTables() joins them.
namespace SchemaTables {

QList<TableDef> core();
QList<TableDef> personnel();
QList<TableDef> appraisal();
QList<TableDef> reports();
QList<TableDef> payroll();
QList<TableDef> pieceWork();
QList<TableDef> scheduling();
QList<TableDef> attendanceRecords();
QList<TableDef> attendanceResults();
QList<TableDef> facilities();

// The month figures of the attendance results kept in the person table: the
// month columns, their year-to-date "_00" twins and the B books' "K" twins.
QList<ColumnDef> personMonthColumns();

}  // namespace SchemaTables
