#pragma once

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "personnel/appraisal.h"
#include "personnel/windows/palistdialog.h"

#include <QDialog>

class PaTableTools;

// "考核表模板": templates in the tree, the selected template's lines with
// their weights (typed in the grid) and the weights' sum below, the scales
// of the current line's indicator. Every change needs RightEdit; without it
// the weights are read-only and the commands do nothing.
class TFrmPaTemplate : public PaGridEditDialog {
    Q_OBJECT
public:
    explicit TFrmPaTemplate(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    QTableWidget *DBGrid1;   // 考核指标名称, 权重
    QLabel *lblSum;          // the weights' sum
    QTableWidget *DBGrid2;   // 标度
    QPushButton *btnAdd, *btnEdit, *btnDelete;   // 添加 修改 删除 (templates)
    // F2BTN, F4BTN, ESCBTN: the lines
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnRefresh;
    PaTableTools *Tools;  // 查找 筛选 导出 over the lines

    QString selectedTemplate() const;
    qint64 currentLineId() const;
    const WindowRights &rights() const { return m_rights; }

    void LoadTemplateLines();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void F2BTNClick();
    void F4BTNClick();
    // Saves a weight typed and not yet saved.
    void post() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSum();
    void weightEdited(int row, int column);
    WindowRights m_rights;
    bool m_loading = false;
};

// "指标选择": the types in a tree, the indicators of the selected one as a
// check list; 全选, 全不选, 反选.
class TFrmKpiSel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmKpiSel(QWidget *parent = nullptr);
    QTreeWidget *TreeView1;
    QListWidget *CheckListBox1;
    QPushButton *btnAll, *btnNone, *btnInvert, *btnOk, *btnCancel;

    void LoadKpiChoices();
    // The ticked indicators in the list's order.
    QList<KpiRow> checked() const;

private:
    QList<KpiRow> m_rows;
};

// 考核表模板(&M)
void OpenPaTemplate();
