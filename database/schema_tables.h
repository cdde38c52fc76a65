#pragma once

#include "database/schema.h"

// The table entries, one function per module; Schema::allTables() joins them.
namespace SchemaTables {

QList<TableDef> core();
QList<TableDef> reports();
QList<TableDef> payroll();
QList<TableDef> scheduling();

}  // namespace SchemaTables
