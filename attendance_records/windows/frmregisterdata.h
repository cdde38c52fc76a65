#pragma once

// The daily results window's per-person viewers of the registers: 外勤数据,
// 休息数据, 直落数据, 调班数据 and 缺勤数据. Each lists one person's live rows
// of its register, adds for that person and changes a row in the register's
// own editor, and deletes through the register's store (which recomputes the
// days). Every write needs the edit right of the register's list window.

#include "attendance_records/windows/registerwindows.h"
#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

// What one viewer shows and how it writes.
struct RegisterDataView {
    QString caption;     // "外勤数据"
    QString objectName;  // "FrmOutData"
    QString rightsOf;    // the register's list window: "外勤登记"
    QList<GridColumn> columns;
    QString orderColumn;
    bool editOnDoubleClick = false;
    // The register's table in the account.
    std::function<QString(const QString &accountCode)> table;
    // The register's own additions (for the person), changes and deletes.
    RegisterEditing editing;
};

// The table of the register whose store is Store, in the account.
template <class Store>
QString StoreTable(const QString &accountCode)
{
    return Store(DMSYS->ADOConnection1, accountCode).tableName();
}

namespace RegisterDataViews {
const RegisterDataView &FieldWork();       // 外勤数据
const RegisterDataView &Rest();            // 休息数据
const RegisterDataView &ContinuousWork();  // 直落数据
const RegisterDataView &ShiftSwaps();      // 调班数据
const RegisterDataView &Leave();           // 缺勤数据
}  // namespace RegisterDataViews

class TFrmRegisterData : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    TFrmRegisterData(const RegisterDataView &view, const QString &accountCode, const QString &empNo,
                     const QString &empName, QWidget *parent = nullptr);

    QLabel *lblPerson;  // "工号: ...    姓名: ..."
    QPushButton *F2BTN;  // F2增加
    QPushButton *F3BTN;  // F3更改
    QPushButton *F4BTN;  // F4删除
    QPushButton *EscBTN;

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

private:
    void openRows();
    bool mayWrite() const;

    const RegisterDataView &m_view;
    ListWindow *m_list;
    QString m_accountCode;
    QString m_empNo;
    QString m_empName;
};

// The name of the person a viewer opens for: the one the daily results
// window points at, else the person table's.
QString ViewedPersonName(const QString &empNo);

// Shows the viewer for the person of the current account modally.
void ShowRegisterData(const RegisterDataView &view, const QString &empNo);
void ShowOutData(const QString &empNo);
void ShowRestData(const QString &empNo);
void ShowFallData(const QString &empNo);
void ShowDiaoBanData(const QString &empNo);
void ShowLeaveData(const QString &empNo);
