#pragma once

// "物品进出仓管理维护": one movement added, changed, or shown read-only (a
// purged one from the history window). A new movement starts as a copy of
// the latest one but for its quantities and amount, which start empty, with
// the item's balance now in 承上结余 as a guide; 进出 shows 进 or 出; saving
// goes through the movement store, which checks the quantities and keeps the
// balances in the same transaction.

#include "core/ui/windowparts.h"
#include "facilities/rawmovementstore.h"
#include "facilities/warehousevariant.h"

#include <QDialog>

class TFrmRaw_ad : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Append, Edit, View };

    // issue: the movement edited or shown; listEmpty: the caller's list holds
    // no movement (a new one then starts from today, 0, 0 and "I").
    TFrmRaw_ad(WarehouseVariant variant, Mode mode, const QString &caption, qint64 issue, bool listEmpty,
               QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // The movement saved; 0 until one is.
    qint64 savedIssue() const { return m_savedIssue; }

    QGroupBox *GroupBox1;  // 编辑
    QLineEdit *edtStNo;    // 物料编号
    QToolButton *btnPickItem;
    QDateEdit *dtpFdate;  // 结存日期
    QLineEdit *edtStcode, *edtBf, *edtFin, *edtFout, *edtUnit, *edtStyle, *edtStyleNo;
    QLineEdit *edtPrice, *edtAmount, *edtAdmin, *edtRem, *edtPrefix;
    QLineEdit *edtVendNo;  // 供应商
    QToolButton *btnPickVendor;
    QLineEdit *edtVender, *edtDNo, *edtStstyle, *edtEmpName;
    QPushButton *btnPickPerson;  // 选择人员...
    QComboBox *cbDeptNo;         // 部门
    QLineEdit *edtDeptment;
    QPushButton *btnOk, *btnCancel;

    // What leaving the fields does.
    void itemLeft();
    void receiptLeft();
    void issueLeft();
    void priceLeft();
    void vendorLeft();
    void pickItem();
    void pickVendor();
    void pickPerson();
    void departmentChosen(int index);
    void okClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void show(const RawMovement &m);
    RawMovement gathered() const;
    void showItemBalance();
    void fillItem(const QString &itemNo);
    QLineEdit *field(int row, int column, const QString &label, bool readOnly);
    // The editor of a column a refusal names, and its caption.
    QWidget *editorOf(const QString &field) const;
    QString captionOf(const QString &field) const;

    WarehouseVariant m_variant;
    Mode m_mode;
    qint64 m_issue;
    qint64 m_savedIssue = 0;
    RawMovement m_row;  // the movement as loaded or prefilled (fields without an editor, the kind's code)
};

// Runs the editor; mode "Append", "Edit" or "View" (any case). The issue of
// the movement saved, 0 when none was.
qint64 ShowRawMovementEditor(WarehouseVariant variant, const QString &mode, const QString &caption, qint64 issue,
                             bool listEmpty, QWidget *parent = nullptr);
