/*
 * Lists the accounts, shows the term of the selected one, and creates or deletes accounts. The
 * dialog has two states, told apart by m_adding. While browsing, the list selection fills the
 * fields through showAccount; while adding, a proposed row stands last in the list and the date
 * fields set its code and name. btnaddClick enters the adding state, and btnokClick leaves it by
 * creating the tables and closing, or through endAdding when the user declines.
 * RegisterCoreOpeners ties menu codes to the functions that open the core's windows.
 */
#include "core/ui/frmattmanage.h"
#include "core/accounts.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmabout.h"
#include "core/ui/frmbackground.h"
#include "core/ui/frmbackrestore.h"
#include "core/ui/frmbasecode.h"
#include "core/ui/frmdbtool.h"
#include "core/ui/frmimesel.h"
#include "core/ui/frmloginuser.h"
#include "core/ui/frmnav.h"
#include "core/ui/frmrelogin.h"
#include "core/ui/frmshortcuts.h"
#include "core/ui/frmsysinit.h"
#include "core/ui/frmprogress.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmAttManage::TFrmAttManage(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmAttManage"_s);
    setWindowTitle(u"帐套管理"_s);

    ListBox1 = new QListWidget(this);
    Edit1 = new QLineEdit(this);
    Edit1->setReadOnly(true);
    auto makeDate = [this] {
        auto *d = new QDateEdit(this);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        d->setCalendarPopup(true);
        d->setEnabled(false);
        return d;
    };
    dtp1 = makeDate();
    dtp2 = makeDate();
    dtp3 = makeDate();
    dtp3->hide();
    btnadd = new QPushButton(u"新建帐套"_s, this);
    btndel = new QPushButton(u"删除帐套"_s, this);
    btnok = new QPushButton(u"确定"_s, this);
    btnok->hide();
    btnclose = new QPushButton(u"关闭"_s, this);
    // Without auto default, QDialog has no button to press on Enter, which keyPressEvent uses to
    // walk the fields.
    for (QPushButton *b : {btnadd, btndel, btnok, btnclose})
        b->setAutoDefault(false);

    auto *info = new QGroupBox(u" 帐套信息 "_s, this);
    auto *grid = new QGridLayout(info);
    grid->addWidget(new QLabel(u"帐套名称:"_s, info), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(u"日期:"_s, info), 1, 0);
    grid->addWidget(dtp1, 1, 1);
    grid->addWidget(new QLabel(u"--"_s, info), 1, 2);
    grid->addWidget(dtp2, 1, 3);
    grid->addWidget(dtp3, 2, 1);

    auto *warning = new QLabel(u"注意: 删除帐套将永久删除该帐套的所有数据, 无法恢复!\n"
                               "新建帐套会从上月帐套中带入属于新帐套的资料, 请先完成上月的处理."_s,
                               this);
    warning->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnadd, btndel, btnok, btnclose})
        buttons->addWidget(b);

    auto *right = new QVBoxLayout;
    right->addWidget(info);
    right->addWidget(warning);
    right->addStretch();
    right->addLayout(buttons);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"现有帐套:"_s, this));
    left->addWidget(ListBox1);

    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right, 1);

    // While adding, the current row is a proposal that has not been created, so it must not be
    // read as an account. Row -1 is reported when the list has no current item.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_adding && row >= 0)
            runGuarded([&] { showAccount(ListBox1->item(row)->text()); });
    });
    // These signals also fire when showAccount sets the dates, so both handlers do nothing unless
    // an account is being added.
    connect(dtp1, &QDateEdit::dateChanged, this, [this] { dtp1Change(); });
    connect(dtp2, &QDateEdit::dateChanged, this, [this] { dtp2Change(); });
    connect(btnadd, &QPushButton::clicked, this, [this] { runGuarded([this] { btnaddClick(); }); });
    connect(btndel, &QPushButton::clicked, this, [this] { runGuarded([this] { btndelClick(); }); });
    connect(btnok, &QPushButton::clicked, this, [this] { runGuarded([this] { btnokClick(); }); });
    connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the connections: selecting the first row fills the fields only through
    // currentRowChanged.
    runGuarded([this] { loadList(); });
}

void TFrmAttManage::loadList()
{
    ListBox1->clear();
    ListBox1->addItems(Accounts::listNames());
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    else
        Edit1->clear();
}

void TFrmAttManage::showAccount(const QString &name)
{
    const AccountInfo a = Accounts::read(name);
    Edit1->setText(a.name);
    dtp1->setDate(a.termFrom);
    dtp2->setDate(a.termTo);
    dtp3->setDate(a.created);
}

// Starts the adding state with a proposed account. Nothing is written to the database until
// btnokClick.
void TFrmAttManage::btnaddClick()
{
    // A database without any account starts with the month of today.
    const QString newest = Accounts::newestName();
    const AccountProposal p = newest.isEmpty() ? Accounts::proposeFirst(DMSYS->serverNow().date())
                                               : Accounts::proposeAfter(newest);
    // An empty code means there is no proposal, and the dialog stays in the browsing state.
    if (p.code.isEmpty())
        return;
    // Set before the new row is selected, or the selection handler would look the proposal up as
    // an existing account.
    m_adding = true;
    m_newCode = p.code;
    ListBox1->addItem(p.name);
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    // The selection stays on the proposed last row, which dtp2Change renames and endAdding
    // removes.
    ListBox1->setEnabled(false);
    dtp1->setEnabled(true);
    dtp2->setEnabled(true);
    btnok->show();
    btnadd->hide();
    btndel->hide();
    Edit1->setText(p.name);
    // The start goes in before the end: changing it makes dtp1Change move the end to a month's
    // last day, and the proposal's own end must win.
    dtp1->setDate(p.termFrom);
    dtp2->setDate(p.termTo);
    // Called directly because dateChanged is not emitted when dtp2 already held this date; the
    // code and name would then not be derived from it.
    dtp2Change();
    dtp3->setDate(p.termFrom);
    dtp1->setFocus();
}

