/*
 * Edits the database server settings kept in the ini file, tests the connection and creates a
 * database. The controls are filled from KServerIni, and values() collects them again for each
 * action, so m_logic works on what is on screen. m_logic reaches the user through two callbacks
 * set in the constructor, one for choosing an image file and one for showing the wait. Closing
 * saves through done(), which lets ShowDbSettingsAndCheckChange compare the file before and after.
 */
#include "core/ui/frmdbsettings.h"
#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "database/installimage.h"

#include <QApplication>
#include <QScopeGuard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QFileDialog>
#include <QVBoxLayout>

TFrmMain::TFrmMain(Database &connection, DbSettingsLogic::Mode mode, QWidget *parent)
    : QDialog(parent), m_logic(connection, mode)
{
    setWindowTitle(QStringLiteral("数据库设置"));
    setObjectName(QStringLiteral("FrmMain"));
    // Both callbacks capture this, which holds because m_logic is a member and does not outlive
    // the dialog.
    m_logic.whileWaiting = [this](const QString &database, int waitedMs) { return showWaiting(database, waitedMs); };
    m_logic.chooseImageFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), ConfigPaths::programFolder(),
                                            QStringLiteral("数据库备份文件 (*.DB *.db)"));
    };

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    rb1 = new QRadioButton(QStringLiteral("使用Windows NT 整合安全登录"), this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("使用指定的用户名称及密码登录"), this);
    rb2->setObjectName(QStringLiteral("rb2"));
    rb2->setChecked(true);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit9 = new QLineEdit(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    // Never shown: it only carries the company name from the file to values(), so that saving does
    // not lose it.
    Edit9->setVisible(false);

    BitBtn3 = new QPushButton(QStringLiteral("建立数据库"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(mode == DbSettingsLogic::Mode::Attend ? QStringLiteral("连接") : QStringLiteral("测试连接"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn3, BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("数据库服务器"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("数据库名称"), this), 1, 0);
    grid->addWidget(Edit4, 1, 1);

    auto *login = new QGroupBox(this);
    auto *loginGrid = new QGridLayout(login);
    loginGrid->addWidget(rb1, 0, 0, 1, 2);
    loginGrid->addWidget(rb2, 1, 0, 1, 2);
    loginGrid->addWidget(new QLabel(QStringLiteral("用户名"), this), 2, 0);
    loginGrid->addWidget(Edit3, 2, 1);
    loginGrid->addWidget(new QLabel(QStringLiteral("密码"), this), 3, 0);
    loginGrid->addWidget(Edit2, 3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(login);
    top->addWidget(Edit9);
    top->addLayout(buttons);

    // rb1 and rb2 exclude each other, so rb1's signal alone reports every change of the login
    // kind.
    connect(rb1, &QRadioButton::toggled, this, [this] { updateLoginControls(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { m_logic.testConnection(values()); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn3Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    LoadCompanyName();
    LoadDbSettings();
}

void TFrmMain::BitBtn3Click()
{
    // Runs on return and on an exception alike, so the progress window cannot stay behind. If no
    // wait was shown the pointer is null and delete does nothing.
    const auto closeWaiting = qScopeGuard([this] { delete m_waiting; });
    m_logic.createDatabase(values());
}

// Called repeatedly during the wait: the first call creates the window, later ones only move the
// bar.
bool TFrmMain::showWaiting(const QString &database, int waitedMs)
{
    if (!m_waiting) {
        m_waiting = new QProgressDialog(DbSettingsLogic::waitingText(database), QStringLiteral("取消"), 0,
                                        InstallImage::kOtherCreationWaitMs, this);
        m_waiting->setWindowTitle(QStringLiteral("建立数据库"));
        m_waiting->setWindowModality(Qt::WindowModal);
        // Without these two, reaching the maximum would reset and hide the dialog while the wait
        // may still be going on.
        m_waiting->setAutoReset(false);
        m_waiting->setAutoClose(false);
        m_waiting->setMinimumDuration(0);
    }
    // The range is the wait limit in milliseconds, so the time waited is the bar's value, capped
    // because a value above the maximum is ignored.
    m_waiting->setValue(qMin(waitedMs, InstallImage::kOtherCreationWaitMs));
    // the window repaints (the answered question no longer over it) and
    // 取消 is heard between the steps of the wait
    QCoreApplication::processEvents();
    // False once the user has cancelled; this is the answer whileWaiting gives to m_logic.
    return !m_waiting->wasCanceled();
}

void TFrmMain::LoadCompanyName()
{
    Edit9->setText(KServerIni::read(m_logic.iniPath).company);
}

void TFrmMain::LoadDbSettings()
{
    const KServerValues v = KServerIni::read(m_logic.iniPath);
    Edit1->setText(v.server);
    Edit4->setText(v.database);
    Edit3->setText(v.login);
    Edit2->setText(v.password);
    rb1->setChecked(v.integrated);
    // Needed besides the line above: the checked button of an exclusive pair cannot be unchecked
    // directly, so only checking rb2 switches rb1 off.
    rb2->setChecked(!v.integrated);
    // Called directly because toggled is not emitted when the loaded value equals the state
    // already set.
    updateLoginControls();
    // The password box stays empty: the user types the password again here.
    if (!v.passwordProblem.isEmpty())
        Msg::error(v.passwordProblem);
}

KServerValues TFrmMain::values() const
{
    KServerValues v;
    v.server = Edit1->text();
    v.database = Edit4->text();
    v.login = Edit3->text();
    v.password = Edit2->text();
    v.integrated = rb1->isChecked();
    v.company = Edit9->text();
    return v;
}

// Name and password matter only for a login by name. The boxes are disabled, not emptied, so their
// text returns with rb2 and is still part of values().
void TFrmMain::updateLoginControls()
{
    const bool byName = !rb1->isChecked();
    Edit3->setEnabled(byName);
    Edit2->setEnabled(byName);
}

void TFrmMain::done(int r)
{
    // Every way of closing writes the file when both names are given. An
    // empty name (like a file that cannot be written) is said, and the
    // dialog closes all the same: on the first start of dbsetup there is
    // nothing to keep, and the user must be able to leave.
    m_logic.save(values());
    QDialog::done(r);
}

void ShowDbSettings()
{
    TFrmMain dlg(DMSYS->ADOConnection1, DbSettingsLogic::Mode::Attend, QApplication::activeWindow());
    dlg.exec();
}

// Returns true when the saved settings differ after the dialog, having told the user to restart.
// It closes nothing itself; that is left to the caller.
bool ShowDbSettingsAndCheckChange()
{
    const auto key = [](const KServerValues &v) {
        // The company name is not among the compared values, so a difference there does not ask
        // for a restart.
        return QStringList{v.server, v.database, v.login, v.password, v.integrated ? QStringLiteral("1") : QStringLiteral("0")};
    };
    const QStringList before = key(KServerIni::read());
    ShowDbSettings();
    // Reads the file again instead of the controls, so input that was not saved does not count as
    // a change.
    if (key(KServerIni::read()) == before)
        return false;
    Msg::information(QStringLiteral("你已经修改了服务器的配置参数，程序现在将会关闭，你需要重新启动程序以便让配置参数起效！"));
    return true;
}
