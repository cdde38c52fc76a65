#pragma once

#include "core/dbtool.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "数据库工具": the upgrade of an older database's data into a database of
// the current version (tab "数据库升级").
class TFrmDbTool : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDbTool(QWidget *parent = nullptr);

    QComboBox *cbxSource;     // 源数据库
    QComboBox *cbxTarget;     // 目标数据库
    QProgressBar *ProgressBar1;
    QLabel *lblStatus;        // 就绪
    QPlainTextEdit *memLog;   // the accounts and tables done, and those that failed
    QPushButton *cmdok;       // 升级
    QPushButton *cmdclose;    // 关闭

    // The server whose databases are listed: the shared connection's.
    ConnectionSettings server;
    // Whether the last run went through without a failed table.
    bool succeeded() const { return m_succeeded; }

    void FormCreate();
    void cmdokClick();

private:
    void status(const QString &text);
    bool m_succeeded = false;
};

// 数据库工具 of the main menu: A books and 系统管理员 only. After a
// successful upgrade the program ends.
void ShowDbTool();
