#pragma once

// What a field holds, as grids, filters, helpers and dialogs need to know it
// to show, compare and sum its values.
enum class FieldKind { Text, Integer, Number, Bool, Date, DateTime, Blob };

struct ColumnDef;

// The kind of a value as the driver hands it over.
FieldKind FieldKindOfMetaType(int typeId);
// The kind of a column as the schema declares it (SQLite hands dates and
// flags over as text, so the declaration is the better guide).
FieldKind FieldKindOfColumn(const ColumnDef &c);

inline bool isNumericKind(FieldKind k)
{
    return k == FieldKind::Integer || k == FieldKind::Number;
}
