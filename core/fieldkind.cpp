/*
 * Reduces Qt meta type ids and declared column types to one small set of field kinds, so that
 * values from a driver and columns from the schema can be handled alike. Both functions are plain
 * lookups without state.
 */
#include "core/fieldkind.h"
#include "database/schema.h"

#include <QMetaType>

FieldKind FieldKindOfMetaType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Number;
    case QMetaType::Bool:
        return FieldKind::Bool;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    // Strings end here, and so does an invalid or unlisted type id.
    default:
        return FieldKind::Text;
    }
}

FieldKind FieldKindOfColumn(const ColumnDef &c)
{
    switch (c.type) {
    case ColType::Int:
    case ColType::BigInt:
    case ColType::Identity:
        return FieldKind::Integer;
    case ColType::Bit:
        return FieldKind::Bool;
    case ColType::Decimal:
    case ColType::Float:
        return FieldKind::Number;
    case ColType::Date:
        return FieldKind::Date;
    case ColType::DateTime:
        return FieldKind::DateTime;
    case ColType::Blob:
        return FieldKind::Blob;
    case ColType::Text:
    case ColType::Memo:
        return FieldKind::Text;
    }
    // Reached only by a value that matches no case above; it is treated as text, like an unlisted
    // meta type.
    return FieldKind::Text;
}
