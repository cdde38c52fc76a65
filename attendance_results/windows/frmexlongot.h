/*
 * Declares a dialog bound to one person-day at construction, with the hours as its only input.
 */
#pragma once

// 超长加班: the extra-long overtime hours of one person-day.

#include "attendance_results/extralongot.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

class TFrmExLongOt : public QDialog {
    Q_OBJECT
public:
    using MayWrite = std::function<bool()>;
    // The person-day is copied into m_person, so the caller's object need not outlive the
    // constructor.
    TFrmExLongOt(const QString &accountCode, const ExtraLongOtStore::PersonDay &person, MayWrite mayWrite,
                 QWidget *parent = nullptr);

    QLabel *lblPerson;
    QLineEdit *edtDate;   // 日期 (read-only)
    QLineEdit *edtHours;  // 加班小时
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void btnOkClick();

private:
    QString m_accountCode;
    ExtraLongOtStore::PersonDay m_person;
    MayWrite m_mayWrite;
};
