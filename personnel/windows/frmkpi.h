#pragma once

#include "core/ui/windowparts.h"
#include "personnel/appraisal.h"
#include "personnel/windows/palistdialog.h"

// "关键考核指标KPI": the types in a tree (root 考核指标分类), the indicators
// of the selected type in the grid; F2新增 F3更改 F4删除 with RightEdit, F6标度
// for every login (the scales are then read-only without RightEdit).
class TFrmKpi : public PaCodeList {
    Q_OBJECT
public:
    explicit TFrmKpi(QWidget *parent = nullptr);
    QTreeWidget *TreeView1;
    QPushButton *F6BTN;

    // The selected type, empty for the root.
    QString selectedType() const;
    qint64 currentIssue() const;
    void LoadKpiList();
    void F6BTNClick();

protected:
    void edit(bool adding) override;
    void removeCurrent() override;
};

// "关键考核指标维护": 指标类型 (drop-down of the types) and 指标名称.
class TFrmKpi_ad : public PaCodeEditor {
    Q_OBJECT
public:
    // issue 0: a new indicator of the proposed type.
    TFrmKpi_ad(const KpiRow &row, QWidget *parent = nullptr);
    QComboBox *cbxpatype;
    QLineEdit *edtName;
    void btnOkClick() override;
    qint64 savedIssue() const { return m_row.issue; }

private:
    KpiRow m_row;
};

// "考核指标达标标度": the scales of one indicator typed straight into the
// grid; a changed cell is saved when its row is left, and a cell being
// typed asks before the window closes. Empty texts are not kept. Read-only
// without edit right.
class TFrmKpi_BiaoDu : public PaGridEditDialog {
    Q_OBJECT
public:
    TFrmKpi_BiaoDu(const KpiRow &kpi, bool canEdit, QWidget *parent = nullptr);
    QLabel *lblName;
    QTableWidget *DBGrid1;

    void F2BTNClick();
    void F4BTNClick();
    // Saves the cell being edited and every changed row.
    void post() override;

private:
    void load();
    KpiRow m_kpi;
    bool m_canEdit;
};

// 关键绩效指标KPI(&I)
void OpenKpiList();
