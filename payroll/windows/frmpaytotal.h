#pragma once

// 部门工资汇总: for one pay account, one row per department with its head
// count, basic pay and the total of every pay item; the grand totals in the
// footer. Read-only; export and print need their rights.

#include "core/dmsys.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class DeptPaySummary;

class TFrmPayTotal : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmPayTotal(QWidget *parent = nullptr);
    ~TFrmPayTotal() override;

    QComboBox *cbxPayAcc;  // 工资帐套：
    QPushButton *EscBTN;

    const WindowRights &rights() const { return m_list->rights(); }
    QString chosenPayAccount() const;

    void PayAccountChanged();  // the rows, layout and footers of the chosen pay account
    void requery();            // 刷新
    void UpdateFooters();      // the totals under their columns

private:
    QString layoutKey() const;

    ListWindow *m_list;
    std::unique_ptr<DeptPaySummary> m_summary;
    QString m_payAccount;
};

// The open window, or null.
TFrmPayTotal *PayTotalForm();
// 薪资管理 > 部门工资汇总: the open window to the front, or a new one maximised.
void OpenDeptPaySummary();
