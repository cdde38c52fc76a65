#pragma once

// 工资修改 (TFrmPay_ad): one person of the pay sheet at a time, every pay
// item in three columns. Input items take typed values; leaving one shows
// the computed items as those values would make them, through the same plan
// as the pay run, writing nothing. 确定 writes the input items and computes
// the person in one transaction, then the pay sheet shows them anew.
// 头笔 上笔 下笔 末笔 walk the pay sheet's rows; what was typed and not
// confirmed is dropped. A resigned person is shown read-only.

#include "core/ui/windowparts.h"
#include "payroll/payedit.h"
#include "payroll/windows/paysheetcontext.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

class QScrollArea;

// The pay sheet's rows the dialog walks through, and how the sheet follows.
struct PayEditRows {
    QList<qint64> issues;                      // the rows shown, in the sheet's order
    int index = -1;                            // the current one
    std::function<void(qint64 issue)> follow;  // makes that row the sheet's current one
};

class TFrmPay_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPay_ad(const PaySheetContext &sheet, PayEditRows rows, QWidget *parent = nullptr);

    QLineEdit *edEmpNo;     // 员工工号
    QLineEdit *edEmpName;   // 员工姓名
    QLineEdit *edDeptment;  // 部门名称
    QLineEdit *edPayType;   // 计薪方式
    QLineEdit *edSalary;    // 基本工资
    QHash<QString, QLineEdit *> itemEdits;  // by item name
    QScrollArea *ScrollBox1;
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast;  // 头笔 上笔 下笔 末笔
    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    int index() const { return m_rows.index; }
    qint64 currentIssue() const;
    QString currentEmpNo() const { return m_empNo; }
    // Nothing can be typed: a resigned person, or no edit right.
    bool isReadOnly() const { return m_readOnly; }

    // Shows the person of the index (values typed are dropped) and makes
    // that row the pay sheet's current one.
    void moveTo(int index);
    // The computed items as the typed values make them; false when the
    // values are refused (the message shown).
    bool showPreview();
    // 确定: writes and computes the person; closes when that went through,
    // else shows why and stays open.
    bool OkClick();
    // Writes and computes the person as 确定 does, the dialog staying open.
    bool store();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFields();
    void load();
    QList<Payroll::TypedValue> typedValues() const;
    Payroll::PayEdit payEdit() const;

    PaySheetContext m_sheet;
    PayEditRows m_rows;
    QString m_accountCode;
    QString m_empNo;
    bool m_readOnly = true;
    struct Field {
        QString code;
        QString name;
        int digit = 0;
        bool input = false;
    };
    QList<Field> m_items;
};

// F2 of the pay sheet: the single edit on its current row.
void ShowPayEdit(const PaySheetContext &sheet, PayEditRows rows, QWidget *parent);
