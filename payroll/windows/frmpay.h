#pragma once

// 工资核算管理: the members of one pay account with every pay item column.
// The clerk types input items in the grid; each typed value is written at
// once and that person's pay is computed again. The starting point of the
// pay runs (工资计算, 计算全部); the dialogs read the open sheet through
// PaySheetContext and FrmPay().

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"
#include "payroll/windows/paysheetcontext.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class PaySheetStore;
class QStyledItemDelegate;
class QSplitter;

// The sheet's rows: only the fields of input items take typed values, each
// handed to the poster, which writes it.
class PaySheetModel : public GridModel {
public:
    using GridModel::GridModel;
    using Poster = std::function<bool(int row, int field, const QString &text)>;

    void setEditableFields(const QSet<int> &fields) { m_editable = fields; }
    bool isEditableField(int field) const { return m_editable.contains(field); }
    void setPoster(Poster poster) { m_poster = std::move(poster); }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QSet<int> m_editable;
    Poster m_poster;
};

class TFrmPay : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPay(QWidget *parent = nullptr);
    ~TFrmPay() override;

    QComboBox *cbxPayAcc;          // 工资帐套：
    QRadioButton *rbActive;        // 在职人员
    QRadioButton *rbResigned;      // 离职人员
    QLineEdit *edEmpNo;            // 工号:
    QLineEdit *edEmpName;          // 姓名:
    QCheckBox *cbShowDetail;       // 详细资料
    QPushButton *btnQuickFind;     // 快速查找...
    GridToolbar *ToolBar1;
    DataGrid *DBGrid1;
    PaySheetModel *PersonRows;
    QStatusBar *StatusBar1;

    QPushButton *F2BTN;   // 单项修改
    QPushButton *F3BTN;   // 批量修改
    QPushButton *F5BTN;   // 导入
    QPushButton *F6BTN;   // 计算全部
    QPushButton *F7BTN;   // 工资计算
    QPushButton *F8BTN;   // 工资条
    QPushButton *F9BTN;   // 工资表
    QPushButton *F10BTN;  // 银行代发
    QPushButton *EscBTN;  // 退出

    QMenu *PopupMenu1;
    QAction *mnuCalc, *mnuImport, *mnuSingleEdit, *mnuPayslip, *mnuPaySheet, *mnuCalcAll, *mnuBatchEdit, *mnuBank;

    // 详细资料: the column details and the current person's figures.
    QWidget *DetailPanel;
    QLineEdit *edColName;     // 名称
    QLineEdit *edColSource;   // 来源
    QLineEdit *edColType;     // 类型
    QLineEdit *edColDigit;    // 小数位
    QPlainTextEdit *mmFormula;
    DataGrid *AttendGrid;     // 员工考勤结果明细：
    GridModel *AttendRows;
    DataGrid *DormGrid;       // 宿舍水电房租明细：
    GridModel *DormRows;
    // 已代发: every counted file that paid the current person row this
    // month, one a line; 未代发: the month of the bank file's amount item
    // less what they paid. The sheet itself shows the month.
    QPlainTextEdit *edPaid;
    QPlainTextEdit *edOwed;

    const WindowRights &rights() const { return m_list->rights(); }
    QString accountCode() const;
    // The pay account chosen at the top; empty when there is none.
    QString chosenPayAccount() const;
    bool showsResigned() const;
    // What the calculate dialogs are handed.
    PaySheetContext sheetContext();

    // The codes (without brackets) and names of the pay account's items.
    QStringList PayItemCodes;
    QStringList PayItemNames;
    void LoadPayItemList(const QString &payAccount);
    // Only the columns of the pay account's input items may be edited.
    void MarkInputItemFields(const QString &payAccount);
    // The status bar's count and the sums under the numeric columns, over
    // exactly the rows shown.
    void UpdatePayFooters();

    void PayAccountChanged();  // also on 在职人员 / 离职人员
    void applyFilters();
    void requery();            // the rows again, the current person kept
    void F2BTNClick();         // 单项修改
    void F3BTNClick();         // 批量修改
    void F5BTNClick();         // 导入
    void F6BTNClick();         // 计算全部
    void F7BTNClick();         // 工资计算
    void QuickFindClick();     // Ctrl+F, 快速查找...
    void ColumnsClick();       // 显示

    // Writes a value typed into the row's input item (field: the model's
    // field index) and has the person computed; nothing without the edit right.
    bool postValue(int row, int field, const QString &text);
    // A value typed in the grid and not yet written is written now, and the
    // person computed again.
    void postPendingEdit();
    // After a typed value was written (with its computation): the rows and
    // the footers shown anew.
    void flushRecalc();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildDetailPanel();
    void hookSavedFilters();
    void applyColumns();
    void markReadOnlyColumns();
    void showColumnDetails();
    void loadPersonDetail();
    void showDetailPanel(bool on);
    QString currentEmpNo() const;
    QStringList selectedEmpNos() const;
    QString layoutKey() const;

    ListWindow *m_list;  // rights (read once), keys, quick boxes, refresh
    std::unique_ptr<PaySheetStore> m_store;
    QString m_payAccount;                 // the one the rows were read for
    bool m_rowsResigned = false;          // and whether they are the resigned ones
    QStringList m_filteredPersons;        // 过滤人员
    bool m_rowsStale = false;             // a value was written, the rows not read again
    QStyledItemDelegate *m_delegate = nullptr;
    bool m_reading = false;
};

// The open pay sheet, or null.
TFrmPay *FrmPay();

// Brings the open pay sheet to the front, or opens it as an MDI child.
void ShowPaySheet();
// 薪资管理 > 工资核算管理: "请先建立工资帐套!" without a pay account, else
// ShowPaySheet.
void PaySheetMenuCommand();
