#pragma once

#include "core/menudata.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTimer;

// The client area of the frame: the background picture, stretched, or the
// built-in one.
class TBackgroundArea : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void setPicture(const QPixmap &picture);
    bool hasPicture() const { return !m_picture.isNull(); }

    // Once the frame has the focus back after a dialog or another program,
    // the window that was in front is in front again, never the navigation
    // window in its place (the focus Qt restores may lie on one of its
    // pictures). Nothing changes when a command ran in between.
    void keepInFront(QMdiSubWindow *work);
    // A command ran (系统导航 among them): pending checks are dropped.
    void commandRan() { ++m_commands; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // A window that comes up is kept inside the area: no bigger than the
    // area allows and not hanging over its edges. A window closing hands
    // the front to the window worked in before it, not to the navigation
    // window, which comes forward only when asked.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPixmap m_picture;
    int m_commands = 0;
};

// Moves and shrinks the window (down to its minimum size) so that it lies
// inside the area's visible part.
void KeepInsideArea(QMdiSubWindow *window, const QRect &area);

// Asked when Esc reaches the bare frame, before the program ends.
inline const QString kQuitQuestion = QStringLiteral("确定要退出系统吗?");

// The MDI main window: the menu bar of the menu data, the status bar, the
// login on the first show and the settings of the run, rights, shortcuts,
// the A/B switch and the window commands.
class Tfrmmainmenu : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmmainmenu(QWidget *parent = nullptr);
    ~Tfrmmainmenu() override;

    TBackgroundArea *mdiArea;    // the client area with Image1
    QStatusBar *fcStatusBar1;
    QTimer *tmrKeyPress;
    QMenu *pmConsole;
    QAction *A2;         // 切换到A帐
    QAction *B3;         // 切换到B帐
    QAction *miConsole;  // 显示控制台

    // The menu item (or submenu) of a component name, any case; nullptr when
    // the menu has none.
    QAction *menuItem(const QString &name) const;
    QLabel *statusPanel(int index) const;

    // Runs the login (the login window by default); true when logged in.
    std::function<bool()> loginRunner;
    // Ends the run (closes the frame and leaves the event loop by default).
    std::function<void()> endProgram;
    // Today for the status bar: the server's date by default.
    std::function<QDate()> today;

    // First show: the login, then AfterLogin. Runs once.
    void FormShow();
    // Background picture, settings, rights, shortcuts, reminders, maximised.
    void AfterLogin();
    // Activation: UseFuzzyShift at every one; the navigation window at the
    // first one after the login only, when the settings ask for it.
    void FormActivate();

    void ApplyMenuRights(bool afterRelogin = false);
    void ApplyMenuShortcuts();
    // Enables the items the rights allow and whose module has a command.
    void refreshMenuItems();

    // A/B switch: toggle (double click on the status bar) or force a book.
    bool fcStatusBar1DblClick();
    bool A2Click();
    bool B3Click();
    void pmConsolePopup();
    void ShowStatusMessage(const QString &text);
    void tmrKeyPressTimer();

    // Window commands.
    void Cascade1Click();
    void ile1Click();       // tile horizontally
    void V1Click();         // tile vertically
    void ArrangeAll1Click();
    void N31Click();        // next window
    void N32Click();        // previous window
    void M2Click();         // minimise all
    void M3Click();         // restore all
    void N21Click();        // close all but the navigation window
    void S1Click();         // server settings

    // Runs a menu command as the menu does; one that needs an account is
    // refused while there is none.
    void runMenuCommand(const QString &name);
    // The accounts of the database changed: a run without a current account
    // takes the newest one and enables its menus.
    void accountsChanged();
    // Closes every MDI child but the navigation window, without asking.
    void closeDataWindows();
    // Another account became current: its menus and the account panel.
    void accountSwitched();
    // Component names of the open MDI children, in order.
    QStringList childNames() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu(QMenu *menu, const QList<MenuEntry> &entries);
    void registerWindowCommands();
    void loadBackgroundPicture();
    void tileChildren(Qt::Orientation orientation);
    void fillWindowList();
    bool switchBook(int bBookMode);
    void setAccountPanelBold(bool bold);

    QHash<QString, QAction *> m_items;   // by upper-cased component name
    QHash<QString, bool> m_rights;
    QList<QLabel *> m_panels;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QStringList m_ownCommands;
    bool m_firstShow = true;
    bool m_showQueued = false;
    bool m_loggedIn = false;
    bool m_navAtStart = false;  // the start's navigation window is still to show
    // The window in front when the frame last lost the focus (to a dialog,
    // a picker, another program): it is in front again when the focus
    // comes back, never the navigation window in its place.
    QPointer<QMdiSubWindow> m_lastActive;
    QPointer<QMdiSubWindow> m_activeAtLeave;
};

// The main window of the run.
inline Tfrmmainmenu *frmmainmenu = nullptr;

// Whether the main window's menu item of that component name is enabled;
// false without a main window. Windows use it to show the parts of modules
// the login may use (住宿管理 D1, 基本工资管理 L3, 工资核算管理 N17).
bool MainMenuItemEnabled(const QString &name);
