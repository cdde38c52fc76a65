#pragma once

// 日出勤记录维护: corrects the figures of one computed day by hand and steps
// through the days of the daily results list (头笔 上笔 下笔 末笔). A save
// approves the day and totals the person's month; 退出 leaves unsaved
// changes unwritten.

#include "attendance_results/dailyhandedit.h"
#include "attendance_results/windows/stepeditdialog.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>

class TFrmDailyProc_ad : public StepEditDialog {
    Q_OBJECT
public:
    using Key = QPair<QString, QDate>;  // emp_no, fdate

    // keys: the days of the list in its order; index: the one to show.
    TFrmDailyProc_ad(const QString &accountCode, const QString &caption, QList<Key> keys, int index,
                     MayWrite mayWrite, QWidget *parent = nullptr);

    QLabel *lblPerson;   // 部门 工号 姓名
    QLabel *lblDay;      // 班别 日期 星期
    QLabel *lblApproved; // shown for an approved day
    QHash<QString, QLineEdit *> edits;  // by column: the six times, the figures, reason, remark
    QCheckBox *cbUnr;    // 异常记录

    bool dirty() const { return m_dirty; }

    // Saves the shown day when it was changed; false when refused.
    bool saveClick() override;

protected:
    void load() override;

private:
    void showRow();
    std::optional<DailyHandRow> collect();

    QString m_accountCode;
    QList<Key> m_keys;
    std::optional<DailyHandRow> m_row;
    bool m_dirty = false;
    bool m_filling = false;
};
