/*
 * The main window: it builds the menu bar from a table of entries, runs the login once the frame
 * is shown, and hosts the work windows in an MDI area. Menu items, shortcuts and the navigation
 * lead to runMenuCommand(), which looks the command up by name in MenuCommands; an item is enabled
 * only if the login's rights, the current account and a registered command allow it. FormShow(),
 * AfterLogin() and FormActivate() follow each other at start, and LoginFailed ends the program at
 * each of these stages. The MDI area keeps the work window in front of the navigation window and
 * places new windows inside its borders. The status bar shows account, user, role and dates, and
 * switches between the two books.
 */
#include "core/ui/frmmainmenu.h"

#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/login.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/frmdbsettings.h"
#include "core/ui/frmlogin.h"
#include "kernel/inifile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

// Design widths of the six status panels.
constexpr int kPanelWidths[6] = {215, 162, 175, 213, 350, 50};

// The name comes from the widget inside the frame, since that is the actual form; the frame's own
// name serves only when it is empty.
QString childName(const QMdiSubWindow *sub)
{
    return sub->widget() ? sub->widget()->objectName() : sub->objectName();
}

bool isNavigationWindow(const QMdiSubWindow *sub)
{
    return childName(sub).toUpper() == QLatin1String("FRMNAV");
}

}  // namespace

// ------------------------------------------------------------ client area ---

void TBackgroundArea::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // A scroll area paints on its viewport, so the repaint must be requested there and not on the
    // area itself.
    viewport()->update();
}

// Puts a work window back in front when the navigation window has become active. The decision
// waits for the event loop, because Qt picks the next active window only after the current event.
// The QPointer covers a window deleted in the meantime, and a changed m_commands cancels the step,
// so that a command run since then keeps its result in front. With nullptr the most recently used
// visible work window is taken.
void TBackgroundArea::keepInFront(QMdiSubWindow *work)
{
    QPointer<QMdiSubWindow> target(work);
    const int commands = m_commands;
    QTimer::singleShot(0, this, [this, target, commands] {
        QMdiSubWindow *active = activeSubWindow();
        if (commands != m_commands || !active || !isNavigationWindow(active))
            return;
        QMdiSubWindow *front = target;
        // The history lists the most recent window last, so the search runs from the back.
        if (!front) {
            // the window in front closed: the one worked in most recently
            const QList<QMdiSubWindow *> recent = subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = recent.crbegin(); it != recent.crend() && !front; ++it)
                if (!isNavigationWindow(*it) && (*it)->isVisible())
                    front = *it;
        }
        if (front && front->isVisible() && !isNavigationWindow(front))
            setActiveSubWindow(front);
    });
}

bool TBackgroundArea::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the close before the window answers it. If the window refuses, it stays
    // active and the delayed step in keepInFront() finds no navigation window in front and does
    // nothing.
    if (event->type() == QEvent::Close) {
        auto *closing = qobject_cast<QMdiSubWindow *>(watched);
        if (closing && !isNavigationWindow(closing))
            keepInFront(nullptr);
    }
    // the area watches its windows already; a new one is placed by the time it shows
    if (event->type() == QEvent::Show) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            QPointer<QMdiSubWindow> window(sub);
            // Delayed until the showing is finished; by then the window may be gone, hidden,
            // maximised or minimised, and in these cases it is left alone.
            QTimer::singleShot(0, this, [this, window] {
                if (window && window->isVisible() && !window->isMaximized() && !window->isMinimized())
                    KeepInsideArea(window, viewport()->rect());
            });
        }
    }
    return QMdiArea::eventFilter(watched, event);
}

