#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

// The person record: one row per employee in person + TableSuffix. The
// columns and the database's defaults are declared with the schema; what a
// new person starts with in the editor is gathered here.
namespace PersonRecord {

// "person" + TableSuffix, checked.
QString tableName();

// Column -> value of a new person: every column default of the table plus
// the entry and hire dates, which start as today.
QVariantMap defaults(const QDate &today);

}  // namespace PersonRecord

// Sets the defaults of a new person into a row being appended (keys are
// column names as the schema spells them); today is the server's date.
void AppendPersonDefaults(QVariantMap &row);
