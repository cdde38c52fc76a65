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

// The statement (%1 the stint table, %2 the account's table suffix) that
// gives a stint written by the version-4 upgrade from a 复职 dated on or
// before the last day worked its first hire back: the older program counted
// such a row as one employment.
QString continuedStintRepair();

// The select (%1 the stint table, %2 the account's table suffix) of the
// days a row's own punches lie before its first recorded stint, on which no
// other row of its number was employed: emp_no, emp_name, the day, by row
// and day. A continued row the version-4 program wrote again (its
// resignation, 复职 or hire day set the older columns from the stints) kept
// no trace of its first hire, and such days are what it lost.
QString daysBeforeFirstStint();

}  // namespace SchemaTables