// Shrinks and moves a window so that it lies inside the area. In an area 800 wide, a window 300
// wide at left 700 moves to left 500. If its minimum is wider than the area, the left edge goes to
// the area's left edge and the rest hangs over on the right; height and top work the same way.
void KeepInsideArea(QMdiSubWindow *window, const QRect &area)
{
    if (area.isEmpty())
        return;
    QRect r = window->geometry();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    // The order matters: the minimum is applied last and so wins over the size of the area.
    r.setSize(r.size().boundedTo(area.size()).expandedTo(least));
    // QRect::right() is left plus width minus 1, hence the added 1. The outer qMax keeps the left
    // edge in view when the window is wider than the area.
    r.moveLeft(qMax(area.left(), qMin(r.left(), area.right() + 1 - r.width())));
    r.moveTop(qMax(area.top(), qMin(r.top(), area.bottom() + 1 - r.height())));
    if (r != window->geometry())
        window->setGeometry(r);
}

void TBackgroundArea::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    if (!m_picture.isNull()) {
        // Drawing into the whole rectangle stretches the picture to the area without keeping its
        // proportions.
        p.drawPixmap(r, m_picture);
        return;
    }
    // the built-in picture
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x5B, 0x8D, 0xB8));
    g.setColorAt(1, QColor(0x1F, 0x4E, 0x79));
    p.fillRect(r, g);
}

// ------------------------------------------------------------ main window ---

Tfrmmainmenu::Tfrmmainmenu(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmainmenu"));
    setWindowTitle(AppTitle + QStringLiteral("（") + VersionText + QStringLiteral("）"));

    mdiArea = new TBackgroundArea(this);
    mdiArea->setObjectName(QStringLiteral("Image1"));
    setCentralWidget(mdiArea);
    // Qt also reports a null window when none is active any more; skipping it keeps the last real
    // window for changeEvent().
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (sub)
            m_lastActive = sub;
    });

    menuBar()->setObjectName(QStringLiteral("MainMenu2"));
    for (const MenuEntry &top : MainMenuEntries()) {
        QMenu *menu = menuBar()->addMenu(top.caption);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        // Keys are stored in upper case and menuItem() converts its argument likewise, so names
        // are found whatever their case.
        m_items.insert(top.name.toUpper(), menu->menuAction());
        buildMenu(menu, top.items);
        if (top.name == QLatin1String("Window1")) {
            m_windowMenu = menu;
            // The list of open windows is rebuilt each time the menu opens, so it needs no upkeep
            // when windows come and go.
            connect(menu, &QMenu::aboutToShow, this, &Tfrmmainmenu::fillWindowList);
        }
    }

    fcStatusBar1 = new QStatusBar(this);
    fcStatusBar1->setObjectName(QStringLiteral("fcStatusBar1"));
    fcStatusBar1->setSizeGripEnabled(false);
    QFont panelFont = fcStatusBar1->font();
    panelFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    panelFont.setPointSize(9);
    fcStatusBar1->setFont(panelFont);
    setStatusBar(fcStatusBar1);
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(fcStatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setMinimumWidth(kPanelWidths[i]);
        // the message panel takes what is left of the bar
        fcStatusBar1->addWidget(panel, i == 5 ? 1 : 0);
        panel->installEventFilter(this);
        m_panels << panel;
    }
    fcStatusBar1->installEventFilter(this);
    // Ctrl+Tab inside a modal dialog must not reach the MDI area behind it
    qApp->installEventFilter(this);
    // Works on the first panel, so it must follow the loop that creates the panels.
    setAccountPanelBold(true);

    tmrKeyPress = new QTimer(this);
    tmrKeyPress->setObjectName(QStringLiteral("tmrKeyPress"));
    tmrKeyPress->setInterval(5000);
    tmrKeyPress->setSingleShot(true);
    connect(tmrKeyPress, &QTimer::timeout, this, &Tfrmmainmenu::tmrKeyPressTimer);

    pmConsole = new QMenu(this);
    pmConsole->setObjectName(QStringLiteral("pmConsole"));
    A2 = pmConsole->addAction(QStringLiteral("切换到A帐"));
    A2->setObjectName(QStringLiteral("A2"));
    B3 = pmConsole->addAction(QStringLiteral("切换到B帐"));
    B3->setObjectName(QStringLiteral("B3"));
    pmConsole->addSeparator();
    miConsole = pmConsole->addAction(QStringLiteral("显示控制台"));
    miConsole->setObjectName(QStringLiteral("miConsole"));
    connect(A2, &QAction::triggered, this, [this] { A2Click(); });
    connect(B3, &QAction::triggered, this, [this] { B3Click(); });
    connect(miConsole, &QAction::triggered, this, [this] { runMenuCommand(QStringLiteral("miConsole")); });
    connect(pmConsole, &QMenu::aboutToShow, this, &Tfrmmainmenu::pmConsolePopup);
    // Qt sends this signal only under the custom context menu policy, which AfterLogin() sets, so
    // the book menu does not appear before a login.
    connect(fcStatusBar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmConsole->exec(fcStatusBar1->mapToGlobal(pos)); });

    // Must precede refreshMenuItems() at the end, which disables an item whose command is not
    // registered.
    registerWindowCommands();
    // The first account created in 帐套管理 becomes current at once.
    TableChanges::subscribe(this, {QStringLiteral("attaccount")}, [this](const QStringList &) { accountsChanged(); });

    // Runs the login dialog and reports success through LoginFailed. The dialog is created once
    // and only hidden afterwards. It is held in a function object, like endProgram and today, so
    // it can be replaced.
    loginRunner = [] {
        if (!frmlogin)
            frmlogin = new Tfrmlogin(nullptr);
        frmlogin->connectFirst();
        frmlogin->exec();
        frmlogin->hide();
        return !LoginFailed;
    };
    // exit() ends the event loop even if the window did not accept the close.
    endProgram = [this] {
        close();
        QCoreApplication::exit(0);
    };
    // The server's date comes first, so the panels do not depend on the clock of this computer;
    // the local date serves only without DMSYS.
    today = [] { return DMSYS ? DMSYS->serverNow().date() : QDate::currentDate(); };

    // Until a login's rights are applied nothing can be used.
    refreshMenuItems();
}

