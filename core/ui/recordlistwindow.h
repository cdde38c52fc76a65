#pragma once

// The list window of a table of dated records about persons (the registers
// of leave, swaps and lost cards, salary changes, advances): the live rows of
// one table, read-only, with a bold title over the grid, the keys F2 (add),
// F3 (change), optionally F4 (delete), F6 (find), F8 (export or the list's
// report), F10 (filter) and ESC, and optionally the 工号:/姓名: quick boxes
// and 快速查找... in the title row. The records' own work is the window's;
// the list decides who may reach it (the edit right on every path) and reads
// the rows again after it. Built on ListWindow.
//
// payroll/windows/frmpaychange.cpp (调薪记录) is a whole window built this
// way: start a new record list from it.

#include "core/grid/gridcolumn.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class DataGrid;
class GridModel;
class GridToolbar;
class QLineEdit;
class QMenu;
class QPushButton;

struct RecordListConfig {
    QString caption;      // "调薪记录"
    QString objectName;   // "FrmPayChange"
    QString table;        // the records' table: "paychange"
    GridToolbarOptions tools;  // the print definitions, the saved layout, the buttons left out
    QString sortTable;    // 排序 over this catalogue table's fields; empty: the toolbar's own
    QList<GridColumn> columns;
    QString orderBy = QStringLiteral("issue");           // the list's order, fields of the table
    QStringList uniqueKey = {QStringLiteral("issue")};  // the same fields, ending with the key "issue"
    QString addText;                     // "F2调薪"
    QString editText;                    // "F3更改"
    bool deleteKey = false;              // F4删除
    bool exportKey = false;              // F8导出
    QString printText;                   // "F8列印": the list's report (print right); empty: none
    bool quickBoxes = false;             // 工号: and 姓名: in the title row
    bool quickFindButton = false;        // 快速查找... in the title row
    bool titleSort = true;               // a click on a column title sorts
    bool editOnDoubleClick = false;
    FindOptions find;
    QSize size;                          // the first size; invalid: the layout's
};

class TRecordListWindow : public QWidget {
    Q_OBJECT
public:
    explicit TRecordListWindow(RecordListConfig config, QWidget *parent = nullptr);
    ~TRecordListWindow() override;

    DataGrid *DBGrid1;
    GridModel *dset1;
    GridToolbar *ToolBar1;
    QLineEdit *edtEmpNo = nullptr;       // 工号:
    QLineEdit *edtEmpName = nullptr;     // 姓名:
    QPushButton *btnQuickFind = nullptr; // 快速查找...
    QPushButton *F2BTN;
    QPushButton *F3BTN;
    QPushButton *F4BTN = nullptr;  // F4删除
    QPushButton *F6BTN;            // F6寻找
    QPushButton *F8BTN = nullptr;  // F8导出, or the report's key
    QPushButton *F10BTN;           // F10筛选
    QPushButton *EscBTN;
    QMenu *FindMenu;

    const RecordListConfig &config() const { return m_config; }
    ListWindow *list() const { return m_list; }
    // The key of the current row, 0 without one.
    qint64 currentIssue() const;

    void RequeryList();
    void refresh();  // the rows again, on the same row
    void F2BTNClick();
    void F3BTNClick();
    // F4删除: the list's own delete (deleteKey), reached with the edit right.
    virtual void F4BTNClick() {}
    void F6BTNClick();
    void F8BTNClick();
    void F10BTNClick();

protected:
    // The records' own work; each is reached only with the edit right and
    // checks it again where it writes. True when rows changed.
    virtual bool addRows() = 0;
    virtual bool editRow(qint64 issue) = 0;
    // The list's report (printText), reached only with the print right.
    virtual void printReport() {}
    // The rows are read once the derived window exists.
    void load();

private:
    void applyFilters();

    RecordListConfig m_config;
    ListWindow *m_list;
    QStringList m_filteredPersons;  // 过滤人员, kept over requeries
};
