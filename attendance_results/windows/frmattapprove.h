#pragma once

// 考勤核准: sets or clears the approval of the daily results of a person, a
// department, the company, persons picked in this dialog, or the rows
// selected in the daily results window, over a range of days.

#include "attendance_results/dailyapproval.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TPersonScopePanel;

class TFrmAttApprove : public QDialog {
    Q_OBJECT
public:
    // The person-days 表格选择范围 takes (the selection cleared); may
    // give none.
    using RowsSource = std::function<QList<ApprovalScope::PersonDay>()>;
    // Whether the login may still write (checked at 确定).
    using MayWrite = std::function<bool()>;

    TFrmAttApprove(const QString &accountCode, RowsSource rows, MayWrite mayWrite, QWidget *parent = nullptr);

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    TPersonScopePanel *Scope;
    QRadioButton *rbApprove;   // 核准
    QRadioButton *rbWithdraw;  // 取消核准
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Rows written by the last 确定.
    int written() const { return m_written; }

    void btnOkClick();

private:
    ApprovalScope scope();

    QString m_accountCode;
    RowsSource m_rows;
    MayWrite m_mayWrite;
    int m_written = 0;
};

// The group 考勤结果确认 of the approval dialogs: 核准 (checked) or 取消核准.
QGroupBox *ApprovalChoiceBox(QWidget *parent, QRadioButton *&approve, QRadioButton *&withdraw);

// Shows 考勤核准 modally; true when rows were written (the caller requeries).
bool ShowAttApprove(const QString &accountCode, const TFrmAttApprove::RowsSource &rows,
                    const TFrmAttApprove::MayWrite &mayWrite);
