#pragma once

// 超长加班: the extra-long overtime hours of one person-day.

#include "attendance_results/extralongot.h"
#include "attendance_results/windows/persondaydialog.h"
#include "core/ui/windowparts.h"

class TFrmExLongOt : public PersonDayDialog {
    Q_OBJECT
public:
    TFrmExLongOt(const QString &accountCode, const ExtraLongOtStore::PersonDay &person, MayWrite mayWrite,
                 QWidget *parent = nullptr);

    QLineEdit *edtDate;   // 日期 (read-only)
    QLineEdit *edtHours;  // 加班小时

protected:
    std::optional<int> write() override;

private:
    ExtraLongOtStore::PersonDay m_person;
};