// A new start date pulls the end to the last day of its month: 2024-02-10 gives 2024-02-29.
// Setting dtp2 in turn runs dtp2Change, which renews the code and name. The user may still change
// the end afterwards.
void TFrmAttManage::dtp1Change()
{
    if (m_adding && dtp1->isEnabled())
        dtp2->setDate(Accounts::lastDayOfMonth(dtp1->date()));
}

// The end date alone decides the code, and the code decides the name. Edit1 and the proposed last
// row are rewritten together, so they agree with m_newCode.
void TFrmAttManage::dtp2Change()
{
    if (!m_adding || !dtp2->isEnabled())
        return;
    m_newCode = Accounts::codeOfLastDay(dtp2->date());
    const QString name = Accounts::nameOfCode(m_newCode);
    Edit1->setText(name);
    if (ListBox1->count() > 0)
        ListBox1->item(ListBox1->count() - 1)->setText(name);
}

// Drops the proposal and returns to browsing. m_adding is cleared first; otherwise the dates set
// by showAccount could count as edits and rename the last real account in the list.
void TFrmAttManage::endAdding()
{
    m_adding = false;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(ListBox1->count() - 1);
    btnok->hide();
    btnadd->show();
    btndel->show();
    ListBox1->setEnabled(true);
    dtp1->setEnabled(false);
    dtp2->setEnabled(false);
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(ListBox1->count() - 1);
        // Called directly, since setCurrentRow emits nothing when that row is already current and
        // the fields would keep the proposal's values.
        showAccount(ListBox1->currentItem()->text());
    }
}

// Creates the proposed account and closes the dialog. A failed check keeps the adding state, so
// the dates can be corrected; declining the question discards the proposal.
void TFrmAttManage::btnokClick()
{
    if (!m_adding)
        return;
    const QString name = Edit1->text().trimmed();
    const Accounts::NewAccountCheck check = Accounts::checkNewAccount(name, dtp1->date(), dtp2->date());
    if (!check.ok()) {
        Msg::error(check.message);
        if (check.focus == Accounts::NewAccountField::TermFrom)
            dtp1->setFocus();
        return;
    }
    if (!Msg::confirm(Accounts::confirmCreateText(name, dtp1->date(), dtp2->date()))) {
        endAdding();
        return;
    }
    if (Accounts::exists(name)) {
        Msg::error(name + u" 已经存在"_s);
        dtp1->setFocus();
        return;
    }
    {
        // The block ends the busy window before the message box appears, and also when creating
        // the tables throws. In that case m_adding stays set and the dialog remains open.
        BusyWindow busy;
        CreatePeriodTables(m_newCode, name, dtp1->date(), dtp2->date());
    }
    Msg::information(name + u"建立OK!"_s);
    m_adding = false;
    accept();
}

// Deletes the account named in Edit1, after deleteRefusal has had its say and the user has
// confirmed.
void TFrmAttManage::btndelClick()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        Msg::error(u"请先选择帐套!"_s);
        return;
    }
    const QString refusal = Accounts::deleteRefusal(name);
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    if (!Msg::confirm(u"你确定要删除"_s + name + u"吗?"_s))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The tables are addressed by the first six characters of the name, not by the whole name.
        DropPeriodTables(name.left(6));
        loadList();
        ListBox1->setFocus();
    } catch (...) {
        // Override cursors are stacked, so each set needs its restore; the error is passed on only
        // after the hourglass is gone.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Msg::information(name + u"已被删除!"_s);
}

void TFrmAttManage::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowAttManage()
{
    // Asked before the dialog is built, because its constructor already reads the account list.
    if (!RequireABook())
        return;
    TFrmAttManage dialog;
    dialog.exec();
}

// Stores only the functions under their codes; no window is built until a command runs.
void RegisterCoreOpeners()
{
    MenuCommands::add(u"C2"_s, ShowAttManage);
    MenuCommands::add(u"B1"_s, OpenBaseCodeList);
    MenuCommands::add(u"NG2"_s, ShowLoginUserList);
    MenuCommands::add(u"N10"_s, ShowChgPass);
    MenuCommands::add(u"N6"_s, OpenShortCuts);
    MenuCommands::add(u"N11"_s, ShowChgAttAc);
    MenuCommands::add(u"N8"_s, OpenBackRestore);
    MenuCommands::add(u"I2"_s, OpenSysInit);
    MenuCommands::add(u"D4"_s, ShowDbTool);
    MenuCommands::add(u"B2"_s, OpenBackGround);
    // 系统管理 > 输入法选择, 窗口管理 > 系统导航
    MenuCommands::add(u"N14"_s, ShowImeSelect);
    MenuCommands::add(u"N33"_s, ShowNav);
    // the about box has no menu item: the navigation window's 关于
    MenuCommands::add(u"About1"_s, ShowAbout);
}
