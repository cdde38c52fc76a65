#pragma once

#include "core/login.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window "系统登录". The checks live in login.h; the window
// gathers the user and password and ends the run when the login fails.
class Tfrmlogin : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget *parent = nullptr, const ServerCfg &serverCfg = ServerCfg::read(),
                       const InstallSettings &install = InstallSettings::read());

    QLabel *lblTitle;     // 系统登录
    QLabel *lblTitleEn;   // System Login
    QLabel *lblHint;      // the initial user and password of a new installation
    QLineEdit *Edit1;     // 用户
    QLineEdit *Edit2;     // 密码
    QLabel *Label3;       // 服务器 (hidden)
    QLineEdit *Edit3;     // server of server.cfg (hidden, not used to connect)
    QPushButton *btnOK;   // 确定
    QPushButton *RzButton1;  // 取消

    // The first connection, with the settings dialog when it fails (tests
    // may replace the dialog).
    bool connectFirst();
    std::function<void()> showSettings;

    bool okPressed() const { return m_ok; }

public Q_SLOTS:
    void btnOKClick();
    void RzButton1Click();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The database's schema version: true when the login may go on, an
    // older database upgraded first when a 系统管理员 agrees.
    bool passSchemaCheck();
    void removeBackupLeftovers();

    InstallSettings m_install;
    bool m_ok = false;
};

// The login window of the run; it stays alive for the re-login.
inline Tfrmlogin *frmlogin = nullptr;

// A default server name for the hidden server box.
inline const QString kDefaultLoginServer = QStringLiteral("localhost");
