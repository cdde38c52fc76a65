#pragma once

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QPointer>

class TFrmPerson;

// "按卡号寻找": finds the person of the typed card in the person list that
// opened it (the card rule of kernel/cardno.h: "000005678" finds the card
// 5678) and opens the person editor on them. An empty card is refused.
// Without a list 确定 only closes it.
class TFrmFindbyCard_no : public QDialog {
    Q_OBJECT
public:
    // The dialog's parent is the list unless another one is given.
    explicit TFrmFindbyCard_no(TFrmPerson *list = nullptr, QWidget *parent = nullptr);

    QLineEdit *Edit1;          // 卡号:
    QPushButton *btnOK;        // 确定
    QPushButton *btnCancel;    // 取消
    QPushButton *btnReadCard;  // 读卡: the cards held at the card terminal

    void btnOKClick();
    void btnReadCardClick();

private:
    QPointer<TFrmPerson> m_list;
};
