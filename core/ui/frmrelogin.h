#pragma once

#include "core/login.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The small dialogs that act on the login state while the program runs.

// "重新登录": another user takes over. A wrong user or password and Esc go
// back to the running program with the previous login; on success the data
// windows close, so none keeps the previous login's rights.
class TFrmReLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReLogin(QWidget *parent = nullptr, const InstallSettings &install = InstallSettings::read());

    QLineEdit *edtUser;
    QLineEdit *edtPassword;
    QPushButton *SpeedButton1;  // 确定
    QPushButton *SpeedButton2;  // 取消

    bool loggedIn() const { return m_loggedIn; }
    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    InstallSettings m_install;
    bool m_loggedIn = false;
};

// "帐套切换": another attendance account becomes current.
class TFrmChgAttAc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChgAttAc(QWidget *parent = nullptr);

    QComboBox *cbxAccName;
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    void cbxAccNameChange();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// "系统锁定": stays up until the login's own password or that of a
// 系统管理员 is typed. It has no close button and Esc does not close it.
class TFrmSystemLocked : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSystemLocked(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *edtPassword;
    QPushButton *Button1;  // 重新进入
    QPushButton *Button2;  // 退出系统

    // Ends the program (the main window's end by default).
    std::function<void()> endProgram;

    bool unlocked() const { return m_unlocked; }
    void Button1Click();
    void Button2Click();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_unlocked = false;
    bool m_ending = false;
};

// "密码修改": the current login changes its own password.
class TFrmChgPass : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChgPass(QWidget *parent = nullptr);

    QLineEdit *edtOld;
    QLineEdit *edtNew;
    QLineEdit *edtConfirm;
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

void ShowReLogin();
void ShowChgAttAc();
void ShowSystemLocked();
// Refuses a login that has no user row (the reserved B-book login).
void ShowChgPass();
