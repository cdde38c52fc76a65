#pragma once

// The list window of the payroll's record tables (salary changes, advances):
// the live rows of one table for every account, read-only, with the keys
// F2 (add), F3 (change), optionally F4 (delete), F6 (find), F8 (export) and
// F10 (filter). The records' own work is the window's; the list decides who
// may reach it (the edit right on every path) and reads the rows again after.

#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"

#include <QList>
#include <QString>
#include <QWidget>

class DataGrid;
class GridModel;
class GridToolbar;
class QMenu;
class QPushButton;

struct PayRecordListConfig {
    QString caption;     // "调薪记录"
    QString objectName;  // "FrmPayChange"
    QString table;       // "paychange"
    QString reportName;  // the print definitions: "PAYCHANGE"
    QString sortTable;   // 排序's catalogue table; empty: no 排序
    QList<GridColumn> columns;
    QString orderBy;     // the list's order, fields of the table
    QStringList orderFields;  // the same fields, ending with the key "issue"
    QString addText;     // "F2调薪"
    QString editText;    // "F3更改"
    bool deleteKey = false;        // F4删除
    bool exportKey = false;        // F8导出
    bool titleSort = true;
    bool editOnDoubleClick = false;
    FindOptions find;
};

class TFrmPayRecordList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPayRecordList(PayRecordListConfig config, QWidget *parent = nullptr);
    ~TFrmPayRecordList() override;

    DataGrid *DBGrid1;
    GridModel *dset1;
    GridToolbar *ToolBar1;
    QPushButton *F2BTN;
    QPushButton *F3BTN;
    QPushButton *F4BTN = nullptr;
    QPushButton *F6BTN;
    QPushButton *F8BTN = nullptr;
    QPushButton *F10BTN;
    QPushButton *EscBTN;
    QMenu *FindMenu;

    const PayRecordListConfig &config() const { return m_config; }
    ListWindow *list() const { return m_list; }
    // The key of the current row, 0 without one.
    qint64 currentIssue() const;

    void RequeryList();
    void refresh();  // the rows again, on the same row
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
    // Each is reached only with the edit right; the dialogs read it again
    // where they write. True when rows changed.
    virtual bool addRecords() = 0;
    virtual bool editRecord(qint64 issue) = 0;
    virtual bool removeRecord(qint64 issue);
    void load();

private:
    void applyFilters();

    PayRecordListConfig m_config;
    ListWindow *m_list;
    QStringList m_filteredPersons;  // 过滤人员, kept over requeries
};
