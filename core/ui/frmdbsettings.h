#pragma once

#include "core/dbsettings.h"

#include <QDialog>
#include <QPointer>
#include <QProgressDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The database settings dialog "数据库设置". It fills itself from KServer.ini
// and writes the file back when it closes with valid values; with a server or
// database name left empty it says so, writes nothing and closes.
class TFrmMain : public QDialog {
    Q_OBJECT
public:
    TFrmMain(Database &connection, DbSettingsLogic::Mode mode, QWidget *parent = nullptr);

    DbSettingsLogic &logic() { return m_logic; }
    KServerValues values() const;

    // Controls, named as the form names them.
    QLineEdit *Edit1;   // 数据库服务器
    QLineEdit *Edit4;   // 数据库名称
    QRadioButton *rb1;  // 使用Windows NT 整合安全登录
    QRadioButton *rb2;  // 使用指定的用户名称及密码登录
    QLineEdit *Edit3;   // 用户名
    QLineEdit *Edit2;   // 密码
    QLineEdit *Edit9;   // 使用单位简称 (hidden)
    QPushButton *BitBtn3;  // 建立数据库
    QPushButton *BitBtn1;  // 连接 / 测试连接
    QPushButton *BitBtn2;  // 退出

    void LoadCompanyName();
    void LoadDbSettings();
    // 建立数据库, with the waiting dialog gone when it ends.
    void BitBtn3Click();
    // While 建立数据库 waits for another program: a dialog over this one
    // that says so, with 取消; false once 取消 was pressed.
    bool showWaiting(const QString &database, int waitedMs);
    QProgressDialog *waitingDialog() const { return m_waiting; }

public Q_SLOTS:
    void done(int r) override;

private:
    void updateLoginControls();

    DbSettingsLogic m_logic;
    QPointer<QProgressDialog> m_waiting;
};

// attend's 服务器设置 and the login's fall-back: the dialog on the shared
// connection, shown modally.
void ShowDbSettings();
// 服务器设置 of the main window: true when the settings changed, after the
// message that the program will now close.
bool ShowDbSettingsAndCheckChange();
