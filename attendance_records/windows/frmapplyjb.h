#pragma once

// 加班申请登记: the live overtime applications of the account, the bulk
// entry 加班申请登记维护 (persons picked in it, a date range, the times of
// the third span) and the editor 加班申请记录维护 of one row. The writes are
// the store's (attendance_records/applyjbstore.h): checks, one transaction,
// the recompute of the days.

#include "attendance_records/windows/registerwindows.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QStringList>

#include <functional>

class TFrmApplyJb : public TFrmRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmApplyJb(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);

    // Where F8 goes: the report dialog, unless a test takes it.
    std::function<void()> showReport;

protected:
    void printReport() override;
};

// 加班申请登记维护: the same third span for every person picked here and
// every date from 刷卡日期 to 至 (the first date always).
class TFrmApplyJb_ad : public RegisterEditor {
    Q_OBJECT
public:
    TFrmApplyJb_ad(const QString &accountCode, const QString &caption, QWidget *parent = nullptr);

    QDateEdit *dtpFrom;      // 刷卡日期
    QDateEdit *dtpTo;        // 至
    QLineEdit *edtGo3;       // 第三时段: 上班 "HH:MM"
    QLineEdit *edtDn3;       // 第三时段: 下班 "HH:MM"
    QCheckBox *cbxNextDay;   // 跨天

    void btnOkClick() override;
};

// One stored application as the editor shows it.
struct ApplyJbRow : RegisterPerson {
    QDate goDate;
    QString go;
    QDate dnDate;
    QString dn;
};

// 加班申请记录维护: the days and times of one row.
class TFrmApplyJbEdt_ad : public RegisterEditor {
    Q_OBJECT
public:
    TFrmApplyJbEdt_ad(const QString &accountCode, const ApplyJbRow &row, QWidget *parent = nullptr);

    QDateEdit *dtpGoDate;   // 上班日期
    QLineEdit *edtGo3;      // 上班时间
    QDateEdit *dtpDnDate;   // 下班日期
    QLineEdit *edtDn3;      // 下班时间

    void btnOkClick() override;

private:
    ApplyJbRow m_row;
};

// Brings the open list to the front, or opens it.
void ShowApplyJbList();
