#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box "关于本软件".
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    QLabel *lblTitle;    // AppTitle
    QLabel *lblVersion;  // VersionText
    QPushButton *btnOK;  // 确定
};

// Shows the about box modally.
void ShowAbout();
