#pragma once

// 日出勤记录维护: corrects the figures of one computed day by hand and steps
// through the days of the daily results list (头笔 上笔 下笔 末笔). A save
// approves the day and totals the person's month; 退出 leaves unsaved
// changes unwritten.

#include "attendance_results/dailyhandedit.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmDailyProc_ad : public QDialog {
    Q_OBJECT
public:
    using Key = QPair<QString, QDate>;  // emp_no, fdate
    using MayWrite = std::function<bool()>;

    // keys: the days of the list in its order; index: the one to show.
    TFrmDailyProc_ad(const QString &accountCode, const QString &caption, QList<Key> keys, int index,
                     MayWrite mayWrite, QWidget *parent = nullptr);

    QLabel *lblPerson;   // 部门 工号 姓名
    QLabel *lblDay;      // 班别 日期 星期
    QLabel *lblApproved; // shown for an approved day
    QHash<QString, QLineEdit *> edits;  // by column: the six times, the figures, reason, remark
    QCheckBox *cbUnr;    // 异常记录
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast;  // 头笔 上笔 下笔 末笔
    QPushButton *btnSave;  // 保存
    QPushButton *btnExit;  // 退出

    int index() const { return m_index; }
    bool saved() const { return m_saved; }
    bool dirty() const { return m_dirty; }

    // Saves the shown day when it was changed; false when refused.
    bool saveClick();
    void moveTo(int index);

private:
    void load();
    void showRow();
    std::optional<DailyHandRow> collect();

    QString m_accountCode;
    QList<Key> m_keys;
    int m_index;
    MayWrite m_mayWrite;
    std::optional<DailyHandRow> m_row;
    bool m_dirty = false;
    bool m_saved = false;
    bool m_filling = false;
};
