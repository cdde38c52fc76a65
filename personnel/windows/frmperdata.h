#pragma once

// 人事信息: one person's card, read-only, with the photo when the person
// has one.

#include "core/ui/windowparts.h"
#include "personnel/personcard.h"

#include <QDialog>

class TFrmPerData : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPerData(const PersonCard &card, QWidget *parent = nullptr);

    QLineEdit *edtemp_no, *edtemp_name, *edtsex, *edtrz_date, *edtdept_no, *edtdeptment, *edtzw_name, *edtcard_no,
        *edtgz_name, *edtin_date;
    QLabel *Image1;  // 照片
    QPushButton *btnExit;
};

// Shows the card of the live person; "没有记录可操作!" when there is none.
void ShowPersonCard(QWidget *parent, const QString &empNo);