// The registered commands hold this window's pointer, so they have to go before it does. The
// global pointer is cleared only if it still means this window.
Tfrmmainmenu::~Tfrmmainmenu()
{
    for (const QString &name : std::as_const(m_ownCommands))
        MenuCommands::remove(name);
    if (frmmainmenu == this)
        frmmainmenu = nullptr;
}

// Calls itself for submenus, so entries may nest to any depth. Submenus enter m_items too, as
// rights and enabling apply to them as well.
void Tfrmmainmenu::buildMenu(QMenu *menu, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        if (e.isSeparator()) {
            menu->addSeparator();
        } else if (e.isSubmenu()) {
            QMenu *sub = menu->addMenu(e.caption);
            sub->setObjectName(e.name);
            sub->menuAction()->setObjectName(e.name);
            m_items.insert(e.name.toUpper(), sub->menuAction());
            buildMenu(sub, e.items);
        } else {
            QAction *a = menu->addAction(e.caption);
            a->setObjectName(e.name);
            // The lambda outlives the loop's reference, so it keeps its own copy of the name.
            const QString name = e.name;
            connect(a, &QAction::triggered, this, [this, name] { runMenuCommand(name); });
            m_items.insert(e.name.toUpper(), a);
        }
    }
}

// The names must match those in the menu table, because a menu item finds its command by name
// alone. They are also remembered for the destructor.
void Tfrmmainmenu::registerWindowCommands()
{
    const QList<std::pair<QString, std::function<void()>>> own = {
        {QStringLiteral("Cascade1"), [this] { Cascade1Click(); }},
        {QStringLiteral("ile1"), [this] { ile1Click(); }},
        {QStringLiteral("V1"), [this] { V1Click(); }},
        {QStringLiteral("ArrangeAll1"), [this] { ArrangeAll1Click(); }},
        {QStringLiteral("N31"), [this] { N31Click(); }},
        {QStringLiteral("N32"), [this] { N32Click(); }},
        {QStringLiteral("M2"), [this] { M2Click(); }},
        {QStringLiteral("M3"), [this] { M3Click(); }},
        {QStringLiteral("N21"), [this] { N21Click(); }},
        {QStringLiteral("S1"), [this] { S1Click(); }},
    };
    for (const auto &[name, command] : own) {
        MenuCommands::add(name, command);
        m_ownCommands << name;
    }
}

