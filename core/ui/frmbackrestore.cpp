/*
 * Backs the database up to a folder and restores it from a backup file. The folder is read from
 * the database when the dialog is built and written back when it closes; in between, both
 * operations use the text of edtDir as it stands. BackupError and DbError are reported here with
 * their reason, while other exceptions go on to the guarded slot. After a restore, the current
 * account is checked against the new contents of the database.
 */
#include "core/ui/frmbackrestore.h"

#include "core/accounts.h"
#include "core/backup.h"
#include "core/dmsys.h"
#include "core/login.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/sysinit.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "database/dberror.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmBackRestore::TFrmBackRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmBackRestore"_s);
    setWindowTitle(u"备份与还原"_s);

    edtDir = new QLineEdit(this);
    Button3 = new QPushButton(u"更改..."_s, this);
    BitBtn3 = new QPushButton(u"数据备份"_s, this);
    BitBtn4 = new QPushButton(u"还原恢复"_s, this);
    BitBtn2 = new QPushButton(u"关闭"_s, this);
    for (QPushButton *b : {Button3, BitBtn3, BitBtn4, BitBtn2})
        b->setAutoDefault(false);

    auto *folder = new QHBoxLayout;
    folder->addWidget(new QLabel(u"备份文件存放文件夹："_s, this));
    folder->addWidget(edtDir, 1);
    folder->addWidget(Button3);
    auto *note = new QLabel(u"说明: 备份文件夹是本工作站上的文件夹(可以是挂载的网络共享), 需要有写入权限; "
                            "备份和还原前请所有用户退出系统.\n"
                            "警告: 还原将用所选的备份文件替换当前数据库, 备份之后的数据将全部丢失, "
                            "请先做好备份; 还原可能需要较长时间."_s,
                            this);
    note->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn2})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addLayout(folder);
    main->addWidget(note);
    main->addStretch();
    main->addLayout(buttons);
    resize(520, height());

    // Both pickers are replaceable functions that return an empty string on cancel, which their
    // callers take as "do nothing".
    chooseFolder = [](const QString &start) {
        QString path;
        BrowseFolder = start;
        return BrowseForFolder(u"选择目录"_s, start, path) ? path : QString();
    };
    chooseBackupFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, u"备份文件 (*.BAK)"_s);
    };

    connect(Button3, &QPushButton::clicked, this, guardedSlot(this, &TFrmBackRestore::Button3Click));
    connect(BitBtn3, &QPushButton::clicked, this, guardedSlot(this, &TFrmBackRestore::BitBtn3Click));
    connect(BitBtn4, &QPushButton::clicked, this, guardedSlot(this, &TFrmBackRestore::BitBtn4Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    runGuarded([this] { FormCreate(); });
}

void TFrmBackRestore::FormCreate()
{
    edtDir->setText(Backup::loadFolder(DMSYS->ADOConnection1));
    // Reached only when loadFolder did not throw; otherwise FormClose leaves the stored folder
    // alone.
    m_loaded = true;
}

void TFrmBackRestore::FormClose()
{
    // Only a folder that was read can be written back.
    if (m_loaded)
        Backup::saveFolder(DMSYS->ADOConnection1, edtDir->text());
}

// QDialog sends accept, reject and the title bar's close through here, so the folder is saved
// whichever way the dialog ends.
void TFrmBackRestore::done(int result)
{
    runGuarded([this] { FormClose(); });
    QDialog::done(result);
}

void TFrmBackRestore::Button3Click()
{
    const QString chosen = chooseFolder ? chooseFolder(edtDir->text().trimmed()) : QString();
    if (chosen.isEmpty())
        return;
    edtDir->setText(Backup::withTrailingSeparator(chosen));
}

// Backs up to the folder now in the field, even if it is not saved yet. An empty folder stops
// before the database is touched.
void TFrmBackRestore::BitBtn3Click()
{
    if (!Msg::confirm(u"确定要备份吗?"_s))
        return;
    const QString folder = edtDir->text().trimmed();
    if (folder.isEmpty()) {
        Msg::error(u"请先设定好备份文件存放文件夹！"_s);
        return;
    }
    QString file;
    try {
        // Declared inside the try block, so the hourglass ends before any of the message boxes
        // below opens.
        WaitCursor wait;
        file = Backup::backupDatabase(DMSYS->ADOConnection1, folder, DMSYS->serverNow());
    } catch (const BackupError &e) {
        Msg::error(u"数据库备份失败!\n"_s + e.reason());
        return;
    } catch (const DbError &e) {
        Msg::error(u"数据库备份失败!\n"_s + e.reason());
        return;
    }
    Msg::information(u"数据库成功备份至\""_s + file + u'"');
}

// Replaces the current database with a backup file. The role, the warning and the file choice come
// first, and each can still end the operation with nothing closed or changed.
void TFrmBackRestore::BitBtn4Click()
{
    if (!RequireAdminRole())
        return;
    if (!Msg::confirm(u"此操作将使上次备份之后的所有数据丢失，是否继续?"_s))
        return;
    const QString file = chooseBackupFile ? chooseBackupFile(edtDir->text().trimmed()) : QString();
    if (file.isEmpty())
        return;
    try {
        WaitCursor wait;
        // Lets pending repaints through, so the closed dialogs can vanish from the screen before
        // the long blocking call.
        QCoreApplication::processEvents();
        // Nothing of the program may still read the database that goes.
        if (frmmainmenu)
            frmmainmenu->closeDataWindows();
        // DMSYS's two shared queries are closed as well as the windows. A failed restore does not
        // reopen them.
        DMSYS->ADOQuery1.close();
        DMSYS->ADOQuery2.close();
        Backup::restoreDatabase(DMSYS->ADOConnection1, file);
    } catch (const BackupError &e) {
        Msg::error(u"数据库还原失败!\n"_s + e.reason());
        return;
    } catch (const DbError &e) {
        Msg::error(u"数据库还原失败!\n"_s + e.reason());
        return;
    }
    Msg::information(u"数据库还原成功!"_s);
    // The restored database may lack the account the run was working in.
    runGuarded([] {
        // An empty AccountName means no account was in use, so there is nothing to replace. If the
        // account is gone, the newest one is loaded first and the main window is told afterwards.
        if (!AccountName.isEmpty() && !Accounts::exists(AccountName)) {
            LoadNewestAccount();
            if (frmmainmenu)
                frmmainmenu->accountSwitched();
        }
    });
}

void OpenBackRestore()
{
    TFrmBackRestore dialog;
    dialog.exec();
}
