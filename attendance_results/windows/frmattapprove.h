#pragma once

// 考勤核准: sets or clears the approval of the daily results of a person, a
// department, the company, persons picked in this dialog, or the rows
// selected in the daily results window, over a range of days.

#include "attendance_results/dailyapproval.h"
#include "core/ui/approvaldialog.h"
#include "core/ui/windowparts.h"

#include <functional>

class TFrmAttApprove : public TApprovalDialog {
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

protected:
    bool mayWrite() override;
    std::optional<int> write(bool approve) override;
    QString doneMessage(bool approve) const override;

private:
    // The days and persons of the panel's choice; 表格选择范围 takes the
    // person-days of the daily results window.
    ApprovalScope scope();

    QString m_accountCode;
    RowsSource m_rows;
    MayWrite m_mayWrite;
};

// Shows 考勤核准 modally; true when rows were written (the caller requeries).
bool ShowAttApprove(const QString &accountCode, const TFrmAttApprove::RowsSource &rows,
                    const TFrmAttApprove::MayWrite &mayWrite);
