#pragma once

// 考勤计算: recomputes the daily results of the chosen persons over a range
// of days, with a bar per person and per day and a cancel.

#include "attendance_results/calcrange.h"
#include "attendance_results/windows/scoperundialog.h"
#include "core/ui/windowparts.h"

#include <functional>

class TfrmCalAttend : public TScopeRunDialog {
    Q_OBJECT
public:
    explicit TfrmCalAttend(QWidget *parent = nullptr);

    QRadioButton *rbExact;   // 精确班次
    QRadioButton *rbFuzzy;   // 模糊班次
    QLabel *lblDay;          // 日期:
    QProgressBar *pbDay;
    QPushButton *btnClose;   // 关闭
    QPushButton *btnStop;    // 取消计算, only while a run goes on

    using RunFn = std::function<Attendance::RangeOutcome(
        Database &db, const QString &filename, const QStringList &empNos, const QDate &from, const QDate &to,
        bool useFuzzy, const Attendance::RangeProgressFn &progress, const Attendance::CancelFn &cancel)>;
    // The run behind 确定 (tests hand in their own).
    RunFn runRange;

    // Where 表格选择范围 finds its rows: the daily results window sets it
    // while it is open (the selected rows' emp_no, its current row when none
    // is selected, the selection cleared); without it nothing is selected.
    static void setSelectionSource(TPersonScopePanel::SelectionSource source) { s_selection = std::move(source); }

private:
    inline static TPersonScopePanel::SelectionSource s_selection;

    void okClick() override;
    void showRunning(bool running) override;
    void showProgress(const Attendance::RangeProgress &p);
};

// Opens 考勤计算 modally; the caller requeries its rows afterwards.
void ShowCalcAttendance();
