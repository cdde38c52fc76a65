#pragma once

// 考勤汇总: totals the daily results of a date range into the month
// figures of the chosen persons, then their year-to-date figures.

#include "attendance_results/monthtotals.h"
#include "attendance_results/windows/scoperundialog.h"
#include "core/ui/windowparts.h"

#include <functional>

class TFrmTotalAttend : public TScopeRunDialog {
    Q_OBJECT
public:
    explicit TFrmTotalAttend(QWidget *parent = nullptr);

    QRadioButton *rbAll;          // 全部汇总
    QRadioButton *rbApproved;     // 只汇总已核准记录
    QPushButton *btnCancel;       // 取消; stops a run that goes on

    using RunFn = std::function<int(Database &db, const QString &filename, const QStringList &empNos,
                                    const QDate &from, const QDate &to, bool approvedOnly,
                                    const Attendance::TotalsProgressFn &progress, const std::function<bool()> &cancel)>;
    // The run behind 确定 (tests hand in their own).
    RunFn runTotals;

    // Where 表格选择范围 finds its rows: the month results window sets it
    // while it is open (as for the calculate-attendance dialog).
    static void setSelectionSource(TPersonScopePanel::SelectionSource source) { s_selection = std::move(source); }

private:
    inline static TPersonScopePanel::SelectionSource s_selection;

    void okClick() override;
    void showRunning(bool running) override;
};

// Opens 考勤汇总 modally; the caller requeries its rows afterwards.
void ShowTotalAttend();
