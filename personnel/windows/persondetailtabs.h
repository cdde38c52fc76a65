#pragma once

// The tabs of one person's sub-records and histories: under the person list
// (fourteen tabs, contracts last) and in 其他信息 (thirteen, 物品领用 with
// what is not yet returned). Sub-records and contracts are written through
// their stores, so both windows show the same rows in either book. Each tab
// is a DataGrid over its own GridModel, so 导出 and 打印 work on what the
// tab shows; 其他信息 also finds, filters and sorts by a title click, and
// shows the scan of the 扫描件 tab's row.

#include "core/dmsys.h"
#include "core/grid/gridfilter.h"
#include "core/ui/windowparts.h"
#include "personnel/subrecords.h"

#include <QHash>
#include <QWidget>

class TPersonDetailTabs : public QWidget {
    Q_OBJECT
public:
    enum class Use { PersonList, OtherInfo };
    enum Tab { Edu, Tra, Exp, Fam, Ref, Sca, Change, Jfa, AddupCard, PayChange, Training, Goods, Prepay, Contract };

    // rights: those of 人事档案 (edit, export, print).
    TPersonDetailTabs(Use use, const WindowRights &rights, QWidget *parent = nullptr);

    // The person shown; the active tab is loaded again.
    void setPerson(qint64 issue, const QString &empNo);
    qint64 personIssue() const { return m_issue; }
    // Opens the active tab for the person (sort and filter start over).
    void loadActive();
    int activeTab() const;
    void setActiveTab(int tab);
    DataGrid *grid(int tab) const { return m_grids.value(tab); }
    GridModel *model(int tab) const { return m_models.value(tab); }
    // The id of the active tab's current row (sub-records, contracts); 0 when none.
    qint64 currentRowId() const;
    int loadCount() const { return m_loads; }

    QTabWidget *RzPageControl1;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnRefresh;
    QPushButton *btnFind = nullptr, *btnFilter = nullptr;  // 其他信息 only
    QPushButton *btnExport, *btnPrint;
    QPushButton *btnNew, *btnRenew1, *btnRenew2, *btnRenew3;  // 新签, 续签1..3
    DataGrid *gridNotReturned = nullptr;                      // 未归还物品 of 其他信息
    GridModel *dsNotReturned = nullptr;
    QLabel *ScanImage = nullptr;                              // the scan of 其他信息's 扫描件 row

    void AddClick();
    void EditClick();
    void DeleteClick();
    void RefreshClick();
    void FindClick();
    void FilterClick();
    void ExportClick();
    void PrintClick();
    void contractClick(int renewal);
    // The caption of the tab as this use shows it.
    QString tabCaption(int tab) const;
    // 打印's title after "人事" + the window's caption + "-", and the report's table.
    static QString reportTitle(int tab);
    static QString reportTable(int tab);
    // The caption of the window the tabs stand in: "人事档案" or "其他信息".
    QString windowCaption() const;
    // Shows the picture of the 扫描件 tab's current row (其他信息).
    void showScan();
    GridFilter &filter() { return m_filter; }

signals:
    void changed();

private:
    bool subRecordTab(int tab) const { return tab >= Edu && tab <= Sca; }
    void updateButtons();
    void openTab(int tab);
    // 未归还物品 of 其他信息, through the goods register's hook.
    void openNotReturned();
    DataGrid *activeGrid() const { return m_grids.value(activeTab()); }
    Use m_use;
    WindowRights m_rights;
    qint64 m_issue = 0;
    QString m_empNo;
    QHash<int, DataGrid *> m_grids;
    QHash<int, GridModel *> m_models;
    GridFilter m_filter;
    int m_loads = 0;
};
