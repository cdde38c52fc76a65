#pragma once

// The list window every register (leave, swaps, field work, continuous work,
// rest) shows its live rows in: one class, configured per register with its
// caption, table, columns and buttons. Additions, changes and deletes are the
// register's own; the list decides who may reach them (the edit right on
// every path) and reads the rows again after them.

#include "attendance_records/registerrows.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class DataGrid;
class GridModel;
class GridToolbar;
class QLineEdit;
class QMenu;
class QPushButton;

struct RegisterListConfig {
    QString caption;     // "缺勤登记"
    QString objectName;  // "FrmLeaveRec"
    QString table;       // the account's table: "LeaveRec202612"
    QString reportName;  // the print definitions: "LEAVEREC"
    QString filterName;  // the saved filters: "leaverec"
    QList<GridColumn> columns;
    QString addText;              // "F2缺勤增加"
    QString editText = QStringLiteral("F3单人更改");
    QString orderBy = QStringLiteral("issue");  // the list's order, a field of the table
    bool deletesSelection = true;  // F4: the selected rows, else the current one (false: the current row only)
    bool exportKey = false;       // F8导出
    QString printText;            // "F8列印": the register's report (print right); empty: none
    bool quickBoxes = false;      // 工号: and 姓名: in the top bar
    bool editOnDoubleClick = false;
};

class TFrmRegisterList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRegisterList(RegisterListConfig config, QWidget *parent = nullptr);
    ~TFrmRegisterList() override;

    DataGrid *DBGrid1;
    GridModel *dset1;
    GridToolbar *ToolBar1;
    QLineEdit *edtEmpNo = nullptr;    // 工号:
    QLineEdit *edtEmpName = nullptr;  // 姓名:
    QPushButton *btnQuickFind;        // 快速查找...
    QPushButton *F2BTN;
    QPushButton *F3BTN;  // F3单人更改 (or the register's text)
    QPushButton *F4BTN;  // F4删除
    QPushButton *F6BTN;  // F6寻找
    QPushButton *F8BTN = nullptr;  // F8导出, or F8列印
    QPushButton *F10BTN;  // F10筛选
    QPushButton *EscBTN;
    QMenu *FindMenu;

    const RegisterListConfig &config() const { return m_config; }
    ListWindow *list() const { return m_list; }
    qint64 currentIssue() const;

    void RequeryList();
    void refresh();  // the rows again, on the same row
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void F6BTNClick();
    void F8BTNClick();
    void F10BTNClick();

protected:
    // The register's own work; each is reached only with the edit right and
    // checks it again where it writes. True when rows changed.
    virtual bool addRows() = 0;
    virtual bool editRow(qint64 issue) = 0;
    // Deletes the rows (with their recompute); errors shown by the register.
    virtual void removeRows(const QList<qint64> &issues) = 0;
    // A register's delete where the rows go: the edit right read again, the
    // approved days the recompute left alone told (remove returns them), the
    // register's table and the daily results announced, a failure shown.
    void removeWith(const std::function<int()> &remove);
    // The register's report (F8 with printText), reached only with the print right.
    virtual void printReport() {}
    // The list is built once the derived window exists.
    void load();

private:
    void applyFilters();

    RegisterListConfig m_config;
    ListWindow *m_list;
    QStringList m_filteredPersons;  // 过滤人员, kept over requeries
};