// False as well when there is no main window or no item of that name.
bool MainMenuItemEnabled(const QString &name)
{
    QAction *item = frmmainmenu ? frmmainmenu->menuItem(name) : nullptr;
    return item && item->isEnabled();
}

QAction *Tfrmmainmenu::menuItem(const QString &name) const
{
    return m_items.value(name.toUpper());
}

QLabel *Tfrmmainmenu::statusPanel(int index) const
{
    return m_panels.value(index);
}

QStringList Tfrmmainmenu::childNames() const
{
    QStringList names;
    for (const QMdiSubWindow *sub : mdiArea->subWindowList())
        names << childName(sub);
    return names;
}

// ----------------------------------------------------------- show / login ---

void Tfrmmainmenu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The login runs once the frame is on screen.
    if (m_firstShow && !m_showQueued) {
        // A second show event before the timer fires must not queue a second login.
        m_showQueued = true;
        QTimer::singleShot(0, this, &Tfrmmainmenu::FormShow);
    }
}

// The flag is cleared before the login because the dialog runs its own event loop, in which this
// window may get further events. A later call skips the login and goes straight to AfterLogin().
void Tfrmmainmenu::FormShow()
{
    if (m_firstShow) {
        m_firstShow = false;
        m_showQueued = true;
        const bool ok = loginRunner && loginRunner();
        if (!ok || LoginFailed) {
            LoginFailed = true;
            endProgram();
            return;
        }
    }
    AfterLogin();
}

// Sets the frame up for the user who has logged in. Rights and shortcuts come before m_loggedIn is
// set, and FormActivate() comes last because it does nothing until that flag is true. Setting
// m_navAtStart again lets the navigation window come forward once more.
void Tfrmmainmenu::AfterLogin()
{
    if (LoginFailed) {
        endProgram();
        return;
    }
    loadBackgroundPicture();
    runGuarded([] { LoadSystemSettings(); });
    runGuarded([this] { ApplyMenuRights(); });
    runGuarded([this] { ApplyMenuShortcuts(); });
    fcStatusBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_loggedIn = true;
    m_navAtStart = true;
    runGuarded([this] {
        if (HasCurrentAccount() && AnyReminderEnabled())
            runMenuCommand(QStringLiteral("N7"));
    });
    showMaximized();
    // Said over the frame, whose account menus stay disabled.
    if (!HasCurrentAccount())
        Msg::information(kNoAccountMessage);
    FormActivate();
}

void Tfrmmainmenu::loadBackgroundPicture()
{
    IniFile ini(KServerIni::path());
    if (!ini.sectionExists(QStringLiteral("BackGroundPic")))
        return;
    // A missing key reads as "0", which is then tried like any file name; only an empty value
    // stops here.
    const QString file = ini.readString(QStringLiteral("BackGroundPic"), QStringLiteral("PICTURE"), QStringLiteral("0"));
    if (file.isEmpty())
        return;
    QPixmap picture;
    // A file that cannot be loaded leaves the built-in picture.
    if (picture.load(file))
        mdiArea->setPicture(picture);
}

// Qt sends ActivationChange both on leaving and on returning. On leaving, the last active child
// window is noted; on returning, the activation work runs first and then that window is put back
// in front, unless it was the navigation window.
void Tfrmmainmenu::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        m_activeAtLeave = m_lastActive;
        return;
    }
    if (m_loggedIn)
        FormActivate();
    // the focus restored to a picture of the navigation window must not
    // bring it over the work
    if (m_activeAtLeave && !isNavigationWindow(m_activeAtLeave))
        mdiArea->keepInFront(m_activeAtLeave);
}

