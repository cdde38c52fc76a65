#pragma once

// 调薪记录维护: records a salary change for the persons picked (a caption
// without "修改"), or corrects one record (a caption with "修改"). The old
// values show only for a single person; every record keeps its own
// person's old values. Nothing is written without the list's edit right.

#include "core/ui/windowparts.h"
#include "payroll/paychangestore.h"
#include "payroll/windows/payrecordedit.h"

class TFrmPayChange_ad : public TPayRecordEdit {
    Q_OBJECT
public:
    // issue: the record to correct (0 when adding).
    TFrmPayChange_ad(const QString &caption, qint64 issue, QWidget *parent = nullptr);

    QComboBox *cbxOldPayType;   // 调前计薪方式 (read-only)
    QLineEdit *edtOldSalary;    // 调前基本工资 (read-only)
    QComboBox *cbxNewPayType;   // 调后计薪方式
    QLineEdit *edtNewSalary;    // 调后基本工资
    QLineEdit *edtReason;       // 调薪原因
    QLineEdit *edtApproved;     // 批准人
    QDateEdit *dtpDate;         // 调薪日期

    void btnOkClick() override;
    // After 选择人员...: the old values of a single person.
    void showPicked();

protected:
    void personsPicked() override { showPicked(); }

private:
    void loadRecord();
};

// Shows the dialog for the mode ("APPEND" or "EDIT", any case); true when
// it stored something.
bool ShowPayChangeEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue);
