#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// "背景图片": the picture that fills the main window's client area, kept in
// KServer.ini [BackGroundPic] PICTURE.
class TFrmBackGround : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBackGround(QWidget *parent = nullptr);

    QLineEdit *Edit1;       // 背景图片路径
    QPushButton *Button3;   // 更改...
    QPushButton *BitBtn1;   // 确定
    QPushButton *BitBtn2;   // 取消

    // The picture open dialog, starting in a folder; empty when cancelled.
    std::function<QString(const QString &startFolder)> choosePicture;

    void FormShow();
    void Button3Click();
    void BitBtn1Click();
};

// 背景图片 of the 窗口管理 menu.
void OpenBackGround();
