#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

// "帐套管理": lists the attendance accounts, creates the one that follows
// the newest, and deletes accounts other than the current one.
class TFrmAttManage : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAttManage(QWidget *parent = nullptr);

    QListWidget *ListBox1;  // 现有帐套
    QLineEdit *Edit1;       // 帐套名称
    QDateEdit *dtp1;        // 日期 from
    QDateEdit *dtp2;        // 日期 to
    QDateEdit *dtp3;        // 建立日期 (hidden)
    QPushButton *btnadd;    // 新建帐套
    QPushButton *btndel;    // 删除帐套
    QPushButton *btnok;     // 确定 (while adding)
    QPushButton *btnclose;  // 关闭

    bool isAdding() const { return m_adding; }
    QString newAccountCode() const { return m_newCode; }

    void btnaddClick();
    void btndelClick();
    void btnokClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadList();
    void showAccount(const QString &name);
    void dtp1Change();
    void dtp2Change();
    void endAdding();

    bool m_adding = false;
    QString m_newCode;
};

// 帐套管理 of the main menu: only in the A books.
void ShowAttManage();

// Adds the core's windows to the menu commands: 帐套管理 ("C2"), 基本资料
// ("B1"), 用户及权限 ("NG2"), 密码修改 ("N10"), 快捷键设置 ("N6"), 帐套切换
// ("N11"), 备份与还原 ("N8"), 系统初始化 ("I2"), 数据库工具 ("D4") and
// 背景图片 ("B2").
void RegisterCoreOpeners();
