#pragma once

// 考勤汇总: totals the daily results of a date range into the month
// figures of the chosen persons, then their year-to-date figures.

#include "attendance_results/monthtotals.h"
#include "core/ui/personscopepanel.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TFrmTotalAttend : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTotalAttend(QWidget *parent = nullptr);

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    TPersonScopePanel *Scope;
    QRadioButton *rbAll;          // 全部汇总
    QRadioButton *rbApproved;     // 只汇总已核准记录
    QLabel *lblPerson;            // 人员:
    QProgressBar *pbPerson;
    QPushButton *btnOk;           // 确定
    QPushButton *btnCancel;       // 取消; stops a run that goes on

    using RunFn = std::function<int(Database &db, const QString &filename, const QStringList &empNos,
                                    const QDate &from, const QDate &to, bool approvedOnly,
                                    const Attendance::TotalsProgressFn &progress, const std::function<bool()> &cancel)>;
    // The run behind 确定 (tests hand in their own).
    RunFn runTotals;

    bool isRunning() const { return m_running; }

    // Where 表格选择范围 finds its rows: the month results window sets it
    // while it is open (as for the calculate-attendance dialog).
    static void setSelectionSource(TPersonScopePanel::SelectionSource source);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void okClick();
    void setRunning(bool running);

    bool m_running = false;
    bool m_cancel = false;
    bool m_shown = false;
};

// Opens 考勤汇总 modally; the caller requeries its rows afterwards.
void ShowTotalAttend();
