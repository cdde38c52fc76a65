#include "core/ui/frmlogin.h"

#include "core/backup.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmdbsettings.h"
#include "core/ui/frmprogress.h"
#include "core/ui/frmstart.h"
#include "database/dberror.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmlogin::Tfrmlogin(QWidget *parent, const ServerCfg &serverCfg, const InstallSettings &install)
    : QDialog(parent), m_install(install)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(AppTitle);
    setModal(true);

    lblTitle = new QLabel(QStringLiteral("系统登录"), this);
    QFont f = lblTitle->font();
    f.setPointSize(16);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitleEn = new QLabel(QStringLiteral("System Login"), this);

    Edit1 = new QLineEdit(QStringLiteral("admin"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label3 = new QLabel(QStringLiteral("服务器"), this);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Label3->hide();
    Edit3->hide();

    lblHint = new QLabel(QStringLiteral("新安装的系统初始用户为 admin，密码为 %1").arg(m_install.defaultPassword), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    RzButton1 = new QPushButton(QStringLiteral("取消"), this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户"), this), 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(Label3, 2, 0);
    form->addWidget(Edit3, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(RzButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblTitleEn);
    layout->addLayout(form);
    layout->addWidget(lblHint);
    layout->addLayout(buttons);

    // Pre-fill from server.cfg; the password box is filled from nowhere else.
    if (serverCfg.exists) {
        Edit3->setText(serverCfg.server);
        if (serverCfg.hasLogin) {
            Edit1->setText(serverCfg.user);
            Edit2->setText(serverCfg.password);
        }
    } else {
        Edit3->setText(kDefaultLoginServer);
    }

    showSettings = [] { ShowDbSettings(); };
    connect(btnOK, &QPushButton::clicked, this, &Tfrmlogin::btnOKClick);
    connect(RzButton1, &QPushButton::clicked, this, &Tfrmlogin::RzButton1Click);
    // Enter in either box is 确定.
    connect(Edit1, &QLineEdit::returnPressed, this, &Tfrmlogin::btnOKClick);
    connect(Edit2, &QLineEdit::returnPressed, this, &Tfrmlogin::btnOKClick);
}

bool Tfrmlogin::connectFirst()
{
    WaitForSplash();
    if (ConnectFirst())
        return true;
    // No message: the settings dialog says what is wrong.
    HideSplash();
    if (showSettings)
        showSettings();
    return false;
}

void Tfrmlogin::showEvent(QShowEvent *event)
{
    HideSplash();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QDialog::showEvent(event);
}

void Tfrmlogin::btnOKClick()
{
    bool ok = false;
    try {
        // A database without any account is no reason to stop: the main
        // window says so and offers 帐套管理.
        if (CheckLogin(Edit1->text().trimmed(), Edit2->text().trimmed(), m_install) == LoginResult::Ok
            && passSchemaCheck()) {
            ok = LoadNewestAccount() != AccountLoad::BadName;
            if (!ok)
                Msg::error(kBadAccountMessage);
            else
                removeBackupLeftovers();
        }
    } catch (const DbError &e) {
        Msg::error(kOpenFailedMessage + u'\n' + e.reason());
    }
    // The typed password is not kept in the window that stays alive.
    Edit2->clear();
    // A failed login ends the run: there is no second try.
    m_ok = ok;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

// A backup or restore that was cut off (the program killed, the machine
// down) left copies in progress and scratch databases: they go at the next
// start. Nothing of it may stop the login.
void Tfrmlogin::removeBackupLeftovers()
{
    try {
        Backup::removeLeftovers(DMSYS->ADOConnection1, Backup::loadFolder(DMSYS->ADOConnection1));
    } catch (const DbError &) {
    }
}

bool Tfrmlogin::passSchemaCheck()
{
    switch (CheckSchemaAtLogin()) {
    case SchemaAtLogin::Current:
        return true;
    case SchemaAtLogin::Newer:
        Msg::error(SchemaNewerMessage());
        return false;
    case SchemaAtLogin::OlderNotAdmin:
        Msg::error(kSchemaAskAdminMessage);
        return false;
    case SchemaAtLogin::Older:
        break;
    }
    if (!Msg::confirm(SchemaUpgradeQuestion()))
        return false;
    QString upgraded;
    try {
        BusyWindow busy;
        upgraded = UpgradeSchemaAtLogin();
    } catch (const DbError &e) {
        Msg::error(kSchemaUpgradeFailedMessage + u'\n' + e.reason());
        return false;
    }
    Msg::information(upgraded);
    return true;
}

void Tfrmlogin::RzButton1Click()
{
    m_ok = false;
    done(QDialog::Rejected);
}

void Tfrmlogin::done(int r)
{
    // Esc and closing the window count as 取消.
    if (r != QDialog::Accepted)
        m_ok = false;
    LoginFailed = !m_ok;
    QDialog::done(r);
}
