#pragma once

// 物品仓存警示 / 材料仓存警示: the items whose balance is below their minimum
// stock, read-only, with export (F6) and close (Esc). One window per
// variant; the opener brings an open one to the front with its rows read
// again.

#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"
#include "facilities/warehousevariant.h"

#include <QWidget>

class TFrmStWarn : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmStWarn(WarehouseVariant variant, QWidget *parent = nullptr);
    ~TFrmStWarn() override;

    QLabel *Label1;  // the heading
    QPushButton *F6BTN, *EscBTN;

    WarehouseVariant variant() const { return m_variant; }
    static QList<GridColumn> columns(WarehouseVariant v);
    void requery();
    void ExportClick();

private:
    WarehouseVariant m_variant;
    ListWindow *m_list;
};

// The open window of the variant, or null.
TFrmStWarn *StockWarningForm(WarehouseVariant v);
// Opens the warning window of the variant (the rights of its menu item).
void OpenStockWarning(WarehouseVariant v);