void Tfrmmainmenu::FormActivate()
{
    if (LoginFailed) {
        endProgram();
        return;
    }
    if (!m_loggedIn)
        return;
    runGuarded([this] {
        const bool showNav = ReadActivationSettings();
        // The navigation window comes forward once, at start. Later
        // activations (a dialog or an editor closing, the clerk coming back
        // from another program) leave the working window in front; the menu
        // item 系统导航 brings it when asked.
        if (!m_navAtStart)
            return;
        // Cleared before the command runs, so an activation caused by the command itself does not
        // start it again.
        m_navAtStart = false;
        if (showNav && MenuCommands::has(QStringLiteral("N33")))
            runMenuCommand(QStringLiteral("N33"));
    });
}

void Tfrmmainmenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // an Esc a window in front left unanswered is not a wish to quit;
        // on the bare frame one key press would end the program: asked first
        if (!mdiArea->activeSubWindow() && Msg::confirm(kQuitQuestion))
            close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ------------------------------------------------------- rights, shortcuts ---

void Tfrmmainmenu::ApplyMenuRights(bool afterRelogin)
{
    // The rights must be loaded first, as refreshMenuItems() reads m_rights.
    m_rights = LoadMenuRightsOfLogin(DMSYS->LoginName, DMSYS->UserRole);
    refreshMenuItems();

    setAccountPanelBold(DMSYS->BBookMode == 0);
    // Taken once, so the date and the lunar panel show the same day even around midnight.
    const QDate day = today();
    m_panels[0]->setText(AccountPanelText());
    m_panels[1]->setText(UserPanelText(DMSYS->LoginName, afterRelogin));
    m_panels[2]->setText(RolePanelText(DMSYS->UserRole));
    m_panels[3]->setText(DatePanelText(day));
    m_panels[4]->setText(LunarPanelText(day));
    fcStatusBar1->update();
}

// An item needs the right, a current account if it depends on one, and a registered command unless
// it is a submenu. A name absent from m_rights counts as not allowed, so with the empty rights
// before the login everything is disabled.
void Tfrmmainmenu::refreshMenuItems()
{
    const bool account = HasCurrentAccount();
    ForEachMenuItem(MainMenuEntries(), [this, account](const MenuEntry &e, int level) {
        QAction *a = menuItem(e.name);
        if (!a)
            return;
        const bool allowed = m_rights.value(e.name, false) && (account || !MenuItemNeedsAccount(e.name));
        // An item whose module has no command yet cannot run anything.
        a->setEnabled(allowed && (e.isSubmenu() || MenuCommands::has(e.name)));
        if (level == 1)
            a->setVisible(true);
    });
}

// Touches only the items with a stored shortcut; stored names that match no item are passed over.
void Tfrmmainmenu::ApplyMenuShortcuts()
{
    const QHash<QString, QString> stored = LoadMenuShortcuts();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (QAction *a = menuItem(it.key()))
            a->setShortcut(ShortcutFromText(it.value()));
    }
}

void Tfrmmainmenu::runMenuCommand(const QString &name)
{
    // Shortcuts and the navigation reach commands past the disabled items.
    if (!HasCurrentAccount() && MenuItemNeedsAccount(name)) {
        Msg::error(kNeedAccountMessage);
        return;
    }
    // Told before the command starts, so that the area knows of it ahead of any window the command
    // opens.
    mdiArea->commandRan();
    runGuarded([&name] { MenuCommands::run(name); });
}

