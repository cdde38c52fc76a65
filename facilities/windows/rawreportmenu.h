#pragma once

// The three printed reports of the movement window, for its "F9打印" menu:
// "&1. 物料仓进出记录" (a date range), "&2. 物料仓务月报" (a month typed as
// YYYYMM) and "&3. 物料入库周报" (a week chosen in 物料入库周报). Each needs the
// print right of the movement window of its variant, read when it prints.

#include "core/ui/windowparts.h"
#include "facilities/warehousevariant.h"

#include <QDialog>
#include <functional>

namespace Report {
struct Document;
}

// "物品进出仓管理" or "材料进出仓管理": whose rights the reports follow.
QString RawMovementCaption(WarehouseVariant v);

void PrintRawMovementList(WarehouseVariant v, QWidget *parent = nullptr);
void PrintRawMonthReport(WarehouseVariant v, QWidget *parent = nullptr);
void PrintRawWeekReport(WarehouseVariant v, QWidget *parent = nullptr);
// The menu of the three reports, parented to the window that shows it.
QMenu *NewRawReportsMenu(WarehouseVariant v, QWidget *parent);

// 物料入库周报: year, month and week; OK keeps the week's first and last day
// in frmpubvar.
class TFrmRawWeek : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRawWeek(QWidget *parent = nullptr);
    QSpinBox *edtYear;  // 2000 to 2099
    QComboBox *cbMonth, *cbWeek;
    QPushButton *btnOk, *btnCancel;
    void OkClick();
    QString year() const;
    QString month() const;
    QString week() const;
};

// How the reports are shown; the preview by default. Tests read the
// documents instead.
inline std::function<void(const Report::Document &, QWidget *parent)> RawReportViewer;
