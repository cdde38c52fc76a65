#pragma once

// 考勤项目统计: one attendance item of the account as a cross-tab, a row per
// counted person and a column per day of the month, with its total. The
// rows are read again whenever the window is opened from the menu. F10打印
// prints the item's layout, F9导出 exports the grid; both need their right.

#include "attendance_results/itemcrosstab.h"
#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"
#include "platform/report/reportlayout.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class TFrmAtt_Item : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmAtt_Item(QWidget *parent = nullptr);
    ~TFrmAtt_Item() override;

    QComboBox *cbItem;          // 考勤项目：
    QPushButton *btnQuickFind;  // 快速查找...
    QPushButton *F9BTN, *F10BTN, *EscBTN;

    // Where the laid-out report goes: the preview, unless a test takes it.
    std::function<void(const Report::Document &)> showReport;

    const WindowRights &rights() const { return m_list->rights(); }
    QString accountCode() const { return m_accountCode.text(); }
    QString itemCode() const;
    Attendance::CrossTabKind itemKind() const { return m_query.kind; }

    void loadItem();     // the chosen entry's rows and columns (刷新 too)
    void ExportClick();  // F9导出
    void PrintClick();   // F10打印

private:
    QList<GridColumn> columnsOf(const Attendance::CrossTabQuery &q) const;
    void applyFilters();

    ListWindow *m_list;
    AcctCode m_accountCode;
    Attendance::CrossTabQuery m_query;
    std::unique_ptr<Attendance::CrossTabTable> m_table;
    QStringList m_filteredPersons;  // 过滤人员, kept over requeries
};

// The open window, or null.
TFrmAtt_Item *AttItemForm();
// Brings the open window to the front with its rows read again, or opens it.
void ShowAttItemStats();