// Matters only while someone is logged in without a current account; once there is one, further
// changes to the table never switch it from here.
void Tfrmmainmenu::accountsChanged()
{
    if (!m_loggedIn || HasCurrentAccount())
        return;
    runGuarded([this] {
        // As the login would choose: the newest account.
        if (LoadNewestAccount() != AccountLoad::Loaded)
            return;
        refreshMenuItems();
        m_panels[0]->setText(AccountPanelText());
    });
}

// ------------------------------------------------------------ book switch ---

void Tfrmmainmenu::setAccountPanelBold(bool bold)
{
    QFont f = m_panels[0]->font();
    f.setBold(bold);
    m_panels[0]->setFont(f);
}

// Book 0 is A, shown by the bold account panel, and 1 is B. The switch is refused, with a message
// and false, while CanSwitchBook() objects to the open windows. A successful switch clears the
// message panel, so an earlier refusal does not remain there.
bool Tfrmmainmenu::switchBook(int bBookMode)
{
    if (!CanSwitchBook(childNames())) {
        ShowStatusMessage(kCloseDataWindowsMessage);
        return false;
    }
    SwitchBook(bBookMode);
    setAccountPanelBold(bBookMode == 0);
    m_panels[5]->clear();
    return true;
}

bool Tfrmmainmenu::fcStatusBar1DblClick()
{
    // 1 becomes 0, and any other value becomes 1.
    return switchBook(DMSYS->BBookMode == 1 ? 0 : 1);
}

bool Tfrmmainmenu::A2Click()
{
    return switchBook(0);
}

bool Tfrmmainmenu::B3Click()
{
    return switchBook(1);
}

// Set each time the menu opens, since book, account and commands can change between two openings.
// The console item shows only in book 1.
void Tfrmmainmenu::pmConsolePopup()
{
    miConsole->setVisible(DMSYS && DMSYS->BBookMode == 1);
    miConsole->setEnabled(HasCurrentAccount() && MenuCommands::has(QStringLiteral("miConsole")));
}

void Tfrmmainmenu::ShowStatusMessage(const QString &text)
{
    m_panels[5]->setText(text);
    // Starting a running timer begins its 5 seconds anew: a message at second 0 followed by
    // another at second 3 is cleared at second 8, not 5.
    tmrKeyPress->start();
}

void Tfrmmainmenu::tmrKeyPressTimer()
{
    if (!m_panels[5]->text().isEmpty())
        m_panels[5]->clear();
    tmrKeyPress->stop();
}

namespace {

// Ctrl+Tab or Ctrl+Shift+Tab pressed in a widget of the active modal dialog.
bool isCtrlTabInModalDialog(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // With Shift held, Qt reports the key as Key_Backtab, so both codes are tested.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    auto *w = qobject_cast<QWidget *>(watched);
    return modal && w && (w == modal || modal->isAncestorOf(w));
}

}  // namespace

