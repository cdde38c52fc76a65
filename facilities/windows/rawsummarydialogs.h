#pragma once

// The warehouse's summaries, each a modal dialog over a read-only grid: the
// issues per item and month (物品出库汇总), the receipts per category and item
// (物品入库汇总), and the issues per department and item with its query
// dialog (输入查询条件 / 部门领用汇总). Every one needs the rights of the menu
// item it hangs on; export needs its export right, read again on export.

#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"
#include "facilities/rawsummaries.h"

#include <QDialog>
#include <functional>

// What the three summaries share: the heading, the grid and the button row.
class RawGridDialog : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    QLabel *Label1;  // the heading
    QPushButton *btnExport, *btnClose;

protected:
    RawGridDialog(const QString &caption, const QString &rightsCaption, const QString &exportText, QWidget *parent);
    // Opens the rows with the columns shown and the sort given.
    void openRows(const SqlPart &q, const QList<GridColumn> &columns, const QString &sort);
    // The export right of the menu item, read now; false with the message.
    bool mayExport() const;
    QHBoxLayout *m_buttons;
    QString m_rightsCaption;
};

// 物品出库汇总: the rows of the issue totals' table.
class TFrmTotalMonRaw : public RawGridDialog {
    Q_OBJECT
public:
    TFrmTotalMonRaw(WarehouseVariant v, const QString &table, QWidget *parent = nullptr);
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    static QList<GridColumn> columns(WarehouseVariant v);
    void ExportClick();
};

// 物品入库汇总: the receipts of the range; the last row current.
class TFrmRawEndMon : public RawGridDialog {
    Q_OBJECT
public:
    TFrmRawEndMon(WarehouseVariant v, const QDate &from, const QDate &to, QWidget *parent = nullptr);
    static QList<GridColumn> columns(WarehouseVariant v);
    void ExportClick();
};

// 部门领用汇总: the issues of the query; 导出 writes the grid as SYLK into the
// file chosen and opens it.
class TFrmRawdeptHz : public RawGridDialog {
    Q_OBJECT
public:
    TFrmRawdeptHz(WarehouseVariant v, const RawSummaries::DeptQuery &q, QWidget *parent = nullptr);
    static QList<GridColumn> columns();
    void ExportClick();
};

// 输入查询条件: the dates, the department and the item name of the department
// summary; stays open behind the summary for a further query.
class TFrmRawDeptHz_tj : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRawDeptHz_tj(WarehouseVariant v, QWidget *parent = nullptr);
    QDateEdit *DateFrom, *DateTo;
    QComboBox *cbDept, *cbItem;
    QPushButton *btnOk, *btnCancel;
    void OkClick();
    RawSummaries::DeptQuery query() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WarehouseVariant m_variant;
    bool m_toTaken = false;  // the 到 date took the 从 date once
};

// The menu commands (the goods' N49, N46, N50; the materials' R4, M5).
void ShowIssueSummary(WarehouseVariant v, QWidget *parent = nullptr);
void ShowReceiptSummary(WarehouseVariant v, QWidget *parent = nullptr);
void ShowRawDeptHzQuery(WarehouseVariant v, QWidget *parent = nullptr);

// The file 部门领用汇总 exports to; the save dialog by default (empty when
// cancelled). Tests give a path.
inline std::function<QString(QWidget *parent)> RawSylkFileChooser;
