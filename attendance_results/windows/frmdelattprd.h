#pragma once

// 删除指定范围的考勤记录: deletes the daily results of the persons picked in
// this dialog over a range of days; approved days stay.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class TFrmDelAttPrd : public QDialog {
    Q_OBJECT
public:
    using MayWrite = std::function<bool()>;
    using Picker = std::function<QStringList()>;

    TFrmDelAttPrd(const QString &accountCode, MayWrite mayWrite, QWidget *parent = nullptr);

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QPushButton *btnSelect;  // 选择人员...
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The persons picked with 选择人员... in this dialog.
    QStringList PickedEmpNos;
    // The person picker behind 选择人员... (tests hand in their own).
    Picker picker;
    int deleted() const { return m_deleted; }

    void btnSelectClick();
    void btnOkClick();

private:
    QString m_accountCode;
    MayWrite m_mayWrite;
    int m_deleted = 0;
};

// Shows the dialog modally; true when rows were deleted (the caller requeries).
bool ShowDelAttPrd(const QString &accountCode, const TFrmDelAttPrd::MayWrite &mayWrite);
