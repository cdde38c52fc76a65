#pragma once

// The captions a clerk reads for the columns of the warehouse tables, as the
// lists title them: goods say 物料, materials 材料. Pick lists built on a
// query of these tables show them instead of the column names.

#include "facilities/warehousevariant.h"

#include <QString>

namespace Warehouse {

// The caption of a column (any case); the column itself when it has none.
QString columnCaption(WarehouseVariant variant, const QString &column);

}  // namespace Warehouse
