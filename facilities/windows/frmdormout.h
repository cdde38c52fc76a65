#pragma once

// "退宿": the end of one resident's stay, on the date chosen.

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmDormOut : public QDialog {
    Q_OBJECT
public:
    // The resident by the row's issue.
    TFrmDormOut(qint64 issue, QWidget *parent = nullptr);

    QDateEdit *dtpOut;  // 退宿日期:
    QLineEdit *edtEmpNo, *edtEmpName, *edtDorm, *edtRoom, *edtBed, *edtBedStyle;
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

private:
    qint64 m_issue;
};
