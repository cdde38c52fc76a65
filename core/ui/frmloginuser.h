#pragma once

#include "core/dmsys.h"
#include "core/users.h"

#include <QDialog>

class DataGrid;
class GridModel;
class GridToolbar;
class QComboBox;
class QLineEdit;
class QPushButton;

// "用户及权限": the users who may log in. The function keys and their
// buttons alike need the window's change right; deleting a user deletes his
// rights; F5权限 opens the rights editor for the selected operator.
class TFrmLoginUser : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLoginUser(QWidget *parent = nullptr);

    DataGrid *DBGrid1;
    GridToolbar *ToolBar1;
    QPushButton *F2BTN;   // F2新增
    QPushButton *F3BTN;   // F3更改
    QPushButton *F4BTN;   // F4删除
    QPushButton *f5btn;   // F5权限
    QPushButton *ESCBTN;  // ESC退出

    GridModel *model() const { return m_model; }
    // The selected row's login name, or empty.
    QString currentLoginName() const;
    QString currentLoginType() const;
    // Selects the row of that login.
    void selectLogin(const QString &loginName);

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void f5btnClick();
    void ESCBTNClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void editRow(bool adding);
    void reopenAt(const QString &loginName);

    GridModel *m_model;
    WindowRights m_rights;
};

// "用户设置维护": one user. The password boxes start empty; left empty
// they keep the stored password.
class TFrmLoginUser_ad : public QDialog {
    Q_OBJECT
public:
    // Mode "Append" or "Edit", without regard to case.
    TFrmLoginUser_ad(const QString &mode, const UserRow &original, QWidget *parent = nullptr);

    QLineEdit *edtName;      // 用户名称
    QLineEdit *edtPassword;  // 密码
    QLineEdit *edtConfirm;   // 密码确认
    QComboBox *cbxType;      // 用户类型
    QPushButton *fcShapeBtn1;  // 确定
    QPushButton *fcShapeBtn2;  // 取消

    UserEdit edit() const;
    void fcShapeBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    UserRow m_original;
    bool m_adding;
};

void ShowLoginUserList();
