/*
 * Four modal dialogs act on the running session: log in again, switch the account, lock the screen
 * and change the user's own password. Each Show function builds its dialog on the stack over the
 * main menu and runs it with exec(). A confirming click goes through runGuarded to a click method,
 * which passes the typed values to the shared login, account or user code, mostly with the
 * connection and login name held in DMSYS. Re-login and account switch then bring the main menu up
 * to date, if there is one.
 */
#include "core/ui/frmrelogin.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/messages.h"
#include "core/users.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The parent widget owns the returned box. The re-login, lock and password change dialogs all
// build theirs here, so they share one length limit.
QLineEdit *passwordBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordMaxLength);
    return e;
}

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

// ----------------------------------------------------------------- re-login ---

TFrmReLogin::TFrmReLogin(QWidget *parent, const InstallSettings &install) : QDialog(parent), m_install(install)
{
    setObjectName(u"FrmReLogin"_s);
    setWindowTitle(u"重新登录"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edtUser = new QLineEdit(this);
    edtUser->setMaxLength(kLoginNameMaxLength);
    edtPassword = passwordBox(this);
    auto *form = new QFormLayout;
    form->addRow(u"用户"_s, edtUser);
    form->addRow(u"密码"_s, edtPassword);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, SpeedButton1, SpeedButton2));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runGuarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmReLogin::SpeedButton1Click()
{
    // Either way the dialog closes: a failed check keeps the previous login.
    m_loggedIn = ReLogin(edtUser->text(), edtPassword->text(), m_install);
    if (m_loggedIn)
        accept();
    else
        reject();
}

