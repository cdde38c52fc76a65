#pragma once

// "物料跟踪": one item through its purged and its current movements, with
// its opening balance after the last purge and its balance now.

#include "core/ui/windowparts.h"
#include "facilities/warehousevariant.h"

#include <QDialog>

class TFrmRawView : public QDialog {
    Q_OBJECT
public:
    TFrmRawView(WarehouseVariant variant, const QString &itemNo, QWidget *parent = nullptr);

    DataGrid *DBGrid1;  // 旧数据资料:
    DataGrid *DBGrid2;  // 物料仓进/出记录:
    GridModel *qryOld, *qryNow;
    QLineEdit *edtInitBal;  // 清后理期初结余:
    QLineEdit *edtBal;      // 当前库存结余:
    QPushButton *btnClose;  // 关闭
};

// Shows the dialog for the item.
void ShowRawView(WarehouseVariant variant, const QString &itemNo, QWidget *parent = nullptr);
