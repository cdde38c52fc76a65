#pragma once

// What a field holds, as grids, filters, helpers and dialogs need to know it
// to show, compare and sum its values.
enum class FieldKind { Text, Integer, Number, Bool, Date, DateTime, Blob };

inline bool isNumericKind(FieldKind k)
{
    return k == FieldKind::Integer || k == FieldKind::Number;
}
