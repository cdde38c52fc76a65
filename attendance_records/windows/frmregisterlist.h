#pragma once

// The list window every register (leave, swaps, field work, continuous work,
// rest) shows its live rows in: a record list configured per register with
// its caption, table, columns and buttons. Additions, changes and deletes
// are the register's own; the list decides who may reach them (the edit
// right on every path) and reads the rows again after them.

#include "attendance_records/registerrows.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/recordlistwindow.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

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

// A register list's columns: the person columns every register row has
// (员工工号, 员工姓名, 部门编号, 部门名称) at the widths given, then the
// register's own.
QList<GridColumn> RegisterListColumns(const std::array<int, 4> &personWidths, const QList<GridColumn> &own);

class TFrmRegisterList : public TRecordListWindow {
    Q_OBJECT
public:
    explicit TFrmRegisterList(const RegisterListConfig &config, QWidget *parent = nullptr);
    ~TFrmRegisterList() override;

    // F4删除: the selected rows (or the current one) after a question.
    void F4BTNClick() override;

protected:
    // Deletes the rows (with their recompute); errors shown by the register.
    virtual void removeRows(const QList<qint64> &issues) = 0;
    // The edit right of the list, read again where a write happens: it may
    // have changed since the window opened.
    bool mayEdit() const;
    // A register's delete where the rows go: the edit right read again, the
    // approved days the recompute left alone told (remove returns them), the
    // register's table and the daily results announced, a failure shown.
    void removeWith(const std::function<int()> &remove);

private:
    bool m_deletesSelection;
};