// Installed on the application as well, so it sees the events of all widgets and has to let
// through whatever it does not handle.
bool Tfrmmainmenu::eventFilter(QObject *watched, QEvent *event)
{
    if (isCtrlTabInModalDialog(watched, event)) {
        // The dialog's own widgets still get the key (a tab widget in it
        // turns its pages), handed up the dialog as Qt would; the MDI area,
        // which switches its windows on it, never sees it.
        if (event->type() == QEvent::KeyPress) {
            // The key goes from the widget up through its parents until one accepts it or the
            // dialog itself has had it. It is marked unaccepted before each step, so an acceptance
            // can only come from the widget just asked.
            for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget()) {
                event->setAccepted(false);
                // The cast is needed because event() is public in QObject but protected in
                // QWidget. Calling it directly avoids the event filters, this one included.
                static_cast<QObject *>(w)->event(event);  // past the filters
                if (event->isAccepted() || w->isWindow())
                    break;
            }
        }
        // Key release and shortcut override end here too, without being passed on.
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && m_loggedIn
        && (watched == fcStatusBar1 || m_panels.contains(watched))) {
        fcStatusBar1DblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// -------------------------------------------------------- window commands ---

void Tfrmmainmenu::Cascade1Click()
{
    mdiArea->cascadeSubWindows();
}

// Horizontal stacks the windows at full width, Vertical sets them side by side. Three windows in
// an area 600 high get 200 each, at tops 0, 200 and 400; a remainder of the division stays free at
// the edge. Hidden and minimised windows take no share.
void Tfrmmainmenu::tileChildren(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    // Also keeps n from being 0 in the divisions below.
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows.at(i);
        // Leaves the maximised state first, so the geometry below applies to a normal window.
        if (sub->isMaximized())
            sub->showNormal();
        if (orientation == Qt::Horizontal) {
            // full width, one below the other
            const int h = area.height() / n;
            sub->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            sub->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void Tfrmmainmenu::ile1Click()
{
    tileChildren(Qt::Horizontal);
}

void Tfrmmainmenu::V1Click()
{
    tileChildren(Qt::Vertical);
}

void Tfrmmainmenu::ArrangeAll1Click()
{
    // The minimised windows in a row along the bottom.
    const QRect area = mdiArea->viewport()->rect();
    // Each window starts where the one before it ended: with widths of 160 the positions are 0,
    // 160, 320. The row does not wrap at the right edge.
    int x = 0;
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize s = sub->size();
        sub->move(x, area.height() - s.height());
        x += s.width();
    }
}

void Tfrmmainmenu::N31Click()
{
    mdiArea->activateNextSubWindow();
}

void Tfrmmainmenu::N32Click()
{
    mdiArea->activatePreviousSubWindow();
}

void Tfrmmainmenu::M2Click()
{
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->showMinimized();
}

void Tfrmmainmenu::M3Click()
{
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        sub->showNormal();
}

// Closes the work windows by close(), so each may still refuse, unlike in closeDataWindows(). The
// navigation window is left out and is opened by its command if there is none.
void Tfrmmainmenu::N21Click()
{
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow *sub = *it;
        if (isNavigationWindow(sub))
            continue;
        // Without this attribute a closed window would only be hidden and stay in the area's list.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
    }
    bool navOpen = false;
    for (const QMdiSubWindow *sub : mdiArea->subWindowList())
        navOpen = navOpen || isNavigationWindow(sub);
    if (!navOpen && MenuCommands::has(QStringLiteral("N33")))
        runMenuCommand(QStringLiteral("N33"));
}

// Deletes the windows outright, so none is asked and none can refuse. The two names tested are
// spared. The loop walks a copy of the list, as each deletion changes the area's own.
void Tfrmmainmenu::closeDataWindows()
{
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const QString name = childName(*it).toUpper();
        if (name != QLatin1String("FRMNAV") && name != QLatin1String("FRMCHGATTAC"))
            delete *it;
    }
}

// Panel and menu follow the new account first; then the windows opened under the former one are
// removed.
void Tfrmmainmenu::accountSwitched()
{
    m_panels[0]->setText(AccountPanelText());
    refreshMenuItems();
    closeDataWindows();
}

void Tfrmmainmenu::S1Click()
{
    // Changed settings take effect at the next start.
    if (ShowDbSettingsAndCheckChange())
        endProgram();
}

void Tfrmmainmenu::fillWindowList()
{
    // Removes what the last opening added, separator included, so the fixed items of the menu
    // stay. The list is cleared afterwards because its pointers are no longer valid.
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        delete a;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : windows) {
        // digits 1 to 9 are the accelerators; "&10" would clash with "&1"
        ++n;
        // The title is filled in last, so a "%1" inside it is not taken for a placeholder. The
        // third window reads "&3 title", the tenth "10 title".
        QAction *a = m_windowMenu->addAction(QStringLiteral("%1%2 %3").arg(n < 10 ? QStringLiteral("&") : QString()).arg(n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { mdiArea->setActiveSubWindow(sub); });
        m_windowListActions << a;
    }
}
