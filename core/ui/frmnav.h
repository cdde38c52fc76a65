#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;

// One picture of the navigation window: its caption on the page and the
// main-menu item whose command it runs (and whose enabled state it obeys).
struct NavEntry {
    QString page;
    QString caption;
    QString menuItem;
};

// The entries of the nine pages, in page order.
const QList<NavEntry> &NavEntries();
// The nine tab captions, in order.
const QStringList &NavPages();

// The navigation window "系统导航": the main commands as pictures on nine
// pages and a toolbar of tools. A picture runs its menu item's command only
// while that item is enabled for the login, so the menu rights govern it
// too. It is the one MDI child that stays open through 关闭所有窗口, the
// book switch, the re-login and the account switch.
class TFrmNav : public QWidget {
    Q_OBJECT
public:
    explicit TFrmNav(QWidget *parent = nullptr);

    QLabel *lblTitle;                // AppTitle（VersionText）
    QTabBar *RzPageControl2;         // the visible tab strip
    QStackedWidget *RzPageControl1;  // the pages, their own tabs hidden
    // The picture buttons and caption labels of NavEntries(), same order.
    QList<QToolButton *> entryButtons;
    QList<QLabel *> entryLabels;
    QToolButton *btnOvertime;        // 加班申请登记: hidden, does nothing

    QToolButton *btnLock;       // 系统锁定
    QToolButton *btnReLogin;    // 重新登录
    QToolButton *btnChgAcc;     // 帐套切换 (item N11)
    QToolButton *btnCalc;       // 计算器
    QToolButton *btnAbout;      // 关于
    QToolButton *btnHelp;       // 系统帮助
    QToolButton *btnExit;       // 退出系统
    QToolButton *btnServer;     // 服务器设置 (item S1)

    // The entry's button of a page, or nullptr.
    QToolButton *entryButton(const QString &page, const QString &caption) const;

    // Runs the menu item's command when the item is enabled; otherwise
    // "你没有权限访问此功能!".
    void runEntry(const QString &menuItem);
    void RzPageControl2Change(int index);
    void calculatorClick();
    void helpClick();

    // How a program is started and a document opened (tests replace them).
    static inline std::function<bool(const QString &program)> startProgram;
    static inline std::function<bool(const QString &path)> openDocument;
};

inline const QString kNoRightMessage = QStringLiteral("你没有权限访问此功能!");
inline const QString kNoCalculatorMessage =
    QStringLiteral("没有找到计算器程序!请安装 gnome-calculator、kcalc、galculator 或 xcalc.");
inline const QString kNoHelpMessage = QStringLiteral("没有找到帮助文件: ");

// The desktop's calculator on the search path, or "" when none is installed.
QString FindCalculator();
// The help document beside the program ("help.html").
QString HelpDocumentPath();

// The open navigation window, or nullptr.
TFrmNav *NavigationWindow();
// Opens the navigation window as an MDI child at the top left of the frame,
// or brings the open one to the front (窗口管理 > 系统导航).
void ShowNav();
