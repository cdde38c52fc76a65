#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "按卡号寻找": finds the person whose card number begins with the typed
// text in the open person list and opens the person editor on them. Only
// the person list opens it.
class TFrmFindbyCard_no : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFindbyCard_no(QWidget *parent = nullptr);

    QLineEdit *Edit1;          // 卡号:
    QPushButton *btnOK;        // 确定
    QPushButton *btnCancel;    // 取消
    QPushButton *btnReadCard;  // 读卡: the cards held at the card terminal

    void btnOKClick();
    void btnReadCardClick();
};
