#pragma once

// 基本工资管理: the live persons with their pay type and basic pay. The two
// values are typed in the grid (each cell one UPDATE of that person),
// set for many rows with 批量 (one transaction) or in the detail dialog (F3);
// every path needs the edit right, read again where it writes. The other
// columns are read-only.

#include "core/ui/grid/typedcells.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Payroll {
class BasePayStore;
}

// The rows, with paytype and salary typed in while the window may edit.
class BasePayModel : public TypedCellModel {
public:
    BasePayModel(Database &db, QObject *parent);
};

class TFrmBasePay : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBasePay(QWidget *parent = nullptr);
    ~TFrmBasePay() override;

    QLineEdit *edtEmpNo;        // 工号:
    QLineEdit *edtEmpName;      // 姓名:
    QPushButton *btnQuickFind;  // 快速查找...
    GridToolbar *ToolBar1;
    QToolButton *btnBatch;      // 批量
    DataGrid *DBGrid1;
    BasePayModel *dset1;
    QLabel *lblCount;           // 共有员工: n 人
    QPushButton *F3BTN;
    QPushButton *F6BTN;
    QPushButton *EscBTN;

    const WindowRights &rights() const { return m_list->rights(); }
    ListWindow *list() const { return m_list; }
    qint64 currentIssue() const { return m_list->currentIssue(); }
    // The account and book the window was opened with.
    Payroll::BasePayStore &store() { return *m_store; }

    void RequeryList();
    void refresh();
    void F3BTNClick();
    void F6BTNClick();
    void BatchClick();
    // Writes a typed value; false (with the message shown) when refused.
    bool postValue(int row, const QString &field, const QString &text);
    // The issues of the selected rows, or of all rows.
    QList<qint64> issues(bool selectedOnly) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyFilters();
    void updateCount();
    bool mayEdit() const;

    ListWindow *m_list;
    std::unique_ptr<Payroll::BasePayStore> m_store;
    QStringList m_filteredPersons;  // 过滤人员, kept over requeries
};

inline const QString kBasePayCaption = QStringLiteral("基本工资管理");

// The open window, or null.
TFrmBasePay *BasePayForm();
// 薪资管理 > 基本工资管理: the open window to the front, or a new one.
void OpenBasePayList();