void TFrmReLogin::keyPressEvent(QKeyEvent *event)
{
    // True means the key is used up. Passing it on as well would let QDialog handle Enter a second
    // time and press its default button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowReLogin()
{
    TFrmReLogin dialog(frmmainmenu);
    dialog.exec();
    // The dialog still exists after exec(), so its result can be read here. A cancelled or failed
    // login leaves the main menu and its windows as they were.
    if (!dialog.loggedIn() || !frmmainmenu)
        return;
    // No window may keep the rights of the previous login.
    frmmainmenu->closeDataWindows();
    frmmainmenu->ApplyMenuRights(true);
}

// ----------------------------------------------------------- account switch ---

TFrmChgAttAc::TFrmChgAttAc(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmChgAttAc"_s);
    setWindowTitle(u"帐套切换"_s);
    cbxAccName = new QComboBox(this);
    cbxAccName->setEditable(false);
    dtpFrom = new QDateEdit(this);
    dtpTo = new QDateEdit(this);
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setReadOnly(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        d->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpFrom);
    dates->addWidget(new QLabel(u"--"_s, this));
    dates->addWidget(dtpTo);
    auto *form = new QFormLayout;
    form->addRow(u"帐套名称:"_s, cbxAccName);
    form->addRow(u"日期:"_s, dates);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    for (const AccountTerm &a : AccountsNewestFirst(DMSYS->ADOConnection1))
        cbxAccName->addItem(a.name);
    if (cbxAccName->count() > 0)
        cbxAccName->setCurrentIndex(0);
    // Called by hand because the signal is connected only below. Filling the list therefore starts
    // no lookups, and the dates are fetched once for the first account, or for an empty name when
    // there are none.
    cbxAccNameChange();
    connect(cbxAccName, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { cbxAccNameChange(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmChgAttAc::cbxAccNameChange()
{
    const AccountTerm a = AccountTermOf(DMSYS->ADOConnection1, cbxAccName->currentText());
    // QDateEdit ignores an invalid date and would go on showing the previous account's, so a
    // missing bound is shown as the box's minimum date.
    dtpFrom->setDate(a.from.isValid() ? a.from : dtpFrom->minimumDate());
    dtpTo->setDate(a.to.isValid() ? a.to : dtpTo->minimumDate());
}

void TFrmChgAttAc::BitBtn1Click()
{
    const QString name = cbxAccName->currentText().trimmed();
    if (name.isEmpty())
        return;
    // The dates come from the read-only boxes, so cbxAccNameChange must have run for the chosen
    // name. A refused switch leaves the dialog open for another choice.
    if (!SwitchAccount({name, dtpFrom->date(), dtpTo->date()})) {
        Msg::error(kBadAccountNameMessage);
        return;
    }
    if (frmmainmenu)
        frmmainmenu->accountSwitched();
    accept();
}

void TFrmChgAttAc::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// The result of exec() is not needed: BitBtn1Click has already switched the account and told the
// main menu before it accepts.
void ShowChgAttAc()
{
    TFrmChgAttAc dialog(frmmainmenu);
    dialog.exec();
}

// -------------------------------------------------------------- screen lock ---

TFrmSystemLocked::TFrmSystemLocked(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmSystemLocked"_s);
    setWindowTitle(u"系统锁定"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(u"系统正在使用中，且已被锁定。"_s, this);
    Label2 = new QLabel(u"本系统只能由"_s + DMSYS->LoginName + u"或管理员解除锁定"_s, this);
    edtPassword = passwordBox(this);
    Button1 = new QPushButton(u"重新进入"_s, this);
    Button2 = new QPushButton(u"退出系统"_s, this);
    // Without auto-default buttons QDialog has none to press on Enter, so keyPressEvent alone
    // decides what the key does.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(Label2);
    main->addWidget(edtPassword);
    main->addLayout(buttons);
    // Looks up frmmainmenu when called, not now. Without a main menu, or when its own endProgram
    // is unset, the event loop is left with code 0.
    endProgram = [] {
        if (frmmainmenu && frmmainmenu->endProgram)
            frmmainmenu->endProgram();
        else
            QCoreApplication::exit(0);
    };
    connect(Button1, &QPushButton::clicked, this, [this] { runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    edtPassword->setFocus();
}

void TFrmSystemLocked::Button1Click()
{
    if (Users::unlockMatches(DMSYS->ADOConnection1, DMSYS->LoginName, edtPassword->text())) {
        // Set before accept(), since reject() and closeEvent() let the window go only when this
        // flag or m_ending is set.
        m_unlocked = true;
        accept();
        return;
    }
    Msg::error(kLockWrongPasswordMessage);
    edtPassword->setFocus();
}

void TFrmSystemLocked::Button2Click()
{
    // The flag comes first so that closeEvent() no longer refuses while the program ends.
    // QDialog::reject() is called directly, and the dialog is dismissed before endProgram runs.
    m_ending = true;
    QDialog::reject();
    endProgram();
}

void TFrmSystemLocked::reject()
{
    // Esc and the window manager's close leave the screen locked.
    if (m_unlocked || m_ending)
        QDialog::reject();
}

void TFrmSystemLocked::closeEvent(QCloseEvent *event)
{
    if (m_unlocked || m_ending)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrmSystemLocked::keyPressEvent(QKeyEvent *event)
{
    // Tested before EnterToNextControl, which could otherwise take the key. Enter in the password
    // box thus tries to unlock.
    if (isEnter(event) && focusWidget() == edtPassword) {
        Button1->click();
        return;
    }
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowSystemLocked()
{
    TFrmSystemLocked dialog(frmmainmenu);
    dialog.exec();
}

// ----------------------------------------------------------- password change ---

TFrmChgPass::TFrmChgPass(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmChgPass"_s);
    setWindowTitle(u"密码修改"_s);
    edtOld = passwordBox(this);
    edtNew = passwordBox(this);
    edtConfirm = passwordBox(this);
    auto *form = new QFormLayout;
    form->addRow(u"旧密码:"_s, edtOld);
    form->addRow(u"新密码:"_s, edtNew);
    form->addRow(u"确认新密码:"_s, edtConfirm);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The reserved B-book login goes by the name ADMIN and keeps the B books
// open; it has no row of its own. Any other user may change his password
// in the B books too.
static bool reservedBBookLogin()
{
    // Both conditions must hold. In mode 1 " admin " matches, as blanks and case don't count,
    // while "ADMIN1" does not; in mode 0 ADMIN is treated like any other user.
    return DMSYS->BBookMode == 1 && DMSYS->LoginName.trimmed().compare(u"ADMIN"_s, Qt::CaseInsensitive) == 0;
}

void TFrmChgPass::BitBtn1Click()
{
    // Repeated from ShowChgPass so that the rule also holds when the dialog is opened some other
    // way.
    if (reservedBBookLogin()) {
        Msg::error(kNoUserRowMessage);
        return;
    }
    const UserCheck check = Users::changeOwnPassword(DMSYS->ADOConnection1, DMSYS->LoginName, edtOld->text(),
                                                     edtNew->text(), edtConfirm->text());
    // The check names the field at fault, and the cursor goes there with the dialog still open and
    // the typed texts kept. For other fields the focus is not moved.
    if (!check.ok()) {
        Msg::error(check.message);
        if (check.focus == UserField::OldPassword)
            edtOld->setFocus();
        else if (check.focus == UserField::Password)
            edtNew->setFocus();
        else if (check.focus == UserField::Confirm)
            edtConfirm->setFocus();
        return;
    }
    accept();
}

void TFrmChgPass::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowChgPass()
{
    // The reserved B-book login has no row of its own to change.
    if (reservedBBookLogin() || !Users::exists(DMSYS->ADOConnection1, DMSYS->LoginName.trimmed())) {
        Msg::error(kNoUserRowMessage);
        return;
    }
    TFrmChgPass dialog(frmmainmenu);
    dialog.exec();
}
