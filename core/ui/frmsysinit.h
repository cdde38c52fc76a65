#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "系统初始化": clears the trial data of the current account.
class TFrmSysInit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSysInit(QWidget *parent = nullptr);

    QCheckBox *CheckBox1;   // 初始化时保留基本资料
    QPushButton *BitBtn1;   // 执行初始化
    QPushButton *BitBtn2;   // 关闭

    void BitBtn1Click();
};

// 系统初始化 of the main menu: A books and 系统管理员 only.
void OpenSysInit();
