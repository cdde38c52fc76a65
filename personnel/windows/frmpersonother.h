#pragma once

// 其他信息: one person's sub-records and histories in thirteen tabs, with
// add, edit and delete on the six sub-record tabs; 头笔..末笔 move the list
// it was opened from.

#include "core/ui/windowparts.h"
#include "personnel/windows/frmperson_ad.h"

#include <QDialog>

class TPersonDetailTabs;

class TfrmPersonOther : public QDialog {
    Q_OBJECT
public:
    TfrmPersonOther(qint64 issue, PersonNavigator navigator = {}, QWidget *parent = nullptr);

    QLabel *Panel1;  // 部门, 工号, 姓名
    TPersonDetailTabs *Tabs;
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnClose;

    void showPerson(qint64 issue);
    void navigate(PersonNavStep step);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PersonNavigator m_navigator;
};

// ShowPersonOther: the window on the person row issue, modal.
void ShowPersonOther(QWidget *parent, qint64 issue, PersonNavigator navigator = {});
