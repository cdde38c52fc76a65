#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// "备份与还原": a full backup of the database into the backup folder, and a
// restore from such a file.
class TFrmBackRestore : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBackRestore(QWidget *parent = nullptr);

    QLineEdit *edtDir;      // 备份文件存放文件夹 (attsyssetup.backupdir)
    QPushButton *Button3;   // 更改...
    QPushButton *BitBtn3;   // 数据备份
    QPushButton *BitBtn4;   // 还原恢复
    QPushButton *BitBtn2;   // 关闭

    // The folder browser "选择目录" starting at a folder, and the backup file
    // open dialog "备份文件|*.BAK" starting in a folder; empty when cancelled.
    std::function<QString(const QString &start)> chooseFolder;
    std::function<QString(const QString &start)> chooseBackupFile;

    void BitBtn3Click();
    void BitBtn4Click();
    void Button3Click();

    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    bool m_loaded = false;
};

// 备份与还原 of the main menu.
void OpenBackRestore();
